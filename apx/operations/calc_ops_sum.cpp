/*
 * Sums calculated-operation tables into a map keyed on the first seven trimmed text fields, then
 * writes that map as a new table with a template's layout. AddTable reads the eight texts and
 * three counts of each live record and passes them to Add. Add keeps the texts of the first record
 * met for a key and accumulates the counts. WriteTable formats every sum to the template's field
 * widths before creating the table, so a sum that does not fit returns a message and no table is
 * started.
 */
#include "apx/operations/calc_ops_sum.h"

#include <cstdio>
#include <vector>

#include "apx/core/tables/dbf_file.h"
#include "apx/core/text/general_helpers.h"

namespace apx::operations {
namespace {

using core::DbfFile;
// Fields 1 to 8 are texts; the counts are fields 9, 10 and 11 (day, evening, night).
constexpr int kTextFields = 8;
// Only the first seven texts form the key; the eighth, the group, is kept from the first record
// but not compared.
constexpr int kKeyTexts = 7;
constexpr const char* kCountNames[] = {"day", "evening", "night"};

std::string FieldText(const DbfFile& table, int n) {
    CString text;
    table.GetField(n, text);
    core::TrimBlanks(text);
    return text.str();
}

// The sum as the field prints it ("%*.*f"); empty when it does not fit the field.
std::string FixedText(double value, int width, int decimals) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
    // snprintf returns the length it needed, so n greater than width means the number overflowed
    // the field; for example, 12345.6 with width 6 and 1 decimal needs 7 characters and gives
    // empty.
    return n > 0 && n <= width ? std::string(buffer) : std::string();
}

}  // namespace

std::string CalcOpsSum::SumKey(const CalcOpTexts& texts) {
    std::string key = texts[0];
    // For example, the texts A, D, P, 1, 09, T, 0 give "A_D_P_1_09_T_0".
    for (int i = 1; i < kKeyTexts; ++i) key += "_" + texts[static_cast<std::size_t>(i)];
    return key;
}

void CalcOpsSum::Add(const CalcOpTexts& texts, double day, double evening, double night) {
    // try_emplace creates a zeroed entry only for a new key; a repeated key adds its counts into
    // the existing entry.
    auto [it, inserted] = m_entries.try_emplace(SumKey(texts));
    if (inserted) it->second.texts = texts;
    it->second.day += day;
    it->second.evening += evening;
    it->second.night += night;
}

int CalcOpsSum::AddTable(const platform::FolderHandle& folder, const std::string& name) {
    DbfFile table;
    if (!table.OpenIn(folder, name)) return -1;
    int records = 0;
    // ReadNextLive skips deleted records, so the result counts live records read, not distinct
    // keys.
    for (; table.ReadNextLive(); ++records) {
        CalcOpTexts texts;
        for (int n = 1; n <= kTextFields; ++n)
            texts[static_cast<std::size_t>(n - 1)] = FieldText(table, n);
        double counts[3] = {0.0, 0.0, 0.0};
        // Counts start at 0.0 and are read from fields 9 to 11 in day, evening, night order.
        for (int i = 0; i < 3; ++i) table.GetFieldDouble(kTextFields + 1 + i, &counts[i]);
        Add(texts, counts[0], counts[1], counts[2]);
    }
    return records;
}

std::string CalcOpsSum::WriteTable(const std::filesystem::path& templ,
                                   const platform::FolderHandle& folder,
                                   const std::string& name) const {
    const std::filesystem::path target = folder.PathOf(name);
    // Every sum is printed before the table is started: a failure leaves the old table.
    int widths[3] = {0, 0, 0}, decimals[3] = {0, 0, 0};
    {
        DbfFile layout;
        // The template is opened only to read the count fields' widths and decimals; a missing
        // descriptor leaves width 0, so every sum for that field fails to fit and nothing is
        // written.
        if (!layout.Open(DbfFile::kRead, templ.c_str()))
            return "Could not open file (" + templ.string() + ")";
        for (int i = 0; i < 3; ++i)
            if (const core::DbfFieldDescriptor* field =
                    layout.GetFieldDescriptor(kTextFields + 1 + i)) {
                widths[i] = field->GetWidth();
                decimals[i] = field->GetDecimals();
            }
    }
    std::vector<std::array<std::string, 3>> printed;
    for (const auto& [key, entry] : m_entries) {
        const double sums[3] = {entry.day, entry.evening, entry.night};
        std::array<std::string, 3> texts;
        for (int i = 0; i < 3; ++i) {
            texts[static_cast<std::size_t>(i)] = FixedText(sums[i], widths[i], decimals[i]);
            // A cut number would be read as another count.
            if (texts[static_cast<std::size_t>(i)].empty()) {
                char value[64];
                std::snprintf(value, sizeof value, "%.6f", sums[i]);
                return std::string("The ") + kCountNames[i] + " sum " + value +
                       " of the operation " + key + " does not fit its field.";
            }
        }
        printed.push_back(texts);
    }
    DbfFile table;
    // Reached only after every sum has printed; the table is built from the template in the
    // folder.
    if (!table.Create(templ.c_str(), folder, name))
        return "Could not open file (" + target.string() + ")";
    std::size_t row = 0;
    for (const auto& [key, entry] : m_entries) {
        table.BlankRecord();
        for (int n = 1; n <= kTextFields; ++n) {
            const std::string& text = entry.texts[static_cast<std::size_t>(n - 1)];
            table.SetField(
                n, text.substr(0, static_cast<std::size_t>(table.GetFieldLength(n))).c_str());
        }
        for (int i = 0; i < 3; ++i)
            table.SetField(kTextFields + 1 + i, printed[row][static_cast<std::size_t>(i)].c_str());
        ++row;
        if (!table.AppendRecord()) break;
    }
    // A failed close, or a loop that stopped before every printed row, reports the write as
    // failed.
    if (!table.Close() || row != printed.size())
        return "Could not write file (" + target.string() + ")";
    return {};
}

int CountTableRecords(const platform::FolderHandle& folder, const std::string& name,
                      std::string* why) {
    DbfFile table;
    // why is set only on failure, and only when a pointer was given.
    if (!table.OpenIn(folder, name)) {
        if (why != nullptr) *why = table.RefusalText();
        return -1;
    }
    int records = 0;
    while (table.ReadNextLive()) ++records;
    return records;
}

}  // namespace apx::operations
