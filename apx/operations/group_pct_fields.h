#pragma once
// The fields every group percents row shares, whichever family of groups it names: group,
// runway end or helipad, operation, track and profile, with the day, evening and night
// percents. The rows of each family keep these members under the same names; the key,
// index key, normalisation, reading, writing and checks of them live here once.
#include <cctype>
#include <vector>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/flight_op_fields.h"
#include "apx/operations/group_pct_record.h"

namespace apx::operations {

// The eight fields of a group percents table: five key texts and three percents.
inline std::vector<core::DbfFieldCheck> GroupPctTableLayout() {
    using core::DbfFieldCheck;
    const auto& percent = PercentFormat();
    return {DbfFieldCheck::Plain('C', kAircraftWidth), DbfFieldCheck::Plain('C', kRunwayWidth),
            DbfFieldCheck::Plain('C', 1),              DbfFieldCheck::Plain('C', kTrackIdWidth),
            DbfFieldCheck::Plain('C', kProfileIdWidth), DbfFieldCheck::Real(percent),
            DbfFieldCheck::Real(percent),              DbfFieldCheck::Real(percent)};
}

// Group (12), runway (8), operation, track (8) and the profile as the last 8 characters;
// whether group, runway and track are given.
template <class Row>
bool SplitGroupPctKey(Row& row, const CString& text, bool bTrim) {
    constexpr int kCodeAt = kAircraftWidth + kRunwayWidth;
    constexpr int kTrackAt = kCodeAt + 1;
    CString group = text.Left(kAircraftWidth);
    row.runway = text.Mid(kAircraftWidth, kRunwayWidth);
    row.opCode = KeyCharAt(text, kCodeAt);
    row.track = text.Mid(kTrackAt, kTrackIdWidth);
    row.profile = text.GetLength() > kTrackAt + kTrackIdWidth ? text.Right(kProfileIdWidth) : CString();
    if (bTrim) {
        core::TrimBlanks(group);
        core::TrimBlanks(row.runway);
        core::TrimBlanks(row.track);
    }
    row.SetAircraft(group);
    return !IsBlankText(group) && !IsBlankText(row.runway) && !IsBlankText(row.track);
}

template <class Row>
void GetGroupPctIndexKey(const Row& row, CString& out) {
    CString id = row.profile;
    core::PadLeft(id, kProfileIdWidth, IsBlankText(row.profile) ? core::kKeyWildcard : ' ');
    out = IndexKeyPart(row.Aircraft(), kAircraftWidth) + IndexKeyPart(row.runway, kRunwayWidth) +
          CString(row.opCode, 1) + IndexKeyPart(row.track, kTrackIdWidth) + id;
}

// The percents, fields 6 to 8: 0 or the format's message.
template <class Row>
int ValidateGroupPercents(Row& row, int* pField) {
    CString* percents[] = {&row.day, &row.evening, &row.night};
    for (int i = 0; i < 3; ++i)
        if (const int id = PercentFormat().Parse(*percents[i], false); id != 0)
            return FailOnField(pField, kGroupPctDayField + i, static_cast<unsigned>(id));
    return 0;
}

template <class Row>
void NormalizeGroupPct(Row& row, bool bNumbers) {
    row.SetAircraft(NormalizedId(row.Aircraft(), kAircraftWidth));
    row.runway = NormalizedId(row.runway, kRunwayWidth);
    row.track = NormalizedId(row.track, kTrackIdWidth);
    row.profile = NormalizedId(row.profile, kProfileIdWidth);
    row.opCode = static_cast<char>(std::toupper(static_cast<unsigned char>(row.opCode)));
    if (!bNumbers) return;
    row.day = RightJustifiedNumber(row.day, PercentFormat().GetWidth());
    row.evening = RightJustifiedNumber(row.evening, PercentFormat().GetWidth());
    row.night = RightJustifiedNumber(row.night, PercentFormat().GetWidth());
}

template <class Row>
void ReadGroupPctFields(Row& row, core::DbfStream& stream) {
    CString group;
    stream.GetFieldString(1, group);
    row.SetAircraft(group);
    stream.GetFieldString(2, row.runway);
    stream.GetFieldChar(3, &row.opCode);
    stream.GetFieldString(4, row.track);
    stream.GetFieldString(5, row.profile);
    stream.GetFieldString(6, row.day);
    stream.GetFieldString(7, row.evening);
    stream.GetFieldString(8, row.night);
}

template <class Row>
void WriteGroupPctFields(const Row& row, core::DbfStream& stream) {
    stream.SetFieldString(1, row.Aircraft());
    stream.SetFieldString(2, row.runway);
    stream.SetFieldChar(3, row.opCode);
    stream.SetFieldString(4, row.track);
    stream.SetFieldString(5, row.profile);
    stream.SetFieldString(6, row.day);
    stream.SetFieldString(7, row.evening);
    stream.SetFieldString(8, row.night);
}

// Profile, track and percents (the base fields are copied by the row's base).
template <class Row>
void CopyGroupPctFields(Row& to, const Row& from) {
    to.profile = from.profile;
    to.track = from.track;
    to.day = from.day;
    to.evening = from.evening;
    to.night = from.night;
}

// The texts of the profile (673, 674) and track (678, 679) lists, and of the record list
// (400) given the operation's display name; false for other controls.
template <class Row>
bool GetGroupPctComboText(const Row& row, CString& out, unsigned controlId, const CString& operationName) {
    switch (controlId) {
    case kRecordListControl: out = operationName + "-" + row.profile + "-" + row.track; return true;
    case kProfileCombo:
    case kGroupProfileCombo: out = row.profile; return true;
    case kTrackSubCombo:
    case kTrackCombo: out = row.track; return true;
    default: return false;
    }
}

template <class Row>
bool SetGroupPctFromComboText(Row& row, const CString& text, unsigned controlId) {
    if (controlId == kProfileCombo || controlId == kGroupProfileCombo) {
        row.profile = text;
        return true;
    }
    if (controlId == kTrackSubCombo || controlId == kTrackCombo) {
        row.track = text;
        return true;
    }
    return false;
}

}  // namespace apx::operations
