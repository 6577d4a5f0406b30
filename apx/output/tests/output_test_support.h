#pragma once
// The program started on a copy of the demo study, with tables written into the copy
// through the program's templates before the start, and the documents of this subsystem
// at hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "apx/app/doc_lists.h"
#include "apx/app/testing/app_driver.h"
#include "apx/output/output_doc.h"
#include "apx/output/output_records.h"
#include "platform/qt/testing/fwtest.h"

namespace outputtest {

// A field value: a text, or a number printed by the field's width and decimals.
using Cell = std::variant<std::string, double>;
using Row = std::vector<Cell>;

// The program folder (APX_HOME) and the template `name` of its sys_dbf folder.
std::filesystem::path BinDir();
std::filesystem::path SysDbf(const std::string& name);

// The engines run by hand on a study: flight with these words (the first the run kind,
// then the study's names), and compute on a flight-path file, which ends with this code
// when the noise is computed.
inline constexpr int kNoiseCompleted = 36;
int RunFlight(const std::vector<std::string>& words, const std::filesystem::path& study);
int RunCompute(const std::filesystem::path& pth);
// Writes a new table at path with the template's layout and these rows.
void WriteTable(const std::filesystem::path& path, const std::string& templateName,
                const std::vector<Row>& rows);
// Appends copies of row `record` (from 0), each changed by its cells (an empty text keeps
// the field); changes row `record` in place.
void AppendCopiesOfRow(const std::filesystem::path& path, int record,
                       const std::vector<Row>& changes);
void ChangeRow(const std::filesystem::path& path, int record, const Row& change);
// The rows of a table, each field's text without leading and trailing blanks.
using Rows = std::vector<std::vector<std::string>>;
Rows ReadTable(const std::filesystem::path& path);

class DemoStudyTest : public ::testing::Test {
protected:
    // The demo copy (made on first use).
    std::filesystem::path Study();
    // Makes the demo copy in a folder whose path is at least `depth` characters long (each
    // folder name short), before anything else uses it.
    void DeepStudy(std::size_t depth);
    bool Start();
    COutputSetupDoc* Outputs();
    // A copy of the output's row from the open output document.
    std::unique_ptr<apx::output::CTOutputSetup> OutputRow(const std::string& name);
    CStaticDoc* Scenarios();
    bool Saw(const std::string& part) const;

    // Appends cases (copies of CASE1 under other names) to the copy's case.dbf.
    void AddCases(const std::vector<std::string>& names);
    // Appends a scenario (a copy of SCEN1 with this metric and every table switched on) and
    // writes its scen_par.dbf with the cases' percentages and scale factors.
    struct Weight {
        std::string caseName;
        double percent;
        double scale;
    };
    void AddScenario(const std::string& name, const std::string& metric,
                     const std::vector<Weight>& weights);

    fwtest::Script script_;
    apptest::AppDriver app_;

private:
    std::filesystem::path study_;
};

}  // namespace outputtest
