#include "apx/operations/flight_op_record.h"

#include <cctype>
#include <cstdlib>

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

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

int Fail(int* pField, int field, int id) {
    if (pField != nullptr) *pField = field;
    return id;
}

bool IsBlank(const CString& text) {
    CString trimmed = text;
    core::TrimBlanks(trimmed);
    return trimmed.IsEmpty();
}

char KeyChar(const CString& key, int at) { return at < key.GetLength() ? key.GetAt(at) : ' '; }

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
    day = evening = night = CountText(OpsCountFormat().GetDefault());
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
    const auto* op = static_cast<const CFlightOp*>(record);
    day = CountText(op->day);
    evening = CountText(op->evening);
    night = CountText(op->night);
}

void CTFlightOp::Copy(const core::CTDbfObj& other) {
    if (&other == this) return;
    CopyOpsFields(other);
    const auto* op = dynamic_cast<const CTFlightOp*>(&other);
    if (op == nullptr) return;
    profile = op->profile;
    stage = op->stage;
    track = op->track;
    day = op->day;
    evening = op->evening;
    night = op->night;
}

bool CTFlightOp::IsEqual(const core::CTDbfObj* other) const {
    const auto* op = dynamic_cast<const CTFlightOp*>(other);
    return op != nullptr && CTRwyOps::IsEqual(other) && op->day == day && op->evening == evening && op->night == night;
}

void CTFlightOp::GetKey(CString& out) const {
    out = m_key + CString(opCode, 1) + profile + CString(stage, 1) + runway + track;
}

bool CTFlightOp::SetKey(const CString& text, bool bTrim) {
    m_key = text.Left(kAircraftWidth);
    opCode = KeyChar(text, kAircraftWidth);
    profile = text.Mid(kAircraftWidth + 1, kProfileIdWidth);
    stage = KeyChar(text, kAircraftWidth + 1 + kProfileIdWidth);
    runway = text.Mid(kAircraftWidth + 2 + kProfileIdWidth, kRunwayWidth);
    track = text.GetLength() > kFlightKeyWidth - kTrackIdWidth ? text.Mid(kFlightKeyWidth - kTrackIdWidth) : CString();
    if (bTrim) {
        core::TrimBlanks(m_key);
        core::TrimBlanks(runway);
        core::TrimBlanks(track);
    }
    const bool known = CivilOperationList().IndexOfCode(opCode) >= 0 || HeloOperationList().IndexOfCode(opCode) >= 0;
    return !IsBlank(m_key) && !IsBlank(runway) && !IsBlank(track) && known;
}

void CTFlightOp::GetIndexKey(CString& out) const {
    out = KeyPart(m_key, kAircraftWidth) + CString(opCode, 1);
    CString id = profile;
    core::PadLeft(id, kProfileIdWidth, IsBlank(profile) ? core::kKeyWildcard : ' ');
    out += id + CString(stage, 1) + runway;
    core::PadRight(out, kFlightKeyWidth - kTrackIdWidth, ' ');
    out += track;
    core::PadRight(out, kFlightKeyWidth, IsBlank(track) ? core::kKeyWildcard : ' ');
}

int CTFlightOp::Validate(bool bKey, int* pField) {
    if (bKey) {
        const int civil = CivilOperationList().IndexOfCode(opCode);
        if (civil < 0 && HeloOperationList().IndexOfCode(opCode) < 0)
            return Fail(pField, 2, static_cast<int>(core::kMsgValueInvalidForType));
        if (civil >= 0 && (runway == OverflightRunway()) != (opCode == kOverflightCode))
            return Fail(pField, 2, static_cast<int>(core::kMsgValueInvalid));
        if (profile.GetLength() != kProfileIdWidth) return Fail(pField, 3, static_cast<int>(core::kMsgLengthIncorrect));
        if (std::isprint(static_cast<unsigned char>(stage)) == 0)
            return Fail(pField, 4, static_cast<int>(core::kMsgValueInvalid));
    }
    CString* counts[] = {&day, &evening, &night};
    for (int i = 0; i < 3; ++i)
        if (const int id = OpsCountFormat().Parse(*counts[i], false); id != 0) return Fail(pField, kDayField + i, id);
    return 0;
}

void CTFlightOp::Normalize(bool bNumbers) {
    m_key = UpperPadded(m_key, kAircraftWidth);
    profile = UpperPadded(profile, kProfileIdWidth);
    runway = UpperPadded(runway, kRunwayWidth);
    track = UpperPadded(track, kTrackIdWidth);
    opCode = Upper(opCode);
    stage = Upper(stage);
    if (!bNumbers) return;
    day = JustifiedCount(day);
    evening = JustifiedCount(evening);
    night = JustifiedCount(night);
}

bool CTFlightOp::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    m_key = RenamedOldAircraft(m_key);
    stream->GetFieldChar(2, &opCode);
    stream->GetFieldString(3, profile);
    stream->GetFieldChar(4, &stage);
    stream->GetFieldString(5, runway);
    stream->GetFieldString(6, track);
    stream->GetFieldString(7, day);
    stream->GetFieldString(8, evening);
    stream->GetFieldString(9, night);
    Normalize(true);
    return true;
}

bool CTFlightOp::ReadVersion(core::DbfStream* stream, int version) {
    if (version != kStudyVersion600 && version != kStudyVersion700) return false;
    return Read(stream, -1);
}

void CTFlightOp::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, m_key);
    stream->SetFieldChar(2, opCode);
    stream->SetFieldString(3, profile);
    stream->SetFieldChar(4, stage);
    stream->SetFieldString(5, runway);
    stream->SetFieldString(6, track);
    stream->SetFieldString(7, day);
    stream->SetFieldString(8, evening);
    stream->SetFieldString(9, night);
}

void CTFlightOp::GetComboText(CString& out, unsigned controlId) const {
    switch (controlId) {
    case kRecordListControl: {
        const bool taxi = opCode == HeloOperationList().CodeAt(2);
        const core::CodeList& list = taxi ? HeloOperationList() : CivilOperationList();
        const int at = list.IndexOfCode(opCode);
        const CString name = at >= 0 && at < list.GetCount() ? list.GetTextAt(at) : CString();
        out = name + "-" + profile + CString(stage, 1) + "-" + track;
        break;
    }
    case kProfileCombo: out = profile + CString(stage, 1); break;
    case kTrackSubCombo:
    case kTrackCombo: out = track; break;
    default: CTRwyOps::GetComboText(out, controlId); break;
    }
}

void CTFlightOp::SetKeyFromComboText(const CString& text, unsigned controlId) {
    if (controlId == kProfileCombo) {
        profile = text.Left(kProfileIdWidth);
        stage = text.IsEmpty() ? ' ' : text.GetAt(text.GetLength() - 1);
    } else if (controlId == kTrackSubCombo) {
        track = text;
    } else {
        CTRwyOps::SetKeyFromComboText(text, controlId);
    }
}

CString CTFlightOp::GetRangeText(int field) const {
    if (field < kDayField || field > kDayField + 2) return CString();
    return core::RangeText(OpsCountFormat(), false);
}

void CTFlightOp::SetFromProfile(const core::CTDbfObj& row) {
    const auto& prof = static_cast<const profiles::CTProfile&>(row);
    opCode = prof.opCode;
    profile = prof.profileId;
    stage = prof.stage;
}

void CTFlightOp::SetFromTrack(const core::CTDbfObj& row) {
    const auto& trk = static_cast<const airport::CTTrack&>(row);
    opCode = trk.operation;
    runway = trk.runway;
    track = trk.TrackId();
}

// ---- CFlightOp

CFlightOp::CFlightOp(std::uint8_t flags) : CDbfObj(flags) {
    day = evening = night = static_cast<float>(OpsCountFormat().GetDefault());
}

void CFlightOp::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* op = static_cast<const CTFlightOp*>(text);
    day = static_cast<float>(std::atof(op->day));
    evening = static_cast<float>(std::atof(op->evening));
    night = static_cast<float>(std::atof(op->night));
}

void CFlightOp::Copy(const core::CDbfObj& other) {
    CDbfObj::Copy(other);
    const auto& op = static_cast<const CFlightOp&>(other);
    day = op.day;
    evening = op.evening;
    night = op.night;
}

}  // namespace apx::operations
