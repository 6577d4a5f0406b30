/*
 * Implements the document of the military flight operation rows, built on the military runway
 * operations document. It creates CTMilFlightOp text rows, CMilFlightOp stored records and
 * wildcard pattern rows. It builds matching key pairs, one from a row and one from a profile or
 * track record, using the shared flight key helpers. It checks the table layout on read. In the
 * fixed layout, headings and widths come from kHeadings.
 */
#include "apx/operations/mil_flight_ops_doc.h"

#include <vector>

#include "apx/airport/track_record.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/operations/mil_flight_op_record.h"
#include "apx/profiles/profile_record.h"

using apx::operations::CMilFlightOp;
using apx::operations::CTMilFlightOp;

namespace {
// Shown as they stand in the fixed-width listing.
const std::vector<const char*> kHeadings = {"MILIT ACFT  ", "OP", "PROFILE ", "S", "RWY",
                                            "TRACK   ", "      DAY", "  EVENING", "    NIGHT"};
}  // namespace

IMPLEMENT_DYNCREATE(CMilOpsFltDoc, CMilOpsRwyDoc)

CStaticDoc::CTDbfObj* CMilOpsFltDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    // Any nonzero BOOL counts as true; the caller receives the new row.
    return new CTMilFlightOp(flags, defaults != FALSE);
}

CStaticDoc::CDbfObj* CMilOpsFltDoc::NewStoredRecord() { return new CMilFlightOp(apx::core::kRecordUserData); }

CMilOpsDoc::CTDbfMilOps* CMilOpsFltDoc::NewPatternRow(std::uint8_t flags) const {
    // The key fields start as wildcards; the caller's flags are applied afterwards.
    auto* row = new CTMilFlightOp(apx::core::kKeyWildcard);
    row->SetFlags(flags);
    return row;
}

void CMilOpsFltDoc::GetProfileKey(CString& out, const CTDbfMilOps& row) const {
    out = apx::operations::FlightProfileKey(static_cast<const CTMilFlightOp&>(row));
}

void CMilOpsFltDoc::GetProfileKeyOfProfile(CString& out, const CTDbfObj& profile) const {
    // The current contents of out are passed in and are then replaced by the result.
    out = apx::operations::FlightProfileKeyOf(out, static_cast<const apx::profiles::CTProfile&>(profile));
}

void CMilOpsFltDoc::GetTrackKey(CString& out, const CTRwyMilOps& row) const {
    out = apx::operations::FlightTrackKey(static_cast<const CTMilFlightOp&>(row));
}

void CMilOpsFltDoc::GetTrackKeyOfTrack(CString& out, const CTDbfObj& track) const {
    out = apx::operations::TrackKeyOf(static_cast<const apx::airport::CTTrack&>(track));
}

BOOL CMilOpsFltDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    return CheckTableLayout(stream, apx::operations::FlightTableLayout());
}

BOOL CMilOpsFltDoc::GetColumnHeading(CString& out, int field, int layout) const {
    // Fields are 1-based: field 5 gives "RWY". Any field outside 1 to 9, or any other layout,
    // falls back to CAPXDoc.
    if (layout != apx::app::kLayoutFixed || field < 1 || field > static_cast<int>(kHeadings.size()))
        return CAPXDoc::GetColumnHeading(out, field, layout);
    out = kHeadings[static_cast<std::size_t>(field - 1)];
    return TRUE;
}

int CMilOpsFltDoc::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    return FixedColumnWidth(field, layout, withHeading, kHeadings);
}
