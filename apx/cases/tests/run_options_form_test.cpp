// Run > Run Options driven as a user drives it, offscreen on a copy of the demo study (one
// scenario SCEN1 of one case, a recursive contour grid on a CONTOUR grid of 16 by 16 nmi):
// the run types and what each stores, the metric boxes, the refinement list and the fixed
// spacing against the point limit, the terrain letters and the fill-in elevation, the
// recursive grid of a scenario of two cases, and the window rendered.
#include "apx/cases/run_options_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>

#include "apx/app/frame/main_frame.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study/study_header.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/grid_records.h"
#include "apx/cases/scenario_records.h"
#include "apx/cases/study_metric.h"
#include "apx/core/values/apx_map.h"
#include "apx/res/ids.h"
#include "cases_test_support.h"
#include "platform/qt/combobox.h"
#include "platform/qt/listbox.h"
#include "scenario_case_support.h"

namespace casestest {
namespace {

namespace fs = std::filesystem;
using apx::cases::CTScenario;

// The one message expected when Audibility is picked for a scenario of two cases.
constexpr const char* kAudibilityRefused =
    "Audibility is not available for scenarios with more than one case.";
// Shown when a fixed spacing would give the contour grid more than 50,000,000 points; the tests
// then expect the spacing back at 1000 ft.
constexpr const char* kSpacingTooSmall =
    "The value for the spacing you entered is too small. APX cannot calculate more than 50000000 "
    "grid points.";

// The sixteen extra-metric boxes, in the order of the scenario letters 21 to 36. SEL is sixth here
// and is stored at kScenFirstMetric + 5.
constexpr int kMetricBoxes[] = {
    IDC_RUNOPT_DNL,   IDC_RUNOPT_CNEL,   IDC_RUNOPT_LAEQ,  IDC_RUNOPT_LAEQD,
    IDC_RUNOPT_LAEQN, IDC_RUNOPT_SEL,    IDC_RUNOPT_LAMAX, IDC_RUNOPT_TALA,
    IDC_RUNOPT_NEF,   IDC_RUNOPT_WECPNL, IDC_RUNOPT_EPNL,  IDC_RUNOPT_PNLTM,
    IDC_RUNOPT_TAPNL, IDC_RUNOPT_CEXP,   IDC_RUNOPT_LCMAX, IDC_RUNOPT_TALC};
// The grid and point boxes that Ambient Screening hides and stores as off.
constexpr int kGridBoxes[] = {IDC_RUNOPT_STANDARD, IDC_RUNOPT_DETAILED, IDC_RUNOPT_SAVE_100,
                              IDC_RUNOPT_POPULATION, IDC_RUNOPT_LOCATION};

class RunOptionsForm : public DemoStudyTest {
protected:
    // The demo copy in metres when `metric`, started; the study's ambient file is a readable
    // grid about the origin when `ambient`, and the terrain folder set when `terrain`.
    void Start(bool metric, bool ambient, bool terrain = true) {
        // Each test works on its own copy of the demo. The header is edited on disk before start,
        // so the study opens metric.
        study_ = app_.CopyDemo();
        ASSERT_FALSE(study_.empty());
        if (metric) {
            ASSERT_TRUE(apptest::EditStudyHeader(study_ / "study.apx",
                                                 [](StudyHeader& h) { h.units = 1; }));
        }
        ASSERT_TRUE(app_.Start({(study_ / "study.apx").string()}));
        StudyHeader& header = app_.App().GetOpenStudy()->GetHeader();
        // The header is changed in memory after the study opens and before the form does, so the
        // form reads these folders from it. An empty text leaves a folder unset.
        header.ambientDir = ambient ? WriteAmbientGrid(header).string().c_str() : "";
        header.terrainDir = terrain ? study_.string().c_str() : "";
    }
    // A grid of 0.05-degree cells from 30 nmi south-west of the study origin to 30 nmi
    // north-east of it.
    fs::path WriteAmbientGrid(const StudyHeader&) {
        const apx::core::ApxMap& map = apx::core::StudyMap();
        double lat = 0, lon = 0, farLat = 0, farLon = 0;
        // The two corners lie 30 nmi each way from the origin, turned into latitude and longitude
        // through the study map.
        EXPECT_TRUE(map.XYToLatLong(-30, -30, &lat, &lon, false));
        EXPECT_TRUE(map.XYToLatLong(30, 30, &farLat, &farLon, false));
        const double cell = 0.05;
        // ceil makes the cells reach the far corner: a span of 1.01 degrees needs 21 cells of
        // 0.05.
        const auto lonCells = static_cast<std::int32_t>(std::ceil((farLon - lon) / cell));
        const auto latCells = static_cast<std::int32_t>(std::ceil((farLat - lat) / cell));
        const fs::path path = study_ / "ambient" / "ambient.bin";
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        // The file holds a header only, in host byte order: latitude, longitude and cell size as
        // three 8-byte doubles, then the longitude and latitude cell counts as 4-byte integers.
        for (double v : {lat, lon, cell}) out.write(reinterpret_cast<const char*>(&v), 8);
        out.write(reinterpret_cast<const char*>(&lonCells), 4);
        out.write(reinterpret_cast<const char*>(&latCells), 4);
        return path;
    }
    void Open() {
        // The command opens the form as a view of the scenario document. The loop takes the first
        // view of type CCaseForm2 and stops there.
        ASSERT_TRUE(fwtest::SendCommand(ID_RUN_OPTIONS));
        CStaticDoc* doc = Scenarios();
        ASSERT_NE(doc, nullptr);
        for (POSITION pos = doc->GetFirstViewPosition(); pos != nullptr && form_ == nullptr;)
            form_ = dynamic_cast<CCaseForm2*>(doc->GetNextView(pos));
        ASSERT_NE(form_, nullptr);
    }
    // SCEN1 gets a second case.
    void AddSecondCase() {
        // The second case is what takes away Audibility and the recursive grid in the tests that
        // call this.
        ASSERT_NO_FATAL_FAILURE(casestest::AddScenarioCase("SCEN1", "CASE2"));
        ASSERT_EQ(Scenarios()->GetScenarioCases("SCEN1").size(), 2u);
    }
    // SCEN1 as stored, changed by `edit` and stored again (before the form opens).
    void EditStored(const std::function<void(CTScenario&)>& edit) {
        // The scenario is changed in a copy, normalized to its stored widths and written back
        // before Open, so the form first shows the edited record.
        auto stored = Stored();
        ASSERT_NE(stored, nullptr);
        edit(*stored);
        stored->Normalize(true);
        ASSERT_EQ(Scenarios()->UpdateRecord(nullptr, stored.get(), TRUE, TRUE), 0u);
    }
    // The CONTOUR grid of SCEN1 with other distances along I and J (its table stays open).
    void SetContourGrid(const char* i, const char* j) {
        // The CONTOUR grid's table for SCEN1 is found or opened and left open. A form already on
        // screen sees the new distances when it next counts points.
        auto* grids =
            dynamic_cast<CAPXDoc*>(apx::cases::FindOrOpenStudyTable(IDR_GRID_TEMPLATE, "SCEN1"));
        ASSERT_NE(grids, nullptr);
        std::vector<std::unique_ptr<apx::core::CTDbfObj>> rows;
        ASSERT_TRUE(grids->GetRecords(nullptr, rows, "CONTOUR "));
        auto* grid = static_cast<apx::cases::CTGrid*>(rows[0].get());
        grid->distanceI = i;
        grid->distanceJ = j;
        ASSERT_EQ(grids->UpdateRecord(nullptr, grid, TRUE, TRUE), 0u);
    }
    std::unique_ptr<CTScenario> Stored() {
        std::vector<std::unique_ptr<apx::core::CTDbfObj>> out;
        // Returns null unless exactly one record matches the padded SCEN1 key.
        if (!Scenarios()->GetRecords(nullptr, out, apx::app::PadKey("SCEN1").c_str()) ||
            out.size() != 1)
            return nullptr;
        // Ownership moves from the vector to the returned pointer.
        return std::unique_ptr<CTScenario>(dynamic_cast<CTScenario*>(out[0].release()));
    }
    CString Text(int id) const { return ControlText(form_, id); }
    bool Visible(int id) const { return IsShown(form_, id); }
    bool Enabled(int id) const { return IsEnabled(form_, id); }
    bool Checked(int id) const { return form_->IsDlgButtonChecked(id) == BST_CHECKED; }
    void SetCheck(int id, bool on) { form_->CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); }
    std::vector<std::string> Entries(int id) const { return fwtest::ComboEntries(form_, id); }
    std::string Selected(int id) const {
        CString text;
        CAPXFormView::GetComboCurSelText(form_, id, text);
        return text.str();
    }
    bool Commit() { return fwtest::SendCommand(ID_EDIT_COMMIT_RECORD); }
    // Returns every message since start, not only the latest, so tests compare the whole list.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const auto& m : script_.Messages()) out.push_back(m.text);
        return out;
    }
    std::string Letters(const CTScenario& s, int first, int last) const {
        std::string out;
        // codes is indexed by the scenario's field number, with both ends included.
        for (int f = first; f <= last; ++f) out += s.codes[static_cast<std::size_t>(f)];
        return out;
    }
    // Terrain from DEM files with missing terrain filled in, without line of sight.
    void ChooseDemWithFillIn() {
        // The fill-in box is shown only for formats that offer it, so the format must be chosen
        // before the box is clicked.
        fwtest::Click(form_, IDC_RUNOPT_DO_TERRAIN);
        fwtest::Select(form_, IDC_RUNOPT_FORMAT, "Digital Elevation Model (DEM)");
        fwtest::Click(form_, IDC_RUNOPT_FILL_IN);
    }
    std::vector<std::string> RefinementsFrom4To(int last) const {
        std::vector<std::string> out;
        // Entries are right-aligned to two characters: " 4" to " 9", then "10" up to last.
        for (int r = 4; r <= last; ++r) out.push_back((r < 10 ? " " : "") + std::to_string(r));
        return out;
    }

    fs::path study_;
    CCaseForm2* form_ = nullptr;
};

TEST_F(RunOptionsForm, ShowsTheDemoScenarioAndRenders) {
    Start(false, true);
    Open();
    // The ambient file written by Start is what makes Audibility available.
    EXPECT_TRUE(form_->IsAudibilityOffered());
    EXPECT_EQ(Entries(IDC_RUNOPT_RUN_TYPE),
              (std::vector<std::string>{"Single-Metric", "Ambient Screening", "Audibility"}));
    EXPECT_EQ(Entries(IDC_RUNOPT_FORMAT),
              (std::vector<std::string>{"3CD/3TX", "GridFloat", "Digital Elevation Model (DEM)"}));
    EXPECT_EQ(Text(IDC_RUNOPT_NAME), "SCEN1");
    fwtest::Type(form_, IDC_RUNOPT_NAME, "OTHER");
    // The name box shows the scenario key and ignores typing.
    EXPECT_EQ(Text(IDC_RUNOPT_NAME), "SCEN1") << "the key is never typed over";
    EXPECT_EQ(Selected(IDC_RUNOPT_RUN_TYPE), "Single-Metric");
    EXPECT_EQ(Selected(IDC_RUNOPT_METRIC), "DNL");
    EXPECT_FALSE(Visible(IDC_RUNOPT_FAMILY));
    // Recursive grid: refinement, tolerance and cutoffs, no spacing or point count.
    EXPECT_TRUE(Checked(IDC_RUNOPT_DO_CONTOURS));
    EXPECT_TRUE(Checked(IDC_RUNOPT_RECURSIVE));
    EXPECT_TRUE(Enabled(IDC_RUNOPT_RECURSIVE));
    EXPECT_FALSE(Checked(IDC_RUNOPT_FIXED_GRID));
    for (int id : {IDC_RUNOPT_REFINEMENT, IDC_RUNOPT_TOLERANCE, IDC_RUNOPT_LOW, IDC_RUNOPT_HIGH})
        EXPECT_TRUE(Visible(id)) << id;
    for (int id :
         {IDC_RUNOPT_SPACING, IDC_RUNOPT_POINTS, IDC_RUNOPT_REFINEMENT_BY, IDC_RUNOPT_SPACING_BY})
        EXPECT_FALSE(Visible(id)) << id;
    EXPECT_EQ(Selected(IDC_RUNOPT_REFINEMENT), " 8");
    EXPECT_EQ(Text(IDC_RUNOPT_TOLERANCE), "0.25");
    EXPECT_EQ(Text(IDC_RUNOPT_LOW), "55.0");
    // DNL runs as the metric: its box is no extra metric.
    EXPECT_FALSE(Enabled(IDC_RUNOPT_DNL));
    EXPECT_TRUE(Enabled(IDC_RUNOPT_SEL));
    EXPECT_FALSE(Checked(IDC_RUNOPT_DO_TERRAIN));
    EXPECT_FALSE(Visible(IDC_RUNOPT_FORMAT));
    EXPECT_FALSE(Visible(IDC_RUNOPT_FILL_IN));
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
    // Rendering must give an image both before and after the fixed-grid and terrain controls are
    // shown.
    EXPECT_FALSE(fwtest::SavePng(*form_->GetParentFrame(), "run_options_form").isEmpty());

    // The fixed grid with its spacing, and the terrain controls, rendered too.
    fwtest::Click(form_, IDC_RUNOPT_FIXED_GRID);
    fwtest::Click(form_, IDC_RUNOPT_SPACING_BY);
    fwtest::Click(form_, IDC_RUNOPT_DO_TERRAIN);
    fwtest::Select(form_, IDC_RUNOPT_FORMAT, "GridFloat");
    fwtest::Click(form_, IDC_RUNOPT_FILL_IN);
    EXPECT_FALSE(fwtest::SavePng(*form_->GetParentFrame(), "run_options_form_fixed").isEmpty());
}

// The metric list of an open Run Options window offers the study's metrics only: one
// deleted in the metric table leaves it, one renamed there takes its new name.
TEST_F(RunOptionsForm, TheMetricListFollowsTheStudysMetricTable) {
    Start(false, true);
    CStudyMetricDoc* metrics = Metrics();
    ASSERT_NE(metrics, nullptr);
    // Two extra metrics are added to the study's table before the form opens, so its metric list
    // starts with them.
    for (const char* name : {"ABC", "XYZ"}) {
        apx::cases::CTStudyMetric metric(apx::core::kRecordUserData, true);
        metric.SetName(name);
        metric.Normalize(true);
        ASSERT_EQ(metrics->AddRecord(nullptr, &metric, TRUE, TRUE), 0u) << name;
    }
    Open();
    auto listed = [this](const char* name) {
        const auto entries = Entries(IDC_RUNOPT_METRIC);
        return std::find(entries.begin(), entries.end(), name) != entries.end();
    };
    ASSERT_TRUE(listed("ABC"));
    ASSERT_TRUE(listed("XYZ"));

    // Reads a metric back by its index key into a text record, the form that the table's delete
    // and update take. Returns null when the name is not stored.
    auto stored = [metrics](const char* name) -> std::unique_ptr<apx::cases::CTStudyMetric> {
        auto text = std::make_unique<apx::cases::CTStudyMetric>(apx::core::kRecordUserData, false);
        text->SetName(name);
        CString index;
        text->GetIndexKey(index);
        const apx::core::CDbfObj* record = metrics->FindRecord(index);
        if (record == nullptr) return nullptr;
        text->SetFromRecord(record);
        return text;
    };
    auto abc = stored("ABC");
    ASSERT_NE(abc, nullptr);
    CAPXDoc::Records deleted{abc.get()};
    // Deleting from the table while the form is open must remove ABC from the list at once.
    EXPECT_EQ(metrics->DeleteRecords(nullptr, deleted, TRUE, TRUE), 0u);
    EXPECT_FALSE(listed("ABC"));

    auto xyz = stored("XYZ");
    ASSERT_NE(xyz, nullptr);
    xyz->SetName("XYW");
    xyz->Normalize(true);
    // The rename is an update of the same record. The list swaps XYZ for XYW and keeps the
    // scenario's chosen DNL.
    EXPECT_EQ(metrics->UpdateRecord(nullptr, xyz.get(), TRUE, TRUE), 0u);
    EXPECT_FALSE(listed("XYZ"));
    EXPECT_TRUE(listed("XYW"));
    EXPECT_EQ(Selected(IDC_RUNOPT_METRIC), "DNL") << "the scenario's own metric stays chosen";
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

TEST_F(RunOptionsForm, EachRunTypeStoresWhatItRuns) {
    Start(false, true);
    // A last run and a duration are stored first, so the commits below can be seen to clear them.
    EditStored([](CTScenario& s) {
        s.texts[apx::cases::kScenLastRun] = "01-Jan-24 10:00";
        s.texts[apx::cases::kScenDuration] = " 001:02:05";
    });
    Open();
    EXPECT_EQ(Text(IDC_RUNOPT_LAST_RUN), "01-Jan-24 10:00");

    // Ambient Screening: no contours, grids, points or extra metrics, whatever the hidden
    // boxes hold.
    fwtest::Select(form_, IDC_RUNOPT_RUN_TYPE, "Ambient Screening");
    EXPECT_FALSE(Visible(IDC_RUNOPT_METRIC));
    EXPECT_FALSE(Visible(IDC_RUNOPT_DO_CONTOURS));
    EXPECT_FALSE(Visible(IDC_RUNOPT_CONTOUR_GROUP));
    EXPECT_FALSE(Visible(IDC_RUNOPT_STANDARD));
    EXPECT_TRUE(Visible(IDC_RUNOPT_GROUND));
    // Every hidden grid, point and metric box is checked, yet Ambient Screening stores none of
    // them.
    for (int id : kGridBoxes) SetCheck(id, true);
    for (int id : kMetricBoxes) SetCheck(id, true);
    SetCheck(IDC_RUNOPT_DO_CONTOURS, true);
    ASSERT_TRUE(Commit());
    auto stored = Stored();
    ASSERT_NE(stored, nullptr);
    // Ambient Screening stores run type 'C' and the metric name "SCREEN".
    EXPECT_EQ(stored->codes[apx::cases::kScenRunType], 'C');
    EXPECT_STREQ(stored->texts[apx::cases::kScenMetric], "SCREEN");
    EXPECT_EQ(Letters(*stored, 7, 12), "NNNNNN");
    EXPECT_EQ(Letters(*stored, 21, 36), std::string(16, 'N'));
    // A committed change leaves no last run.
    EXPECT_STREQ(stored->texts[apx::cases::kScenLastRun].str().c_str(),
                 std::string(15, ' ').c_str());
    EXPECT_STREQ(stored->texts[apx::cases::kScenDuration].str().c_str(),
                 std::string(10, ' ').c_str());

    // Audibility: the four grid and point boxes stay, 100% flights are never saved.
    fwtest::Select(form_, IDC_RUNOPT_RUN_TYPE, "Audibility");
    for (int id :
         {IDC_RUNOPT_STANDARD, IDC_RUNOPT_DETAILED, IDC_RUNOPT_POPULATION, IDC_RUNOPT_LOCATION})
        EXPECT_TRUE(Visible(id)) << id;
    EXPECT_FALSE(Visible(IDC_RUNOPT_SAVE_100));
    EXPECT_FALSE(Visible(IDC_RUNOPT_DNL));
    EXPECT_TRUE(Visible(IDC_RUNOPT_DO_CONTOURS));
    // For Audibility, contours stay visible but unchecked.
    EXPECT_FALSE(Checked(IDC_RUNOPT_DO_CONTOURS));
    fwtest::Click(form_, IDC_RUNOPT_DETAILED);
    // SAVE_100 and TALA are checked while hidden. Only the Detailed click reaches the stored
    // letters, as the single Y in "NNYNNN" shows.
    SetCheck(IDC_RUNOPT_SAVE_100, true);
    SetCheck(IDC_RUNOPT_TALA, true);
    ASSERT_TRUE(Commit());
    stored = Stored();
    EXPECT_EQ(stored->codes[apx::cases::kScenRunType], 'A');
    // Audibility stores run type 'A' and metric "TAUD" padded to the 6 characters of its field.
    EXPECT_STREQ(stored->texts[apx::cases::kScenMetric], "TAUD  ");
    EXPECT_EQ(Letters(*stored, 7, 12), "NNYNNN");
    EXPECT_EQ(Letters(*stored, 21, 36), std::string(16, 'N'));

    // Back to Single-Metric: the defaults on a fixed grid, by refinement or spacing as the
    // scenario stores it.
    fwtest::Select(form_, IDC_RUNOPT_RUN_TYPE, "Single-Metric");
    // Returning to Single-Metric brings back the defaults: contours on a fixed grid, DNL, and a
    // high cutoff of 85.
    EXPECT_TRUE(Checked(IDC_RUNOPT_DO_CONTOURS));
    EXPECT_TRUE(Checked(IDC_RUNOPT_FIXED_GRID));
    EXPECT_FALSE(Checked(IDC_RUNOPT_RECURSIVE));
    EXPECT_EQ(Selected(IDC_RUNOPT_METRIC), "DNL");
    EXPECT_EQ(Text(IDC_RUNOPT_HIGH), "  85.0");
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
    ASSERT_TRUE(Commit());
    stored = Stored();
    EXPECT_EQ(stored->codes[apx::cases::kScenRunType], 'S');
    EXPECT_STREQ(stored->texts[apx::cases::kScenMetric], "DNL   ");
    // A fixed grid is stored as contour letter 'B' with recursive 'N', and the cutoff in its
    // 6-wide field.
    EXPECT_EQ(stored->codes[apx::cases::kScenContour], 'B');
    EXPECT_EQ(stored->codes[apx::cases::kScenRecursive], 'N');
    EXPECT_STREQ(stored->texts[apx::cases::kScenHighCutoff], "  85.0");
}

TEST_F(RunOptionsForm, AudibilityNeedsTheAmbientFileAndOneCase) {
    // Without a readable ambient file: two run types, and an Audibility scenario is shown
    // as a Single-Metric DNL run.
    Start(false, false);
    // The stored scenario asks for Audibility, but Start(false, false) set no ambient file.
    EditStored([](CTScenario& s) {
        s.codes[apx::cases::kScenRunType] = 'A';
        s.texts[apx::cases::kScenMetric] = "TAUD";
    });
    Open();
    EXPECT_FALSE(form_->IsAudibilityOffered());
    EXPECT_EQ(Entries(IDC_RUNOPT_RUN_TYPE),
              (std::vector<std::string>{"Single-Metric", "Ambient Screening"}));
    // With Audibility not offered, the stored 'A' is shown as Single-Metric with DNL.
    EXPECT_EQ(Selected(IDC_RUNOPT_RUN_TYPE), "Single-Metric");
    EXPECT_EQ(Selected(IDC_RUNOPT_METRIC), "DNL");
}

TEST_F(RunOptionsForm, AScenarioOfTwoCasesHasNeitherAudibilityNorTheRecursiveGrid) {
    Start(false, true);
    AddSecondCase();
    Open();
    // Stored with a recursive grid: shown and stored as a fixed grid.
    EXPECT_FALSE(Checked(IDC_RUNOPT_RECURSIVE));
    EXPECT_FALSE(Enabled(IDC_RUNOPT_RECURSIVE));
    EXPECT_TRUE(Checked(IDC_RUNOPT_FIXED_GRID));
    EXPECT_TRUE(Checked(IDC_RUNOPT_REFINEMENT_BY)) << "the stored choice of refinement";
    EXPECT_TRUE(Visible(IDC_RUNOPT_POINTS));

    fwtest::Select(form_, IDC_RUNOPT_RUN_TYPE, "Audibility");
    // Picking Audibility raises exactly one message, and the selection falls back to Single-Metric
    // with its metric list.
    EXPECT_EQ(Shown(), (std::vector<std::string>{kAudibilityRefused}));
    EXPECT_EQ(Selected(IDC_RUNOPT_RUN_TYPE), "Single-Metric");
    EXPECT_TRUE(Visible(IDC_RUNOPT_METRIC));
    EXPECT_FALSE(Enabled(IDC_RUNOPT_RECURSIVE));
    // The commit writes the fallback: Single-Metric on a fixed grid.
    ASSERT_TRUE(Commit());
    const auto stored = Stored();
    EXPECT_EQ(stored->codes[apx::cases::kScenRunType], 'S');
    EXPECT_EQ(stored->codes[apx::cases::kScenContour], 'B');
    EXPECT_EQ(stored->codes[apx::cases::kScenRecursive], 'N');
}

TEST_F(RunOptionsForm, TheRunMetricIsNoExtraMetric) {
    Start(false, false);
    // SCEN2 runs SEL.
    ASSERT_EQ(Scenarios()->CopyScenario("SCEN1", "SCEN2"), 0u);
    std::vector<std::unique_ptr<apx::core::CTDbfObj>> rows;
    ASSERT_TRUE(Scenarios()->GetRecords(nullptr, rows, apx::app::PadKey("SCEN2").c_str()));
    auto& scen2 = static_cast<CTScenario&>(*rows[0]);
    scen2.texts[apx::cases::kScenMetric] = "SEL";
    scen2.Normalize(true);
    ASSERT_EQ(Scenarios()->UpdateRecord(nullptr, &scen2, TRUE, TRUE), 0u);
    Open();
    // The record list is sorted by key, so row 1 is SCEN2 and row 0 is SCEN1. Each switch moves
    // the disabled box to that scenario's run metric.
    fwtest::ClickRow(form_, CAPXFormView::kRecordList, 1);
    ASSERT_EQ(Text(IDC_RUNOPT_NAME), "SCEN2");
    for (int id : kMetricBoxes) EXPECT_EQ(Enabled(id), id != IDC_RUNOPT_SEL) << id;
    fwtest::ClickRow(form_, CAPXFormView::kRecordList, 0);
    ASSERT_EQ(Text(IDC_RUNOPT_NAME), "SCEN1");
    for (int id : kMetricBoxes) EXPECT_EQ(Enabled(id), id != IDC_RUNOPT_DNL) << id;

    // Making SEL the run metric disables and unchecks its box and enables DNL again.
    fwtest::Select(form_, IDC_RUNOPT_METRIC, "SEL");
    for (int id : kMetricBoxes) EXPECT_EQ(Enabled(id), id != IDC_RUNOPT_SEL) << id;
    EXPECT_FALSE(Checked(IDC_RUNOPT_SEL));
    fwtest::Click(form_, IDC_RUNOPT_SEL);
    EXPECT_FALSE(Checked(IDC_RUNOPT_SEL)) << "a disabled box takes no click";
    // DNL is checked while it is an extra metric, then picked as the run metric, which clears its
    // box.
    fwtest::Click(form_, IDC_RUNOPT_DNL);
    fwtest::Select(form_, IDC_RUNOPT_METRIC, "DNL");
    for (int id : kMetricBoxes) EXPECT_EQ(Enabled(id), id != IDC_RUNOPT_DNL) << id;
    EXPECT_FALSE(Checked(IDC_RUNOPT_DNL));
    // SEL is now an extra metric, so the click checks it.
    fwtest::Click(form_, IDC_RUNOPT_SEL);
    ASSERT_TRUE(Commit());
    const auto stored = Stored();
    EXPECT_STREQ(stored->texts[apx::cases::kScenMetric], "DNL   ");
    // DNL's letter is stored as 'N', and SEL's, at kScenFirstMetric + 5, as 'Y'.
    EXPECT_EQ(stored->codes[apx::cases::kScenFirstMetric], 'N');
    EXPECT_EQ(stored->codes[apx::cases::kScenFirstMetric + 5], 'Y') << "SEL";
}

TEST_F(RunOptionsForm, SavingAllFlightsGoesWithDetailedGrids) {
    Start(false, false);
    Open();
    ASSERT_FALSE(Checked(IDC_RUNOPT_DETAILED));  // the demo's
    EXPECT_FALSE(Enabled(IDC_RUNOPT_SAVE_100));
    // IsControlEnabled with TRUE applies the form's own enabling rule, which keeps SAVE_100 off
    // while Detailed is off.
    EXPECT_FALSE(form_->IsControlEnabled(form_->GetDlgItem(IDC_RUNOPT_SAVE_100), TRUE))
        << "enabling the form's controls leaves it disabled";
    fwtest::Click(form_, IDC_RUNOPT_DETAILED);
    EXPECT_TRUE(Enabled(IDC_RUNOPT_SAVE_100));
    EXPECT_TRUE(form_->IsControlEnabled(form_->GetDlgItem(IDC_RUNOPT_SAVE_100), TRUE));
    fwtest::Click(form_, IDC_RUNOPT_SAVE_100);
    // Clearing Detailed disables SAVE_100 again even though it is checked.
    fwtest::Click(form_, IDC_RUNOPT_DETAILED);
    EXPECT_FALSE(Enabled(IDC_RUNOPT_SAVE_100));
}

TEST_F(RunOptionsForm, TheRefinementListStopsAtTheGridPointLimit) {
    Start(false, false);
    // The CONTOUR grid becomes 6 by 6 nmi before the form opens.
    SetContourGrid("6.0", "6.0");
    Open();
    fwtest::Click(form_, IDC_RUNOPT_FIXED_GRID);
    EXPECT_TRUE(Checked(IDC_RUNOPT_REFINEMENT_BY));
    EXPECT_FALSE(Checked(IDC_RUNOPT_RECURSIVE));
    fwtest::Select(form_, IDC_RUNOPT_REFINEMENT, " 5");
    // 1089 is 33 by 33 points. The refinement list runs from 4 to 12 for this grid.
    EXPECT_EQ(Text(IDC_RUNOPT_POINTS), "1089");
    EXPECT_EQ(Entries(IDC_RUNOPT_REFINEMENT), RefinementsFrom4To(12));
    EXPECT_EQ(Selected(IDC_RUNOPT_REFINEMENT), " 5");

    // The table is changed with the form open; the next selection takes the new distances.
    SetContourGrid("300.0", "300.0");
    fwtest::Select(form_, IDC_RUNOPT_REFINEMENT, " 8");
    EXPECT_EQ(Entries(IDC_RUNOPT_REFINEMENT), RefinementsFrom4To(7));
    // At 300 nmi the list ends at 7, so the chosen 8 drops to 7.
    EXPECT_EQ(Selected(IDC_RUNOPT_REFINEMENT), " 7");
    EXPECT_EQ(Text(IDC_RUNOPT_POINTS), "1089")
        << "the count of a grid beyond the limit is not shown";
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

TEST_F(RunOptionsForm, WithoutAContourGridThereAreNoPoints) {
    Start(false, false);
    SetContourGrid("300.0", "300.0");
    Open();
    fwtest::Click(form_, IDC_RUNOPT_FIXED_GRID);
    fwtest::Select(form_, IDC_RUNOPT_REFINEMENT, " 6");
    ASSERT_EQ(Entries(IDC_RUNOPT_REFINEMENT), RefinementsFrom4To(7));
    // 2417 squared is 5,841,889.
    EXPECT_EQ(Text(IDC_RUNOPT_POINTS), "5841889");  // 2417 a side

    // The grid renamed: the count is 0 and the list is kept.
    auto* grids =
        dynamic_cast<CAPXDoc*>(apx::cases::FindOrOpenStudyTable(IDR_GRID_TEMPLATE, "SCEN1"));
    std::vector<std::unique_ptr<apx::core::CTDbfObj>> rows;
    ASSERT_TRUE(grids->GetRecords(nullptr, rows, "CONTOUR "));
    // After the rename, SCEN1 has no grid keyed CONTOUR.
    static_cast<apx::cases::CTGrid&>(*rows[0]).SetId("CONTOUR2");
    ASSERT_EQ(grids->UpdateRecord(nullptr, rows[0].get(), TRUE, TRUE), 0u);
    rows.clear();
    ASSERT_FALSE(grids->GetRecords(nullptr, rows, "CONTOUR "));
    fwtest::Select(form_, IDC_RUNOPT_REFINEMENT, " 5");
    // Without that grid the count is 0, and the refinement list built earlier is kept.
    EXPECT_EQ(Text(IDC_RUNOPT_POINTS), "0");
    EXPECT_EQ(Entries(IDC_RUNOPT_REFINEMENT), RefinementsFrom4To(7));
    fwtest::Click(form_, IDC_RUNOPT_SPACING_BY);
    // Switching to spacing also gives 0.
    EXPECT_EQ(Text(IDC_RUNOPT_POINTS), "0");
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

TEST_F(RunOptionsForm, AFixedSpacingBeyondTheLimitIsReplacedByOneThatFits) {
    Start(false, false);
    Open();
    fwtest::Click(form_, IDC_RUNOPT_FIXED_GRID);
    fwtest::Click(form_, IDC_RUNOPT_SPACING_BY);
    EXPECT_TRUE(Visible(IDC_RUNOPT_SPACING));
    EXPECT_TRUE(Visible(IDC_RUNOPT_SPACING_FT));
    EXPECT_FALSE(Visible(IDC_RUNOPT_SPACING_M));
    EXPECT_FALSE(Visible(IDC_RUNOPT_REFINEMENT));
    EXPECT_FALSE(Visible(IDC_RUNOPT_LOW));
    // 16 nmi is about 97,218 ft, so 1000 ft steps give 98 points a side, and 98 × 98 = 9604.
    EXPECT_EQ(Text(IDC_RUNOPT_POINTS), "9604") << "the demo's 1000 ft";

    fwtest::Type(form_, IDC_RUNOPT_SPACING, "100");
    fwtest::Click(form_, IDC_RUNOPT_SPACING_BY);
    // At 100 ft a side has 973 points, and 973 × 973 = 946,729 is under the limit, so no message
    // appears.
    EXPECT_EQ(Text(IDC_RUNOPT_POINTS), "946729");
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());

    // At 10 ft a side would have about 9,722 points, some 94.5 million in all. That is over
    // 50,000,000, so the message appears and the spacing returns to 1000.0 with its 9604 points.
    fwtest::Type(form_, IDC_RUNOPT_SPACING, "10");
    fwtest::Click(form_, IDC_RUNOPT_SPACING_BY);
    EXPECT_EQ(Shown(), (std::vector<std::string>{kSpacingTooSmall}));
    EXPECT_EQ(Text(IDC_RUNOPT_SPACING), "1000.0");
    EXPECT_EQ(Text(IDC_RUNOPT_POINTS), "9604");

    ASSERT_TRUE(Commit());
    const auto stored = Stored();
    EXPECT_EQ(stored->codes[apx::cases::kScenContour], 'B');
    // A spacing is stored with refinement-chosen 'N' and the spacing in a 7-wide field.
    EXPECT_EQ(stored->codes[apx::cases::kScenRefinementChosen], 'N');
    EXPECT_STREQ(stored->texts[apx::cases::kScenSpacing], " 1000.0");
}

TEST_F(RunOptionsForm, AStoredSpacingBeyondTheLimitWarnsWhenShown) {
    Start(false, false);
    // A 10 ft spacing written straight into the table does not pass through the form's check.
    EditStored([](CTScenario& s) {
        s.codes[apx::cases::kScenContour] = 'B';
        s.codes[apx::cases::kScenRecursive] = 'N';
        s.codes[apx::cases::kScenRefinementChosen] = 'N';
        s.texts[apx::cases::kScenSpacing] = "10.0";
    });
    Open();
    // The check runs when the record is shown, with the same message and replacement.
    EXPECT_EQ(Shown(), (std::vector<std::string>{kSpacingTooSmall}));
    EXPECT_TRUE(Checked(IDC_RUNOPT_FIXED_GRID));
    EXPECT_TRUE(Checked(IDC_RUNOPT_SPACING_BY));
    EXPECT_EQ(Text(IDC_RUNOPT_SPACING), "1000.0");
    EXPECT_EQ(Text(IDC_RUNOPT_POINTS), "9604");

    // Scenarios are added and deleted in Setup > Scenarios only.
    fwtest::SendCommand(ID_EDIT_ADD_RECORD);
    // Add and delete sent to this form leave the table, the record list and the message list
    // unchanged.
    fwtest::SendCommand(ID_EDIT_DELETE_RECORDS);
    EXPECT_EQ(Keys(Scenarios()), (std::vector<std::string>{"SCEN1"}));
    EXPECT_EQ(form_->GetDlgItemAs<CListBox>(CAPXFormView::kRecordList).GetCount(), 1);
    EXPECT_EQ(Shown().size(), 1u) << testing::PrintToString(script_.Texts());
}

TEST_F(RunOptionsForm, AMetricStudyProposesThousandFootStepsInMetres) {
    Start(true, false);
    Open();
    fwtest::Click(form_, IDC_RUNOPT_FIXED_GRID);
    fwtest::Click(form_, IDC_RUNOPT_SPACING_BY);
    EXPECT_TRUE(Visible(IDC_RUNOPT_SPACING_M));
    EXPECT_FALSE(Visible(IDC_RUNOPT_SPACING_FT));
    // 3 m is 9.84 ft: 9878 points a side.
    fwtest::Type(form_, IDC_RUNOPT_SPACING, "3");
    fwtest::Click(form_, IDC_RUNOPT_SPACING_BY);
    EXPECT_EQ(Shown(), (std::vector<std::string>{kSpacingTooSmall}));
    // The replacement is 1000 ft written in metres, 304.8, which gives the same 9604 points.
    EXPECT_EQ(Text(IDC_RUNOPT_SPACING), "304.8");
    EXPECT_EQ(Text(IDC_RUNOPT_POINTS), "9604");
}

TEST_F(RunOptionsForm, TerrainControlsMakeTheTerrainLetter) {
    Start(false, false);
    Open();
    // Turning terrain on shows the format and line-of-sight controls, with 3CD/3TX selected first.
    fwtest::Click(form_, IDC_RUNOPT_DO_TERRAIN);
    EXPECT_TRUE(Visible(IDC_RUNOPT_FORMAT));
    EXPECT_TRUE(Visible(IDC_RUNOPT_LINE_OF_SIGHT));
    EXPECT_FALSE(Visible(IDC_RUNOPT_FILL_IN)) << "3CD/3TX without line of sight has no fill-in";
    fwtest::Select(form_, IDC_RUNOPT_FORMAT, "GridFloat");
    EXPECT_TRUE(Visible(IDC_RUNOPT_FILL_IN));
    EXPECT_FALSE(Checked(IDC_RUNOPT_FILL_IN));
    // The value box is enabled only while fill-in is checked.
    EXPECT_FALSE(Enabled(IDC_RUNOPT_FILL_IN_VALUE));
    EXPECT_TRUE(Visible(IDC_RUNOPT_FILL_IN_FT));

    // Each pass sets the boxes, commits, and shows the stored scenario again.
    const struct {
        const char* format;
        bool lineOfSight, fillIn;
        char letter;
    } cases[] = {
        {"Digital Elevation Model (DEM)", false, true, 'J'},
        {"Digital Elevation Model (DEM)", true, true, 'H'},
        {"Digital Elevation Model (DEM)", true, false, 'G'},
        {"3CD/3TX", true, true, 'B'},
        {"3CD/3TX", true, false, 'A'},
        {"3CD/3TX", false, false, 'Y'},
        {"GridFloat", false, true, 'I'},
        {"GridFloat", true, true, 'E'},
    };
    // Each pass picks the format and clicks line of sight and fill-in only where they differ,
    // since a click toggles. It then commits and redisplays the stored record to check that the
    // form reads the letter back.
    for (const auto& c : cases) {
        fwtest::Select(form_, IDC_RUNOPT_FORMAT, c.format);
        if (Checked(IDC_RUNOPT_LINE_OF_SIGHT) != c.lineOfSight)
            fwtest::Click(form_, IDC_RUNOPT_LINE_OF_SIGHT);
        // Fill-in is clicked only while visible; for 3CD/3TX without line of sight it is hidden,
        // and that case asks for none.
        if (Visible(IDC_RUNOPT_FILL_IN) && Checked(IDC_RUNOPT_FILL_IN) != c.fillIn)
            fwtest::Click(form_, IDC_RUNOPT_FILL_IN);
        EXPECT_EQ(Enabled(IDC_RUNOPT_FILL_IN_VALUE), c.fillIn) << c.letter;
        if (c.fillIn) fwtest::Type(form_, IDC_RUNOPT_FILL_IN_VALUE, "1200");
        ASSERT_TRUE(Commit());
        EXPECT_EQ(Stored()->codes[apx::cases::kScenTerrain], c.letter)
            << c.format << c.lineOfSight << c.fillIn;
        // Redisplays the current record from the table, so the checks below read what was stored.
        form_->ShowRecord(nullptr);
        EXPECT_EQ(Selected(IDC_RUNOPT_FORMAT), c.format) << c.letter;
        EXPECT_EQ(Checked(IDC_RUNOPT_LINE_OF_SIGHT), c.lineOfSight) << c.letter;
        EXPECT_EQ(Visible(IDC_RUNOPT_FILL_IN), c.letter != 'Y') << c.letter;
    }
    // The last fill-in typed, 1200, is stored right-aligned in 5 places.
    EXPECT_STREQ(Stored()->texts[apx::cases::kScenFillIn], " 1200");
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());

    fwtest::Click(form_, IDC_RUNOPT_DO_TERRAIN);
    EXPECT_FALSE(Visible(IDC_RUNOPT_FORMAT));
    EXPECT_FALSE(Visible(IDC_RUNOPT_LINE_OF_SIGHT));
    ASSERT_TRUE(Commit());
    // Terrain turned off stores 'N'.
    EXPECT_EQ(Stored()->codes[apx::cases::kScenTerrain], 'N');
}

TEST_F(RunOptionsForm, TheFillInElevationIsCheckedInTheStudysUnits) {
    // The third false leaves the study without a terrain folder, which the accepted commit below
    // warns about.
    Start(false, false, false);
    Open();
    ChooseDemWithFillIn();
    // The refused values mark out the check in feet: 30001 is too large, -601 too small, an empty
    // box is missing and 1.5 has the wrong format.
    const std::string field = "The value for field: \"Fill In Missing Terrain\" ";
    const struct {
        const char* typed;
        std::string message;
    } refused[] = {
        {"30001", field + "is too large.\nPlease enter a valid value."},
        {"-601", field + "is too small.\nPlease enter a valid value."},
        {"", field + "is missing.\nPlease enter a valid value."},
        {"1.5", "The format of field: \"Fill In Missing Terrain\" is incorrect."},
    };
    for (const auto& r : refused) {
        const std::size_t before = script_.Messages().size();
        // The empty text is set directly, since there are no characters to type.
        if (*r.typed == '\0')
            form_->SetDlgItemText(IDC_RUNOPT_FILL_IN_VALUE, "");
        else
            fwtest::Type(form_, IDC_RUNOPT_FILL_IN_VALUE, r.typed);
        ASSERT_TRUE(Commit());
        ASSERT_GT(script_.Messages().size(), before) << r.typed;
        EXPECT_EQ(script_.Messages()[before].text, r.message);
        // Each refused commit leaves the stored terrain letter at 'N'.
        EXPECT_EQ(Stored()->codes[apx::cases::kScenTerrain], 'N') << "nothing stored";
    }
    // Accepted, with only the warning that the study has no terrain folder.
    const std::size_t before = script_.Messages().size();
    fwtest::Type(form_, IDC_RUNOPT_FILL_IN_VALUE, "30000");
    ASSERT_TRUE(Commit());
    // Exactly one message, the terrain folder warning, appears, and the value is stored anyway.
    ASSERT_EQ(script_.Messages().size(), before + 1);
    EXPECT_EQ(script_.Messages()[before].text,
              "Please select the terrain directory \nfrom Setup//File-Locations menu");
    EXPECT_EQ(Stored()->codes[apx::cases::kScenTerrain], 'J');
    // 30000 fills the 5-wide field.
    EXPECT_STREQ(Stored()->texts[apx::cases::kScenFillIn], "30000");
}

TEST_F(RunOptionsForm, AMetricFillInOf9144MetresIs30000Feet) {
    // Terrain defaults to on here, so the study has a terrain folder and no warning is expected.
    Start(true, false);
    Open();
    ChooseDemWithFillIn();
    EXPECT_TRUE(Visible(IDC_RUNOPT_FILL_IN_M));
    EXPECT_FALSE(Visible(IDC_RUNOPT_FILL_IN_FT));
    // 9144 m is exactly 30000 ft (9144 / 0.3048), the largest value accepted above, so a metric
    // study takes it without a message.
    fwtest::Type(form_, IDC_RUNOPT_FILL_IN_VALUE, "9144");
    ASSERT_TRUE(Commit());
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(Stored()->codes[apx::cases::kScenTerrain], 'J');
}

}  // namespace
}  // namespace casestest
