/*
 * Builds a scenario's annualized operations table from the calculated operations of its cases.
 * Each case table is read row by row, and rows are merged on their first seven fields into one
 * Operation per key in a SortedKeyArray, with their three count fields weighted and summed. The
 * target is created from the template table and filled only after every case has been read.
 */
#include "apx/cases/annual_operations.h"

#include <array>

#include "apx/core/tables/dbf_file.h"
#include "apx/core/tables/sorted_key_array.h"
#include "platform/base/safe_path.h"

namespace fs = std::filesystem;

namespace apx::cases {

namespace {

constexpr int kKeyFields = 7;
constexpr int kGroupField = 8;
constexpr int kFirstCount = 9;  // day, evening, night
constexpr int kCounts = 3;
constexpr const char* kCaseTable = "ops_calc.dbf";
constexpr const char* kAnnualTable = "annual_scen_ops_calc.dbf";

struct Operation : core::SortedKeyItem {
    explicit Operation(const char* key) : SortedKeyItem(key) {}
    std::array<CString, kGroupField> texts;  // fields 1 to 8
    std::array<double, kCounts> counts{};
};

bool ReadCase(const fs::path& table, double weight, core::SortedKeyArray& operations) {
    core::DbfFile in;
    if (!in.Open(core::DbfFile::kRead, table.c_str())) return false;
    while (in.ReadNext()) {
        std::array<CString, kGroupField> texts;
        for (int f = 1; f <= kGroupField; ++f) in.GetField(f, texts[static_cast<std::size_t>(f - 1)]);
        // The key joins fields 1 to 7 with underscores, so "A" to "G" give "A_B_C_D_E_F_G". Field
        // 8 is not part of the key: rows that differ only there merge, and they keep the field 8
        // of the first row read.
        CString key = texts[0];
        for (int f = 1; f < kKeyFields; ++f) key += "_" + texts[static_cast<std::size_t>(f)];
        auto* item = static_cast<Operation*>(operations.FindText(key.GetString()));
        if (item == nullptr) {
            item = new Operation(key.GetString());
            item->texts = texts;
            operations.Add(item);
        }
        for (int c = 0; c < kCounts; ++c) {
            double value = 0.0;
            in.GetFieldDouble(kFirstCount + c, &value);
            // Counts of one key add up across rows and cases. A count of 40 weighted 0.5 and a
            // count of 10 weighted 1.0 give 30.
            item->counts[static_cast<std::size_t>(c)] += value * weight;
        }
    }
    return true;
}

}  // namespace

double AnnualWeight(float percentage, float scale) {
    // Percentage 50 with scale 2 gives 0.5f and then 1.0. The fraction is rounded to a float
    // before the scale multiplies it.
    const auto fraction = static_cast<float>(static_cast<double>(percentage) * 0.01);
    return static_cast<double>(fraction) * static_cast<double>(scale);
}

bool WriteAnnualizedOperations(const fs::path& studyFolder, const fs::path& scenarioFolder,
                               const std::vector<CaseWeight>& cases, const fs::path& templateTable) {
    core::SortedKeyArray operations(10, true, 'S');
    for (const CaseWeight& c : cases) {
        const auto folder = platform::childPath(studyFolder, c.caseId);
        // A case id that childPath refuses, or a case table that cannot be opened, ends the run
        // before the target is touched.
        if (!folder || !ReadCase(*folder / kCaseTable, AnnualWeight(c.percentage, c.scale), operations)) return false;
    }
    // The new table replaces the earlier one only once it is whole.
    core::DbfFile out;
    const fs::path target = scenarioFolder / kAnnualTable;
    if (!out.Open(core::DbfFile::kCreate, templateTable.c_str(), target.c_str())) return false;
    bool written = true;
    for (int i = 0; written && i < operations.GetCount(); ++i) {
        const auto* item = static_cast<const Operation*>(operations.GetAt(i));
        out.BlankRecord();
        for (int f = 1; f <= kGroupField; ++f) out.SetField(f, item->texts[static_cast<std::size_t>(f - 1)].GetString());
        for (int c = 0; c < kCounts; ++c) out.SetFieldDouble(kFirstCount + c, item->counts[static_cast<std::size_t>(c)]);
        // The loop stops at the first failed append. Close still runs, and either failure gives
        // false.
        written = out.AppendRecord();
    }
    return out.Close() && written;
}

}  // namespace apx::cases
