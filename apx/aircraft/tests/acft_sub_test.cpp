// The substitutions offscreen on a copy of the demo study: the form and its equivalent combo
// box, what flight makes of a saved substitution, the record checks of a merge, and the
// substitutions following the civil airplanes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "aircraft_test_support.h"
#include "apx/aircraft/acft_sub_doc.h"
#include "apx/aircraft/acft_sub_form.h"
#include "apx/aircraft/acft_sub_record.h"
#include "apx/app/doc_lists.h"
#include "apx/app/study/study_settings.h"
#include "apx/res/ids.h"
#include "engines/common/start_token.h"
#include "platform/base/process.h"
#include "platform/qt/combobox.h"

namespace aircrafttest {
namespace {

using apx::aircraft::CTAcftSub;

// The substitution table's layout as dbftool's name:type:width specs, with decimals where given.
// It holds a key, a description and five airplane/percent pairs, each percent 5 wide with one
// decimal.
constexpr const char* kSubFields[] = {"SUB:C:12",   "DESCRIP:C:40", "ACFT1:C:12", "PCT1:N:5:1",
                                      "ACFT2:C:12", "PCT2:N:5:1",   "ACFT3:C:12", "PCT3:N:5:1",
                                      "ACFT4:C:12", "PCT4:N:5:1",   "ACFT5:C:12", "PCT5:N:5:1"};

// Substitution tests on the copied demo study, covering the form, the table and flight.
class Substitutions : public AircraftStudy {
protected:
    // Opens acft_sub.dbf with the documents it depends on. Gives null when nothing
    // substitution-typed is open.
    CAcftSubDoc* SubDoc() {
        return dynamic_cast<CAcftSubDoc*>(apx::app::DocumentLists::Current()->OpenDocWithParents(
            (study_ / "acft_sub.dbf").string()));
    }
    CAcftSubForm* OpenByMenu() {
        return FormByMenu<CAcftSubForm>(ID_CIVIL_SUBSTITUTIONS,
                                        [] { return CAcftSubDoc::GetAcftSubDoc(1); });
    }
    // Builds a dbf with dbftool: one create with the field specs, then one append per row. A
    // failed ASSERT returns only from this helper.
    static void MakeTable(const fs::path& file, const std::vector<std::string>& fields,
                          const std::vector<Strings>& rows) {
        const fs::path tool = fs::path(APX_BIN_DIR) / "dbftool";
        Strings create = {"create", file.string()};
        create.insert(create.end(), fields.begin(), fields.end());
        ASSERT_EQ(apx::platform::runProgram(tool, create), 0) << file;
        for (const Strings& row : rows) {
            Strings append = {"append", file.string()};
            append.insert(append.end(), row.begin(), row.end());
            ASSERT_EQ(apx::platform::runProgram(tool, append), 0) << file;
        }
    }
    // Replaces CASE1's flight operations with these rows. An empty list leaves no operation.
    void WriteFlightOps(const std::vector<Strings>& rows) {
        fs::remove(Study("CASE1/ops_flt.dbf"));
        MakeTable(Study("CASE1/ops_flt.dbf"),
                  {"ACFT:C:12", "OP:C:1", "PROFILE:C:8", "STAGE:C:1", "RWY:C:8", "TRACK:C:8",
                   "DAY:N:11:6", "EVENING:N:11:6", "NIGHT:N:11:6"},
                  rows);
    }
    static std::vector<std::string> SubFields() {
        return {std::begin(kSubFields), std::end(kSubFields)};
    }
    // A row with one or two equivalents. The remaining slots are -NONE- at 0.0.
    static Strings SubRow(const std::string& id, const std::string& a, const std::string& pa,
                          const std::string& b = "-NONE-", const std::string& pb = "0.0") {
        return {id,   "Test substitution", a, pa, b, pb, "-NONE-", "0.0", "-NONE-", "0.0", "-NONE-",
                "0.0"};
    }
    // The file's raw bytes, so that fixed-width text can be found exactly as stored.
    static std::string ReadText(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
};

TEST_F(Substitutions, TheFormAddsAMixThatFlightFliesByItsPercents) {
    StartStudy();
    CAcftSubForm* form = OpenByMenu();
    ASSERT_NE(form, nullptr) << Messages();
    CComboBox* combo = form->EquivalentCombo();
    ASSERT_NE(combo, nullptr);
    // The combo box lists the airplanes padded to 12 and sorted, with -NONE- last.
    EXPECT_EQ(ComboItems(*combo), (Strings{"JETLG1      ", "JETSM1      ", "PISTN1      ",
                                           "TPROP1      ", "-NONE-      "}));
    // A single combo box stands over the active equivalent edit, and the edit under it is hidden.
    EXPECT_EQ(form->ComboEdit(), IDC_SUB_ACFT1) << "the combo box stands over the first equivalent";
    EXPECT_FALSE(form->GetDlgItem(IDC_SUB_ACFT1)->IsWindowVisible());
    EXPECT_STREQ(Selected(form, 484), "JETLG1      ") << "SUBJT1's first airplane";

    ASSERT_TRUE(fwtest::IsEnabled(ID_EDIT_ADD_RECORD, form));
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    // A new record also starts with the combo box on JETLG1.
    EXPECT_STREQ(Selected(form, 484), "JETLG1      ");
    fwtest::Type(form, IDC_SUB_ID, "subjt2");
    fwtest::Type(form, IDC_SUB_DESC, "Mixed jets two");
    fwtest::Type(form, IDC_SUB_PCT1, "30");
    // Moving the combo box to the second slot writes JETLG1 into the first edit and frees the
    // combo for JETSM1.
    form->MoveComboTo(IDC_SUB_ACFT2);
    CString first;
    form->GetDlgItemText(IDC_SUB_ACFT1, first);
    EXPECT_STREQ(first, "JETLG1") << "the choice stays in the edit the combo box leaves";
    fwtest::Select(form, 484, "JETSM1      ");
    fwtest::Type(form, IDC_SUB_PCT2, "70");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    CAcftSubDoc* doc = CAcftSubDoc::GetAcftSubDoc(1);
    const auto stored = Stored<CTAcftSub>(*doc, "SUBJT2");
    ASSERT_NE(stored, nullptr) << Messages();
    EXPECT_STREQ(stored->equivalents[0].id, "JETLG1      ");
    // Percents are stored 5 wide with one decimal, so 30 becomes " 30.0".
    EXPECT_STREQ(stored->equivalents[0].percent, " 30.0");
    EXPECT_STREQ(stored->equivalents[1].id, "JETSM1      ");
    EXPECT_STREQ(stored->equivalents[1].percent, " 70.0");
    EXPECT_STREQ(stored->equivalents[2].id, "-NONE-      ");
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "acft_sub_form").isEmpty());

    ASSERT_TRUE(doc->OnSaveDocument(nullptr)) << Messages();
    ASSERT_TRUE(StudyDoc()->OnSaveDocument(Study("study.apx").c_str()));
    const std::string dump = Dump(Study("acft_sub.dbf"));
    EXPECT_NE(dump.find("SUBJT2"), std::string::npos) << dump;
    EXPECT_NE(
        dump.find("SUBJT2|Mixed jets two|JETLG1|30.0|JETSM1|70.0|-NONE-|0.0|-NONE-|0.0|-NONE-|0.0"),
        std::string::npos)
        << dump;
    EXPECT_NE(ReadText(Study("acft_sub.dbf")).find("JETSM1       70.0-NONE-        0.0"),
              std::string::npos)
        << "unused slots are -NONE- padded to 12";
    // study.csv now counts two substitutions.
    EXPECT_NE(ReadText(Study("study.csv")).find("SUBSTITUTIONS, 2, SUBJT1, SUBJT2"),
              std::string::npos);

    // One departure row for SUBJT2 replaces the case's operations before flight runs.
    WriteFlightOps(
        {{"SUBJT2", "D", "STANDARD", "1", "27", "DN", "10.000000", "2.000000", "1.000000"}});
    apx::platform::ProcessOptions options;
    options.stdoutFile = study_ / "console.txt";
    ASSERT_EQ(apx::platform::runProgram(fs::path(APX_BIN_DIR) / "flight",
                                        {"O", std::string(APX_BIN_DIR) + "/", study_.string() + "/",
                                         "CASE1", apx::engines::buildStartToken("")},
                                        options),
              0)
        << ReadText(study_ / "console.txt");
    // JETLG1 takes 30%: 10×0.3=3, 2×0.3=0.6 and 1×0.3=0.3 for day, evening and night.
    const std::string calc = Dump(Study("CASE1/ops_calc.dbf"));
    // DN has one sub-track: the row's 10, 2 and 1 operations split 30/70.
    EXPECT_NE(calc.find("JETLG1|D|STANDARD|1|27|DN|0|JETS|3.000000|0.600000|0.300000"),
              std::string::npos)
        << calc;
    // JETSM1 takes the other 70%: 10×0.7=7, 2×0.7=1.4 and 1×0.7=0.7.
    EXPECT_NE(calc.find("JETSM1|D|STANDARD|1|27|DN|0|JETS|7.000000|1.400000|0.700000"),
              std::string::npos)
        << calc;
}

// Every percent of the form is checked as the first one is: a second percent that is no
// number, or above 100, is refused with its field's message and nothing reaches the table.
TEST_F(Substitutions, ABadSecondPercentIsRefusedAndTheTableStaysAsItWas) {
    StartStudy();
    CAcftSubForm* form = OpenByMenu();
    ASSERT_NE(form, nullptr) << Messages();
    CAcftSubDoc* doc = CAcftSubDoc::GetAcftSubDoc(1);
    // The table's bytes before the attempts. The save at the end must write them back exactly.
    const std::string before = ReadText(Study("acft_sub.dbf"));
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    fwtest::Type(form, IDC_SUB_ID, "subjt2");
    fwtest::Type(form, IDC_SUB_PCT1, "40");
    form->MoveComboTo(IDC_SUB_ACFT2);
    fwtest::Select(form, 484, "JETSM1      ");
    struct Case {
        const char* typed;
        const char* message;
    } const cases[] = {
        {"x", "The format of  field PCT2 is incorrect."},
        {"150", "The numeric value of  field PCT2  should be between   0.0  and  100.0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Only the messages shown by this attempt are examined, counting from the number shown
        // before it.
        const std::size_t shown = script.Texts().size();
        fwtest::Type(form, IDC_SUB_PCT2, c.typed);
        fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
        ASSERT_GT(script.Texts().size(), shown);
        EXPECT_NE(script.Texts()[shown].find(c.message), std::string::npos) << Messages();
        // Neither bad percent lets SUBJT2 be stored.
        EXPECT_EQ(Stored<CTAcftSub>(*doc, "SUBJT2"), nullptr);
    }
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "acft_sub_form_refused").isEmpty());
    ASSERT_TRUE(doc->OnSaveDocument(nullptr)) << Messages();
    EXPECT_EQ(ReadText(Study("acft_sub.dbf")), before);
}

// A blank percent beside an unused equivalent is no error: the table reads it as 0.0, and
// the form commits a row whose unused percent was cleared.
TEST_F(Substitutions, ABlankPercentOfAnUnusedEquivalentReadsAndCommitsAsZero) {
    StartStudy();
    fs::remove(Study("acft_sub.dbf"));
    // Two equivalents are used. The other three percents and the last slot's identifier are left
    // blank.
    MakeTable(Study("acft_sub.dbf"), SubFields(),
              {{"SUBJT1", "Mixed jets", "JETLG1", "60.0", "JETSM1", "40.0", "-NONE-", "", "-NONE-",
                "", "", ""}});
    CAcftSubDoc* doc = SubDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    // The blanks raise no message when read, and the blank last identifier reads as -NONE-.
    EXPECT_TRUE(script.Messages().empty()) << Messages();
    auto stored = Stored<CTAcftSub>(*doc, "SUBJT1");
    ASSERT_NE(stored, nullptr) << Messages();
    for (std::size_t i = 2; i < 5; ++i) {
        EXPECT_STREQ(stored->equivalents[i].id, "-NONE-      ");
        EXPECT_STREQ(stored->equivalents[i].percent, "  0.0");
    }

    CAcftSubForm* form = OpenByMenu();
    ASSERT_NE(form, nullptr) << Messages();
    fwtest::Type(form, IDC_SUB_DESC, "Mixed jets, edited");
    // Clearing the fourth percent, an unused slot, commits without a message and stores 0.0.
    fwtest::Type(form, IDC_SUB_PCT4, "");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(script.Messages().empty()) << Messages();
    stored = Stored<CTAcftSub>(*doc, "SUBJT1");
    ASSERT_NE(stored, nullptr);
    // The description is stored padded to 40.
    EXPECT_STREQ(stored->description, "Mixed jets, edited                      ");
    EXPECT_STREQ(stored->equivalents[3].percent, "  0.0");
}

// A row without an identifier names no substitution: it is refused when the table is read,
// and the study's settings go on listing only the substitutions it has.
TEST_F(Substitutions, ARowWithoutAnIdentifierIsRefusedAndNeverListed) {
    StartStudy();
    fs::remove(Study("acft_sub.dbf"));
    MakeTable(Study("acft_sub.dbf"), SubFields(),
              {SubRow("SUBJT1", "JETLG1", "100.0"), Strings(std::size(kSubFields), "")});
    script.Answer(IDYES).Answer(IDNO);  // the row dropped; no copy of the table as it was read
    CAcftSubDoc* doc = SubDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    // The blank key shows as 12 spaces, and the row is record 2.
    EXPECT_TRUE(SawMessage("Error in record: " + std::string(12, ' ') +
                           "\nA value for field SUB is required.\nRecord # 2\n"))
        << Messages();
    EXPECT_NE(Stored<CTAcftSub>(*doc, "SUBJT1"), nullptr);
    EXPECT_EQ(Stored<CTAcftSub>(*doc, "            "), nullptr);
    // Saving the whole study writes study.csv, which lists SUBJT1 alone.
    ASSERT_TRUE(app.App().SaveStudy(nullptr)) << Messages();
    EXPECT_NE(ReadText(Study("study.csv")).find("SUBSTITUTIONS, 1, SUBJT1\r\n"), std::string::npos)
        << ReadText(Study("study.csv"));
}

// The study's own SUBJT2, whole but missing from the study's list, is asked about by its
// identifier alone. No stops the open and that is all, from Setup as from the table's menu
// command; Yes adds it to the list.
TEST_F(Substitutions, NoToAddingAnOwnSubstitutionStopsTheOpenWithoutAnError) {
    CopyStudy();
    fs::remove(Study("acft_sub.dbf"));
    // Both substitutions are written, but the copied study lists only SUBJT1, so SUBJT2 raises the
    // question.
    MakeTable(Study("acft_sub.dbf"), SubFields(),
              {SubRow("SUBJT1", "JETLG1", "40.0", "JETSM1", "60.0"),
               SubRow("SUBJT2", "JETLG1", "30.0", "JETSM1", "70.0")});
    Start();
    const std::string question =
        "Substitution SUBJT2 is not part of your study. Do you want to add                         "
        "it now?";
    // Each command gets No queued, shows the one question, and leaves no substitution document
    // open.
    for (const UINT command : {UINT{ID_SETUP_SUBSTITUTIONS}, UINT{ID_CIVIL_SUBSTITUTIONS}}) {
        SCOPED_TRACE(command);
        const std::size_t before = script.Messages().size();
        script.Answer(IDNO);
        fwtest::SendCommand(command);
        ASSERT_EQ(script.Messages().size(), before + 1) << Messages();
        EXPECT_EQ(script.Messages().back().text, question);
        // The question offers only Yes and No.
        EXPECT_EQ(script.Messages().back().type & MB_TYPEMASK, static_cast<unsigned>(MB_YESNO));
        EXPECT_EQ(CAcftSubDoc::GetAcftSubDoc(1), nullptr);
    }
    EXPECT_EQ(StudyDoc()->IsAircraftInStudy("SUBJT2      ", apx::app::kListSubstitutions), 0);

    // Yes lets the open go on and puts SUBJT2 on the list.
    script.Answer(IDYES);
    EXPECT_NE(OpenByMenu(), nullptr) << Messages();
    EXPECT_EQ(script.Messages().back().text, question);
    EXPECT_NE(StudyDoc()->IsAircraftInStudy("SUBJT2      ", apx::app::kListSubstitutions), 0);
}

TEST_F(Substitutions, AStandardSubstitutionWithoutItsCessnaStopsTheMerge) {
    StartStudy();
    CAcftSubDoc* doc = SubDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    // SUBC06 is put on the study's list, so the merge takes the standard SUBC06.
    StudyDoc()->AddAircraft("SUBC06      ", apx::app::kListSubstitutions);
    // The standard copy as the archive extracts it for a merge.
    const fs::path standard =
        apx::app::DocumentLists::Current()->Folders().sysData + "acft_sub.tmp";
    // Starting at position 0, rfind checks that the merge source lies under the test's home.
    ASSERT_EQ(standard.string().rfind(app.Home().root.string(), 0), 0u) << standard;
    // The standard SUBC06 uses CNA206, and the study has no civil airplane of that id.
    MakeTable(standard, SubFields(), {SubRow("SUBC06", "CNA206", "100.0")});
    // The merge fails with the message, and SUBC06 is not added.
    EXPECT_FALSE(doc->MergeRecordsFromDataDir(0));
    EXPECT_TRUE(SawMessage(
        "There is no Civil Airplane for SUBC06       Substitution.\nYou have to add study acft for "
        "this substitution.\n Use Setup\\Civil Airplanes from main menu."))
        << Messages();
    EXPECT_FALSE(doc->HasKey("SUBC06      "));
}

TEST_F(Substitutions, RecordChecksRefuseAirplaneKeysAndMissingEquivalents) {
    StartStudy();
    CAcftSubDoc* doc = SubDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    CTAcftSub sub(apx::core::kRecordUserData | apx::core::kRecordNew, false);
    sub.SetKey("JETLG1", true);
    sub.equivalents[0] = {"JETSM1", "100"};
    sub.Normalize(true);
    EXPECT_EQ(doc->AddRecord(nullptr, &sub, TRUE, FALSE), static_cast<unsigned>(IDS_DUPLICATE_KEY))
        << "an airplane's identifier is no substitution";
    struct Case {
        const char* equivalent;
        const char* key;
        unsigned result;
    };
    // SUBX is listed so that a merged SUBX is needed. SUBNEW is not listed, and SUBJT1 is already
    // stored.
    StudyDoc()->AddAircraft("SUBX        ", apx::app::kListSubstitutions);
    // Merged rows, with flags 0, are checked by their first equivalent. CNA20T and B737 are
    // refused with different results and PISTN1 passes. A stored key gives a duplicate, and an
    // unlisted key gives not needed.
    const Case cases[] = {{"CNA20T", "SUBX", IDS_NO_SUBSTITUTION_AIRCRAFT},
                          {"B737", "SUBX", IDS_NO_CIVIL_AIRPLANE},
                          {"PISTN1", "SUBX", 0},
                          {"JETSM1", "SUBJT1", IDS_DUPLICATE_KEY},
                          {"JETSM1", "SUBNEW", IDS_RECORD_NOT_NEEDED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.equivalent);
        CTAcftSub merged(0, false);
        merged.SetKey(c.key, true);
        merged.equivalents[0] = {c.equivalent, "100"};
        merged.Normalize(true);
        EXPECT_EQ(doc->ValidateRecord(&merged), c.result);
    }
    // KeyExists answers per combo box. The airplane combo knows JETLG1 but not TPROP1, while the
    // operations combo knows both TPROP1 and the substitution SUBJT1.
    EXPECT_TRUE(doc->KeyExists("JETLG1      ", IDC_ACFT_COMBO));
    EXPECT_FALSE(doc->KeyExists("TPROP1      ", IDC_ACFT_COMBO));
    EXPECT_TRUE(doc->KeyExists("TPROP1      ", IDC_OPS_ACFT_COMBO));
    EXPECT_TRUE(doc->KeyExists("SUBJT1      ", IDC_OPS_ACFT_COMBO));
    std::vector<CString> used;
    // With SUBJT1 padded to 12 the list has 2 entries, and unpadded it has 0.
    EXPECT_EQ(doc->GetKeyList(used, IDC_ACFT_COMBO, "SUBJT1      "), 2);
    EXPECT_EQ(doc->GetKeyList(used, IDC_ACFT_COMBO, "SUBJT1"), 0);
}

TEST_F(Substitutions, AnAirplaneInUseIsNotDeletedAndARenameReachesTheSubstitution) {
    CopyStudy();
    WriteFlightOps({});  // only the substitution holds the airplane
    Start();
    CAcftSubDoc* subs = SubDoc();
    CAcftDoc* airplanes = Airplanes();
    ASSERT_NE(subs, nullptr) << Messages();
    ASSERT_NE(airplanes, nullptr);
    // SUBPS1 uses PISTN1 in its second slot at 50%.
    CTAcftSub piston(apx::core::kRecordUserData | apx::core::kRecordNew, false);
    piston.SetKey("SUBPS1", true);
    piston.equivalents[0] = {"JETSM1", "50"};
    piston.equivalents[1] = {"PISTN1", "50"};
    piston.Normalize(true);
    ASSERT_EQ(subs->AddRecord(nullptr, &piston, TRUE, FALSE), 0u) << Messages();
    auto jet = Stored<apx::aircraft::CTAcft>(*airplanes, "PISTN1");
    ASSERT_NE(jet, nullptr);
    // The delete of PISTN1 is refused with a message naming the substitution table.
    ExpectDeleteRefused(*airplanes, *jet,
                        "One or more civil airplane Substitution records are using this record.",
                        "PISTN1      ");

    jet = Stored<apx::aircraft::CTAcft>(*airplanes, "PISTN1");
    jet->SetId("PISTN9");
    jet->Normalize(true);
    // The rename goes through and rewrites the substitution's second slot.
    ASSERT_EQ(airplanes->UpdateRecord(nullptr, jet.get(), TRUE, FALSE), 0u) << Messages();
    const auto sub = Stored<CTAcftSub>(*subs, "SUBPS1");
    ASSERT_NE(sub, nullptr);
    EXPECT_STREQ(sub->equivalents[1].id, "PISTN9      ");
    EXPECT_EQ(sub->GetFlags() & 0x05, 0x05) << "the renamed substitution becomes the study's own";
}

}  // namespace
}  // namespace aircrafttest
