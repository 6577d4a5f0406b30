/*
 * Prepares and inspects study copies for the output tests. WriteTable, AppendCopiesOfRow and
 * ChangeRow write tables through DbfFile, with a Row's cells going to fields 1, 2, … in order.
 * ReadTable reads a table back as trimmed texts. The flight and compute engines run as separate
 * processes from the APX_HOME folder. DemoStudyTest makes its demo copy on the first Study() call
 * and caches that path, so DeepStudy has to run before anything else takes the path. The ASSERT
 * macros inside these void helpers return only from the helper, not from the calling test.
 */
#include "output_test_support.h"

#include <cstdlib>

#include "apx/core/tables/dbf_file.h"
#include "apx/core/text/general_helpers.h"
#include "apx/output/convertor.h"
#include "apx/res/ids.h"
#include "engines/common/start_token.h"
#include "platform/base/process.h"

namespace outputtest {

namespace fs = std::filesystem;
using apx::core::DbfFile;

// When APX_HOME is unset, the current folder is the program folder.
fs::path BinDir() {
    const char* home = std::getenv("APX_HOME");
    return fs::path(home != nullptr ? home : ".");
}

fs::path SysDbf(const std::string& name) { return BinDir() / "sys_dbf" / name; }

// The arguments are the run kind, the program folder and the study (both with a trailing slash),
// the remaining words, and a start token built from an empty string. words.at(0) throws if words
// is empty.
int RunFlight(const std::vector<std::string>& words, const fs::path& study) {
    std::vector<std::string> args = {words.at(0), BinDir().string() + "/", study.string() + "/"};
    args.insert(args.end(), words.begin() + 1, words.end());
    args.push_back(apx::engines::buildStartToken(""));
    apx::platform::ProcessOptions options;
    options.stdoutFile = study / "flight_console.txt";
    return apx::platform::runProgram(BinDir() / "flight", args, options);
}

// compute runs in the program folder and starts the converter there after the contour grid.
int RunCompute(const fs::path& pth) {
    // The token is built from the flight-path file and passed with its length as a second
    // argument. The console output goes to console.txt beside that file.
    const std::string token = apx::engines::buildStartToken(pth.string());
    apx::platform::ProcessOptions options;
    options.workingDirectory = BinDir();
    options.stdoutFile = pth.parent_path() / "console.txt";
    return apx::platform::runProgram(BinDir() / "compute", {token, std::to_string(token.size())},
                                     options);
}

namespace {

// Field numbers start at 1. A text cell is set as text and any other cell as a number. WriteTable
// calls BlankRecord first, so fields past the row's end stay blank.
void SetCells(DbfFile& table, const Row& row) {
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int field = static_cast<int>(i) + 1;
        if (const auto* text = std::get_if<std::string>(&row[i]))
            table.SetField(field, text->c_str());
        else
            table.SetFieldDouble(field, std::get<double>(row[i]));
    }
}

// The record's fields changed by the cells (an empty text keeps the field).
void ChangeCells(DbfFile& table, const Row& change) {
    for (std::size_t i = 0; i < change.size(); ++i) {
        const auto* text = std::get_if<std::string>(&change[i]);
        if (text != nullptr && text->empty()) continue;
        if (text != nullptr)
            table.SetField(static_cast<int>(i) + 1, text->c_str());
        else
            table.SetFieldDouble(static_cast<int>(i) + 1, std::get<double>(change[i]));
    }
}

// Row 0 is the template row, CASE1 or SCEN1 in the demo's tables.
void AppendCopiesOfFirst(const fs::path& path, const std::vector<Row>& changes) {
    AppendCopiesOfRow(path, 0, changes);
}

}  // namespace

// Row `record` is re-read before each append, so every copy starts from the original row rather
// than from the copy appended before it.
void AppendCopiesOfRow(const fs::path& path, int record, const std::vector<Row>& changes) {
    DbfFile table;
    ASSERT_TRUE(table.Open(DbfFile::kUpdate, path.c_str())) << path;
    for (const Row& change : changes) {
        ASSERT_TRUE(table.ReadRecord(record));
        table.SeekEnd();
        ChangeCells(table, change);
        ASSERT_TRUE(table.AppendRecord());
    }
    ASSERT_TRUE(table.Close());
}

// Reads, changes and writes back the same record number, without appending.
void ChangeRow(const fs::path& path, int record, const Row& change) {
    DbfFile table;
    ASSERT_TRUE(table.Open(DbfFile::kUpdate, path.c_str())) << path;
    ASSERT_TRUE(table.ReadRecord(record));
    ChangeCells(table, change);
    ASSERT_TRUE(table.WriteRecord(record));
    ASSERT_TRUE(table.Close());
}

// The new table at path takes its layout from the template of that name in sys_dbf.
void WriteTable(const fs::path& path, const std::string& templateName,
                const std::vector<Row>& rows) {
    DbfFile table;
    ASSERT_TRUE(table.Open(DbfFile::kCreate, SysDbf(templateName).c_str(), path.c_str())) << path;
    for (const Row& row : rows) {
        table.BlankRecord();
        SetCells(table, row);
        ASSERT_TRUE(table.AppendRecord());
    }
    ASSERT_TRUE(table.Close());
}

// If the table cannot be opened, an empty list is returned, so a missing table reads the same as
// an empty one. Fields are read from 1 to GetFieldCount.
Rows ReadTable(const fs::path& path) {
    Rows rows;
    DbfFile table;
    if (!table.Open(DbfFile::kRead, path.c_str())) return rows;
    while (table.ReadNext()) {
        std::vector<std::string> row;
        for (int n = 1; n <= table.GetFieldCount(); ++n) {
            CString text;
            table.GetField(n, text);
            apx::core::TrimBlanks(text);
            row.push_back(text.str());
        }
        rows.push_back(row);
    }
    return rows;
}

// The copy is made once and kept in study_.
fs::path DemoStudyTest::Study() {
    if (study_.empty()) study_ = app_.CopyDemo();
    return study_;
}

// Appends "d23456789" segments, 10 characters each with the slash, until the path plus "/study"
// reaches depth. Example: a 20-character parent and depth 60 give 26, 36, 46, 56 and then 66, so
// four segments are added. The existing copy is moved there and study_ replaced, so later calls
// use the deep path.
void DemoStudyTest::DeepStudy(std::size_t depth) {
    const fs::path copy = Study();
    fs::path deep = copy.parent_path();
    while (deep.string().size() + std::string("/study").size() < depth) deep /= "d23456789";
    fs::create_directories(deep);
    deep /= "study";
    fs::rename(copy, deep);
    study_ = deep;
}

bool DemoStudyTest::Start() { return app_.Start({(Study() / "study.apx").string()}); }

// The result is null if the opened document is not an output setup document.
COutputSetupDoc* DemoStudyTest::Outputs() {
    return dynamic_cast<COutputSetupDoc*>(
        app_.App().OpenDocumentById(apx::app::kListStudy, IDR_OUTPUT_SETUP_TABLE));
}

// Reads every record and keeps the one whose key, with trailing blanks trimmed, equals name. That
// record is released from the vector so it outlives the others. If none matches, a nonfatal
// failure is added and null returned.
std::unique_ptr<CTOutputSetup> DemoStudyTest::OutputRow(const std::string& name) {
    std::vector<std::unique_ptr<apx::core::CTDbfObj>> rows;
    Outputs()->GetRecords(nullptr, rows, nullptr);
    for (auto& row : rows) {
        auto* output = dynamic_cast<apx::output::CTOutputSetup*>(row.get());
        CString key = apx::output::OutputKey(*output);
        key.TrimRight();
        if (key.str() != name) continue;
        row.release();
        return std::unique_ptr<apx::output::CTOutputSetup>(output);
    }
    ADD_FAILURE() << "no output " << name;
    return nullptr;
}

CStaticDoc* DemoStudyTest::Scenarios() {
    return app_.App().OpenDocumentById(apx::app::kListStudy, IDR_SCENARIO_TABLE);
}

// Looks for part in the text or the caption of every scripted message.
bool DemoStudyTest::Saw(const std::string& part) const {
    for (const auto& m : script_.Messages())
        if (m.text.find(part) != std::string::npos || m.caption.find(part) != std::string::npos)
            return true;
    return false;
}

// Each one-cell row changes only field 1, the name, of the CASE1 copy. A folder of the same name
// is created in the study.
void DemoStudyTest::AddCases(const std::vector<std::string>& names) {
    std::vector<Row> rows;
    for (const std::string& name : names) {
        rows.push_back({name});
        fs::create_directories(Study() / name);
    }
    AppendCopiesOfFirst(Study() / "case.dbf", rows);
}

void DemoStudyTest::AddScenario(const std::string& name, const std::string& metric,
                                const std::vector<Weight>& weights) {
    // Fields 1 and 6, then "Y" for the standard and detailed grids, population and location points.
    AppendCopiesOfFirst(Study() / "scenario.dbf",
                        {{name, "", "", "", "", metric, "", "Y", "Y", "N", "Y", "Y"}});
    fs::create_directories(Study() / name);
    std::vector<Row> rows;
    // Each scen_par.dbf row holds the case name, percentage, scale factor and "Y".
    for (const Weight& w : weights) rows.push_back({w.caseName, w.percent, w.scale, "Y"});
    WriteTable(Study() / name / "scen_par.dbf", "scen_par.dbf", rows);
}

}  // namespace outputtest
