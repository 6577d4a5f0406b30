// The flight operation documents of the three families: one template over the family's
// runway base, and each table's rows and headings.
#include <vector>

#include "apx/airport/track_record.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/operations/flight_op_fields.h"
#include "apx/operations/flight_op_record.h"
#include "apx/operations/flight_ops_doc.h"
#include "apx/operations/helo_flight_ops_doc.h"
#include "apx/operations/mil_flight_op_record.h"
#include "apx/operations/mil_flight_ops_doc.h"
#include "apx/profiles/profile_record.h"

namespace apx::operations {

template <class Table>
core::CTDbfObj* TFlightOpsDoc<Table>::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new typename Table::Text(flags, defaults != FALSE);
}

template <class Table>
core::CDbfObj* TFlightOpsDoc<Table>::NewStoredRecord() {
    return new typename Table::Stored(core::kRecordUserData);
}

template <class Table>
typename TFlightOpsDoc<Table>::Row* TFlightOpsDoc<Table>::NewPatternRow(std::uint8_t flags) const {
    auto* row = new typename Table::Text(core::kKeyWildcard);
    row->SetFlags(flags);
    return row;
}

template <class Table>
void TFlightOpsDoc<Table>::GetProfileKey(CString& out, const Row& row) const {
    out = FlightProfileKey(static_cast<const typename Table::Text&>(row));
}

template <class Table>
void TFlightOpsDoc<Table>::GetProfileKeyOfProfile(CString& out, const CTDbfObj& profile) const {
    out = FlightProfileKeyOf(out, static_cast<const profiles::CTProfile&>(profile));
}

template <class Table>
void TFlightOpsDoc<Table>::GetTrackKey(CString& out, const RwyRow& row) const {
    out = Table::TrackKey(static_cast<const typename Table::Text&>(row));
}

template <class Table>
void TFlightOpsDoc<Table>::GetTrackKeyOfTrack(CString& out, const CTDbfObj& track) const {
    out = TrackKeyOf(static_cast<const airport::CTTrack&>(track));
}

template <class Table>
BOOL TFlightOpsDoc<Table>::ReadTableHeader(core::DbfStream& stream) {
    return this->CheckTableLayout(stream, FlightTableLayout());
}

template <class Table>
BOOL TFlightOpsDoc<Table>::GetColumnHeading(CString& out, int field, int layout) const {
    const std::vector<const char*>& headings = Table::Headings();
    if (layout != app::kLayoutFixed || field < 1 || field > static_cast<int>(headings.size()))
        return CAPXDoc::GetColumnHeading(out, field, layout);
    out = headings[static_cast<std::size_t>(field - 1)];
    return TRUE;
}

template <class Table>
int TFlightOpsDoc<Table>::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    return this->FixedColumnWidth(field, layout, withHeading, Table::Headings());
}

// ---- The tables

const std::vector<const char*>& CivilFlightTable::Headings() {
    static const std::vector<const char*> headings = {
        "ACFT        ", "OP",        "PROFILE ",  "S",        "RWY",
        "TRACK   ",     "      DAY", "  EVENING", "    NIGHT"};
    return headings;
}
CString CivilFlightTable::TrackKey(const CTFlightOp& row) { return FlightTrackKey(row); }

const std::vector<const char*>& HeloFlightTable::Headings() {
    static const std::vector<const char*> headings = {
        "HELO        ", "OP",        "PROFILE ",  "S",        "PAD     ",
        "TRACK   ",     "      DAY", "  EVENING", "    NIGHT"};
    return headings;
}
CString HeloFlightTable::TrackKey(const CTFlightOp& row) {
    return row.runway + CString(row.opCode, 1) + row.track + CString(core::kKeyWildcard, 1);
}

const std::vector<const char*>& MilFlightTable::Headings() {
    static const std::vector<const char*> headings = {
        "MILIT ACFT  ", "OP",        "PROFILE ",  "S",        "RWY",
        "TRACK   ",     "      DAY", "  EVENING", "    NIGHT"};
    return headings;
}
CString MilFlightTable::TrackKey(const CTMilFlightOp& row) { return FlightTrackKey(row); }

template class TFlightOpsDoc<CivilFlightTable>;
template class TFlightOpsDoc<HeloFlightTable>;
template class TFlightOpsDoc<MilFlightTable>;

}  // namespace apx::operations

IMPLEMENT_DYNCREATE(COpsFltDoc, COpsRwyDoc)
IMPLEMENT_DYNCREATE(CHOpsFltDoc, COpsHelipadDoc)
IMPLEMENT_DYNCREATE(CMilOpsFltDoc, CMilOpsRwyDoc)
