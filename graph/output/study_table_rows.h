#pragma once
// A row of a study table found by its first field, as the table's file holds it: the output
// window's probe and exports look up their output's row (metric, type, scenario) this way
// when the program does not hold the table. Qt-free.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace graph::output {

// The fields, right-trimmed, of the first live row of `table` whose first field, trimmed,
// is `key` in any letter case; none when the table does not open or no row matches.
std::optional<std::vector<std::string>> TableRowByFirstField(const std::filesystem::path& table,
                                                             const std::string& key);

}  // namespace graph::output
