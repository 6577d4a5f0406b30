#pragma once
// The records of npd_curv.dbf, the civil NPD curves: the text record CTNoiseCurve and the
// typed record CNoiseCurve. A curve gives, for one noise identifier, noise type, operation
// mode and thrust, the level at ten fixed distances from 200 to 25000 ft. Its key is the
// identifier (12), the noise-type letter, the thrust in the "other" format (9) and the
// operation-mode letter: 23 characters.
#include <array>
#include <cstdint>

#include "apx/core/tables/field_record.h"
#include "apx/noise/npd_codes.h"
#include "apx/res/ids.h"

namespace apx::noise {

inline constexpr int kNpdLevelCount = 10;
inline constexpr int kNpdFieldCount = 14;
inline constexpr int kNpdKeyWidth = 23;
// The NPD distances in feet, in field order.
inline constexpr std::array<int, kNpdLevelCount> kNpdDistances = {200,  400,  630,   1000,  2000,
                                                                  4000, 6300, 10000, 16000, 25000};
// The controls that list curves: the noise graph's curve list and a form's record list.
inline constexpr unsigned kGraphCurveList = IDC_GRAPH_CURVES;

class CTNoiseCurve : public core::CTDbfObj {
public:
    CTNoiseCurve(std::uint8_t flags, bool bDefaults, NpdFamily family = NpdFamily::Civil);
    // A search pattern: every key part `fill`.
    explicit CTNoiseCurve(char fill);
    // The pattern of all curves of an identifier, or of one noise type of it (0: any).
    static CTNoiseCurve Pattern(const CString& id, char noiseType = 0);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    void GetKey(CString& out) const override;
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    int Validate(bool bFromFile, int* pField) override;
    void Normalize(bool bAll) override;
    bool Read(core::DbfStream* stream, int n) override;
    void Write(core::DbfStream* stream) override;
    void GetComboText(CString& out, unsigned controlId) const override;
    void SetKeyFromComboText(const CString& text, unsigned controlId) override;
    CString GetRangeText(int field) const override;

    const CString& Id() const { return m_key; }
    void SetId(const CString& id) { m_key = id; }
    // The thrust text as normalised for the record's own thrust type (as stored when that
    // fails, or for the type "other").
    CString ThrustForType() const;
    NpdFamily Family() const { return m_family; }

    CString thrust;
    char noiseType = 'S';
    char opMode = 'A';
    std::array<CString, kNpdLevelCount> levels;
    // Mirrors of the identifier's values, not table fields.
    char thrustType = 'X';
    char modelType = 'I';

private:
    core::Kept<NpdFamily> m_family = NpdFamily::Civil;
};

class CNoiseCurve : public core::CDbfObj {
public:
    explicit CNoiseCurve(std::uint8_t flags, NpdFamily family = NpdFamily::Civil);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    void SetUnits(int) override {}

    std::int32_t thrustType = 2;
    std::int32_t model = 0;
    std::array<float, kNpdLevelCount> levels{};

private:
    core::Kept<NpdFamily> m_family;
};

// milnpd_curv.dbf, the military NPD curves: the civil layout, every thrust in the "other"
// format whatever the identifier's military thrust type.
using CTMilNoiseCurve = TMilitaryText<CTNoiseCurve>;
using CMilNoiseCurve = TMilitaryTyped<CNoiseCurve>;

}  // namespace apx::noise
