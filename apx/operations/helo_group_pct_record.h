#pragma once
// The rows of helo_grp_pct.dbf, a case's helicopter group percents: the text row
// CTHGroupPct and the typed record CHGroupPct, laid out as the civil group percents. A row
// gives the share of a helicopter group's operations of one helicopter operation type that
// flies a helipad, track and profile, as day, evening and night percents.
#include <cstdint>

#include "apx/operations/ops_rows.h"

namespace apx::operations {

class CTHGroupPct : public CTRwyOps {
public:
    CTHGroupPct(std::uint8_t flags, bool bDefaults);
    // A key pattern: every key part `fill` at its width, the percents empty.
    explicit CTHGroupPct(char fill);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    // Group (12), helipad (8), operation, track (8), profile (8).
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

class CHGroupPct : public core::CDbfObj {
public:
    explicit CHGroupPct(std::uint8_t flags);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    void SetUnits(int) override {}

    float day = 0.0f;
    float evening = 0.0f;
    float night = 0.0f;
};

}  // namespace apx::operations
