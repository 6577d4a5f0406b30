// The civil fixed-point profile form driven as a user drives it, offscreen on a copy of the
// demo study: a user approach entered point by point, its checks, the table saved and
// flight computing it in mode P.
#include "apx/profiles/profile_point_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/app/study/study_header.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_form.h"
#include "apx/profiles/profile_point_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/profiles/tests/profile_test_support.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/frame.h"
#include "platform/qt/listbox.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;

class PointForm : public ProfileStudy {
protected:
    // FormByMenu uses this finder to locate the profile document that the menu command opened;
    // GetProfDoc(1) returns the open profile document.
    static CDocument* FindProfiles() { return CProfDoc::GetProfDoc(1); }
    // Looks the fixed-point document up among the study's open documents. The tests call it again
    // after the form opens, to reach the document behind the form.
    static CDocument* FindPoints() {
        return apx::app::DocumentLists::Current()->FindOpenDocument(RUNTIME_CLASS(CProfilePtDoc),
                                                                    apx::app::kListStudy);
    }
    // A user profile added to the profile document.
    CProfDoc* AddUserProfile(const char* airplane, char op, const char* id, const char* weight,
                             std::uint8_t units) {
        // Opening the identifiers form first makes sure a profile document exists before a record
        // is added to it.
        auto* profiles = static_cast<CProfDoc*>(
            OpenForm<CProfForm>(IDR_CIVIL_PROFILE_IDENTIFIERS)->GetDocument());
        // The record is marked as user data and new, and is ORed with the units bit passed in: 0
        // in most tests, kRecordMetric for the metric study.
        apx::profiles::CTProfile user(apx::core::kRecordUserData | apx::core::kRecordNew | units,
                                      false);
        TypeProfile(user, airplane, op, id, weight);
        // A return of 0 counts as success; the script messages explain any failure. The reload
        // test passes FALSE as the third argument for a profile the form is not told of, while
        // this helper passes TRUE.
        EXPECT_EQ(profiles->AddRecord(nullptr, &user, TRUE, FALSE), 0u) << Messages();
        return profiles;
    }
    // Gives the text of the newest script message, or an empty string when none was posted, so
    // find() then reports npos.
    std::string LastMessage() const {
        return script.Messages().empty() ? std::string() : script.Messages().back().text;
    }
};

// The profile is created through the identifiers form, as a user would create it, before any of
// its points are entered.
TEST_F(PointForm, AUserApproachEnteredPointByPointIsSavedAndFlownByFlight) {
    StartStudy();
    auto* profiles = FormByMenu<CProfForm>(ID_CIVIL_PROFILE_IDS, FindProfiles);
    ASSERT_NE(profiles, nullptr) << Messages();
    fwtest::Select(profiles, 484, "PISTN1      ");
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    fwtest::Select(profiles, 485, "APP");
    fwtest::Type(profiles, 520, "USERAPP");
    fwtest::Type(profiles, 522, "2600");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    // Profile keys join the airplane name padded to twelve characters, the operation letter, the
    // ID and a trailing number.
    ASSERT_TRUE(CProfDoc::GetProfDoc(1)->HasKey("PISTN1      AUSERAPP 1")) << Messages();

    auto* form = FormByMenu<CProfilePtForm>(ID_CIVIL_FIXED_POINT_PROFILES, FindPoints);
    ASSERT_NE(form, nullptr) << Messages();
    auto* doc = static_cast<CProfilePtDoc*>(FindPoints());
    fwtest::Select(form, 484, "PISTN1");
    fwtest::Select(form, 491, "APP-USERAPP 1");
    EXPECT_EQ(form->SelectedProfileText(), "APP-USERAPP 1");
    // The form reads the thrust type from the chosen airplane; 2 is expected for this one.
    EXPECT_EQ(form->GetSelectedThrustType(), 2) << "NPS1 is given in other units";

    // Point 1 of an approach must lie before the threshold.
    AddPoint(form, "0", "1000", "90", "35");
    EXPECT_NE(LastMessage().find("The value 0.0  of field DISTANCE is invalid.\n"
                                 "The first APP or TGO step must use negative distance."),
              std::string::npos)
        << Messages();
    // Only the refused value is retyped before committing again. The point then stores under the
    // profile key extended by its number, 1.
    fwtest::Type(form, 524, "-30000");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(doc->HasKey("PISTN1      AUSERAPP 1  1")) << Messages();

    AddPoint(form, "-8000", "400", "75", "30");
    AddPoint(form, "0", "0", "65", "25");  // a later point may be at the threshold
    AddPoint(form, "1500", "0", "40", "10");
    // All four committed points show in the list box, and the key for point 4 confirms their
    // numbering ran 1 to 4.
    EXPECT_EQ(form->GetDlgItemAs<CListBox>(400).GetCount(), 4) << Messages();
    EXPECT_TRUE(doc->HasKey("PISTN1      AUSERAPP 1  4")) << Messages();
    // The screenshot is only checked for a non-empty path.
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "profile_point_form").isEmpty());

    // Both documents are saved, so the dump reads the table from disk instead of from memory.
    ASSERT_TRUE(CProfDoc::GetProfDoc(1)->OnSaveDocument(nullptr));
    ASSERT_TRUE(doc->OnSaveDocument(nullptr));
    const std::string dump = Dump(Study("prof_pts.dbf"));
    // One table row for each entered point, and the distance refused as 0 is stored as -30000.0.
    EXPECT_EQ(CountLinesWith(dump, "USERAPP"), 4) << dump;
    EXPECT_NE(dump.find("-30000.0"), std::string::npos) << dump;

    // Flight must compute all four user points for this profile.
    ExpectFlownPoints("PISTN1", "A", "22", "USERAPP", 4);
}

// Points are refused here when typed into the form; profile records added outside the form are not
// checked this way.
TEST_F(PointForm, APercentAirplanesThrustBelowItsLowestIsRefusedFromTheFormOnly) {
    StartStudy();
    AddUserProfile("JETSM1", 'D', "USERDEP", "70000", 0);

    auto* form = FormByMenu<CProfilePtForm>(ID_CIVIL_FIXED_POINT_PROFILES, FindPoints);
    ASSERT_NE(form, nullptr) << Messages();
    auto* doc = static_cast<CProfilePtDoc*>(FindPoints());
    fwtest::Select(form, 484, "JETSM1");
    fwtest::Select(form, 491, "DEP-USERDEP 1");
    EXPECT_EQ(form->GetSelectedThrustType(), 1) << "NJSM1 is given in percent";
    // The refused thrust leaves no record, as the HasKey check that follows confirms.
    AddPoint(form, "0", "0", "10", "0.05");
    EXPECT_NE(LastMessage().find("The numeric value of"), std::string::npos) << Messages();
    EXPECT_FALSE(doc->HasKey("JETSM1      DUSERDEP 1  1"));
    fwtest::Type(form, 527, "85.0");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(doc->HasKey("JETSM1      DUSERDEP 1  1")) << Messages();

    // A DEP point behind the brake release is refused; the next number follows the highest.
    AddPoint(form, "-0.1", "0", "10", "85");
    EXPECT_NE(LastMessage().find("The value -0.1  of field DISTANCE is invalid.\n"
                                 "DEP, CIR and OVF steps cannot use negative distance."),
              std::string::npos)
        << Messages();
    // The number field already offers the next point number, which is one above the highest point
    // stored, even after a refusal.
    CString number;
    form->GetDlgItemText(523, number);
    EXPECT_EQ(number, "2");
}

TEST_F(PointForm, AMetricStudysAltitudeIsStoredInFeet) {
    CopyStudy();
    // The header is edited before Start, so the study opens with metric units, and the user
    // profile is added with the metric bit.
    ASSERT_TRUE(apptest::EditStudyHeader(Study("study.apx"), [](StudyHeader& h) { h.units = 1; }));
    Start();
    AddUserProfile("PISTN1", 'D', "METRIC", "1200", apx::core::kRecordMetric);

    auto* form = FormByMenu<CProfilePtForm>(ID_CIVIL_FIXED_POINT_PROFILES, FindPoints);
    ASSERT_NE(form, nullptr) << Messages();
    auto* doc = static_cast<CProfilePtDoc*>(FindPoints());
    fwtest::Select(form, 484, "PISTN1");
    fwtest::Select(form, 491, "DEP-METRIC  1");
    // The altitude 300.0 is typed in metres, the study's units.
    AddPoint(form, "0", "300.0", "100", "35");
    ASSERT_TRUE(doc->HasKey("PISTN1      DMETRIC  1  1")) << Messages();
    ASSERT_TRUE(doc->OnSaveDocument(nullptr));
    // 300 m is 984.25 ft, one decimal in the table.
    const std::string dump = Dump(Study("prof_pts.dbf"));
    // LastLineWith picks the stored point row for this profile from the dump.
    EXPECT_NE(LastLineWith(dump, "METRIC").find("|984.3|"), std::string::npos) << dump;
}

TEST_F(PointForm, AReloadOfTheTableRefillsTheProfilesAndKeepsTheChosenOne) {
    StartStudy();
    auto* profiles =
        static_cast<CProfDoc*>(OpenForm<CProfForm>(IDR_CIVIL_PROFILE_IDENTIFIERS)->GetDocument());
    auto* form = FormByMenu<CProfilePtForm>(ID_CIVIL_FIXED_POINT_PROFILES, FindPoints);
    ASSERT_NE(form, nullptr) << Messages();
    fwtest::Select(form, 484, "JETSM1");
    fwtest::Select(form, 491, "DEP-POINTS  1");
    ASSERT_EQ(form->SelectedProfileText(), "DEP-POINTS  1");
    // A profile the form was not told of.
    apx::profiles::CTProfile quiet(apx::core::kRecordUserData | apx::core::kRecordNew, false);
    TypeProfile(quiet, "JETSM1", 'A', "QUIET", "60000");
    ASSERT_EQ(profiles->AddRecord(nullptr, &quiet, FALSE, FALSE), 0u) << Messages();
    auto& combo = form->GetDlgItemAs<CComboBox>(491);
    ASSERT_LT(combo.FindStringExact(-1, "APP-QUIET   1"), 0);

    // A reload hint sent through the point document's UpdateViews must refill the combobox from
    // the profiles, keep the chosen profile and keep its points listed.
    apx::app::ChangeHint reload{apx::app::ChangeHint::kReload};
    static_cast<CProfilePtDoc*>(FindPoints())->UpdateViews(nullptr, &reload, FALSE);
    EXPECT_GE(combo.FindStringExact(-1, "APP-QUIET   1"), 0);
    EXPECT_EQ(form->SelectedProfileText(), "DEP-POINTS  1");
    EXPECT_GT(form->GetDlgItemAs<CListBox>(400).GetCount(), 0);
}

}  // namespace
}  // namespace aircrafttest
