#include "apx/operations/calc_op_record.h"

#include <cctype>
#include <cstdlib>

#include "apx/airport/track_record.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/flight_op_record.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::operations {
namespace {

constexpr const char* kDefaultProfile = "STANDARD";
constexpr unsigned kTrackMatchControl = 679;
// Positions (from 0) of the key's parts.
constexpr int kOpAt = kAircraftWidth;
constexpr int kProfileAt = kOpAt + 1;
constexpr int kStageAt = kProfileAt + kProfileIdWidth;
constexpr int kRunwayAt = kStageAt + 1;
constexpr int kTrackAt = kRunwayAt + kRunwayWidth;
constexpr int kGroupField = 8;
constexpr int kCalcDayField = 9;

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool Printable(char c) { return std::isprint(static_cast<unsigned char>(c)) != 0; }
char KeyChar(const CString& key, int at) { return at < key.GetLength() ? key.GetAt(at) : ' '; }
CString OneChar(char c) { return CString(c == '\0' ? core::kKeyWildcard : c, 1); }

int Fail(int* pField, int field, unsigned id) {
    if (pField != nullptr) *pField = field;
    return static_cast<int>(id);
}

bool Trimmed(CString& text, bool bTrim) {
    if (bTrim) core::TrimBlanks(text);
    return !core::IsBlank(text);
}

}  // namespace

// ---- CTCalcOp

CTCalcOp::CTCalcOp(std::uint8_t flags, bool bDefaults) : CTRwyOps(flags, bDefaults) {
    if (bDefaults) {
        profile = kDefaultProfile;
        track = platform::loadString(IDS_PLACEHOLDER_TRACK).c_str();
    }
    day = evening = night = CountText(OpsCountFormat().GetDefault());
    Normalize(false);
}

CTCalcOp::CTCalcOp(char fill) : CTRwyOps(fill) {
    m_flags = core::kRecordUserData;
    m_key = CString(fill, kAircraftWidth);
    opCode = fill;
    profile = CString(fill, kProfileIdWidth);
    stage = fill;
    runway = CString(fill, kRunwayWidth);
    track = CString(fill, kTrackIdWidth);
    subTrack = fill;
    group = CString(' ', kGroupIdWidth);
}

void CTCalcOp::SetFromRecord(const core::CDbfObj* record) {
    SetKey(record->GetKey(), false);
    m_flags = record->GetFlags();
    m_source = record;
    const auto* op = static_cast<const CCalcOp*>(record);
    group = core::IsBlank(op->group) ? CString() : op->group;
    op->FormatCounts(*this);
}

void CTCalcOp::Copy(const core::CTDbfObj& other) {
    if (&other == this) return;
    CopyOpsFields(other);
    const auto* op = dynamic_cast<const CTCalcOp*>(&other);
    if (op == nullptr) return;
    profile = op->profile;
    stage = op->stage;
    track = op->track;
    subTrack = op->subTrack;
    day = op->day;
    evening = op->evening;
    night = op->night;
    group = op->group;
}

bool CTCalcOp::IsEqual(const core::CTDbfObj* other) const {
    const auto* op = dynamic_cast<const CTCalcOp*>(other);
    return op != nullptr && op->runway == runway && op->opCode == opCode && CTDbfObj::IsEqual(other) &&
           op->day == day && op->evening == evening && op->night == night && op->group == group;
}

void CTCalcOp::GetKey(CString& out) const {
    CString rwy = runway;
    core::PadRight(rwy, kRunwayWidth, runway.IsEmpty() ? core::kKeyWildcard : ' ');
    out = m_key + CString(opCode, 1) + profile + CString(stage, 1) + rwy + track + CString(subTrack, 1);
}

bool CTCalcOp::SetKey(const CString& text, bool bTrim) {
    m_key = text.Left(kAircraftWidth);
    opCode = KeyChar(text, kOpAt);
    profile = text.Mid(kProfileAt, kProfileIdWidth);
    stage = KeyChar(text, kStageAt);
    runway = text.Mid(kRunwayAt, kRunwayWidth);
    track = text.Mid(kTrackAt, kTrackIdWidth);
    subTrack = text.IsEmpty() ? ' ' : text.GetAt(text.GetLength() - 1);
    const bool aircraft = Trimmed(m_key, bTrim);
    const bool rwy = Trimmed(runway, bTrim);
    const bool trk = Trimmed(track, bTrim);
    return aircraft && rwy && trk && CivilOperationList().IndexOfCode(opCode) >= 0;
}

void CTCalcOp::GetIndexKey(CString& out) const {
    out = KeyPart(m_key, kAircraftWidth) + OneChar(opCode) + KeyPart(profile, kProfileIdWidth) + OneChar(stage) +
          KeyPart(runway, kRunwayWidth) + KeyPart(track, kTrackIdWidth) + OneChar(subTrack);
}

int CTCalcOp::Validate(bool bKey, int* pField) {
    using namespace core;
    if (!bKey && m_key.GetLength() != kAircraftWidth) return Fail(pField, 1, IDS_VALUE_INVALID);
    if (CivilOperationList().IndexOfCode(opCode) < 0 && HeloOperationList().IndexOfCode(opCode) < 0)
        return Fail(pField, 2, IDS_VALUE_INVALID_TYPE);
    if (profile.GetLength() != kProfileIdWidth) return Fail(pField, 3, IDS_LENGTH_INCORRECT);
    if (!Printable(stage)) return Fail(pField, 4, IDS_VALUE_INVALID);
    if (!bKey && runway.GetLength() != kRunwayWidth) return Fail(pField, 5, IDS_LENGTH_INCORRECT);
    if (!bKey && track.GetLength() != kTrackIdWidth) return Fail(pField, 6, IDS_LENGTH_INCORRECT);
    if (!Printable(subTrack)) return Fail(pField, 7, IDS_VALUE_INVALID);
    if (group.GetLength() != kGroupIdWidth) return Fail(pField, kGroupField, IDS_LENGTH_INCORRECT);
    CString* counts[] = {&day, &evening, &night};
    for (int i = 0; i < 3; ++i)
        if (const int id = OpsCountFormat().Parse(*counts[i], false); id != 0)
            return Fail(pField, kCalcDayField + i, static_cast<unsigned>(id));
    return 0;
}

void CTCalcOp::Normalize(bool bNumbers) {
    m_key = NormalizedId(m_key, kAircraftWidth);
    profile = NormalizedId(profile, kProfileIdWidth);
    runway = NormalizedId(runway, kRunwayWidth);
    track = NormalizedId(track, kTrackIdWidth);
    group = NormalizedId(group, kGroupIdWidth);
    opCode = Upper(opCode);
    stage = Upper(stage);
    subTrack = Upper(subTrack);
    if (!bNumbers) return;
    day = JustifiedCount(day);
    evening = JustifiedCount(evening);
    night = JustifiedCount(night);
}

bool CTCalcOp::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    stream->GetFieldChar(2, &opCode);
    stream->GetFieldString(3, profile);
    stream->GetFieldChar(4, &stage);
    stream->GetFieldString(5, runway);
    stream->GetFieldString(6, track);
    stream->GetFieldChar(7, &subTrack);
    stream->GetFieldString(8, group);
    stream->GetFieldString(9, day);
    stream->GetFieldString(10, evening);
    stream->GetFieldString(11, night);
    Normalize(true);
    return true;
}

void CTCalcOp::Write(core::DbfStream* stream) {
    Normalize(true);
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, m_key);
    stream->SetFieldChar(2, opCode);
    stream->SetFieldString(3, profile);
    stream->SetFieldChar(4, stage);
    stream->SetFieldString(5, runway);
    stream->SetFieldString(6, track);
    stream->SetFieldChar(7, subTrack);
    stream->SetFieldString(8, group);
    stream->SetFieldString(9, day);
    stream->SetFieldString(10, evening);
    stream->SetFieldString(11, night);
}

void CTCalcOp::GetComboText(CString& out, unsigned controlId) const {
    if (controlId != IDR_CALC_FILTER_TEXT) {
        CTRwyOps::GetComboText(out, controlId);
        return;
    }
    out = m_key + "-" + CString(opCode, 1) + "-" + profile + CString(stage, 1) + "-" + runway + "-" + track +
          CString(subTrack, 1);
}

void CTCalcOp::SetFromProfile(const core::CTDbfObj& row) {
    CTFlightOp op(core::kRecordUserData, false);
    op.SetFromProfile(row);
    opCode = op.opCode;
    profile = op.profile;
    stage = op.stage;
}

void CTCalcOp::SetFromTrack(const core::CTDbfObj& row) {
    const auto& trk = static_cast<const airport::CTTrack&>(row);
    opCode = trk.operation;
    runway = trk.runway;
    track = trk.TrackId();
    subTrack = trk.subTrack;
}

// ---- CCalcOp

CCalcOp::CCalcOp(std::uint8_t flags) : CDbfObj(flags) {}

void CCalcOp::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* op = static_cast<const CTCalcOp*>(text);
    day = static_cast<float>(std::atof(op->day));
    evening = static_cast<float>(std::atof(op->evening));
    night = static_cast<float>(std::atof(op->night));
    group = op->group;
}

void CCalcOp::Copy(const core::CDbfObj& other) {
    if (&other == this) return;
    CDbfObj::Copy(other);
    const auto& op = static_cast<const CCalcOp&>(other);
    group = op.group;
    day = op.day;
    evening = op.evening;
    night = op.night;
}

void CCalcOp::FormatCounts(CTCalcOp& out) const {
    out.day = CountText(day);
    out.evening = CountText(evening);
    out.night = CountText(night);
}

void CCalcOp::GetTrackMatchKey(CString& out, unsigned controlId) const {
    out.Empty();
    if (m_key.GetLength() != kCalcKeyWidth) return;
    out = m_key.Mid(kRunwayAt, kRunwayWidth) + CString(TrackOperation(m_key.GetAt(kOpAt)), 1) +
          m_key.Mid(kTrackAt, controlId == kTrackMatchControl ? kTrackIdWidth : kTrackIdWidth + 1);
}

}  // namespace apx::operations
