#pragma once
// The rows of grp_pct.dbf, a case's civil group percents: the text row CTGroupPct and the
// typed record CGroupPct. A row gives the share of a group's airport operations of one type
// that flies a runway end, track and profile, as day, evening and night percents. The key
// text names a group where the other operation rows name an aircraft.
#include <cstdint>

#include "apx/operations/ops_rows.h"

namespace apx::operations {

inline constexpr int kGroupPctKeyWidth = 37;
inline constexpr int kGroupPctDayField = 6;
inline constexpr unsigned kGroupProfileCombo = 674;

// The percents: 6 wide, 2 decimals, 0 to 100.
const core::RealFieldFormat& PercentFormat();

class CTGroupPct : public CTRwyOps {
public:
    CTGroupPct(std::uint8_t flags, bool bDefaults);
    // A key pattern: every key part `fill` at its width, the percents empty.
    explicit CTGroupPct(char fill);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    void GetKey(CString& out) const override;
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    int Validate(bool bKey, int* pField) override;
    void Normalize(bool bNumbers) override;
    bool Read(core::DbfStream* stream, int n) override;
    void Write(core::DbfStream* stream) override;
    void GetComboText(CString& out, unsigned controlId) const override;
    void SetKeyFromComboText(const CString& text, unsigned controlId) override;
    CString GetRangeText(int field) const override;
    void SetFromProfile(const core::CTDbfObj& profile) override;
    void SetFromTrack(const core::CTDbfObj& track) override;

    const CString& Group() const { return m_key; }

    CString profile;
    CString track;
    CString day, evening, night;
};

class CGroupPct : public core::CDbfObj {
public:
    explicit CGroupPct(std::uint8_t flags);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    void SetUnits(int) override {}

    float day = 0.0f;
    float evening = 0.0f;
    float night = 0.0f;
};

}  // namespace apx::operations
