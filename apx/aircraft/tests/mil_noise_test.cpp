// The military noise identifiers and NPD curves on a copy of the demo study whose military
// list holds the standard jet MILJET1 (identifier NMIL1, thrust in %N1): the two forms, the
// curves following their identifier, the merge filter, the military noise graph and a
// flight run on the jet's fixed-point profile.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "aircraft_test_support.h"
#include "apx/app/doc_lists.h"
#include "apx/noise/mil_noise_docs.h"
#include "apx/noise/mil_noise_forms.h"
#include "apx/noise/noise_curve_record.h"
#include "apx/noise/noise_graph.h"
#include "apx/res/ids.h"
#include "engines/common/start_token.h"
#include "platform/base/process.h"
#include "platform/qt/chartcontrol.h"
#include "platform/qt/combobox.h"
#include "platform/qt/frame.h"
#include "platform/qt/listbox.h"

namespace aircrafttest {
namespace {

using apx::noise::CTMilNoiseCurve;
using apx::noise::CTMilNoiseGroup;
using apx::noise::CTNoiseCurve;

// Most tests open the study with StartWithJet, while the flight test only prepares the copy with
// CopyStudyWithJet, because it runs the engine on the files themselves.
class MilNoise : public AircraftStudy {
protected:
    // A copy of the demo study with MILJET1 in its military list.
    void CopyStudyWithJet() {
        CopyStudy();
        // Listing MILJET1 brings the standard jet into the study, and the tests then expect its
        // identifier NMIL1 and its 18 curves.
        SetMilitaryList({"MILJET1"});
    }
    void StartWithJet() {
        CopyStudyWithJet();
        Start();
    }
    template <class Doc>
    Doc* Open(const char* table) {
        // Asks the document lists for the table on every call, opening it with its parents if
        // needed, and gives null when the document is not of type Doc.
        return dynamic_cast<Doc*>(apx::app::DocumentLists::Current()->OpenDocWithParents(Study(table).string()));
    }
    CMilNoiseGroupDoc* Groups() { return Open<CMilNoiseGroupDoc>("milnois_grp.dbf"); }
    CMilNoiseCurveDoc* Curves() { return Open<CMilNoiseCurveDoc>("milnpd_curv.dbf"); }
    CMilNoiseGroupForm* GroupForm() {
        // The menu command is sent first; null comes back if the command fails or no view of the
        // form's class sits on the groups document.
        if (!fwtest::SendCommand(kMilNoiseIds) || Groups() == nullptr) return nullptr;
        return dynamic_cast<CMilNoiseGroupForm*>(Groups()->GetViewOfClass(RUNTIME_CLASS(CMilNoiseGroupForm)));
    }
    CMilNoiseCurveForm* CurveForm() {
        // This is the same sequence as GroupForm, applied to the NPD curve form on the curve
        // document.
        if (!fwtest::SendCommand(kMilNpdData) || Curves() == nullptr) return nullptr;
        return dynamic_cast<CMilNoiseCurveForm*>(Curves()->GetViewOfClass(RUNTIME_CLASS(CMilNoiseCurveForm)));
    }

    // A user identifier of the study, committed as the form commits one.
    unsigned AddGroup(const char* id, char thrust, int approach) {
        // The user-data and new flags make the record a study record added by the user, not
        // standard data, as a form commit would mark it.
        CTMilNoiseGroup group(apx::core::kRecordUserData | apx::core::kRecordNew, false);
        group.SetId(id);
        group.thrustType = thrust;
        // The class is stored as text, and 0 is passed where no class is wanted.
        group.approach = apx::noise::FormatSpectralClass(approach);
        group.Normalize(true);
        // AddRecord's code is returned as it is, 0 when stored, so callers can assert on it.
        return Groups()->AddRecord(nullptr, &group, TRUE, FALSE);
    }
};

TEST_F(MilNoise, TheJetsIdentifierAndCurvesShowInTheirForms) {
    StartWithJet();
    auto* groups = GroupForm();
    ASSERT_NE(groups, nullptr) << Messages();
    const int row = RowOf(groups, "NMIL1       ");
    ASSERT_GE(row, 0);
    fwtest::ClickRow(groups, CAPXFormView::kRecordList, row);
    CString id;
    groups->GetDlgItemText(IDC_NOISE_ID, id);
    EXPECT_STREQ(id, "NMIL1");
    EXPECT_STREQ(Selected(groups, IDC_NOISE_THRUST), "%N1");
    EXPECT_STREQ(Selected(groups, IDC_NOISE_MODEL), "NOISEMAP");
    EXPECT_STREQ(Selected(groups, IDC_NOISE_APPROACH), "223_Military");
    EXPECT_STREQ(Selected(groups, IDC_NOISE_DEPART), "121_Military");
    EXPECT_STREQ(Selected(groups, IDC_NOISE_AFTERBURNER), "121_Military_01");
    // The thrust combo offers 14 types, and %N1 is the one shown for NMIL1.
    EXPECT_EQ(groups->GetDlgItemAs<CComboBox>(IDC_NOISE_THRUST).GetCount(), 14);
    EXPECT_FALSE(Enabled(groups, IDC_NOISE_ID)) << "standard data is shown, not edited";
    EXPECT_FALSE(Enabled(groups, IDC_NOISE_THRUST));
    EXPECT_FALSE(fwtest::SavePng(*groups->GetParentFrame(), "mil_noise_group_form").isEmpty());

    auto* curves = CurveForm();
    ASSERT_NE(curves, nullptr) << Messages();
    EXPECT_STREQ(Selected(curves, IDC_NPD_NOISE), "NMIL1       ");
    // NMIL1 has 18 curves, the same count the merge and copy tests expect.
    EXPECT_EQ(curves->GetDlgItemAs<CListBox>(CAPXFormView::kRecordList).GetCount(), 18);
    EXPECT_STREQ(Text(curves, IDC_NPD_THRUST_LABEL), "Thrust Setting (%N1)");
    // Each row reads the metric, a tab, a dash, the thrust right-aligned in ten characters with
    // two decimals, and the mode letter, here X at 100.
    const int afterburner = RowOf(curves, "SEL \t-    100.00 - X");
    ASSERT_GE(afterburner, 0);
    fwtest::ClickRow(curves, CAPXFormView::kRecordList, afterburner);
    EXPECT_STREQ(Text(curves, IDC_NPD_THRUST), "100.00");
    EXPECT_STREQ(Text(curves, IDC_NPD_LEVEL1), "113.6");  // 106 dB at 1000 ft + 10 log10(5) + 0.719 * 0.8
    EXPECT_STREQ(Selected(curves, IDC_NPD_MODE), "Level/Afterburner");
    EXPECT_FALSE(fwtest::SavePng(*curves->GetParentFrame(), "mil_npd_curve_form").isEmpty());
}

// Approach class 300 is not in the combo's list and shows as USER_Approach, yet committing a model
// change must keep 300 instead of replacing it with the shown name.
TEST_F(MilNoise, AnApproachClassOutsideTheListSurvivesACommit) {
    StartWithJet();
    ASSERT_EQ(AddGroup("NUSER1", 'E', 300), 0u) << Messages();
    auto* form = GroupForm();
    ASSERT_NE(form, nullptr) << Messages();
    fwtest::ClickRow(form, CAPXFormView::kRecordList, RowOf(form, "NUSER1      "));
    EXPECT_STREQ(Selected(form, IDC_NOISE_APPROACH), "USER_Approach");
    EXPECT_STREQ(Selected(form, IDC_NOISE_THRUST), "EPR");
    EXPECT_FALSE(Enabled(form, IDC_NOISE_THRUST)) << "a committed identifier keeps its thrust type";
    // Only the model changes, so the commit saves the other fields back as the form holds them.
    fwtest::Select(form, IDC_NOISE_MODEL, "NOISEMAP");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    const auto stored = Stored<CTMilNoiseGroup>(*Groups(), "NUSER1");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->modelType, 'N') << Messages();
    EXPECT_STREQ(stored->approach, "300");
    EXPECT_STREQ(stored->departure, "  0") << "both classes may be none";
}

// A %RPM identifier relabels the thrust field, and a thrust typed with three decimals is keyed and
// listed with two.
TEST_F(MilNoise, TheCurveFormLabelsAndChecksThrustsOfAnyTypeInTheOtherFormat) {
    StartWithJet();
    ASSERT_EQ(AddGroup("NRPM1", 'R', 0), 0u) << Messages();
    auto* form = CurveForm();
    ASSERT_NE(form, nullptr) << Messages();
    fwtest::Select(form, IDC_NPD_NOISE, "NRPM1       ");
    EXPECT_STREQ(Text(form, IDC_NPD_THRUST_LABEL), "Thrust Setting (%RPM)");

    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    fwtest::Select(form, IDC_NPD_MODE, "Level/Afterburner");
    fwtest::Type(form, IDC_NPD_THRUST, "85.500");
    const char* levels[] = {"95.0", "91.0", "88.0", "85.0", "80.0", "75.0", "70.0", "65.0", "60.0", "55.0"};
    for (int i = 0; i < 10; ++i) fwtest::Type(form, IDC_NPD_LEVEL1 + i, levels[i]);
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    // The key is built from the identifier padded to twelve characters, the metric letter S, the
    // thrust right-aligned in nine characters and the mode letter X.
    EXPECT_TRUE(Curves()->HasKey("NRPM1       S    85.50X")) << Messages();
    // The new curve is listed first for NRPM1.
    EXPECT_EQ(RowOf(form, "SEL \t-     85.50 - X"), 0);
}

// ValidateRecord judges standard curves as they are merged. A thrust of -5 is skipped with
// IDS_RECORD_NOT_NEEDED for the EPR identifier, but it passes for type X and for identifiers the
// study lacks.
TEST_F(MilNoise, TheMergeSkipsABadThrustOnlyForIdentifiersNotOfTypeOther) {
    StartWithJet();
    CMilNoiseCurveDoc* curves = Curves();
    ASSERT_NE(curves, nullptr) << Messages();
    EXPECT_EQ(CountOf(*curves, "NMIL1"), 18) << "the jet's standard curves are merged";
    ASSERT_EQ(AddGroup("NEPR1", 'E', 0), 0u);
    ASSERT_EQ(AddGroup("NOTH1", 'X', 0), 0u);
    const struct {
        const char* id;
        const char* thrust;
        unsigned result;
    } cases[] = {
        {"NEPR1", "-5.00", IDS_RECORD_NOT_NEEDED},
        {"NEPR1", "1.85", 0},
        {"NOTH1", "-5.00", 0},
        {"NONE1", "-5.00", 0},  // an identifier the study lacks is not judged here
    };
    for (const auto& c : cases) {
        // Flags of 0 make the curve standard data rather than user data, as merged curves are.
        CTMilNoiseCurve standard(0, false);
        standard.SetId(c.id);
        standard.thrust = c.thrust;
        standard.Normalize(true);
        EXPECT_EQ(curves->ValidateRecord(&standard), c.result) << c.id << " " << c.thrust;
    }
}

// Inserting a copy together with its source copies the 18 curves, a rename moves them and a delete
// removes them, while NMIL1's curves stay throughout.
TEST_F(MilNoise, CopiedRenamedAndDeletedIdentifiersTakeTheirCurves) {
    StartWithJet();
    ASSERT_NE(Curves(), nullptr) << Messages();
    CMilNoiseGroupDoc* groups = Groups();
    auto source = Stored<CTMilNoiseGroup>(*groups, "NMIL1");
    ASSERT_NE(source, nullptr);
    CTMilNoiseGroup copy(*source);
    copy.SetId("NMIL2");
    copy.Normalize(true);
    copy.SetFlags(apx::core::kRecordUserData | apx::core::kRecordModified | apx::core::kRecordNew);
    // sources pairs each new record with the record it copies, and that pairing is what carries
    // the curves over.
    std::vector<apx::core::CTDbfObj*> records = {&copy}, sources = {source.get()};
    ASSERT_EQ(groups->InsertRecords(nullptr, records, TRUE, &sources), 0u) << Messages();
    EXPECT_EQ(CountOf(*Curves(), "NMIL2"), 18);

    auto copied = Stored<CTMilNoiseGroup>(*groups, "NMIL2");
    ASSERT_NE(copied, nullptr);
    CTMilNoiseGroup renamed(*copied);
    renamed.SetId("NMIL3");
    renamed.Normalize(true);
    // The old record is passed last, so the update knows which key the curves are moving from.
    ASSERT_EQ(groups->UpdateRecord(nullptr, &renamed, TRUE, FALSE, copied.get()), 0u) << Messages();
    EXPECT_EQ(CountOf(*Curves(), "NMIL2"), 0);
    EXPECT_EQ(CountOf(*Curves(), "NMIL3"), 18);

    auto stored = Stored<CTMilNoiseGroup>(*groups, "NMIL3");
    ASSERT_NE(stored, nullptr);
    std::vector<apx::core::CTDbfObj*> gone = {stored.get()};
    ASSERT_EQ(groups->DeleteRecords(nullptr, gone, TRUE, FALSE), 0u) << Messages();
    EXPECT_EQ(CountOf(*Curves(), "NMIL3"), 0);
    EXPECT_EQ(CountOf(*Curves(), "NMIL1"), 18);
}

// Only afterburner curves matter to the military fixed points; the civil points' class is
// an ordinary related document here.
TEST_F(MilNoise, CurveChangesReachTheMilitaryFixedPointsOnlyWhereAfterburnerIsInvolved) {
    StartWithJet();
    CMilNoiseCurveDoc* curves = Curves();
    ASSERT_NE(curves, nullptr) << Messages();
    // Builds a user curve for NMIL1 with the given mode and thrust, owned by the returned
    // unique_ptr.
    const auto curve = [](char mode, const char* thrust) {
        auto c = std::make_unique<CTMilNoiseCurve>(apx::core::kRecordUserData, false);
        c->SetId("NMIL1");
        c->opMode = mode;
        c->thrust = thrust;
        c->Normalize(true);
        return c;
    };
    const struct {
        int change;
        char mode, oldMode;
        const char* oldThrust;
        BOOL reaches;
    } cases[] = {
        {apx::app::kChangeAdded, 'A', 0, nullptr, FALSE},
        {apx::app::kChangeDeleted, 'X', 0, nullptr, TRUE},
        {apx::app::kChangePastedPair, 'X', 0, nullptr, FALSE},  // pastes with sources stay out
        {4, 'A', 0, nullptr, TRUE},
        {apx::app::kChangeRenamed, 'D', 'A', "100", FALSE},
        {apx::app::kChangeRenamed, 'X', 'A', "100", TRUE},
        {apx::app::kChangeRenamed, 'D', 'X', "100", TRUE},
        {apx::app::kChangeRenamed, 'X', 'X', "100", FALSE},
        {apx::app::kChangeRenamed, 'X', 'X', "96", TRUE},
    };
    // In the rename rows the new curve is always at thrust 100. The change reaches the fixed
    // points when one side is X and the other is not, or when both are X but the thrust moved from
    // 96. An added A curve does not reach them, a deleted X curve does, and code 4 does even with
    // mode A.
    for (const auto& c : cases) {
        const auto changed = curve(c.mode, "100");
        // Cases without an old mode pass a null old record.
        const auto old = c.oldMode != 0 ? curve(c.oldMode, c.oldThrust) : nullptr;
        EXPECT_EQ(curves->AcceptsCascade("CMilProfilePtDoc", c.change, changed.get(), old.get()), c.reaches)
            << c.change << " " << c.oldMode << "->" << c.mode;
    }
    const auto approach = curve('A', "80");
    // For the civil fixed-point class an added approach curve is accepted, unlike the added A row
    // for the military class.
    EXPECT_TRUE(curves->AcceptsCascade("CProfilePtDoc", apx::app::kChangeAdded, approach.get(), nullptr));
}

TEST_F(MilNoise, TheNoiseGraphDrawsTheJetsChosenCurvesInAMilitaryWindow) {
    StartWithJet();
    // Clearing the remembered graph choice keeps an earlier test's selection from carrying over.
    apx::noise::GraphSelection() = {};
    // The handler is set before the command because the dialog opens while SendCommand runs; it
    // picks NMIL1, chooses two curves and confirms.
    script.OnDialog([&](CDialog& dialog) {
        fwtest::Select(&dialog, IDC_GRAPH_NOISE, "NMIL1       ");
        auto& list = dialog.GetDlgItemAs<CListBox>(IDC_GRAPH_CURVES);
        for (int row = 0; row < list.GetCount(); ++row) {
            CString text;
            list.GetText(row, text);
            if (text == "SEL \t-     80.00 - A" || text == "SEL \t-    100.00 - X")
                fwtest::ClickRow(&dialog, IDC_GRAPH_CURVES, row, Qt::ControlModifier);
        }
        fwtest::Click(&dialog, IDC_GRAPH_OK);
    });
    ASSERT_TRUE(fwtest::SendCommand(kMilNoiseGraph));
    CMilNoiseCurveDoc* doc = Curves();
    ASSERT_NE(doc, nullptr);
    auto* chart = dynamic_cast<CFxNoiseChart*>(doc->GetViewOfClass(RUNTIME_CLASS(CFxNoiseChart)));
    ASSERT_NE(chart, nullptr) << Messages();
    ChartControl* control = chart->GetChartControl();
    ASSERT_EQ(control->GetDataSizes().series, 2);
    // The legends drop the tab that the list rows carry.
    EXPECT_STREQ(control->GetShownLegend(0), "SEL -     80.00 - A");
    EXPECT_STREQ(control->GetShownLegend(1), "SEL -    100.00 - X");
    EXPECT_DOUBLE_EQ(control->GetShownValue(0, 3), 90.0);   // the reference SEL at 1000 ft
    EXPECT_DOUBLE_EQ(control->GetShownValue(1, 3), 106.0);
    CString title;
    chart->GetParentFrame()->GetWindowText(title);
    EXPECT_STREQ(title, "Military Noise Graph: NMIL1");
    // The frame gets a fixed size and idle processing runs before saving, so the image is taken at
    // a set layout.
    chart->GetParentFrame()->GetWidget()->resize(720, 480);
    fwtest::RunIdle();
    EXPECT_FALSE(fwtest::SavePng(*chart->GetParentFrame(), "mil_noise_graph").isEmpty());
}

// The flight engine runs as a separate program on the copied study, and its console output goes to
// a file so that any failure can print it.
TEST_F(MilNoise, FlightComputesTheJetsNoisemapDeparture) {
    CopyStudyWithJet();
    const fs::path console = study_ / "flight_console.txt";
    apx::platform::ProcessOptions options;
    options.stdoutFile = console;
    // Both folders are passed with a trailing slash, and the case, the airplane and the two fields
    // after it reappear at the start of the first expected point.
    const int status = apx::platform::runProgram(
        fs::path(APX_BIN_DIR) / "flight",
        {"P", std::string(APX_BIN_DIR) + "/", study_.string() + "/", "CASE1", "MILJET1", "D", "27",
         apx::engines::buildStartToken("")},
        options);
    std::ifstream out(console);
    std::stringstream text;
    text << out.rdbuf();
    // Either status 0 or status 1 passes; any other status fails and prints the console text.
    EXPECT_TRUE(status == 0 || status == 1) << status << "\n" << text.str();
    // The fixed points as the table gives them, the afterburner stretch ending where the
    // thrust changes.
    const std::string dump = Dump(Study("calc_prof_pts.dbf"));
    // Points are matched as substrings of the dump; only the first includes the leading key
    // fields, and the others are matched from a later field on.
    for (const char* point : {"CASE1|MILJET1|D|27|NOISEMAP|1|1|0.0|0.0|10.0|100.00|X|",
                              "|2800.0|0.0|170.0|100.00|X|", "|9000.0|1500.0|230.0|96.00|X|",
                              "|10000.0|1700.0|240.0|95.00|D|", "|60000.0|10000.0|350.0|90.00|D|"})
        EXPECT_NE(dump.find(point), std::string::npos) << point << "\n" << dump << text.str();
    EXPECT_EQ(dump.find("|A|"), std::string::npos) << "only the departure is computed";
}

}  // namespace
}  // namespace aircrafttest
