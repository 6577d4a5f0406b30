// The military profile identifiers and fixed points, offscreen on a copy of the demo study
// whose military list holds the jet MILJET1 (noise identifier NMIL1, thrust in %N1): a user
// departure entered in both forms, saved and flown by flight; the thrust unit shown for
// the airplane's identifier; a deleted airplane taking its points and profiles; a profile
// pasted onto another airplane taking its points along.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "apx/aircraft/mil_acft_doc.h"
#include "apx/aircraft/mil_acft_record.h"
#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/app/doc_lists.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/noise/mil_noise_docs.h"
#include "apx/noise/noise_group_record.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_form.h"
#include "apx/profiles/profile_point_doc.h"
#include "apx/profiles/profile_point_form.h"
#include "apx/profiles/profile_point_record.h"
#include "apx/profiles/profile_record.h"
#include "apx/profiles/tests/profile_test_support.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/frame.h"
#include "platform/qt/listbox.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;
using apx::core::CTDbfObj;

// Flags for a record made by the user and not yet stored.
constexpr std::uint8_t kNewUser = apx::core::kRecordUserData | apx::core::kRecordNew;

// Cuts the text to `width`, then pads it with blanks on the right, or on the left when `right` is
// true. For example, Field("45000", 7, true) gives "  45000". The cut keeps the padding count from
// going negative.
std::string Field(std::string text, std::size_t width, bool right = false) {
    text = text.substr(0, width);
    const std::string pad(width - text.size(), ' ');
    return right ? pad + text : text + pad;
}

class MilitaryProfiles : public ProfileStudy {
protected:
    // The copy's military list and table hold MILJET1 (NMIL1) and MILJET2 (by default NMIL2,
    // %RPM, made by the test).
    void CopyStudyWithJets(const char* secondNoise = "NMIL2") {
        // The study list's military entry is rewritten to name both jets. If "MILITARY_AIRCRAFT,
        // 0" is not in study.csv, find returns npos and std::string::replace throws.
        CopyStudy();
        std::ifstream in(study_ / "study.csv", std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        std::string csv = all.str();
        const std::string none = "MILITARY_AIRCRAFT, 0";
        csv.replace(csv.find(none), none.size(), "MILITARY_AIRCRAFT, 2, MILJET1, MILJET2");
        std::ofstream(study_ / "study.csv", std::ios::binary | std::ios::trunc) << csv;
        apx::core::testing::TableSpec spec;
        // Fourteen fields, filled by the fixed-width rows below.
        spec.fields = {{"ACFT", 'C', 12},     {"DESCRIP", 'C', 40}, {"W", 'C', 1},
                       {"O", 'C', 1},         {"E", 'C', 1},        {"S", 'C', 1},
                       {"NOISE", 'C', 12},    {"ENGINES", 'N', 1},  {"ATR", 'C', 1},
                       {"MGTW", 'N', 7},      {"MGLW", 'N', 7},     {"STOP", 'N', 5},
                       {"COEF_TYPE", 'C', 1}, {"THRUST", 'N', 6}};
        // Each row starts with the blank deletion flag. "LMJ0" fills the four one-character fields
        // W to S. "2N" gives ENGINES and ATR, and "J" gives COEF_TYPE.
        for (const auto& [id, noise] :
             {std::pair{"MILJET1", "NMIL1"}, std::pair{"MILJET2", secondNoise}})
            spec.records.push_back(" " + Field(id, 12) + Field("Fictitious military jet", 40) +
                                   "LMJ0" + Field(noise, 12) + "2N" + Field("45000", 7, true) +
                                   Field("40000", 7, true) + Field("5000", 5, true) + "J" +
                                   Field("16000", 6, true));
        apx::core::testing::WriteFile(study_ / "milacft.dbf", apx::core::testing::MakeTable(spec));
    }
    void StartWithJets() {
        CopyStudyWithJets();
        Start();
        // The noise groups table is opened with its parents so that NMIL2 can be added. Its thrust
        // type R is what gives MILJET2 its %RPM thrust.
        auto* groups =
            dynamic_cast<CMilNoiseGroupDoc*>(apx::app::DocumentLists::Current()->OpenDocWithParents(
                Study("milnois_grp.dbf").string()));
        ASSERT_NE(groups, nullptr) << Messages();
        apx::noise::CTMilNoiseGroup rpm(kNewUser, false);
        rpm.SetId("NMIL2");
        rpm.thrustType = 'R';
        rpm.approach = apx::noise::FormatSpectralClass(223);
        rpm.departure = apx::noise::FormatSpectralClass(121);
        rpm.afterburner = apx::noise::FormatSpectralClass(121);
        rpm.Normalize(true);
        ASSERT_EQ(groups->AddRecord(nullptr, &rpm, TRUE, FALSE), 0u) << Messages();
    }
    static CMilProfDoc* ProfileDoc() { return CMilProfDoc::GetMilProfDoc(1); }
    // Finds an already open points document only, so it returns null while the point form and any
    // table the paste opened are closed.
    static CMilProfilePtDoc* PointDoc() {
        return dynamic_cast<CMilProfilePtDoc*>(apx::app::DocumentLists::Current()->FindOpenDocument(
            "CMilProfilePtDoc", apx::app::kListStudy));
    }
    // Opens the airplane table with its parents, or returns it if it is already open.
    CAPXDoc* AirplaneDoc() {
        return dynamic_cast<CAPXDoc*>(
            apx::app::DocumentLists::Current()->OpenDocWithParents(Study("milacft.dbf").string()));
    }
};

TEST_F(MilitaryProfiles, AUserDepartureEnteredInTheFormsIsSavedAndFlownByFlight) {
    StartWithJets();
    auto* profiles = OpenForm<CMilProfForm>(IDR_MIL_PROFILE_TEMPLATE);
    ASSERT_NE(profiles, nullptr) << Messages();
    fwtest::Select(profiles, 484, "MILJET1     ");
    // A user "noisemap" is the user's own NOISEMA*.
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    fwtest::Select(profiles, 485, "APP");
    // Typed as the reserved name; the user's profile is stored as NOISEMA*, beside the standard
    // NOISEMAP.
    fwtest::Type(profiles, 520, "noisemap");
    fwtest::Type(profiles, 522, "36000");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(ProfileDoc()->HasKey("MILJET1     ANOISEMA*1")) << Messages();
    EXPECT_TRUE(ProfileDoc()->HasKey("MILJET1     ANOISEMAP1")) << "the standard approach stays";

    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    fwtest::Select(profiles, 485, "DEP");
    fwtest::Type(profiles, 520, "USERDEP");
    fwtest::Type(profiles, 522, "42000");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    ASSERT_TRUE(ProfileDoc()->HasKey("MILJET1     DUSERDEP 1")) << Messages();
    EXPECT_FALSE(fwtest::SavePng(*profiles->GetParentFrame(), "mil_profile_form").isEmpty());

    auto* form = OpenForm<CMilProfilePtForm>(IDR_MIL_POINT_TEMPLATE);
    ASSERT_NE(form, nullptr) << Messages();
    fwtest::Select(form, 484, "MILJET1");
    fwtest::Select(form, 491, "DEP-USERDEP 1");
    ASSERT_EQ(form->SelectedProfileText(), "DEP-USERDEP 1");
    CString label;
    form->GetDlgItemText(620, label);
    // MILJET1's noise identifier NMIL1 uses thrust in %N1, so the label names that unit.
    EXPECT_NE(label.Find("%N1"), -1) << label;
    AddPoint(form, "0", "0", "10", "95");
    AddPoint(form, "6000", "600", "180", "95");
    AddPoint(form, "20000", "3000", "250", "92.500");
    AddPoint(form, "60000", "10000", "350", "90");
    EXPECT_EQ(form->GetDlgItemAs<CListBox>(400).GetCount(), 4) << Messages();
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "mil_profile_point_form").isEmpty());

    ASSERT_TRUE(ProfileDoc()->OnSaveDocument(nullptr));
    ASSERT_TRUE(PointDoc()->OnSaveDocument(nullptr));
    const std::string dump = Dump(Study("milprof_pts.dbf"));
    EXPECT_EQ(CountLinesWith(dump, "USERDEP"), 4) << dump;
    // 92.500 is stored with two decimals.
    EXPECT_NE(dump.find("92.50"), std::string::npos) << dump;

    ExpectFlownPoints("MILJET1", "D", "27", "USERDEP", 4);
}

TEST_F(MilitaryProfiles, TheThrustLabelNamesTheUnitOfTheAirplanesIdentifier) {
    StartWithJets();
    apx::profiles::CTMilProfile own(kNewUser, false);
    TypeProfile(own, "MILJET2", 'D', "RPMDEP", "40000");
    // Opening the profile form opens the profile document, which ProfileDoc() then returns for
    // AddRecord.
    ASSERT_NE(OpenForm<CMilProfForm>(IDR_MIL_PROFILE_TEMPLATE), nullptr) << Messages();
    ASSERT_EQ(ProfileDoc()->AddRecord(nullptr, &own, TRUE, FALSE), 0u) << Messages();

    auto* form = OpenForm<CMilProfilePtForm>(IDR_MIL_POINT_TEMPLATE);
    ASSERT_NE(form, nullptr) << Messages();
    fwtest::Select(form, 484, "MILJET2");
    EXPECT_EQ(form->GetSelectedThrustType(), 12);
    CString label;
    form->GetDlgItemText(620, label);
    EXPECT_NE(label.Find("Thrust Setting"), -1) << label;
    EXPECT_NE(label.Find("(%RPM)"), -1) << label;
    // A thrust the civil percent unit would refuse is a military %RPM thrust.
    fwtest::Select(form, 491, "DEP-RPMDEP  1");
    // A thrust of 0.05 is refused by the civil percent unit but accepted here, and the point is
    // stored as point 1.
    AddPoint(form, "0", "0", "10", "0.05");
    EXPECT_TRUE(PointDoc()->HasKey("MILJET2     DRPMDEP  1  1")) << Messages();
}

TEST_F(MilitaryProfiles, ADeletedAirplaneTakesItsPointsAndProfiles) {
    StartWithJets();
    ASSERT_NE(OpenForm<CMilProfilePtForm>(IDR_MIL_POINT_TEMPLATE), nullptr) << Messages();
    CMilProfDoc* profiles = ProfileDoc();
    CMilProfilePtDoc* points = PointDoc();
    ASSERT_TRUE(profiles != nullptr && points != nullptr) << Messages();
    CString pattern;
    apx::profiles::CTProfilePt::AirplanePattern("MILJET1").GetIndexKey(pattern);
    std::vector<CStaticDoc::CDbfObj*> found;
    // MILJET1's standard NOISEMAP departure and approach hold ten points between them.
    ASSERT_EQ(points->FindRecords(pattern, found), 10)
        << "the standard NOISEMAP departure and approach";
    ASSERT_TRUE(profiles->HasKey("MILJET1     DNOISEMAP1"));

    CAPXDoc* airplanes = AirplaneDoc();
    ASSERT_NE(airplanes, nullptr);
    auto airplane = Stored<CTDbfObj>(*airplanes, "MILJET1");
    ASSERT_NE(airplane, nullptr);
    // Deleting by the airplane's key removes both NOISEMAP profiles and all ten of their points.
    EXPECT_EQ(profiles->DeleteRecordsWithKey(airplanes, airplane.get(), TRUE, nullptr), 0u)
        << Messages();
    EXPECT_EQ(points->FindRecords(pattern, found), 0);
    EXPECT_FALSE(profiles->HasKey("MILJET1     DNOISEMAP1"));
    EXPECT_FALSE(profiles->HasKey("MILJET1     ANOISEMAP1"));
}

TEST_F(MilitaryProfiles, AnAirplaneIsNeitherDeletedNorRenamedWhileItsPointsCannotBeOpened) {
    CopyStudyWithJets();
    // Breaking the points table makes every cascade that needs it fail.
    std::ofstream(Study("milprof_pts.dbf"), std::ios::binary) << "this is not a table";
    Start();
    ASSERT_NE(OpenForm<CMilProfForm>(IDR_MIL_PROFILE_TEMPLATE), nullptr) << Messages();
    CMilProfDoc* profiles = ProfileDoc();
    ASSERT_TRUE(profiles->HasKey("MILJET1     DNOISEMAP1")) << Messages();
    CAPXDoc* airplanes = AirplaneDoc();
    ASSERT_NE(airplanes, nullptr);
    auto airplane = Stored<CTDbfObj>(*airplanes, "MILJET1");
    ASSERT_NE(airplane, nullptr);
    EXPECT_EQ(profiles->DeleteRecordsWithKey(airplanes, airplane.get(), TRUE, nullptr),
              IDS_RELATED_CHILD_NOT_OPENED);
    EXPECT_TRUE(profiles->HasKey("MILJET1     DNOISEMAP1"));
    // Nor is it renamed.
    apx::aircraft::CTMilAcft renamed(kNewUser, false);
    renamed.SetId("MILJET9     ");
    EXPECT_EQ(profiles->RenameRecordKey(airplanes, &renamed, airplane.get(), TRUE),
              IDS_RELATED_CHILD_NOT_OPENED);
    EXPECT_TRUE(profiles->HasKey("MILJET1     DNOISEMAP1"));
    EXPECT_FALSE(profiles->HasKey("MILJET9     DNOISEMA*1"));
    // Neither refused change marked the profile document as modified.
    EXPECT_FALSE(profiles->IsModified());
}

// A changed or copied airplane identifier reaches its profiles and their fixed points.
TEST_F(MilitaryProfiles, AnAirplaneKeyChangeOrCopyReachesItsProfilesAndPoints) {
    StartWithJets();
    ASSERT_NE(OpenForm<CMilProfilePtForm>(IDR_MIL_POINT_TEMPLATE), nullptr) << Messages();
    CMilProfDoc* profiles = ProfileDoc();
    CMilProfilePtDoc* points = PointDoc();
    ASSERT_TRUE(profiles != nullptr && points != nullptr) << Messages();
    auto pointsOf = [&](const char* id) {
        CString pattern;
        apx::profiles::CTProfilePt::AirplanePattern(id).GetIndexKey(pattern);
        std::vector<CStaticDoc::CDbfObj*> found;
        return points->FindRecords(pattern, found);
    };
    auto* airplanes = dynamic_cast<CMilAcftDoc*>(AirplaneDoc());
    ASSERT_NE(airplanes, nullptr);

    // Copied without a form. The copy's profiles hold NOISEMA* where the source holds the reserved
    // NOISEMAP.
    ASSERT_EQ(CopyAs(*airplanes, nullptr, "MILJET1", "MILJET3"), 0u) << Messages();
    EXPECT_TRUE(profiles->HasKey("MILJET3     DNOISEMA*1")) << Messages();
    EXPECT_TRUE(profiles->HasKey("MILJET3     ANOISEMA*1"));
    EXPECT_EQ(pointsOf("MILJET3"), 10);

    auto copy = Stored<apx::aircraft::CTMilAcft>(*airplanes, "MILJET3");
    ASSERT_NE(copy, nullptr);
    copy->SetId("MILJET9");
    copy->Normalize(true);
    // Updating the airplane record with a new identifier moves the copy's profiles and points to
    // MILJET9.
    ASSERT_EQ(airplanes->UpdateRecord(nullptr, copy.get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_TRUE(profiles->HasKey("MILJET9     DNOISEMA*1")) << Messages();
    EXPECT_FALSE(profiles->HasKey("MILJET3     DNOISEMA*1"));
    EXPECT_EQ(pointsOf("MILJET9"), 10);
    EXPECT_EQ(pointsOf("MILJET3"), 0);
    EXPECT_EQ(pointsOf("MILJET1"), 10) << "the source keeps its own";
}

// MILJET1's departure pasted in the profile form onto MILJET2 (of the same noise identifier)
// while the point form is closed: the pasted profile takes every point of the original, and
// flight flies it as the original.
TEST_F(MilitaryProfiles,
       AProfilePastedOntoAnotherAirplaneWithItsPointFormClosedTakesItsPointsAndFlies) {
    // Both jets use NMIL1, so MILJET2 can take MILJET1's departure as it is.
    CopyStudyWithJets("NMIL1");
    Start();
    auto* form = OpenForm<CMilProfForm>(IDR_MIL_PROFILE_TEMPLATE);
    ASSERT_NE(form, nullptr) << Messages();
    ASSERT_EQ(PointDoc(), nullptr);
    ASSERT_NO_FATAL_FAILURE(
        PasteProfileOnto(form, "MILJET1     ", "DEP-NOISEMAP1", "MILJET2     "));
    EXPECT_TRUE(ProfileDoc()->HasKey("MILJET2     DNOISEMA*1")) << Messages();
    EXPECT_EQ(PointDoc(), nullptr) << "the table the paste opened is closed again";
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    EXPECT_TRUE(script.Texts().empty()) << Messages();

    // The six NOISEMAP departure points of MILJET1 in the system data, rewritten as MILJET2's
    // NOISEMA* rows, must be exactly what the study saved for MILJET2.
    const std::vector<std::string> points =
        SortedLinesWith(Dump(fs::path(APX_BIN_DIR) / "sys_data" / "milprof_pts.dbf"),
                        "MILJET1|D|NOISEMAP|1|", "MILJET1|D|NOISEMAP|", "MILJET2|D|NOISEMA*|");
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(SortedLinesWith(Dump(Study("milprof_pts.dbf")), "MILJET2|"), points);

    ExpectFlownAsOriginal("MILJET1", "NOISEMAP", "MILJET2", "NOISEMA*");
}

}  // namespace
}  // namespace aircrafttest
