/*
 * Implements the group percents row: its field specs, the fixed-width key text it builds and
 * parses, its wildcard index key, key validation and the mapping between combo controls and key
 * parts. The key runs group, runway, operation code, track and profile, and SetKey must read the
 * same widths that GetKey and GetIndexKey write. Fields marks the last four key parts as compared
 * by key, with the percents placed from field 6.
 */
#pragma once
// The members of the group percents row templates; included where a family instantiates them.
#include "apx/airport/track_record.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/operations/flight_op_fields.h"
#include "apx/operations/flight_op_row_impl.h"
#include "apx/operations/group_pct_row.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"

namespace apx::operations {

template <class Base, class Family>
auto TGroupPctRow<Base, Family>::Fields() -> const Specs& {
    using core::LengthCheck;
    using Table = typename Route::Table;
    // The spec list is built once, on the first call, and is shared by every row of the family.
    static const Specs fields = Route::WithPeriods(
        {Table::Key(kAircraftWidth, LengthCheck::None),
         Route::ComparedByKey(Table::Id(2, &TGroupPctRow::runway, nullptr, kRunwayWidth, LengthCheck::None)),
         Route::ComparedByKey(Table::Char(3, &TGroupPctRow::opCode, true)),
         Route::ComparedByKey(Table::Id(4, &TGroupPctRow::track, nullptr, kTrackIdWidth, LengthCheck::None)),
         Route::ComparedByKey(Table::Id(5, &TGroupPctRow::profile, nullptr, kProfileIdWidth, LengthCheck::None))},
        kGroupPctDayField);
    return fields;
}

template <class Base, class Family>
void TGroupPctRow<Base, Family>::GetKey(CString& out) const {
    // The parts are joined as stored, so the key has a fixed width only when each part is already
    // padded.
    out = this->m_key + this->runway + CString(this->opCode, 1) + this->track + this->profile;
}

// Group (12), runway (8), operation, track (8) and the profile as the last 8 characters;
// whether group, runway and track are given and the code is one of the family's.
template <class Base, class Family>
bool TGroupPctRow<Base, Family>::SetKey(const CString& text, bool bTrim) {
    // With the widths the header gives, 12 and 8, the code sits at offset 20 and the track starts
    // at 21, running to 28.
    constexpr int kCodeAt = kAircraftWidth + kRunwayWidth;
    constexpr int kTrackAt = kCodeAt + 1;
    CString group = text.Left(kAircraftWidth);
    this->runway = text.Mid(kAircraftWidth, kRunwayWidth);
    this->opCode = KeyCharAt(text, kCodeAt);
    this->track = text.Mid(kTrackAt, kTrackIdWidth);
    // The profile is read only when the text runs past the track, and then as its last eight
    // characters, not from a fixed offset.
    this->profile = text.GetLength() > kTrackAt + kTrackIdWidth ? text.Right(kProfileIdWidth) : CString();
    // Only group, runway and track are trimmed; the profile keeps its blanks.
    if (bTrim) {
        core::TrimBlanks(group);
        core::TrimBlanks(this->runway);
        core::TrimBlanks(this->track);
    }
    this->SetAircraft(group);
    // A blank profile still counts as a complete key; group, runway, track and a family code are
    // required.
    return !IsBlankText(group) && !IsBlankText(this->runway) && !IsBlankText(this->track) &&
           Family::Operations().IndexOfCode(this->opCode) >= 0;
}

template <class Base, class Family>
void TGroupPctRow<Base, Family>::GetIndexKey(CString& out) const {
    CString id = this->profile;
    // A blank profile is padded with the key wildcard so the index key matches any profile;
    // otherwise it is padded left with spaces.
    core::PadLeft(id, kProfileIdWidth, IsBlankText(this->profile) ? core::kKeyWildcard : ' ');
    out = IndexKeyPart(this->Aircraft(), kAircraftWidth) + IndexKeyPart(this->runway, kRunwayWidth) +
          CString(this->opCode, 1) + IndexKeyPart(this->track, kTrackIdWidth) + id;
}

template <class Base, class Family>
int TGroupPctRow<Base, Family>::ValidateRule(bool bKey, int* pField) {
    if (!bKey) return 0;
    // Code errors and overflight mismatches are both reported on field 3, the operation code.
    if (Family::Operations().IndexOfCode(this->opCode) < 0) return FailOnField(pField, 3, IDS_VALUE_INVALID_TYPE);
    // An overflight must use the overflight runway, and only an overflight may use it.
    if ((this->runway == OverflightRunway()) != (this->opCode == kOverflightCode))
        return FailOnField(pField, 3, IDS_VALUE_INVALID);
    // The profile must fill its width exactly, so a blank or short profile fails on field 5.
    if (this->profile.GetLength() != kProfileIdWidth) return FailOnField(pField, 5, IDS_LENGTH_INCORRECT);
    return 0;
}

template <class Base, class Family>
void TGroupPctRow<Base, Family>::GetComboText(CString& out, unsigned controlId) const {
    switch (controlId) {
    // The record list shows the operation's name, the profile and the track, joined by hyphens.
    case kRecordListControl: out = Family::OperationName(this->opCode) + "-" + this->profile + "-" + this->track; return;
    case kProfileCombo:
    case kGroupProfileCombo: out = this->profile; return;
    case kTrackSubCombo:
    case kTrackCombo: out = this->track; return;
    default: Base::GetComboText(out, controlId);
    }
}

template <class Base, class Family>
void TGroupPctRow<Base, Family>::SetKeyFromComboText(const CString& text, unsigned controlId) {
    if (controlId == kProfileCombo || controlId == kGroupProfileCombo)
        this->profile = text;
    else if (controlId == kTrackSubCombo || controlId == kTrackCombo)
        this->track = text;
    else
        Base::SetKeyFromComboText(text, controlId);
}

template <class Base, class Family>
void TGroupPctRow<Base, Family>::SetFromProfile(const core::CTDbfObj& row) {
    // The source must be a profile row, because this cast is not checked; only its operation code
    // and profile id are copied.
    const auto& prof = static_cast<const profiles::CTProfile&>(row);
    this->opCode = prof.opCode;
    this->profile = prof.profileId;
}

}  // namespace apx::operations
