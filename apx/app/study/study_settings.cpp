#include "apx/app/study/study_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "apx/core/tables/csv_text_file.h"
#include "apx/core/text/safe_file.h"
#include "apx/core/values/number_text.h"
#include "apx/core/values/units.h"
#include "engines/common/study_csv.h"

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
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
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

using Fields = std::vector<std::string>;

void WriteFields(core::CsvTextFile& csv, const Fields& fields) {
    csv.SetFieldCount(static_cast<int>(fields.size()));
    for (size_t i = 0; i < fields.size(); ++i)
        csv.SetField(static_cast<int>(i) + 1, fields[i].c_str());
    csv.WriteLine();
}

// The unread lines that stood before the line of `key` (empty: after every line).
void WriteUnreadBefore(core::CsvTextFile& csv, const UnreadLines& unread, const std::string& key) {
    for (const UnreadLine& line : unread)
        if (line.nextKey == key) csv.WriteText(line.text, true);
}

Fields ListFields(const Setting& s, const AircraftLists& lists, const RefusedListLines& kept) {
    const std::vector<std::string>& ids = lists[static_cast<size_t>(s.list - 1)];
    if (const RefusedListLine* line = KeptLine(kept, s.list, ids)) return line->fields;
    // A blank identifier is never listed: a reader would not take it back.
    Fields fields = {s.key, ""};
    for (const std::string& id : ids)
        if (!TrimmedRight(id).empty()) fields.push_back(Upper(TrimmedRight(id)));
    fields[1] = std::to_string(fields.size() - 2);
    return fields;
}

// The fields of a setting's line as it is written, the key first.
Fields SettingFields(const Setting& s, const StudyHeader& h, const AircraftLists& lists,
                     const RefusedListLines& kept) {
    switch (s.kind) {
        case Kind::List:
            return ListFields(s, lists, kept);
        case Kind::Real:
            return {s.key, core::FixedText(h.*s.real, 1)};
        case Kind::Text:
            return {s.key, (h.*s.text).str()};
        case Kind::Units:
            return {s.key, h.*s.flag == 1 ? "M" : "E"};
        case Kind::YesNo:
            return {s.key, h.*s.flag == 1 ? "Y" : "N"};
        case Kind::Degrees:
            return {s.key, core::FixedText((h.*s.point).lat * kDegreesPerRadian, 6),
                    core::FixedText((h.*s.point).lon * kDegreesPerRadian, 6)};
    }
    return {s.key};
}

// Whether a list line's count can stand: a whole number that promises no more identifiers
// than the line holds or than a line was ever meant to hold.
bool IsUsableCount(const std::string& count, std::size_t present) {
    if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos) return false;
    if (count.size() > 9) return false;
    const auto n = static_cast<std::size_t>(std::stol(count));
    return n <= present || n <= static_cast<std::size_t>(kListLimit);
}

// Field n of the line as a finite number written whole, as the settings are written; the
// real settings are floats, so a number beyond a float (it would be read as infinite and
// written back so) is none either.
std::optional<double> FieldNumber(const engines::StudyCsvLine& line, int n) {
    std::string_view text = line.field(n);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(static_cast<float>(v)))
        return std::nullopt;
    return v;
}

// Whether the line holds a value its setting can take: the numbers must be numbers. A text
// may be missing with its comma: the conversion writes empty ones as the key alone.
bool IsReadable(const engines::StudyCsvLine& line, const Setting& s) {
    switch (s.kind) {
        case Kind::Real:
            return FieldNumber(line, 2).has_value();
        case Kind::Degrees:
            return FieldNumber(line, 2).has_value() && FieldNumber(line, 3).has_value();
        default:
            return true;
    }
}

// Reports on a list line are the last line's: an earlier line of the list is not read.
template <class Entries>
void ForgetList(Entries& entries, int list) {
    std::erase_if(entries, [list](const auto& entry) { return entry.list == list; });
}

// The count is a bound, not an order: the identifiers on the line are what is read. A count
// that cannot stand is refused, one that differs from the identifiers corrected.
void ReadListLine(const engines::StudyCsvLine& line, const Setting& s, AircraftLists& lists,
                  SettingsAsRead* asRead) {
    std::vector<std::string>& ids = lists[static_cast<size_t>(s.list - 1)];
    ids = engines::listIdentifiers(line);
    if (asRead == nullptr) return;
    ForgetList(asRead->refused, s.list);
    ForgetList(asRead->corrected, s.list);
    const std::string& count = line.field(2);
    if (!IsUsableCount(count, ids.size()))
        asRead->refused.push_back({s.list, line.fields, {}});
    else if (std::stoul(count) != ids.size())
        asRead->corrected.push_back({s.list, count, ids.size()});
}

void ReadSetting(const engines::StudyCsvLine& line, const Setting& s, StudyHeader& h,
                 AircraftLists& lists, SettingsAsRead* asRead) {
    const std::string& value = line.field(2);
    switch (s.kind) {
        case Kind::List:
            ReadListLine(line, s, lists, asRead);
            break;
        case Kind::Real:
            h.*s.real = static_cast<float>(*FieldNumber(line, 2));
            break;
        case Kind::Text:
            h.*s.text = engines::textValue(line).c_str();
            break;
        case Kind::Units:
            h.*s.flag = Upper(value) == "M" ? 1 : 0;
            break;
        case Kind::YesNo:
            h.*s.flag = Upper(value) == "Y" ? 1 : 0;
            break;
        case Kind::Degrees:
            h.*s.point = {*FieldNumber(line, 2) / kDegreesPerRadian,
                          *FieldNumber(line, 3) / kDegreesPerRadian};
            break;
    }
}

const Setting* FindSetting(const std::string& key) {
    for (const Setting& s : Settings())
        if (Upper(key) == s.key) return &s;
    return nullptr;
}

// The place of a setting's line in the written file; past the last for none.
std::size_t WrittenPlace(const std::string& key) {
    const std::vector<Setting>& settings = Settings();
    std::size_t place = 0;
    while (place < settings.size() && key != settings[place].key) ++place;
    return place;
}

// A kept line of a setting's key goes before that setting's own line, so that a reader that
// takes the later of two lines takes the program's.
void PlaceBeforeOwnLine(UnreadLine& line, const Setting* own) {
    if (own != nullptr && WrittenPlace(line.nextKey) > WrittenPlace(own->key))
        line.nextKey = own->key;
}

void NoteRepeatedKey(std::vector<RepeatedKey>& repeated, const std::string& key,
                     std::map<std::string, int>& firstLine, int number) {
    const auto [first, isNew] = firstLine.emplace(key, number);
    if (isNew) return;
    const auto known = std::find_if(repeated.begin(), repeated.end(),
                                    [&key](const RepeatedKey& r) { return r.key == key; });
    if (known == repeated.end())
        repeated.push_back({key, {first->second, number}});
    else
        known->lines.push_back(number);
}

}  // namespace

const char* ListKey(int list) {
    for (const Setting& s : Settings())
        if (s.kind == Kind::List && s.list == list) return s.key;
    return "";
}

bool WriteStudySettings(const std::string& path, const StudyHeader& header,
                        const AircraftLists& lists, const SettingsAsRead& asRead) {
    size_t longest = 0;
    for (const auto& ids : lists) longest = std::max(longest, ids.size() + 2);
    for (const RefusedListLine& line : asRead.refused)
        longest = std::max(longest, line.fields.size());
    core::CsvTextFile csv(kSeparator, kQuote, kLineSize,
                          std::max(kWrittenFields, static_cast<int>(longest)),
                          core::CsvTextFile::kTrimBoth);
    csv.SetLineEnd("\r\n");
    csv.SetLastLineEnded(asRead.form.lastLineEnded);
    if (!csv.Open(core::CsvTextFile::kWrite, path.c_str(), 2)) return false;
    if (asRead.form.byteOrderMark) csv.WriteText(kByteOrderMark, false);
    const auto& standIns = asRead.keptByUnread;
    for (const Setting& s : Settings()) {
        WriteUnreadBefore(csv, asRead.unread, s.key);
        const Fields fields = SettingFields(s, header, lists, asRead.refused);
        if (std::find(standIns.begin(), standIns.end(), fields) == standIns.end())
            WriteFields(csv, fields);
    }
    WriteUnreadBefore(csv, asRead.unread, "");
    return csv.Close();
}

bool ReadStudySettings(const std::string& path, StudyHeader& header, AircraftLists& lists,
                       SettingsAsRead* asRead, engines::StudyCsvStatus* status) {
    engines::StudyCsvFile file;
    const engines::StudyCsvStatus read = engines::readStudyCsv(core::ExistingFile(path), file);
    if (status != nullptr) *status = read;
    if (read != engines::StudyCsvStatus::Read) return false;
    UnreadLines unread;
    std::vector<const Setting*> unreadKeys;  // the setting each unread line names, if any
    std::vector<RepeatedKey> repeated;
    std::map<std::string, int> firstLine;
    std::size_t placed = 0;  // the unread lines before this one know the key that follows them
    for (const engines::StudyCsvLine& line : file.lines) {
        const Setting* s = FindSetting(line.field(1));
        if (s == nullptr || !line.readable || !IsReadable(line, *s)) {
            unread.push_back({line.number, line.text, {}});
            unreadKeys.push_back(s);
            continue;
        }
        NoteRepeatedKey(repeated, s->key, firstLine, line.number);
        ReadSetting(line, *s, header, lists, asRead);
        for (; placed < unread.size(); ++placed) unread[placed].nextKey = s->key;
    }
    if (asRead == nullptr) return true;
    asRead->keptByUnread.clear();
    for (std::size_t i = 0; i < unread.size(); ++i) {
        const Setting* own = unreadKeys[i];
        PlaceBeforeOwnLine(unread[i], own);
        if (own == nullptr || firstLine.count(own->key) != 0) continue;
        Fields fields = SettingFields(*own, header, lists, {});
        auto& standIns = asRead->keptByUnread;
        if (std::find(standIns.begin(), standIns.end(), fields) == standIns.end())
            standIns.push_back(std::move(fields));
    }
    asRead->unread = std::move(unread);
    asRead->repeated = std::move(repeated);
    asRead->holdsNothing = file.holdsNothing();
    asRead->form = {file.byteOrderMark, file.lastLineEnded};
    return true;
}

}  // namespace apx::app
