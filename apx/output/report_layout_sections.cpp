// The report's airport layout: runway ends with their runway and the runway wind of each case
// run, helipads, tracks and their segments.
#include <cmath>
#include <vector>

#include "apx/airport/layout_values.h"
#include "apx/airport/runway_record.h"
#include "apx/airport/rwy_end_record.h"
#include "apx/airport/track_record.h"
#include "apx/app/documents/static_doc.h"
#include "apx/core/values/apx_map.h"
#include "apx/core/values/units.h"
#include "apx/output/report_lines.h"
#include "apx/output/std_report_doc.h"

using namespace apx::core;
using apx::airport::CRunway;
using apx::airport::CRwyEnd;
using apx::airport::CTrackShape;
using apx::output::AllRecords;
using apx::output::Trim;

namespace {

// The key character that FindRecords treats as matching any character. RunwayOf fills one half of
// a runway key with eight of these so that only the other half has to match.
constexpr char kWildcard = '\x1F';
// The width of an end identifier inside keys. A runway key is two such identifiers side by side,
// and a track key begins with one.
constexpr int kEndWidth = 8;

// The runway that holds the end: one whose first end it is, else one whose second end it is.
const CRunway* RunwayOf(const CStaticDoc& runways, const CString& end, bool& isFirst) {
    // EndIndexKey puts the end in the form the runway table keys use. With the end first and eight
    // wildcards after it, a match means the end is a runway's first end. Otherwise the end is
    // searched for as the second half.
    const CString key = apx::airport::EndIndexKey(end);
    const CString any(kWildcard, kEndWidth);
    std::vector<CDbfObj*> found;
    // isFirst comes from the first search alone. When neither search matches, isFirst stays false
    // and the function returns nullptr.
    isFirst = runways.FindRecords((key + any).GetString(), found) > 0;
    // This runs only when the first search found no record.
    if (!isFirst) runways.FindRecords((any + key).GetString(), found);
    // When several runways match, the first record returned is used. The dynamic_cast gives
    // nullptr for a record that is not a CRunway.
    return found.empty() ? nullptr : dynamic_cast<const CRunway*>(found.front());
}

bool IsHelipad(const CRunway* runway) {
    // A helipad's runway key is exactly 16 characters, with '$' as the last character of its
    // second-end slot. A null runway is not a helipad, so an end with no runway is listed among
    // the runways.
    return runway != nullptr && runway->GetKey().GetLength() == 2 * kEndWidth && runway->GetKey()[2 * kEndWidth - 1] == '$';
}

const CRwyEnd* EndRecord(const CStaticDoc& ends, const CString& id) {
    // Returns nullptr when the table has no record for the identifier, or when the record found is
    // not a CRwyEnd.
    return dynamic_cast<const CRwyEnd*>(ends.FindRecord(apx::airport::EndIndexKey(id)));
}

std::string OperationName(char code) {
    // The code becomes a position in the operation type list, and that position becomes the text
    // shown.
    return apx::output::ChoiceText(CodeListId::OperationTypes, apx::airport::OperationTypeList().IndexOfCode(code));
}

// "RWY-OP-TRACK" of a track key, the track id as held (8 wide); of a segment key, the track id
// trimmed and followed by "-" and the sub-track.
std::string TrackHeading(const CString& key, bool segment) {
    // A track key holds the end identifier in its first 8 characters, the operation code at
    // position 8, and the track identifier from position 9. A segment key keeps its sub-track
    // character at kTrackKeyWidth - 1.
    const CString track = key.Mid(kEndWidth + 1, apx::airport::kTrackIdWidth);
    // For example, an end held as "27" padded to 8 characters trims to "27", giving "27-<operation
    // text>-".
    const std::string heading = Trim(key.Left(kEndWidth)) + "-" + OperationName(key[kEndWidth]) + "-";
    // A track heading keeps the blanks that pad the track identifier, so headings line up at full
    // width.
    if (!segment) return heading + track.str();
    return heading + Trim(track) + "-" + key[apx::airport::kTrackKeyWidth - 1];
}

// The rows of the track or segment table whose key holds a whole track key.
std::vector<const CTrackShape*> TrackRows(const CStaticDoc& table) {
    // userOnly is false, so every CTrackShape record is kept, whether user-defined or not.
    std::vector<const CTrackShape*> rows =
        apx::output::RecordsAs<CTrackShape>(AllRecords(table), false);
    // Keys shorter than a whole track key are dropped. TrackHeading and both writers read key
    // characters up to kTrackKeyWidth - 1.
    std::erase_if(rows, [](const CTrackShape* row) {
        return row->GetKey().GetLength() < apx::airport::kTrackKeyWidth;
    });
    return rows;
}

}  // namespace

// Makes two passes over the runway end records. The first writes each end that is not on a
// helipad, with its runway data and the wind of every logged case. The second writes the helipad
// ends under their own title.
BOOL CStdReportDoc::WriteStudyRunways() {
    // The runway end table and the runway table are both dereferenced without a check, so both
    // must be loaded.
    const CStaticDoc& ends = *m_tables.runwayEnds;
    const std::vector<CDbfObj*> all = AllRecords(ends);
    // The log is read once and reused for every end. An unreadable log gives no entries, so no
    // CASENAME lines are written.
    const std::vector<apx::output::RunLogEntry> log = apx::output::ReadRunLog(m_scenario);
    // Both passes share this lambda. It converts the end's x and y, written below as nautical
    // miles, into latitude and longitude through the study map.
    const auto position = [this](const CRwyEnd& end) {
        double lat = 0, lon = 0;
        StudyMap().XYToLatLong(end.x, end.y, &lat, &lon, true);
        WriteLine("      Latitude  : %s deg", apx::output::LatLongText(lat, false).c_str());
        WriteLine("      Longitude : %s deg", apx::output::LatLongText(lon, true).c_str());
        WriteLine("      Xcoord    : %.4f %s", Shown(end.x, kUnitNmi), UnitText(kUnitNmi));
        WriteLine("      Ycoord    : %.4f %s", Shown(end.y, kUnitNmi), UnitText(kUnitNmi));
    };

    OpenSection();
    WriteLine("STUDY RUNWAYS");
    for (const CDbfObj* record : all) {
        const auto* end = dynamic_cast<const CRwyEnd*>(record);
        if (end == nullptr) continue;
        bool isFirst = false;
        const CRunway* runway = RunwayOf(*m_tables.runways, end->GetKey(), isFirst);
        // Helipad ends are skipped here and written by the second pass.
        if (IsHelipad(runway)) continue;
        WriteLine("   %s", end->GetKey().GetString());
        position(*end);
        WriteLine("      Elevation : %.1f %s", Shown(end->elevation, kUnitFt), UnitText(kUnitFt));
        CString first, second;
        // first and second stay empty when the end has no runway, which makes OtherEnd blank.
        if (runway != nullptr) apx::airport::CTRunway::SplitKey(runway->GetKey(), first, second);
        // The other end is the half of the runway key that this end is not.
        WriteLine("      OtherEnd  : %s", runway == nullptr ? "" : (isFirst ? second : first).GetString());
        // The length always runs from the runway's first end to its second, whichever end is being
        // written. Both ends of a runway therefore show the same length and the same gradient
        // sign.
        WriteRunwayLength(runway == nullptr ? nullptr : EndRecord(ends, first),
                          runway == nullptr ? nullptr : EndRecord(ends, second));
        // Thresholds are held in feet and rounded into metres when the study is metric.
        WriteLine("      TkoThresh : %d %s", ConvertUnitsRounded(end->takeoff, kUnitFt, m_metric ? kUnitM : kUnitFt),
                  UnitText(kUnitFt));
        WriteLine("      AppThresh : %d %s", ConvertUnitsRounded(end->approach, kUnitFt, m_metric ? kUnitM : kUnitFt),
                  UnitText(kUnitFt));
        // Every logged case is repeated under every runway end.
        for (const apx::output::RunLogEntry& c : log) {
            WriteLine("\nCASENAME: %s ", c.caseName.c_str());
            // The case's average wind is scaled by the end's headwind percentage. For example, 10
            // kt with a headwind of 20 gives 10 × 1.2 = 12.0 kt before Shown converts it. A
            // negative headwind lowers the value.
            WriteLine("      RwyWind   : %.1f %s", Shown(c.averageWind * (1 + end->headwind / 100.0), kUnitKt),
                      UnitText(kUnitKt));
        }
    }

    // titled makes the helipad title appear once, and only when at least one helipad end exists.
    bool titled = false;
    for (const CDbfObj* record : all) {
        const auto* end = dynamic_cast<const CRwyEnd*>(record);
        bool isFirst = false;
        // RunwayOf is repeated for each end here because the first pass kept no results.
        if (end == nullptr || !IsHelipad(RunwayOf(*m_tables.runways, end->GetKey(), isFirst))) continue;
        if (!titled) {
            OpenSection();
            WriteLine("STUDY HELIPADS");
        }
        titled = true;
        WriteLine("   %s", end->GetKey().GetString());
        position(*end);
    }
    return TRUE;
}

// The runway's length from its first to its second end, truncated to whole feet, and its gradient.
void CStdReportDoc::WriteRunwayLength(const CRwyEnd* first, const CRwyEnd* second) {
    // feet stays 0 when either end is missing, which sends the output to the blank branch.
    int feet = 0;
    if (first != nullptr && second != nullptr) {
        // Takes the straight-line distance between the end coordinates in nautical miles, converts
        // it to feet, and truncates it by the int cast. For example, a 0.5 nmi runway gives half
        // of kFeetPerNmi, rounded down to whole feet.
        const double nmi = std::hypot(second->x - first->x, second->y - first->y);
        feet = static_cast<int>(nmi * units::kFeetPerNmi);
    }
    // This branch covers missing ends, coincident ends and lengths under one foot. It writes
    // labels with empty values and keeps the gradient from dividing by zero.
    if (feet <= 0) {
        WriteLine("      Length    :   %s", UnitText(kUnitFt));
        WriteLine("      Gradient  :   %%");
        return;
    }
    WriteLine("      Length    : %d %s", ConvertUnitsRounded(feet, kUnitFt, m_metric ? kUnitM : kUnitFt),
              UnitText(kUnitFt));
    // The gradient is the elevation drop from the first end to the second per 100 ft of length.
    // For example, elevations 100 and 80 over 4000 ft give 20 × 100 / 4000 = 0.50 %. The length in
    // feet is used before any metric conversion.
    WriteLine("      Gradient  : %.2f%s", (first->elevation - second->elevation) * 100.0 / feet, " %");
}

BOOL CStdReportDoc::WriteStudyTracks() {
    OpenSection(68);
    WriteLine("STUDY TRACKS");
    const std::vector<const CTrackShape*> rows = TrackRows(*m_tables.tracks);
    // The column headers appear only when at least one track row exists.
    if (!rows.empty()) {
        WriteLine("   RwyId-OpType-TrkId");
        WriteLine("     Sub  PctSub   TrkType   Delta(%s)", UnitText(kUnitFt));
    }
    // previous is handed to WriteGroupLine on every row, so it carries the last group heading from
    // one row to the next.
    std::string previous;
    for (const CTrackShape* track : rows) {
        const CString& key = track->GetKey();
        WriteGroupLine(TrackHeading(key, false), previous);
        // A helipad's delta is a direction in degrees.
        const bool degrees = !apx::airport::IsNotHelipadId(key.Left(kEndWidth));
        // The columns are the sub-track character, the sub-track percentage written as held, the
        // track kind text, and the delta.
        WriteLine("      %c   %6.2f   %7s     %7.1f", key[apx::airport::kTrackKeyWidth - 1],
                  static_cast<double>(track->first),
                  apx::output::ChoiceText(CodeListId::TrackKinds, track->type).c_str(),
                  degrees ? static_cast<double>(track->second) : Shown(track->second, kUnitFt));
    }
    return TRUE;
}

BOOL CStdReportDoc::WriteTrackDetail() {
    OpenSection();
    WriteLine("STUDY TRACK DETAIL");
    // These are the codes held in a segment's type. Any type other than 1, 2 or 3 is written as a
    // straight segment with a distance only.
    enum SegmentKind { kStraight = 0, kLeftTurn = 1, kRightTurn = 2, kPoints = 3 };
    // Segments come from their own table and are filtered by the same whole-track-key rule as the
    // tracks.
    const std::vector<const CTrackShape*> rows = TrackRows(*m_tables.segments);
    if (!rows.empty()) {
        WriteLine("   RwyId-OpType-TrkId-SubTrk");
        WriteLine("       #  SegType       Dist/Angle      Radius(%s)", UnitText(kUnitNmi));
    }
    std::string previous;
    for (const CTrackShape* segment : rows) {
        const CString& key = segment->GetKey();
        WriteGroupLine(TrackHeading(key, true), previous);
        // The segment's number is whatever follows the track key.
        const std::string number = key.Mid(apx::airport::kTrackKeyWidth).str();
        const std::string type = apx::output::ChoiceText(CodeListId::TrackSegmentTypes, segment->type);
        // Turns show their first value as an angle in degrees, without conversion, and their
        // second as a radius in nautical miles. Point segments show both values as distances.
        // Every other type shows one distance.
        if (segment->type == kLeftTurn || segment->type == kRightTurn)
            WriteLine("     %3s  %-10s      %8.4f %3s     %8.4f", number.c_str(), type.c_str(),
                      static_cast<double>(segment->first), "deg", Shown(segment->second, kUnitNmi));
        else if (segment->type == kPoints)
            WriteLine("     %3s  %-10s      %8.4f %3s     %8.4f", number.c_str(), type.c_str(),
                      Shown(segment->first, kUnitNmi), UnitText(kUnitNmi), Shown(segment->second, kUnitNmi));
        else
            WriteLine("     %3s  %-10s      %8.4f %3s", number.c_str(), type.c_str(), Shown(segment->first, kUnitNmi),
                      UnitText(kUnitNmi));
    }
    return TRUE;
}
