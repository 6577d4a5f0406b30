#include "apx/operations/flight_op_record.h"

#include "apx/airport/track_record.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/profiles/profile_record.h"
#include "platform/base/string_source.h"

namespace apx::operations {
namespace {

constexpr unsigned kPlaceholderTrack = 940;  // "XXXXXXXX"
constexpr const char* kDefaultProfile = "STANDARD";
constexpr int kStudyVersion600 = 600;
constexpr int kStudyVersion700 = 700;

}  // namespace

CString OverflightRunway() {
    CString out = CivilOperationList().GetTextAt(CivilOperationList().IndexOfCode(kOverflightCode));
    core::PadRight(out, kRunwayWidth, ' ');
    return out;
}

// ---- CTFlightOp

CTFlightOp::CTFlightOp(std::uint8_t flags, bool bDefaults) : CTRwyOps(flags, bDefaults) {
    if (bDefaults) {
        profile = kDefaultProfile;
        track = platform::loadString(kPlaceholderTrack).c_str();
    }
    stage = '1';
    day = evening = night = FormattedValue(OpsCountFormat().GetDefault(), OpsCountFormat());
    Normalize(false);
}

CTFlightOp::CTFlightOp(char fill) : CTRwyOps(fill) {
    m_key = CString(fill, kAircraftWidth);
    opCode = fill;
    profile = CString(fill, kProfileIdWidth);
    stage = fill;
    runway = CString(fill, kRunwayWidth);
    track = CString(fill, kTrackIdWidth);
}

void CTFlightOp::SetFromRecord(const core::CDbfObj* record) {
    SetKey(record->GetKey(), false);
    m_flags = record->GetFlags();
    m_source = record;
    FlightCountsFromRecord(*this, *static_cast<const CFlightOp*>(record));
}

void CTFlightOp::Copy(const core::CTDbfObj& other) {
    if (&other == this) return;
    CopyOpsFields(other);
    if (const auto* op = dynamic_cast<const CTFlightOp*>(&other)) CopyFlightFields(*this, *op);
}

bool CTFlightOp::IsEqual(const core::CTDbfObj* other) const {
    const auto* op = dynamic_cast<const CTFlightOp*>(other);
    return op != nullptr && CTRwyOps::IsEqual(other) && FlightCountsEqual(*this, *op);
}

void CTFlightOp::GetKey(CString& out) const { GetFlightKey(*this, out); }

bool CTFlightOp::SetKey(const CString& text, bool bTrim) {
    const bool given = SplitFlightKey(*this, text, bTrim);
    const bool known = CivilOperationList().IndexOfCode(opCode) >= 0 || HeloOperationList().IndexOfCode(opCode) >= 0;
    return given && known;
}

void CTFlightOp::GetIndexKey(CString& out) const { GetFlightIndexKey(*this, out); }

int CTFlightOp::Validate(bool bKey, int* pField) {
    if (bKey) {
        const int civil = CivilOperationList().IndexOfCode(opCode);
        if (civil < 0 && HeloOperationList().IndexOfCode(opCode) < 0)
            return FailOnField(pField, 2, static_cast<int>(core::kMsgValueInvalidForType));
        if (civil >= 0 && (runway == OverflightRunway()) != (opCode == kOverflightCode))
            return FailOnField(pField, 2, static_cast<int>(core::kMsgValueInvalid));
    }
    return ValidateFlightFields(*this, bKey, pField);
}

void CTFlightOp::Normalize(bool bNumbers) { NormalizeFlight(*this, bNumbers); }

bool CTFlightOp::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    ReadFlightFields(*this, *stream);
    m_key = RenamedOldAircraft(m_key);
    Normalize(true);
    return true;
}

bool CTFlightOp::ReadVersion(core::DbfStream* stream, int version) {
    if (version != kStudyVersion600 && version != kStudyVersion700) return false;
    return Read(stream, -1);
}

void CTFlightOp::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    WriteFlightFields(*this, *stream);
}

void CTFlightOp::GetComboText(CString& out, unsigned controlId) const {
    const bool taxi = opCode == HeloOperationList().CodeAt(2);
    const core::CodeList& list = taxi ? HeloOperationList() : CivilOperationList();
    const int at = list.IndexOfCode(opCode);
    const CString name = at >= 0 && at < list.GetCount() ? list.GetTextAt(at) : CString();
    if (!GetFlightComboText(*this, out, controlId, name)) CTRwyOps::GetComboText(out, controlId);
}

void CTFlightOp::SetKeyFromComboText(const CString& text, unsigned controlId) {
    if (!SetFlightFromComboText(*this, text, controlId)) CTRwyOps::SetKeyFromComboText(text, controlId);
}

CString CTFlightOp::GetRangeText(int field) const {
    if (field < kDayField || field > kDayField + 2) return CString();
    return core::RangeText(OpsCountFormat(), false);
}

void CTFlightOp::SetFromProfile(const core::CTDbfObj& row) {
    FlightFromProfile(*this, static_cast<const profiles::CTProfile&>(row));
}

void CTFlightOp::SetFromTrack(const core::CTDbfObj& row) {
    FlightFromTrack(*this, static_cast<const airport::CTTrack&>(row));
}

// ---- CFlightOp

CFlightOp::CFlightOp(std::uint8_t flags) : CDbfObj(flags) {
    day = evening = night = static_cast<float>(OpsCountFormat().GetDefault());
}

void CFlightOp::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    FlightCountsFromText(*this, *static_cast<const CTFlightOp*>(text));
}

void CFlightOp::Copy(const core::CDbfObj& other) {
    CDbfObj::Copy(other);
    const auto& op = static_cast<const CFlightOp&>(other);
    day = op.day;
    evening = op.evening;
    night = op.night;
}

}  // namespace apx::operations
