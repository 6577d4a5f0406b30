/*
 * Calculated operation rows keyed by aircraft, operation code, profile, stage, runway, track and
 * sub-track at fixed widths, followed by a group and the day, evening and night counts. The text
 * row can fill its key from profile and track rows, checks it in ValidateRule and normalizes
 * itself before each write. The stored record formats its counts into a text row and builds the
 * runway and track key used to match tracks.
 */
#include "apx/operations/calc_op_record.h"

#include <cctype>

#include "apx/airport/track_record.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/flight_op_record.h"
#include "apx/res/ids.h"

namespace apx::operations {
namespace {

constexpr const char* kDefaultProfile = "STANDARD";
constexpr unsigned kTrackMatchControl = 679;
// Positions (from 0) of the key's parts.
constexpr int kOpAt = kAircraftWidth;
// The positions follow from the widths: the operation at the aircraft width, the profile one place
// later, the stage after the profile, then the runway and the track, and the sub-track as the
// key's last character.
constexpr int kProfileAt = kOpAt + 1;
constexpr int kStageAt = kProfileAt + kProfileIdWidth;
constexpr int kRunwayAt = kStageAt + 1;
constexpr int kTrackAt = kRunwayAt + kRunwayWidth;
constexpr int kGroupField = 8;
constexpr int kCalcDayField = 9;

bool Printable(char c) { return std::isprint(static_cast<unsigned char>(c)) != 0; }
// Positions past the end read as blanks.
char KeyChar(const CString& key, int at) { return at < key.GetLength() ? key.GetAt(at) : ' '; }
// A null character becomes the wildcard in index keys.
CString OneChar(char c) { return CString(c == '\0' ? core::kKeyWildcard : c, 1); }

// Records the failing field for the caller and returns the message id.
int Fail(int* pField, int field, unsigned id) {
    if (pField != nullptr) *pField = field;
    return static_cast<int>(id);
}

// Trims only when asked, and returns true when the text is not blank.
bool Trimmed(CString& text, bool bTrim) {
    if (bTrim) core::TrimBlanks(text);
    return !core::IsBlank(text);
}

}  // namespace

// ---- CTCalcOp

CTCalcOp::CTCalcOp(std::uint8_t flags, bool bDefaults) : TOpsFieldRow(flags, bDefaults) {
    // Only defaulted rows get the standard profile and the placeholder track.
    if (bDefaults) {
        profile = kDefaultProfile;
        track = airport::PlaceholderTrackId();
    }
    Normalize(false);
}

CTCalcOp::CTCalcOp(char fill) : TOpsFieldRow(fill) {
    m_flags = core::kRecordUserData;
    profile = CString(fill, kProfileIdWidth);
    stage = fill;
    runway = CString(fill, kRunwayWidth);
    track = CString(fill, kTrackIdWidth);
    subTrack = fill;
    // The group is not a key part, so the pattern leaves it as blanks at its width.
    group = CString(' ', kGroupIdWidth);
}

const CTCalcOp::Specs& CTCalcOp::Fields() {
    using core::LengthCheck;
    // Only the group is stored at exact width and also kept on the record.
    static const Specs fields = WithPeriods(
        {Table::Key(kAircraftWidth, LengthCheck::None), ComparedByKey(Table::Char(2, &CTCalcOp::opCode, true)),
         ComparedByKey(Table::Id(3, &CTCalcOp::profile, nullptr, kProfileIdWidth, LengthCheck::None)),
         ComparedByKey(Table::Char(4, &CTCalcOp::stage, true)),
         ComparedByKey(Table::Id(5, &CTCalcOp::runway, nullptr, kRunwayWidth, LengthCheck::None)),
         ComparedByKey(Table::Id(6, &CTCalcOp::track, nullptr, kTrackIdWidth, LengthCheck::None)),
         ComparedByKey(Table::Char(7, &CTCalcOp::subTrack, true)),
         Table::Id(kGroupField, &CTCalcOp::group, &CCalcOp::group, kGroupIdWidth, LengthCheck::AlwaysExact)},
        kCalcDayField, false);
    return fields;
}

void CTCalcOp::SetFromRecord(const core::CDbfObj* record) {
    TOpsFieldRow::SetFromRecord(record);
    const CString& stored = static_cast<const CCalcOp*>(record)->group;
    // A blank stored group becomes an empty text.
    group = core::IsBlank(stored) ? CString() : stored;
}

void CTCalcOp::GetKey(CString& out) const {
    CString rwy = runway;
    // An empty runway is padded with wildcards, so the key matches any runway; a shorter runway is
    // padded with blanks.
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
    // Each part is trimmed in its own statement, so all three are trimmed even when an earlier one
    // is blank.
    const bool aircraft = Trimmed(m_key, bTrim);
    const bool rwy = Trimmed(runway, bTrim);
    const bool trk = Trimmed(track, bTrim);
    // Only civil codes make a valid key here, while ValidateRule also accepts helicopter codes.
    return aircraft && rwy && trk && CivilOperationList().IndexOfCode(opCode) >= 0;
}

void CTCalcOp::GetIndexKey(CString& out) const {
    // Multi-character parts go through KeyPart at their widths and single characters through
    // OneChar, so unset characters become wildcards.
    out = KeyPart(m_key, kAircraftWidth) + OneChar(opCode) + KeyPart(profile, kProfileIdWidth) + OneChar(stage) +
          KeyPart(runway, kRunwayWidth) + KeyPart(track, kTrackIdWidth) + OneChar(subTrack);
}

int CTCalcOp::ValidateRule(bool bKey, int* pField) {
    // Aircraft, runway and track lengths are checked only for typed rows; the profile length, the
    // stage and the sub-track are checked for both.
    if (!bKey && m_key.GetLength() != kAircraftWidth) return Fail(pField, 1, IDS_VALUE_INVALID);
    if (CivilOperationList().IndexOfCode(opCode) < 0 && HeloOperationList().IndexOfCode(opCode) < 0)
        return Fail(pField, 2, IDS_VALUE_INVALID_TYPE);
    if (profile.GetLength() != kProfileIdWidth) return Fail(pField, 3, IDS_LENGTH_INCORRECT);
    if (!Printable(stage)) return Fail(pField, 4, IDS_VALUE_INVALID);
    if (!bKey && runway.GetLength() != kRunwayWidth) return Fail(pField, 5, IDS_LENGTH_INCORRECT);
    if (!bKey && track.GetLength() != kTrackIdWidth) return Fail(pField, 6, IDS_LENGTH_INCORRECT);
    if (!Printable(subTrack)) return Fail(pField, 7, IDS_VALUE_INVALID);
    return 0;
}

void CTCalcOp::Write(core::DbfStream* stream) {
    // Normalized before every write, so every stored row passes through Normalize.
    Normalize(true);
    TOpsFieldRow::Write(stream);
}

void CTCalcOp::GetComboText(CString& out, unsigned controlId) const {
    if (controlId != IDR_CALC_FILTER_TEXT) {
        CTRwyOps::GetComboText(out, controlId);
        return;
    }
    // The aircraft, code, profile with stage, runway and track with sub-track, joined by '-'.
    out = m_key + "-" + CString(opCode, 1) + "-" + profile + CString(stage, 1) + "-" + runway + "-" + track +
          CString(subTrack, 1);
}

void CTCalcOp::SetFromProfile(const core::CTDbfObj& row) {
    // A temporary flight-operation row maps the profile row, and only its code, profile and stage
    // are taken.
    CTFlightOp op(core::kRecordUserData, false);
    op.SetFromProfile(row);
    opCode = op.opCode;
    profile = op.profile;
    stage = op.stage;
}

void CTCalcOp::SetFromTrack(const core::CTDbfObj& row) {
    const auto& trk = static_cast<const airport::CTTrack&>(row);
    // The track's operation replaces the row's code.
    opCode = trk.operation;
    runway = trk.runway;
    track = trk.TrackId();
    subTrack = trk.subTrack;
}

// ---- CCalcOp

void CCalcOp::FormatCounts(CTCalcOp& out) const {
    // Each count is formatted through CountText.
    out.day = CountText(day);
    out.evening = CountText(evening);
    out.night = CountText(night);
}

void CCalcOp::GetTrackMatchKey(CString& out, unsigned controlId) const {
    out.Empty();
    // Only a key of the full kCalcKeyWidth yields a match key.
    if (m_key.GetLength() != kCalcKeyWidth) return;
    // The runway, the track operation for the row's code and the track; the sub-track is appended
    // for every control except kTrackMatchControl.
    out = m_key.Mid(kRunwayAt, kRunwayWidth) + CString(TrackOperation(m_key.GetAt(kOpAt)), 1) +
          m_key.Mid(kTrackAt, controlId == kTrackMatchControl ? kTrackIdWidth : kTrackIdWidth + 1);
}

}  // namespace apx::operations
