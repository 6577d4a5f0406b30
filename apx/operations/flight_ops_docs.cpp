// The flight operation documents of the three families: one template over the family's
// runway base, and each table's rows and headings.
#include "apx/operations/flight_ops_docs.h"

#include <vector>

#include "apx/airport/track_record.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/operations/flight_op_fields.h"
#include "apx/operations/flight_op_record.h"
#include "apx/operations/mil_flight_op_record.h"
#include "apx/profiles/profile_record.h"

namespace apx::operations {

template <class Base, class Text, class Stored>
core::CTDbfObj* TFlightOpsDoc<Base, Text, Stored>::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new Text(flags, defaults != FALSE);
}

template <class Base, class Text, class Stored>
core::CDbfObj* TFlightOpsDoc<Base, Text, Stored>::NewStoredRecord() {
    return new Stored(core::kRecordUserData);
}

// The wildcard fill makes every key part match any value; the flags are set afterwards.
template <class Base, class Text, class Stored>
typename TFlightOpsDoc<Base, Text, Stored>::Row* TFlightOpsDoc<Base, Text, Stored>::NewPatternRow(
    std::uint8_t flags) const {
    auto* row = new Text(core::kKeyWildcard);
    row->SetFlags(flags);
    return row;
}

template <class Base, class Text, class Stored>
void TFlightOpsDoc<Base, Text, Stored>::GetProfileKey(CString& out, const Row& row) const {
    out = FlightProfileKey(static_cast<const Text&>(row));
}

template <class Base, class Text, class Stored>
void TFlightOpsDoc<Base, Text, Stored>::GetProfileKeyOfProfile(CString& out,
                                                               const CTDbfObj& profile) const {
    // out is read before being overwritten: a non-empty value supplies the aircraft used in the
    // profile key.
    out = FlightProfileKeyOf(out, static_cast<const profiles::CTProfile&>(profile));
}

template <class Base, class Text, class Stored>
void TFlightOpsDoc<Base, Text, Stored>::GetTrackKey(CString& out, const RwyRow& row) const {
    // Built by TrackKey so that each family's track code for the operation is used.
    out = TrackKey(static_cast<const Text&>(row));
}

template <class Base, class Text, class Stored>
void TFlightOpsDoc<Base, Text, Stored>::GetTrackKeyOfTrack(CString& out,
                                                           const CTDbfObj& track) const {
    // The track row's own operation is used as it stands, while the flight row maps its operation
    // in TrackKey; both must give the same key for a row to find its track.
    out = TrackKeyOf(static_cast<const airport::CTTrack&>(track));
}

template <class Base, class Text, class Stored>
BOOL TFlightOpsDoc<Base, Text, Stored>::ReadTableHeader(core::DbfStream& stream) {
    // The layout comes from the civil row's fields, so all three families check the same nine
    // fields.
    return this->CheckTableLayout(stream, FlightTableLayout());
}

template <class Base, class Text, class Stored>
BOOL TFlightOpsDoc<Base, Text, Stored>::GetColumnHeading(CString& out, int field,
                                                         int layout) const {
    // The headings are built once per document type and also give the fixed column widths.
    const std::vector<const char*>& headings = Headings();
    if (layout != app::kLayoutFixed || field < 1 || field > static_cast<int>(headings.size()))
        return CAPXDoc::GetColumnHeading(out, field, layout);
    out = headings[static_cast<std::size_t>(field - 1)];
    return TRUE;
}

template <class Base, class Text, class Stored>
int TFlightOpsDoc<Base, Text, Stored>::GetColumnWidth(int field, int layout,
                                                      BOOL withHeading) const {
    return this->FixedColumnWidth(field, layout, withHeading, Headings());
}

template <class Base, class Text, class Stored>
CString TFlightOpsDoc<Base, Text, Stored>::TrackKey(const Text& row) {
    // For runway R, operation O and track T the key is R, the family's track code for O, T, then
    // the wildcard that matches any sub-track.
    return row.runway + CString(Base::Family::TrackCode(row.opCode), 1) + row.track +
           CString(core::kKeyWildcard, 1);
}

// ---- The tables

// The listing's first and fifth headings: the family's aircraft and runway (or helipad).
template <class Base>
constexpr const char* kAircraftHeading = "ACFT        ";
// The helipad and military documents change the first heading; every other base keeps the default.
template <>
constexpr const char* kAircraftHeading<COpsHelipadDoc> = "HELO        ";
template <>
constexpr const char* kAircraftHeading<CMilOpsRwyDoc> = "MILIT ACFT  ";
template <class Base>
constexpr const char* kRunwayHeading = "RWY";
// Only the helipad document renames the fifth heading; the military document keeps the runway
// heading.
template <>
constexpr const char* kRunwayHeading<COpsHelipadDoc> = "PAD     ";

// Shown as they stand in the fixed-width listing.
template <class Base, class Text, class Stored>
const std::vector<const char*>& TFlightOpsDoc<Base, Text, Stored>::Headings() {
    // Positions 1 and 5 come from the base-specific headings; the rest are the same for every
    // family.
    static const std::vector<const char*> headings = {kAircraftHeading<Base>,
                                                      "OP",
                                                      "PROFILE ",
                                                      "S",
                                                      kRunwayHeading<Base>,
                                                      "TRACK   ",
                                                      "      DAY",
                                                      "  EVENING",
                                                      "    NIGHT"};
    return headings;
}

// The civil and helicopter documents share the civil flight rows, differing only in their runway
// base; the military document has rows of its own.
template class TFlightOpsDoc<COpsRwyDoc, CTFlightOp, CFlightOp>;
template class TFlightOpsDoc<COpsHelipadDoc, CTFlightOp, CFlightOp>;
template class TFlightOpsDoc<CMilOpsRwyDoc, CTMilFlightOp, CMilFlightOp>;

}  // namespace apx::operations

// Each document registers for dynamic creation with its runway base as the parent class.
IMPLEMENT_DYNCREATE(COpsFltDoc, COpsRwyDoc)
IMPLEMENT_DYNCREATE(CHOpsFltDoc, COpsHelipadDoc)
IMPLEMENT_DYNCREATE(CMilOpsFltDoc, CMilOpsRwyDoc)
