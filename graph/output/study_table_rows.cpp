/*
 * Reads a DBF table row by row and returns all fields of the first live row whose first field
 * matches a key, ignoring letter case and surrounding blanks.
 */
#include "graph/output/study_table_rows.h"

#include "apx/core/tables/dbf_file.h"
#include "platform/base/file_lookup.h"

namespace graph::output {

namespace {

// Drops trailing blanks and NULs, the padding a fixed-width field may carry; a value of padding
// alone becomes empty.
std::string RightTrimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

}  // namespace

std::optional<std::vector<std::string>> TableRowByFirstField(const std::filesystem::path& table,
                                                             const std::string& key) {
    apx::core::DbfFile file;
    if (!file.Open(apx::core::DbfFile::kRead, table.c_str())) return std::nullopt;
    while (file.ReadNextLive()) {
        CString first;
        file.GetField(1, first);
        first.TrimLeft(' ');
        // Only the first field is trimmed on both sides for the case-blind compare; the returned
        // fields keep any leading blanks.
        if (!apx::platform::equalsIgnoreCase(RightTrimmed(first.str()), key)) continue;
        std::vector<std::string> fields;
        for (int n = 1; n <= file.GetFieldCount(); ++n) {
            CString value;
            file.GetField(n, value);
            fields.push_back(RightTrimmed(value.str()));
        }
        return fields;
    }
    return std::nullopt;
}

}  // namespace graph::output
