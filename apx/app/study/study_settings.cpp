#include "apx/app/study/study_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "apx/core/tables/csv_text_file.h"
#include "apx/core/values/units.h"

namespace apx::app {

namespace {

enum class Kind { List, Real, Text, Units, YesNo, Degrees };

struct Setting {
    const char* key;
    Kind kind;
    int list = 0;
    float StudyHeader::*real = nullptr;
    CString StudyHeader::*text = nullptr;
    std::int32_t StudyHeader::*flag = nullptr;
    StudyHeader::LatLong StudyHeader::*point = nullptr;
};

Setting List(const char* key, int list) { return {key, Kind::List, list}; }
Setting Real(const char* key, float StudyHeader::*m) { return {key, Kind::Real, 0, m}; }
Setting Text(const char* key, CString StudyHeader::*m) { return {key, Kind::Text, 0, nullptr, m}; }
Setting Flag(const char* key, Kind kind, std::int32_t StudyHeader::*m) {
    return {key, kind, 0, nullptr, nullptr, m};
}

// The lines in the order they are written.
const std::vector<Setting>& Settings() {
    static const std::vector<Setting> settings = {
        List("CIVIL_AIRCRAFT", kListCivil),
        List("SUBSTITUTIONS", kListSubstitutions),
        List("HELICOPTERS", kListHelicopters),
        List("MILITARY_AIRCRAFT", kListMilitary),
        Real("TERRAIN_INTERVAL", &StudyHeader::terrainInterval),
        Real("TERRAIN_CORNER_X", &StudyHeader::terrainCornerX),
        Real("TERRAIN_CORNER_Y", &StudyHeader::terrainCornerY),
        Real("TERRAIN_SIZE_X", &StudyHeader::terrainSizeX),
        Real("TERRAIN_SIZE_Y", &StudyHeader::terrainSizeY),
        Real("TERRAIN_ROTATION", &StudyHeader::terrainRotation),
        Real("ZONTRA_TENSION", &StudyHeader::contourTension),
        Real("ZONTRA_DEGREES", &StudyHeader::contourDegrees),
        Real("ZONTRA_METERS", &StudyHeader::contourMeters),
        Text("TERRAIN_DIR", &StudyHeader::terrainDir),
        Text("POLYLINE_FILE", &StudyHeader::polylineFile),
        Text("CENSUS_DIR", &StudyHeader::censusDir),
        Text("CENSUS_TIGER_DIR", &StudyHeader::tigerDir),
        Text("DXF_FILE", &StudyHeader::dxfFile),
        Text("AMBIENT_DIR", &StudyHeader::ambientDir),
        Text("BOUNDARY_FILE", &StudyHeader::boundaryFile),
        Text("GROUND_FILE", &StudyHeader::groundFile),
        Text("OPERATIONS_FILTER", &StudyHeader::operationsFilter),
        Text("RADAR_INPUT", &StudyHeader::radarInput),
        Text("RADAR_OUTPUT", &StudyHeader::radarOutput),
        Flag("RADAR_UNITS", Kind::Units, &StudyHeader::radarMetric),
        Flag("RADAR_STUDY_CENTER", Kind::YesNo, &StudyHeader::radarStudyCenter),
        Flag("RADAR_USE_LAT/LONGS", Kind::YesNo, &StudyHeader::radarUseLatLong),
        {"RADAR_LAT/LONG", Kind::Degrees, 0, nullptr, nullptr, nullptr, &StudyHeader::radarCenter},
        Text("ACFT_MENU_TYPE", &StudyHeader::acftMenuType),
    };
    return settings;
}

constexpr char kSeparator = ',';
constexpr char kQuote = '"';
constexpr int kLineSize = 5000;
constexpr int kWrittenFields = 500;  // at least; a longer list writes all its identifiers
constexpr double kDegreesPerRadian = 180.0 / core::units::kPi;

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string TrimmedRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The refused line of the list as it was read, while the list is what was taken from it.
const RefusedListLine* KeptLine(const RefusedListLines& kept, int list,
                                const std::vector<std::string>& ids) {
    for (const RefusedListLine& line : kept)
        if (line.list == list && line.taken == ids) return &line;
    return nullptr;
}

void WriteFields(core::CsvTextFile& csv, const std::vector<std::string>& fields) {
    csv.SetFieldCount(static_cast<int>(fields.size()));
    for (size_t i = 0; i < fields.size(); ++i)
        csv.SetField(static_cast<int>(i) + 1, fields[i].c_str());
    csv.WriteLine();
}

// The unread lines that stood before the line of `key` (empty: after every line).
void WriteUnreadBefore(core::CsvTextFile& csv, const UnreadLines& unread, const std::string& key) {
    for (const UnreadLine& line : unread)
        if (line.nextKey == key) csv.WriteText(line.text, line.ended);
}

void WriteSetting(core::CsvTextFile& csv, const Setting& s, const StudyHeader& h,
                  const AircraftLists& lists, const RefusedListLines& kept) {
    switch (s.kind) {
        case Kind::List: {
            const std::vector<std::string>& ids = lists[static_cast<size_t>(s.list - 1)];
            if (const RefusedListLine* line = KeptLine(kept, s.list, ids))
                return WriteFields(csv, line->fields);
            // A blank identifier is never listed: a reader would not take it back.
            std::vector<std::string> listed;
            for (const std::string& id : ids)
                if (!TrimmedRight(id).empty()) listed.push_back(Upper(TrimmedRight(id)));
            csv.SetFieldCount(static_cast<int>(listed.size()) + 2);
            csv.SetFieldInt(2, static_cast<int>(listed.size()));
            for (size_t i = 0; i < listed.size(); ++i)
                csv.SetField(static_cast<int>(i) + 3, listed[i].c_str());
            break;
        }
        case Kind::Real:
            csv.SetFieldCount(2);
            csv.SetFieldDouble(2, h.*s.real, 1, 'f');
            break;
        case Kind::Text:
            csv.SetFieldCount(2);
            csv.SetField(2, (h.*s.text).GetString());
            break;
        case Kind::Units:
            csv.SetFieldCount(2);
            csv.SetField(2, h.*s.flag == 1 ? "M" : "E");
            break;
        case Kind::YesNo:
            csv.SetFieldCount(2);
            csv.SetField(2, h.*s.flag == 1 ? "Y" : "N");
            break;
        case Kind::Degrees:
            csv.SetFieldCount(3);
            csv.SetFieldDouble(2, (h.*s.point).lat * kDegreesPerRadian, 6, 'f');
            csv.SetFieldDouble(3, (h.*s.point).lon * kDegreesPerRadian, 6, 'f');
            break;
    }
    csv.SetField(1, s.key);
    csv.WriteLine();
}

// Whether a list line's count can stand: a whole number that promises no more identifiers
// than the line holds or than a line was ever meant to hold.
bool IsUsableCount(const CString& text, std::size_t present) {
    const std::string count = text.str();
    if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos) return false;
    if (count.size() > 9) return false;
    const auto n = static_cast<std::size_t>(std::stol(count));
    return n <= present || n <= static_cast<std::size_t>(kListLimit);
}

// Every field of the line as read.
std::vector<std::string> LineFields(const core::CsvTextFile& csv) {
    std::vector<std::string> fields;
    CString field;
    for (int i = 1; i <= csv.GetFieldCount(); ++i) {
        csv.GetField(i, field);
        fields.push_back(field.str());
    }
    return fields;
}

// Field n of the line as a finite number written whole, as the settings are written.
std::optional<double> FieldNumber(const core::CsvTextFile& csv, int n) {
    CString field;
    if (!csv.GetField(n, field)) return std::nullopt;
    std::string_view text = field.GetString();
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Whether the line holds a value its setting can take: the numbers must be numbers. A text
// may be missing with its comma: the conversion writes empty ones as the key alone.
bool IsReadable(const core::CsvTextFile& csv, const Setting& s) {
    switch (s.kind) {
        case Kind::Real:
            return FieldNumber(csv, 2).has_value();
        case Kind::Degrees:
            return FieldNumber(csv, 2).has_value() && FieldNumber(csv, 3).has_value();
        default:
            return true;
    }
}

// The count is a bound, not an order: the identifiers on the line are what is read. A count
// that cannot stand is refused, one that differs from the identifiers corrected.
void ReadListLine(const core::CsvTextFile& csv, const Setting& s, AircraftLists& lists,
                  SettingsDamage* damage) {
    std::vector<std::string>& ids = lists[static_cast<size_t>(s.list - 1)];
    ids.clear();
    for (int i = 3; i <= csv.GetFieldCount(); ++i) {
        CString id;
        csv.GetField(i, id);
        id.TrimLeft();
        id.TrimRight();
        if (!id.IsEmpty()) ids.push_back(id.str());
    }
    if (damage == nullptr) return;
    CString count;
    csv.GetField(2, count);
    if (!IsUsableCount(count, ids.size()))
        damage->refused.push_back({s.list, LineFields(csv), {}});
    else if (std::stoul(count.str()) != ids.size())
        damage->corrected.push_back({s.list, count.str(), ids.size()});
}

void ReadSetting(const core::CsvTextFile& csv, const Setting& s, StudyHeader& h,
                 AircraftLists& lists, SettingsDamage* damage) {
    CString value;
    csv.GetField(2, value);
    switch (s.kind) {
        case Kind::List:
            ReadListLine(csv, s, lists, damage);
            break;
        case Kind::Real:
            h.*s.real = static_cast<float>(*FieldNumber(csv, 2));
            break;
        case Kind::Text:
            // One character is how an empty field comes back.
            h.*s.text = value.GetLength() == 1 ? CString() : value;
            break;
        case Kind::Units:
            h.*s.flag = Upper(value.str()) == "M" ? 1 : 0;
            break;
        case Kind::YesNo:
            h.*s.flag = Upper(value.str()) == "Y" ? 1 : 0;
            break;
        case Kind::Degrees:
            h.*s.point = {*FieldNumber(csv, 2) / kDegreesPerRadian,
                          *FieldNumber(csv, 3) / kDegreesPerRadian};
            break;
    }
}

bool HasLoneCarriageReturn(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char previous = '\0';
    for (char c; file.get(c); previous = c)
        if (previous == '\r' && c != '\n') return true;
    return previous == '\r';
}

const Setting* FindSetting(const std::string& key) {
    for (const Setting& s : Settings())
        if (Upper(key) == s.key) return &s;
    return nullptr;
}

}  // namespace

const char* ListKey(int list) {
    for (const Setting& s : Settings())
        if (s.kind == Kind::List && s.list == list) return s.key;
    return "";
}

bool WriteStudySettings(const std::string& path, const StudyHeader& header,
                        const AircraftLists& lists, const RefusedListLines& kept,
                        const UnreadLines& unread) {
    size_t longest = 0;
    for (const auto& ids : lists) longest = std::max(longest, ids.size() + 2);
    for (const RefusedListLine& line : kept) longest = std::max(longest, line.fields.size());
    core::CsvTextFile csv(kSeparator, kQuote, kLineSize,
                          std::max(kWrittenFields, static_cast<int>(longest)),
                          core::CsvTextFile::kTrimBoth);
    csv.SetLineEnd("\r\n");
    if (!csv.Open(core::CsvTextFile::kWrite, path.c_str(), 2)) return false;
    for (const Setting& s : Settings()) {
        WriteUnreadBefore(csv, unread, s.key);
        WriteSetting(csv, s, header, lists, kept);
    }
    WriteUnreadBefore(csv, unread, "");
    return csv.Close();
}

bool ReadStudySettings(const std::string& path, StudyHeader& header, AircraftLists& lists,
                       SettingsDamage* damage) {
    // Lines ended by CR alone would run together into one.
    if (HasLoneCarriageReturn(path)) return false;
    // As many fields as any line was written with.
    core::CsvTextFile csv(kSeparator, kQuote, kLineSize, INT_MAX, core::CsvTextFile::kTrimBoth);
    if (!csv.Open(core::CsvTextFile::kRead, path.c_str(), 0)) return false;
    UnreadLines unread;
    std::size_t placed = 0;  // the unread lines before this one know the key that follows them
    while (csv.ReadLine()) {
        CString key;
        csv.GetField(1, key);
        // The program ends every line it writes: a line without its end was cut.
        const Setting* s = FindSetting(key.str());
        if (s == nullptr || !csv.IsLineEnded() || !IsReadable(csv, *s)) {
            unread.push_back({csv.GetLineNumber(), csv.GetLineText(), csv.IsLineEnded(), {}});
            continue;
        }
        ReadSetting(csv, *s, header, lists, damage);
        for (; placed < unread.size(); ++placed) unread[placed].nextKey = s->key;
    }
    if (damage != nullptr) damage->unread = std::move(unread);
    return true;
}

}  // namespace apx::app
