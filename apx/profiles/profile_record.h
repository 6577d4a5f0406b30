#pragma once
// The records of profile.dbf, the civil profile identifiers: the text record CTProfile and
// the typed record CProfile. An identifier names how one airplane flies one operation: the
// airplane (12), the operation code (1), the profile identifier (8) and the stage (1) make
// its 22-character key; the aircraft weight goes with it. The helpers for the reserved
// identifiers of the standard data serve the fixed-point rows too.
#include <cstdint>
#include <functional>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tables/field_record.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/field_format.h"
#include "apx/noise/npd_codes.h"
#include "apx/res/ids.h"

namespace apx::profiles {

inline constexpr int kProfileAcftWidth = 12;
inline constexpr int kProfileIdWidth = 8;
inline constexpr int kProfileKeyWidth = 22;
inline constexpr int kProfileFieldCount = 5;
inline constexpr int kWeightField = 5;

// Combo box texts: "DEP-STANDARD1" (491) and "ACFT-D-PROFILE-1" (673); 674/675 list the
// identifiers or the stages alone.
inline constexpr unsigned kProfileCombo = IDC_PROFILE_COMBO;
inline constexpr unsigned kFullKeyCombo = IDC_OPS_PROFILE_COMBO;

const core::CodeList& ProfileOperationList();  // "DATVF": DEP APP TGO OVF CIR
const core::LongFieldFormat& ProfileWeightFormat();
bool IsStageCode(char c);

// A reserved identifier of the standard data (STANDARD, ICAO_A, ICAO_B, NOISEMAP, any case;
// military profiles reserve STANDARD and NOISEMAP only) is marked as the user's own: an
// 8-character one takes '*' as its last character, a shorter one '*' right after its text
// (ICAO_A becomes "ICAO_A* "). True when renamed.
bool MarkReservedProfileId(CString& id, noise::NpdFamily family = noise::NpdFamily::Civil);
// The same for helicopter profiles, which reserve STANDARD only.
bool MarkReservedHeloProfileId(CString& id);
// Whether a profile text holds a reserved identifier anywhere (case-sensitive).
bool ContainsReservedProfileId(const CString& text);

// The test of a user profile against the standard (aircraft, identifier) pairs; the
// document family installs it. Without one no pair is standard.
using StandardPairTest = std::function<bool(const CString& aircraft, const CString& profile)>;
void SetStandardPairTest(StandardPairTest test);
bool IsStandardPair(const CString& aircraft, const CString& profile);

class CProfile;

class CTProfile : public core::TFieldRecord<CTProfile, CProfile> {
public:
    CTProfile(std::uint8_t flags, bool bDefaults, noise::NpdFamily family = noise::NpdFamily::Civil);
    explicit CTProfile(char fill);
    // The pattern of every profile of an airplane (others: any).
    static CTProfile AirplanePattern(const CString& aircraft);

    static const Specs& Fields();
    void GetKey(CString& out) const override;
    bool SetKey(const CString& text, bool bTrim) override;
    // The same split as SetKey, without any check.
    void SplitKey(const CString& key);
    void GetIndexKey(CString& out) const override;
    int Validate(bool bKey, int* pField) override;
    void Normalize(bool bNumbers) override;
    bool ReadVersion(core::DbfStream* stream, int version) override;
    void Write(core::DbfStream* stream) override;
    void GetComboText(CString& out, unsigned controlId) const override;
    void SetKeyFromComboText(const CString& text, unsigned controlId) override;

    const CString& Aircraft() const { return m_key; }
    void SetAircraft(const CString& id) { m_key = id; }
    // Whether the last Validate renamed a reserved identifier.
    bool WasRenamed() const { return m_renamed; }
    // A profile of the user's own (or new) gives up a reserved identifier of its family
    // (MarkReservedProfileId); true when it was renamed.
    virtual bool MarkReservedId();
    // The operations a profile of this family may fly.
    virtual const core::CodeList& Operations() const { return ProfileOperationList(); }
    noise::NpdFamily Family() const { return m_family; }

    CString profileId;
    char stage = '1';
    char opCode = 'D';
    CString weight;

protected:
    bool m_renamed = false;

private:
    noise::NpdFamily m_family = noise::NpdFamily::Civil;
};

// The military profile identifiers (milprofile.dbf): the civil layout, NOISEMAP by default,
// only STANDARD and NOISEMAP reserved, no standard pairs and no identifiers of the previous
// layout.
class CTMilProfile : public CTProfile {
public:
    CTMilProfile(std::uint8_t flags, bool bDefaults) : CTProfile(flags, bDefaults, noise::NpdFamily::Military) {}
};

class CProfile : public core::TFieldValues<CProfile, CTProfile> {
public:
    explicit CProfile(std::uint8_t flags);

    std::int32_t weight = 0;
};

class CMilProfile : public CProfile {
public:
    using CProfile::CProfile;
};

}  // namespace apx::profiles
