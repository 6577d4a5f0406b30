#include "apx/operations/helo_flight_op_record.h"

#include "apx/airport/track_record.h"
#include "apx/operations/flight_op_record.h"
#include "apx/profiles/profile_record.h"
#include "platform/base/string_source.h"

namespace apx::operations {
namespace {

constexpr unsigned kPlaceholderTrack = 940;  // "XXXXXXXX"

bool IsHeloCode(char code) { return HeloOperationList().IndexOfCode(code) >= 0; }

}  // namespace

CString HeloOperationText(char code) {
    const core::CodeList& list = HeloOperationList();
    const int at = list.IndexOfCode(code);
    return at >= 0 && at < list.GetCount() ? list.GetTextAt(at) : CString();
}

CTHeloOp::CTHeloOp(std::uint8_t flags, bool bDefaults) : CTRwyOps(flags, bDefaults) {
    if (bDefaults) {
        profile.Empty();
        stage = '1';
        track = platform::loadString(kPlaceholderTrack).c_str();
    }
    day = evening = night = FormattedValue(OpsCountFormat().GetDefault(), OpsCountFormat());
    Normalize(false);
}

CTHeloOp::CTHeloOp(char fill) : CTRwyOps(fill) {
    m_key = CString(fill, kAircraftWidth);
    opCode = fill;
    profile = CString(fill, kProfileIdWidth);
    stage = fill;
    runway = CString(fill, kRunwayWidth);
    track = CString(fill, kTrackIdWidth);
}

void CTHeloOp::SetFromRecord(const core::CDbfObj* record) {
    SetKey(record->GetKey(), false);
    m_flags = record->GetFlags();
    m_source = record;
    FlightCountsFromRecord(*this, *static_cast<const CFlightOp*>(record));
}

void CTHeloOp::Copy(const core::CTDbfObj& other) {
    if (&other == this) return;
    CopyOpsFields(other);
    if (const auto* op = dynamic_cast<const CTHeloOp*>(&other)) CopyFlightFields(*this, *op);
}

bool CTHeloOp::IsEqual(const core::CTDbfObj* other) const {
    const auto* op = dynamic_cast<const CTHeloOp*>(other);
    return op != nullptr && CTRwyOps::IsEqual(other) && FlightCountsEqual(*this, *op);
}

void CTHeloOp::GetKey(CString& out) const { GetFlightKey(*this, out); }

bool CTHeloOp::SetKey(const CString& text, bool bTrim) {
    const bool given = SplitFlightKey(*this, text, bTrim);
    return given && IsHeloCode(opCode);
}

void CTHeloOp::GetIndexKey(CString& out) const { GetFlightIndexKey(*this, out); }

int CTHeloOp::Validate(bool bKey, int* pField) {
    if (bKey) {
        if (!IsHeloCode(opCode)) return FailOnField(pField, 2, core::kMsgValueInvalidForType);
        const char overflight = HeloOperationList().CodeAt(3);
        if ((runway == OverflightRunway()) != (opCode == overflight))
            return FailOnField(pField, 2, core::kMsgValueInvalid);
    }
    return ValidateFlightFields(*this, bKey, pField);
}

void CTHeloOp::Normalize(bool bNumbers) { NormalizeFlight(*this, bNumbers); }

bool CTHeloOp::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    ReadFlightFields(*this, *stream);
    Normalize(true);
    return true;
}

void CTHeloOp::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    WriteFlightFields(*this, *stream);
}

void CTHeloOp::GetComboText(CString& out, unsigned controlId) const {
    if (!GetFlightComboText(*this, out, controlId, HeloOperationText(opCode))) CTRwyOps::GetComboText(out, controlId);
}

void CTHeloOp::SetKeyFromComboText(const CString& text, unsigned controlId) {
    if (!SetFlightFromComboText(*this, text, controlId)) CTRwyOps::SetKeyFromComboText(text, controlId);
}

CString CTHeloOp::GetRangeText(int field) const {
    if (field < kDayField || field > kDayField + 2) return CString();
    return core::RangeText(OpsCountFormat(), false);
}

void CTHeloOp::SetFromProfile(const core::CTDbfObj& row) {
    FlightFromProfile(*this, static_cast<const profiles::CTProfile&>(row));
}

void CTHeloOp::SetFromTrack(const core::CTDbfObj& row) {
    FlightFromTrack(*this, static_cast<const airport::CTTrack&>(row));
}

}  // namespace apx::operations
