#include "apx/operations/mil_flight_op_record.h"

#include "apx/airport/track_record.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_messages.h"
#include "apx/operations/flight_op_record.h"
#include "apx/profiles/profile_record.h"
#include "platform/base/string_source.h"

namespace apx::operations {
namespace {
constexpr unsigned kPlaceholderTrack = 940;  // "XXXXXXXX"
constexpr const char* kDefaultProfile = "NOISEMAP";
constexpr int kStudyVersion600 = 600;
constexpr int kStudyVersion700 = 700;
}  // namespace

CTMilFlightOp::CTMilFlightOp(std::uint8_t flags, bool bDefaults) : CTRwyMilOps(flags, bDefaults) {
    if (bDefaults) {
        profile = kDefaultProfile;
        track = platform::loadString(kPlaceholderTrack).c_str();
    }
    stage = '1';
    day = evening = night = FormattedValue(OpsCountFormat().GetDefault(), OpsCountFormat());
    Normalize(false);
}

CTMilFlightOp::CTMilFlightOp(char fill) : CTRwyMilOps(fill) {
    m_key = CString(fill, kAircraftWidth);
    opCode = fill;
    profile = CString(fill, kProfileIdWidth);
    stage = fill;
    runway = CString(fill, kRunwayWidth);
    track = CString(fill, kTrackIdWidth);
}

void CTMilFlightOp::SetFromRecord(const core::CDbfObj* record) {
    SetKey(record->GetKey(), false);
    m_flags = record->GetFlags();
    m_source = record;
    FlightCountsFromRecord(*this, *static_cast<const CMilFlightOp*>(record));
}

void CTMilFlightOp::Copy(const core::CTDbfObj& other) {
    if (&other == this) return;
    CopyOpsFields(other);
    if (const auto* op = dynamic_cast<const CTMilFlightOp*>(&other)) CopyFlightFields(*this, *op);
}

bool CTMilFlightOp::IsEqual(const core::CTDbfObj* other) const {
    const auto* op = dynamic_cast<const CTMilFlightOp*>(other);
    return op != nullptr && CTRwyMilOps::IsEqual(other) && FlightCountsEqual(*this, *op);
}

void CTMilFlightOp::GetKey(CString& out) const { GetFlightKey(*this, out); }

bool CTMilFlightOp::SetKey(const CString& text, bool bTrim) {
    const bool given = SplitFlightKey(*this, text, bTrim);
    return given && CivilOperationList().IndexOfCode(opCode) >= 0;
}

void CTMilFlightOp::GetIndexKey(CString& out) const { GetFlightIndexKey(*this, out); }

int CTMilFlightOp::Validate(bool bKey, int* pField) {
    if (bKey) {
        if (CivilOperationList().IndexOfCode(opCode) < 0)
            return FailOnField(pField, 2, static_cast<int>(core::kMsgValueInvalidForType));
        if ((runway == OverflightRunway()) != (opCode == kOverflightCode))
            return FailOnField(pField, 2, static_cast<int>(core::kMsgValueInvalid));
    }
    return ValidateFlightFields(*this, bKey, pField);
}

void CTMilFlightOp::Normalize(bool bNumbers) { NormalizeFlight(*this, bNumbers); }

bool CTMilFlightOp::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    ReadFlightFields(*this, *stream);
    Normalize(true);
    return true;
}

bool CTMilFlightOp::ReadVersion(core::DbfStream* stream, int version) {
    if (version != kStudyVersion600 && version != kStudyVersion700) return false;
    return Read(stream, -1);
}

void CTMilFlightOp::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    WriteFlightFields(*this, *stream);
}

void CTMilFlightOp::GetComboText(CString& out, unsigned controlId) const {
    if (!GetFlightComboText(*this, out, controlId, CivilOperationText(opCode)))
        CTRwyMilOps::GetComboText(out, controlId);
}

void CTMilFlightOp::SetKeyFromComboText(const CString& text, unsigned controlId) {
    if (!SetFlightFromComboText(*this, text, controlId)) CTRwyMilOps::SetKeyFromComboText(text, controlId);
}

CString CTMilFlightOp::GetRangeText(int field) const {
    if (field < kDayField || field > kDayField + 2) return CString();
    return core::RangeText(OpsCountFormat(), false);
}

void CTMilFlightOp::SetFromProfile(const core::CTDbfObj& row) {
    FlightFromProfile(*this, static_cast<const profiles::CTProfile&>(row));
}

void CTMilFlightOp::SetFromTrack(const core::CTDbfObj& row) {
    FlightFromTrack(*this, static_cast<const airport::CTTrack&>(row));
}

// ---- CMilFlightOp

CMilFlightOp::CMilFlightOp(std::uint8_t flags) : CDbfObj(flags) {
    day = evening = night = static_cast<float>(OpsCountFormat().GetDefault());
}

void CMilFlightOp::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    FlightCountsFromText(*this, *static_cast<const CTMilFlightOp*>(text));
}

void CMilFlightOp::Copy(const core::CDbfObj& other) {
    CDbfObj::Copy(other);
    const auto& op = static_cast<const CMilFlightOp&>(other);
    day = op.day;
    evening = op.evening;
    night = op.night;
}

}  // namespace apx::operations
