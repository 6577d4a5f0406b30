#include "apx/conversion/duplicate_operations.h"

#include <map>
#include <optional>
#include <vector>

#include "apx/conversion/conversion_keys.h"
#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/conversion_text.h"

namespace apx::conversion {

namespace fs = std::filesystem;

namespace {

// Where an operation table keeps its fields: first the texts that name the operation, then
// the numbers, of which the last three (day, evening, night) are summed.
struct OperationLayout {
    int keyFields;
    int numberFields;
};
constexpr OperationLayout kFlightLayout{6, 3};
constexpr OperationLayout kRunupLayout{2, 8};  // x, y, heading, thrust, duration, then counts
constexpr OperationLayout kAirportLayout{3, 3};
constexpr int kSummedFields = 3;

struct OperationRow {
    std::vector<std::string> keys;
    std::vector<double> numbers;
};

struct MergedOperations {
    // By the operation's fields, joined so that no two operations meet.
    std::map<std::string, OperationRow> rows;
    int merges = 0;
};

OperationRow ReadOperation(const core::DbfFile& table, const OperationLayout& layout) {
    OperationRow row;
    for (int n = 1; n <= layout.keyFields; ++n) row.keys.push_back(FieldText(table, n));
    row.numbers.resize(layout.numberFields);
    for (int i = 0; i < layout.numberFields; ++i) table.GetFieldDouble(layout.keyFields + 1 + i, &row.numbers[i]);
    return row;
}

// The rows of the table merged in file order: the first row of an operation supplies every
// value that is not summed. Empty when the table cannot be read.
std::optional<MergedOperations> ReadMergedOperations(const fs::path& path, const OperationLayout& layout) {
    core::DbfFile table;
    if (!OpenOrReport(table, core::DbfFile::kRead, path)) {
        return std::nullopt;
    }
    MergedOperations merged;
    while (table.ReadNext()) {
        OperationRow row = ReadOperation(table, layout);
        const std::string key = JoinKey(row.keys);
        auto [found, added] = merged.rows.try_emplace(key, std::move(row));
        if (added) continue;
        for (int i = layout.numberFields - kSummedFields; i < layout.numberFields; ++i)
            found->second.numbers[i] += row.numbers[i];
        ++merged.merges;
    }
    table.Close();
    return merged;
}

// The table made anew from its template with one row per operation; the rows before stay
// until it is whole.
bool WriteMergedOperations(const TablePaths& paths, const OperationLayout& layout, const MergedOperations& merged) {
    ConvertedTable table(paths.newTable);
    if (!table.Create(paths.templateTable)) {
        ShowConversionError("Cannot copy \"" + paths.newTable.string() + "\" to new directory.");
        return false;
    }
    core::DbfFile& file = table.File();
    for (const auto& [key, row] : merged.rows) {
        file.BlankRecord();
        for (int n = 1; n <= layout.keyFields; ++n) file.SetField(n, row.keys[n - 1].c_str());
        for (int i = 0; i < layout.numberFields; ++i) file.SetFieldDouble(layout.keyFields + 1 + i, row.numbers[i]);
        if (!table.Append()) {
            table.Discard();
            return false;
        }
    }
    return table.Close();
}

// The case's table rewritten; the count of merged rows, or empty after a failure.
std::optional<int> MergeOperations(const ConversionStepContext& context, const std::string& caseName,
                                   const std::string& tableName, const OperationLayout& layout) {
    const auto paths = CaseTablePaths(context.folders, caseName, tableName);
    if (!paths) return std::nullopt;
    const auto merged = ReadMergedOperations(paths->newTable, layout);
    if (!merged || !WriteMergedOperations(*paths, layout, *merged)) return std::nullopt;
    return merged->merges;
}

}  // namespace

int MergeDuplicateFlightOps(const ConversionStepContext& context, const std::string& caseName,
                            const std::string& table) {
    const auto merges = MergeOperations(context, caseName, table, kFlightLayout);
    if (!merges) return -99;
    // Counted from 1 as the previous version did: one merge reads 2, the rows that became one.
    if (*merges > 0) {
        context.log.Line(("\tCombined " + std::to_string(*merges + 1) + " duplicate flight operations record(s) in '" +
                          table + "'.\n")
                             .c_str());
    }
    return 0;
}

int MergeDuplicateRunupOps(const ConversionStepContext& context, const std::string& caseName,
                           const std::string& table) {
    return MergeOperations(context, caseName, table, kRunupLayout) ? 0 : -99;
}

int MergeDuplicateAirportOps(const ConversionStepContext& context, const std::string& caseName,
                             const std::string& table) {
    const auto merges = MergeOperations(context, caseName, table, kAirportLayout);
    if (!merges) return -99;
    if (*merges > 0)
        context.log.Line(("\tCombined " + std::to_string(*merges) + " duplicate airport operations record(s).\n").c_str());
    return 0;
}

}  // namespace apx::conversion
