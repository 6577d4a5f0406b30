#pragma once
// The records of calc_prof_pts.dbf, the profile points flight computes in its profile mode:
// the text record CTCalcProfilePt and the typed record CCalcProfilePt. The key is case
// (40), airplane (12), operation (1), runway (8), profile (8), stage (1) and point number
// (3); partial keys select the points of one profile or of one computation.
#include <cstdint>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tables/field_record.h"
#include "apx/noise/npd_codes.h"
#include "apx/profiles/profile_point_record.h"

namespace apx::profiles {

inline constexpr int kCalcCaseWidth = 40;
inline constexpr int kCalcAcftWidth = 12;
inline constexpr int kCalcRunwayWidth = 8;
inline constexpr int kCalcProfileWidth = 8;
inline constexpr int kCalcKeyWidth = 73;
inline constexpr int kCalcFieldCount = 13;
inline constexpr int kCalcTextWidth = 6;
// A chart series is named by the profile identifier and its stage.
inline constexpr int kSeriesNameWidth = kCalcProfileWidth + 1;
// The operation codes of airplanes ("DATVF") and helicopters ("ADXV").
inline constexpr const char* kAirplaneOperations = "DATVF";
inline constexpr const char* kHeloOperations = "ADXV";
bool IsAirplaneOrHeloOperation(char code);

class CCalcProfilePt;

class CTCalcProfilePt : public core::TFieldRecord<CTCalcProfilePt, CCalcProfilePt>,
                        public PointTexts {
public:
    CTCalcProfilePt(std::uint8_t flags, bool bDefaults);
    explicit CTCalcProfilePt(char fill);
    // The pattern of the points of one profile (every point number).
    static CTCalcProfilePt ProfilePattern(const CString& caseName, const CString& airplane, char op,
                                          const CString& runway, const CString& profile, char stage);

    static const Specs& Fields();
    void SetFromRecord(const core::CDbfObj* record) override;
    void GetKey(CString& out) const override;
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    int Validate(bool bFromFile, int* pField) override;
    void Normalize(bool bNumbers) override;
    void Write(core::DbfStream* stream) override;

    const CString& Aircraft() const { return m_key; }
    void SetAircraft(const CString& id) { m_key = id; }

    CString caseName;
    char opCode = 'D';
    CString runway;
    CString profileId;
    char stage = '1';
    CString pointNumber;
    CString text;  // six characters, filled for helicopter profiles
};

class CCalcProfilePt : public core::TFieldValues<CCalcProfilePt, CTCalcProfilePt> {
public:
    explicit CCalcProfilePt(std::uint8_t flags) : TFieldValues(flags) {}

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;

    float distance = 0;
    float altitude = 0;
    float speed = 0;
    float thrust = static_cast<float>(noise::NpdOtherThrustFormat().GetDefault());
    std::int32_t opMode = 1;  // index in "ADX"; other codes 1
    char text[kCalcTextWidth + 1] = {};
};

}  // namespace apx::profiles
