// A study of the previous version opened in the program: converted into a new folder and
// opened, or left as it was after a failure, with no folder of the conversion left behind.
#include <gtest/gtest.h>

#include <QProcess>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "apx/app/doc_templates.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/testing/app_driver.h"
#include "apx/conversion/app/study_convert_process.h"
#include "apx/conversion/tests/conversion_test_support.h"
#include "apx/core/tests/shown_text.h"
#include "apx/import/process_doc.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/dialog.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;

namespace {

class StudyConversionInProgram : public ::testing::Test {
protected:
    void SetUp() override {
        old = app.Home().root / "demo600";
        converted = app.Home().root / "demo600_APX7.0";
        fs::copy(APX_DEMO600_DIR, old, fs::copy_options::recursive);
    }

    // Open Study on the old folder, after starting the program; the boxes after it are
    // answered from `answers`, the conversion's folder dialog by `inFolderDialog`.
    void OpenOld(std::initializer_list<int> answers,
                 std::function<void(CDialog&)> inFolderDialog = nullptr) {
        ASSERT_TRUE(app.Start());
        for (int answer : answers) script.Answer(answer);
        const fs::path folder = old;
        script.OnDialog([folder](CDialog& dlg) {
            fwtest::ChooseFolder(dlg, folder.c_str());
            if (dlg.IsModalRunning()) fwtest::PressEscape(dlg);
        });
        if (inFolderDialog) script.OnDialog(inFolderDialog);
        fwtest::SendCommand(ID_FILE_OPEN_STUDY);
    }

    // The box of a conversion that failed once its log was open: it says where the log is.
    std::string FailedBox() const {
        return "Error|Failed to convert study " + (old / "study.apx").string() +
               ".\nThe conversion log is \"" + (app.Home().data / "apx" / "version.txt").string() +
               "\".";
    }

    std::string Shown(const std::string& captionAndText) {
        const size_t bar = captionAndText.find('|');
        return captionAndText.substr(0, bar + 1) +
               apx::core::testing::Shown(captionAndText.substr(bar + 1));
    }

    // The end of a failed conversion: its boxes, nothing open, no new folder, no work folder.
    void ExpectFailed(const std::vector<std::string>& lastBoxes) {
        EXPECT_EQ(app.App().GetOpenStudy(), nullptr);
        const std::vector<std::string> texts = script.Texts();
        ASSERT_GE(texts.size(), lastBoxes.size());
        std::vector<std::string> expected;
        for (const std::string& box : lastBoxes) expected.push_back(Shown(box));
        EXPECT_EQ(std::vector<std::string>(texts.end() - static_cast<long>(lastBoxes.size()),
                                           texts.end()),
                  expected);
        EXPECT_FALSE(fs::exists(converted));
        EXPECT_TRUE(WorkFolders().empty());
    }

    static std::set<fs::path> Entries(const fs::path& folder) {
        std::set<fs::path> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename());
        return names;
    }

    std::vector<fs::path> WorkFolders() const {
        std::vector<fs::path> left;
        for (const auto& entry : fs::recursive_directory_iterator(app.Home().data))
            if (entry.path().filename().string().rfind("conversion-", 0) == 0)
                left.push_back(entry.path());
        return left;
    }

    fwtest::Script script;
    apptest::AppDriver app;
    fs::path old;
    fs::path converted;
};

TEST_F(StudyConversionInProgram, AnOlderStudyIsConvertedAndTheCopyOpened) {
    const auto before = apx::testing::readFilesBelow(old);
    // The notice, the copy question, renaming the demo's own SUBJT1, the Success box.
    OpenOld({IDOK, IDNO, IDYES, IDOK});
    CStudyDoc* study = app.App().GetOpenStudy();
    ASSERT_NE(study, nullptr) << testing::PrintToString(script.Texts());
    EXPECT_EQ(study->GetStudyFolder(), converted.string() + "/");
    const std::vector<std::string> texts = script.Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[3], Shown("Success|Your study was successfully converted to APX 7.0."));

    for (const char* entry :
         {"CASE1", "SCENARIO_CASE1/CASE1", "case.dbf", "scenario.dbf", "study.csv"})
        EXPECT_TRUE(fs::exists(converted / entry)) << entry;
    EXPECT_EQ(apx::conversion::testing::TableRows(converted / "SCENARIO_CASE1" / "scen_par.dbf"),
              (apx::conversion::testing::Rows{{"CASE1", "100.0", "1", "Y"}}));
    EXPECT_EQ(study->GetHeader().version, 700);
    const std::string log = apx::testing::readFile(converted / "version.txt");
    EXPECT_EQ(log.rfind("Converting APX study 6.0 data to version 7.0  ", 0), 0u) << log;
    const std::string last = "Your study was successfully converted to APX 7.0.";
    EXPECT_NE(log.find(last), std::string::npos) << log;
    EXPECT_LE(log.size() - log.find(last), last.size() + 2) << "the last line";

    EXPECT_EQ(apx::testing::readFilesBelow(old), before);
    EXPECT_TRUE(WorkFolders().empty());

    // The log stays open, named after its file, holding no process; closing it deletes
    // nothing of the conversion's.
    CDocTemplate* logs = apx::app::FindTemplateById(app.App(), IDR_STUDY_VERSION);
    ASSERT_NE(logs, nullptr);
    POSITION pos = logs->GetFirstDocPosition();
    ASSERT_NE(pos, nullptr);
    auto* logDoc = dynamic_cast<CProcessDoc*>(logs->GetNextDoc(pos));
    ASSERT_NE(logDoc, nullptr);
    EXPECT_EQ(logDoc->GetProcess(), nullptr);
    EXPECT_EQ(logDoc->GetPathName().str(), (converted / "version.txt").string());
    logDoc->OnCloseDocument();
}

// Names the conversion made that another kind of record takes in any letter case (the case
// dnl65 beside its output setup DNL65; the scenario made from CASE1 beside a case named
// SCENARIO_CASE1) shared one folder: the program opened the converted study refusing the
// scenario or output setup, and deleted it on the default answer. The copy opens through the
// program's own open with every record, the renamed ones followed by the records naming
// them, and nothing is asked after the Success box.
class ClashingNamesInProgram : public StudyConversionInProgram {
protected:
    void ExpectOpensWithEveryRecord(const std::vector<std::string>& cases,
                                    const std::vector<std::string>& scenarios,
                                    const std::vector<std::string>& outputs) {
        // The notice, the copy question, renaming the demo's own SUBJT1, the Success box.
        OpenOld({IDOK, IDNO, IDYES, IDOK});
        ASSERT_NE(app.App().GetOpenStudy(), nullptr) << testing::PrintToString(script.Texts());
        const std::vector<std::string> texts = script.Texts();
        ASSERT_EQ(texts.size(), 4u) << testing::PrintToString(texts);
        EXPECT_EQ(texts[3], Shown("Success|Your study was successfully converted to APX 7.0."));
        EXPECT_EQ(Keys(IDR_CASE_TEMPLATE), cases);
        EXPECT_EQ(Keys(IDR_SCENARIO_TABLE), scenarios);
        EXPECT_EQ(Keys(IDR_OUTPUT_SETUP_TABLE), outputs);
    }
    // The keys of an open study table, in key order.
    std::vector<std::string> Keys(UINT templateId) {
        CStaticDoc* doc = app.App().OpenDocumentById(apx::app::kListStudy, templateId);
        std::vector<std::string> keys;
        if (doc == nullptr) return keys;
        std::vector<CString> stored;
        doc->GetKeyList(stored, 1);
        for (CString key : stored) {
            key.TrimRight(' ');
            keys.push_back(key.str());
        }
        return keys;
    }
};

TEST_F(ClashingNamesInProgram, ACaseNamedLikeItsOutputSetupOpensWithEveryRecord) {
    namespace ct = apx::conversion::testing;
    ct::SetFields(old / "case.dbf", 0, {{1, "dnl65"}});
    ct::SetFields(old / "output.dbf", 0, {{4, "dnl65"}});
    fs::rename(old / "CASE1", old / "dnl65");
    ExpectOpensWithEveryRecord({"DNL65"}, {"SCENARIO_DNL65"}, {"DNL65_2"});
    EXPECT_EQ(ct::TableRows(converted / "output.dbf").at(0).at(3), "SCENARIO_DNL65");
}

TEST_F(ClashingNamesInProgram, ACaseNamedLikeTheScenarioOfAnotherOpensWithEveryRecord) {
    namespace ct = apx::conversion::testing;
    ct::SetFields(old / "case.dbf", 0, {{1, "SCENARIO_CASE1"}}, true);
    fs::copy(old / "CASE1", old / "SCENARIO_CASE1", fs::copy_options::recursive);
    ExpectOpensWithEveryRecord({"CASE1", "SCENARIO_CASE1"},
                               {"SCENARIO_CASE1_2", "SCENARIO_SCENARIO_CASE1"}, {"DNL65"});
    EXPECT_EQ(ct::TableRows(converted / "output.dbf").at(0).at(3), "SCENARIO_CASE1_2");
}

// The scenario's name cut to a key ended in a blank that its key dropped and its folder kept.
TEST_F(ClashingNamesInProgram, ACaseWhoseCutScenarioNameEndsInABlankOpensWithOneFolderEach) {
    namespace ct = apx::conversion::testing;
    const std::string caseName = "ALTERNATIVE 3A NORTH FLOW 2030 WITH";
    const std::string scenario = "SCENARIO_ALTERNATIVE 3A NORTH FLOW 2030";
    ct::SetFields(old / "case.dbf", 0, {{1, caseName}});
    ct::SetFields(old / "output.dbf", 0, {{4, caseName}});
    fs::rename(old / "CASE1", old / caseName);
    ExpectOpensWithEveryRecord({caseName}, {scenario}, {"DNL65"});
    EXPECT_EQ(ct::FolderNames(converted), (std::set<std::string>{caseName, scenario, "DNL65"}));
}

TEST_F(StudyConversionInProgram, AnOlderStudyOnTheCommandLineIsConvertedTheSameWay) {
    for (int answer : {IDOK, IDNO, IDYES, IDOK}) script.Answer(answer);
    ASSERT_TRUE(app.Start({(old / "study.apx").string()}));
    ASSERT_NE(app.App().GetOpenStudy(), nullptr) << testing::PrintToString(script.Texts());
    EXPECT_EQ(app.App().GetOpenStudy()->GetStudyFolder(), converted.string() + "/");
    EXPECT_EQ(script.Texts().back(),
              Shown("Success|Your study was successfully converted to APX 7.0."));
}

// An older study whose header is named STUDY.APX (copied from a system whose file names ignore
// case) is converted, whether Open Study finds it or the command line names study.apx.
TEST_F(StudyConversionInProgram, AnOlderStudyWhoseHeaderIsInUpperCaseIsConvertedToo) {
    fs::rename(old / "study.apx", old / "STUDY.APX");
    OpenOld({IDOK, IDNO, IDYES, IDOK});
    ASSERT_NE(app.App().GetOpenStudy(), nullptr) << testing::PrintToString(script.Texts());
    EXPECT_EQ(app.App().GetOpenStudy()->GetStudyFolder(), converted.string() + "/");
    EXPECT_EQ(app.App().GetOpenStudy()->GetHeader().version, 700);
    EXPECT_EQ(script.Texts().back(),
              Shown("Success|Your study was successfully converted to APX 7.0."));
    EXPECT_TRUE(fs::exists(old / "STUDY.APX"));
}

TEST_F(StudyConversionInProgram, AnOlderUpperCaseHeaderOnTheCommandLineIsConvertedToo) {
    fs::rename(old / "study.apx", old / "STUDY.APX");
    for (int answer : {IDOK, IDNO, IDYES, IDOK}) script.Answer(answer);
    ASSERT_TRUE(app.Start({(old / "study.apx").string()}));
    ASSERT_NE(app.App().GetOpenStudy(), nullptr) << testing::PrintToString(script.Texts());
    EXPECT_EQ(app.App().GetOpenStudy()->GetStudyFolder(), converted.string() + "/");
}

// No to renaming automatically: the program asks for the substitution's new identifier.
TEST_F(StudyConversionInProgram, AClashingSubstitutionIsRenamedAsTheUserTypes) {
    // The notice, the copy question, No to renaming automatically, the refusal, the Success box.
    OpenOld({IDOK, IDNO, IDNO, IDOK, IDOK}, [this](CDialog& dlg) {
        EXPECT_STREQ(dlg.GetRuntimeClass()->m_lpszClassName, "CAcftNameChangeDlg");
        CString start;
        dlg.GetDlgItemText(IDC_NEW_IDENTIFIER, start);
        EXPECT_EQ(start.str(), "SUBJT1_U") << "the proposal";
        fwtest::Type(&dlg, IDC_NEW_IDENTIFIER, "jetlg1");
        fwtest::Click(&dlg, IDOK);
        ASSERT_TRUE(dlg.IsModalRunning()) << "a standard identifier is refused";
        EXPECT_EQ(script.Texts().back(), Shown("ERROR|Please enter a valid identifier."));
        fwtest::Type(&dlg, IDC_NEW_IDENTIFIER, "mixed1");
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_NE(app.App().GetOpenStudy(), nullptr) << testing::PrintToString(script.Texts());
    EXPECT_EQ(apx::conversion::testing::TableRows(converted / "acft_sub.dbf").at(0).at(0),
              "MIXED1");
    EXPECT_EQ(apx::conversion::testing::SettingsLine(converted / "study.csv", "SUBSTITUTIONS"),
              "SUBSTITUTIONS, 1, MIXED1");
}

TEST_F(StudyConversionInProgram, AnExistingNewFolderLetsTheUserStop) {
    fs::create_directories(converted);
    OpenOld({IDOK, IDYES});
    EXPECT_EQ(app.App().GetOpenStudy(), nullptr);
    EXPECT_EQ(script.Texts().size(), 2u) << "no failure box";
    EXPECT_TRUE(fs::is_empty(converted));
    EXPECT_TRUE(fs::exists(old / "study.apx"));
    EXPECT_FALSE(fs::exists(old / "study.csv"));
}

TEST_F(StudyConversionInProgram, AnExistingNewFolderClosedDialogStopsWithNothingChanged) {
    fs::create_directories(converted);
    const auto before = apx::testing::readFilesBelow(old);
    const auto entries = Entries(app.Home().root);
    OpenOld({IDOK, IDNO}, [this](CDialog& dlg) {
        EXPECT_STREQ(dlg.GetRuntimeClass()->m_lpszClassName, "CStudyDirSelDlg");
        CString start;
        dlg.GetDlgItemText(IDC_CONVERTED_DIR, start);
        EXPECT_EQ(start.str(), app.Home().root.string()) << "the old study's parent folder";
        fwtest::PressEscape(dlg);
    });
    EXPECT_EQ(app.App().GetOpenStudy(), nullptr);
    EXPECT_EQ(script.Texts().size(), 2u) << "no failure box";
    EXPECT_EQ(apx::testing::readFilesBelow(old), before);
    EXPECT_EQ(Entries(app.Home().root), entries);
    EXPECT_TRUE(fs::is_empty(converted));
    EXPECT_TRUE(WorkFolders().empty());
}

TEST_F(StudyConversionInProgram, AnExistingNewFolderLetsTheUserNameAnother) {
    fs::create_directories(converted);
    const fs::path chosen = app.Home().root / "Runway12";
    // The notice, No to cancelling, the refused name, the copy question, renaming SUBJT1, the
    // Success box.
    OpenOld({IDOK, IDNO, IDOK, IDNO, IDYES, IDOK}, [this](CDialog& dlg) {
        fwtest::Type(&dlg, IDC_CONVERTED_NAME, "a:b");
        fwtest::Click(&dlg, IDOK);
        ASSERT_TRUE(dlg.IsModalRunning());
        EXPECT_EQ(script.Texts().back(),
                  Shown("ERROR|The study path contains one or more invalid characters."));
        fwtest::Type(&dlg, IDC_CONVERTED_NAME, "Runway12");
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_NE(app.App().GetOpenStudy(), nullptr) << testing::PrintToString(script.Texts());
    EXPECT_EQ(app.App().GetOpenStudy()->GetStudyFolder(), chosen.string() + "/");
    EXPECT_TRUE(fs::exists(chosen / "version.txt"));
    EXPECT_TRUE(fs::is_empty(converted));
}

TEST_F(StudyConversionInProgram, AnUnreadableHeaderFailsWithoutTheOldRefusal) {
    apx::conversion::testing::WriteBytes(old / "study.apx", {0x58, 0x02});
    OpenOld({IDOK});
    ExpectFailed({"ERROR|Error reading \"study.apx\" or \"study.csv\".",
                  "Error|Failed to convert study " + (old / "study.apx").string() + "."});
    for (const std::string& text : script.Texts())
        EXPECT_EQ(text.find("must be converted"), std::string::npos) << text;
}

TEST_F(StudyConversionInProgram, ACaseNameLeavingTheStudyFailsTheConversion) {
    apx::conversion::testing::WriteTable(old / "case.dbf", "CASE:C:40\tDESCRIP:C:80\n../x\tbad\n");
    OpenOld({IDOK, IDNO});
    ExpectFailed({"ERROR|The case name \"../X\" cannot name a folder.",
                  "ERROR|Errors creating scenarios for this conversion.", FailedBox()});
    EXPECT_FALSE(fs::exists(app.Home().root / "x"));
    EXPECT_FALSE(fs::exists(app.Home().root / "SCENARIO_x"));
}

TEST_F(StudyConversionInProgram, AMissingSystemTableFailsTheConversion) {
    const fs::path program = apptest::UseLinkedProgramFolder(app.Home());
    fs::remove(program / "sys_data" / "milnois_grp.dbf");
    OpenOld({IDOK, IDNO});
    ExpectFailed(
        {"ERROR|Cannot open \"" + (program / "sys_data" / "milnois_grp.dbf").string() + "\"",
         FailedBox()});
}

// The log document of the conversion.
CProcessDoc* ConversionLog(CStudyApp& app) {
    CDocTemplate* logs = apx::app::FindTemplateById(app, IDR_STUDY_VERSION);
    POSITION pos = logs != nullptr ? logs->GetFirstDocPosition() : nullptr;
    return pos != nullptr ? dynamic_cast<CProcessDoc*>(logs->GetNextDoc(pos)) : nullptr;
}

// The older case's flight operations cut short: the conversion goes on without them, but its
// closing box is no success: it names the table and the log, which names it too. The copy
// opens; the older study stays as it was.
TEST_F(StudyConversionInProgram, ACutTableIsNamedByTheClosingBoxAndTheLog) {
    const fs::path flights = old / "CASE1" / "ops_flt.dbf";
    apx::conversion::testing::CutTable(flights, 5);
    const auto before = apx::testing::readFilesBelow(old);
    OpenOld({IDOK, IDNO, IDYES});
    ASSERT_NE(app.App().GetOpenStudy(), nullptr) << testing::PrintToString(script.Texts());
    const std::vector<std::string> texts = script.Texts();
    const auto closing = std::ranges::find_if(texts, [](const std::string& text) {
        return text.find("finished with") != std::string::npos;
    });
    ASSERT_NE(closing, texts.end()) << testing::PrintToString(texts);
    EXPECT_EQ(closing->rfind("WARNING|", 0), 0u) << *closing;
    EXPECT_NE(closing->find(flights.string()), std::string::npos) << *closing;
    EXPECT_NE(closing->find((converted / "version.txt").string()), std::string::npos) << *closing;
    for (const std::string& text : texts)
        EXPECT_EQ(text.find("successfully"), std::string::npos) << text;

    const std::string log = apx::testing::readFile(converted / "version.txt");
    EXPECT_NE(log.find("\tCannot open \"" + flights.string() + "\""), std::string::npos) << log;
    EXPECT_NE(log.find("Your study was converted to APX 7.0 with "), std::string::npos) << log;
    EXPECT_EQ(log.find("successfully"), std::string::npos) << log;
    EXPECT_EQ(apx::testing::readFilesBelow(old), before);
}

// An aircraft of the older study whose noise identifier is neither standard nor the study's:
// the split of the military aircraft stops there, which only a line of its log block tells.
// The conversion counts it among its errors: the closing box and the end of the log name it,
// and nothing says the study was converted successfully. The copy opens.
TEST_F(StudyConversionInProgram, AMilitarySplitThatStopsIsNamedAndNoSuccessIsSaid) {
    namespace ct = apx::conversion::testing;
    ct::WriteBytes(old / "study.apx", ct::HeaderBytes(ct::OlderStudyHeader(
                                          "JETLG1, JETSM1, TPROP1, PISTN1, OWNX", "SUBJT1")));
    ct::WriteTable(old / "aircraft.dbf", ct::kDemoAircraft + ct::OldAircraftRow("OWNX", "NOSUCH"));
    // The notice, the copy question, renaming the demo's own SUBJT1, the closing box.
    OpenOld({IDOK, IDNO, IDYES, IDOK});
    ASSERT_NE(app.App().GetOpenStudy(), nullptr) << testing::PrintToString(script.Texts());
    const std::string error =
        "The noise identifier for the aircraft 'OWNX' is not valid: the military "
        "aircraft of \"" +
        (converted / "aircraft.dbf").string() + "\" were not moved to \"" +
        (converted / "milacft.dbf").string() + "\".";
    const std::vector<std::string> texts = script.Texts();
    ASSERT_EQ(texts.size(), 4u) << testing::PrintToString(texts);
    EXPECT_EQ(
        texts[3],
        "WARNING|The conversion of your study to APX 7.0 finished with 1 error(s). These tables "
        "were not converted, or not converted whole:\n" +
            error + "\nThe conversion log is \"" + (converted / "version.txt").string() + "\".");
    for (const std::string& text : texts)
        EXPECT_EQ(text.find("successfully"), std::string::npos) << text;

    const std::string log = apx::testing::readFile(converted / "version.txt");
    EXPECT_NE(log.find("\tThe noise identifier for the aircraft 'OWNX' is not valid.\r\n"),
              std::string::npos)
        << log;
    const std::string end = "**********************************\r\n\t" + error +
                            "\r\n\r\nYour study was converted to APX 7.0 with 1 error(s).";
    ASSERT_NE(log.find(end), std::string::npos) << log;
    EXPECT_LE(log.size() - log.find(end), end.size() + 2) << "the last lines";
    EXPECT_EQ(log.find("successfully"), std::string::npos) << log;
}

// A conversion that fails removes its new folder; its log is saved in the data folder, never
// beside the older study, and closes without asking to be saved again. The log names the
// errors that made it fail, each once, and no file of the folder that is gone; the failure box
// says where the log is.
TEST_F(StudyConversionInProgram,
       AFailedConversionKeepsItsLogInTheDataFolderAndAsksNothingAtTheEnd) {
    const fs::path cases = old / "case.dbf";
    fs::resize_file(cases, fs::file_size(cases) - 15);
    const auto before = apx::testing::readFilesBelow(old);
    OpenOld({IDOK, IDNO});
    // The demo's one case is cut with the end of the table.
    const std::string damaged = "DBF file '" + cases.string() +
                                "' is damaged: its header counts 1 records, the file holds 0";
    const std::string cannotOpen = "Cannot open \"" + cases.string() + "\"";
    ExpectFailed({"File read error|" + damaged, "ERROR|" + cannotOpen,
                  "ERROR|Errors creating scenarios for this conversion.", FailedBox()});
    EXPECT_EQ(script.Texts().size(), 6u) << testing::PrintToString(script.Texts());
    EXPECT_EQ(apx::testing::readFilesBelow(old), before);
    CProcessDoc* log = ConversionLog(app.App());
    ASSERT_NE(log, nullptr);
    const fs::path kept = app.Home().data / "apx" / "version.txt";
    EXPECT_EQ(log->GetPathName().str(), kept.string());
    EXPECT_FALSE(log->IsModified());
    const std::string text = apx::testing::readFile(kept);
    EXPECT_EQ(text.rfind(
                  "Converting APX study 6.0 data to version 7.0  \r\n" + kept.string() + "\r\n", 0),
              0u)
        << text;
    const std::string end =
        "**********************************\r\nThe following errors were reported before the "
        "conversion failed:\r\n**********************************\r\n\t" +
        damaged + "\r\n\t" + cannotOpen +
        "\r\n\tErrors creating scenarios for this conversion.\r\n\r\nFailed to convert study " +
        (old / "study.apx").string() + ".\r\n";
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;
    EXPECT_EQ(text.find(converted.string()), std::string::npos) << text;
    const size_t shown = script.Texts().size();
    EXPECT_TRUE(app.App().SaveAllModified());
    EXPECT_EQ(script.Texts().size(), shown) << "no question at the end";
}

// A standard military airplane that the previous version kept with the civil ones is listed
// as military, and the converted study opens without a message.
TEST_F(StudyConversionInProgram, AStandardMilitaryAirplaneOpensWithoutAMessage) {
    namespace ct = apx::conversion::testing;
    ct::WriteBytes(old / "study.apx", ct::HeaderBytes(ct::OlderStudyHeader(
                                          "JETLG1, JETSM1, TPROP1, PISTN1, MILJET1", "SUBJT1")));
    ct::WriteTable(old / "aircraft.dbf", ct::kDemoAircraft + ct::kStandardMilitaryAircraft);
    // The notice, the copy question, renaming the demo's own SUBJT1, the Success box.
    OpenOld({IDOK, IDNO, IDYES, IDOK});
    ASSERT_NE(app.App().GetOpenStudy(), nullptr) << testing::PrintToString(script.Texts());
    EXPECT_EQ(script.Texts().size(), 4u) << testing::PrintToString(script.Texts());
    EXPECT_EQ(app.App().GetOpenStudy()->GetAircraftList(4),
              std::vector<std::string>{"MILJET1     "});
}

// The program folder's archive with change and removed-records tables of the test's own; the
// older study with these civil aircraft.
class StudyConversionWithChangesInProgram : public StudyConversionInProgram {
protected:
    // The program folder.
    fs::path UseArchiveTables(const std::map<std::string, std::string>& tables) {
        const fs::path program = apptest::UseLinkedProgramFolder(app.Home());
        apx::conversion::testing::SetArchiveTables(program, tables);
        return program;
    }
    void UseAircraft(const std::string& civil) {
        apx::conversion::testing::WriteBytes(
            old / "study.apx", apx::conversion::testing::HeaderBytes(
                                   apx::conversion::testing::OlderStudyHeader(civil, "SUBJT1")));
    }
};

TEST_F(StudyConversionWithChangesInProgram, TheLogTellsWhatStandardDataWasAdded) {
    UseArchiveTables(
        {{"Deleted_procedur.dbf", std::string(apx::conversion::testing::kProcedureLayout) +
                                      "JETLG1\tD\tOLDPROC\t1\t1\tT\tT-05\tT\t0.0\t0.0\t0.0\n"}});
    UseAircraft("JETLG1, TPROP1");
    OpenOld({IDOK, IDNO, IDYES, IDOK});
    ASSERT_NE(app.App().GetOpenStudy(), nullptr) << testing::PrintToString(script.Texts());
    // The log document ends every block with a line break of its own.
    const std::string log = apx::testing::readFile(converted / "version.txt");
    const size_t heading = log.find(
        "**********************************\r\nThe following data was added to your "
        "study:\r\n\r\n");
    ASSERT_NE(heading, std::string::npos) << log;
    EXPECT_EQ(log.find("\t1 previously deleted record(s) added to: procedur.dbf.\r\n\r\n", heading),
              heading + 83)
        << log;
    EXPECT_TRUE(WorkFolders().empty());
}

TEST_F(StudyConversionWithChangesInProgram, AnAircraftChangeOfAnUnknownTypeFailsTheConversion) {
    UseArchiveTables({{"AcftChange.dbf", std::string(apx::conversion::testing::kChangeLayout) +
                                             "OLD1\t\tNEW1\tX\n"}});
    UseAircraft("OLD1, JETLG1");
    OpenOld({IDOK, IDNO});
    EXPECT_EQ(script.Texts().size(), 3u)
        << "the notice, the copy question and the failure: no box of the conversion";
    ExpectFailed({FailedBox()});
}

// A group of a civil and a military airplane, No to renaming it automatically: the group
// dialog opens, and Cancel takes the automatic name. The group's percentages stay with the
// civil part and are copied to the military one.
TEST_F(StudyConversionWithChangesInProgram,
       NoToRenamingAMixedGroupOpensTheGroupDialogWhoseCancelTakesTheAutomaticName) {
    namespace ct = apx::conversion::testing;
    UseAircraft("CIV1, MIL1");
    ct::WriteTable(old / "aircraft.dbf", std::string(ct::kOldAircraftLayout) +
                                             ct::OldAircraftRow("CIV1", "NJLG1", "G1") +
                                             ct::OldAircraftRow("MIL1", "NMIL1", "G1"));
    ct::WriteTable(old / "CASE1" / "grp_pct.dbf",
                   "GROUP:C:12\tRWY:C:8\tOP:C:1\tTRACK:C:8\tPROFILE:C:8\tPERCENT:N:6:2\n"
                   "G1\t27\tD\tDW\tSTANDARD\t25.00\n");
    bool shown = false;
    // The notice, the copy question, renaming the demo's SUBJT1, No to renaming the group, the
    // Success box.
    OpenOld({IDOK, IDNO, IDYES, IDNO, IDOK}, [&](CDialog& dlg) {
        shown = true;
        EXPECT_STREQ(dlg.GetRuntimeClass()->m_lpszClassName, "CGroupIdChangeDlg");
        fwtest::Click(&dlg, IDCANCEL);
    });
    ASSERT_NE(app.App().GetOpenStudy(), nullptr) << testing::PrintToString(script.Texts());
    EXPECT_TRUE(shown);
    const std::vector<std::string> texts = script.Texts();
    ASSERT_EQ(texts.size(), 5u) << testing::PrintToString(texts);
    EXPECT_EQ(
        texts[3].find("The group identifier 'G1' was assigned to both military and civil aircraft"),
        texts[3].find('|') + 1)
        << texts[3];

    const fs::path folder = converted / "CASE1";
    EXPECT_EQ(ct::TableRows(folder / "grp_pct.dbf"),
              (ct::Rows{{"G1", "27", "D", "DW", "STANDARD", "25.00", "25.00", "25.00"}}));
    EXPECT_EQ(ct::TableRows(folder / "mil_grp_pct.dbf"),
              (ct::Rows{{"G1_M7", "27", "D", "DW", "STANDARD", "25.00", "25.00", "25.00"}}));
    const std::string log = apx::testing::readFile(converted / "version.txt");
    EXPECT_NE(log.find("The following changes were made to aircraft group identifiers:\r\n "
                       "\tThe identifier 'MIL1' has moved from group 'G1' to group 'G1_M7.\r\n"),
              std::string::npos)
        << log;
}

// An older study with its own noise groups and curves, one aircraft equal to the standard
// one, and a program folder whose standard civil curves are missing: one curve reaches them.
TEST_F(StudyConversionWithChangesInProgram, NoiseTablesAreSplitAndAMissingStandardTableIsCounted) {
    namespace ct = apx::conversion::testing;
    const fs::path program =
        UseArchiveTables({{"NpdChange.dbf", std::string(ct::kChangeLayout) + "OLDM\t\tNEWM\tM\n"}});
    const fs::path systemCurves = program / "sys_data" / "npd_curv.dbf";
    ASSERT_TRUE(fs::remove(systemCurves));
    UseAircraft("JETLG1");
    ct::WriteTable(
        old / "aircraft.dbf",
        "ACFT:C:12\tDESCRIP:C:40\tACFT_GRP:C:12\tW:C:1\tO:C:1\tE:C:1\tS:C:1\tNOISE:C:12\t"
        "ENGINES:N:1\tATR:C:1\tMGTW:N:7\tMGLW:N:7\tSTOP:N:5\tCOEF_TYPE:C:1\tTHRUST:N:9:2\n"
        "JETLG1\tLarge jet\tJETS\tH\tC\tJ\t3\tNJLG1\t2\tN\t400000\t320000\t6000\tJ\t55000\n");
    ct::WriteTable(old / "nois_grp.dbf",
                   "NOISE:C:12\tT:C:1\tM:C:1\tAPP:N:3\tDEP:N:3\tAFB:N:3\n"
                   "CIV1\tL\tI\t1\t2\t3\n"
                   "MIL1\tL\tN\t223\t121\t121\n"
                   "CIV2\tP\tI\t4\t5\t6\n"
                   "LOWER\tL\tn\t7\t8\t9\n"
                   "MIL2\tO\tN\t223\t121\t0\n"
                   "CIV3\tX\tI\t1\t1\t1\n");
    ct::WriteTable(old / "npd_curv.dbf",
                   "NOISE:C:12\tT:C:1\tM:C:1\tTHRUST:N:9:2\tL200:N:5:1\n"
                   "CIV1\tS\tA\t1000\t80.0\n"
                   "OLDM\tS\tA\t60\t81.0\n"
                   "MIL1\tS\tA\t70\t82.0\n"
                   "OLDM\tS\tD\t90\t83.0\n"
                   "UNKNOWN\tS\tA\t10\t84.0\n"
                   "CIV2\tS\tA\t2000\t85.0\n");
    const auto before = apx::testing::readFilesBelow(old);
    // The notice, the copy question, the error, renaming the demo's SUBJT1, the closing box
    // naming the error.
    OpenOld({IDOK, IDNO, IDOK, IDYES, IDOK});
    ASSERT_NE(app.App().GetOpenStudy(), nullptr) << testing::PrintToString(script.Texts());
    const std::vector<std::string> texts = script.Texts();
    ASSERT_EQ(texts.size(), 5u) << testing::PrintToString(texts);
    EXPECT_EQ(texts[2], Shown("ERROR|Cannot open \"" + systemCurves.string() + "\""));
    // The closing box is shown whole, however long its paths.
    EXPECT_EQ(texts[4],
              "WARNING|The conversion of your study to APX 7.0 finished with 1 error(s). These "
              "tables were "
              "not converted, or not converted whole:\nCannot open \"" +
                  systemCurves.string() + "\"\nThe conversion log is \"" +
                  (converted / "version.txt").string() + "\".");

    EXPECT_EQ(ct::TableRows(converted / "nois_grp.dbf"),
              (ct::Rows{{"CIV1", "L", "I", "1", "2", "3"},
                        {"CIV2", "P", "I", "4", "5", "6"},
                        {"CIV3", "X", "I", "1", "1", "1"}}));
    EXPECT_EQ(
        ct::TableRows(converted / "milnois_grp.dbf"),
        (ct::Rows{{"MIL1", "X", "N", "223", "121", "121"}, {"MIL2", "O", "N", "223", "121", "0"}}));
    // The civil curves stop at the one that needed the standard curves; the military ones
    // take the renamed curves under their new identifier.
    const auto noiseIds = [](const ct::Rows& rows) {
        std::vector<std::string> ids;
        for (const auto& row : rows) ids.push_back(row.at(0));
        return ids;
    };
    EXPECT_EQ(noiseIds(ct::TableRows(converted / "npd_curv.dbf")),
              std::vector<std::string>{"CIV1"});
    EXPECT_EQ(noiseIds(ct::TableRows(converted / "milnpd_curv.dbf")),
              (std::vector<std::string>{"NEWM", "MIL1", "NEWM"}));

    // The log document ends every block with a line break of its own.
    const std::string log = apx::testing::readFile(converted / "version.txt");
    for (const std::string& block :
         {(converted / "nois_grp.dbf").string() + ":\r\n\tConverted 3 record(s).\r\n\r\n",
          (converted / "milnois_grp.dbf").string() + ":\r\n\tConverted 2 record(s).\r\n\r\n",
          (converted / "milnpd_curv.dbf").string() +
              ":\r\n\tThe noise id 'OLDM' was changed to 'NEWM'.\r\n"
              "\tThe noise id 'OLDM' was changed to 'NEWM'.\r\n\tConverted 3 record(s).\r\n\r\n"})
        EXPECT_NE(log.find(block), std::string::npos) << block << "\nin\n" << log;
    EXPECT_EQ(log.find((converted / "npd_curv.dbf").string() + ":"), std::string::npos)
        << "a stopped table logs nothing";
    const std::string end =
        "The following errors were reported during the conversion; the tables they name were not "
        "converted, or not converted whole:\r\n**********************************\r\n\tCannot open "
        "\"" +
        systemCurves.string() + "\"\r\n\r\nYour study was converted to APX 7.0 with 1 error(s).";
    ASSERT_NE(log.find(end), std::string::npos) << log;
    EXPECT_LE(log.size() - log.find(end), end.size() + 2) << "the last lines";

    EXPECT_EQ(apx::testing::readFilesBelow(old), before)
        << "no scratch table beside the older study";
    EXPECT_TRUE(WorkFolders().empty());
}

}  // namespace

namespace {

// The program started on an older study and left to itself (every box takes its default
// button, and the program quits once started): it ends, whatever the conversion came to.
class UnattendedConversion : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = apptest::UseScratchHome("unattended");
        old_ = home_.root / "demo600";
        fs::copy(APX_DEMO600_DIR, old_, fs::copy_options::recursive);
        messages_ = home_.root / "messages.log";
    }
    // The build's programs offscreen on the test's own profile folders.
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(home_.config.string()));
        env.insert("XDG_DATA_HOME", QString::fromStdString(home_.data.string()));
        env.insert("APX_HOME", APX_BIN_DIR);
        return env;
    }
    // The program's exit status; -1 when it had not ended after a minute.
    int Run() {
        QProcessEnvironment env = Environment();
        env.insert("APX_MESSAGE_LOG", QString::fromStdString(messages_.string()));
        env.insert("APX_QUIT_AFTER_STARTUP", "1");
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(APX_BIN_DIR "/apx", {QString::fromStdString((old_ / "study.apx").string())});
        if (!program.waitForStarted(10000)) return -2;
        if (!program.waitForFinished(60000)) {
            program.kill();
            program.waitForFinished(5000);
            return -1;
        }
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
    }
    std::string Messages() const { return apx::testing::readFile(messages_); }
    // The program's output steps on a scenario of a study: its output DNL65, DNL contours from
    // 65 to 75 dB by 5, exported as shapefiles into the output's folder. What they printed;
    // `ended` tells whether they ended 0.
    std::string OutputSteps(const fs::path& study, const char* scenario, bool& ended) const {
        QProcess steps;
        steps.setProcessEnvironment(Environment());
        steps.setProcessChannelMode(QProcess::MergedChannels);
        steps.start(
            APX_BIN_DIR "/outputsteps",
            {QString::fromStdString(study.string()), scenario, "DNL65", "DNL", "65", "75", "5",
             QString::fromStdString((study.parent_path() / "DNL65" / "shapefiles").string())});
        // A whole run under the sanitizers: a bound against a hang, not a speed check.
        const bool finished = steps.waitForFinished(900000);
        ended = finished && steps.exitStatus() == QProcess::NormalExit && steps.exitCode() == 0;
        return steps.readAll().toStdString();
    }
    // The conversion's failure told, nothing asked after it, the older study as it was, no
    // new folder left and the log in the data folder.
    void ExpectFailedAndEnded() {
        const auto before = apx::testing::readFilesBelow(old_);
        EXPECT_EQ(Run(), 0);
        EXPECT_NE(
            Messages().find("Error|Failed to convert study " + (old_ / "study.apx").string() + "."),
            std::string::npos)
            << Messages();
        EXPECT_EQ(Messages().find("Save changes"), std::string::npos) << Messages();
        EXPECT_EQ(apx::testing::readFilesBelow(old_), before);
        EXPECT_FALSE(fs::exists(home_.root / "demo600_APX7.0"));
        EXPECT_TRUE(fs::exists(home_.data / "apx" / "version.txt"));
    }

    apptest::ScratchHome home_;
    fs::path old_;
    fs::path messages_;
};

// Every box takes its default: all of the older folder is copied. The converted study has
// its case folder with its tables and the folder of its output setup, which the older study
// never made, and the program's output steps make that output's contours with no edit: the
// contours of the current demo, run through the same steps, once its night group percentages
// are its day ones (the older study keeps one percentage for every period).
TEST_F(UnattendedConversion, TheDemoIsConvertedAndTheProgramEnds) {
    namespace ct = apx::conversion::testing;
    EXPECT_EQ(Run(), 0);
    const fs::path converted = home_.root / "demo600_APX7.0";
    EXPECT_TRUE(fs::exists(converted / "study.csv")) << Messages();
    EXPECT_NE(Messages().find("Success|Your study was successfully converted to APX 7.0."),
              std::string::npos)
        << Messages();
    EXPECT_EQ(ct::SettingsLine(converted / "study.csv", "HELICOPTERS"),
              "HELICOPTERS, 2, HELO01, HELO02");
    for (const char* table :
         {"grp_pct.dbf", "ops_aprt.dbf", "ops_flt.dbf", "ops_rnup.dbf", "milops_flt.dbf",
          "milops_rnup.dbf", "ops_helo.dbf", "mil_grp_pct.dbf", "helo_grp_pct.dbf"})
        EXPECT_TRUE(fs::exists(converted / "CASE1" / table)) << table;
    ASSERT_TRUE(fs::is_directory(converted / "DNL65"));

    bool ended = false;
    const std::string printed = OutputSteps(converted / "study.apx", "SCENARIO_CASE1", ended);
    EXPECT_TRUE(ended) << printed;
    EXPECT_EQ(printed.find("Cannot open"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("Could not"), std::string::npos) << printed;
    const fs::path output = converted / "DNL65";
    ASSERT_TRUE(fs::exists(output / "pop_conr.dbf")) << printed;
    const fs::path contours = output / "shapefiles" / "Noise-Contours.shp";
    ASSERT_TRUE(fs::exists(contours)) << printed;
    EXPECT_GT(fs::file_size(contours), 100u) << printed;

    // One row per level of the output, each contour inside the one below it.
    const ct::Rows areas = ct::TableRows(output / "pop_conr.dbf");
    const auto number = [](const std::string& text) {
        const size_t first = text.find_first_not_of(' ');
        double value = -1;
        if (first != std::string::npos)
            std::from_chars(text.data() + first, text.data() + text.size(), value);
        return value;
    };
    ASSERT_EQ(areas.size(), 3u) << testing::PrintToString(areas);
    double below = 1e9;
    for (size_t level = 0; level < areas.size(); ++level) {
        EXPECT_EQ(number(areas[level].at(0)), 65.0 + 5.0 * static_cast<double>(level));
        const double squareKm = number(areas[level].at(3));
        EXPECT_GT(squareKm, 0.0) << testing::PrintToString(areas);
        EXPECT_LT(squareKm, below) << testing::PrintToString(areas);
        below = squareKm;
    }

    const fs::path demo = home_.root / "demo";
    fs::copy(APX_DEMO_DIR, demo, fs::copy_options::recursive);
    ct::UseDayPercentAtNight(demo / "CASE1");
    const std::string demoPrinted = OutputSteps(demo / "study.apx", "SCEN1", ended);
    ASSERT_TRUE(ended) << demoPrinted;
    // The same inputs through the same engines: the tables' fixed-width text, rounded to the
    // fields' decimals, is equal field for field.
    EXPECT_EQ(areas, ct::TableRows(demo / "DNL65" / "pop_conr.dbf"));
    EXPECT_EQ(ct::TableRows(output / "conr_pts.dbf"),
              ct::TableRows(demo / "DNL65" / "conr_pts.dbf"));
}

// Unattended, the dialog of a new noise identifier is not shown either: an own aircraft that
// takes a standard name and flies on a standard military noise identifier gets a civil copy of
// that identifier under the proposed name.
TEST_F(UnattendedConversion, TheNoiseIdentifierDialogTakesItsDefault) {
    namespace ct = apx::conversion::testing;
    std::string aircraft = ct::kDemoAircraft;
    aircraft.replace(aircraft.find("NJSM1"), 5, "NMIL1");
    ct::WriteTable(old_ / "aircraft.dbf", aircraft);
    EXPECT_EQ(Run(), 0) << Messages();
    const fs::path converted = home_.root / "demo600_APX7.0";
    EXPECT_NE(Messages().find("The noise identifier for this aircraft is of type \"NOISEMAP\"."),
              std::string::npos)
        << Messages();
    EXPECT_NE(Messages().find("Success|Your study was successfully converted to APX 7.0."),
              std::string::npos)
        << Messages();
    bool renamed = false;
    for (const auto& row : ct::TableRows(converted / "aircraft.dbf"))
        renamed = renamed || (row.at(0) == "JETSM1_U" && row.at(6) == "NMIL1_N");
    EXPECT_TRUE(renamed) << testing::PrintToString(ct::TableRows(converted / "aircraft.dbf"));
}

// The case table cut by 15 bytes, or counting 0x80000000 records: the conversion fails.
TEST_F(UnattendedConversion, AFailedConversionEndsWithTheOlderStudyAsItWasAndNoNewFolder) {
    const fs::path cases = old_ / "case.dbf";
    const std::string table = apx::testing::readFile(cases);
    const std::string cut = table.substr(0, table.size() - 15);
    std::string counted = table;
    counted.replace(4, 4, std::string("\x00\x00\x00\x80", 4));
    for (const std::string& damaged : {cut, counted}) {
        SCOPED_TRACE(damaged.size() < table.size() ? "cut" : "counting 0x80000000");
        fs::remove(messages_);
        fs::remove(home_.data / "apx" / "version.txt");
        std::ofstream(cases, std::ios::binary | std::ios::trunc) << damaged;
        ExpectFailedAndEnded();
    }
}

// The process only sends the conversion's log lines: a run of its own fails and writes nothing.
TEST(StudyConvertProcess, RunsNothingOfItsOwn) {
    const fs::path folder = apx::testing::freshTestDir("conversion", "process");
    fwtest::Script script;
    StudyHeader settings;
    apx::core::CStringEx name;
    name.Assign("Study Conversion");
    CStudyConvertProcess process(name, apx::core::CPathName(folder.c_str()), 600, 700, &settings,
                                 nullptr);
    EXPECT_EQ(process.GetStudySettings(), &settings);
    EXPECT_EQ(process.GetPreviousVersion(), 600);
    EXPECT_FALSE(process.Run());
    EXPECT_EQ(script.Texts(), std::vector<std::string>{"Error|Unrecoverable program error."});
    EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
