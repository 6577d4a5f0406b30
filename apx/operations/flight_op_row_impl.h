/*
 * Most members hand the row to the shared key and combo helpers, so all families build keys the
 * same way. The Family traits decide which operation codes are accepted, how a stored aircraft
 * reads, what the record list shows and whether the overflight runway is tied to the operation.
 */
#pragma once
// The members of the flight operations row templates; included where a family instantiates them.
#include <cctype>

#include "apx/airport/track_record.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_messages.h"
#include "apx/operations/flight_op_row.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"

namespace apx::operations {

// "OVF" padded to 8: the pseudo runway end of overflights.
CString OverflightRunway();

template <class Base, class Family>
auto TFlightOpRow<Base, Family>::Fields() -> const Specs& {
    using core::LengthCheck;
    using Table = typename Route::Table;
    // Built once per instantiation: the aircraft is the record key and the other five key parts
    // are compared by key, then WithPeriods adds the day, evening and night counts from field 7.
    static const Specs fields = Route::WithPeriods(
        {Table::Key(kAircraftWidth, LengthCheck::None), Route::ComparedByKey(Table::Char(2, &TFlightOpRow::opCode, true)),
         Route::ComparedByKey(Table::Id(3, &TFlightOpRow::profile, nullptr, kProfileIdWidth, LengthCheck::None)),
         Route::ComparedByKey(Table::Char(4, &TFlightOpRow::stage, true)),
         Route::ComparedByKey(Table::Id(5, &TFlightOpRow::runway, nullptr, kRunwayWidth, LengthCheck::None)),
         Route::ComparedByKey(Table::Id(6, &TFlightOpRow::track, nullptr, kTrackIdWidth, LengthCheck::None))},
        kDayField);
    return fields;
}

template <class Base, class Family>
void TFlightOpRow<Base, Family>::GetKey(CString& out) const {
    GetFlightKey(*this, out);
}

template <class Base, class Family>
bool TFlightOpRow<Base, Family>::SetKey(const CString& text, bool bTrim) {
    // The parts are assigned even when the key fails, so a false result can leave a partly split
    // row.
    const bool given = SplitFlightKey(*this, text, bTrim);
    return given && Family::KnownOperation(this->opCode);
}

template <class Base, class Family>
void TFlightOpRow<Base, Family>::GetIndexKey(CString& out) const {
    GetFlightIndexKey(*this, out);
}

template <class Base, class Family>
int TFlightOpRow<Base, Family>::ValidateRule(bool bKey, int* pField) {
    // Only key checks apply; a non-key check always passes.
    if (!bKey) return 0;
    if (!Family::KnownOperation(this->opCode)) return FailOnField(pField, 2, static_cast<int>(IDS_VALUE_INVALID_TYPE));
    // The runway must be the overflight runway exactly when the code is the overflight code: an
    // overflight on another runway fails, and so does another operation on the overflight runway.
    if (Family::TiedToOverflight(this->opCode) &&
        (this->runway == OverflightRunway()) != (this->opCode == kOverflightCode))
        return FailOnField(pField, 2, static_cast<int>(IDS_VALUE_INVALID));
    // The fields skip length checks, so the eight-character profile rule lives here; a shorter
    // profile fails on field 3.
    if (this->profile.GetLength() != kProfileIdWidth) return FailOnField(pField, 3, static_cast<int>(IDS_LENGTH_INCORRECT));
    if (std::isprint(static_cast<unsigned char>(stage)) == 0)
        return FailOnField(pField, 4, static_cast<int>(IDS_VALUE_INVALID));
    return 0;
}

template <class Base, class Family>
bool TFlightOpRow<Base, Family>::Read(core::DbfStream* stream, int n) {
    if (!core::CTDbfObj::Read(stream, n)) return false;
    this->ReadFields(stream);
    // Runs after the fields are read so that the family sees the stored aircraft, and before
    // Normalize so that normalizing uses the renamed value.
    this->m_key = Family::StoredAircraft(this->m_key);
    this->Normalize(true);
    return true;
}

template <class Base, class Family>
void TFlightOpRow<Base, Family>::GetComboText(CString& out, unsigned controlId) const {
    // Controls the shared helper does not handle fall back to the base row.
    if (!GetFlightComboText(*this, out, controlId, Family::OperationName(this->opCode)))
        Base::GetComboText(out, controlId);
}

template <class Base, class Family>
void TFlightOpRow<Base, Family>::SetKeyFromComboText(const CString& text, unsigned controlId) {
    if (!SetFlightFromComboText(*this, text, controlId)) Base::SetKeyFromComboText(text, controlId);
}

template <class Base, class Family>
void TFlightOpRow<Base, Family>::SetFromProfile(const core::CTDbfObj& row) {
    FlightFromProfile(*this, static_cast<const profiles::CTProfile&>(row));
}

}  // namespace apx::operations
