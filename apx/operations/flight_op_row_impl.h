#pragma once
// The members of the flight operations row templates; included where a family instantiates them.
#include "apx/airport/track_record.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_messages.h"
#include "apx/operations/flight_op_row.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::operations {

// "OVF" padded to 8: the pseudo runway end of overflights.
CString OverflightRunway();

namespace flight_row {
inline constexpr int kStudyVersion600 = 600;
inline constexpr int kStudyVersion700 = 700;
}  // namespace flight_row

template <class Base, class Family>
TFlightOpRow<Base, Family>::TFlightOpRow(std::uint8_t flags, bool bDefaults) : Base(flags, bDefaults) {
    if (bDefaults) {
        profile = Family::DefaultProfile();
        track = platform::loadString(IDS_PLACEHOLDER_TRACK).c_str();
    }
    stage = '1';
    day = evening = night = FormattedValue(OpsCountFormat().GetDefault(), OpsCountFormat());
    Normalize(false);
}

template <class Base, class Family>
TFlightOpRow<Base, Family>::TFlightOpRow(char fill) : Base(fill) {
    this->m_key = CString(fill, kAircraftWidth);
    this->opCode = fill;
    profile = CString(fill, kProfileIdWidth);
    stage = fill;
    this->runway = CString(fill, kRunwayWidth);
    track = CString(fill, kTrackIdWidth);
}

template <class Base, class Family>
void TFlightOpRow<Base, Family>::SetFromRecord(const core::CDbfObj* record) {
    SetKey(record->GetKey(), false);
    this->m_flags = record->GetFlags();
    this->m_source = record;
    FlightCountsFromRecord(*this, *static_cast<const typename Family::Record*>(record));
}

template <class Base, class Family>
void TFlightOpRow<Base, Family>::Copy(const core::CTDbfObj& other) {
    if (&other == this) return;
    this->CopyOpsFields(other);
    if (const auto* op = dynamic_cast<const TFlightOpRow*>(&other)) CopyFlightFields(*this, *op);
}

template <class Base, class Family>
bool TFlightOpRow<Base, Family>::IsEqual(const core::CTDbfObj* other) const {
    const auto* op = dynamic_cast<const TFlightOpRow*>(other);
    return op != nullptr && Base::IsEqual(other) && FlightCountsEqual(*this, *op);
}

template <class Base, class Family>
void TFlightOpRow<Base, Family>::GetKey(CString& out) const {
    GetFlightKey(*this, out);
}

template <class Base, class Family>
bool TFlightOpRow<Base, Family>::SetKey(const CString& text, bool bTrim) {
    const bool given = SplitFlightKey(*this, text, bTrim);
    return given && Family::KnownOperation(this->opCode);
}

template <class Base, class Family>
void TFlightOpRow<Base, Family>::GetIndexKey(CString& out) const {
    GetFlightIndexKey(*this, out);
}

template <class Base, class Family>
int TFlightOpRow<Base, Family>::Validate(bool bKey, int* pField) {
    if (bKey) {
        if (!Family::KnownOperation(this->opCode))
            return FailOnField(pField, 2, static_cast<int>(IDS_VALUE_INVALID_TYPE));
        if (Family::TiedToOverflight(this->opCode) &&
            (this->runway == OverflightRunway()) != (this->opCode == kOverflightCode))
            return FailOnField(pField, 2, static_cast<int>(IDS_VALUE_INVALID));
    }
    return ValidateFlightFields(*this, bKey, pField);
}

template <class Base, class Family>
void TFlightOpRow<Base, Family>::Normalize(bool bNumbers) {
    NormalizeFlight(*this, bNumbers);
}

template <class Base, class Family>
bool TFlightOpRow<Base, Family>::Read(core::DbfStream* stream, int n) {
    if (!core::CTDbfObj::Read(stream, n)) return false;
    ReadFlightFields(*this, *stream);
    this->m_key = Family::StoredAircraft(this->m_key);
    Normalize(true);
    return true;
}

template <class Base, class Family>
bool TFlightOpRow<Base, Family>::ReadVersion(core::DbfStream* stream, int version) {
    if (version != flight_row::kStudyVersion600 && version != flight_row::kStudyVersion700) return false;
    return Read(stream, -1);
}

template <class Base, class Family>
void TFlightOpRow<Base, Family>::Write(core::DbfStream* stream) {
    core::CTDbfObj::Write(stream);
    WriteFlightFields(*this, *stream);
}

template <class Base, class Family>
void TFlightOpRow<Base, Family>::GetComboText(CString& out, unsigned controlId) const {
    if (!GetFlightComboText(*this, out, controlId, Family::OperationName(this->opCode)))
        Base::GetComboText(out, controlId);
}

template <class Base, class Family>
void TFlightOpRow<Base, Family>::SetKeyFromComboText(const CString& text, unsigned controlId) {
    if (!SetFlightFromComboText(*this, text, controlId)) Base::SetKeyFromComboText(text, controlId);
}

template <class Base, class Family>
CString TFlightOpRow<Base, Family>::GetRangeText(int field) const {
    if (field < kDayField || field > kDayField + 2) return CString();
    return core::RangeText(OpsCountFormat(), false);
}

template <class Base, class Family>
void TFlightOpRow<Base, Family>::SetFromProfile(const core::CTDbfObj& row) {
    FlightFromProfile(*this, static_cast<const profiles::CTProfile&>(row));
}

template <class Base, class Family>
void TFlightOpRow<Base, Family>::SetFromTrack(const core::CTDbfObj& row) {
    FlightFromTrack(*this, static_cast<const airport::CTTrack&>(row));
}

// ---- TFlightOpRecord

template <class Text, const core::RealFieldFormat& (*Format)()>
TFlightOpRecord<Text, Format>::TFlightOpRecord(std::uint8_t flags) : CDbfObj(flags) {
    day = evening = night = static_cast<float>(Format().GetDefault());
}

template <class Text, const core::RealFieldFormat& (*Format)()>
void TFlightOpRecord<Text, Format>::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    FlightCountsFromText(*this, *static_cast<const Text*>(text));
}

template <class Text, const core::RealFieldFormat& (*Format)()>
void TFlightOpRecord<Text, Format>::Copy(const core::CDbfObj& other) {
    CDbfObj::Copy(other);
    const auto& op = static_cast<const TFlightOpRecord&>(other);
    day = op.day;
    evening = op.evening;
    night = op.night;
}

}  // namespace apx::operations
