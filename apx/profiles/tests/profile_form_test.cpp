// The civil profile identifier form driven as a user drives it, offscreen on a copy of the
// demo study: reserved identifiers renamed, standard pairs refused, the weight checked, a
// profile pasted onto another airplane taking its steps along.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/app/doc_lists.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_form.h"
#include "apx/profiles/tests/profile_test_support.h"
#include "apx/res/ids.h"
#include "engines/common/dbf_table.h"
#include "platform/qt/combobox.h"
#include "platform/qt/frame.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;

// Every file of that name under a folder.
bool FoundUnder(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    if (!fs::exists(folder, ec)) return false;
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename() == name) return true;
    return false;
}

class ProfileForm : public ProfileStudy {
protected:
    CProfForm* Open() {
        return FormByMenu<CProfForm>(ID_CIVIL_PROFILE_IDS, [this] { return Profiles(); });
    }
    CProfDoc* Profiles() { return CProfDoc::GetProfDoc(1); }
    // Add Record on the airplane, then the typed values, then Commit.
    void AddProfile(CProfForm* form, const char* airplane, const char* operation, const char* id, const char* weight) {
        fwtest::Select(form, 484, airplane);
        ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
        fwtest::Select(form, 485, operation);
        fwtest::Type(form, 520, id);
        fwtest::Type(form, 522, weight);
        fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    }
};

TEST_F(ProfileForm, ReservedIdentifiersAreRenamedStandardPairsAndAZeroWeightRefused) {
    CopyStudy();
    // The private folders the check makes go here, where nothing else makes any.
    const fs::path temp = study_ / "tmp";
    fs::create_directories(temp);
    ::setenv("TMPDIR", temp.c_str(), 1);
    Start();
    CProfForm* form = Open();
    ASSERT_NE(form, nullptr) << Messages();
    CProfDoc* doc = Profiles();

    AddProfile(form, "PISTN1      ", "APP", "standard", "2500");
    EXPECT_TRUE(doc->HasKey("PISTN1      ASTANDAR*1")) << Messages();
    AddProfile(form, "PISTN1      ", "APP", "icao_a", "2500");
    EXPECT_TRUE(doc->HasKey("PISTN1      AICAO_A* 1")) << Messages();
    // Each rename saved the study: the table on disk holds both.
    EXPECT_FALSE(doc->IsModified());
    const std::string saved = Dump(Study("profile.dbf"));
    EXPECT_NE(saved.find("PISTN1|A|STANDAR*|1|"), std::string::npos) << saved;
    EXPECT_NE(saved.find("PISTN1|A|ICAO_A*|1|"), std::string::npos) << saved;

    // JETSM1 POINTS is a standard pair, whatever the operation.
    AddProfile(form, "JETSM1      ", "APP", "POINTS", "66000");
    EXPECT_TRUE(SawMessage("The standard id POINTS")) << Messages();
    EXPECT_TRUE(SawMessage("can not be used for user-defined profile.")) << Messages();
    EXPECT_FALSE(doc->HasKey("JETSM1      APOINTS  1"));
    fwtest::SendCommand(ID_EDIT_REVERT_RECORD);

    // The same identifier for another airplane is the user's own.
    AddProfile(form, "PISTN1      ", "APP", "POINTS", "2500");
    EXPECT_TRUE(doc->HasKey("PISTN1      APOINTS  1")) << Messages();

    // The table was read and removed again: nowhere a copy of it.
    const fs::path program = fs::path(APX_BIN_DIR);
    EXPECT_FALSE(FoundUnder(program, "StdProfIds.dbf"));
    EXPECT_FALSE(FoundUnder(study_, "StdProfIds.dbf"));
    // (The program's single-instance socket may live there too.)
    for (const auto& entry : fs::directory_iterator(temp)) EXPECT_FALSE(entry.is_directory()) << entry.path();
    ::unsetenv("TMPDIR");

    AddProfile(form, "PISTN1      ", "DEP", "LIGHT", "0");
    EXPECT_TRUE(SawMessage("A valid value is required in field")) << Messages();
    EXPECT_FALSE(doc->HasKey("PISTN1      DLIGHT   1"));
    fwtest::Type(form, 522, "2400");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(doc->HasKey("PISTN1      DLIGHT   1")) << Messages();
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "profile_form").isEmpty());
}

// The system data's rows of airplane `from` in a table, under `to`, as the study's own table.
void WriteRowsAs(const fs::path& study, const char* table, const std::string& from,
                 const std::string& to) {
    const std::string system = (fs::path(APX_BIN_DIR) / "sys_data" / table).string();
    apx::engines::DbfTable in, out;
    ASSERT_TRUE(in.open(apx::engines::DbfTable::kRead, system)) << table;
    ASSERT_TRUE(out.open(apx::engines::DbfTable::kCreate, system, (study / table).string()))
        << table;
    while (in.next_record()) {
        std::string id = in.get_text(1);
        id.erase(id.find_last_not_of(' ') + 1);
        if (id != from) continue;
        out.blank_record();
        for (int n = 2; n <= in.field_count(); ++n) out.set_text(n, in.get_text(n));
        out.set_text(1, to);
        ASSERT_TRUE(out.append_record()) << table;
    }
    ASSERT_TRUE(out.close()) << table;
}

// JETLG1's first departure copied in the profile form and pasted onto JETLGC (the study's own
// copy of JETLG1: its flaps and thrust coefficients) while the procedure step form is closed:
// the pasted profile takes every step of the original, and flight flies it as the original.
TEST_F(ProfileForm,
       AProfilePastedOntoAnotherAirplaneWithItsStepFormClosedTakesItsStepsAndFliesAsTheOriginal) {
    CopyStudy();
    for (const char* table : {"aircraft.dbf", "flaps.dbf", "thr_jet.dbf", "thr_gnrl.dbf"})
        ASSERT_NO_FATAL_FAILURE(WriteRowsAs(study_, table, "JETLG1", "JETLGC"));
    SetCivilList({"JETLG1", "JETSM1", "TPROP1", "PISTN1", "JETLGC"});
    Start();
    CProfForm* form = Open();
    ASSERT_NE(form, nullptr) << Messages();
    auto* lists = apx::app::DocumentLists::Current();
    const auto stepsOpen = [lists] {
        return lists->FindOpenDocument("CProcStepDoc", apx::app::kListStudy) != nullptr;
    };
    ASSERT_FALSE(stepsOpen());

    ASSERT_NO_FATAL_FAILURE(
        PasteProfileOnto(form, "JETLG1      ", "DEP-STANDARD1", "JETLGC      "));
    EXPECT_TRUE(Profiles()->HasKey("JETLGC      DSTANDAR*1")) << Messages();
    EXPECT_EQ(RecordRows(form), (Strings{"DEP-STANDAR*1"}));
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "profile_form_pasted").isEmpty());
    EXPECT_FALSE(stepsOpen()) << "the table the paste opened is closed again";
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    EXPECT_TRUE(script.Texts().empty()) << Messages();

    const std::vector<std::string> steps =
        SortedLinesWith(Dump(fs::path(APX_BIN_DIR) / "sys_data" / "procedur.dbf"),
                        "JETLG1|D|STANDARD|1|", "JETLG1|D|STANDARD|", "JETLGC|D|STANDAR*|");
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(SortedLinesWith(Dump(Study("procedur.dbf")), "JETLGC|"), steps);

    ExpectFlownAsOriginal("JETLG1", "STANDARD", "JETLGC", "STANDAR*");
}

}  // namespace
}  // namespace aircrafttest
