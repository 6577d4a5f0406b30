/*
 * Reads the previous study's binary header into a StudyConversionMaps record and writes the
 * converted study's header and settings file from that record. HeaderInput wraps the open file so
 * that each fixed-size value, length-prefixed text and blank-cut word fails on a short read.
 * ReadVersion600 reads the fields in file order and stops at the first failure, keeping whatever
 * it had already stored. ReadPreviousStudyFiles finds and opens the header file and puts the
 * file's path in front of any fault. WriteVersion700 writes a header stamped with the current
 * time, then the settings lines in a fixed order.
 */
#include "apx/conversion/study_conversion_maps.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "apx/app/study/study_header.h"
#include "apx/app/study/study_settings.h"
#include "apx/conversion/conversion_text.h"
#include "apx/core/values/apx_map.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/number_text.h"
#include "apx/core/values/study_ranges.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"

namespace apx::conversion {

namespace {

// This is 180 divided by pi. It turns the stored radian origin into the degrees written on the
// RADAR_LAT/LONG line.
constexpr double kDegreesPerRadian = 57.29577951308232;
// The previous reader's buffers, each less its terminating zero.
constexpr size_t kDescriptionRoom = 254;
constexpr size_t kAirportRoom = 4;
constexpr size_t kIdentifierRoom = 15;

// Every read checked: a file that ends early fails the reader.
class HeaderInput {
public:
    explicit HeaderInput(std::FILE* file) : m_file(file) {}

    template <class T>
    bool Get(T& value) {
        unsigned char bytes[sizeof(T)];
        // A short read returns false before the copy, so `value` keeps what it held.
        if (std::fread(bytes, 1, sizeof(T), m_file) != sizeof(T)) return false;
        std::memcpy(&value, bytes, sizeof(T));  // the program runs little-endian only
        return true;
    }

    // A length byte and that many characters.
    bool GetText(std::string& out) {
        std::uint8_t length = 0;
        if (!Get(length)) return false;
        // The string is sized first so that fread fills its buffer directly. A length of 0 reads
        // nothing and succeeds with an empty text.
        out.assign(length, '\0');
        return std::fread(out.data(), 1, length, m_file) == length;
    }

    // A text cut at its first blank, in at most `room` characters.
    bool GetWord(std::string& out, size_t room) {
        if (!GetText(out)) return false;
        // When there is no blank, find returns npos and min keeps the whole text. For example,
        // "KBOS TOWER" becomes "KBOS". The room is checked after the cut, so only the part before
        // the blank counts.
        out.resize(std::min(out.size(), out.find(' ')));
        return out.size() <= room;
    }

private:
    std::FILE* m_file;
};

bool ReadIdentifierList(HeaderInput& in, core::SortedKeyArray& list) {
    // A count of zero or less adds no identifiers and still succeeds.
    std::int16_t count = 0;
    if (!in.Get(count)) return false;
    for (int i = 0; i < count; ++i) {
        std::string id;
        if (!in.GetWord(id, kIdentifierRoom)) return false;
        // An empty identifier makes an item without key, as the previous version did.
        new core::SortedKeyItem(id.c_str(), &list);
    }
    return true;
}

// The description's lines without their trailing blanks; empty lines are left out.
void SplitDescription(const std::string& text, core::SortedKeyArray& lines) {
    size_t start = 0;
    // The test uses <= so that a last line without a line break is still taken. An empty text
    // yields one empty line, and that line is dropped.
    while (start <= text.size()) {
        // For example, "A \r\nB" gives "A ", then the empty piece between CR and LF (dropped),
        // then "B" when find returns npos. After that, start passes the size and the loop ends.
        const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        std::string line = text.substr(start, end - start);
        // For an all-blank line, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        if (!line.empty()) new core::SortedKeyItem(line.c_str(), &lines);
        start = end + 1;
    }
}

// An empty identifier of the previous lists is never listed: it names no aircraft.
void WriteListLine(core::CsvTextFile& out, int list, const core::SortedKeyArray& ids) {
    std::vector<std::string> listed;
    for (int i = 0; i < ids.GetCount(); ++i) {
        const char* id = ids.GetAt(i)->TextKey();
        if (id != nullptr && std::string(id).find_first_not_of(' ') != std::string::npos)
            listed.emplace_back(id);
    }
    // The count field holds only the identifiers that were listed. For example, ids {"B737", "  "}
    // give three fields: the list key, 1 and B737.
    const int count = static_cast<int>(listed.size());
    out.SetFieldCount(count + 2);
    out.SetField(1, app::ListKey(list));
    out.SetFieldInt(2, count);
    for (int i = 0; i < count; ++i) out.SetField(i + 3, listed[static_cast<size_t>(i)].c_str());
    out.WriteLine();
}

// CsvTextFile fields are numbered from 1. Each text goes into the next field in the order given.
void WriteLine(core::CsvTextFile& out, std::initializer_list<const char*> fields) {
    out.SetFieldCount(static_cast<int>(fields.size()));
    int n = 1;
    for (const char* field : fields) out.SetField(n++, field);
    out.WriteLine();
}

void WriteNumberLine(core::CsvTextFile& out, const char* key, std::initializer_list<double> values,
                     int precision) {
    out.SetFieldCount(static_cast<int>(values.size()) + 1);
    out.SetField(1, key);
    int n = 2;
    // Each value is written in fixed-point notation with `precision` decimals after the key in
    // field 1.
    for (double value : values) out.SetFieldDouble(n++, value, precision, 'f');
    out.WriteLine();
}

struct NumberDefault {
    const char* key;
    double value;
};
// Each default is written on its own line with one decimal, for example 100.0 for
// TERRAIN_INTERVAL.
constexpr NumberDefault kNumberDefaults[] = {
    {"TERRAIN_INTERVAL", 100.0}, {"TERRAIN_CORNER_X", -8.0}, {"TERRAIN_CORNER_Y", -8.0},
    {"TERRAIN_SIZE_X", 16.0},    {"TERRAIN_SIZE_Y", 16.0},   {"TERRAIN_ROTATION", 0.0},
    {"ZONTRA_TENSION", 2.0},     {"ZONTRA_DEGREES", 5.0},    {"ZONTRA_METERS", 50.0},
};
// Each of these keys is written on a line by itself, with no value.
constexpr const char* kPathKeys[] = {"TERRAIN_DIR",      "POLYLINE_FILE", "CENSUS_DIR",
                                     "CENSUS_TIGER_DIR", "DXF_FILE",      "AMBIENT_DIR",
                                     "GROUND_FILE",      "BOUNDARY_FILE", "OPERATIONS_FILTER",
                                     "RADAR_INPUT",      "RADAR_OUTPUT"};

// The setup form's elevation (in the study's units), named when it is none the form takes.
std::optional<std::string> ElevationOutsideSetup(float elevation, bool metric) {
    const core::RealFieldFormat& format = core::RealFormat17;
    const double feet = format.ConvertValue(elevation, metric, false);
    // A NaN or infinite elevation is always reported, whatever the range check would give. The
    // value is converted with the study's metric flag before it is checked against the format's
    // range.
    if (std::isfinite(elevation) && core::WithinStudyRange(feet, core::RangeOf(format)))
        return std::nullopt;
    const auto shown = [&](double value) {
        // The bounds are converted back the other way, so that the message gives them in the same
        // unit as the elevation.
        return core::FixedText(format.ConvertValue(value, false, metric), format.GetDecimals());
    };
    const char* unit = metric ? " m" : " ft";
    return "elevation " + core::FixedText(elevation, format.GetDecimals()) + unit +
           " is not within " + shown(format.GetMin()) + " to " + shown(format.GetMax()) + unit;
}

}  // namespace

StudyConversionMaps::StudyConversionMaps() = default;

bool StudyConversionMaps::ReadVersion600(std::FILE* file, std::string* fault) {
    HeaderInput in(file);
    // The version is a 2-byte word and is stored even when it does not match, so the record shows
    // what was read.
    if (!in.Get(version) || version != app::kPreviousStudyVersion) return false;
    std::int32_t stored = 0;
    // The units word (2 bytes) comes first, then the creation time as 4-byte seconds.
    if (!in.Get(units) || !in.Get(stored)) return false;
    // Any other word would have the converted study's lengths read in the wrong units.
    if (units != 0 && units != 1) {
        if (fault != nullptr)
            *fault = "its units word is " + std::to_string(units) + " (0 for feet, 1 for metres)";
        return false;
    }
    const std::time_t time = stored;
    // The 32-bit seconds are widened to time_t and broken down into local calendar time in
    // `created`.
    localtime_r(&time, &created);
    // The length byte cannot exceed 255, so the room check refuses only a description of exactly
    // 255 characters.
    if (!in.GetText(description) || description.size() > kDescriptionRoom) return false;
    SplitDescription(description, DescriptionLines);
    if (!in.GetWord(airport, kAirportRoom)) return false;
    // The origin is read as two doubles in radians, latitude first, followed by a float elevation.
    if (!in.Get(originLat) || !in.Get(originLon) || !in.Get(elevation)) return false;
    if (const auto why = ElevationOutsideSetup(elevation, units == 1)) {
        if (fault != nullptr) *fault = "its " + *why;
        return false;
    }
    // The converted study could not be opened on an origin that is no study centre.
    if (!core::ApxMap::IsValidOrigin(originLat, originLon, true)) return false;
    originLatDeg = originLat * kDegreesPerRadian;
    originLonDeg = originLon * kDegreesPerRadian;
    // The && makes the substitution list be read only after the civil aircraft list was read
    // whole.
    return ReadIdentifierList(in, CivilAircraftIds) && ReadIdentifierList(in, SubstitutionIds);
}

void StudyConversionMaps::CopyFrom(const StudyConversionMaps& old) {
    units = old.units;
    created = old.created;
    // The lines are appended to whatever DescriptionLines already holds. `version` itself is not
    // copied.
    if (old.version == app::kPreviousStudyVersion)
        for (int i = 0; i < old.DescriptionLines.GetCount(); ++i)
            DescriptionLines.Add(old.DescriptionLines.GetAt(i));
    description = old.description;
    airport = old.airport;
    originLat = old.originLat;
    originLon = old.originLon;
    originLatDeg = old.originLatDeg;
    originLonDeg = old.originLonDeg;
    elevation = old.elevation;
}

bool StudyConversionMaps::WriteVersion700(core::CsvTextFile& settings, std::FILE* header) const {
    StudyHeader written;
    written.units = units;
    // The written header's creation time is the moment of writing, not the old study's `created`.
    written.created = static_cast<std::int32_t>(std::time(nullptr));
    // These pointers point into this record's strings, so the record must outlive
    // WriteStudyHeader's use of them.
    written.description = description.c_str();
    written.airport = airport.c_str();
    written.origin = {originLat, originLon};
    written.elevation = elevation;
    const bool headerWritten = WriteStudyHeader(header, written);

    // The study document reads and writes its settings file with CR LF.
    settings.SetLineEnd("\r\n");
    // The 28 lines are 4 lists, 9 number defaults, 11 path keys, 3 radar flags and the origin, in
    // that order. They are written whatever the header write gave, and the result reports only the
    // header write.
    WriteListLine(settings, app::kListCivil, CivilAircraftIds);
    WriteListLine(settings, app::kListSubstitutions, SubstitutionIds);
    WriteListLine(settings, app::kListHelicopters, HelicopterIds);
    WriteListLine(settings, app::kListMilitary, MilitaryAircraftIds);
    for (const NumberDefault& line : kNumberDefaults)
        WriteNumberLine(settings, line.key, {line.value}, 1);
    for (const char* key : kPathKeys) WriteLine(settings, {key});
    WriteLine(settings, {"RADAR_UNITS", "E"});
    WriteLine(settings, {"RADAR_STUDY_CENTER", "N"});
    WriteLine(settings, {"RADAR_USE_LAT/LONGS", "N"});
    // The origin is written in degrees with 6 decimals.
    WriteNumberLine(settings, "RADAR_LAT/LONG", {originLatDeg, originLonDeg}, 6);
    return headerWritten;
}

bool ReadPreviousStudyFiles(const std::filesystem::path& oldFolder, StudyConversionMaps& old,
                            std::string* fault) {
    // The header file's name comes from the study template, and it is found in any letter case.
    const auto path = platform::findNamedFile(oldFolder, TemplateTableName(IDR_STUDY));
    if (!path) return false;
    std::FILE* file = std::fopen(path->c_str(), "rb");
    if (file == nullptr) return false;
    std::string why;
    // A local string collects the fault so that the path can be put in front of it below.
    const bool read = old.ReadVersion600(file, &why);
    // The file is closed whether or not the read succeeded.
    std::fclose(file);
    // Only the units and elevation checks fill `why`. That gives, for example, "\"<path>\": its
    // units word is 7 (0 for feet, 1 for metres)."
    if (!why.empty() && fault != nullptr) *fault = "\"" + path->string() + "\": " + why + ".";
    return read;
}

}  // namespace apx::conversion
