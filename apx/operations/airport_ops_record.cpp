/*
 * Airport operation rows keyed by aircraft identifier, operation code and stage, with the day,
 * evening and night counts after them. The kind travels with the row and the record through
 * SetFromRecord, SetFromText, Copy and IsEqual, but it is not among the fields. The record list
 * shows an operation name and the stage, and SetKeyFromComboText turns that text back into a code
 * and stage.
 */
#include "apx/operations/airport_ops_record.h"

#include <cctype>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/ops_rows.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"

namespace apx::operations {
namespace {

// The code at index 2 of the helicopter list is the only helicopter code that SetKey accepts.
bool IsTaxi(char code) { return code == HeloOperationList().CodeAt(2); }

// The name of an operation code: the helicopter list's for taxiing, else the civil list's.
CString OperationName(char code) {
    // That code is named from the helicopter list, and every other code from the civil list.
    return OperationText(IsTaxi(code) ? HeloOperationList() : CivilOperationList(), code);
}

}  // namespace

CTAprtOp::CTAprtOp(std::uint8_t flags, bool bDefaults) : TOpsFieldRow(flags, bDefaults) { Normalize(false); }

// Used as a pattern, so the fill character also goes into the stage.
CTAprtOp::CTAprtOp(char fill) : TOpsFieldRow(fill) { stage = fill; }

const CTAprtOp::Specs& CTAprtOp::Fields() {
    static const Specs fields = WithPeriods({Table::Key(kAircraftWidth, core::LengthCheck::None),
                                             ComparedByKey(Table::Char(2, &CTAprtOp::opCode, true)),
                                             ComparedByKey(Table::Char(3, &CTAprtOp::stage, true))},
                                            kAprtDayField);
    return fields;
}

void CTAprtOp::SetFromRecord(const core::CDbfObj* record) {
    TOpsFieldRow::SetFromRecord(record);
    // The record is taken to be a CAprtOp.
    kind = static_cast<const CAprtOp*>(record)->kind;
}

void CTAprtOp::Copy(const core::CTDbfObj& other) {
    TOpsFieldRow::Copy(other);
    if (const auto* op = dynamic_cast<const CTAprtOp*>(&other)) kind = op->kind;
}

bool CTAprtOp::IsEqual(const core::CTDbfObj* other) const {
    // Rows with equal fields but different kinds are not equal.
    return TOpsFieldRow::IsEqual(other) && static_cast<const CTAprtOp*>(other)->kind == kind;
}

void CTAprtOp::GetKey(CString& out) const { out = m_key + CString(opCode, 1) + CString(stage, 1); }

bool CTAprtOp::SetKey(const CString& text, bool bTrim) {
    m_key = text.Left(kAircraftWidth);
    // The code sits right after the aircraft's fixed width.
    opCode = KeyCharAt(text, kAircraftWidth);
    // The stage is the last character of the text, whatever its length; an empty text gives a
    // blank stage.
    stage = text.IsEmpty() ? ' ' : text.GetAt(text.GetLength() - 1);
    if (bTrim) core::TrimBlanks(m_key);
    // Valid only with a non-blank aircraft and either a civil code or the helicopter list's
    // index-2 code; ValidateRule accepts any code of either list.
    return !IsBlankText(m_key) && (CivilOperationList().IndexOfCode(opCode) >= 0 || IsTaxi(opCode));
}

void CTAprtOp::GetIndexKey(CString& out) const {
    // Unlike GetKey, the aircraft goes through IndexKeyPart at its fixed width.
    out = IndexKeyPart(m_key, kAircraftWidth) + CString(opCode, 1) + CString(stage, 1);
}

int CTAprtOp::ValidateRule(bool bKey, int* pField) {
    // Only key checks apply.
    if (!bKey) return 0;
    if (CivilOperationList().IndexOfCode(opCode) < 0 && HeloOperationList().IndexOfCode(opCode) < 0)
        return FailOnField(pField, 2, IDS_VALUE_INVALID_TYPE);
    if (std::isprint(static_cast<unsigned char>(stage)) == 0) return FailOnField(pField, 3, IDS_VALUE_INVALID);
    return 0;
}

void CTAprtOp::GetComboText(CString& out, unsigned controlId) const {
    // The record list shows the operation name, '-' and the stage.
    if (controlId == kRecordListControl)
        out = OperationName(opCode) + "-" + CString(stage, 1);
    else if (controlId == IDC_OPS_PROFILE_COMBO || controlId == kStageCombo)
        out = CString(stage, 1);
    else
        CTDbfOps::GetComboText(out, controlId);
}

void CTAprtOp::SetKeyFromComboText(const CString& text, unsigned controlId) {
    if (controlId == kRecordListControl) {
        // The list is chosen from the row's previous code, so the name is read in the list it was
        // shown from.
        const core::CodeList& list = IsTaxi(opCode) ? HeloOperationList() : CivilOperationList();
        // Only the first three characters are compared with the list's texts; no match leaves the
        // code 0.
        const CString name = text.Left(3);
        opCode = 0;
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetTextAt(i) == name) opCode = list.CodeAt(i);
        stage = text.IsEmpty() ? ' ' : text.GetAt(text.GetLength() - 1);
    } else if (controlId == IDC_OPS_PROFILE_COMBO || controlId == kStageCombo) {
        stage = text.IsEmpty() ? ' ' : text.GetAt(0);
    } else {
        CTDbfOps::SetKeyFromComboText(text, controlId);
    }
}

void CTAprtOp::SetFromProfile(const core::CTDbfObj& row) {
    // The row is taken to be a profile row, and only its code and stage are copied.
    const auto& prof = static_cast<const profiles::CTProfile&>(row);
    opCode = prof.opCode;
    stage = prof.stage;
}

// ---- CAprtOp

CAprtOp::CAprtOp(std::uint8_t flags) : TFieldValues(flags) { SetDefaults(true); }

void CAprtOp::SetFromText(const core::CTDbfObj* text) {
    TFieldValues::SetFromText(text);
    kind = static_cast<const CTAprtOp*>(text)->kind;
}

void CAprtOp::Copy(const core::CDbfObj& other) {
    TFieldValues::Copy(other);
    // other is taken to be a CAprtOp.
    kind = static_cast<const CAprtOp&>(other).kind;
}

}  // namespace apx::operations
