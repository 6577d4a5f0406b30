#pragma once
// The fields every flight operations row shares, whichever aircraft family it names:
// aircraft, operation, profile and stage, runway, track and the day, evening and night
// counts. The rows of each family keep these members under the same names; the key, index
// key and pick-list texts of them live here once.
#include <vector>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/ops_rows.h"
#include "apx/res/ids.h"

namespace apx::operations {

inline constexpr int kProfileIdWidth = 8;
inline constexpr int kTrackIdWidth = 8;
inline constexpr int kFlightKeyWidth = 38;
inline constexpr int kFlightFieldCount = 9;
inline constexpr int kDayField = 7;

// The nine fields of a flight operations table: six key texts and three counts.
std::vector<core::DbfFieldCheck> FlightTableLayout();

// Aircraft (12) + operation + profile (8) + stage + runway (8) + track (8).
template <class Row>
void GetFlightKey(const Row& row, CString& out) {
    out = row.Aircraft() + CString(row.opCode, 1) + row.profile + CString(row.stage, 1) + row.runway + row.track;
}

// Splits a flight key; whether aircraft, runway and track are all given.
template <class Row>
bool SplitFlightKey(Row& row, const CString& text, bool bTrim) {
    CString aircraft = text.Left(kAircraftWidth);
    row.opCode = KeyCharAt(text, kAircraftWidth);
    row.profile = text.Mid(kAircraftWidth + 1, kProfileIdWidth);
    row.stage = KeyCharAt(text, kAircraftWidth + 1 + kProfileIdWidth);
    row.runway = text.Mid(kAircraftWidth + 2 + kProfileIdWidth, kRunwayWidth);
    row.track =
        text.GetLength() > kFlightKeyWidth - kTrackIdWidth ? text.Mid(kFlightKeyWidth - kTrackIdWidth) : CString();
    if (bTrim) {
        core::TrimBlanks(aircraft);
        core::TrimBlanks(row.runway);
        core::TrimBlanks(row.track);
    }
    row.SetAircraft(aircraft);
    return !IsBlankText(aircraft) && !IsBlankText(row.runway) && !IsBlankText(row.track);
}

// The aircraft, operation, right-justified profile, stage and runway padded to 30, then the
// track; blank parts are wildcards.
template <class Row>
void GetFlightIndexKey(const Row& row, CString& out) {
    out = KeyPart(row.Aircraft(), kAircraftWidth) + CString(row.opCode, 1);
    CString id = row.profile;
    core::PadLeft(id, kProfileIdWidth, IsBlankText(row.profile) ? core::kKeyWildcard : ' ');
    out += id + CString(row.stage, 1) + row.runway;
    core::PadRight(out, kFlightKeyWidth - kTrackIdWidth, ' ');
    out += row.track;
    core::PadRight(out, kFlightKeyWidth, IsBlankText(row.track) ? core::kKeyWildcard : ' ');
}

// The texts of the profile (673) and track (678, 679) lists, and of the record list (400)
// given the operation's display name; false for other controls.
template <class Row>
bool GetFlightComboText(const Row& row, CString& out, unsigned controlId, const CString& operationName) {
    switch (controlId) {
    case kRecordListControl: out = operationName + "-" + row.profile + CString(row.stage, 1) + "-" + row.track; return true;
    case kProfileCombo: out = row.profile + CString(row.stage, 1); return true;
    case kTrackSubCombo:
    case kTrackCombo: out = row.track; return true;
    default: return false;
    }
}

// 673: the profile from the first 8 characters, the stage from the last; 678: the track.
template <class Row>
bool SetFlightFromComboText(Row& row, const CString& text, unsigned controlId) {
    if (controlId == kProfileCombo) {
        row.profile = text.Left(kProfileIdWidth);
        row.stage = text.IsEmpty() ? ' ' : text.GetAt(text.GetLength() - 1);
        return true;
    }
    if (controlId == kTrackSubCombo) {
        row.track = text;
        return true;
    }
    return false;
}

template <class Row, class Profile>
void FlightFromProfile(Row& row, const Profile& profile) {
    row.opCode = profile.opCode;
    row.profile = profile.profileId;
    row.stage = profile.stage;
}

template <class Row, class Track>
void FlightFromTrack(Row& row, const Track& track) {
    row.opCode = track.operation;
    row.runway = track.runway;
    row.track = track.TrackId();
}

// Aircraft + operation + profile + stage: the key of the row's profile.
template <class Row>
CString FlightProfileKey(const Row& row) {
    return row.Aircraft() + CString(row.opCode, 1) + row.profile + CString(row.stage, 1);
}

// The same key of a profile row, for the aircraft `given` when there is one.
template <class Profile>
CString FlightProfileKeyOf(const CString& given, const Profile& profile) {
    const CString aircraft = given.IsEmpty() ? profile.Aircraft() : given.Left(kAircraftWidth);
    return aircraft + CString(profile.opCode, 1) + profile.profileId + CString(profile.stage, 1);
}

// Runway + operation (circuits fly touch-and-go tracks) + track + any sub-track.
template <class Row>
CString FlightTrackKey(const Row& row) {
    return row.runway + CString(TrackOperation(row.opCode), 1) + row.track + CString(core::kKeyWildcard, 1);
}

template <class Track>
CString TrackKeyOf(const Track& track) {
    return track.runway + CString(track.operation, 1) + track.TrackId() + CString(core::kKeyWildcard, 1);
}

}  // namespace apx::operations
