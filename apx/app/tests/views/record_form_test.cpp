// The record form driven as a user drives it: apx offscreen on a copy of the demo study,
// a table of the case table's layout opened into a generic form (the tests' own keyed
// family, whose table holds a copy of case.dbf), records added, typed, committed, reverted
// and deleted through the Edit menu's commands.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "apx/app/frame/main_frame.h"
#include "apx/app/frame/message_dlg.h"
#include "apx/app/study_app.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/tests/views/test_family.h"
#include "apx/app/views/apx_form_view.h"
#include "apx/app/views/stand_in_form.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"

namespace {

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, which the
// comparisons then treat as its content.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs dbftool's dump on the table and returns only its standard output. After 60 seconds without
// an end it returns "<did not end>", so the find checks fail and print that text.
std::string Dump(const std::string& path) {
    QProcess p;
    p.start(QString(APX_BIN_DIR) + "/dbftool", {"dump", QString::fromStdString(path)});
    if (!p.waitForFinished(60000)) return "<did not end>";
    return p.readAllStandardOutput().toStdString();
}

// The fields of case.dbf: CASE DESCRIP CREATED TEMP PRESSURE MODIFY_NPD HUMIDITY HEADWIND.
constexpr int kCase = 1;
// Fields count from 1 in the list above: CASE is 1 and TEMP is 4.
constexpr int kTemp = 4;

class CaseForm : public ::testing::Test {
protected:
    // The copy is made before the program starts, so the family's table holds the case table's
    // layout and records. The form is taken as the first view of the opened document.
    void SetUp() override {
        study = app.CopyDemo();
        std::filesystem::copy_file(study / "case.dbf",
                                   study / apptest::TestFamilyStrings::kTableFile);
        ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
        family.emplace(app);
        casePath = (study / apptest::TestFamilyStrings::kTableFile).string();
        doc = app.MainFrame()->OpenTableDocument(apptest::TestFamily::kTemplateId, nullptr, TRUE);
        ASSERT_NE(doc, nullptr);
        POSITION pos = doc->GetFirstViewPosition();
        form = dynamic_cast<CAPXFormView*>(doc->GetNextView(pos));
        ASSERT_NE(form, nullptr);
    }
    CListBox& List() const { return form->GetDlgItemAs<CListBox>(CAPXFormView::kRecordList); }
    CString Row(int row) const {
        CString text;
        List().GetText(row, text);
        return text;
    }
    // GetSel gives a positive value for a selected row and can give a negative one on error, so
    // only a value above zero counts.
    bool Selected(int row) const { return List().GetSel(row) > 0; }
    // Add, the key typed, Commit.
    void AddCase(const char* key) {
        fwtest::SendCommand(ID_EDIT_ADD_RECORD);
        fwtest::Type(form, CStandInForm::FieldControlId(kCase), key);
        fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    }
    // File > Export As, the dialog left with OK and this choice; the mask it was offered.
    unsigned ExportAs(const std::string& path, int format, int range, BOOL append) {
        unsigned offered = 0;
        auto installed = apx::app::SetExportDialogRunner(
            [&](CStaticDoc&, unsigned mask, apx::app::ExportRequest& out) {
                offered = mask;
                out.path = path.c_str();
                out.format = format;
                out.range = range;
                out.append = append;
                return TRUE;
            });
        EXPECT_TRUE(fwtest::SendCommand(ID_FILE_EXPORT_AS));
        apx::app::SetExportDialogRunner(std::move(installed));
        return offered;
    }
    CString Field(int field) const {
        CString text;
        form->GetDlgItemText(CStandInForm::FieldControlId(field), text);
        return text;
    }

    // The script is declared first, so it outlives the app and the family built on it.
    fwtest::Script script;
    apptest::AppDriver app{"CaseForm"};
    std::optional<apptest::TestFamily> family;
    std::filesystem::path study;
    std::string casePath;
    CDocument* doc = nullptr;
    CAPXFormView* form = nullptr;
};

// The demo's case table holds one record, CASE1, with TEMP 53.7; those values are what the form
// must show first.
TEST_F(CaseForm, ShowsTheCaseTableInAFormOfItsFields) {
    EXPECT_STREQ(form->GetRuntimeClass()->m_lpszClassName, "CTestRecordsForm");
    ASSERT_EQ(List().GetCount(), 1);
    EXPECT_STREQ(Row(0), "CASE1");
    EXPECT_EQ(form->GetCurrentRow(), 0);
    EXPECT_STREQ(Field(kCase), "CASE1");
    EXPECT_STREQ(Field(kTemp), "53.7");
    fwtest::RunIdle();
    EXPECT_STREQ(fwtest::PaneText(CMainFrame::ID_INDICATOR_COUNT), "1 of 1  Records");
    EXPECT_FALSE(fwtest::SavePng(*app.MainFrame(), "case_form").isEmpty());
    EXPECT_TRUE(script.Messages().empty());
}

// Add inserts at the current row without sorting, and the pane still counts one record because the
// new one is not yet committed. Commit sorts CASE2 after CASE1 and keeps it current. After the
// window closes, the document stays open and Save Study writes it, which the dump then shows.
TEST_F(CaseForm, AnAddedCaseCommittedOutlivesItsWindowAndIsSavedWithTheStudy) {
    fwtest::SendCommand(ID_EDIT_ADD_RECORD);
    ASSERT_EQ(List().GetCount(), 2);
    EXPECT_TRUE(form->IsCurrentRecordNew());
    EXPECT_EQ(form->GetCurrentRow(), 0) << "inserted where the user was, unsorted";
    fwtest::RunIdle();
    EXPECT_STREQ(fwtest::PaneText(CMainFrame::ID_INDICATOR_STATE), "New record");
    EXPECT_STREQ(fwtest::PaneText(CMainFrame::ID_INDICATOR_COUNT), "1 of 1  Records")
        << "a record not yet committed is not one of the table's";
    fwtest::Type(form, CStandInForm::FieldControlId(kCase), "CASE2");
    EXPECT_TRUE(fwtest::SendCommand(ID_EDIT_COMMIT_RECORD));
    EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
    EXPECT_FALSE(form->IsCurrentRecordNew());
    EXPECT_STREQ(Row(0), "CASE1");
    EXPECT_STREQ(Row(1), "CASE2");
    EXPECT_EQ(form->GetCurrentRow(), 1) << "the committed row sorted into place and stays current";
    fwtest::RunIdle();
    EXPECT_STREQ(fwtest::PaneText(CMainFrame::ID_INDICATOR_COUNT), "2 of 2  Records");
    EXPECT_FALSE(fwtest::SavePng(*app.MainFrame(), "case_form_added").isEmpty());

    form->GetParentFrame()->SendMessage(WM_CLOSE);
    EXPECT_EQ(app.MainFrame()->MDIGetActive(), nullptr);
    EXPECT_EQ(app.App().FindOpenDocByPath(casePath), doc)
        << "the table stays open without its window";
    EXPECT_TRUE(fwtest::SendCommand(ID_FILE_SAVE_STUDY));
    const std::string dump = Dump(casePath);
    EXPECT_NE(dump.find("CASE1|Demo average day|"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\nCASE2|"), std::string::npos) << dump;
}

// Leaving a record whose TEMP is "abc" shows one message, keeps row 1 current with the edit, and
// undoes the click on row 0. Add is then refused with a second message, which is why the texts
// number two.
TEST_F(CaseForm, AnInvalidFieldKeepsTheUserOnTheRecord) {
    AddCase("CASE2");
    ASSERT_EQ(form->GetCurrentRow(), 1);
    fwtest::Type(form, CStandInForm::FieldControlId(kTemp), "abc");
    fwtest::ClickRow(form, CAPXFormView::kRecordList, 0);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].caption, "Input error -Test Records");
    EXPECT_NE(script.Messages()[0].text.find("\nA valid value is required in field TEMP"),
              std::string::npos)
        << script.Messages()[0].text;
    EXPECT_FALSE(Selected(0)) << "the clicked row is deselected";
    EXPECT_TRUE(Selected(1));
    EXPECT_EQ(List().GetCaretIndex(), 1);
    EXPECT_EQ(form->GetCurrentRow(), 1);
    EXPECT_STREQ(Field(kTemp), "abc") << "the edit is kept";

    fwtest::SendCommand(ID_EDIT_ADD_RECORD);
    EXPECT_EQ(List().GetCount(), 2) << "Add on a record that does not validate adds nothing";
    EXPECT_EQ(script.Texts().size(), 2u);

    // A number wider than its field (1000.0 in N 5.1) or with more decimals is refused.
    for (const char* typed : {"1000", "1.25"}) {
        fwtest::Type(form, CStandInForm::FieldControlId(kTemp), typed);
        EXPECT_EQ(form->CommitRecordNow(), nullptr) << typed;
    }
    // "-9.5" is four characters with one decimal, so it fits TEMP and the commit returns a record.
    fwtest::Type(form, CStandInForm::FieldControlId(kTemp), "-9.5");
    EXPECT_NE(form->CommitRecordNow(), nullptr);

    // A new record goes without a question, even when deletes are confirmed.
    CAPXFormView::s_bConfirmDelete = TRUE;
    const size_t shown = script.Texts().size();
    fwtest::SendCommand(ID_EDIT_ADD_RECORD);
    ASSERT_EQ(List().GetCount(), 3);
    fwtest::SendCommand(ID_EDIT_DELETE_RECORDS);
    CAPXFormView::s_bConfirmDelete = FALSE;
    EXPECT_EQ(script.Texts().size(), shown);
    EXPECT_EQ(List().GetCount(), 2);
    EXPECT_FALSE(form->IsCurrentRecordNew());
}

// CASE2 is renamed AAA and the click on row 0 commits it. AAA then sorts to row 0 and pushes CASE1
// to row 1, and the form finds the clicked CASE1 again by its text.
TEST_F(CaseForm, ACommitThatMovesARowStillTakesTheUserToTheRowClicked) {
    AddCase("CASE2");
    fwtest::Type(form, CStandInForm::FieldControlId(kCase), "AAA");  // sorts before CASE1
    fwtest::ClickRow(form, CAPXFormView::kRecordList, 0);
    EXPECT_TRUE(script.Messages().empty());
    EXPECT_STREQ(Row(0), "AAA");
    EXPECT_STREQ(Row(1), "CASE1");
    EXPECT_EQ(form->GetCurrentRow(), 1) << "CASE1, found again by its text";
    EXPECT_STREQ(Field(kCase), "CASE1");
    EXPECT_EQ(List().GetCaretIndex(), 1);
}

// Revert brings TEMP back to 53.7. The answers are queued in order: the first delete is answered
// No and keeps both rows, and the second is answered Yes and removes CASE2, leaving CASE1 current.
TEST_F(CaseForm, RevertDropsTheEditAndDeleteAsksWhenConfirmed) {
    fwtest::Type(form, CStandInForm::FieldControlId(kTemp), "60");
    fwtest::SendCommand(ID_EDIT_REVERT_RECORD);
    EXPECT_STREQ(Field(kTemp), "53.7");
    AddCase("CASE2");
    CAPXFormView::s_bConfirmDelete = TRUE;
    script.Answer(IDNO).Answer(IDYES);
    fwtest::SendCommand(ID_EDIT_DELETE_RECORDS);
    EXPECT_EQ(List().GetCount(), 2) << "declined";
    fwtest::SendCommand(ID_EDIT_DELETE_RECORDS);
    CAPXFormView::s_bConfirmDelete = FALSE;
    ASSERT_EQ(script.Messages().size(), 2u);
    EXPECT_EQ(script.Messages()[0].text,
              "Do you want to delete the selected record(s) and any associated data?");
    EXPECT_EQ(script.Messages()[0].caption, "Action Confirmation Test Records");
    EXPECT_EQ(script.Messages()[0].type, unsigned(MB_YESNO | MB_ICONQUESTION));
    ASSERT_EQ(List().GetCount(), 1);
    EXPECT_STREQ(Row(0), "CASE1");
    EXPECT_EQ(form->GetCurrentRow(), 0);
}

// After AddCase, CASE1 is row 0 and CASE2 row 1. Moving without a change asks nothing. Answering
// No to the commit question drops 61.5, lets the move go on, and CASE1 shows 53.7 again. With the
// flag off, the same change is stored on leaving without a question, so the message count stays at
// 1.
TEST_F(CaseForm, LeavingARecordAsksBeforeCommittingAChangeOnly) {
    AddCase("CASE2");
    CAPXFormView::s_bConfirmCommit = TRUE;
    fwtest::ClickRow(form, CAPXFormView::kRecordList, 0);
    EXPECT_TRUE(script.Messages().empty())
        << "an unchanged record is not committed, nor asked about";
    EXPECT_EQ(form->GetCurrentRow(), 0);

    fwtest::Type(form, CStandInForm::FieldControlId(kTemp), "61.5");
    script.Answer(IDNO);
    fwtest::ClickRow(form, CAPXFormView::kRecordList, 1);
    CAPXFormView::s_bConfirmCommit = FALSE;
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "Do you want to commit the current record?");
    EXPECT_EQ(script.Messages()[0].caption, "Action Confirmation Test Records");
    EXPECT_EQ(form->GetCurrentRow(), 1) << "declined: the edit is dropped and the move goes on";
    fwtest::ClickRow(form, CAPXFormView::kRecordList, 0);
    EXPECT_STREQ(Field(kTemp), "53.7");

    // Unasked, the change is stored on leaving.
    fwtest::Type(form, CStandInForm::FieldControlId(kTemp), "61.5");
    fwtest::ClickRow(form, CAPXFormView::kRecordList, 1);
    fwtest::ClickRow(form, CAPXFormView::kRecordList, 0);
    EXPECT_STREQ(Field(kTemp), "61.5");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(script.Messages().size(), 1u);
}

// Counts the File menu items that start with "&Print" or "Print Pre"; both must be present and
// enabled.
TEST_F(CaseForm, TheFormsPrintCommandsAreEnabled) {
    int printItems = 0;
    for (const std::string& item : fwtest::MenuItems("&File")) {
        if (item.rfind("&Print", 0) != 0 && item.rfind("Print Pre", 0) != 0) continue;
        ++printItems;
        EXPECT_EQ(item.find("(disabled)"), std::string::npos) << item;
    }
    EXPECT_EQ(printItems, 2);
}

TEST_F(CaseForm, ExportAsAsksTheExportAsDialog) {
    const std::string out = (app.Home().root / "cases.txt").string();
    // The handler answers the real export dialog: it picks entry 2 of the type combo, checks that
    // exporting the selection is offered, and chooses the output file.
    script.OnDialog([&](CDialog& dlg) {
        CString type;
        dlg.GetDlgItemAs<CComboBox>(1136).GetLBText(2, type);  // delimited text
        fwtest::Select(&dlg, 1136, type);
        EXPECT_TRUE(dlg.GetDlgItem(IDC_EXPORT_SELECTED)->IsWindowEnabled())
            << "a form offers its selection";
        fwtest::ChooseFile(dlg, out.c_str());
    });
    EXPECT_TRUE(fwtest::SendCommand(ID_FILE_EXPORT_AS));
    EXPECT_TRUE(script.Messages().empty());
    const std::string text = ReadAll(out);
    // The file must start with the field names, CASE and then DESCRIP, each on its own line, and
    // hold a line that starts with a quoted CASE1.
    EXPECT_EQ(text.rfind("CASE\nDESCRIP\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n\"CASE1"), std::string::npos) << text;
}

// An export writes the file of the name chosen, in the analyst's folder outside the study: a
// file of that name in another letter case is another file, neither asked about nor replaced.
// Only a file of the exact name is asked about, and only it is replaced.
TEST_F(CaseForm, ExportAsWritesTheNameChosenAndKeepsFilesNamedInAnotherCase) {
    struct Row {
        const char* what;
        std::vector<const char*> there;  // the analyst's files, each holding its own name
        const char* chosen;
        bool asked;  // Replace or Append? on the chosen file, answered Replace
    };
    // In the second row neither file has the exact chosen name Report.txt, so nothing is asked and
    // a third file appears. In the third row report.txt itself exists, so it is asked about and
    // replaced, and the folder keeps its two files.
    const Row rows[] = {
        {"a twin in upper case", {"REPORT.TXT"}, "report.txt", false},
        {"twins in both cases", {"report.txt", "REPORT.TXT"}, "Report.txt", false},
        {"the file itself beside a twin", {"REPORT.TXT", "report.txt"}, "report.txt", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::filesystem::path folder = app.Home().root / "exports";
        // Each row starts from an empty folder, so files left by an earlier row cannot be counted
        // or asked about.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Each file holds its own name, so a file that was replaced or appended to no longer reads
        // back as it was written.
        for (const char* name : row.there) std::ofstream(folder / name) << "the analyst's " << name;
        const std::string chosen = (folder / row.chosen).string();
        std::vector<std::string> asked;
        // Handlers answer dialogs in the order queued: the file chooser first, then the
        // replace-or-append question, which is queued only where a question is expected.
        script.OnDialog([&](CDialog& dlg) { fwtest::ChooseFile(dlg, chosen.c_str()); });
        if (row.asked)
            script.OnDialog([&](CDialog& question) {
                CString text;
                dynamic_cast<CReplaceAppendDlg&>(question).GetTextControl()->GetWindowText(text);
                asked.push_back(text.str());
                fwtest::Click(&question, IDC_REPLACE);
            });
        EXPECT_TRUE(fwtest::SendCommand(ID_FILE_EXPORT_AS));
        EXPECT_TRUE(script.Messages().empty()) << script.Texts().front();
        if (row.asked) {
            EXPECT_EQ(asked, std::vector<std::string>{
                                 chosen + " already exists\nDo you want to replace or append it?"});
        }
        EXPECT_NE(ReadAll(chosen).find("CASE1"), std::string::npos) << "the export";
        for (const char* name : row.there) {
            if (std::string(name) == row.chosen) continue;
            EXPECT_EQ(ReadAll((folder / name).string()), std::string("the analyst's ") + name)
                << name;
        }
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // A new file adds one name; a replaced file adds none.
        EXPECT_EQ(names.size(), row.there.size() + (row.asked ? 0 : 1));
    }
}

// After AddCase, CASE2 is the selected record, so exporting the selection must write CASE2 and not
// CASE1. The mask the dialog is offered must be the form's export formats.
TEST_F(CaseForm, ExportAsWritesTheFormsRecordsAndRefusesWhatWouldLoseData) {
    AddCase("CASE2");
    const std::string out = (app.Home().root / "selected.txt").string();
    EXPECT_EQ(ExportAs(out, 2, apx::app::kExportSelected, FALSE), CAPXFormView::kFormExportFormats);
    std::string text = ReadAll(out);
    EXPECT_EQ(text.find("\"CASE1"), std::string::npos) << "only the selected record";
    EXPECT_NE(text.find("\"CASE2"), std::string::npos) << text;

    // Onto the table's own file: refused, the file as it was.
    const std::string before = ReadAll(casePath);
    // Choosing the table's own file must be refused with one message and leave its bytes
    // unchanged.
    ExportAs(casePath, 0, apx::app::kExportAllRecords, FALSE);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_NE(script.Messages()[0].text.find("The file cannot overwrite itself: " + casePath),
              std::string::npos)
        << script.Messages()[0].text;
    EXPECT_EQ(ReadAll(casePath), before);

    // A dBase append to a table of other fields: refused before anything is written.
    const std::string scenarios = (study / "scenario.dbf").string();
    const std::string scenarioBytes = ReadAll(scenarios);
    // Appending to scenario.dbf, whose fields differ, must be refused with a write error before
    // any byte of that file changes.
    ExportAs(scenarios, 0, apx::app::kExportAllRecords, TRUE);
    ASSERT_EQ(script.Messages().size(), 2u);
    EXPECT_NE(script.Messages()[1].text.find("A file write error has occurred"), std::string::npos)
        << script.Messages()[1].text;
    EXPECT_EQ(ReadAll(scenarios), scenarioBytes);
}

}  // namespace
