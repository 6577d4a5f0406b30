#pragma once
// The rows of ops_aprt.dbf, a case's airport operations: the text row CTAprtOp and the typed
// record CAprtOp. A row gives the day, evening and night operations of one aircraft (civil,
// substitution, military or helicopter), operation type and profile stage; flight spreads
// them over runways, tracks and profiles with the percents of the aircraft's group.
#include <cstdint>

#include "apx/operations/ops_field_row.h"
#include "apx/operations/ops_rows.h"
#include "apx/res/ids.h"

namespace apx::operations {

inline constexpr int kAprtDayField = 4;
inline constexpr unsigned kStageCombo = IDC_STAGE_COMBO;

class CTAprtOp : public TOpsFieldRow<CTAprtOp, CTDbfOps> {
public:
    CTAprtOp(std::uint8_t flags, bool bDefaults);
    // A key pattern: aircraft, operation and stage all `fill`, the counts empty.
    explicit CTAprtOp(char fill);

    // Aircraft, operation, stage, then the day, evening and night counts.
    static const Specs& Fields();

    // The kind goes with the counts.
    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    // Aircraft, operation and stage.
    void GetKey(CString& out) const override;
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    // The record list shows the operation's name and the stage, the stage lists the stage.
    void GetComboText(CString& out, unsigned controlId) const override;
    void SetKeyFromComboText(const CString& text, unsigned controlId) override;
    void SetFromProfile(const core::CTDbfObj& profile) override;

    char stage = '1';
    // 0 civil, 1 military, 2 helicopter, as chosen in the form; not stored in the table.
    int kind = 0;

protected:
    // Read from the table: an operation of the civil or helicopter list and a printable stage.
    int ValidateRule(bool bKey, int* pField) override;
};

class CAprtOp : public core::TFieldValues<CAprtOp, CTAprtOp, COpsCounts> {
public:
    explicit CAprtOp(std::uint8_t flags);

    // The kind goes with the counts.
    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;

    int kind = 0;
};

}  // namespace apx::operations
