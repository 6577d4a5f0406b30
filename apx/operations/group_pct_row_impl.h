#pragma once
// The members of the group percents row templates; included where a family instantiates them.
#include <cctype>
#include <cstdlib>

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
#include "platform/base/string_source.h"

namespace apx::operations {

namespace group_pct {
inline CString FormattedPercent(double value) { return FormattedValue(value, PercentFormat()); }
}  // namespace group_pct

template <class Base, class Family>
TGroupPctRow<Base, Family>::TGroupPctRow(std::uint8_t flags, bool bDefaults) : Base(flags, bDefaults) {
    if (bDefaults) {
        profile = Family::DefaultProfile();
        track = platform::loadString(IDS_PLACEHOLDER_TRACK).c_str();
    }
    day = evening = night = group_pct::FormattedPercent(PercentFormat().GetDefault());
    Normalize(false);
}

template <class Base, class Family>
TGroupPctRow<Base, Family>::TGroupPctRow(char fill) : Base(fill) {
    this->m_key = CString(fill, kAircraftWidth);
    this->opCode = fill;
    this->runway = CString(fill, kRunwayWidth);
    track = CString(fill, kTrackIdWidth);
    profile = CString(fill, kProfileIdWidth);
}

template <class Base, class Family>
void TGroupPctRow<Base, Family>::SetFromRecord(const core::CDbfObj* record) {
    SetKey(record->GetKey(), false);
    this->m_flags = record->GetFlags();
    this->m_source = record;
    const auto* pct = static_cast<const typename Family::Record*>(record);
    day = group_pct::FormattedPercent(pct->day);
    evening = group_pct::FormattedPercent(pct->evening);
    night = group_pct::FormattedPercent(pct->night);
}

template <class Base, class Family>
void TGroupPctRow<Base, Family>::Copy(const core::CTDbfObj& other) {
    if (&other == this) return;
    this->CopyOpsFields(other);
    if (const auto* pct = dynamic_cast<const TGroupPctRow*>(&other)) {
        profile = pct->profile;
        track = pct->track;
        day = pct->day;
        evening = pct->evening;
        night = pct->night;
    }
}

template <class Base, class Family>
bool TGroupPctRow<Base, Family>::IsEqual(const core::CTDbfObj* other) const {
    const auto* pct = dynamic_cast<const TGroupPctRow*>(other);
    return pct != nullptr && Base::IsEqual(other) && pct->day == day && pct->evening == evening &&
           pct->night == night;
}

template <class Base, class Family>
void TGroupPctRow<Base, Family>::GetKey(CString& out) const {
    out = this->m_key + this->runway + CString(this->opCode, 1) + track + profile;
}

// Group (12), runway (8), operation, track (8) and the profile as the last 8 characters;
// whether group, runway and track are given and the code is one of the family's.
template <class Base, class Family>
bool TGroupPctRow<Base, Family>::SetKey(const CString& text, bool bTrim) {
    constexpr int kCodeAt = kAircraftWidth + kRunwayWidth;
    constexpr int kTrackAt = kCodeAt + 1;
    CString group = text.Left(kAircraftWidth);
    this->runway = text.Mid(kAircraftWidth, kRunwayWidth);
    this->opCode = KeyCharAt(text, kCodeAt);
    track = text.Mid(kTrackAt, kTrackIdWidth);
    profile = text.GetLength() > kTrackAt + kTrackIdWidth ? text.Right(kProfileIdWidth) : CString();
    if (bTrim) {
        core::TrimBlanks(group);
        core::TrimBlanks(this->runway);
        core::TrimBlanks(track);
    }
    this->SetAircraft(group);
    return !IsBlankText(group) && !IsBlankText(this->runway) && !IsBlankText(track) &&
           Family::Operations().IndexOfCode(this->opCode) >= 0;
}

template <class Base, class Family>
void TGroupPctRow<Base, Family>::GetIndexKey(CString& out) const {
    CString id = profile;
    core::PadLeft(id, kProfileIdWidth, IsBlankText(profile) ? core::kKeyWildcard : ' ');
    out = IndexKeyPart(this->Aircraft(), kAircraftWidth) + IndexKeyPart(this->runway, kRunwayWidth) +
          CString(this->opCode, 1) + IndexKeyPart(track, kTrackIdWidth) + id;
}

template <class Base, class Family>
int TGroupPctRow<Base, Family>::Validate(bool bKey, int* pField) {
    if (bKey) {
        if (Family::Operations().IndexOfCode(this->opCode) < 0)
            return FailOnField(pField, 3, IDS_VALUE_INVALID_TYPE);
        if ((this->runway == OverflightRunway()) != (this->opCode == kOverflightCode))
            return FailOnField(pField, 3, IDS_VALUE_INVALID);
        if (profile.GetLength() != kProfileIdWidth) return FailOnField(pField, 5, IDS_LENGTH_INCORRECT);
    }
    return ValidatePeriodTexts({&day, &evening, &night}, kGroupPctDayField, pField, PercentFormat());
}

template <class Base, class Family>
void TGroupPctRow<Base, Family>::Normalize(bool bNumbers) {
    this->SetAircraft(NormalizedId(this->Aircraft(), kAircraftWidth));
    this->runway = NormalizedId(this->runway, kRunwayWidth);
    track = NormalizedId(track, kTrackIdWidth);
    profile = NormalizedId(profile, kProfileIdWidth);
    this->opCode = static_cast<char>(std::toupper(static_cast<unsigned char>(this->opCode)));
    if (!bNumbers) return;
    for (CString* percent : {&day, &evening, &night})
        *percent = RightJustifiedNumber(*percent, PercentFormat().GetWidth());
}

template <class Base, class Family>
bool TGroupPctRow<Base, Family>::Read(core::DbfStream* stream, int n) {
    if (!core::CTDbfObj::Read(stream, n)) return false;
    CString group;
    stream->GetFieldString(1, group);
    this->SetAircraft(group);
    stream->GetFieldString(2, this->runway);
    stream->GetFieldChar(3, &this->opCode);
    stream->GetFieldString(4, track);
    stream->GetFieldString(5, profile);
    stream->GetFieldString(6, day);
    stream->GetFieldString(7, evening);
    stream->GetFieldString(8, night);
    Normalize(true);
    return true;
}

template <class Base, class Family>
void TGroupPctRow<Base, Family>::Write(core::DbfStream* stream) {
    core::CTDbfObj::Write(stream);
    stream->SetFieldString(1, this->Aircraft());
    stream->SetFieldString(2, this->runway);
    stream->SetFieldChar(3, this->opCode);
    stream->SetFieldString(4, track);
    stream->SetFieldString(5, profile);
    stream->SetFieldString(6, day);
    stream->SetFieldString(7, evening);
    stream->SetFieldString(8, night);
}

template <class Base, class Family>
void TGroupPctRow<Base, Family>::GetComboText(CString& out, unsigned controlId) const {
    switch (controlId) {
    case kRecordListControl: out = Family::OperationName(this->opCode) + "-" + profile + "-" + track; return;
    case kProfileCombo:
    case kGroupProfileCombo: out = profile; return;
    case kTrackSubCombo:
    case kTrackCombo: out = track; return;
    default: Base::GetComboText(out, controlId);
    }
}

template <class Base, class Family>
void TGroupPctRow<Base, Family>::SetKeyFromComboText(const CString& text, unsigned controlId) {
    if (controlId == kProfileCombo || controlId == kGroupProfileCombo)
        profile = text;
    else if (controlId == kTrackSubCombo || controlId == kTrackCombo)
        track = text;
    else
        Base::SetKeyFromComboText(text, controlId);
}

template <class Base, class Family>
CString TGroupPctRow<Base, Family>::GetRangeText(int field) const {
    if (field < kGroupPctDayField || field > kGroupPctDayField + 2) return CString();
    return core::RangeText(PercentFormat(), false);
}

template <class Base, class Family>
void TGroupPctRow<Base, Family>::SetFromProfile(const core::CTDbfObj& row) {
    const auto& prof = static_cast<const profiles::CTProfile&>(row);
    this->opCode = prof.opCode;
    profile = prof.profileId;
}

template <class Base, class Family>
void TGroupPctRow<Base, Family>::SetFromTrack(const core::CTDbfObj& row) {
    FlightFromTrack(*this, static_cast<const airport::CTTrack&>(row));
}

}  // namespace apx::operations
