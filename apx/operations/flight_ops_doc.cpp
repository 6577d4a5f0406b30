/*
 * Implements the civil flight operations document: creating text, stored and wildcard pattern
 * rows, building the keys that join a row to its profile and track, checking the table's nine
 * fields and giving the fixed-width listing's headings and widths. The profile and track keys of a
 * row must match the keys built from profile and track rows for the lookups to pair them.
 */
#include "apx/operations/flight_ops_doc.h"

#include <vector>

#include "apx/airport/track_record.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/operations/flight_op_record.h"
#include "apx/profiles/profile_record.h"

using apx::operations::CFlightOp;
using apx::operations::CTFlightOp;

namespace {
// Shown as they stand in the fixed-width listing.
const std::vector<const char*> kHeadings = {"ACFT        ", "OP", "PROFILE ", "S", "RWY",
                                            "TRACK   ", "      DAY", "  EVENING", "    NIGHT"};
}  // namespace

IMPLEMENT_DYNCREATE(COpsFltDoc, COpsRwyDoc)

CStaticDoc::CTDbfObj* COpsFltDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new CTFlightOp(flags, defaults != FALSE);
}

CStaticDoc::CDbfObj* COpsFltDoc::NewStoredRecord() { return new CFlightOp(apx::core::kRecordUserData); }

COpsDoc::CTDbfOps* COpsFltDoc::NewPatternRow(std::uint8_t flags) const {
    // Every key part is the wildcard and the counts are empty; the flags are set after
    // construction because the pattern constructor takes only the fill character.
    auto* row = new CTFlightOp(apx::core::kKeyWildcard);
    row->SetFlags(flags);
    return row;
}

void COpsFltDoc::GetProfileKey(CString& out, const CTDbfOps& row) const {
    const auto& op = static_cast<const CTFlightOp&>(row);
    // Must match GetProfileKeyOfProfile's layout: aircraft, operation, profile, stage.
    out = op.Aircraft() + CString(op.opCode, 1) + op.profile + CString(op.stage, 1);
}

void COpsFltDoc::GetProfileKeyOfProfile(CString& out, const CTDbfObj& profile) const {
    const auto& prof = static_cast<const apx::profiles::CTProfile&>(profile);
    // A non-empty out holds an aircraft to use instead of the profile's own, cut to the profile's
    // aircraft width; an empty out takes the profile's aircraft.
    const CString aircraft = out.IsEmpty() ? prof.Aircraft() : out.Left(apx::profiles::kProfileAcftWidth);
    out = aircraft + CString(prof.opCode, 1) + prof.profileId + CString(prof.stage, 1);
}

void COpsFltDoc::GetTrackKey(CString& out, const CTRwyOps& row) const {
    const auto& op = static_cast<const CTFlightOp&>(row);
    // The operation is mapped to its track operation, and the trailing wildcard lets the key match
    // any sub-track of the track.
    out = op.runway + CString(apx::operations::TrackOperation(op.opCode), 1) + op.track +
          CString(apx::core::kKeyWildcard, 1);
}

void COpsFltDoc::GetTrackKeyOfTrack(CString& out, const CTDbfObj& track) const {
    const auto& trk = static_cast<const apx::airport::CTTrack&>(track);
    out = trk.runway + CString(trk.operation, 1) + trk.TrackId() + CString(apx::core::kKeyWildcard, 1);
}

BOOL COpsFltDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    using apx::core::DbfFieldCheck;
    const auto& count = apx::operations::OpsCountFormat();
    // The nine fields in order: five key texts at their widths, the one-character operation and
    // stage, then three counts in the count format.
    return CheckTableLayout(stream, {DbfFieldCheck::Plain('C', apx::operations::kAircraftWidth),
                                     DbfFieldCheck::Plain('C', 1),
                                     DbfFieldCheck::Plain('C', apx::operations::kProfileIdWidth),
                                     DbfFieldCheck::Plain('C', 1),
                                     DbfFieldCheck::Plain('C', apx::operations::kRunwayWidth),
                                     DbfFieldCheck::Plain('C', apx::operations::kTrackIdWidth),
                                     DbfFieldCheck::Real(count), DbfFieldCheck::Real(count), DbfFieldCheck::Real(count)});
}

BOOL COpsFltDoc::GetColumnHeading(CString& out, int field, int layout) const {
    // Only the fixed layout with fields 1 to 9 uses these headings; field 7, for example, gives
    // the right-aligned day heading, and everything else falls back to the base document.
    if (layout != apx::app::kLayoutFixed || field < 1 || field > static_cast<int>(kHeadings.size()))
        return CAPXDoc::GetColumnHeading(out, field, layout);
    out = kHeadings[static_cast<std::size_t>(field - 1)];
    return TRUE;
}

int COpsFltDoc::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    // The widths come from the same headings, so a column is as wide as its heading text.
    return FixedColumnWidth(field, layout, withHeading, kHeadings);
}
