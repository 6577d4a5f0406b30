#pragma once
// The text of a helicopter data file, record by record, for the tests.
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace apx::compute::testing {

// One record of the helicopter data file: 45 lines, the speeds and the levels in their
// fixed-width fields.
struct HeliDataText {
    std::string firstLine;
    std::array<float, 3> speeds{};
    float (*level)(int mode, int row, int angle) = nullptr;
};

inline std::string fieldsAt(const std::vector<std::pair<std::size_t, float>>& fields) {
    std::string line(140, ' ');
    for (const auto& [column, value] : fields) {
        char text[16];
        std::snprintf(text, sizeof text, "%8.2f", static_cast<double>(value));
        line.replace(column, 8, text);
    }
    // Trailing blanks are trimmed, so each line ends at its last field.
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

constexpr std::array<std::size_t, 3> kGroupColumns = {7, 47, 87};

inline std::string heliDataText(const std::vector<HeliDataText>& records,
                                const char* lineEnd = "\n") {
    std::string out;
    for (const HeliDataText& r : records) {
        std::vector<std::string> lines(45, "-- not read --");
        lines[0] = r.firstLine;
        lines[24] = fieldsAt({{14, r.speeds[0]}, {46, r.speeds[1]}, {86, r.speeds[2]}});
        for (int row = 0; row < 8; ++row) {
            std::vector<std::pair<std::size_t, float>> fields;
            for (int m = 0; m < 3; ++m)
                for (int a = 0; a < 5; ++a)
                    fields.push_back({kGroupColumns[static_cast<std::size_t>(m)] +
                                          8u * static_cast<std::size_t>(a),
                                      r.level(m, row, a)});
            lines[static_cast<std::size_t>(37 + row)] = fieldsAt(fields);
        }
        for (const std::string& line : lines) out += line + lineEnd;
    }
    return out;
}

}  // namespace apx::compute::testing
