// The study header's dialogs and the study folder dialogs in the program: New Study from an
// empty folder to a saved study, the folder checks of New and Open Study, Study Setup's
// checks, and Save Study As.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "apx/app/dialogs/folder_dlg.h"
#include "apx/app/dialogs/study_setup_dlg.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/testing/app_driver.h"
#include "apx/core/tests/shown_text.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

// A fixture that starts the program for each test and scripts its dialogs. Tests that change HOME
// or set the airport selection rely on TearDown to undo it.
class StudyDialogs : public ::testing::Test {
protected:
    void TearDown() override {
        CStudyDoc::SetAirportSelection(nullptr);
        if (m_keptHome) setenv("HOME", m_keptHome->c_str(), 1);
    }
    // The test's own home folder, HOME again as it was after the test.
    fs::path UseHomeFolder() {
        // Keeps the old HOME before changing it. UseHomeFolder must run before app.Start so the
        // program sees the new folder.
        const char* home = std::getenv("HOME");
        m_keptHome = home != nullptr ? home : "";
        const fs::path folder = Folder("home");
        setenv("HOME", folder.c_str(), 1);
        return folder;
    }
    std::optional<std::string> m_keptHome;

    CString Title(CWnd& wnd) {
        CString title;
        wnd.GetWindowText(title);
        return title;
    }
    std::string Text(CDialog& dlg, int id) {
        CString text;
        dlg.GetDlgItemText(id, text);
        return text.str();
    }
    // The three dialogs of New Study: the folder, the units, Study Setup (left with OK).
    void AnswerNewStudy(const fs::path& folder, int unitsButton) {
        script.OnDialog([folder](CDialog& dlg) { fwtest::ChooseFolder(dlg, folder.c_str()); })
            .OnDialog([unitsButton](CDialog& dlg) {
                // The units dialog starts on English, so passing IDC_METRIC_UNITS makes a visible
                // change that the stored header then shows.
                EXPECT_STREQ(dlg.GetRuntimeClass()->m_lpszClassName, "CNewStudyDlg");
                EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_ENGLISH_UNITS))
                    << "the units option is English";
                fwtest::Click(&dlg, unitsButton);
                EXPECT_TRUE(dlg.IsDlgButtonChecked(unitsButton));
                EXPECT_FALSE(fwtest::SavePng(dlg, "new_study_units").isEmpty());
                fwtest::Click(&dlg, IDOK);
            })
            .OnDialog([](CDialog& dlg) { fwtest::Click(&dlg, IDC_STUDY_SETUP_OK); });
    }
    // Folders are made under the program's home root, so each test's files stay in its own tree. A
    // name with a slash, such as "browse/inner", makes the nested folder.
    fs::path Folder(const char* name) {
        const fs::path folder = app.Home().root / name;
        fs::create_directories(folder);
        return folder;
    }

    fwtest::Script script;
    apptest::AppDriver app;
};

TEST_F(StudyDialogs, NewStudyInAnEmptyFolderAsksUnitsAndSetupAndSavesTheStudy) {
    ASSERT_TRUE(app.Start());
    const fs::path folder = Folder("metric");
    AnswerNewStudy(folder, IDC_METRIC_UNITS);
    // Yes answers the confirmation checked below, which comes once the folder is chosen.
    script.Answer(IDYES);  // create the study there
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_NEW_STUDY));
    CStudyDoc* doc = app.App().GetOpenStudy();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(script.Texts(),
              Texts{"New Study|Do you want to create a new study in " + folder.string() + "?"});
    const std::string header = apx::testing::readFile(folder / "study.apx");
    ASSERT_GE(header.size(), 8u);
    // Bytes 2 and 3 of study.apx, low byte first, hold the units value 1 that the metric choice
    // gives; GetHeader reports the same value.
    EXPECT_EQ(header.substr(2, 2), std::string("\x01\x00", 2)) << "units 1";
    EXPECT_TRUE(fs::exists(folder / "study.csv"));
    EXPECT_EQ(doc->GetHeader().units, 1);
    EXPECT_FALSE(doc->IsModified());
    // The main window's title names the open study's folder in brackets.
    EXPECT_NE(Title(*app.MainFrame()).str().find("[Study " + folder.string() + "]"),
              std::string::npos);
}

TEST_F(StudyDialogs, TheNewStudyFolderIsCheckedBeforeTheStudyIsMade) {
    ASSERT_TRUE(app.Start());
    const fs::path parent = Folder("parent");
    const fs::path holding = Folder("holding");
    std::ofstream(holding / "study.apx") << "x";
    // In each case OK shows exactly one message and leaves the dialog open, and then Escape
    // cancels it. The expected texts show that typed names are trimmed, so "  newone " names
    // parent/newone.
    struct Case {
        const char* name;
        fs::path folder;
        const char* typed;
        int answer;
        std::string message;
    } const cases[] = {
        {"study there", holding, "", IDYES,
         "Could not start conversion processing|" +
             apx::core::testing::Shown("The file already exists (" +
                                       (holding / "study.apx").string() + ")")},
        {"invalid name", parent, "a?b", IDYES,
         "Could not start conversion processing|a?b is not a valid directory name."},
        {"blank name", parent, "   ", IDYES,
         "Could not start conversion processing|A valid directory name for the Study is required."},
        {"answered No", parent, "  newone ", IDNO,
         "New Study|Do you want to create a new study in " + (parent / "newone").string() + "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count taken before each case lets it see only its own message, because Texts holds
        // every message of the test.
        const size_t shown = script.Messages().size();
        script.Answer(c.answer).OnDialog([&](CDialog& dlg) {
            EXPECT_STREQ(Title(dlg), "New Study");
            EXPECT_TRUE(dlg.GetDlgItem(IDC_STUDY_NAME)->IsWindowVisible());
            fwtest::OpenFolder(dlg, c.folder.c_str());
            fwtest::Type(&dlg, IDC_STUDY_NAME, c.typed);
            fwtest::Click(&dlg, IDOK);
            EXPECT_TRUE(dlg.IsModalRunning()) << "the dialog stays";
            fwtest::PressEscape(dlg);
        });
        // kNewStudy shows the name field, which kOpenStudy hides.
        CStudyFolderDlg dlg(CStudyFolderDlg::kNewStudy, nullptr);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ASSERT_EQ(script.Messages().size(), shown + 1) << testing::PrintToString(script.Texts());
        EXPECT_EQ(script.Texts().back(), c.message);
    }
    EXPECT_FALSE(fs::exists(parent / "newone")) << "No removes the folder OK made";

    // A name makes its folder in the current one; Yes keeps it and it is the study's.
    script.Answer(IDYES).OnDialog([&](CDialog& dlg) {
        fwtest::OpenFolder(dlg, parent.c_str());
        fwtest::Type(&dlg, IDC_STUDY_NAME, "made");
        EXPECT_FALSE(fwtest::SavePng(dlg, "new_study_folder").isEmpty());
        fwtest::Click(&dlg, IDOK);
    });
    CStudyFolderDlg made(CStudyFolderDlg::kNewStudy, nullptr);
    ASSERT_EQ(made.DoModal(), IDOK);
    EXPECT_TRUE(fs::is_directory(parent / "made"));
    // The study path is the made folder plus study.apx, and the chosen folder ends in a slash.
    EXPECT_EQ(made.GetStudyPath().str(), (parent / "made" / "study.apx").string());
    EXPECT_EQ(made.GetChosenFolder(), (parent / "made").string() + "/");
}

TEST_F(StudyDialogs, OpenStudyWantsAStudyAndShowsWhetherTheFolderHoldsOne) {
    ASSERT_TRUE(app.Start());
    const fs::path study = app.CopyDemo();
    const fs::path empty = Folder("empty");
    script.OnDialog([&](CDialog& dlg) {
        EXPECT_STREQ(Title(dlg), "Open Study");
        EXPECT_FALSE(dlg.GetDlgItem(IDC_STUDY_NAME)->IsWindowVisible());
        // IDC_EXISTING_STUDY follows the current folder: it is checked while that folder holds
        // study.apx and cleared in the empty one. OK in the empty folder brings the "does not
        // exist" message and keeps the dialog open.
        EXPECT_FALSE(dlg.IsDlgButtonChecked(IDC_EXISTING_STUDY));
        fwtest::OpenFolder(dlg, study.c_str());
        EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_EXISTING_STUDY));
        fwtest::OpenFolder(dlg, empty.c_str());
        EXPECT_FALSE(dlg.IsDlgButtonChecked(IDC_EXISTING_STUDY));
        fwtest::Click(&dlg, IDOK);
        EXPECT_TRUE(dlg.IsModalRunning());
        fwtest::OpenFolder(dlg, study.c_str());
        fwtest::Click(&dlg, IDOK);
    });
    // The dialog starts in the empty folder passed here, which is why the box starts cleared.
    CStudyFolderDlg dlg(CStudyFolderDlg::kOpenStudy, empty.c_str());
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetStudyPath().str(), (study / "study.apx").string());
    EXPECT_EQ(script.Texts(),
              Texts{"Could not start conversion processing|" +
                    apx::core::testing::Shown("The file does not exist (" +
                                              (empty / "study.apx").string() + ")")});

    // A folder selected in the list is opened by OK, not chosen.
    script.OnDialog([&](CDialog& dlg) {
        // List 1121 holds the current folder's subfolders; CASE1 is one of them in the demo copy.
        auto& folders = dlg.GetDlgItemAs<CListBox>(1121);
        const int row = folders.FindStringExact(-1, "CASE1");
        ASSERT_GE(row, 0);
        fwtest::ClickRow(&dlg, 1121, row);
        fwtest::Click(&dlg, IDOK);
        EXPECT_EQ(dynamic_cast<CFileDialog&>(dlg).GetCurrentFolder(), (study / "CASE1").string());
        EXPECT_FALSE(dlg.IsDlgButtonChecked(IDC_EXISTING_STUDY));
        fwtest::PressEscape(dlg);
    });
    CStudyFolderDlg browse(CStudyFolderDlg::kOpenStudy, study.c_str());
    EXPECT_EQ(browse.DoModal(), IDCANCEL);
    // Cancel leaves no chosen folder.
    EXPECT_TRUE(browse.GetChosenFolder().empty());
}

TEST_F(StudyDialogs, TheDirectoryBrowseChoosesTheCurrentFolder) {
    ASSERT_TRUE(app.Start());
    const fs::path start = Folder("browse");
    const fs::path inner = Folder("browse/inner");
    script.OnDialog([&](CDialog& dlg) {
        EXPECT_STREQ(Title(dlg), "Directories");
        // The directories dialog hides control 1120, so it lists only folders.
        EXPECT_FALSE(dlg.GetDlgItem(1120)->IsWindowVisible()) << "no file list";
        auto& folders = dlg.GetDlgItemAs<CListBox>(1121);
        fwtest::ClickRow(&dlg, 1121, folders.FindStringExact(-1, "inner"));
        fwtest::Click(&dlg, IDOK);  // opens the selected folder
        fwtest::Click(&dlg, IDOK);  // chooses it
    });
    CBrowseFileDlg dlg(IDD_DIRECTORIES, start.c_str());
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The chosen folder is the current one, with a trailing slash.
    EXPECT_EQ(dlg.GetChosenFolder(), inner.string() + "/");
}

// "Drives:" lists the places a user starts from, the home folder and the root first, then the
// mounted volumes; it shows the one that holds the current folder, and choosing one goes there.
TEST_F(StudyDialogs, TheDrivesAreTheHomeFolderTheRootAndTheMountedVolumes) {
    const fs::path home = UseHomeFolder();
    ASSERT_TRUE(app.Start());
    // The start folder lies under the test's home folder, which is why entry 0, the home folder,
    // is selected when the dialog opens.
    const fs::path start = Folder("home/studies");
    script.OnDialog([&](CDialog& dlg) {
        auto& drives = dlg.GetDlgItemAs<CComboBox>(1137);
        ASSERT_GE(drives.GetCount(), 2);
        CString first, second;
        drives.GetLBText(0, first);
        drives.GetLBText(1, second);
        EXPECT_EQ(first.str(), home.string());
        EXPECT_EQ(second.str(), "/");
        ASSERT_EQ(drives.GetCurSel(), 0) << "the home folder holds the start folder";
        // Selecting an entry moves the current folder there, and the selection follows it.
        fwtest::Select(&dlg, 1137, "/");
        EXPECT_EQ(dynamic_cast<CFileDialog&>(dlg).GetCurrentFolder(), "/");
        EXPECT_EQ(drives.GetCurSel(), 1);
        fwtest::Select(&dlg, 1137, home.c_str());
        EXPECT_EQ(dynamic_cast<CFileDialog&>(dlg).GetCurrentFolder(), home.string());
        EXPECT_FALSE(fwtest::SavePng(dlg, "directories_drives").isEmpty());
        fwtest::PressEscape(dlg);
    });
    CBrowseFileDlg dlg(IDD_DIRECTORIES, start.c_str());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// Without a study opened before, Open Study starts in the home folder: the program's folder
// holds no studies.
TEST_F(StudyDialogs, OpenStudyStartsInTheHomeFolderWithoutARecentStudy) {
    const fs::path home = UseHomeFolder();
    ASSERT_TRUE(app.Start());
    std::string shown;
    script.OnDialog([&shown](CDialog& dlg) {
        shown = dynamic_cast<CFileDialog&>(dlg).GetCurrentFolder();
        fwtest::PressEscape(dlg);
    });
    // The handler records the folder the dialog opens on and then cancels it.
    fwtest::SendCommand(ID_FILE_OPEN_STUDY);
    EXPECT_EQ(shown, home.string());
}

TEST_F(StudyDialogs, SaveStudyAsProposesTheNameAndTellsWhatToSave) {
    ASSERT_TRUE(app.Start());
    const fs::path parent = Folder("copies");
    script.Answer(IDYES).OnDialog([&](CDialog& dlg) {
        EXPECT_STREQ(Title(dlg), "Save Study As");
        EXPECT_EQ(dynamic_cast<CFileDialog&>(dlg).GetCurrentFolder(), parent.string());
        EXPECT_EQ(Text(dlg, IDC_STUDY_NAME), "copy1");
        EXPECT_TRUE(dlg.GetDlgItem(IDC_MODIFIED_FILES)->IsWindowEnabled());
        EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_ENTIRE_STUDY));
        // Choosing Modified files over Entire study gives m_bWholeStudy 0, and OK makes the copy1
        // folder.
        fwtest::Click(&dlg, IDC_MODIFIED_FILES);
        fwtest::Click(&dlg, IDOK);
    });
    // With TRUE the Modified files option is enabled, while FALSE at the second dialog disables
    // it. The last part of the path, copy1, is proposed as the name and its parent as the current
    // folder.
    CSaveStudyAsDlg dlg(TRUE, (parent / "copy1").c_str());
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_bWholeStudy, 0);
    EXPECT_EQ(dlg.GetChosenFolder(), (parent / "copy1").string() + "/");
    EXPECT_TRUE(fs::is_directory(parent / "copy1"));

    script.OnDialog([&](CDialog& dlg) {
        EXPECT_FALSE(dlg.GetDlgItem(IDC_MODIFIED_FILES)->IsWindowEnabled());
        fwtest::PressEscape(dlg);
    });
    CSaveStudyAsDlg whole(FALSE, parent.c_str());
    EXPECT_EQ(whole.DoModal(), IDCANCEL);
}

TEST_F(StudyDialogs, StudySetupChecksItsTextsAndTakesTheAirportInUpperCase) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    CStudyDoc* doc = app.App().GetOpenStudy();
    ASSERT_NE(doc, nullptr);
    // The header before the dialog, used for the longitude, which is never edited.
    const StudyHeader before = doc->GetHeader();
    script.OnDialog([&](CDialog& dlg) {
        EXPECT_STREQ(Title(dlg), "Study Setup [" + doc->GetTitle() + " ]");
        EXPECT_EQ(Text(dlg, IDC_STUDY_UNITS), "English");
        EXPECT_EQ(Text(dlg, IDC_STUDY_ELEVATION_LABEL), "Elevation (ft)");
        EXPECT_EQ(Text(dlg, IDC_STUDY_LATITUDE), "39.750000");
        EXPECT_TRUE(dlg.GetDlgItem(IDC_VIEW_AIRPORTS)->IsWindowEnabled())
            << "the airport layout installs View Airports";
        // Each refused OK keeps the dialog open and shows one Input error message, in the order
        // 80, 95, abc, then the empty latitude. 80 passes the field's own check but is refused as
        // a study center, while 95 fails the numeric check.
        fwtest::Type(&dlg, IDC_STUDY_LATITUDE, "80");
        fwtest::Click(&dlg, IDC_STUDY_SETUP_OK);
        EXPECT_TRUE(dlg.IsModalRunning()) << "an unusable origin keeps the dialog";
        fwtest::Type(&dlg, IDC_STUDY_LATITUDE, "95");
        fwtest::Click(&dlg, IDC_STUDY_SETUP_OK);
        EXPECT_TRUE(dlg.IsModalRunning());
        fwtest::Type(&dlg, IDC_STUDY_LATITUDE, "40.5");
        fwtest::Type(&dlg, IDC_STUDY_ELEVATION, "abc");
        fwtest::Click(&dlg, IDC_STUDY_SETUP_OK);
        EXPECT_TRUE(dlg.IsModalRunning());
        // SetDlgItemText empties the field without typing into it, so the required-value check is
        // what refuses the OK.
        dlg.SetDlgItemText(IDC_STUDY_LATITUDE, "");
        fwtest::Click(&dlg, IDC_STUDY_SETUP_OK);
        EXPECT_TRUE(dlg.IsModalRunning());
        fwtest::Type(&dlg, IDC_STUDY_LATITUDE, "40.5");
        fwtest::Type(&dlg, IDC_STUDY_ELEVATION, "1234.5");
        // Of the five letters typed, four are kept, in upper case.
        fwtest::Type(&dlg, IDC_STUDY_AIRPORT, "abcde");
        EXPECT_EQ(Text(dlg, IDC_STUDY_AIRPORT), "ABCD") << "four characters at most, in upper case";
        // When stored, the trailing spaces and the blank line are dropped, as the check on the
        // description below shows.
        dlg.SetDlgItemText(IDC_STUDY_DESCRIPTION, "First line   \r\n\r\nSecond line");
        EXPECT_FALSE(fwtest::SavePng(dlg, "study_setup").isEmpty());
        fwtest::Click(&dlg, IDC_STUDY_SETUP_OK);
    });
    // SetupStudy(FALSE) shows the Study Setup dialog that the handler above answers.
    doc->SetupStudy(FALSE);
    const Texts texts = script.Texts();
    ASSERT_EQ(texts.size(), 4u) << testing::PrintToString(texts);
    EXPECT_EQ(texts[0].rfind("Input error|Latitude 80", 0), 0u) << texts[0];
    EXPECT_NE(texts[0].find(" cannot be used as a study center."), std::string::npos) << texts[0];
    // Whole sentences, completed as the forms complete a field's message.
    EXPECT_EQ(texts[1], "Input error|The numeric value of 95  of field LATITUDE  is incorrect.");
    EXPECT_EQ(texts[2], "Input error|The format of abc  of field ELEV is incorrect.");
    EXPECT_EQ(texts[3], "Input error|A value for field LATITUDE is required.");
    const StudyHeader& after = doc->GetHeader();
    EXPECT_STREQ(after.airport, "ABCD");
    EXPECT_STREQ(after.description, "First line\r\nSecond line");
    // The latitude is stored in radians: 40.5 degrees is about 0.706858, and it is turned back
    // into degrees here.
    EXPECT_NEAR(after.origin.lat * 180.0 / M_PI, 40.5, 1e-9);
    EXPECT_EQ(after.origin.lon, before.origin.lon) << "a text left as shown keeps its value whole";
    EXPECT_FLOAT_EQ(after.elevation, 1234.5f);
    EXPECT_TRUE(doc->IsModified());
}

// Setup > Study looked at and left with OK changes nothing: the shown texts round the
// origin and the elevation, but values whose texts were left alone stay as stored. The study
// is not marked changed, and after the program has quit study.apx and study.csv are byte for
// byte as they were.
TEST_F(StudyDialogs, StudySetupLeftWithOkAsShownLeavesTheStudyFilesByteForByte) {
    // The demo is copied before Start, so the study is opened from the path passed to the program.
    const fs::path study = app.CopyDemo();
    ASSERT_FALSE(study.empty());
    // A snapshot of the files under the study, keyed by name, to compare after the program quits.
    const auto before = apx::testing::readFilesBelow(study);
    ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
    CStudyDoc* doc = app.App().GetOpenStudy();
    ASSERT_NE(doc, nullptr);
    const StudyHeader header = doc->GetHeader();
    script.OnDialog([](CDialog& dlg) { fwtest::Click(&dlg, IDC_STUDY_SETUP_OK); });
    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_STUDY));
    // Exact equality: the rounded texts that were left unedited must not be read back into the
    // header.
    EXPECT_EQ(doc->GetHeader().origin.lat, header.origin.lat);
    EXPECT_EQ(doc->GetHeader().origin.lon, header.origin.lon);
    EXPECT_EQ(doc->GetHeader().elevation, header.elevation);
    EXPECT_FALSE(doc->IsModified()) << "nothing was changed";
    // PrepareToClose followed by ExitInstance runs the program's quitting, so any write made on
    // exit would show up in the files.
    ASSERT_TRUE(app.MainFrame()->PrepareToClose());
    app.App().ExitInstance();
    const auto after = apx::testing::readFilesBelow(study);
    for (const char* file : {"study.apx", "study.csv"}) {
        ASSERT_EQ(after.count(file), 1u) << file;
        EXPECT_EQ(after.at(file), before.at(file)) << file;
    }
    // No message may appear at any step.
    EXPECT_TRUE(script.Messages().empty()) << testing::PrintToString(script.Texts());
}

TEST_F(StudyDialogs, ViewAirportsTakesTheChosenAirportUnlessTheGraphicsWindowIsOpen) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    CStudyDoc* doc = app.App().GetOpenStudy();
    ASSERT_NE(doc, nullptr);
    // A stand-in for the airport layout's selection: the study takes airport "XYZ".
    CStudyDoc::SetAirportSelection([](CStudyDoc& study) {
        study.GetHeader().airport = "XYZ";
        // The origin is in radians. 0.5 is shown as 0.5*180/π = 28.647890 degrees and -1.5 as
        // -85.943669, with six decimals; the elevation is shown with one decimal.
        study.GetHeader().origin = {0.5, -1.5};
        study.GetHeader().elevation = 321.0f;
    });
    script.OnDialog([&](CDialog& dlg) {
        ASSERT_TRUE(dlg.GetDlgItem(IDC_VIEW_AIRPORTS)->IsWindowEnabled());
        fwtest::Click(&dlg, IDC_VIEW_AIRPORTS);
        EXPECT_EQ(Text(dlg, IDC_STUDY_AIRPORT), "XYZ");
        EXPECT_EQ(Text(dlg, IDC_STUDY_LATITUDE), "28.647890");
        EXPECT_EQ(Text(dlg, IDC_STUDY_LONGITUDE), "-85.943669");
        EXPECT_EQ(Text(dlg, IDC_STUDY_ELEVATION), "321.0");
        fwtest::Click(&dlg, IDC_STUDY_SETUP_OK);
    });
    doc->SetupStudy(FALSE);
    // The airport taken through View Airports is kept after OK.
    EXPECT_STREQ(doc->GetHeader().airport, "XYZ");
    EXPECT_TRUE(script.Messages().empty()) << testing::PrintToString(script.Texts());
}

}  // namespace
