/*
 * Implements the document of the helicopter flight operation rows, built on the helipad operations
 * document. It creates three kinds of row: text rows, stored records and wildcard pattern rows of
 * the CTFlightOp/CFlightOp types. It builds matching key pairs, one from a row and one from a
 * profile or track record. It checks the table's field layout when the header is read. In the
 * fixed layout, column headings and widths both come from the one kHeadings table.
 */
#include "apx/operations/helo_flight_ops_doc.h"

#include <vector>

#include "apx/airport/track_record.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/operations/flight_op_record.h"
#include "apx/profiles/profile_record.h"

using apx::operations::CFlightOp;
using apx::operations::CTFlightOp;

namespace {
// Shown as they stand in the fixed-width listing.
const std::vector<const char*> kHeadings = {"HELO        ", "OP", "PROFILE ", "S", "PAD     ",
                                            "TRACK   ", "      DAY", "  EVENING", "    NIGHT"};
}  // namespace

IMPLEMENT_DYNCREATE(CHOpsFltDoc, COpsHelipadDoc)

CStaticDoc::CTDbfObj* CHOpsFltDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    // Any nonzero BOOL counts as true here; the new row is returned to the caller and not kept by
    // the document.
    return new CTFlightOp(flags, defaults != FALSE);
}

CStaticDoc::CDbfObj* CHOpsFltDoc::NewStoredRecord() { return new CFlightOp(apx::core::kRecordUserData); }

CHOpsDoc::CTDbfOps* CHOpsFltDoc::NewPatternRow(std::uint8_t flags) const {
    // The pattern row starts from kKeyWildcard and only then gets the caller's flags, so it can
    // stand for any key.
    auto* row = new CTFlightOp(apx::core::kKeyWildcard);
    row->SetFlags(flags);
    return row;
}

void CHOpsFltDoc::GetProfileKey(CString& out, const CTDbfOps& row) const {
    out = apx::operations::FlightProfileKey(static_cast<const CTFlightOp&>(row));
}

void CHOpsFltDoc::GetProfileKeyOfProfile(CString& out, const CTDbfObj& profile) const {
    // The current contents of out are passed in and are then replaced by the result.
    out = apx::operations::FlightProfileKeyOf(out, static_cast<const apx::profiles::CTProfile&>(profile));
}

void CHOpsFltDoc::GetTrackKey(CString& out, const CTRwyOps& row) const {
    // A helicopter operation flies tracks of its own type.
    const auto& op = static_cast<const CTFlightOp&>(row);
    // Unlike the military document, which calls FlightTrackKey, the key is built here as runway,
    // the one-character operation code, track, then one wildcard character, in that order.
    out = op.runway + CString(op.opCode, 1) + op.track + CString(apx::core::kKeyWildcard, 1);
}

void CHOpsFltDoc::GetTrackKeyOfTrack(CString& out, const CTDbfObj& track) const {
    out = apx::operations::TrackKeyOf(static_cast<const apx::airport::CTTrack&>(track));
}

BOOL CHOpsFltDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    return CheckTableLayout(stream, apx::operations::FlightTableLayout());
}

BOOL CHOpsFltDoc::GetColumnHeading(CString& out, int field, int layout) const {
    // Fields are 1-based: field 1 gives "HELO        " and field 9 gives "    NIGHT". Field 0,
    // field 10 or any layout other than fixed goes to CAPXDoc.
    if (layout != apx::app::kLayoutFixed || field < 1 || field > static_cast<int>(kHeadings.size()))
        return CAPXDoc::GetColumnHeading(out, field, layout);
    out = kHeadings[static_cast<std::size_t>(field - 1)];
    return TRUE;
}

int CHOpsFltDoc::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    // The width is taken from the same heading table, so each heading and its width cover the same
    // field.
    return FixedColumnWidth(field, layout, withHeading, kHeadings);
}
