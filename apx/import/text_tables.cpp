/*
 * Reads a sectioned text file one line at a time and fills six record lists, one per table kind.
 * Convert drives the loop, and HandleLine splits section lines from data lines. Data lines go, by
 * the current section, to a handler that fills that kind's reusable record in Working, checks it
 * with CheckRecord and keeps a copy through Append. A sub-line (first character a comma) belongs
 * to the header line above it: m_active, m_endPending and m_nextSegment carry that link from line
 * to line. Report logs each error and asks the host whether to go on. After the first error,
 * records are still checked but no longer kept, and Convert empties every list at the end.
 */
#include "apx/import/text_tables.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <numbers>

#include "apx/airport/point_records.h"
#include "apx/airport/runway_record.h"
#include "apx/airport/rwy_end_record.h"
#include "apx/airport/track_record.h"
#include "apx/airport/track_seg_record.h"
#include "apx/core/text/restricted_string.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/lat_long_point.h"
#include "apx/import/text_input.h"
#include "apx/operations/flight_op_record.h"
#include "apx/operations/ops_rows.h"
#include "apx/res/ids.h"

namespace apx::import {

using airport::CTLocPt;
using airport::CTRunway;
using airport::CTRwyEnd;
using airport::CTTrack;
using airport::CTTrackSeg;
using operations::CTFlightOp;

namespace {

// Longest line handled; a longer one is reported as a bad line with only its first 499 characters
// shown.
constexpr std::size_t kMaxTextLine = 499;
// Kilometres per nautical mile, the scale between a metric file's coordinates and the map's
// nautical miles.
constexpr double kKmPerNmi = 1.852;
// Width to which an end id is padded in runway names, so "09L" becomes "09L     ".
constexpr int kIdWidth = 8;

// Strips spaces and tabs from both ends, so "  RWY\t" gives "RWY"; a blank or all-whitespace text
// gives an empty string.
std::string TrimEnds(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

CString Text(const std::string& text) { return CString(text.c_str()); }
std::string Std(const CString& text) { return std::string(text.GetString()); }

// Ids longer than kIdWidth stay as they are, so a pair of them is then wider than 16 characters.
std::string PaddedId(const CString& id) {
    std::string out = Std(id);
    if (out.size() < kIdWidth) out.resize(kIdWidth, ' ');
    return out;
}

// The typed record's English-unit copy of a metric text record.
template <class Typed, class TextRecord>
std::unique_ptr<core::CTDbfObj> EnglishCopy(const TextRecord& record) {
    // A copy that is not metric is returned unchanged. A metric one is loaded into Typed, switched
    // with SetUnits(0), and written back over the copy.
    auto copy = std::make_unique<TextRecord>(record);
    if (!copy->IsMetric()) return copy;
    Typed typed(copy->GetFlags());
    typed.SetFromText(copy.get());
    typed.SetUnits(0);
    copy->SetFromRecord(&typed);
    return copy;
}

// Example: pi/2 radians gives 90 degrees.
double Degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// Exact, case-sensitive match: "Tracks" or "TRACKS " is not a section name.
bool IsSectionName(const std::string& text) {
    for (const char* name : {"RUNWAYS", "TRACKS", "FLIGHT-OPERATIONS", "LOCATION-POINTS"})
        if (text == name) return true;
    return false;
}

// A section name with commas around it ("TRACKS,"): no data line, but a section line that
// would be read as one, its whole section then lost.
bool IsSectionNameWithCommas(const std::string& line) {
    // Commas and spaces are stripped from both ends, so ",TRACKS,," tests "TRACKS"; a line of
    // nothing but commas and spaces is not a section name.
    const auto begin = line.find_first_not_of(", ");
    if (begin == std::string::npos) return false;
    return IsSectionName(line.substr(begin, line.find_last_not_of(", ") - begin + 1));
}

}  // namespace

// One reusable record per kind, overwritten field by field by each line. Values set here last only
// until a line replaces them. The operation record alone carries kRecordNotProcessed on top of the
// run's flags.
struct TextTableConversion::Working {
    explicit Working(std::uint8_t flags)
        : runway(flags, false),
          end(flags, false),
          track(flags, true),
          segment(flags, false),
          operation(static_cast<std::uint8_t>(flags | core::kRecordNotProcessed), false),
          point(flags, false) {
        runway.type = 'Y';
        end.displayLetter = 'Y';
        track.trackType = airport::PointsLetter();
        track.subTrack = '0';
        segment.segType = airport::SegmentLetter(3);
        point.category = 'S';
        point.coordLetter = 'Y';
    }
    CTRunway runway;
    CTRwyEnd end;
    CTTrack track;
    CTTrackSeg segment;
    CTFlightOp operation;
    CTLocPt point;

    // Gives the record an error names. Any kind not listed, kTextLocPt included, maps to the
    // location point.
    core::CTDbfObj& Of(int kind) {
        switch (kind) {
            case kTextRunway:
                return runway;
            case kTextRwyEnd:
                return end;
            case kTextTrack:
                return track;
            case kTextTrackSeg:
                return segment;
            case kTextFlightOp:
                return operation;
            default:
                return point;
        }
    }
};

TextTableConversion::TextTableConversion(const TextTableSettings& settings,
                                         TextConversionHost& host)
    : m_settings(settings), m_host(host) {
    // The map origin set here is what Position and LocationLine project through, in both
    // directions.
    m_map.SetOrigin(settings.originLat, settings.originLon, false);
}

TextTableConversion::~TextTableConversion() = default;

TextTableResult TextTableConversion::Convert(std::istream& input) {
    // Every working record starts as selected, and also as metric when the settings say the file
    // is metric.
    const auto flags = static_cast<std::uint8_t>(core::kRecordSelected |
                                                 (m_settings.metric ? core::kRecordMetric : 0));
    m_work = std::make_unique<Working>(flags);
    std::string raw;
    SkipByteOrderMark(input);
    // The loop ends at the end of input or once Report has set m_stop (a stop answer, or a fatal
    // error).
    while (!m_stop && std::getline(input, raw)) {
        ++m_line;
        // Drops a trailing CR, so a CRLF file reads like an LF one.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.size() > kMaxTextLine) {
            // Too long to be any line of the file: reported, not guessed at.
            Report({IDS_BAD_TEXT_LINE, kTextKinds, 0, raw.substr(0, kMaxTextLine)}, raw);
            continue;
        }
        HandleLine(TrimEnds(raw));
    }
    // A runway left with its first end is as incomplete as one cut off by a section line.
    if (!m_stop && m_endPending) Report(PendingRunwayError(), {});
    LogSkippedLines();
    // A specific code set by Report (memory, unrecoverable, 2 for a stop) wins over the general
    // "not processed".
    if (m_errorFlag && m_error == 0) m_error = IDS_FILES_NOT_PROCESSED;
    // Nothing partial is handed back: one error empties the lists of all kinds.
    if (m_error != 0)
        for (auto& list : m_records) list.clear();
    return {m_error};
}

void TextTableConversion::LogSkippedLines() {
    if (m_skipped.empty()) return;
    constexpr std::size_t kListed = 20;
    std::string lines;
    for (std::size_t i = 0; i < m_skipped.size() && i < kListed; ++i)
        lines += (i > 0 ? ", " : "") + std::to_string(m_skipped[i]);
    if (m_skipped.size() > kListed) lines += ", ...";
    const std::size_t count = m_skipped.size();
    m_host.Log("Skipped " + std::to_string(count) + (count == 1 ? " line" : " lines") +
               " too short for a record or with an empty field (" +
               (count == 1 ? "line " : "lines ") + lines + ").");
}

// Returns no error, so Report is not called and m_errorFlag stays clear: a skipped line does not
// keep the tables from being written.
TextTableConversion::LineError TextTableConversion::SkipLine() {
    m_skipped.push_back(m_line);
    return {};
}

void TextTableConversion::HandleLine(const std::string& line) {
    // Blank lines and lines starting with '#' are passed over without a count.
    if (line.empty() || line[0] == '#') return;
    LineError error;
    // A comma-wrapped name also lands in SectionLine. There it matches no name and is reported as
    // a bad line, and its data is not filed under the previous section.
    if (line.find(',') == std::string::npos || IsSectionNameWithCommas(line)) {
        // A runway with one end when its section ends is reported before the section changes.
        if (m_section == kTextRunway && m_endPending) {
            Report(PendingRunwayError(), line);
            if (m_stop) return;
        }
        error = SectionLine(line);
    } else {
        // Data of an unknown or unchosen section is dropped without a report.
        if (m_section == kTextKinds) return;
        // A NUL ends the text the comma list sees: the rest of its line would be lost unseen.
        if (line.find('\0') != std::string::npos) {
            Report({IDS_BAD_TEXT_LINE, kTextKinds, 0, line}, line);
            return;
        }
        const core::CCommaTokens tokens(line.c_str());
        std::vector<std::string> fields;
        tokens.GetTokens(fields);
        // A leading comma marks a sub-line: a runway end, a track point or an operation entry
        // under the last header.
        const bool sub = line[0] == ',';
        switch (m_section) {
            case kTextRunway:
                // A new runway line while one end still waits reports the unfinished runway first.
                if (!sub && m_endPending) {
                    Report(PendingRunwayError(), line);
                    if (m_stop) return;
                }
                error = sub ? RunwayEndLine(fields) : RunwayLine(fields);
                break;
            case kTextTrack:
                // Sub-lines under a track or operation header that failed (m_active clear) are
                // ignored, not reported one by one.
                if (!sub)
                    error = TrackLine(fields);
                else if (m_active)
                    error = TrackPointLine(fields);
                break;
            case kTextFlightOp:
                if (!sub)
                    error = OperationLine(fields);
                else if (m_active)
                    error = OperationEntryLine(fields);
                break;
            // The location section has no sub-lines, so one there is a bad line.
            default:
                error =
                    sub ? LineError{IDS_BAD_TEXT_LINE, kTextKinds, 0, line} : LocationLine(fields);
                break;
        }
    }
    // Handlers return their error rather than report it, and the raw line goes along for the
    // bad-line message.
    if (error.id != 0) Report(error, line);
}

TextTableConversion::LineError TextTableConversion::SectionLine(const std::string& line) {
    static const struct {
        const char* name;
        TextTableKind kind;
    } sections[] = {{"RUNWAYS", kTextRunway},
                    {"TRACKS", kTextTrack},
                    {"FLIGHT-OPERATIONS", kTextFlightOp},
                    {"LOCATION-POINTS", kTextLocPt}};
    for (const auto& section : sections) {
        if (line != section.name) continue;
        // Entering RUNWAYS drops any end left over from before, and segment numbering restarts
        // with RUNWAYS or TRACKS.
        if (section.kind == kTextRunway) m_endPending = false;
        if (section.kind == kTextRunway || section.kind == kTextTrack) m_nextSegment = 1;
        // An unchosen section sets m_section to kTextKinds, so HandleLine drops its data lines.
        if (m_settings.chosen[section.kind]) {
            m_host.Log("Processing " + line + " section:");
            m_section = section.kind;
            m_active = true;
        } else {
            m_section = kTextKinds;
        }
        return {};
    }
    // An unknown name, a comma-wrapped one included, also makes the lines after it dropped until
    // the next valid section.
    m_section = kTextKinds;
    return {IDS_BAD_TEXT_LINE, kTextKinds, 0, line};
}

// Clearing the flag first means each unfinished runway is reported once.
TextTableConversion::LineError TextTableConversion::PendingRunwayError() {
    m_endPending = false;
    std::string argument = PaddedId(m_work->runway.FirstEnd()) + Std(m_work->runway.secondEnd);
    if (argument.size() < 2 * kIdWidth) argument.resize(2 * kIdWidth, '?');
    return {IDS_NO_RUNWAY_END, kTextKinds, 0, argument};
}

TextTableConversion::LineError TextTableConversion::RunwayLine(
    const std::vector<std::string>& fields) {
    CTRunway& runway = m_work->runway;
    // The field numbered as missing is 3 when the line has no fields and 4 when it has one.
    if (fields.size() < 2) return {IDS_VALUE_REQUIRED, kTextRunway, fields.empty() ? 3 : 4, {}};
    runway.airport = Text(fields[0]);
    runway.width = Text(fields[1]);
    // The runway is not kept here. Both ends are cleared so that the next two end lines fill them,
    // and CompleteRunway keeps it.
    runway.SetFirstEnd(CString());
    runway.secondEnd = CString();
    return {};
}

TextTableConversion::LineError TextTableConversion::RunwayEndLine(
    const std::vector<std::string>& fields) {
    CTRwyEnd& end = m_work->end;
    // The missing field is numbered one past those given: a line with 6 fields reports field 7.
    if (fields.size() < 9)
        return {IDS_VALUE_REQUIRED, kTextRwyEnd, static_cast<int>(fields.size()) + 1, {}};
    end.AssignKey(Text(fields[0]));
    // The position comes in the file's X/Y units or as latitude/longitude, and errors name fields
    // 2 and 3.
    if (LineError error = Position(fields[1], fields[2], kTextRwyEnd, 2, 3, end.x, end.y);
        error.id != 0)
        return error;
    end.elevation = Text(fields[3]);
    end.takeoff = Text(fields[4]);
    end.approach = Text(fields[5]);
    end.glideSlope = Text(fields[6]);
    end.crossingHeight = Text(fields[7]);
    end.headwind = Text(fields[8]);
    if (LineError error = CheckRecord(end, kTextRwyEnd); error.id != 0) return error;
    // The end is kept before its runway, and an end id given twice is a duplicate-key error.
    if (LineError error = Append(kTextRwyEnd, end); error.id != 0) return error;
    // An end that fails its check or append never gets here, so it neither starts nor finishes a
    // runway.
    if (!m_endPending) {
        m_work->runway.SetFirstEnd(end.Id());
        m_endPending = true;
        return {};
    }
    m_work->runway.secondEnd = end.Id();
    m_endPending = false;
    return CompleteRunway();
}

// On a failed check or append, both end ids stay set on the working runway.
TextTableConversion::LineError TextTableConversion::CompleteRunway() {
    CTRunway& runway = m_work->runway;
    if (LineError error = CheckRecord(runway, kTextRunway); error.id != 0) return error;
    if (LineError error = Append(kTextRunway, runway); error.id != 0) return error;
    // Logged as two padded ids, for example "09L     27R     ".
    m_host.Log("\tCreated runway " + PaddedId(runway.FirstEnd()) + PaddedId(runway.secondEnd));
    runway.SetFirstEnd(CString());
    runway.secondEnd = CString();
    return {};
}

TextTableConversion::LineError TextTableConversion::TrackLine(
    const std::vector<std::string>& fields) {
    // Indexed by the number of fields given (0 to 4): three fields report field 5 missing.
    static constexpr int kMissingField[] = {1, 2, 3, 5, 7};
    CTTrack& track = m_work->track;
    // Each track header restarts segment numbering and holds back its points until the header
    // checks out.
    m_nextSegment = 1;
    m_active = false;
    if (fields.size() < 5)
        return {IDS_VALUE_REQUIRED, kTextTrack, kMissingField[fields.size()], {}};
    track.runway = Text(fields[0]);
    // The operation must be exactly one non-blank character.
    const std::string operation = TrimEnds(fields[1]);
    if (operation.empty()) return {IDS_VALUE_REQUIRED, kTextTrack, 2, {}};
    if (operation.size() > 1) return {IDS_VALUE_TOO_LONG, kTextTrack, 2, {}};
    track.operation = operation[0];
    track.SetTrackId(Text(fields[2]));
    track.delta = Text(fields[4]);
    if (LineError error = CheckRecord(track, kTextTrack); error.id != 0) return error;
    // Set before the error-flag test, so points under this track are still checked after an
    // earlier error.
    m_active = true;
    // After any error the track is neither kept nor logged, and its key is not recorded.
    if (m_errorFlag) return {};
    if (LineError error = Append(kTextTrack, track); error.id != 0) return error;
    m_host.Log("\tCreated track " + TrimEnds(Std(track.runway)) + "-" + track.operation + "-" +
               TrimEnds(Std(track.TrackId())) + "-" + track.subTrack);
    return {};
}

TextTableConversion::LineError TextTableConversion::TrackPointLine(
    const std::vector<std::string>& fields) {
    // Fewer than two fields: the line is counted as skipped, not reported.
    if (fields.size() < 2) return SkipLine();
    CTTrackSeg& segment = m_work->segment;
    if (LineError error =
            Position(fields[0], fields[1], kTextTrackSeg, 7, 8, segment.param1, segment.param2);
        error.id != 0)
        return error;
    const CTTrack& track = m_work->track;
    segment.runway = track.runway;
    segment.SetTrackParts(track);
    // Numbers count up from 1 under each track header. The counter advances even when the point
    // then fails its check, so a failed third point leaves the next one numbered 4.
    CString number;
    core::IntFormat2.Format(number, m_nextSegment++, false);
    segment.SetNumber(number);
    segment.segType = airport::SegmentLetter(3);
    if (LineError error = CheckRecord(segment, kTextTrackSeg); error.id != 0) return error;
    return Append(kTextTrackSeg, segment);
}

TextTableConversion::LineError TextTableConversion::OperationLine(
    const std::vector<std::string>& fields) {
    // Indexed by the field count (0 to 2): none given reports field 5, one gives field 2, two give
    // field 6.
    static constexpr int kMissingField[] = {5, 2, 6};
    m_active = false;
    if (fields.size() < 3)
        return {IDS_VALUE_REQUIRED, kTextFlightOp, kMissingField[fields.size()], {}};
    CTFlightOp& current = m_work->operation;
    // The header is checked as a record of its own, so aircraft and counts left in the working
    // record by earlier entries play no part in it.
    CTFlightOp header(current.GetFlags(), true);
    header.runway = Text(fields[0]);
    const std::string operation = TrimEnds(fields[1]);
    header.track = Text(fields[2]);
    LineError error;
    if (operation.empty())
        error = {IDS_VALUE_REQUIRED, kTextFlightOp, 2, {}};
    else if (operation.size() > 1)
        error = {IDS_VALUE_TOO_LONG, kTextFlightOp, 2, {}};
    else
        header.opCode = operation[0];
    if (error.id == 0) {
        header.Normalize(false);
        error = CheckRecord(header, kTextFlightOp);
    }
    // Runway, code and track pass to the working record even on an error, but entry lines are
    // taken only under a header that checked out.
    m_active = error.id == 0;
    current.runway = header.runway;
    current.opCode = header.opCode;
    current.track = header.track;
    return error;
}

TextTableConversion::LineError TextTableConversion::OperationEntryLine(
    const std::vector<std::string>& fields) {
    // Fewer than five fields: counted as skipped, not reported.
    if (fields.size() < 5) return SkipLine();
    CTFlightOp& operation = m_work->operation;
    operation.SetAircraft(Text(fields[0]));
    // Two characters, profile then stage, so "S1" gives profile "S" and stage '1'. Empty reports
    // field 3, one character reports field 4, and more than two makes a bad line shown in full.
    const std::string profileStage = TrimEnds(fields[1]);
    if (profileStage.empty()) return {IDS_VALUE_REQUIRED, kTextFlightOp, 3, {}};
    if (profileStage.size() == 1) return {IDS_VALUE_REQUIRED, kTextFlightOp, 4, {}};
    if (profileStage.size() > 2) return {IDS_BAD_TEXT_LINE, kTextKinds, 0, {}};
    operation.profile = CString(profileStage[0], 1);
    operation.stage = profileStage[1];
    operation.day = Text(fields[2]);
    operation.evening = Text(fields[3]);
    operation.night = Text(fields[4]);
    operation.Normalize(true);
    if (LineError error = CheckRecord(operation, kTextFlightOp); error.id != 0) return error;
    CString key;
    operation.GetKey(key);
    // A key seen before, under any header, has its counts added to the earlier entry instead of
    // making a second record.
    if (const auto given = m_operations.find(key.str()); given != m_operations.end())
        return AddToOperation(given->second);
    if (LineError error = Append(kTextFlightOp, operation); error.id != 0) return error;
    // The entry is remembered even after an error, so later lines of the same key are still summed
    // and range-checked. SIZE_MAX marks that no record was kept.
    m_operations[key.str()] = {
        m_errorFlag ? SIZE_MAX : m_records[kTextFlightOp].size() - 1,
        {std::atof(operation.day), std::atof(operation.evening), std::atof(operation.night)}};
    if (m_errorFlag) return {};
    m_host.Log("\tCreated operation " + OperationName(operation));
    return {};
}

std::string TextTableConversion::OperationName(const CTFlightOp& operation) {
    return Std(operation.Aircraft()) + operation.opCode + Std(operation.profile) + operation.stage +
           Std(operation.runway) + Std(operation.track);
}

// Example: day 3 given before and 2.5 on this line makes 5.5, formatted by CountText into the day
// field.
TextTableConversion::LineError TextTableConversion::AddToOperation(GivenOperation& given) {
    // The day, evening and night counts: fields 7, 8 and 9.
    constexpr int kFirstCountField = 7;
    CTFlightOp& operation = m_work->operation;
    CString* const counts[] = {&operation.day, &operation.evening, &operation.night};
    std::array<double, 3> sums = given.counts;
    // A sum beyond the count format's range puts its raw digits into the field for the error log
    // and names field 7, 8 or 9.
    for (std::size_t i = 0; i < sums.size(); ++i) {
        sums[i] += std::atof(*counts[i]);
        double sum = sums[i];
        // The count format would hold a sum beyond it as its maximum.
        if (!operations::OpsCountFormat().CheckRange(&sum, false, false)) {
            *counts[i] = std::to_string(sums[i]).c_str();
            return {
                IDS_VALUE_ABOVE_MAXIMUM, kTextFlightOp, kFirstCountField + static_cast<int>(i), {}};
        }
        *counts[i] = operations::CountText(sums[i]);
    }
    operation.Normalize(true);
    if (LineError error = CheckRecord(operation, kTextFlightOp); error.id != 0) return error;
    // Stored sums change only after the whole record checks, so a failed line adds nothing.
    given.counts = sums;
    // The kept record is updated in place only when no error has occurred and a record was kept.
    if (m_errorFlag || given.record == SIZE_MAX) return {};
    auto& kept = static_cast<CTFlightOp&>(*m_records[kTextFlightOp][given.record]);
    kept.day = operation.day;
    kept.evening = operation.evening;
    kept.night = operation.night;
    m_host.Log("\tAdded to operation " + OperationName(operation));
    return {};
}

TextTableConversion::LineError TextTableConversion::LocationLine(
    const std::vector<std::string>& fields) {
    CTLocPt& point = m_work->point;
    if (fields.size() < 6)
        return {IDS_VALUE_REQUIRED, kTextLocPt, static_cast<int>(fields.size()) + 1, {}};
    point.SetId(Text(fields[0]));
    // An empty type field leaves whatever category the working point already holds.
    if (const std::string type = TrimEnds(fields[1]); !type.empty()) point.category = type[0];
    CString first = Text(fields[2]);
    CString second = Text(fields[3]);
    // In latitude/longitude mode the texts are parsed and stored as they are; in X/Y mode they are
    // turned into latitude/longitude.
    if (m_settings.latLongMode) {
        if (const int id = core::LatitudeFormat.Parse(first, false); id != 0)
            return {static_cast<UINT>(id), kTextLocPt, 3, {}};
        if (const int id = core::LongitudeFormat.Parse(second, false); id != 0)
            return {static_cast<UINT>(id), kTextLocPt, 4, {}};
    } else {
        const core::RealFieldFormat& xyFormat = airport::CoordinateFormat();
        CString x = first, y = second;
        if (const int id = xyFormat.Parse(x, m_settings.metric); id != 0)
            return {static_cast<UINT>(id), kTextLocPt, 3, {}};
        if (const int id = xyFormat.Parse(y, m_settings.metric); id != 0)
            return {static_cast<UINT>(id), kTextLocPt, 4, {}};
        // Metric files give kilometres: 1.852 km scales to 1 nautical mile for the map.
        const double scale = m_settings.metric ? 1.0 / kKmPerNmi : 1.0;
        const float xy[2] = {static_cast<float>(std::atof(x.GetString()) * scale),
                             static_cast<float>(std::atof(y.GetString()) * scale)};
        int mapError = 0;
        core::LatLongPoint position;
        position.SetFromXY(xy, m_map, &mapError);
        // A point the map cannot place is reported with its raw X and Y texts as "x,y".
        if (mapError != 0)
            return {IDS_POINT_NOT_MAPPED, kTextKinds, 0, fields[2] + "," + fields[3]};
        // The projection returns radians; the stored texts are degrees.
        core::LatitudeFormat.Format(first, Degrees(position.Latitude()), false);
        core::LongitudeFormat.Format(second, Degrees(position.Longitude()), false);
    }
    point.latitude = first;
    point.longitude = second;
    point.height = Text(fields[4]);
    if (LineError error = CheckRecord(point, kTextLocPt); error.id != 0) return error;
    // After any error the point is neither kept nor logged, and its key is not recorded.
    if (m_errorFlag) return {};
    if (LineError error = Append(kTextLocPt, point); error.id != 0) return error;
    m_host.Log("\tCreated location " + Std(point.Id()));
    return {};
}

TextTableConversion::LineError TextTableConversion::Position(std::string first, std::string second,
                                                             TextTableKind kind, int firstField,
                                                             int secondField, CString& x,
                                                             CString& y) {
    const core::RealFieldFormat& xyFormat = airport::CoordinateFormat();
    // Cleared first, so an X/Y line never reuses nautical-mile texts from an earlier
    // latitude/longitude line.
    m_latLongPosition = false;
    if (!m_settings.latLongMode) {
        CString checkX = Text(first), checkY = Text(second);
        if (const int id = xyFormat.Parse(checkX, m_settings.metric); id != 0)
            return {static_cast<UINT>(id), kind, firstField, {}};
        if (const int id = xyFormat.Parse(checkY, m_settings.metric); id != 0)
            return {static_cast<UINT>(id), kind, secondField, {}};
        // Parsing only checks copies: the record receives the texts as written in the file.
        x = Text(first);
        y = Text(second);
        return {};
    }
    CString lat = Text(first), lon = Text(second);
    if (const int id = core::LatitudeFormat.Parse(lat, false); id != 0)
        return {static_cast<UINT>(id), kind, firstField, {}};
    if (const int id = core::LongitudeFormat.Parse(lon, false); id != 0)
        return {static_cast<UINT>(id), kind, secondField, {}};
    core::LatLongPoint position;
    position.Set(std::atof(lat.GetString()), std::atof(lon.GetString()), 1);
    float xy[2] = {0, 0};
    // A position the projection rejects is reported as above maximum on the first field.
    if (!position.ToXY(xy, m_map)) return {IDS_VALUE_ABOVE_MAXIMUM, kind, firstField, {}};
    // The projection gives nautical miles whatever the file's units: the record is checked
    // with their metric equivalent and the table gets the nautical miles themselves.
    xyFormat.Format(m_nmiX, xy[0], false);
    xyFormat.Format(m_nmiY, xy[1], false);
    // Example: a projected 2 nmi in a metric file is checked as 3.704 km, while m_nmiX keeps the 2
    // nmi.
    const double scale = m_settings.metric ? kKmPerNmi : 1.0;
    xyFormat.Format(x, xy[0] * scale, m_settings.metric);
    xyFormat.Format(y, xy[1] * scale, m_settings.metric);
    // Stays set until the next Position call, so it applies to the copy Append makes on this same
    // line.
    m_latLongPosition = true;
    return {};
}

TextTableConversion::LineError TextTableConversion::CheckRecord(core::CTDbfObj& record,
                                                                TextTableKind kind) {
    // Flight operations are normalised by their callers (the header with false, entries with
    // true), and every other kind here.
    if (kind != kTextFlightOp) record.Normalize(true);
    int field = 0;
    // Two validation passes, true then false; the first error found is returned, with the field it
    // names.
    int id = record.Validate(true, &field);
    if (id == 0) id = record.Validate(false, &field);
    if (id == 0) return {};
    return {static_cast<UINT>(id), kind, field, {}};
}

TextTableConversion::LineError TextTableConversion::Append(TextTableKind kind,
                                                           const core::CTDbfObj& record) {
    // A table holds one record of a key: a runway, track or point given twice is an error.
    CString key;
    record.GetKey(key);
    // The key is recorded even after an error, so duplicates are still found while nothing is
    // kept.
    if (!m_keys[kind].insert(key.str()).second) return {IDS_DUPLICATE_KEY, kind, 1, {}};
    if (m_errorFlag) return {};
    try {
        m_records[kind].push_back(CopyRecord(kind, record));
    } catch (const std::bad_alloc&) {
        // Report turns this into a stop with no question asked.
        return {IDS_INSUFFICIENT_MEMORY, kTextKinds, 0, {}};
    }
    return {};
}

template <class Typed, class TextRecord>
std::unique_ptr<core::CTDbfObj> TextTableConversion::PositionedCopy(const TextRecord& record,
                                                                    CString TextRecord::*x,
                                                                    CString TextRecord::*y) const {
    // The position fields are overwritten after the unit conversion, so the nautical miles from
    // the projection are not converted again.
    auto copy = EnglishCopy<Typed>(record);
    if (m_latLongPosition) {
        static_cast<TextRecord&>(*copy).*x = m_nmiX;
        static_cast<TextRecord&>(*copy).*y = m_nmiY;
    }
    return copy;
}

std::unique_ptr<core::CTDbfObj> TextTableConversion::CopyRecord(TextTableKind kind,
                                                                const core::CTDbfObj& record) {
    switch (kind) {
        case kTextRunway:
            return EnglishCopy<airport::CRunway>(static_cast<const CTRunway&>(record));
        case kTextRwyEnd:
            return PositionedCopy<airport::CRwyEnd>(static_cast<const CTRwyEnd&>(record),
                                                    &CTRwyEnd::x, &CTRwyEnd::y);
        case kTextTrack:
            return EnglishCopy<airport::CTrack>(static_cast<const CTTrack&>(record));
        case kTextTrackSeg:
            return PositionedCopy<airport::CTrackSeg>(static_cast<const CTTrackSeg&>(record),
                                                      &CTTrackSeg::param1, &CTTrackSeg::param2);
        // Operations are kept as a plain copy, without the unit conversion the other kinds get.
        case kTextFlightOp:
            return std::make_unique<CTFlightOp>(static_cast<const CTFlightOp&>(record));
        default:
            return EnglishCopy<airport::CLocPt>(static_cast<const CTLocPt&>(record));
    }
}

void TextTableConversion::Report(const LineError& error, const std::string& line) {
    // Every report, warnings included, sets the flag that keeps the tables from being written.
    m_errorFlag = true;
    switch (error.id) {
        case IDS_POINT_NOT_MAPPED:
            m_host.LogPrefixed(error.id, error.argument, m_line, IDS_ERROR);
            break;
        case IDS_NO_RUNWAY_END:
            m_host.LogPrefixed(error.id, error.argument, 0, IDS_ERROR);
            break;
        // The argument or, when it is empty, the whole line goes through Printable before it is
        // logged, with the warning caption.
        case IDS_BAD_TEXT_LINE:
            m_host.LogPrefixed(error.id, Printable(error.argument.empty() ? line : error.argument),
                               m_line, IDS_WARNING_CAPTION);
            break;
        // Fatal: the code becomes the result and the loop ends without asking.
        case IDS_UNRECOVERABLE_ERROR:
        case IDS_INSUFFICIENT_MEMORY:
            m_host.LogPrefixed(error.id, {}, 0, IDS_ERROR);
            m_error = error.id;
            m_stop = true;
            break;
        default:
            m_host.LogRecordError(error.id, static_cast<TextTableKind>(error.kind),
                                  m_work->Of(error.kind), error.field, m_line);
            break;
    }
    // No question after "continue all" or once stopped.
    if (m_yesToAll || m_stop) return;
    switch (m_host.AskContinue(static_cast<TextTableKind>(m_section))) {
        case TextConversionHost::kContinue:
            break;
        case TextConversionHost::kContinueAll:
            m_yesToAll = true;
            break;
        // A stop asked for by the user gives result code 2.
        case TextConversionHost::kStop:
            m_error = 2;
            m_stop = true;
            break;
    }
}

}  // namespace apx::import
