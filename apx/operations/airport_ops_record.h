#pragma once
// The rows of ops_aprt.dbf, a case's airport operations: the text row CTAprtOp and the typed
// record CAprtOp. A row gives the day, evening and night operations of one aircraft (civil,
// substitution, military or helicopter), operation type and profile stage; flight spreads
// them over runways, tracks and profiles with the percents of the aircraft's group.
#include <cstdint>

#include "apx/operations/ops_rows.h"
#include "apx/res/ids.h"

namespace apx::operations {

inline constexpr int kAprtDayField = 4;
inline constexpr unsigned kStageCombo = IDC_STAGE_COMBO;

class CTAprtOp : public CTDbfOps {
public:
    CTAprtOp(std::uint8_t flags, bool bDefaults);
    // A key pattern: aircraft, operation and stage all `fill`, the counts empty.
    explicit CTAprtOp(char fill);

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

    char stage = '1';
    CString day, evening, night;
    // 0 civil, 1 military, 2 helicopter, as chosen in the form; not stored in the table.
    int kind = 0;
};

class CAprtOp : public core::CDbfObj {
public:
    explicit CAprtOp(std::uint8_t flags);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    void SetUnits(int) override {}

    float day = 0.0f;
    float evening = 0.0f;
    float night = 0.0f;
    int kind = 0;
};

}  // namespace apx::operations
