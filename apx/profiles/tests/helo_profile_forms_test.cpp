// The helicopter profiles and procedure steps driven as a user drives them, offscreen on a
// copy of the demo study (HELO01 on skids, HELO02 on wheels): a copied helicopter takes its
// profiles and steps, whether or not their forms are open, and flies as the original, the
// two forms show what the operation and the step type use, bad tables and rows are refused,
// and a helicopter whose steps cannot be reached is neither copied nor deleted.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "apx/aircraft/helo_form.h"
#include "apx/aircraft/helo_record.h"
#include "apx/aircraft/tests/helo_test_support.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/profiles/helo_proc_step_doc.h"
#include "apx/profiles/helo_proc_step_form.h"
#include "apx/profiles/helo_proc_step_record.h"
#include "apx/profiles/helo_profile_doc.h"
#include "apx/profiles/helo_profile_form.h"
#include "apx/profiles/helo_profile_record.h"
#include "apx/profiles/tests/profile_test_support.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/frame.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;
using apx::core::testing::FieldSpec;
using apx::core::testing::TableSpec;

// The order of these controls matches the vectors built by ShownHeadings. kDuration, kDistance,
// kAltitude and kSpeed are read in this order by ShownParams.
constexpr int kHeadingEdits[] = {523, 524, 525, 526};
constexpr int kDuration = 577, kDistance = 877, kAltitude = 880, kSpeed = 883;

// The dump's rows that hold `part`, with it replaced by `by`.
std::vector<std::string> RowsWith(const std::string& dump, const std::string& part, const std::string& by) {
    std::istringstream lines(dump);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(part);
        if (at == std::string::npos) continue;
        rows.push_back(line.replace(at, part.size(), by));
    }
    return rows;
}

// Eleven fields. Rows are written at these fixed widths after a leading blank deletion flag: in "
// HELO01      DMINE    1   5200YY   0.0 ..." ACFT takes 12 characters, OP 'D', PROFILE "MINE    ",
// STAGE '1', WEIGHT "   5200", D and T 'Y', then four 6-wide values.
// AProfileTableOfTenFieldsIsNotOpened pops the last field to get ten.
std::vector<FieldSpec> ProfileFields() {
    return {{"ACFT", 'C', 12},   {"OP", 'C', 1},        {"PROFILE", 'C', 8},   {"STAGE", 'C', 1},
            {"WEIGHT", 'N', 7},  {"D", 'C', 1},         {"T", 'C', 1},         {"TK_GND", 'N', 6, 1},
            {"TK_HOV", 'N', 6, 1}, {"LD_GND", 'N', 6, 1}, {"LD_HOV", 'N', 6, 1}};
}

// Ten fields; AStepTableWithTwoDecimalsOfDurationIsNotOpened replaces index 6, DURAT, to give it
// two decimals.
std::vector<FieldSpec> StepFields() {
    return {{"HELO", 'C', 12},  {"OP", 'C', 1},          {"PROFILE", 'C', 8},  {"STAGE", 'C', 1},
            {"STEP", 'N', 2},   {"STEP_TYPE", 'C', 1},   {"DURAT", 'N', 7, 1}, {"DISTANCE", 'N', 9, 1},
            {"ALTIT", 'N', 7, 1}, {"SPEED", 'N', 5, 1}};
}

class HeloProfiles : public HeloStudy {
protected:
    // These return null while the table is not open, which HeloCopies relies on to check that a
    // paste closes what it opened.
    static CStaticDoc* FindProfiles() { return CHProfDoc::GetHProfDoc(1); }
    static CStaticDoc* FindSteps() { return CHProcStepDoc::GetHProcStepDoc(1); }
    CHProfForm* ProfileForm() { return FormByMenu<CHProfForm>(kHelicopterProfiles, FindProfiles); }
    CHProcStepForm* StepForm() { return FormByMenu<CHProcStepForm>(kHelicopterSteps, FindSteps); }
    // Counts the stored steps of one profile. The key is the 12-character helicopter, the
    // operation letter, the 8-character profile and the stage, for example "HELO03
    // DSTANDAR*1".
    static int StepsOf(const char* profileKey) {
        CString pattern;
        apx::profiles::CTHProcStep::ProfilePattern(profileKey).GetIndexKey(pattern);
        std::vector<CStaticDoc::CDbfObj*> found;
        return CHProcStepDoc::GetHProcStepDoc(1)->FindRecords(pattern, found);
    }
    static std::vector<bool> ShownHeadings(CWnd* form) {
        std::vector<bool> shown;
        for (int id : kHeadingEdits) shown.push_back(form->GetDlgItem(id)->IsWindowVisible() != FALSE);
        return shown;
    }
    static std::vector<bool> ShownParams(CWnd* form) {
        std::vector<bool> shown;
        for (int id : {kDuration, kDistance, kAltitude, kSpeed})
            shown.push_back(form->GetDlgItem(id)->IsWindowVisible() != FALSE);
        return shown;
    }
    // Writes into the study copy. Tests call it after CopyStudy and before Start, so the
    // application reads the written table when it opens it.
    void WriteTable(const char* name, const std::vector<FieldSpec>& fields, const std::vector<std::string>& rows) {
        TableSpec spec;
        spec.fields = fields;
        spec.records = rows;
        apx::core::testing::WriteFile(Study(name), apx::core::testing::MakeTable(spec));
    }
    // Runs flight on CASE1 for one helicopter with a fresh start token. Exit status 0 or 1 is
    // accepted. The result is the dump of the computed points table, which the next call of Flight
    // overwrites.
    std::string Flight(const char* helicopter) {
        const QString token = QString::fromStdString(RunProgram("starttoken", {}, nullptr)).trimmed();
        int status = -1;
        const std::string out =
            RunProgram("flight",
                       {"P", QString(APX_BIN_DIR) + "/", QString::fromStdString(study_.string() + "/"), "CASE1",
                        helicopter, "D", "H1", token},
                       &status);
        EXPECT_TRUE(status == 0 || status == 1) << helicopter << " " << status << out;
        return Dump(Study("calc_prof_pts.dbf"));
    }
};

TEST_F(HeloProfiles, ACopiedHelicopterTakesItsProfilesAndStepsAndFliesAsTheOriginal) {
    StartStudy();
    CHeloDoc* helicopters = Helicopters();
    auto* heloForm = OpenByMenu<CHeloForm>(kHelicopterData, helicopters);
    CHProfForm* profileForm = ProfileForm();
    CHProcStepForm* stepForm = StepForm();
    ASSERT_TRUE(heloForm != nullptr && profileForm != nullptr && stepForm != nullptr) << Messages();
    CHProfDoc* profiles = CHProfDoc::GetHProfDoc(1);
    CHProcStepDoc* steps = CHProcStepDoc::GetHProcStepDoc(1);

    // CopyAs returns 0 on success. The copy's keys then hold STANDAR* where HELO01's hold the
    // reserved STANDARD.
    ASSERT_EQ(CopyAs(*helicopters, heloForm, "HELO01", "HELO03"), 0u) << Messages();
    EXPECT_TRUE(profiles->HasKey("HELO03      DSTANDAR*1")) << Messages();
    EXPECT_TRUE(profiles->HasKey("HELO03      ASTANDAR*1")) << Messages();
    EXPECT_EQ(StepsOf("HELO03      DSTANDAR*1"), 5);
    EXPECT_EQ(StepsOf("HELO03      ASTANDAR*1"), 5);

    fwtest::Select(profileForm, 871, "HELO03      ");
    EXPECT_EQ(Selected(profileForm, 871), "HELO03      ");
    // Rows are listed as operation-profile-stage. ClickRow below uses a zero-based index, so index
    // 1 is the departure.
    EXPECT_EQ(Rows(profileForm), (Strings{"APP-STANDAR*1", "DEP-STANDAR*1"}));
    fwtest::ClickRow(profileForm, CAPXFormView::kRecordList, 1);
    EXPECT_FALSE(fwtest::SavePng(*profileForm->GetParentFrame(), "helo_profile_form").isEmpty());

    // Step 4 of the copied approach is a vertical descent: duration and altitude.
    fwtest::Select(stepForm, 871, "HELO03      ");
    fwtest::Select(stepForm, 491, "APP-STANDAR*1");
    EXPECT_EQ(Rows(stepForm), (Strings{" 1", " 2", " 3", " 4", " 5"}));
    // Index 3 is step 4 of the five listed.
    fwtest::ClickRow(stepForm, CAPXFormView::kRecordList, 3);
    EXPECT_EQ(Selected(stepForm, 572), "App Vertical");
    EXPECT_EQ(ShownParams(stepForm), (std::vector<bool>{true, false, true, false}));
    fwtest::Type(stepForm, kDuration, "18.5");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    // The step number takes two characters in the key, hence " 4" after the stage.
    auto edited = Stored<apx::profiles::CTHProcStep>(*steps, "HELO03      ASTANDAR*1 4");
    ASSERT_NE(edited, nullptr) << Messages() << Rows(stepForm).size();
    // Stored right-aligned in the 7-wide DURAT field with one decimal.
    EXPECT_EQ(edited->duration, "   18.5") << Messages();
    EXPECT_FALSE(fwtest::SavePng(*stepForm->GetParentFrame(), "helo_step_form").isEmpty());

    // Each document is saved, then the study, so the dumps below read the edits from disk.
    ASSERT_TRUE(helicopters->OnSaveDocument(nullptr));
    ASSERT_TRUE(profiles->OnSaveDocument(nullptr));
    ASSERT_TRUE(steps->OnSaveDocument(nullptr));
    ASSERT_TRUE(StudyDoc()->OnSaveDocument(Study("study.apx").c_str()));
    const std::string profileDump = Dump(Study("prof_helo.dbf"));
    // Dumps separate the values with '|' and drop their padding.
    EXPECT_NE(profileDump.find("HELO03|D|STANDAR*|1|5000|Y|Y|0.0|0.0|0.0|0.0\n"), std::string::npos) << profileDump;
    EXPECT_NE(profileDump.find("HELO03|A|STANDAR*|1|5000|Y|Y|0.0|0.0|0.0|0.0\n"), std::string::npos) << profileDump;
    const std::string stepDump = Dump(Study("proc_helo.dbf"));
    EXPECT_NE(stepDump.find("HELO03|A|STANDAR*|1|4|Y|18.5|0.0|0.0|0.0\n"), std::string::npos) << stepDump;
    EXPECT_NE(stepDump.find("HELO03|D|STANDAR*|1|4|F|0.0|3000.0|500.0|80.0\n"), std::string::npos) << stepDump;

    // The departures are the same steps: flight computes the same points for both.
    // The copy's profiles hold the reserved STANDARD as the user's own STANDAR*.
    std::vector<std::string> original = RowsWith(Flight("HELO01"), "HELO01", "HELO03");
    // The replace starts one character past the leading bar and covers 8 characters, so
    // "|STANDARD|" becomes "|STANDAR*|" with both bars kept.
    for (std::string& row : original)
        if (const auto at = row.find("|STANDARD|"); at != std::string::npos) row.replace(at + 1, 8, "STANDAR*");
    const std::vector<std::string> copy = RowsWith(Flight("HELO03"), "HELO03", "HELO03");
    EXPECT_FALSE(original.empty());
    // The comparison is order-sensitive, so both flights must list the same points in the same
    // order.
    EXPECT_EQ(copy, original);
}

// HELO01 copied in the helicopter form while the forms of its profiles and steps are
// closed, then again with only the profile form open: each copy takes every profile and
// step of the original, the study's own (with its own tables) and the system data's, and
// flight flies it as the original.
class HeloCopies : public HeloProfiles, public ::testing::WithParamInterface<bool> {
protected:
    // True writes HELO01's own MINE departure into the study before starting; false leaves only
    // the system data's profiles.
    bool OwnTables() const { return GetParam(); }
    static constexpr const char* kTables[] = {"prof_helo.dbf", "proc_helo.dbf"};
    // HELO01's own departure MINE, whose steps climb otherwise than the standard one's.
    void WriteOwnDeparture() {
        WriteTable("prof_helo.dbf", ProfileFields(),
                   {" HELO01      DMINE    1   5200YY   0.0   0.0   0.0   0.0"});
        WriteTable("proc_helo.dbf", StepFields(),
                   {" HELO01      DMINE    1 1G   30.0      0.0    0.0  0.0",
                    " HELO01      DMINE    1 2V   25.0      0.0  150.0  0.0",
                    " HELO01      DMINE    1 3E    0.0   1200.0    0.0 60.0",
                    " HELO01      DMINE    1 4F    0.0   4000.0  700.0 90.0",
                    " HELO01      DMINE    1 5L    0.0  10000.0    0.0  0.0"});
    }
    // HELO01's rows of a table, the study's own and the system data's, as dumped.
    std::vector<std::string> OriginalRows(const char* table) {
        // The system data's rows come first, then the study's rows when the study has the table.
        // The same part and replacement only filter the "HELO01|" lines.
        std::vector<std::string> rows =
            RowsWith(Dump(fs::path(APX_BIN_DIR) / "sys_data" / table), "HELO01|", "HELO01|");
        if (fs::exists(Study(table)))
            for (const std::string& row : RowsWith(Dump(Study(table)), "HELO01|", "HELO01|"))
                rows.push_back(row);
        return rows;
    }
    // Rows of HELO01 as copy `id` holds them: the reserved STANDARD is the user's STANDAR*.
    static std::vector<std::string> AsCopy(std::vector<std::string> rows, const std::string& id) {
        for (std::string& row : rows) {
            row.replace(0, 6, id);
            if (const auto at = row.find("|STANDARD|"); at != std::string::npos)
                row.replace(at + 1, 8, "STANDAR*");
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    std::vector<std::string> SavedRows(const char* table, const std::string& id) {
        return SortedLinesWith(Dump(Study(table)), id + "|");
    }
    // HELO01 copied and pasted as `id` in the helicopter form, through the copy-as dialog.
    void PasteCopy(CHeloForm* form, const char* id) {
        // The helicopter form's frame is activated so that the copy and paste commands reach it.
        app.MainFrame()->MDIActivate(form->GetParentFrame());
        fwtest::ClickRow(form, CAPXFormView::kRecordList, RowOf(form, "HELO01      "));
        ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_COPY));
        // The handler must be set before the paste, which shows the copy-as dialog and waits for
        // it.
        script.OnDialog([id](CDialog& dlg) {
            fwtest::Type(&dlg, IDC_COPY_AS_ID, id);
            fwtest::Click(&dlg, IDOK);
        });
        ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_PASTE));
        // Pads to the 12 characters of a helicopter key, so "HELO03" is looked up as "HELO03
        // ".
        CString key = id;
        while (key.GetLength() < 12) key += " ";
        ASSERT_TRUE(Helicopters()->HasKey(key)) << Messages();
    }
};

TEST_P(HeloCopies, TakeEveryProfileAndStepWithTheirFormsClosedAndFlyAsTheOriginal) {
    CopyStudy();
    // Own tables are written before Start so the study opens with them.
    if (OwnTables()) WriteOwnDeparture();
    std::map<std::string, std::vector<std::string>> original, own;
    for (const char* table : kTables) {
        // Captured from disk before the application starts, so they hold HELO01's rows as they
        // were before any copy.
        original[table] = OriginalRows(table);
        if (OwnTables()) own[table] = SavedRows(table, "HELO01");
    }
    // The two system profiles (departure and approach STANDARD), plus MINE when the study has its
    // own tables.
    ASSERT_EQ(original["prof_helo.dbf"].size(), OwnTables() ? 3u : 2u);
    Start();
    auto* heloForm = OpenByMenu<CHeloForm>(kHelicopterData, Helicopters());
    ASSERT_NE(heloForm, nullptr) << Messages();
    ASSERT_EQ(FindProfiles(), nullptr);
    ASSERT_EQ(FindSteps(), nullptr);

    ASSERT_NO_FATAL_FAILURE(PasteCopy(heloForm, "HELO03"));
    EXPECT_EQ(FindProfiles(), nullptr) << "the tables the paste opened are closed again";
    EXPECT_EQ(FindSteps(), nullptr);
    // Opening the profile form opens only the profiles, so the second paste runs with the steps'
    // table still closed.
    CHProfForm* profileForm = ProfileForm();
    ASSERT_NE(profileForm, nullptr) << Messages();
    ASSERT_EQ(FindSteps(), nullptr);
    ASSERT_NO_FATAL_FAILURE(PasteCopy(heloForm, "HELO04"));
    EXPECT_EQ(FindSteps(), nullptr);
    fwtest::Select(profileForm, 871, "HELO04      ");
    EXPECT_EQ(Rows(profileForm).size(), original["prof_helo.dbf"].size());
    fwtest::ClickRow(profileForm, CAPXFormView::kRecordList, 0);
    const char* png = OwnTables() ? "helo_copy_profiles_own" : "helo_copy_profiles_system";
    EXPECT_FALSE(fwtest::SavePng(*profileForm->GetParentFrame(), png).isEmpty());
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    // An empty script text list means no message was shown while copying or saving.
    EXPECT_TRUE(script.Texts().empty()) << Messages();

    for (const char* copy : {"HELO03", "HELO04"})
        for (const char* table : kTables)
            EXPECT_EQ(SavedRows(table, copy), AsCopy(original[table], copy))
                << copy << " " << table;
    // Without own tables own[table] is the empty vector made by the map, so HELO01 must have no
    // rows in the study's tables.
    for (const char* table : kTables) {
        EXPECT_EQ(SavedRows(table, "HELO01"), own[table]) << "the study keeps its own";
    }

    const std::vector<std::string> flown = RowsWith(Flight("HELO01"), "HELO01", "HELO01");
    ASSERT_FALSE(flown.empty());
    // MINE appears among the flown points exactly when the study has its own departure.
    EXPECT_EQ(
        std::any_of(flown.begin(), flown.end(),
                    [](const std::string& row) { return row.find("|MINE|") != std::string::npos; }),
        OwnTables());
    for (const char* copy : {"HELO03", "HELO04"}) {
        std::vector<std::string> expected = flown;
        for (std::string& row : expected) {
            // Only the first HELO01 in each row is replaced, and STANDARD becomes the copy's
            // STANDAR* as in AsCopy.
            row.replace(row.find("HELO01"), 6, copy);
            if (const auto at = row.find("|STANDARD|"); at != std::string::npos)
                row.replace(at + 1, 8, "STANDAR*");
        }
        EXPECT_EQ(RowsWith(Flight(copy), copy, copy), expected) << copy;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, HeloCopies, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Names the two runs after the value of the parameter.
                             return info.param ? "StudysOwn" : "SystemData";
                         });

TEST_F(HeloProfiles, TheProfileFormRenamesStandardRefusesNoWeightAndShowsTheHeadingsTheOperationUses) {
    StartStudy();
    CHProfForm* form = ProfileForm();
    ASSERT_NE(form, nullptr) << Messages();
    CHProfDoc* doc = CHProfDoc::GetHProfDoc(1);
    CString label;
    form->GetDlgItemText(620, label);
    EXPECT_EQ(label, "Helicopter Weight (lb)");

    fwtest::Select(form, 871, "HELO01      ");
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    fwtest::Select(form, 485, "APP");
    // Typed in lower case; the profile is committed as the user's STANDAR*, key "HELO01
    // ASTANDAR*1".
    fwtest::Type(form, 520, "standard");
    fwtest::Type(form, 522, "4800");
    const std::string before = Dump(Study("prof_helo.dbf"));
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(doc->HasKey("HELO01      ASTANDAR*1")) << Messages();
    // The renamed profile saves the study at once: the table on disk holds it.
    EXPECT_FALSE(doc->IsModified());
    const std::string saved = Dump(Study("prof_helo.dbf"));
    // The row was absent before the commit, so its presence afterwards comes from the save made by
    // the rename.
    EXPECT_EQ(before.find("HELO01|A|STANDAR*|1|"), std::string::npos);
    EXPECT_NE(saved.find("HELO01|A|STANDAR*|1|4800|"), std::string::npos) << saved;

    // Helicopters reserve STANDARD alone: the other names of the civil profiles are theirs.
    for (const char* name : {"noisemap", "ICAO_A", "icao_b"}) {
        ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
        fwtest::Select(form, 485, "APP");
        fwtest::Type(form, 520, name);
        fwtest::Type(form, 522, "4800");
        fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    }
    // The names are upper-cased and padded to the 8-character field, so "ICAO_A" becomes "ICAO_A
    // ".
    for (const char* key : {"HELO01      ANOISEMAP1", "HELO01      AICAO_A  1", "HELO01      AICAO_B  1"})
        EXPECT_TRUE(doc->HasKey(key)) << key << Messages();

    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    fwtest::Select(form, 485, "DEP");
    fwtest::Type(form, 520, "LIGHT");
    // A weight of 0 is refused with a message and nothing is stored. The same record then commits
    // with 4000.
    fwtest::Type(form, 522, "0");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(SawMessage("A valid value is required in field")) << Messages();
    EXPECT_FALSE(doc->HasKey("HELO01      DLIGHT   1"));
    fwtest::Type(form, 522, "4000");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(doc->HasKey("HELO01      DLIGHT   1")) << Messages();
    auto light = Stored<apx::profiles::CTHProfile>(*doc, "HELO01      DLIGHT   1");
    ASSERT_NE(light, nullptr);
    // A new profile defaults to 'Y' for useDirectivity and to "   0.0" (6 wide, one decimal) for
    // each heading.
    EXPECT_EQ(light->useDirectivity, 'Y');
    EXPECT_EQ(light->headings[0], "   0.0");

    // Which headings each operation shows, for the wheeled HELO02 and HELO01 on skids.
    struct Case {
        const char* helicopter;
        const char* operation;
        std::vector<bool> shown;
    };
    const Case cases[] = {
        {"HELO02      ", "TAX", {true, false, true, false}}, {"HELO02      ", "OVF", {true, true, true, true}},
        {"HELO02      ", "APP", {false, false, true, true}}, {"HELO02      ", "DEP", {true, true, false, false}},
        {"HELO01      ", "TAX", {true, true, true, true}},
    };
    for (const Case& c : cases) {
        fwtest::Select(form, 871, c.helicopter);
        ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
        fwtest::Select(form, 485, c.operation);
        EXPECT_EQ(ShownHeadings(form), c.shown) << c.helicopter << " " << c.operation;
        // Reverting discards the record being added, so each case starts without a pending new
        // profile.
        fwtest::SendCommand(ID_EDIT_REVERT_RECORD);
    }
    // A stored taxi profile of HELO02 shows its two ground headings.
    fwtest::Select(form, 871, "HELO02      ");
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    fwtest::Select(form, 485, "TAX");
    fwtest::Type(form, 520, "GROUND");
    fwtest::Type(form, 522, "9000");
    fwtest::Type(form, 523, "45");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    // A taxi profile is stored with the operation letter X.
    ASSERT_TRUE(doc->HasKey("HELO02      XGROUND  1")) << Messages();
    fwtest::ClickRow(form, CAPXFormView::kRecordList, RowOf(form, "TAX-GROUND  1"));
    EXPECT_EQ(ShownHeadings(form), (std::vector<bool>{true, false, true, false}));
    CString heading;
    form->GetDlgItemText(523, heading);
    // The stored 45 is shown with one decimal.
    EXPECT_EQ(heading, "45.0");
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "helo_profile_form_taxi").isEmpty());
}

TEST_F(HeloProfiles, AProfileTableOfTenFieldsIsNotOpened) {
    CopyStudy();
    std::vector<FieldSpec> fields = ProfileFields();
    fields.pop_back();
    // A table with no rows but only ten fields is enough to be refused at open.
    WriteTable("prof_helo.dbf", fields, {});
    Start();
    EXPECT_EQ(ProfileForm(), nullptr);
    ExpectFileReadError("Incorrect file format for this database.");
}

TEST_F(HeloProfiles, AStepTableWithTwoDecimalsOfDurationIsNotOpened) {
    CopyStudy();
    std::vector<FieldSpec> fields = StepFields();
    // Only the number of decimals of DURAT differs from the expected layout.
    fields[6] = {"DURAT", 'N', 7, 2};
    WriteTable("proc_helo.dbf", fields, {});
    Start();
    EXPECT_EQ(StepForm(), nullptr);
    EXPECT_TRUE(SawMessage("Incorrect data type for field DURAT")) << Messages();
}

TEST_F(HeloProfiles, TheStepFormOffersTheOperationsStepTypesAndShowsTheirParameters) {
    CopyStudy();
    // 'Y' fills the T field, followed by the four 6-wide heading values. The 'Y' at the end of
    // each row literal before it fills D.
    const std::string headings = "Y   0.0   0.0   0.0   0.0";
    WriteTable("prof_helo.dbf", ProfileFields(),
               {" HELO02      XGROUND  1   9000Y" + headings, " HELO02      DUSERDEP 1  11000Y" + headings});
    // Step 3 of GROUND has the type Z, which the application refuses at open while loading every
    // other row.
    WriteTable("proc_helo.dbf", StepFields(),
               {" HELO02      XGROUND  1 1X    0.0      0.0    0.0 10.0",
                " HELO02      XGROUND  1 2G   30.0      0.0    0.0  0.0",
                " HELO02      XGROUND  1 3Z   10.0      0.0    0.0  0.0",
                " HELO02      DUSERDEP 1 1I   20.0      0.0    0.0  0.0",
                " HELO02      DUSERDEP 1 2V   15.0      0.0   80.0  0.0",
                " HELO02      DUSERDEP 1 3E    0.0   1500.0    0.0 70.0"});
    Start();
    CHProcStepForm* form = StepForm();
    ASSERT_NE(form, nullptr) << Messages();
    EXPECT_TRUE(SawMessage("The value Z  of field STEP_TYPE is not a valid Procedure Step type.")) << Messages();
    CHProcStepDoc* doc = CHProcStepDoc::GetHProcStepDoc(1);
    EXPECT_FALSE(doc->HasKey("HELO02      XGROUND  1 3"));
    EXPECT_TRUE(doc->HasKey("HELO02      XGROUND  1 2"));

    fwtest::Select(form, 871, "HELO02      ");
    fwtest::Select(form, 491, "TAX-GROUND  1");
    // A taxi profile offers five step types and a departure eight, as the check of USERDEP shows
    // below.
    EXPECT_EQ(ComboItems(form, 572), (Strings{"Taxi", "Ground Idle", "Flight Idle", "App Vertical", "Dep Vertical"}));
    fwtest::ClickRow(form, CAPXFormView::kRecordList, 0);
    EXPECT_EQ(Selected(form, 572), "Taxi");
    EXPECT_EQ(ShownParams(form), (std::vector<bool>{false, false, false, true}));

    fwtest::Select(form, 491, "DEP-USERDEP 1");
    EXPECT_EQ(ComboItems(form, 572).size(), 8u);
    fwtest::ClickRow(form, CAPXFormView::kRecordList, 0);
    // USERDEP's step 1 has type I, shown as Hover with only the duration visible.
    EXPECT_EQ(Selected(form, 572), "Hover");
    EXPECT_EQ(ShownParams(form), (std::vector<bool>{true, false, false, false}));
    CString text;
    form->GetDlgItemText(kDuration, text);
    EXPECT_EQ(text, "20.0");

    // A new step follows the highest: " 4", of the type chosen, its parameters "0.".
    fwtest::Select(form, 572, "Dep Climb Accel");
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    form->GetDlgItemText(571, text);
    // The new step number is one past the highest stored step, 3.
    EXPECT_EQ(text, "4");
    EXPECT_EQ(ShownParams(form), (std::vector<bool>{false, true, true, true}));
    fwtest::Type(form, kDistance, "4000");
    fwtest::Type(form, kAltitude, "900");
    fwtest::Type(form, kSpeed, "90");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    auto added = Stored<apx::profiles::CTHProcStep>(*doc, "HELO02      DUSERDEP 1 4");
    ASSERT_NE(added, nullptr) << Messages();
    // Dep Climb Accel is stored as F, and the altitude right-aligned in 7 characters with one
    // decimal.
    EXPECT_EQ(added->stepType, 'F');
    EXPECT_EQ(added->altitude, "  900.0");
}

TEST_F(HeloProfiles, AHelicopterWhoseStepsCannotBeOpenedIsNeitherCopiedNorDeleted) {
    CopyStudy();
    const std::string broken = "this is not a table";
    // A file that is not a table makes every later open of the steps fail.
    std::ofstream(Study("proc_helo.dbf"), std::ios::binary) << broken;
    Start();
    CHeloDoc* helicopters = Helicopters();
    auto* heloForm = OpenByMenu<CHeloForm>(kHelicopterData, helicopters);
    ASSERT_NE(ProfileForm(), nullptr) << Messages();
    CHProfDoc* profiles = CHProfDoc::GetHProfDoc(1);
    // A copy would lose its steps: nothing is pasted.
    EXPECT_EQ(CopyAs(*helicopters, heloForm, "HELO01", "HELO03"), IDS_RELATED_CHILD_NOT_OPENED);
    EXPECT_TRUE(SawMessage("Could not open related child file")) << Messages();
    EXPECT_FALSE(helicopters->HasKey("HELO03      "));
    EXPECT_FALSE(profiles->HasKey("HELO03      DSTANDAR*1"));
    // Neither the helicopter nor its profiles were written, and the study does not list it.
    EXPECT_EQ(StudyDoc()->IsAircraftInStudy("HELO03      ", apx::app::kListHelicopters), 0);

    // With the steps' table gone the copy is made (and its steps written); then the table
    // is broken again.
    fs::remove(Study("proc_helo.dbf"));
    ASSERT_EQ(CopyAs(*helicopters, heloForm, "HELO01", "HELO03"), 0u) << Messages();
    ASSERT_TRUE(profiles->HasKey("HELO03      DSTANDAR*1")) << Messages();
    // With no table on disk, the copy creates the steps' table and writes its steps there.
    ASSERT_NE(CountLinesWith(Dump(Study("proc_helo.dbf")), "HELO03|"), 0);
    std::ofstream(Study("proc_helo.dbf"), std::ios::binary | std::ios::trunc) << broken;

    auto stored = Stored<apx::aircraft::CTHelo>(*helicopters, "HELO03");
    ASSERT_NE(stored, nullptr);
    std::vector<apx::core::CTDbfObj*> doomed = {stored.get()};
    // A nonzero result means the delete was refused. The helicopter and both its profiles remain,
    // so no child rows are orphaned.
    EXPECT_NE(helicopters->DeleteRecords(nullptr, doomed, TRUE, FALSE), 0u);
    EXPECT_TRUE(SawMessage("Could not open related child file")) << Messages();
    EXPECT_TRUE(helicopters->HasKey("HELO03      "));
    EXPECT_TRUE(profiles->HasKey("HELO03      DSTANDAR*1"));
    EXPECT_TRUE(profiles->HasKey("HELO03      ASTANDAR*1"));
}

TEST_F(HeloProfiles, DeletingAHelicopterDeletesItsStepsAndProfiles) {
    StartStudy();
    CHeloDoc* helicopters = Helicopters();
    auto* heloForm = OpenByMenu<CHeloForm>(kHelicopterData, helicopters);
    ASSERT_NE(ProfileForm(), nullptr) << Messages();
    ASSERT_NE(StepForm(), nullptr) << Messages();
    ASSERT_EQ(CopyAs(*helicopters, heloForm, "HELO02", "HELO04"), 0u) << Messages();
    // HELO02's approach has six steps, one more than HELO01's.
    ASSERT_EQ(StepsOf("HELO04      ASTANDAR*1"), 6);

    auto stored = Stored<apx::aircraft::CTHelo>(*helicopters, "HELO04");
    ASSERT_NE(stored, nullptr);
    std::vector<apx::core::CTDbfObj*> doomed = {stored.get()};
    ASSERT_EQ(helicopters->DeleteRecords(nullptr, doomed, TRUE, FALSE), 0u) << Messages();
    EXPECT_FALSE(CHProfDoc::GetHProfDoc(1)->HasKey("HELO04      ASTANDAR*1"));
    EXPECT_EQ(StepsOf("HELO04      ASTANDAR*1"), 0);
    EXPECT_EQ(StepsOf("HELO04      DSTANDAR*1"), 0);
    // The original's approach is the reserved STANDARD, not the copy's STANDAR*.
    EXPECT_EQ(StepsOf("HELO02      ASTANDARD1"), 6) << "the original keeps its steps";
}

TEST_F(HeloProfiles, StepsFollowARenamedProfileAndARenamedHelicopter) {
    StartStudy();
    CHeloDoc* helicopters = Helicopters();
    auto* heloForm = OpenByMenu<CHeloForm>(kHelicopterData, helicopters);
    ASSERT_NE(ProfileForm(), nullptr) << Messages();
    ASSERT_NE(StepForm(), nullptr) << Messages();
    ASSERT_EQ(CopyAs(*helicopters, heloForm, "HELO01", "HELO03"), 0u) << Messages();
    CHProfDoc* profiles = CHProfDoc::GetHProfDoc(1);

    auto departure = Stored<apx::profiles::CTHProfile>(*profiles, "HELO03      DSTANDAR*1");
    ASSERT_NE(departure, nullptr);
    departure->profileId = "OWNDEP";
    departure->Normalize(true);
    ASSERT_EQ(profiles->UpdateRecord(nullptr, departure.get(), TRUE, FALSE), 0u) << Messages();
    // Renaming the profile moves all five steps to the new key and leaves none under the old one.
    EXPECT_EQ(StepsOf("HELO03      DOWNDEP  1"), 5);
    EXPECT_EQ(StepsOf("HELO03      DSTANDAR*1"), 0);

    auto helicopter = Stored<apx::aircraft::CTHelo>(*helicopters, "HELO03");
    ASSERT_NE(helicopter, nullptr);
    // Renaming the helicopter carries both profiles and their steps to the new identifier.
    helicopter->SetId("HELO05");
    helicopter->Normalize(true);
    ASSERT_EQ(helicopters->UpdateRecord(nullptr, helicopter.get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_TRUE(profiles->HasKey("HELO05      DOWNDEP  1"));
    EXPECT_TRUE(profiles->HasKey("HELO05      ASTANDAR*1"));
    EXPECT_EQ(StepsOf("HELO05      DOWNDEP  1"), 5);
    EXPECT_EQ(StepsOf("HELO05      ASTANDAR*1"), 5);
    EXPECT_EQ(StepsOf("HELO03      ASTANDAR*1"), 0);
}

}  // namespace
}  // namespace aircrafttest
