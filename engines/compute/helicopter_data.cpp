/*
 * Reads the helicopter data text into a fixed table of 22 records. Each record is a fixed run of
 * lines: an identifier line, 23 skipped lines, a speed line, 12 skipped lines and eight level
 * rows, all parsed by fixed columns of eight characters. After reading, every record, read or not,
 * gets its rotor diameter, rotor speed and tip-Mach coefficients from the built-in rotor types,
 * matched by identifier prefix. The path overload finds the file in the system folder, reads it
 * within the control-file bound and parses the text. Lookup matches a trimmed 13-character
 * identifier.
 */
#include "helicopter_data.h"

#include <cstdlib>
#include <sstream>

#include "input_bounds.h"
#include "platform/base/file_lookup.h"
#include "platform/base/input_file.h"
#include "text_helpers.h"

namespace apx::compute {

namespace {

constexpr std::size_t kIdentifierLength = 13;
constexpr std::size_t kLineLimit = 255;
constexpr std::size_t kFieldWidth = 8;
// Start columns of the speed fields of modes 0, 1 and 2 on the speed line.
constexpr std::size_t kSpeedColumns[kHeliDataModes] = {14, 46, 86};
// First column of each mode's five angle fields on a level row. Mode 0 spans columns 7 to 46, so
// the three groups sit back to back at 7, 47 and 87.
constexpr std::size_t kGroupColumns[kHeliDataModes] = {7, 47, 87};
constexpr int kFilledRows = 8;

struct RotorType {
    const char* name;
    float diameter;
    float speed;
    std::array<std::array<float, 3>, 3> tipMach;
};

// The last row is the default.
// clang-format off
constexpr RotorType kRotorTypes[] = {
    {"CH47D", 60, 225, {{{0, 36.97f, 1418.53f}, {0, 42.21f, 2213.44f}, {0, 33.86f, 527.01f}}}},
    {"H500D", 26.41f, 492, {{{-0.27f, 24.06f, 810.41f}, {-0.17f, -17.5f, 183.63f}, {0.2f, 20.04f, 470.06f}}}},
    {"A109", 36.09f, 385, {{{-0.1f, 46.03f, 249.37f}, {0.1f, 53.26f, 318.98f}, {0.65f, 53.98f, 746.9f}}}},
    {"S70", 53.67f, 285, {{{0.03f, 17.47f, 1207.72f}, {-0.73f, 9.86f, 988.71f}, {-0.87f, 25.33f, 734.35f}}}},
    {"S-76", 44, 293, {{{-0.03f, 84.33f, 945.34f}, {-0.01f, 73.8f, 1346.11f}, {0.16f, 80.73f, 803.32f}}}},
    {"SA365N", 39.1f, 365, {{{-0.04f, 28.23f, 350.61f}, {0.58f, 20.77f, 591.75f}, {0.09f, 25.5f, 321.28f}}}},
    {"SA355F", 35.07f, 394, {{{0.1f, 33.68f, 473.99f}, {0.13f, 25.56f, 587.59f}, {-0.05f, 42.77f, 562.23f}}}},
    {"SA350D", 35.11f, 386, {{{0.04f, 28.23f, 350.61f}, {0.58f, 20.77f, 591.75f}, {0.09f, 25.5f, 321.28f}}}},
    {"B222", 39.8f, 348, {{{-0.06f, 39.29f, 119.05f}, {0.09f, 26.44f, 59.52f}, {-0.27f, 75, 178.57f}}}},
};
// clang-format on

// One line of at most 255 characters; CR LF and LF ends alike, nothing past the end.
std::string nextLine(std::istream& in) {
    std::string line;
    // At the end of the stream an empty line comes back, so a record cut short reads as blank
    // lines and zero fields.
    if (!std::getline(in, line)) return {};
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLineLimit) line.resize(kLineLimit);
    return line;
}

void skipLines(std::istream& in, int count) {
    for (int i = 0; i < count; ++i) nextLine(in);
}

// The decimal number of the fixed-width field at `column`; 0 when the field holds none.
float field(const std::string& line, std::size_t column) {
    // A field starting past the line end reads 0. A field cut short by the line end parses what
    // remains, and strtof stops at the first character it cannot use: '  65.3ab' gives 65.3.
    if (column >= line.size()) return 0;
    const std::string text = line.substr(column, kFieldWidth);
    return std::strtof(text.c_str(), nullptr);
}

void readRecord(std::istream& in, HeliDataRecord& record) {
    const std::string first = nextLine(in);
    record.identifier = std::string(
        trimmedRight(std::string_view(first).substr(0, std::min(first.size(), kIdentifierLength))));
    // Each record takes 45 lines: the identifier, 23 skipped, the speeds, 12 skipped and 8 level
    // rows.
    skipLines(in, 23);
    const std::string speeds = nextLine(in);
    for (int m = 0; m < kHeliDataModes; ++m)
        record.referenceSpeeds[static_cast<std::size_t>(m)] = field(speeds, kSpeedColumns[m]);
    skipLines(in, 12);
    for (std::size_t row = 0; row < kFilledRows; ++row) {
        const std::string line = nextLine(in);
        for (std::size_t m = 0; m < kHeliDataModes; ++m)
            for (std::size_t a = 0; a < kHeliDataAngles; ++a)
                record.levels[m][row][a] = field(line, kGroupColumns[m] + a * kFieldWidth);
    }
}

}  // namespace

void setRotorData(HeliDataRecord& record) {
    // The last matching name in table order wins. With no match, or an empty identifier, the
    // default in the last row stays.
    const RotorType* type = &std::end(kRotorTypes)[-1];
    for (const RotorType& t : kRotorTypes)
        if (!record.identifier.empty() && std::string_view(record.identifier).starts_with(t.name))
            type = &t;
    record.rotorDiameter = type->diameter;
    record.rotorSpeed = type->speed;
    record.tipMach = type->tipMach;
}

HeliDataTable readHeliData(std::istream& in) {
    HeliDataTable table{};
    for (HeliDataRecord& record : table) {
        // The stream is tested only before a record, so a record that meets the end still consumes
        // its blank lines; the records after it stay empty.
        if (!in) break;
        readRecord(in, record);
    }
    // Runs over all 22 records, so unread records, whose identifiers are empty, take the default
    // rotor.
    for (HeliDataRecord& record : table) setRotorData(record);
    return table;
}

std::optional<HeliDataTable> readHeliData(const std::filesystem::path& sysData) {
    const auto path = platform::findNamedFile(sysData, kHeliDataFile);
    if (!path) return std::nullopt;
    const platform::InputBytes bytes = platform::readInputFile(*path, input_bound::kControlFile);
    if (!bytes.ok()) return std::nullopt;
    std::istringstream in(bytes.bytes);
    return readHeliData(in);
}

const HeliDataRecord* findHeliDataRecord(const HeliDataTable& table, std::string_view aircraftId) {
    const std::string_view id =
        trimmedRight(aircraftId.substr(0, std::min(aircraftId.size(), kIdentifierLength)));
    // Unread records have empty identifiers, so refusing an empty id keeps them from matching. The
    // first equal record wins.
    if (id.empty()) return nullptr;
    for (const HeliDataRecord& record : table)
        if (record.identifier == id) return &record;
    return nullptr;
}

}  // namespace apx::compute
