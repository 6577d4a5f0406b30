#include "apx/operations/airport_ops_record.h"

#include <cctype>
#include <cstdlib>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/ops_rows.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"

namespace apx::operations {
namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool IsTaxi(char code) { return code == HeloOperationList().CodeAt(2); }

// The name of an operation code: the helicopter list's for taxiing, else the civil list's.
CString OperationName(char code) {
    return OperationText(IsTaxi(code) ? HeloOperationList() : CivilOperationList(), code);
}

}  // namespace

CTAprtOp::CTAprtOp(std::uint8_t flags, bool bDefaults) : CTDbfOps(flags, bDefaults) {
    stage = '1';
    day = evening = night = CountText(OpsCountFormat().GetDefault());
    Normalize(false);
}

CTAprtOp::CTAprtOp(char fill) : CTDbfOps(fill) {
    m_key = CString(fill, kAircraftWidth);
    opCode = fill;
    stage = fill;
}

void CTAprtOp::SetFromRecord(const core::CDbfObj* record) {
    SetKey(record->GetKey(), false);
    m_flags = record->GetFlags();
    m_source = record;
    const auto* op = static_cast<const CAprtOp*>(record);
    day = CountText(op->day);
    evening = CountText(op->evening);
    night = CountText(op->night);
    kind = op->kind;
}

void CTAprtOp::Copy(const core::CTDbfObj& other) {
    if (&other == this) return;
    CopyOpsBase(other);
    const auto* op = dynamic_cast<const CTAprtOp*>(&other);
    if (op == nullptr) return;
    stage = op->stage;
    day = op->day;
    evening = op->evening;
    night = op->night;
    kind = op->kind;
}

bool CTAprtOp::IsEqual(const core::CTDbfObj* other) const {
    const auto* op = dynamic_cast<const CTAprtOp*>(other);
    return op != nullptr && CTDbfOps::IsEqual(other) && op->day == day && op->evening == evening &&
           op->night == night && op->kind == kind;
}

void CTAprtOp::GetKey(CString& out) const { out = m_key + CString(opCode, 1) + CString(stage, 1); }

bool CTAprtOp::SetKey(const CString& text, bool bTrim) {
    m_key = text.Left(kAircraftWidth);
    opCode = KeyCharAt(text, kAircraftWidth);
    stage = text.IsEmpty() ? ' ' : text.GetAt(text.GetLength() - 1);
    if (bTrim) core::TrimBlanks(m_key);
    return !IsBlankText(m_key) && (CivilOperationList().IndexOfCode(opCode) >= 0 || IsTaxi(opCode));
}

void CTAprtOp::GetIndexKey(CString& out) const {
    out = IndexKeyPart(m_key, kAircraftWidth) + CString(opCode, 1) + CString(stage, 1);
}

int CTAprtOp::Validate(bool bKey, int* pField) {
    if (bKey) {
        if (CivilOperationList().IndexOfCode(opCode) < 0 && HeloOperationList().IndexOfCode(opCode) < 0)
            return FailOnField(pField, 2, IDS_VALUE_INVALID_TYPE);
        if (std::isprint(static_cast<unsigned char>(stage)) == 0)
            return FailOnField(pField, 3, IDS_VALUE_INVALID);
    }
    CString* counts[] = {&day, &evening, &night};
    for (int i = 0; i < 3; ++i)
        if (const int id = OpsCountFormat().Parse(*counts[i], false); id != 0)
            return FailOnField(pField, kAprtDayField + i, static_cast<unsigned>(id));
    return 0;
}

void CTAprtOp::Normalize(bool bNumbers) {
    m_key = NormalizedId(m_key, kAircraftWidth);
    opCode = Upper(opCode);
    stage = Upper(stage);
    if (!bNumbers) return;
    day = RightJustifiedNumber(day, OpsCountFormat().GetWidth());
    evening = RightJustifiedNumber(evening, OpsCountFormat().GetWidth());
    night = RightJustifiedNumber(night, OpsCountFormat().GetWidth());
}

bool CTAprtOp::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    stream->GetFieldChar(2, &opCode);
    stream->GetFieldChar(3, &stage);
    stream->GetFieldString(4, day);
    stream->GetFieldString(5, evening);
    stream->GetFieldString(6, night);
    Normalize(true);
    return true;
}

void CTAprtOp::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, m_key);
    stream->SetFieldChar(2, opCode);
    stream->SetFieldChar(3, stage);
    stream->SetFieldString(4, day);
    stream->SetFieldString(5, evening);
    stream->SetFieldString(6, night);
}

void CTAprtOp::GetComboText(CString& out, unsigned controlId) const {
    if (controlId == kRecordListControl)
        out = OperationName(opCode) + "-" + CString(stage, 1);
    else if (controlId == IDC_OPS_PROFILE_COMBO || controlId == kStageCombo)
        out = CString(stage, 1);
    else
        CTDbfOps::GetComboText(out, controlId);
}

void CTAprtOp::SetKeyFromComboText(const CString& text, unsigned controlId) {
    if (controlId == kRecordListControl) {
        const core::CodeList& list = IsTaxi(opCode) ? HeloOperationList() : CivilOperationList();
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

CString CTAprtOp::GetRangeText(int field) const {
    if (field < kAprtDayField || field > kAprtDayField + 2) return CString();
    return core::RangeText(OpsCountFormat(), false);
}

void CTAprtOp::SetFromProfile(const core::CTDbfObj& row) {
    const auto& prof = static_cast<const profiles::CTProfile&>(row);
    opCode = prof.opCode;
    stage = prof.stage;
}

// ---- CAprtOp

CAprtOp::CAprtOp(std::uint8_t flags) : CDbfObj(flags) {
    day = evening = night = static_cast<float>(OpsCountFormat().GetDefault());
}

void CAprtOp::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* op = static_cast<const CTAprtOp*>(text);
    day = static_cast<float>(std::atof(op->day));
    evening = static_cast<float>(std::atof(op->evening));
    night = static_cast<float>(std::atof(op->night));
    kind = op->kind;
}

void CAprtOp::Copy(const core::CDbfObj& other) {
    CDbfObj::Copy(other);
    const auto& op = static_cast<const CAprtOp&>(other);
    day = op.day;
    evening = op.evening;
    night = op.night;
    kind = op.kind;
}

}  // namespace apx::operations
