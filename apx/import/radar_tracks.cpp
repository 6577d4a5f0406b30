/*
 * Converts a comma-separated radar text file into two binary files: fixed-size flight plan
 * records, and the track point records of each flight in order. Run opens the input and creates
 * both outputs, failing when either already exists. Convert first reads the whole input once to
 * learn the usual number of values of each line kind, rewinds, then handles it line by line. A
 * flight plan line is held pending and written only when the next plan line or the end of input
 * comes, if it got points, with byte offsets into the point file. Line errors go to the host,
 * which lets reading go on, go on only checking, or stop.
 */
#include "apx/import/radar_tracks.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <vector>

#include "apx/core/text/restricted_string.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/units.h"
#include "apx/import/text_input.h"
#include "apx/res/ids.h"

namespace apx::import {

using apx::core::CStringEx;

namespace {

constexpr UINT kIdsAltitudeField = 1556;   // Altitude
constexpr UINT kIdsLatitudeField = 1605;   // Latitude
constexpr UINT kIdsLongitudeField = 1606;  // Longitude
// Characters beyond this are dropped and the line is marked too long.
constexpr std::size_t kMaxLineLength = 499;
constexpr UINT kRadarStopped = 2;  // stopped at the user's request
// The values a point line and a flight plan line need at least.
constexpr std::size_t kPointValues = 4;
constexpr std::size_t kFlightPlanFields = 7;
// Indexed by line kind: comment lines need no values, a point line four, a flight plan line seven
// fields.
constexpr std::size_t kLeastValues[] = {0, kPointValues, kFlightPlanFields};
// Codes above this are refused; the record stores the code as a 16-bit signed integer.
constexpr std::int32_t kMaxFlightCode = 32766;
// The operation codes a flight may have: departure, arrival, overflight.
constexpr const char* kRadarOperations = "DAV";

// Two's complement integers, least significant byte first.
template <typename T>
void PutLittleEndian(unsigned char* out, T value) {
    // Converting to unsigned first makes the shifts well defined for negative values; for example,
    // an int16 of -2 is 0xFFFE, stored as FE then FF.
    const auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

std::string TrimBlanks(const std::string& text) {
    const auto begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return {};
    // Only spaces are trimmed, not tabs.
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

std::vector<std::string> SplitFields(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        // At the last field the comma is npos, and the length taken runs to the end of the text.
        // Empty fields are kept, so "a,,b" gives three fields.
        fields.push_back(TrimBlanks(text.substr(start, comma - start)));
        if (comma == std::string::npos) return fields;
        start = comma + 1;
    }
}

// The line as the comma list sees it: commas, then blanks, removed at both ends.
std::string CommaBody(const std::string& raw) {
    const auto begin = raw.find_first_not_of(',');
    if (begin == std::string::npos) return {};
    // For example, ",,12, 3 ,," becomes "12, 3".
    return TrimBlanks(raw.substr(begin, raw.find_last_not_of(',') - begin + 1));
}

// The line as the conversion reads it. The comma list refuses a line with an empty field or
// a byte that does not print; such a line is still a flight plan or a point, and an error of
// its own. A NUL ends the text the comma list sees, hiding the rest of its line (and any line
// end it took the place of): such a line is unreadable too. Empty when unreadable.
std::string ReadableLine(const std::string& raw) {
    // The comma-token reader gives the text as it accepts it. When that is empty or the raw line
    // holds a NUL, the line comes from CommaBody instead, or is empty when HasUnprintable finds a
    // byte in it.
    const apx::core::CCommaTokens tokens(raw.c_str());
    std::string line = TrimBlanks(tokens.GetData());
    if (line.empty() || raw.find('\0') != std::string::npos)
        line = HasUnprintable(raw) ? std::string() : CommaBody(raw);
    return line;
}

// The values a readable line holds: empty fields at its end (a trailing comma, a column left
// empty) add none.
std::size_t ValueCount(const std::string& line) {
    std::vector<std::string> fields = SplitFields(line);
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
    return fields.size();
}

CStringEx ToStringEx(const std::string& text) {
    CStringEx out;
    out.Assign(text.c_str());
    return out;
}

std::string LoadText(UINT id) {
    CStringEx text;
    text.LoadString(id);
    return text.GetData();
}

// A text field: required, at most `maxLength` characters.
UINT CheckTextField(const std::string& field, UINT nameId, const char* name, std::size_t maxLength,
                    std::string& argument) {
    if (field.empty()) {
        // The name comes from the string table when an id is given, else from the literal name.
        argument = nameId != 0 ? LoadText(nameId) : name;
        return IDS_VALUE_REQUIRED;
    }
    argument = field;
    // Past the empty check, the argument is the field itself, used to name a value that is too
    // long.
    return field.size() > maxLength ? static_cast<UINT>(IDS_VALUE_TOO_LONG) : 0U;
}

bool WriteAll(std::FILE* file, const unsigned char* bytes, std::size_t size) {
    // Each record is flushed at once, so a write failure is caught on the line that caused it.
    return std::fwrite(bytes, 1, size, file) == size && std::fflush(file) == 0;
}

// Created new: fails when the file exists.
std::FILE* CreateExclusive(const std::string& path) {
    // O_EXCL makes creation fail instead of overwriting a file already at the path. If fdopen
    // fails, the descriptor is closed so it is not left open.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) ::close(fd);
    return file;
}

}  // namespace

// Record layout: code at byte 0, flight id at 2, aircraft at 11, operation byte at 17, departure
// at 18, arrival at 23, runway at 28, then first and last point offsets at 32 and 36. The zeroed
// array keeps any unwritten bytes at 0.
std::array<unsigned char, kRadarFlightPlanSize> RadarFlightPlan::Encode() const {
    std::array<unsigned char, kRadarFlightPlanSize> out{};
    PutLittleEndian(out.data(), code);
    std::memcpy(out.data() + 2, flightId, sizeof flightId);
    std::memcpy(out.data() + 11, aircraft, sizeof aircraft);
    out[17] = static_cast<unsigned char>(operation);
    std::memcpy(out.data() + 18, departure, sizeof departure);
    std::memcpy(out.data() + 23, arrival, sizeof arrival);
    std::memcpy(out.data() + 28, runway, sizeof runway);
    PutLittleEndian(out.data() + 32, firstOffset);
    PutLittleEndian(out.data() + 36, lastOffset);
    return out;
}

std::array<unsigned char, kRadarTrackPointSize> RadarTrackPoint::Encode() const {
    std::array<unsigned char, kRadarTrackPointSize> out{};
    // Each float is stored as its bit pattern, least significant byte first, at offsets 0, 4, 8
    // and 12.
    PutLittleEndian(out.data(), std::bit_cast<std::int32_t>(first));
    PutLittleEndian(out.data() + 4, std::bit_cast<std::int32_t>(x));
    PutLittleEndian(out.data() + 8, std::bit_cast<std::int32_t>(y));
    PutLittleEndian(out.data() + 12, std::bit_cast<std::int32_t>(altitude));
    return out;
}

bool IsTooDistantMessage(UINT messageId) {
    return messageId == static_cast<UINT>(IDS_TOO_DISTANT) ||
           messageId == static_cast<UINT>(IDS_XY_TOO_DISTANT);
}

CStringEx FormatRadarLineError(UINT messageId, const char* argument, unsigned long line) {
    CStringEx text;
    text.LoadString(IDS_ERROR);
    text.Append(": ");
    CStringEx message;
    message.LoadString(messageId);
    const std::string lineText = "line " + std::to_string(line);
    // Both values arrive as one argument joined by a comma, as ParsePosition builds it, and are
    // split at the first comma into the message's two parameters. The line number is then appended
    // in parentheses rather than inserted.
    if (IsTooDistantMessage(messageId)) {
        const std::string both = argument != nullptr ? argument : "";
        const auto comma = both.find(',');
        message.InsertParam(both.substr(0, comma).c_str());
        message.InsertParam(comma == std::string::npos ? "" : both.substr(comma + 1).c_str());
        message.Append((" (" + lineText + ")").c_str());
    } else {
        if (argument != nullptr) message.InsertParam(argument);
        // A line of 0 has no number to name, so no line parameter is inserted.
        if (line != 0) message.InsertParam(lineText.c_str());
    }
    text.Append(message.GetData());
    return text;
}

RadarTrackConversion::RadarTrackConversion(const RadarSettings& settings,
                                           const apx::core::ApxMap& studyMap,
                                           RadarConversionHost& host)
    : m_settings(settings), m_studyMap(studyMap), m_host(host) {
    // The origin map turns X/Y input, measured from the sheet's origin, into latitude and
    // longitude; the study map then gives the study's X/Y.
    m_originMap.SetOrigin(settings.originLat, settings.originLon, false);
}

RadarResult RadarTrackConversion::Run(const std::string& inputPath, const std::string& fpPath,
                                      const std::string& tkPath) {
    std::ifstream input(inputPath, std::ios::binary);
    // The input is opened first, so an unreadable input creates no output file.
    if (!input) return {static_cast<UINT>(IDS_READ_ERROR_OCCURRED), inputPath};
    m_inputPath = inputPath;
    m_fpPath = fpPath;
    m_tkPath = tkPath;
    std::FILE* fp = CreateExclusive(fpPath);
    if (fp == nullptr) return {static_cast<UINT>(IDS_WRITE_ERROR_OCCURRED), fpPath};
    std::FILE* tk = CreateExclusive(tkPath);
    // The flight plan file is already created, so it is closed before returning.
    if (tk == nullptr) {
        std::fclose(fp);
        return {static_cast<UINT>(IDS_WRITE_ERROR_OCCURRED), tkPath};
    }
    RadarResult result = Convert(input, fp, tk);
    const bool closedFp = std::fclose(fp) == 0;
    const bool closedTk = std::fclose(tk) == 0;
    // A failed close replaces the result only when the conversion succeeded, so an earlier error
    // keeps its own message.
    if (result.error == 0 && !(closedFp && closedTk))
        result = {static_cast<UINT>(IDS_UNRECOVERABLE_WRITE), fpPath};
    return result;
}

RadarResult RadarTrackConversion::Convert(std::istream& input, std::FILE* fp, std::FILE* tk) {
    m_fp = fp;
    m_tk = tk;
    std::string raw;
    bool tooLong = false;
    // The byte order mark is skipped before the shape pass, so that pass rewinds to the first line
    // and not to the mark.
    SkipByteOrderMark(input);
    LearnLineShapes(input);
    while (!m_stop && ReadLine(input, raw, tooLong)) {
        ++m_line;
        if (tooLong) {
            // A too-long line is an error whatever its kind; its text is shown made printable.
            HandleLineError({IDS_BAD_TEXT_LINE, Printable(raw)});
            continue;
        }
        const LineKind kind = KindOf(raw);
        if (kind == kComment) continue;
        const std::string line = ReadableLine(raw);
        if (kind == kPoint)
            HandlePointLine(line, raw);
        else
            HandleFlightPlanLine(line, raw);
    }
    if (input.bad()) return {static_cast<UINT>(IDS_READ_ERROR_OCCURRED), m_inputPath};
    // The last plan is written here, since no later plan line completes it. After a stop, it is
    // not written.
    if (!m_stop && !CompletePending() && m_error == 0) {
        m_error = IDS_UNRECOVERABLE_WRITE;
        m_detail = m_fpPath;
    }
    // Any line error, even one the user chose to go past, ends the run as not processed unless
    // another error is already set.
    if (m_firstError != 0 && m_error == 0) m_error = IDS_FILES_NOT_PROCESSED;
    if (m_error != 0) return {m_error, m_detail};
    // Reached only when no line failed. The counts are the bytes written divided by the record
    // sizes.
    m_host.Log(ToStringEx(
        ("\nProcessed " + std::to_string(m_fpBytes / static_cast<long>(kRadarFlightPlanSize)) +
         " flights with " + std::to_string(m_tkBytes / static_cast<long>(kRadarTrackPointSize)) +
         " track points.")));
    return {};
}

RadarTrackConversion::LineKind RadarTrackConversion::KindOf(const std::string& raw) {
    // Empty lines, lines starting with '#' or ';', and lines of only commas and blanks are
    // comments. A line starting with a comma (an empty first field) is a point; any other line is
    // a flight plan.
    if (raw.empty() || raw[0] == '#' || raw[0] == ';' || CommaBody(raw).empty()) return kComment;
    return raw[0] == ',' ? kPoint : kFlightPlan;
}

void RadarTrackConversion::LearnLineShapes(std::istream& input) {
    const std::streampos start = input.tellg();
    // A stream that cannot report its position is not pre-read, so RunsIntoAnotherLine takes each
    // kind's shape from its first line.
    if (start == std::streampos(-1)) return;
    std::map<std::size_t, unsigned long> shapes[3];
    std::string raw;
    bool tooLong = false;
    while (ReadLine(input, raw, tooLong)) {
        if (tooLong) continue;
        const std::string line = ReadableLine(raw);
        // Counts, for each kind, how many readable lines have each number of values; unreadable
        // and too-long lines are left out.
        if (!line.empty()) ++shapes[KindOf(raw)][ValueCount(line)];
    }
    // Unread, the file would convert as empty.
    input.clear();
    // If the rewind fails, the stream is marked bad: Convert's first ReadLine then reads nothing,
    // and it reports a read error.
    if (!input.seekg(start)) input.setstate(std::ios::badbit);
    for (const LineKind kind : {kPoint, kFlightPlan}) {
        unsigned long most = 0;
        // Of the lines that hold enough values, and on a tie the fewer: the longer lines may
        // then be pairs run together, and a point refused is told where one lost is not.
        for (const auto& [values, lines] : shapes[kind])
            if (values >= kLeastValues[kind] && lines > most) {
                // The map is ordered by value count, and only a strictly larger line count
                // replaces the choice, so a tie keeps the fewer values. For example, 40 point
                // lines of 4 values and 40 of 8 give 4.
                most = lines;
                m_usualValues[kind] = static_cast<long>(values);
            }
    }
}

bool RadarTrackConversion::RunsIntoAnotherLine(LineKind kind, const std::string& line) {
    const auto values = static_cast<long>(ValueCount(line));
    // A stream that cannot be read twice takes its shape from its first line of the kind.
    if (m_usualValues[kind] < 0) m_usualValues[kind] = values;
    // A flight plan's fields after the seventh are not read: a remark may follow them. Only
    // a whole point line more is taken for the plan's first point run into it.
    const long allowed = kind == kFlightPlan
                             ? m_usualValues[kind] + static_cast<long>(kPointValues) - 1
                             : m_usualValues[kind];
    // For example, with plans usually of 7 fields, up to 10 values are allowed; a plan line of 11
    // is refused as a plan with a point run into it.
    return values > allowed;
}

bool RadarTrackConversion::ReadLine(std::istream& input, std::string& line, bool& tooLong) {
    using Traits = std::char_traits<char>;
    // At end of input no line is read, so the empty text after a final line end is not counted as
    // a line.
    if (input.peek() == Traits::eof()) return false;
    line.clear();
    tooLong = false;
    // A line ends at a line feed, a carriage return and line feed, or a carriage return
    // alone: files saved with carriage returns only are read by their lines too.
    for (int c = input.get(); c != Traits::eof(); c = input.get()) {
        if (c == '\n') break;
        if (c == '\r') {
            if (input.peek() == '\n') input.get();
            break;
        }
        // The rest of a long line is still consumed up to its line end, so the next line starts in
        // the right place.
        if (line.size() < kMaxLineLength)
            line += static_cast<char>(c);
        else
            tooLong = true;
    }
    // A last line with no line end is still returned with what was read.
    return !input.bad();
}

void RadarTrackConversion::HandleFlightPlanLine(const std::string& line, const std::string& raw) {
    // A new plan line first finishes the previous plan, which is written only if it got any
    // points.
    if (!CompletePending()) {
        m_error = IDS_UNRECOVERABLE_WRITE;
        m_detail = m_fpPath;
    }
    // The previous plan's state is cleared before parsing, so a refused plan leaves nothing
    // pending, and its points are skipped with a log line.
    m_warnings.clear();
    m_points = 0;
    m_hasPending = false;
    RadarFlightPlan plan;
    const LineError error = line.empty() ? LineError{IDS_BAD_TEXT_LINE, Printable(raw)}
                            : RunsIntoAnotherLine(kFlightPlan, line)
                                ? LineError{IDS_BAD_TEXT_LINE, line}
                                : ParseFlightPlan(line, plan);
    if (error.id != 0) {
        HandleLineError(error);
        return;
    }
    m_pending = plan;
    m_hasPending = true;
}

RadarTrackConversion::LineError RadarTrackConversion::ParseFlightPlan(const std::string& line,
                                                                      RadarFlightPlan& plan) {
    const std::vector<std::string> fields = SplitFields(line);
    if (fields.size() < kFlightPlanFields) return {IDS_BAD_TEXT_LINE, line};
    struct TextField {
        const std::string& value;
        const char* name;
        std::size_t maxLength;
        char* out;
        std::size_t outSize;
    };
    const TextField texts[] = {
        {fields[1], "Flight identifier", 8, plan.flightId, sizeof plan.flightId},
        {fields[2], "Aircraft data", 5, plan.aircraft, sizeof plan.aircraft},
        {fields[3], "Operation type", 1, &plan.operation, 1},
        {fields[4], "departure airport", 4, plan.departure, sizeof plan.departure},
        {fields[5], "arrival airport", 4, plan.arrival, sizeof plan.arrival},
        {fields[6], "runway", 8, plan.runway, sizeof plan.runway},
    };
    LineError error;
    // Fields are checked in order and the first error is returned, so a plan line reports one
    // error at most.
    for (const TextField& field : texts) {
        error.id = CheckTextField(field.value, 0, field.name, field.maxLength, error.argument);
        if (error.id != 0) return error;
        // The one-character limit above leaves just the first character to test, which must be D,
        // A or V.
        if (field.out == &plan.operation &&
            std::strchr(kRadarOperations, field.value[0]) == nullptr)
            return {static_cast<UINT>(IDS_BAD_OPERATION), field.value};
        // At most the record field's size is copied; a shorter value leaves the rest of the field
        // as it was.
        std::memcpy(field.out, field.value.data(), std::min(field.value.size(), field.outSize));
    }
    // A missing code is only a warning: the plan is kept with code 0.
    if (fields[0].empty()) {
        plan.code = 0;
        QueueWarning(" missing flight code - using zero");
        return {};
    }
    // strtol reads the leading digits and ignores the rest, so "12a" gives 12, and a field with no
    // digits gives 0.
    const long code = std::strtol(fields[0].c_str(), nullptr, 10);
    // For example, 40000 is refused, while 32766 is the largest code kept.
    if (code < 0 || code > kMaxFlightCode) return {static_cast<UINT>(IDS_VALUE_INVALID), fields[0]};
    plan.code = static_cast<std::int16_t>(code);
    return {};
}

void RadarTrackConversion::HandlePointLine(const std::string& line, const std::string& raw) {
    // Points before any plan, or after a refused plan, are skipped with a log line but are not
    // errors.
    if (!m_hasPending) {
        m_host.Log(ToStringEx(
            ("skipping track: no flight plan available (line " + std::to_string(m_line) + ")")));
        return;
    }
    RadarTrackPoint point;
    const LineError error = line.empty() ? LineError{IDS_BAD_TEXT_LINE, Printable(raw)}
                            : RunsIntoAnotherLine(kPoint, line) ? LineError{IDS_BAD_TEXT_LINE, line}
                                                                : ParsePoint(line, point);
    if (error.id != 0) {
        HandleLineError(error);
        return;
    }
    // In check-only mode a point is parsed and counted but not written.
    if (!m_checkOnly) {
        const auto bytes = point.Encode();
        if (!WriteAll(m_tk, bytes.data(), bytes.size())) {
            m_error = IDS_UNRECOVERABLE_WRITE;
            m_detail = m_tkPath;
            // A failed write stops the whole run.
            m_stop = true;
            return;
        }
        m_tkBytes += static_cast<long>(bytes.size());
    }
    // The count also grows in check-only mode, so the "Checking flight" line reports the points.
    ++m_points;
}

RadarTrackConversion::LineError RadarTrackConversion::ParsePoint(const std::string& line,
                                                                 RadarTrackPoint& point) {
    const std::vector<std::string> fields = SplitFields(line);
    // Values after the fourth (a speed, a heading) are not read.
    if (fields.size() < kPointValues) return {IDS_BAD_TEXT_LINE, line};
    double x = 0;
    double y = 0;
    LineError error = ParsePosition(fields[1], fields[2], x, y);
    if (error.id != 0) return error;
    double feet = 0;
    error = ParseAltitude(fields[3], feet);
    if (error.id != 0) return error;
    // Read as far as it is a number; one that no float holds (nan, inf, 1e308) is refused.
    const double first = std::strtod(fields[0].c_str(), nullptr);
    if (!std::isfinite(first) || std::fabs(first) > std::numeric_limits<float>::max())
        return {static_cast<UINT>(IDS_VALUE_INVALID), fields[0]};
    point.first = static_cast<float>(first);
    point.x = static_cast<float>(x);
    point.y = static_cast<float>(y);
    point.altitude = static_cast<float>(feet);
    return {};
}

RadarTrackConversion::LineError RadarTrackConversion::ParsePosition(const std::string& first,
                                                                    const std::string& second,
                                                                    double& x, double& y) const {
    double lat = 0;
    double lon = 0;
    if (m_settings.latLongMode) {
        const struct {
            const std::string& text;
            const apx::core::LatLongFieldFormat& format;
            UINT nameId;
            double& out;
        } values[] = {{first, apx::core::LatitudeFormat, kIdsLatitudeField, lat},
                      {second, apx::core::LongitudeFormat, kIdsLongitudeField, lon}};
        for (const auto& value : values) {
            std::string argument;
            // An empty value is reported as required, with the field's name as its argument.
            if (CheckTextField(value.text, value.nameId, nullptr, SIZE_MAX, argument) != 0)
                return {static_cast<UINT>(IDS_VALUE_REQUIRED), argument};
            CString text(value.text.c_str());
            // The format's parser checks the text, and any nonzero message id it returns is the
            // error, named with the value.
            const int id = value.format.Parse(text, false);
            if (id != 0) return {static_cast<UINT>(id), value.text};
            value.out = std::strtod(value.text.c_str(), nullptr);
        }
    } else {
        const struct {
            const std::string& text;
            UINT nameId;
            double& out;
        } values[] = {{first, static_cast<UINT>(IDS_X_VALUE), x},
                      {second, static_cast<UINT>(IDS_Y_VALUE), y}};
        for (const auto& value : values) {
            std::string argument;
            if (CheckTextField(value.text, value.nameId, nullptr, SIZE_MAX, argument) != 0)
                return {static_cast<UINT>(IDS_VALUE_REQUIRED), argument};
            std::string text = value.text;
            CString checked(text.c_str());
            int id = apx::core::RealFormat36.Parse(checked, m_settings.metric);
            const auto point = text.find('.');
            // An X or Y refused only for its length is retried with at most four decimals, so
            // "12.345678" becomes "12.3456".
            if (id == IDS_VALUE_TOO_LONG && point != std::string::npos && text.size() > point + 5) {
                text.resize(point + 5);
                checked = text.c_str();
                id = apx::core::RealFormat36.Parse(checked, m_settings.metric);
            }
            if (id != 0) return {static_cast<UINT>(id), value.text};
            value.out = apx::core::RealFormat36.ConvertValue(std::strtod(text.c_str(), nullptr),
                                                             m_settings.metric, false);
        }
    }
    // The message names what the file gave: latitude and longitude, or X and Y.
    const UINT tooDistant = m_settings.latLongMode ? IDS_TOO_DISTANT : IDS_XY_TOO_DISTANT;
    // X/Y input is first turned into latitude and longitude around the sheet's origin. Both kinds
    // of input then go through the study map, so each point ends as study X/Y.
    if (!m_settings.latLongMode && !m_originMap.XYToLatLong(x, y, &lat, &lon, false))
        return {tooDistant, first + "," + second};
    if (!m_studyMap.LatLongToXY(lat, lon, &x, &y, false)) return {tooDistant, first + "," + second};
    return {};
}

RadarTrackConversion::LineError RadarTrackConversion::CheckAltitude(const std::string& text) const {
    std::string argument;
    if (CheckTextField(text, kIdsAltitudeField, nullptr, SIZE_MAX, argument) != 0)
        return {static_cast<UINT>(IDS_VALUE_REQUIRED), argument};
    CString checked(text.c_str());
    // A parse result of 0 means the altitude is good; any other id is the error, with the text as
    // argument.
    return {static_cast<UINT>(apx::core::RealFormat16.Parse(checked, m_settings.metric)), text};
}

RadarTrackConversion::LineError RadarTrackConversion::ParseAltitude(const std::string& text,
                                                                    double& feet) {
    const apx::core::RealFieldFormat& format = apx::core::RealFormat16;
    const LineError checked = CheckAltitude(text);
    // An altitude above the format's maximum is set to that maximum with a queued warning rather
    // than refused. The warning shows the maximum in the file's unit.
    if (checked.id == IDS_VALUE_ABOVE_MAXIMUM) {
        CString maximum;
        format.Format(maximum, format.ConvertValue(format.GetMax(), false, m_settings.metric),
                      m_settings.metric);
        QueueWarning(" altitude " + text + " is too high - set to " +
                     TrimBlanks(maximum.GetString()) + " " +
                     apx::core::UnitAbbreviation(format.GetUnit(m_settings.metric)));
        feet = format.GetMax();
        return {};
    }
    if (checked.id != 0) return checked;
    feet = format.ConvertValue(std::strtod(text.c_str(), nullptr), m_settings.metric, false);
    return {};
}

bool RadarTrackConversion::CompletePending() {
    // A plan with no points gets no record and no log line.
    if (!m_hasPending || m_points == 0) return true;
    m_hasPending = false;
    // Offsets are byte positions in the point file. For example, with 160 bytes written, 16-byte
    // points and 3 points, the first offset is 112 and the last is 144.
    m_pending.lastOffset =
        static_cast<std::int32_t>(m_tkBytes - static_cast<long>(kRadarTrackPointSize));
    m_pending.firstOffset =
        static_cast<std::int32_t>(m_tkBytes - static_cast<long>(kRadarTrackPointSize) * m_points);
    std::string text;
    if (!m_checkOnly) {
        const auto bytes = m_pending.Encode();
        if (!WriteAll(m_fp, bytes.data(), bytes.size())) return false;
        m_fpBytes += static_cast<long>(bytes.size());
        text = "Wrote ";
    } else {
        text = "Checking ";
    }
    m_host.Log(ToStringEx(
        (text + "flight " + m_pending.flightId + " - " + std::to_string(m_points) + " points\n")));
    // Warnings queued while reading this plan and its points are logged after the plan's line.
    if (!m_warnings.empty()) m_host.Log(ToStringEx(m_warnings));
    return true;
}

void RadarTrackConversion::QueueWarning(const std::string& text) {
    // Warnings are kept per flight and cleared when the next plan line is handled.
    m_warnings += "   " + LoadText(IDS_WARNING_CAPTION) + ":" + text + " (line " +
                  std::to_string(m_line) + ")\n";
}

void RadarTrackConversion::HandleLineError(const LineError& error) {
    m_host.LogLineError(error.id, error.argument.c_str(), m_line);
    // Only the first error id is kept; it decides whether the run ends as not processed.
    if (m_firstError == 0) m_firstError = error.id;
    // After the continue-all answer no more questions are asked, and reading goes on without
    // writing.
    if (m_askNoMore) return;
    switch (m_host.AskContinue()) {
        case RadarConversionHost::kContinue:
            break;
        case RadarConversionHost::kContinueAll:
            m_checkOnly = true;
            m_askNoMore = true;
            break;
        case RadarConversionHost::kStop:
            // Stop ends the read loop. The pending plan is not written, and the result carries the
            // stopped code with no detail.
            m_error = kRadarStopped;
            m_detail.clear();
            m_stop = true;
            break;
    }
}

}  // namespace apx::import
