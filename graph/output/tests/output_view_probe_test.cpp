// Noise at the cursor over output windows on a copy of the demo study, with a fake
// contouring link: what the first pane reads, when the link and the grid are loaded, and
// which outputs are probed at all.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "apx/app/testing/app_driver.h"
#include "apx/core/tests/dbf_test_support.h"
#include "graph/output/grid_probe.h"
#include "graph/output/output_view.h"
#include "graph/output/tests/contour_fixture.h"
#include "graph/output/tests/output_host.h"
#include "graph/tracks/testing/canvas_probe.h"
#include "graph/tracks/testing/demo_view_fixture.h"
#include "graph/tracks/testing/view_opening.h"
#include "graph/tracks/track_data_host.h"
#include "platform/qt/dialog.h"
#include "platform/qt/frame.h"
#include "platform/qt/testing/fwtest.h"
#include "platform/qt/winapp.h"

namespace {

namespace fs = std::filesystem;
using graph::output::GridProbe;

// Document template id for these windows, registered in SetUp.
constexpr UINT kNoiseProbeTemplate = 39004;
// Feet in a nautical mile, about 6076.1155, to compare the link's queries with nmi positions.
constexpr double kProbeFeetPerNmi = 1852.0 / 0.3048;
// The wait window text is compared verbatim, doubled slash included.
constexpr char kProbeWaitText[] =
    "Loading ZONTRA.GRD file to display noise-at-cursor. You can turn off this function in "
    "Windows//Options.";

// Answers every query with `value`; records what it is asked.
class FakeLink : public graph::output::NoiseGridLink {
public:
    // Counts loads and answers loadCode, 0 unless a test changes it.
    int Load() override {
        ++loads;
        return loadCode;
    }
    void LoadGrid(const char* path) override {
        // Records the name of the folder holding the grid: ".../OUT1/zontra.grd" gives "OUT1".
        grids.push_back(fs::path(path).parent_path().filename().string());
        error = failGrid ? 1 : 0;
    }
    void DeleteGrid() override { ++deletes; }
    void ComputeValue(float x, float y, float* v) override {
        // Every query is recorded before it is answered with `value`; failQuery leaves the error
        // set afterwards.
        queries.emplace_back(x, y);
        *v = value;
        error = failQuery ? 1 : 0;
    }
    int HasError() override { return error; }
    void ResetError() override { error = 0; }
    void ErrorMessage(char* buffer, int size) override {
        // The text a test then finds inside the message box shown for a failed grid.
        std::snprintf(buffer, size, "Grid file is damaged");
    }

    int loadCode = 0;
    bool failGrid = false, failQuery = false;
    // The default value reads "DNL 62.3" in the pane.
    float value = 62.3F;
    int loads = 0, deletes = 0, error = 0;
    std::vector<std::string> grids;
    std::vector<std::pair<float, float>> queries;
};

// The output folder host that also records the wait windows and answers the noise option.
class ProbeHost : public graph::output::testing::OutputFolderHost {
public:
    // Records the text and returns no window, so nothing is shown and the order of waits can be
    // checked.
    std::unique_ptr<CDialog> ShowWaitWindow(const char* text) override {
        waits.emplace_back(text);
        return nullptr;
    }
    bool IsNoiseAtCursorOn() override { return noiseOn; }
    bool noiseOn = true;
    std::vector<std::string> waits;
};

class NoiseProbe : public graphtest::DemoViewTest {
protected:
    NoiseProbe() : DemoViewTest("NoiseProbe", CSize(1600, 1200)) {}
    void SetUp() override {
        // The macro returns from SetUp when the base SetUp fails fatally.
        ASSERT_NO_FATAL_FAILURE(DemoViewTest::SetUp());
        host.studyDir = app.StudyCopy().string() + "/";
        UseHost(host);
        // The view code reaches the fake through this global; TearDown clears it again, since the
        // link dies with the fixture.
        graph::output::UseNoiseGridLink(&link);
        AddTemplate(kNoiseProbeTemplate, RUNTIME_CLASS(COutDoc), RUNTIME_CLASS(COutChildWnd),
                    RUNTIME_CLASS(COutputVw));
        // Written after the template is registered and before any window opens.
        WriteTables();
    }
    void TearDown() override {
        graph::output::UseNoiseGridLink(nullptr);
        DemoViewTest::TearDown();
    }
    // OUT1 and OUT2 of several scenarios; OUT3 of scenario SCEN1 alone, on a fixed grid.
    void WriteTables() const {
        apx::core::testing::TableSpec outputs;
        outputs.fields = {
            {"NAME", 'C', 8}, {"METRIC", 'C', 6}, {"KIND", 'C', 1}, {"SCENARIO", 'C', 8}};
        // Fixed-width dBase records: a space flag, then NAME (8), METRIC (6), KIND (1) and
        // SCENARIO (8), so OUT3 differs from the others only by S instead of M.
        outputs.records = {" OUT1    DNL   MSCEN1   ", " OUT2    DNL   MSCEN1   ",
                           " OUT3    DNL   SSCEN1   "};
        apx::core::testing::WriteFile(app.StudyCopy() / "output.dbf",
                                      apx::core::testing::MakeTable(outputs));
        apx::core::testing::TableSpec scenarios;
        scenarios.fields = {{"NAME", 'C', 8}, {"F2", 'C', 1}, {"F3", 'C', 1},     {"F4", 'C', 1},
                            {"F5", 'C', 1},   {"F6", 'C', 1}, {"CONTOUR", 'C', 1}};
        // One scenario: its name in 8 characters, then one character for each of the six remaining
        // fields.
        scenarios.records = {" SCEN1   NNNNNB"};
        apx::core::testing::WriteFile(app.StudyCopy() / "scenario.dbf",
                                      apx::core::testing::MakeTable(scenarios));
    }
    // An output folder with its contours (metric DNL) and, when asked, its grid file.
    fs::path Output(const char* name, bool grid) const {
        const fs::path dir = app.StudyCopy() / name;
        fs::create_directories(dir);
        // One level at 65 with a single ring, written as the folder's _apx.bin.
        graph::output::testing::FixtureLevel level{
            65.0F, 1.0F, {{false, graph::output::testing::RingPoints(12, 2.0F)}}};
        graph::output::testing::ContourFileImage({level}, graph::output::kNoisePieceBytes)
            .Save(dir / "_apx.bin");
        // The grid file is written only when asked; windows without it must not load the link.
        if (grid) graph::output::testing::Bytes().Text("ZRBGF", 64).Save(dir / "zontra.grd");
        return dir;
    }
    COutputVw* Open(const fs::path& dir) {
        // Set before opening so the document reads this folder.
        host.outputDir = dir.string() + "/";
        auto* view =
            graphtest::FirstViewSized<COutputVw>(app.OpenDocument(kNoiseProbeTemplate), 800, 640);
        if (view == nullptr) return nullptr;
        // Delivers posted events so the window is laid out before it scrolls.
        QCoreApplication::sendPostedEvents();
        // The origin in the middle of the client area.
        view->ScrollToPosition(CPoint(400, 300));
        return view;
    }
    // Assumes the main window is an MDI frame; the cast result is dereferenced unchecked.
    static CMDIFrameWnd& MdiFrame() { return *dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()); }
    // The pane over world point (x east, y north) of the view.
    CString PaneAt(COutputVw& view, float x, float north) {
        // North is negated: world y grows north, client y grows down.
        fwtest::MouseMove(view, graphtest::ClientOf(view, {x, -north}));
        // The pane is filled during idle processing, so it runs before the text is read.
        fwtest::RunIdle();
        // Text of the status-bar pane with id 33018.
        return fwtest::PaneText(33018);
    }

    ProbeHost host;
    FakeLink link;
};

TEST_F(NoiseProbe, ThePaneReadsTheMetricAndTheValueInFeetFromTheOrigin) {
    COutputVw* view = Open(Output("OUT1", true));
    ASSERT_NE(view, nullptr);
    // The link is loaded, and its grid loaded and deleted, while the window is made.
    EXPECT_EQ(link.loads, 1);
    EXPECT_EQ(link.grids, (std::vector<std::string>{"OUT1"})) << "loaded once as the view is made";
    EXPECT_EQ(link.deletes, 1) << "and let go again";
    EXPECT_EQ(view->GetProbe().IsReady(), 1);

    link.value = -50.0F;
    // The value goes in the pane with one decimal after the metric; at -50.1 below it reads
    // "outside".
    EXPECT_STREQ(PaneAt(*view, 1.0F, 2.0F), "DNL -50.0");
    EXPECT_EQ(host.waits, (std::vector<std::string>{kProbeWaitText}));
    ASSERT_GE(link.queries.size(), 2u);
    // The first query after loading asks for the origin.
    EXPECT_EQ(link.queries[0], std::make_pair(0.0F, 0.0F)) << "the first question after loading";
    // Within a pixel (0.075 nmi) of (1, 2) nmi, north positive.
    EXPECT_NEAR(link.queries.back().first, kProbeFeetPerNmi, 460);
    EXPECT_NEAR(link.queries.back().second, 2 * kProbeFeetPerNmi, 460);
    link.value = -50.1F;
    EXPECT_STREQ(PaneAt(*view, 1.0F, 2.0F), "outside");
    // The first two grid loads came at creation and at the first probe; this second probe loads
    // none.
    EXPECT_EQ(link.grids.size(), 2u) << "the grid is loaded once for the window";
    EXPECT_EQ(host.waits.size(), 1u);
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
    view->GetParentFrame()->SendMessage(WM_CLOSE);
}

TEST_F(NoiseProbe, WithoutAGridFileOrOnAFixedGridTheLinkIsNeverLoaded) {
    COutputVw* plain = Open(Output("OUT1", false));
    ASSERT_NE(plain, nullptr);
    COutputVw* fixed = Open(Output("OUT3", true));
    ASSERT_NE(fixed, nullptr);
    PaneAt(*fixed, 1.0F, 2.0F);
    // Neither the output without a grid nor OUT3 (kind S) loads the link or the grid, even with
    // the cursor over the window.
    EXPECT_EQ(link.loads, 0);
    EXPECT_TRUE(link.grids.empty());
    EXPECT_TRUE(fixed->GetProbe().GetPath().IsEmpty());
    EXPECT_TRUE(link.queries.empty());
}

// The pane over an output without a noise grid shows no value, not the one the cursor last
// read over another window.
TEST_F(NoiseProbe, OverAnOutputWithoutAGridThePaneShowsNoValue) {
    COutputVw* probed = Open(Output("OUT1", true));
    ASSERT_NE(probed, nullptr);
    COutputVw* plain = Open(Output("OUT2", false));
    ASSERT_NE(plain, nullptr);
    MdiFrame().MDIActivate(probed->GetParentFrame());
    EXPECT_STREQ(PaneAt(*probed, 1.0F, 2.0F), "DNL 62.3");
    MdiFrame().MDIActivate(plain->GetParentFrame());
    // A blank pane, not the 62.3 read over the other window.
    EXPECT_STREQ(PaneAt(*plain, 1.0F, 2.0F), " ");
    EXPECT_STREQ(PaneAt(*plain, 3.0F, 2.0F), " ");
    EXPECT_FALSE(fwtest::SavePng(MdiFrame(), "noise_pane_without_grid").isEmpty());
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
}

TEST_F(NoiseProbe, ActivatingTheOtherWindowReloadsItsGridBehindTheWaitWindow) {
    COutputVw* first = Open(Output("OUT1", true));
    ASSERT_NE(first, nullptr);
    COutputVw* second = Open(Output("OUT2", true));
    ASSERT_NE(second, nullptr);
    // Two windows but one load of the link.
    EXPECT_EQ(link.loads, 1) << "the library is loaded once in the process";
    link.grids.clear();
    EXPECT_STRNE(PaneAt(*second, 1.0F, 2.0F), " ");
    EXPECT_EQ(link.grids, (std::vector<std::string>{"OUT2"}));
    MdiFrame().MDIActivate(first->GetParentFrame());
    PaneAt(*first, 1.0F, 2.0F);
    // Each activation loads the active window's grid again, each time behind a wait window.
    EXPECT_EQ(link.grids, (std::vector<std::string>{"OUT2", "OUT1"}));
    MdiFrame().MDIActivate(second->GetParentFrame());
    PaneAt(*second, 1.0F, 2.0F);
    EXPECT_EQ(link.grids, (std::vector<std::string>{"OUT2", "OUT1", "OUT2"}));
    EXPECT_EQ(host.waits, (std::vector<std::string>(3, kProbeWaitText)));
}

TEST_F(NoiseProbe, AGridThatDoesNotLoadSwitchesTheProbeOffWithTheLinksMessage) {
    link.failGrid = true;
    COutputVw* view = Open(Output("OUT1", true));
    ASSERT_NE(view, nullptr);
    // A failed grid load leaves the probe not ready and shows one message.
    EXPECT_EQ(view->GetProbe().IsReady(), 0);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_NE(script.Texts()[0].find("Grid file is damaged"), std::string::npos);
    link.failGrid = false;
    EXPECT_STREQ(PaneAt(*view, 1.0F, 2.0F), " ");
    // Clearing failGrid does not make this window try again.
    EXPECT_EQ(link.grids.size(), 1u) << "no second try for this window";
}

// The probe alone: the far cursor, the option and a failed query.
TEST_F(NoiseProbe, FarCursorsTheOptionOffAndFailedQueriesBlankThePane) {
    Output("OUT1", true);
    // Built straight from the grid file, with no window.
    GridProbe probe((app.StudyCopy() / "OUT1" / "zontra.grd").c_str());
    ASSERT_EQ(probe.IsReady(), 1);
    // Cursors 1000 nmi east or 999.5 nmi south blank the pane without asking the link.
    EXPECT_EQ(probe.PaneText(true, {1000.0F, 0.0F}, "DNL"), CString(" "));
    EXPECT_EQ(probe.PaneText(true, {0.0F, -999.5F}, "DNL"), CString(" "));
    EXPECT_TRUE(link.queries.empty()) << "no question beyond 999 nmi";
    // With the option off the pane is blank and nothing is asked.
    EXPECT_EQ(probe.PaneText(false, {1.0F, 1.0F}, "DNL"), CString(" "));
    EXPECT_TRUE(link.queries.empty());
    link.failQuery = true;
    EXPECT_EQ(probe.PaneText(true, {1.0F, 1.0F}, "DNL"), CString(" "));
    // A failed query blanks the pane and leaves the link's error for ResetPendingError to clear.
    EXPECT_EQ(link.error, 1) << "the error is left pending";
    probe.ResetPendingError();
    EXPECT_EQ(link.error, 0);
    link.failQuery = false;
    EXPECT_EQ(probe.PaneText(true, {1.0F, 1.0F}, "DNL"), CString("DNL 62.3"));
    // A probe built with no grid path never gives a value.
    EXPECT_EQ(GridProbe().PaneText(true, {1.0F, 1.0F}, "DNL"), CString(" ")) << "no grid: no value";
}

}  // namespace
