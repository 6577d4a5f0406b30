#pragma once
// What the run tests share: a Run Start choice made without the dialog, and a table's rows
// in a form that compares whole.
#include <filesystem>
#include <string>
#include <vector>

#include "apx/run/run_manager.h"
#include "engines/common/dbf_table.h"

namespace apx::run::testing {

class ScriptedRunStart : public RunStartChoice {
public:
    explicit ScriptedRunStart(std::vector<CString> chosen) : m_chosen(std::move(chosen)) {}
    intptr_t DoModal() override { return IDOK; }
    std::vector<CString> SelectedScenarios() const override { return m_chosen; }

private:
    std::vector<CString> m_chosen;
};

// Every row of a table, fields trimmed and joined by '|'; {"(none)"} when it does not open.
inline std::vector<std::string> Dump(const std::filesystem::path& table) {
    engines::DbfTable t;
    std::vector<std::string> out;
    if (!t.open(engines::DbfTable::kRead, table.string())) return {"(none)"};
    while (t.next_record()) {
        std::string line;
        for (int n = 1; n <= t.field_count(); ++n) line += Trimmed(t.get_text(n).c_str()) + "|";
        out.push_back(line);
    }
    return out;
}

}  // namespace apx::run::testing
