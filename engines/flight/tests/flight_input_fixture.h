#pragma once
// A mode F run of the input steps on a fresh study folder, for the tests of the layout,
// case-operation and profile readers; tables are written with the layouts of the program
// folder's templates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engines/flight/tests/input_fixture.h"

namespace apx::flight::test {

using Rows = std::vector<std::vector<std::string>>;

// A new table `name` in `dir` with the layout of the template of that name; numbers are
// printed as the main program prints them.
inline void writeTemplateTable(const fs::path& dir, const std::string& name, const Rows& rows) {
    apx::engines::DbfTable table;
    ASSERT_TRUE(table.open(apx::engines::DbfTable::kCreate, kProgramFolder + "sys_dbf/" + name,
                           (dir / name).string()))
        << name;
    for (const auto& row : rows) {
        table.blank_record();
        for (size_t i = 0; i < row.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            if (table.field(n).type == 'N' && !row[i].empty())
                table.set_real(n, std::stod(row[i]));
            else
                table.set_text(n, row[i]);
        }
        ASSERT_TRUE(table.append_record());
    }
    ASSERT_TRUE(table.close());
}

class FlightInputTest : public ::testing::Test {
protected:
    FlightInputTest()
        : folder({"SCEN1", "CASE1"}),
          run(std::make_unique<InputRun>(folder.dir, std::vector<std::string>{"F", "SCEN1",
                                                                              "CASE1"})),
          global(&run->global),
          study(run->study()) {}

    void SetUp() override { ASSERT_TRUE(run->ready()) << run->console(); }

    void table(const std::string& name, const Rows& rows) {
        writeTemplateTable(folder.dir, name, rows);
    }
    void caseTable(const std::string& name, const Rows& rows) {
        writeTemplateTable(folder.dir / "CASE1", name, rows);
    }
    Case& firstCase() { return study.cases.front(); }

    // Ends the run (no step may follow) and gives the error and warning file.
    std::string messages() {
        if (text_.empty()) text_ = run->finish();
        return text_;
    }
    // How often `line` stands in the error and warning file.
    int countOf(const std::string& line) { return test::countOf(messages(), line); }

    StudyFolder folder;
    std::unique_ptr<InputRun> run;
    Global* global;
    Study& study;

private:
    std::string text_;
};

}  // namespace apx::flight::test
