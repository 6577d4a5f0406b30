#pragma once
// The records of prof_pts.dbf, the civil fixed-point profiles: the text record CTProfilePt
// and the typed record CProfilePt. A point belongs to one profile identifier; its key is
// the profile's key (22) and the point number (3). Distance, altitude and speed are held
// in English units; the thrust is in the unit of the airplane's noise identifier and is
// checked in that unit from the form, in the "other" format from a table.
#include <cstdint>
#include <vector>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tables/field_record.h"
#include "apx/core/values/field_format.h"
#include "apx/noise/npd_codes.h"
#include "apx/profiles/profile_row_record.h"
#include "apx/res/ids.h"

namespace apx::profiles {

inline constexpr int kPointKeyWidth = 25;
inline constexpr int kPointFieldCount = 10;
inline constexpr int kPointNumberWidth = 3;
inline constexpr unsigned kThrustCombo = IDC_POINT_THRUST_LIST;

const core::IntFieldFormat& PointNumberFormat();
const core::RealFieldFormat& PointDistanceFormat();
const core::RealFieldFormat& PointAltitudeFormat();
const core::RealFieldFormat& PointSpeedFormat();
// The thrust format of a thrust-type index (0 pounds, 1 percent, other: the "other" format).
const core::RealFieldFormat& PointThrustFormat(int thrustType);
// Trims, drops trailing zeros down to the format's decimals and rewrites a valid text in
// the format of the thrust type (pounds as an integer). 0 or the check's message id.
int NormalizePointThrust(CString& text, int thrustType);

// The values of a point as texts: distance, altitude and speed in the record's units, the
// thrust in the "other" format and the operation mode. The profile points and the points
// flight computes hold them alike.
struct PointTexts {
    CString distance;
    CString altitude;
    CString speed;
    CString thrust;
    char opMode = 'D';
};

// The NPD operation modes ("ADX") a point's mode is one of.
const core::CodeList& PointOpModeList();

// The fields of a point's values from `first` on: distance, altitude and speed in the
// record's units, the thrust in the "other" format, the operation mode. The profile points
// and the points flight computes share them; the distance and the thrust have checks of
// their own, and the thrust's range follows its type.
template <class R, class T>
std::vector<core::FieldSpec<R, T>> PointValueFields(int first) {
    using F = core::FieldTable<R, T>;
    std::vector<core::FieldSpec<R, T>> fields = {
        F::Real(first, &R::distance, &T::distance, PointDistanceFormat(), true),
        F::Real(first + 1, &R::altitude, &T::altitude, PointAltitudeFormat(), true),
        F::Real(first + 2, &R::speed, &T::speed, PointSpeedFormat(), true),
        F::Real(first + 3, &R::thrust, &T::thrust, noise::NpdOtherThrustFormat(), false),
        F::Code(first + 4, &R::opMode, &T::opMode, PointOpModeList(), false),
    };
    fields[0].checked = false;
    fields[3].checked = false;
    fields[3].ranged = false;
    return fields;
}

class CProfilePt;

class CTProfilePt : public TProfileRow<CTProfilePt, CProfilePt>, public PointTexts {
public:
    CTProfilePt(std::uint8_t flags, bool bDefaults, noise::NpdFamily family = noise::NpdFamily::Civil);
    explicit CTProfilePt(char fill);
    // The pattern of the points of a profile key (22 characters) or of an airplane.
    static CTProfilePt ProfilePattern(const CString& profileKey);
    static CTProfilePt AirplanePattern(const CString& aircraft);

    // The data fields; the thrust type, which the table does not hold, is the family's.
    static const Specs& Fields(noise::NpdFamily family = noise::NpdFamily::Civil);
    const Specs& GetFields() const override { return Fields(m_family); }
    static const core::IntFieldFormat& NumberFormat() { return PointNumberFormat(); }

    int Validate(bool bFromFile, int* pField) override;
    void Normalize(bool bNumbers) override;
    bool ReadVersion(core::DbfStream* stream, int version) override;
    CString& Number() override { return pointNumber; }
    const core::CodeList& OperationList() const override;

    int CheckDistance(int* pField);
    int CheckThrust(bool bFromFile, int* pField);
    int GetOpModeIndex() const;
    int GetThrustTypeIndex() const;
    noise::NpdFamily Family() const { return m_family; }

    CString pointNumber;
    char thrustType = 'X';

private:
    noise::NpdFamily m_family = noise::NpdFamily::Civil;
};

// The military fixed points (milprof_pts.dbf): the civil layout, with the military thrust
// types, each of which takes the one military thrust format.
class CTMilProfilePt : public CTProfilePt {
public:
    CTMilProfilePt(std::uint8_t flags, bool bDefaults) : CTProfilePt(flags, bDefaults, noise::NpdFamily::Military) {}
};

class CProfilePt : public core::TFieldValues<CProfilePt, CTProfilePt> {
public:
    explicit CProfilePt(std::uint8_t flags, noise::NpdFamily family = noise::NpdFamily::Civil);

    const CTProfilePt::Specs& GetFields() const override { return CTProfilePt::Fields(m_family); }

    float distance = 0;
    float altitude = 0;
    float speed = 0;
    float thrust = 1;
    std::int32_t opMode = 1;
    std::int32_t thrustType = 2;

private:
    noise::NpdFamily m_family = noise::NpdFamily::Civil;
};

class CMilProfilePt : public CProfilePt {
public:
    explicit CMilProfilePt(std::uint8_t flags) : CProfilePt(flags, noise::NpdFamily::Military) {}
};

}  // namespace apx::profiles
