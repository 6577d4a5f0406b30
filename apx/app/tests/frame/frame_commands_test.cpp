// The menu commands that open the study's tables, driven in the program on copies of the
// demo study: the case and scenario choices, the refusals while another window is open, the
// flight-path report, annualizing, Close All and Delete Non-essential Files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "apx/app/dialogs/delete_files_dlg.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/study_app.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/tests/views/test_family.h"
#include "apx/app/views/apx_form_view.h"
#include "apx/app/views/stand_in_form.h"
#include "apx/core/tables/dbf_file.h"
#include "apx/core/tests/shown_text.h"
#include "apx/res/ids.h"
#include "engines/common/start_token.h"
#include "platform/base/process.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/dialog.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

// Reads the file in binary mode, so carriage returns reach the line-ending checks unchanged; a
// file that cannot be opened yields an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Touch(const fs::path& path) {
    // Missing parent folders are created first, so a file can be placed in a case or scenario
    // folder the copied study may lack.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x\n";
}

// The built flight engine on the study, as run control starts it.
int RunFlight(std::vector<std::string> args) {
    // The start token is added after the mode and folder arguments; here it is built from an empty
    // string.
    args.push_back(apx::engines::buildStartToken(""));
    apx::platform::ProcessOptions options;
    // Console output goes to a file in a test folder, away from the test's own output.
    options.stdoutFile = apx::testing::freshTestDir("frame_commands", "flight") / "console.txt";
    // Gives back the engine's exit code, which the caller compares with the expected one.
    return apx::platform::runProgram(fs::path(APX_BIN_DIR) / "flight", args, options);
}

// The built noise engine on a flight-path file, as run control starts it: its exit code.
int RunCompute(const fs::path& pth) {
    // This token is built from the flight-path file's path and passed first, followed by its
    // length as text.
    const std::string token = apx::engines::buildStartToken(pth.string());
    apx::platform::ProcessOptions options;
    options.workingDirectory = APX_BIN_DIR;
    options.stdoutFile = apx::testing::freshTestDir("frame_commands", "compute") / "console.txt";
    // The exit code is returned unchecked; the Delete test expects a particular nonzero code from
    // this engine.
    return apx::platform::runProgram(fs::path(APX_BIN_DIR) / "compute", {token, std::to_string(token.size())}, options);
}

// Calculated operations of CASE1, then the flight paths of SCEN1.
void RunFlightForScen1(const fs::path& study) {
    // Both folder arguments end in a slash, as the engine is given them.
    const std::string program = std::string(APX_BIN_DIR) + "/", folder = study.string() + "/";
    // Mode "O" runs for CASE1 before mode "F" runs for SCEN1 with CASE1, in that order; each must
    // exit with 0.
    ASSERT_EQ(RunFlight({"O", program, folder, "CASE1"}), 0);
    ASSERT_EQ(RunFlight({"F", program, folder, "SCEN1", "CASE1"}), 0);
    // The tests below read, cut short or delete this file.
    ASSERT_TRUE(fs::exists(study / "SCEN1" / "CASE1" / "flight.pth"));
}

// A table of the study left with its header and no rows.
void EmptyTable(const fs::path& table) {
    apx::core::DbfFile file;
    // Opened for update, so the file keeps its header while its rows are cut away.
    ASSERT_TRUE(file.Open(apx::core::DbfFile::kUpdate, table.string().c_str()));
    // With zero records the table still has its fields but no rows; each step is asserted.
    ASSERT_TRUE(file.SetRecordCount(0));
    ASSERT_TRUE(file.Close());
}

// Sets fields (ordinal, text) of the first row of a table.
void SetFields(const fs::path& table, const std::vector<std::pair<int, const char*>>& fields) {
    apx::core::DbfFile file;
    ASSERT_TRUE(file.Open(apx::core::DbfFile::kUpdate, table.string().c_str()));
    // The first row is read before any field is set, so fields not listed keep their stored
    // values; WriteRecord(0) writes it back in place.
    ASSERT_TRUE(file.ReadRecord(0));
    // Each pair is a field ordinal and its text; for example {1, ".."} puts ".." into field 1.
    for (const auto& [field, text] : fields) file.SetField(field, text);
    ASSERT_TRUE(file.WriteRecord(0));
    ASSERT_TRUE(file.Close());
}

// The list dialog's rows clicked, then OK.
void Choose(CDialog& dialog, std::vector<int> rows) {
    // Only the first row is a plain click and the rest are Ctrl-clicks, so all of them stay
    // selected; for example {0, 2} selects rows 0 and 2. An empty list clicks no row and just
    // presses OK.
    for (int row : rows) fwtest::ClickRow(&dialog, IDC_SELECT_LIST, row, row == rows.front() ? Qt::NoModifier : Qt::ControlModifier);
    fwtest::Click(&dialog, IDOK);
}

// The texts of the message boxes shown so far.
Texts Shown(const fwtest::Script& script) {
    // Captions are dropped; the texts keep the order shown and cover everything since the script
    // began, so each comparison sees every earlier message too.
    Texts texts;
    for (const auto& message : script.Messages()) texts.push_back(message.text);
    return texts;
}

// The script is declared before the driver, so it is built first and outlives it; each test starts
// the program through app and reads dialogs and messages through script.
class FrameCommands : public ::testing::Test {
protected:
    // Dereferences the frame pointer, so this is used only after the program has started.
    CMainFrame& Frame() { return *app.MainFrame(); }
    // The document and the view class of the active window; empty without one.
    std::string ActiveWindow() {
        // No active child window or no active view gives an empty string.
        CMDIChildWnd* child = Frame().MDIGetActive();
        CView* view = child != nullptr ? child->GetActiveView() : nullptr;
        if (view == nullptr) return "";
        std::string path = view->GetDocument()->GetPathName().GetString();
        const std::string root = app.App().GetStudyPath();
        // A starts-with test: the study folder is stripped only when it prefixes the path, so a
        // root table shows as "case.dbf" and a case table as "CASE1/ops_flt.dbf".
        if (path.rfind(root, 0) == 0) path.erase(0, root.size());
        // The view's class name follows after one space, as in "scenario.dbf CCaseForm2".
        return path + " " + view->GetRuntimeClass()->m_lpszClassName;
    }

    fwtest::Script script;
    apptest::AppDriver app;
};

TEST_F(FrameCommands, FlightPathReportWritesEachCaseReportOrSaysWhichFileIsMissing) {
    const fs::path study = app.CopyDemo();
    // Flight paths are computed before the program starts, so the report has a flight-path file to
    // read.
    RunFlightForScen1(study);
    ASSERT_TRUE(app.Start({(study / "study.apx").string()}));

    // The case list is answered by choosing its first row.
    script.OnDialog([](CDialog& d) { Choose(d, {0}); });
    ASSERT_TRUE(fwtest::SendCommand(ID_OUTPUT_FLIGHT_PATH_REPORT));
    const fs::path report = study / "SCEN1" / "CASE1" / "flight.txt";
    ASSERT_TRUE(fs::exists(report));
    const std::string text = ReadAll(report);
    // rfind at position 0 returning 0 means the text begins with these two header lines.
    EXPECT_EQ(text.rfind("APX 7.0\r\nHEADER DATA\r\n", 0), 0u) << "the flight-path dump, header first";
    EXPECT_NE(text.find("AIRPLANE OPERATIONS\r\n"), std::string::npos) << "the full report";
    // This size check keeps the substr below in range.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // Each line feed must follow a carriage return; at > 0 keeps text[at - 1] inside the string.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "a bare line feed at byte " << at;
    }
    EXPECT_EQ(Shown(script),
              (Texts{"A \"flight.txt\" file has been written to each case subdirectory in the scenario \"SCEN1\"."}));

    // A flight-path file cut short: the data message, and the earlier report left as it was.
    const fs::path pth = study / "SCEN1" / "CASE1" / "flight.pth";
    // Ten bytes are cut from the end of the file the first report was built from.
    fs::resize_file(pth, fs::file_size(pth) - 10);
    script.OnDialog([](CDialog& d) { Choose(d, {0}); });
    ASSERT_TRUE(fwtest::SendCommand(ID_OUTPUT_FLIGHT_PATH_REPORT));
    // Exactly one new message, so no completion message follows the data message.
    ASSERT_EQ(script.Messages().size(), 2u);
    EXPECT_EQ(script.Messages()[1].text,
              apx::core::testing::Shown("The data in file " + app.App().GetStudyPath() +
                                        "SCEN1/CASE1/flight.pth could not be processed"));
    // The report written earlier is compared byte for byte with the first run's text.
    EXPECT_EQ(ReadAll(report), text);

    // Without the flight-path file: the path that could not be opened, no completion.
    fs::remove(study / "SCEN1" / "CASE1" / "flight.pth");
    script.OnDialog([](CDialog& d) { Choose(d, {0}); });
    ASSERT_TRUE(fwtest::SendCommand(ID_OUTPUT_FLIGHT_PATH_REPORT));
    // Again a single new message, with no completion message after it.
    ASSERT_EQ(script.Messages().size(), 3u);
    const std::string missing = app.App().GetStudyPath() + "SCEN1/CASE1/flight.pth";
    EXPECT_EQ(script.Messages()[2].text, apx::core::testing::Shown("Could not open file (" + missing + ")"));
}

TEST_F(FrameCommands, ScenariosRefuseWhileTheCasesWindowIsOpenAndCaseTablesOpenPerCase) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    // Run Options opens the scenario table, then Setup Cases opens the case table on top of it.
    ASSERT_TRUE(fwtest::SendCommand(ID_RUN_OPTIONS));
    EXPECT_EQ(ActiveWindow(), "scenario.dbf CCaseForm2");
    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_CASES));
    EXPECT_EQ(ActiveWindow(), "case.dbf CCaseForm");
    // With both windows open, the refusal names the Cases window.
    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_SCENARIOS));
    EXPECT_EQ(Shown(script),
              (Texts{"The \"Setup\\Scenarios\" window cannot be edited while the \"Setup\\Cases\" window is open."}))
        << "the Cases refusal, though Run Options is open too";
    EXPECT_EQ(ActiveWindow(), "case.dbf CCaseForm") << "nothing more opened";

    // The case list holds one row whose text keeps its stored padding, under the "Case Select"
    // title.
    script.OnDialog([](CDialog& d) {
        auto& list = d.GetDlgItemAs<CListBox>(IDC_SELECT_LIST);
        ASSERT_EQ(list.GetCount(), 1);
        CString row;
        list.GetText(0, row);
        EXPECT_EQ(row.GetLength(), 40) << "keys as stored";
        CString title;
        d.GetWindowText(title);
        EXPECT_STREQ(title, "Case Select");
        Choose(d, {0});
    });
    // Choosing CASE1 opens that case's flight operations table.
    ASSERT_TRUE(fwtest::SendCommand(ID_OPS_CIVIL_FLIGHTS));
    EXPECT_EQ(ActiveWindow(), "CASE1/ops_flt.dbf CFlightOpsForm");
    // Only the earlier refusal has been shown; opening the case table adds no message.
    EXPECT_EQ(Shown(script).size(), 1u);
}

TEST_F(FrameCommands, WithoutCasesScenariosWarnAndTheCaseChoiceOpensTheCasesWindow) {
    const fs::path study = app.CopyDemo();
    // Both tables are emptied before the program starts, so the study has no case and no scenario.
    EmptyTable(study / "scenario.dbf");
    EmptyTable(study / "case.dbf");
    ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_SCENARIOS));
    ASSERT_EQ(Shown(script).size(), 1u);
    EXPECT_EQ(Shown(script)[0],
              "There must be at least one case defined in the study in order to create a scenario.          Please "
              "create a case using the \"Setup\\Cases\" menu item.");
    // The warning is all the command does; no child window becomes active.
    EXPECT_EQ(Frame().MDIGetActive(), nullptr) << "opens nothing";

    // The list is filled beforehand to show that a failed selection clears it.
    std::vector<CString> names{"left over"};
    EXPECT_FALSE(app.App().SelectCases(names));
    EXPECT_TRUE(names.empty());
    ASSERT_EQ(script.Messages().size(), 2u);
    // Caption and text are joined with "|" so one comparison checks both.
    EXPECT_EQ(script.Messages()[1].caption + "|" + script.Messages()[1].text,
              "Warning|You need to create one or more Cases first");
    // After the warning, the Cases window is opened for the user.
    EXPECT_EQ(ActiveWindow(), "case.dbf CCaseForm");
}

TEST_F(FrameCommands, AListDialogKeepsAskingUntilSomethingIsChosen) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    bool stayed = false;
    // OK is pressed first with nothing selected; the dialog must still be modal afterwards, and
    // then a row is chosen.
    script.OnDialog([&](CDialog& d) {
        fwtest::Click(&d, IDOK);
        // Read straight after the empty OK, before Choose closes the dialog.
        stayed = d.IsModalRunning() != FALSE;
        Choose(d, {0});
    });
    std::vector<CString> names;
    ASSERT_TRUE(app.App().SelectScenarios(names));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Shown(script), (Texts{" You need to make selection first! "}));
    ASSERT_EQ(names.size(), 1u);
    // The name comes back with the trailing spaces it has in the table.
    EXPECT_STREQ(names[0], "SCEN1                                   ");

    // Cancel returns false and empties the list even though it held SCEN1.
    script.OnDialog([](CDialog& d) { fwtest::Click(&d, IDCANCEL); });
    EXPECT_FALSE(app.App().SelectScenarios(names));
    EXPECT_TRUE(names.empty());
}

TEST_F(FrameCommands, CloseAllStopsAtAFormWhoseRecordDoesNotValidate) {
    const fs::path study = app.CopyDemo();
    // The test family's table file is made from a copy of case.dbf.
    fs::copy_file(study / "case.dbf", study / apptest::TestFamilyStrings::kTableFile);
    ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
    // The family is built once the program runs, before its template id is used below.
    apptest::TestFamily family(app);
    // A second window is opened first, so the check is that Close All stops at the invalid form
    // and leaves it active.
    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_NOISE_METRICS));
    ASSERT_NE(Frame().OpenTableDocument(apptest::TestFamily::kTemplateId, nullptr, TRUE), nullptr);
    auto* form = dynamic_cast<CAPXFormView*>(Frame().MDIGetActive()->GetActiveView());
    ASSERT_NE(form, nullptr);
    // Text that is not a number goes into field control 4.
    fwtest::Type(form, CStandInForm::FieldControlId(4), "abc");  // TEMP

    ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_CLOSE_ALL));
    ASSERT_EQ(script.Messages().size(), 1u);
    // Matched as a substring within the validation message.
    EXPECT_NE(script.Messages()[0].text.find("A valid value is required in field TEMP"), std::string::npos);
    EXPECT_EQ(ActiveWindow(), "records.dbf CTestRecordsForm") << "the form stays, and Close All stops there";

    // A numeric value makes the record valid, so the second Close All closes every window.
    fwtest::Type(form, CStandInForm::FieldControlId(4), "59.0");
    ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_CLOSE_ALL));
    EXPECT_EQ(Frame().MDIGetActive(), nullptr);
}

TEST_F(FrameCommands, AnnualizingRefusesAnAmbientScreeningScenario) {
    const fs::path study = app.CopyDemo();
    // Fields of SCEN1's row are set so the scenario counts as run, with the run type the refusal
    // below names.
    SetFields(study / "scenario.dbf", {{4, "C"}, {7, "B"}, {17, "01-Jan-24 10:00"}, {18, "00:01:00"}});
    ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
    // The scenario dialog lists only the run scenario and is closed with OK.
    script.OnDialog([](CDialog& d) {
        auto& list = d.GetDlgItemAs<CListBox>(IDC_SCENARIO_LIST);
        EXPECT_EQ(list.GetCount(), 1) << "the scenario has been run";
        fwtest::Click(&d, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_OUTPUT_ANNUALIZE));
    EXPECT_EQ(Shown(script), (Texts{"The scenario \"SCEN1\" was run using the Ambient Screening run type, and "
                                     "therefore, cannot be annualized."}));
    // After the refusal no window is open.
    EXPECT_EQ(Frame().MDIGetActive(), nullptr);
}

TEST_F(FrameCommands, AnnualizingAsksForARunFirst) {
    // The unchanged demo copy has no run scenario, so the command stops at this message, trailing
    // newline included.
    ASSERT_TRUE(app.StartOnDemoCopy());
    ASSERT_TRUE(fwtest::SendCommand(ID_OUTPUT_ANNUALIZE));
    EXPECT_EQ(Shown(script), (Texts{"You must first run a Scenario to set the Annualization Parameters.\n"}));
    EXPECT_EQ(Frame().MDIGetActive(), nullptr);
}

// ---- Delete Non-essential Files

TEST_F(FrameCommands, DeleteNonessentialFilesListsWhatWentAndKeepsTheInputs) {
    const fs::path study = app.CopyDemo();
    RunFlightForScen1(study);
    // The exit code the compute engine is expected to return on this flight-path file.
    constexpr int kNoiseCompleted = 36;
    ASSERT_EQ(RunCompute(study / "SCEN1" / "CASE1" / "flight.pth"), kNoiseCompleted);
    // The engine's spelling, not the list's "Nodata_warning.txt": found ignoring case.
    ASSERT_TRUE(fs::exists(study / "SCEN1" / "CASE1" / "NODATA_warning.txt"));
    // Extra files are placed at the study root, in the scenario folder and in the case folder so
    // the deletion order can be checked.
    Touch(study / "apxerror.txt");
    Touch(study / "SCEN1" / "report.txt");
    Touch(study / "CASE1" / "flight.pth");
    const fs::path kept = study / "CASE1" / "report.txt";
    Touch(kept);
    ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
    // The permissions are changed after the program starts, leaving the file read-only for its
    // owner and group.
    fs::permissions(kept, fs::perms::owner_read | fs::perms::group_read);
    // Input tables and study files that must survive the deletion.
    const std::vector<fs::path> inputs = {study / "case.dbf", study / "scenario.dbf", study / "SCEN1" / "scen_par.dbf",
                                          study / "CASE1" / "ops_flt.dbf", study / "study.apx", study / "study.csv"};

    // The confirmation dialog's text is checked and then accepted with OK.
    script.OnDialog([](CDialog& d) {
        CString text;
        d.GetDlgItemText(IDC_DELETE_FILES_TEXT, text);
        EXPECT_STREQ(text, "This function will delete APX-created files \nthat are not required to run the study.");
        fwtest::Click(&d, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_DELETE_NONESSENTIAL));
    EXPECT_EQ(Shown(script), (Texts{"A list of deleted files is in 'deleted_files.txt'\nin the study directory"}));
    // The list is written into the study folder under its fixed name.
    const std::string list = ReadAll(study / "deleted_files.txt");
    const std::string heading = "The following files have been deleted: \n";
    ASSERT_EQ(list.rfind(heading, 0), 0u) << list;
    std::vector<std::string> lines;
    // Splits the list after its heading; a final path without its line feed fails the test.
    for (size_t at = heading.size(); at < list.size();) {
        const size_t end = list.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "every path ends its line";
        lines.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    // Each listed line is a full path beginning with the study folder.
    const std::string root = app.App().GetStudyPath();
    // In the order the folders are visited: the error log, the case, the scenario, its case.
    ASSERT_GE(lines.size(), 4u) << list;
    EXPECT_EQ(lines.front(), root + "apxerror.txt");
    // Gives a path's index in the list, or the line count when it is absent, so a check against
    // count proves it is present and the ordering checks compare positions.
    const auto at = [&](const char* file) { return std::find(lines.begin(), lines.end(), root + file) - lines.begin(); };
    const auto count = static_cast<std::ptrdiff_t>(lines.size());
    // The case folder is visited before the scenario folder, and the scenario folder before its
    // case folder.
    EXPECT_LT(at("CASE1/flight.pth"), at("SCEN1/report.txt"));
    EXPECT_LT(at("SCEN1/report.txt"), at("SCEN1/CASE1/flight.pth"));
    EXPECT_LT(at("SCEN1/CASE1/flight.pth"), count) << list;
    EXPECT_LT(at("SCEN1/CASE1/NODATA_warning.txt"), count) << list;
    // Each listed path is really gone.
    for (const std::string& line : lines) EXPECT_FALSE(fs::exists(line)) << line;
    for (const fs::path& input : inputs) EXPECT_TRUE(fs::exists(input)) << input;
    // The read-only file is still there after the deletion.
    EXPECT_TRUE(fs::exists(kept)) << "a read-only file stays\n" << list;

    script.OnDialog([](CDialog& d) { fwtest::Click(&d, IDOK); });
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_DELETE_NONESSENTIAL));
    // The second run finds nothing to delete, and its list overwrites the first, leaving only the
    // heading.
    EXPECT_EQ(ReadAll(study / "deleted_files.txt"), heading) << "the second list replaces the first";

    script.OnDialog([](CDialog& d) { fwtest::Click(&d, IDCANCEL); });
    // A new error log is placed before the dialog is cancelled.
    Touch(study / "apxerror.txt");
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_DELETE_NONESSENTIAL));
    EXPECT_TRUE(fs::exists(study / "apxerror.txt")) << "Cancel deletes nothing";
}

TEST_F(FrameCommands, ARecordNamedDotDotDeletesNothingOutsideTheStudy) {
    // The demo copy goes into "top", and the study is the "inner" folder beneath it, holding only
    // the two tables.
    const fs::path top = app.CopyDemo("top");
    const fs::path study = top / "inner";
    fs::create_directories(study);
    for (const char* table : {"case.dbf", "scenario.dbf"}) fs::copy_file(top / table, study / table);
    // A case row is appended for each name, so the case table holds "..", "." and "a/b" as case
    // names.
    for (const char* name : {"..", ".", "a/b"}) {
        apx::core::DbfFile cases;
        ASSERT_TRUE(cases.Open(apx::core::DbfFile::kUpdate, (study / "case.dbf").string().c_str()));
        // The record buffer is blanked first so the appended row holds only its name.
        cases.BlankRecord();
        cases.SetField(1, name);
        ASSERT_TRUE(cases.AppendRecord());
        ASSERT_TRUE(cases.Close());
    }
    // The scenario is also named "..".
    SetFields(study / "scenario.dbf", {{1, ".."}});
    // Files placed in the folder that ".." would reach from the study.
    for (const char* file : {"report.txt", "flight.pth", "flt_err.txt", "status.dat"}) Touch(top / file);
    // A file in the study itself, the folder that "." would name.
    Touch(study / "status.dat");

    // Called directly with the study path ending in a slash, the function returns the list text
    // instead of writing it.
    const std::string list = apx::app::DeleteNonessentialFiles(study.string() + "/");
    // Only the heading comes back, so nothing was deleted.
    EXPECT_EQ(list, "The following files have been deleted: \n");
    for (const char* file : {"report.txt", "flight.pth", "flt_err.txt", "status.dat"})
        EXPECT_TRUE(fs::exists(top / file)) << file;
    EXPECT_TRUE(fs::exists(study / "status.dat")) << "\".\" names no case folder";
}

}  // namespace
