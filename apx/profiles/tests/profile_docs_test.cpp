// The profile documents following the tables they depend on, on a copy of the demo study:
// level/afterburner NPD curves held by the points that use their thrust, noise identifier
// changes of an airplane with points, deletions that cannot reach the procedure steps, and
// which profile deletions reach the group percentages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/app/doc_lists.h"
#include "apx/noise/noise_curve_doc.h"
#include "apx/noise/noise_curve_record.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_form.h"
#include "apx/profiles/profile_point_doc.h"
#include "apx/profiles/profile_point_record.h"
#include "apx/profiles/profile_record.h"
#include "apx/profiles/tests/records/point_test_support.h"
#include "apx/res/ids.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;
using apx::core::CTDbfObj;
using apx::noise::CTNoiseCurve;
using apx::profiles::CTProfile;
using apx::profiles::CTProfilePt;

// Flags of a record the user creates; every record these tests add carries them.
constexpr std::uint8_t kNewUser = apx::core::kRecordUserData | apx::core::kRecordNew;

// Records the hints a table gets from the profile identifiers.
class WatchView : public CView, public apx::app::TableDocView {
public:
    Kind GetTableViewKind() const override { return kFormView; }
    // Hints from the view's own document are accepted and ignored.
    BOOL OnDocHint(CView*, apx::app::ChangeHint*) override { return TRUE; }
    // Only hints whose sender is a profile document are kept, so an empty kinds means no profile
    // change reached the watched document.
    BOOL OnLookupHint(CDocument* sender, apx::app::ChangeHint* hint) override {
        if (dynamic_cast<CProfDoc*>(sender) != nullptr) kinds.push_back(hint->kind);
        return TRUE;
    }
    BOOL IsViewMetric() const override { return FALSE; }
    BOOL CommitBeforeClose() override { return TRUE; }
    std::vector<int> kinds;
};

// Each document getter opens what it needs on first use and returns null when that fails, so tests
// assert before use.
class ProfileDocs : public AircraftStudy {
protected:
    // Returns an already open profile document if there is one; otherwise the identifiers form is
    // opened and its document returned.
    CProfDoc* Profiles() {
        if (CProfDoc* open = CProfDoc::GetProfDoc(1)) return open;
        auto* form = OpenForm<CProfForm>(IDR_CIVIL_PROFILE_IDENTIFIERS);
        return form != nullptr ? static_cast<CProfDoc*>(form->GetDocument()) : nullptr;
    }
    // The fixed point command opens the points document, which is then looked up in the study
    // list; a failed command gives null.
    CProfilePtDoc* Points() {
        if (!fwtest::SendCommand(ID_CIVIL_FIXED_POINT_PROFILES)) return nullptr;
        return dynamic_cast<CProfilePtDoc*>(
            apx::app::DocumentLists::Current()->FindOpenDocument(RUNTIME_CLASS(CProfilePtDoc), apx::app::kListStudy));
    }
    // Opens the study's npd_curv.dbf together with the documents it depends on.
    CNoiseCurveDoc* Curves() {
        return dynamic_cast<CNoiseCurveDoc*>(
            apx::app::DocumentLists::Current()->OpenDocWithParents(Study("npd_curv.dbf").string()));
    }
    // The stored record of a full key as a text record linked to it.
    static std::unique_ptr<CTDbfObj> Linked(CStaticDoc& doc, const CString& key) {
        std::vector<std::unique_ptr<CTDbfObj>> out;
        // Both no match and several matches give null, so a non-null result proves the key names
        // exactly one record.
        if (!doc.GetRecords(nullptr, out, key) || out.size() != 1) return nullptr;
        return std::move(out[0]);
    }
    // A new user curve with the given identifier, noise type and thrust text, operation mode 'X',
    // and levels falling from 95.0 to 52.0.
    static CTNoiseCurve Curve(const char* id, char type, const char* thrust) {
        CTNoiseCurve curve(kNewUser, false);
        curve.SetId(id);
        curve.noiseType = type;
        curve.opMode = 'X';
        curve.thrust = thrust;
        const char* levels[] = {"95.0", "90.0", "87.0", "84.0", "80.0", "75.0", "71.0", "66.0", "60.0", "52.0"};
        for (int i = 0; i < apx::noise::kNpdLevelCount; ++i) curve.levels[static_cast<std::size_t>(i)] = levels[i];
        curve.Normalize(true);
        return curve;
    }
    // Returns AddRecord's result, 0 on success, for the caller to assert on.
    unsigned AddProfile(const char* acft, char op, const char* id) {
        CTProfile profile(kNewUser, false);
        profile.SetAircraft(acft);
        profile.opCode = op;
        profile.profileId = id;
        profile.weight = "2600";
        profile.Normalize(true);
        return Profiles()->AddRecord(nullptr, &profile, TRUE, FALSE);
    }
    static CString KeyOf(const CTDbfObj& record) {
        CString key;
        record.GetKey(key);
        return key;
    }
};

TEST_F(ProfileDocs, ALevelCurveInUseStaysUntilAnotherHasItsThrustAndItsNewThrustMovesThePoints) {
    StartStudy();
    CNoiseCurveDoc* curves = Curves();
    ASSERT_NE(curves, nullptr) << Messages();
    // Curve NPS1 with noise type 'S' at thrust 50.00 is the only curve of that thrust when the
    // point is added.
    CTNoiseCurve sel = Curve("NPS1", 'S', "50.00");
    ASSERT_EQ(curves->AddRecord(nullptr, &sel, TRUE, FALSE), 0u) << Messages();
    ASSERT_EQ(AddProfile("PISTN1", 'A', "LEVEL"), 0u) << Messages();
    CProfilePtDoc* points = Points();
    ASSERT_NE(points, nullptr) << Messages();
    CTProfilePt point(kNewUser, false);
    // The point key is the profile key "PISTN1      ALEVEL   1" followed by the point number in
    // three places, as pointKey below spells out.
    point.SetProfileKey("PISTN1      ALEVEL   1");
    point.pointNumber = "1";
    profiletest::SetPointTexts(point, "-5000.0", "500.0", "80.0", "50", 'X');
    point.Normalize(true);
    ASSERT_EQ(points->AddRecord(nullptr, &point, TRUE, FALSE), 0u) << Messages();
    const CString pointKey = "PISTN1      ALEVEL   1  1";

    // The only curve of that thrust cannot go.
    auto only = Linked(*curves, KeyOf(sel));
    ASSERT_NE(only, nullptr);
    std::vector<CTDbfObj*> doomed = {only.get()};
    EXPECT_NE(curves->DeleteRecords(nullptr, doomed, TRUE, FALSE), 0u);
    EXPECT_TRUE(SawMessage("One or more Profile Point records are using this record.")) << Messages();
    EXPECT_TRUE(SawMessage("Input error")) << Messages();
    EXPECT_TRUE(curves->HasKey(KeyOf(sel)));

    // With a second curve of that thrust (another noise type) it goes.
    CTNoiseCurve lamax = Curve("NPS1", 'M', "50.00");
    ASSERT_EQ(curves->AddRecord(nullptr, &lamax, TRUE, FALSE), 0u) << Messages();
    // Read again after the add so the record handed to DeleteRecords is the stored one.
    only = Linked(*curves, KeyOf(sel));
    doomed = {only.get()};
    EXPECT_EQ(curves->DeleteRecords(nullptr, doomed, TRUE, FALSE), 0u) << Messages();
    EXPECT_FALSE(curves->HasKey(KeyOf(sel)));

    // The last curve of that thrust given 55.00 takes the point with it.
    auto last = Linked(*curves, KeyOf(lamax));
    ASSERT_NE(last, nullptr);
    // Moving the remaining curve to 55.00 rewrites the point's thrust to "    55.00", nine
    // characters wide. It also leaves the points document modified and unsaved.
    static_cast<CTNoiseCurve*>(last.get())->thrust = "55.00";
    last->Normalize(true);
    ASSERT_EQ(curves->UpdateRecord(nullptr, last.get(), TRUE, FALSE), 0u) << Messages();
    auto moved = Linked(*points, pointKey);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(static_cast<CTProfilePt*>(moved.get())->thrust, "    55.00");
    EXPECT_TRUE(points->IsModified());

    // An identifier of another thrust type is refused for an airplane with points.
    CAcftDoc* airplanes = Airplanes();
    auto airplane = Stored<apx::aircraft::CTAcft>(*airplanes, "PISTN1");
    ASSERT_NE(airplane, nullptr);
    airplane->noiseId = "NJSM1       ";
    // The message count is taken first, so back() below is a message this update produced.
    const std::size_t before = script.Messages().size();
    EXPECT_NE(airplanes->UpdateRecord(nullptr, airplane.get(), TRUE, FALSE), 0u);
    ASSERT_GT(script.Messages().size(), before);
    EXPECT_EQ(script.Messages().back().text, "One or more Profile Point records are using this record.");
    // The refused update leaves PISTN1's noise identifier as NPS1, padded to twelve characters.
    EXPECT_EQ(Stored<apx::aircraft::CTAcft>(*airplanes, "PISTN1")->noiseId, "NPS1        ");
}

TEST_F(ProfileDocs, AnAirplaneIsNotDeletedWhileItsProcedureStepsCannotBeOpened) {
    CopyStudy();
    // procedur.dbf is overwritten with plain text before the program starts, so the step table
    // cannot be opened when the deletion needs it.
    std::ofstream(Study("procedur.dbf"), std::ios::binary) << "this is not a table";
    Start();
    CAcftDoc* airplanes = Airplanes();
    ASSERT_NE(airplanes, nullptr);
    auto source = Stored<apx::aircraft::CTAcft>(*airplanes, "PISTN1");
    ASSERT_NE(source, nullptr);
    // The new airplane is a copy of PISTN1 under PISTN9. It is given a profile so that deleting it
    // has children to follow.
    apx::aircraft::CTAcft own(*source);
    own.SetId("PISTN9");
    own.Normalize(true);
    own.SetFlags(kNewUser);
    ASSERT_EQ(airplanes->AddRecord(nullptr, &own, TRUE, FALSE), 0u) << Messages();
    ASSERT_EQ(AddProfile("PISTN9", 'A', "OWN"), 0u) << Messages();

    auto stored = Stored<apx::aircraft::CTAcft>(*airplanes, "PISTN9");
    ASSERT_NE(stored, nullptr);
    std::vector<CTDbfObj*> doomed = {stored.get()};
    // The deletion fails with "Could not open related child file". Neither the airplane nor its
    // profile is removed.
    EXPECT_NE(airplanes->DeleteRecords(nullptr, doomed, TRUE, FALSE), 0u);
    EXPECT_TRUE(SawMessage("Could not open related child file")) << Messages();
    EXPECT_TRUE(airplanes->HasKey("PISTN9      "));
    EXPECT_TRUE(Profiles()->HasKey("PISTN9      AOWN     1"));
}

TEST_F(ProfileDocs, OnlyTheLastStageOfAProfileGroupReachesTheGroupPercentages) {
    StartStudy();
    CProfDoc* profiles = Profiles();
    ASSERT_NE(profiles, nullptr);
    // JETLG1 departs STANDARD in stages 1 and 2; JETSM1 POINTS has one stage.
    for (const auto& [key, reaches] : {std::pair{"JETLG1      DSTANDARD1", false}, std::pair{"JETSM1      DPOINTS  1", true}}) {
        auto deleting = Linked(*profiles, key);
        ASSERT_NE(deleting, nullptr) << key;
        // The questions are asked inside a ChangingScope on the record, as during a deletion.
        // AcceptsCascade only answers and deletes nothing.
        CProfDoc::ChangingScope scope(*profiles, {deleting.get()});
        EXPECT_EQ(profiles->AcceptsCascade("CGroupPctDoc", apx::app::kChangeDeleted, deleting.get(), nullptr) != FALSE,
                  reaches)
            << key;
        // The flight operations always hear of a deleted profile.
        EXPECT_TRUE(profiles->AcceptsCascade("COpsFltDoc", apx::app::kChangeDeleted, deleting.get(), nullptr)) << key;
    }
    // Flights and airport operations keep a profile they use: none here.
    std::filesystem::remove(Study("CASE1") / "ops_flt.dbf");
    // Without these two tables nothing holds the JETLG1 stages, so the deletions below go through.
    std::filesystem::remove(Study("CASE1") / "ops_aprt.dbf");
    // Watched from the case's group percentages: a stage of a group that keeps another
    // stage does not reach them, the group's last stage does.
    auto* percents = dynamic_cast<CAPXDoc*>(
        apx::app::DocumentLists::Current()->OpenDocWithParents(Study("CASE1/grp_pct.dbf").string()));
    ASSERT_NE(percents, nullptr) << Messages();
    // The view is attached by raw pointer, so it is removed from the document before it is deleted
    // at the end of this section.
    auto* watch = new WatchView;
    percents->AddView(watch);
    auto stage2 = Linked(*profiles, "JETLG1      DSTANDARD2");
    ASSERT_NE(stage2, nullptr);
    std::vector<CTDbfObj*> one = {stage2.get()};
    ASSERT_EQ(profiles->DeleteRecords(nullptr, one, TRUE, FALSE), 0u) << Messages();
    // Stage 2 goes first while stage 1 remains, so no profile hint reaches the percentages.
    EXPECT_TRUE(watch->kinds.empty());
    auto stage1 = Linked(*profiles, "JETLG1      DSTANDARD1");
    ASSERT_NE(stage1, nullptr);
    one = {stage1.get()};
    // With stage 1 gone the group has no stage left, and the percentages hear of it.
    ASSERT_EQ(profiles->DeleteRecords(nullptr, one, TRUE, FALSE), 0u) << Messages();
    EXPECT_FALSE(watch->kinds.empty());
    percents->RemoveView(watch);
    delete watch;

    // Deleting a profile takes its points.
    CProfilePtDoc* points = Points();
    ASSERT_NE(points, nullptr);
    CString pattern;
    // The index key of the profile pattern matches all points of JETSM1 POINTS 1. At least one
    // exists before the deletion and none after it.
    CTProfilePt::ProfilePattern("JETSM1      DPOINTS  1").GetIndexKey(pattern);
    std::vector<CStaticDoc::CDbfObj*> found;
    ASSERT_GT(points->FindRecords(pattern, found), 0);
    auto points1 = Linked(*profiles, "JETSM1      DPOINTS  1");
    std::vector<CTDbfObj*> doomed = {points1.get()};
    ASSERT_EQ(profiles->DeleteRecords(nullptr, doomed, TRUE, FALSE), 0u) << Messages();
    EXPECT_EQ(points->FindRecords(pattern, found), 0);
}

}  // namespace
}  // namespace aircrafttest
