// Case, scenario and output folders kept as links to folders elsewhere (an analyst's habit), in
// the program on the demo study: the study opens with every record and its tables as they
// were, and deleting a record in its window removes the link, never what it leads to.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "apx/app/frame/main_frame.h"
#include "apx/app/views/apx_form_view.h"
#include "apx/res/ids.h"
#include "output_test_support.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/dialog.h"
#include "platform/qt/listbox.h"

namespace outputtest {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class LinkedFolders : public DemoStudyTest {
protected:
    // Outside the study: where the analyst keeps the folders linked to.
    fs::path Kept() { return Study().parent_path() / "kept"; }
    // The folder moved to Kept() under `name` and a link to it put in its place.
    void LinkOut(const fs::path& folder, const std::string& name) {
        fs::create_directories(Kept());
        fs::rename(folder, Kept() / name);
        fs::create_directory_symlink(Kept() / name, folder);
    }
    std::string Bytes(const std::string& table) { return apx::testing::readFile(Study() / table); }
    // The trimmed keys of the records a table document holds.
    Strings Keys(CStaticDoc* doc) {
        Strings keys;
        std::vector<std::unique_ptr<apx::core::CTDbfObj>> rows;
        if (doc != nullptr) doc->GetRecords(nullptr, rows, nullptr);
        for (const auto& row : rows) {
            CString key;
            row->GetKey(key);
            key.TrimRight();
            keys.push_back(key.str());
        }
        return keys;
    }
    // The window of `command` opened and `key` chosen in its record list: the window's form,
    // or nullptr.
    CView* ChooseInWindow(UINT command, const char* key) {
        if (!fwtest::SendCommand(command)) return nullptr;
        CMDIChildWnd* child = app_.MainFrame()->MDIGetActive();
        CView* form = child != nullptr ? child->GetActiveView() : nullptr;
        if (form == nullptr) return nullptr;
        const Strings rows = ListRows(form, CAPXFormView::kRecordList);
        const auto row = std::find(rows.begin(), rows.end(), key);
        if (row == rows.end()) return nullptr;
        fwtest::ClickRow(form, CAPXFormView::kRecordList, static_cast<int>(row - rows.begin()));
        return form;
    }
    // The texts of a list box of the form, without trailing blanks.
    static Strings ListRows(const CView* form, int id) {
        const auto& list = form->GetDlgItemAs<CListBox>(id);
        Strings rows;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString text;
            list.GetText(i, text);
            text.TrimRight();
            rows.push_back(text.str());
        }
        return rows;
    }
    // The window of `command` opened, `key` chosen in its record list and deleted, Yes to
    // the confirmation and to `questions` more (a file left in the folder).
    void DeleteInWindow(UINT command, const char* key, int questions) {
        CView* form = ChooseInWindow(command, key);
        ASSERT_NE(form, nullptr) << key;
        EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), std::string("linked_") + key).isEmpty());
        script_.Answer(IDYES);
        for (int i = 0; i < questions; ++i)
            script_.OnDialog([](CDialog& dlg) { fwtest::Click(&dlg, IDYES); });
        fwtest::SendCommand(ID_EDIT_DELETE_RECORDS);
        ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_CLOSE_ALL)) << key;
    }
};

TEST_F(LinkedFolders, OpenWithEveryRecordAndADeletionRemovesOnlyTheLink) {
    std::vector<Row> outputs;
    for (const char* key : {"OUT1", "OUT2"})
        outputs.push_back({std::string(key), std::string("DNL"), std::string("S"),
                           std::string("SCEN1"), std::string("-NONE-"), std::string("-NONE-"),
                           std::string("-NONE-"), std::string("-NONE-"), 55.0, 85.0, 5.0});
    WriteTable(Study() / "output.dbf", "output.dbf", outputs);
    // SCEN2's folder is the study's own; the folder of CASE1's results in it is a link into
    // the case's folder, which holds the case's operations.
    AddScenario("SCEN2", "DNL", {{"CASE1", 100.0, 1.0}});
    fs::create_directories(Study() / "OUT1");
    std::ofstream(Study() / "OUT1" / "notes.txt") << "the analyst's notes\n";
    fs::create_directories(Study() / "SCEN1" / "CASE1");
    std::ofstream(Study() / "SCEN1" / "CASE1" / "grid_std.dbf") << "an earlier run's results";
    for (const char* name : {"CASE1", "SCEN1", "OUT1"}) LinkOut(Study() / name, name);
    fs::create_directory_symlink(Study() / "CASE1", Study() / "SCEN2" / "CASE1");
    // OUT2 leads to a folder of the analyst's inside the study, holding a file of an output's
    // name.
    const fs::path archive = Study() / "archive";
    fs::create_directories(archive);
    std::ofstream(archive / "conr_pts.dbf") << "kept contours";
    std::ofstream(archive / "notes.txt") << "the analyst's notes\n";
    fs::create_directory_symlink(archive, Study() / "OUT2");
    const auto archived = apx::testing::readFilesBelow(archive);
    std::map<std::string, std::string> tables;
    for (const char* table : {"case.dbf", "scenario.dbf", "output.dbf"})
        tables[table] = Bytes(table);
    const auto kept = apx::testing::readFilesBelow(Kept());
    ASSERT_TRUE(kept.count("CASE1/ops_flt.dbf") == 1 && kept.count("SCEN1/scen_par.dbf") == 1);

    ASSERT_TRUE(Start());
    EXPECT_EQ(Keys(app_.App().OpenDocumentById(apx::app::kListStudy, IDR_CASE_TEMPLATE)),
              Strings{"CASE1"});
    EXPECT_EQ(Keys(Scenarios()), (Strings{"SCEN1", "SCEN2"}));
    EXPECT_EQ(Keys(Outputs()), (Strings{"OUT1", "OUT2"}));
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
    ASSERT_TRUE(app_.App().CloseStudy());
    for (const auto& [table, bytes] : tables) EXPECT_TRUE(Bytes(table) == bytes) << table;

    // Each record in its window, the records that name it first.
    ASSERT_TRUE(app_.App().OpenStudy((Study() / "study.apx").string()));
    struct Deleted {
        UINT command;
        const char* key;
        fs::path link;
        int questions;  // SCEN2's folder holds its scen_par.dbf, which no list names
    };
    const Deleted deletions[] = {{ID_OUTPUT_SETUP, "OUT1", Study() / "OUT1", 0},
                                 {ID_OUTPUT_SETUP, "OUT2", Study() / "OUT2", 0},
                                 {ID_SETUP_SCENARIOS, "SCEN1", Study() / "SCEN1", 0},
                                 {ID_SETUP_SCENARIOS, "SCEN2", Study() / "SCEN2" / "CASE1", 1},
                                 {ID_SETUP_CASES, "CASE1", Study() / "CASE1", 0}};
    for (const Deleted& d : deletions) {
        SCOPED_TRACE(d.key);
        const std::size_t told = script_.Messages().size();
        DeleteInWindow(d.command, d.key, d.questions);
        std::error_code ec;
        EXPECT_FALSE(fs::exists(fs::symlink_status(d.link, ec))) << d.link;
        EXPECT_TRUE(apx::testing::readFilesBelow(Kept()) == kept);
        EXPECT_TRUE(apx::testing::readFilesBelow(archive) == archived);
        // The confirmation alone: nothing refused, nothing failed.
        ASSERT_EQ(script_.Messages().size(), told + 1) << testing::PrintToString(script_.Texts());
        EXPECT_NE(script_.Messages().back().text.find("Do you want to delete the selected record"),
                  std::string::npos);
    }
    EXPECT_FALSE(fs::exists(Study() / "SCEN2"));
    EXPECT_EQ(Keys(app_.App().OpenDocumentById(apx::app::kListStudy, IDR_CASE_TEMPLATE)),
              Strings{});
    EXPECT_EQ(Keys(Scenarios()), Strings{});
    EXPECT_EQ(Keys(Outputs()), Strings{});
}

// CASE1, SCEN1 and OUT1 kept as links to folders on a share that is not mounted when the study
// opens, and SCEN2 (the study's own folder) naming CASE1 in its table of cases: the study opens
// with every record and without a question, the Scenarios window shows SCEN2 with CASE1 and
// SCEN1 with no cases and closes, and closing the study writes no table.
TEST_F(LinkedFolders, LinksToFoldersAwayKeepEveryRecordAndAskNothing) {
    WriteTable(Study() / "output.dbf", "output.dbf",
               {{std::string("OUT1"), std::string("DNL"), std::string("S"), std::string("SCEN1"),
                 std::string("-NONE-"), std::string("-NONE-"), std::string("-NONE-"),
                 std::string("-NONE-"), 55.0, 85.0, 5.0}});
    AddScenario("SCEN2", "DNL", {{"CASE1", 100.0, 1.0}});
    fs::create_directories(Study() / "OUT1");
    const fs::path unmounted = Study().parent_path() / "unmounted";
    for (const char* name : {"CASE1", "SCEN1", "OUT1"}) {
        LinkOut(Study() / name, name);
        fs::remove(Study() / name);
        fs::create_directory_symlink(unmounted / name, Study() / name);
    }
    std::map<std::string, std::string> tables;
    for (const char* table : {"case.dbf", "scenario.dbf", "output.dbf", "SCEN2/scen_par.dbf"})
        tables[table] = Bytes(table);

    ASSERT_TRUE(Start());
    EXPECT_EQ(Keys(app_.App().OpenDocumentById(apx::app::kListStudy, IDR_CASE_TEMPLATE)),
              Strings{"CASE1"});
    EXPECT_EQ(Keys(Scenarios()), (Strings{"SCEN1", "SCEN2"}));
    EXPECT_EQ(Keys(Outputs()), Strings{"OUT1"});
    for (const char* scenario : {"SCEN2", "SCEN1"}) {
        SCOPED_TRACE(scenario);
        CView* form = ChooseInWindow(ID_SETUP_SCENARIOS, scenario);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(ListRows(form, IDC_SCEN_CASES),
                  std::string(scenario) == "SCEN2" ? Strings{"CASE1"} : Strings{});
        EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), std::string("away_") + scenario).isEmpty());
        ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_CLOSE_ALL));
    }
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
    ASSERT_TRUE(app_.App().CloseStudy());
    for (const auto& [table, bytes] : tables) EXPECT_TRUE(Bytes(table) == bytes) << table;
    EXPECT_FALSE(fs::exists(unmounted));
    for (const char* name : {"CASE1", "SCEN1", "OUT1"})
        EXPECT_TRUE(fs::is_symlink(Study() / name)) << name;

    // Deleted in its window, such a record takes its link with it and reaches nothing.
    ASSERT_TRUE(app_.App().OpenStudy((Study() / "study.apx").string()));
    for (const auto& [command, key] :
         {std::pair{ID_OUTPUT_SETUP, "OUT1"}, std::pair{ID_SETUP_SCENARIOS, "SCEN1"}}) {
        SCOPED_TRACE(key);
        const std::size_t told = script_.Messages().size();
        DeleteInWindow(command, key, 0);
        std::error_code ec;
        EXPECT_FALSE(fs::exists(fs::symlink_status(Study() / key, ec)));
        ASSERT_EQ(script_.Messages().size(), told + 1) << testing::PrintToString(script_.Texts());
    }
    EXPECT_EQ(Keys(Scenarios()), Strings{"SCEN2"});
    EXPECT_EQ(Keys(Outputs()), Strings{});
    EXPECT_FALSE(fs::exists(unmounted));
}

// Case Copy and Scenario Copy, in their windows, of CASE1 and SCEN1 whose folders are links to
// a share that is not mounted, and then to folders kept away: each copy is refused naming the
// link, no record is added, the tables stay byte for byte and no folder is made, in the study
// or where the links lead.
TEST_F(LinkedFolders, ACopyThroughALinkIsRefusedNamingIt) {
    const fs::path unmounted = Study().parent_path() / "unmounted";
    for (const char* name : {"CASE1", "SCEN1"}) LinkOut(Study() / name, name);
    const auto kept = apx::testing::readFilesBelow(Kept());
    std::map<std::string, std::string> tables;
    for (const char* table : {"case.dbf", "scenario.dbf"}) tables[table] = Bytes(table);
    const auto entries = [this] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Study()))
            names.insert(entry.path().filename().string());
        return names;
    };
    const std::set<std::string> before = entries();
    struct Copy {
        UINT command;
        const char* dialog;
        const char* kind;
        const char* source;
        const char* name;
        const char* refusal;  // caption|text of the copy's own message
    };
    const Copy copies[] = {
        {ID_SETUP_CASE_COPY, "CCaseCopyDlg", "Case", "CASE1", "CASE9",
         "Use an existing case to create a new case|Could not copy the Case"},
        {ID_SETUP_SCENARIO_COPY, "CScenarioCopyDlg", "Scenario", "SCEN1", "SCEN9",
         "Use an existing scenario to create a new scenario|Could not copy the Scenario"}};

    for (const fs::path& away : {unmounted, Kept()}) {
        SCOPED_TRACE(away);
        for (const char* name : {"CASE1", "SCEN1"}) {
            fs::remove(Study() / name);
            fs::create_directory_symlink(away / name, Study() / name);
        }
        ASSERT_TRUE(away == Kept() ? app_.App().OpenStudy((Study() / "study.apx").string())
                                   : Start());
        for (const Copy& c : copies) {
            SCOPED_TRACE(c.kind);
            const std::size_t told = script_.Texts().size();
            ASSERT_TRUE(fwtest::SendCommand(c.command));
            CWnd* dialog = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (CWnd* wnd = CWnd::FromWidget(w);
                    wnd != nullptr && w->isVisible() &&
                    std::string(wnd->GetRuntimeClass()->m_lpszClassName) == c.dialog)
                    dialog = wnd;
            ASSERT_NE(dialog, nullptr);
            const int row = dialog->GetDlgItemAs<CListBox>(IDC_COPY_LIST).FindString(-1, c.source);
            ASSERT_NE(row, LB_ERR);
            fwtest::ClickRow(dialog, IDC_COPY_LIST, row);
            fwtest::Type(dialog, IDC_COPY_NAME, c.name);
            fwtest::Click(dialog, IDC_COPY);
            dialog->SendMessage(WM_COMMAND, IDCANCEL);
            const Strings texts = script_.Texts();
            EXPECT_EQ(Strings(texts.begin() + static_cast<std::ptrdiff_t>(told), texts.end()),
                      (Strings{"ERROR|'" + (Study() / c.source).string() + "' is a link (to '" +
                                   (away / c.source).string() + "'), not a folder of the study: " +
                                   c.kind + " '" + c.source + "' is not copied.",
                               c.refusal}));
            std::error_code ec;
            EXPECT_FALSE(fs::exists(fs::symlink_status(Study() / c.name, ec)));
        }
        EXPECT_EQ(Keys(app_.App().OpenDocumentById(apx::app::kListStudy, IDR_CASE_TEMPLATE)),
                  Strings{"CASE1"});
        EXPECT_EQ(Keys(Scenarios()), Strings{"SCEN1"});
        ASSERT_TRUE(app_.App().CloseStudy());
        for (const auto& [table, bytes] : tables) EXPECT_TRUE(Bytes(table) == bytes) << table;
        EXPECT_EQ(entries(), before);
        EXPECT_FALSE(fs::exists(unmounted));
        EXPECT_TRUE(apx::testing::readFilesBelow(Kept()) == kept);
    }
}

}  // namespace
}  // namespace outputtest
