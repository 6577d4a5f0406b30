// The input-graphics view over a host of the test's own: the order of its exchange with the
// main program, what it draws from the lists it was given, the sub-track warning and what it
// saves as it closes. apx runs offscreen on a copy of the demo study; the view is opened
// through a template of the test.
#include "graph/tracks/track_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "apx/app/testing/app_driver.h"
#include "graph/tracks/disperse_track_dlg.h"
#include "graph/tracks/display_items.h"
#include "graph/tracks/graph_classes.h"
#include "graph/tracks/palette.h"
#include "graph/tracks/testing/canvas_probe.h"
#include "graph/tracks/testing/demo_view_fixture.h"
#include "graph/tracks/testing/radar_fixture.h"
#include "graph/tracks/testing/runway_fixture.h"
#include "graph/tracks/testing/view_opening.h"
#include "graph/tracks/track_data_host.h"
#include "graph/tracks/track_frame.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/bars.h"
#include "platform/qt/combobox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/frame.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"
#include "platform/qt/winapp.h"

// Drives CTrackView end to end through CProbeTrackView, a subclass that a test template creates,
// and through FakeHost, which answers the view's requests for runways and tracks and records each
// write the view asks of it. Each test opens the view with Open, which stops before the posted
// messages run; RunPosted then lets the view fetch its lists from the host, so the order of that
// exchange can be checked. The tests render the view to an image and count palette colours around
// world points mapped by ClientOf, or script dialogs and message boxes through the fixture's
// script and send it mouse events and commands. The probe view's two static counters and
// FakeHost's public lists are the state that the view and the assertions share.
class CProbeTrackDoc : public CDocument {
    DECLARE_DYNCREATE(CProbeTrackDoc)
};

// The view noting how many runways it had at each background rebuild.
class CProbeTrackView : public CTrackView {
    DECLARE_DYNCREATE(CProbeTrackView)
public:
    // Runway count seen at each DrawBackground call, in call order. It is static, so SetUp clears
    // it before each test; the lists test reads front() to show that the first rebuild already had
    // both runways.
    static std::vector<size_t> s_backgrounds;
    // Number of live probe views, raised by the constructor and lowered by the destructor. The
    // close tests read 0 right after WM_CLOSE, which shows that the view was destroyed within that
    // SendMessage call.
    static int s_alive;
    CProbeTrackView() { ++s_alive; }
    ~CProbeTrackView() override { --s_alive; }

protected:
    // Records the count before delegating, so the entry reflects the lists as they were when the
    // rebuild began, not anything the base drawing changes.
    void DrawBackground(CDC* pDC) override {
        s_backgrounds.push_back(GetRunways().size());
        CTrackView::DrawBackground(pDC);
    }
};

// The destructor does not clear this vector; only SetUp does, so entries from a closed view stay
// readable by the test that closed it.
std::vector<size_t> CProbeTrackView::s_backgrounds;
int CProbeTrackView::s_alive = 0;

// Dynamic creation lets the document template build the probe document and view from their runtime
// classes when the app opens kProbeTemplate.
IMPLEMENT_DYNCREATE(CProbeTrackDoc, CDocument)
IMPLEMENT_DYNCREATE(CProbeTrackView, CTrackView)

namespace {

using graphtest::ClientOf;
using graphtest::CountColour;

// An id of the test's own, under which SetUp registers the probe template and which Open passes to
// OpenDocument.
constexpr UINT kProbeTemplate = 39002;
// The canvas is 4:3. That ratio is why a 50 nmi wide window is shown 37.5 nmi high in the to-scale
// test: 1600 px / 50 nmi = 32 px a mile, and 1200 / 32 = 37.5.
constexpr int kCanvasWidth = 1600, kCanvasHeight = 1200;

// Builds a kind-1 track with one CSegment per given point, each with a half-width of 0.5. That
// value is the "before" width the dispersal tests expect, and it is the offset at which the
// sub-track test looks for sub-tracks.
std::unique_ptr<CInTrack> PointsTrack(int item, const char* end, const char* id,
                                      std::vector<FPOINT> points) {
    auto track = std::make_unique<CInTrack>();
    track->m_nItem = item;
    track->m_nKind = 1;
    track->m_strRunwayId = end;
    track->m_strTrackId = id;
    for (const FPOINT& p : points) {
        auto* segment = new CSegment;
        segment->m_x = p.x;
        segment->m_y = p.y;
        segment->m_fHalfWidth = 0.5F;
        track->AddLeg(segment);
    }
    return track;
}

// Runway 09/27 from (-2, 0) to (2, 0), a departure from 09 to the north-east and an
// approach to 27 from the east, a helipad; more tracks when a test adds them.
class FakeHost : public graph::TrackDataHost {
public:
    // Each call adds the fixed runway, the helipad and two tracks, then moves in whatever a test
    // queued in moreRunways and more. It counts calls in fills, so tests can tell whether the view
    // has asked yet.
    void FillLists(CView*, RunwayList& runways, TrackList& tracks) override {
        ++fills;
        auto runway = graphtest::MakeRunway("09", "27", -2, 0, 2, 0);
        runway->m_fWidth = 2000;
        runways.push_back(std::move(runway));
        // A helipad is given as a runway whose two ends are the same point; the drawing test
        // expects a ring of radius 0.075 nmi around it with an empty centre.
        runways.push_back(graphtest::MakeRunway("H1", "H1     $", -4, -3, -4, -3));
        // The queued runways are moved out and the list is cleared, so a later fill does not push
        // moved-from null pointers.
        for (auto& extra : moreRunways) runways.push_back(std::move(extra));
        moreRunways.clear();
        tracks.push_back(PointsTrack(kItemDepPointsTrack, "09", "D1", {{-2, 0}, {5, -5}}));
        tracks.push_back(PointsTrack(kItemAppPointsTrack, "27", "A1", {{10, 3}, {2, 3}}));
        // Extra tracks are appended after D1 and A1, so in the 300-track test row order in the
        // pick list follows the T000..T299 ids.
        for (auto& extra : more) tracks.push_back(std::move(extra));
        more.clear();
    }
    // Each of the four writes stores a track built from what the view passed and returns answer.
    // Tests can then inspect exactly what was written, even when the answer made the view undo the
    // change.
    int WriteNewTrack(CView*, CInTrack& track) override { return Keep(written, track); }
    int RewriteTrack(CView*, CInTrack& track) override { return Keep(rewritten, track); }
    int ModifyTrack(CView*, CInTrack& track) override { return Keep(modified, track); }
    int DeleteTrack(CView*, CInTrack& track) override { return Keep(deleted, track); }
    // InitPaths hands the view the study copy. The lists test then expects MakeFilePath with
    // category 1 to prefix this directory.
    void InitPaths(graph::GraphPaths& paths) override { paths.studyPath = studyDir; }

    int fills = 0;
    std::string studyDir;
    TrackList more;
    RunwayList moreRunways;
    // What the writes were given, and what they answer.
    TrackList written, rewritten, modified, deleted;
    // Starts at 1. Tests set 0 to have the host refuse a write and then check that the view
    // restores its own track.
    int answer = 1;

private:
    // Builds a new CInTrack from the argument instead of keeping the caller's object. The move
    // test relies on this: rewritten[0] shows the moved point while the view's track is back where
    // it was.
    int Keep(TrackList& requests, const CInTrack& track) {
        requests.push_back(std::make_unique<CInTrack>(track));
        return answer;
    }
};

// Fixture that opens the probe view on a 1600 by 1200 canvas over the demo study copy, with
// FakeHost as the data host.
class TrackViewTest : public graphtest::DemoViewTest {
protected:
    TrackViewTest() : DemoViewTest("TrackView", CSize(kCanvasWidth, kCanvasHeight)) {}
    // Order matters. The base setup must succeed before the host and template can be installed,
    // the host must be in place before any view opens, and the classes are registered before the
    // template that names them.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DemoViewTest::SetUp());
        // The trailing slash is what makes MakeFilePath(1, "track.opt") equal host.studyDir +
        // "track.opt" in the lists test.
        host.studyDir = app.StudyCopy().string() + "/";
        UseHost(host);
        AfxRegisterClasses({RUNTIME_CLASS(CProbeTrackDoc), RUNTIME_CLASS(CProbeTrackView)});
        AddTemplate(kProbeTemplate, RUNTIME_CLASS(CProbeTrackDoc), RUNTIME_CLASS(CTrackChildWnd),
                    RUNTIME_CLASS(CProbeTrackView));
        // s_backgrounds is static and outlives each test, so it is cleared before any view of this
        // test can draw.
        CProbeTrackView::s_backgrounds.clear();
    }
    // Opened without running the posted messages.
    CProbeTrackView* Open() {
        // Returns the first probe view, sized to 800 by 640, before any posted message runs. At
        // that point the host has not filled the lists, so callers run RunPosted before relying on
        // runways or tracks.
        return graphtest::FirstViewSized<CProbeTrackView>(app.OpenDocument(kProbeTemplate), 800,
                                                          640);
    }
    // Delivers the events queued so far. This is the point where the view's posted request for its
    // lists reaches FakeHost::FillLists.
    static void RunPosted() { QCoreApplication::sendPostedEvents(); }
    // The client pixel of a world point (stored orientation).

    FakeHost host;
};

// The view asks for its lists by posting a message. Right after opening, fills is 0 and the runway
// list is empty; after RunPosted there is one fill with 2 runways and 2 tracks.
TEST_F(TrackViewTest, TheListsArriveAfterTheInitialUpdateAndBeforeTheBackground) {
    CProbeTrackView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(host.fills, 0) << "asked for, not yet answered";
    EXPECT_TRUE(view->GetRunways().empty());
    RunPosted();
    EXPECT_EQ(host.fills, 1);
    EXPECT_EQ(view->GetRunways().size(), 2u);
    EXPECT_EQ(view->GetTracks().size(), 2u);
    // The first recorded background already counted 2 runways, so the first background rebuild
    // came after the fill, not before.
    ASSERT_FALSE(CProbeTrackView::s_backgrounds.empty());
    EXPECT_EQ(CProbeTrackView::s_backgrounds.front(), 2u)
        << "the background was built before the lists came";
    EXPECT_STREQ(view->GetDocument()->GetTitle(), "Input Graphics");
    // Category 1 is expected to prefix the study directory from InitPaths, while category 4 gives
    // back the bare name.
    EXPECT_EQ(view->GetPaths().MakeFilePath(1, "track.opt"), CString(host.studyDir + "track.opt"));
    EXPECT_EQ(view->GetPaths().MakeFilePath(4, "x"), CString("x"));
}

// Closing before RunPosted: the view is destroyed at once (s_alive 0), and the request it had
// posted never reaches the host, so neither a fill nor a background follows.
TEST_F(TrackViewTest, AWindowClosedBeforeItsListsCameIsNeverFilled) {
    CProbeTrackView* view = Open();
    ASSERT_NE(view, nullptr);
    view->GetParentFrame()->SendMessage(WM_CLOSE);
    EXPECT_EQ(CProbeTrackView::s_alive, 0);
    RunPosted();
    EXPECT_EQ(host.fills, 0);
    EXPECT_TRUE(CProbeTrackView::s_backgrounds.empty());
}

// A window only looked at keeps nothing: a study without saved settings or custom colours
// gains neither file. Changed, they are saved when the window closes.
TEST_F(TrackViewTest, ClosingSavesTheDisplaySettingsAndFreesTheLists) {
    namespace fs = std::filesystem;
    // Both files are removed first, so their presence after closing can only come from this view's
    // close.
    fs::remove(app.StudyCopy() / "track.opt");
    fs::remove(app.StudyCopy() / "lut.dat");
    CProbeTrackView* view = Open();
    ASSERT_NE(view, nullptr);
    // The lists are filled before closing, so the close runs on a fully opened view; with nothing
    // changed, neither file is expected to appear.
    RunPosted();
    view->GetParentFrame()->SendMessage(WM_CLOSE);
    EXPECT_EQ(CProbeTrackView::s_alive, 0);
    EXPECT_FALSE(fs::exists(app.StudyCopy() / "track.opt"));
    EXPECT_FALSE(fs::exists(app.StudyCopy() / "lut.dat"));

    view = Open();
    ASSERT_NE(view, nullptr);
    RunPosted();
    // Changes one display setting and one custom colour before closing, so the close has something
    // to save in each file.
    view->GetOptions().m_nCursorUnit = graph::kUnitKm;
    const COLORREF chosen = RGB(10, 20, 30);
    const COLORREF kept = graph::CustomColors()[0];
    // CustomColors is global. The previous entry is put back right after the close, which is when
    // the save reads it, so later tests see the old colour.
    graph::CustomColors()[0] = chosen;
    view->GetParentFrame()->SendMessage(WM_CLOSE);
    graph::CustomColors()[0] = kept;
    EXPECT_EQ(CProbeTrackView::s_alive, 0);
    graph::CTrackOptions saved;
    saved.ReadOptions(app.StudyCopy());
    EXPECT_EQ(saved.m_nCursorUnit, graph::kUnitKm);
    const std::string lut = apx::testing::readFile(app.StudyCopy() / "lut.dat");
    // The colour file is expected to be 64 bytes long. Its first four bytes are checked against
    // RGB(10, 20, 30) in COLORREF byte order: red, green, blue, then a zero byte.
    ASSERT_EQ(lut.size(), 64u);
    EXPECT_EQ(lut.substr(0, 4), std::string("\x0a\x14\x1e\x00", 4));
    // The whole open, change and close cycle must raise no message box.
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
}

// A saved window of other proportions than the canvas keeps its centre and is widened one
// way, so that a nautical mile is as many pixels across as down: the range rings show round.
// Only looked at, the window is saved as it was read.
TEST_F(TrackViewTest, ASavedWindowIsShownToScaleOnACanvasOfOtherProportions) {
    // 50 by 16 nmi about (5, 2) (y south), on the 4:3 canvas 37.5 nmi down: 32 pixels a mile.
    graph::CTrackOptions saved;
    // From the numbers: x runs from -20 to 30 (50 nmi about 5) and y from -6 to 10 (16 nmi about
    // 2). The two rings 3 nmi apart make the outer ring 6 nmi in radius.
    saved.m_Window = {-6, 10, -20, 30};
    saved.m_bRings = TRUE;
    saved.m_nRingCount = 2;
    saved.m_fRingInterval = 3;
    saved.WriteOptions(app.StudyCopy());
    CProbeTrackView* view = Open();
    ASSERT_NE(view, nullptr);
    RunPosted();
    // Only y is widened. It keeps its centre at 2 and spans 37.5 nmi, that is 2 ± 18.75, while x
    // keeps -20..30 exactly.
    const graph::WorldWindow shown = view->GetWorldWindow();
    EXPECT_FLOAT_EQ(shown.xMin, -20);
    EXPECT_FLOAT_EQ(shown.xMax, 30);
    EXPECT_FLOAT_EQ(shown.yMin, 2 - 18.75F);
    EXPECT_FLOAT_EQ(shown.yMax, 2 + 18.75F);
    const QImage image = view->RenderToImage();
    // The rings' bounding box in palette colour 8 should be 2 × 6 nmi × 32 px = 384 px both across
    // and down. The 2-pixel tolerance allows for antialiasing at the edges.
    const QRect rings = graphtest::BoundsOfColour(image, graph::GetPaletteColor(8));
    ASSERT_FALSE(rings.isEmpty());
    EXPECT_NEAR(rings.width(), 2 * 6 * 32, 2) << "pixels across the outer ring";
    EXPECT_NEAR(rings.height(), 2 * 6 * 32, 2) << "pixels down";
    // The rings are centred on world (0, 0), not on the window's centre (5, 2); the 1.5-pixel
    // tolerance allows for the rounding of the box centre.
    const QPoint origin = ClientOf(*view, FPOINT{0, 0});
    EXPECT_NEAR(rings.center().x(), origin.x(), 1.5);
    EXPECT_NEAR(rings.center().y(), origin.y(), 1.5);
    // Saves a screenshot of the frame for inspection. The test only requires that a path comes
    // back.
    EXPECT_FALSE(fwtest::SavePng(*view->GetParentFrame(), "track_view_to_scale").isEmpty());
    view->GetParentFrame()->SendMessage(WM_CLOSE);
    // Reading back after the close shows that the widened window was not saved: the options hold
    // the window as it was written.
    graph::CTrackOptions back;
    back.ReadOptions(app.StudyCopy());
    EXPECT_EQ(back.m_Window, saved.m_Window) << "kept as it was read";
}

// m_bScaledPrint is expected to be 0 at first, so its 1 at the end comes from the dialog's OK. The
// handler is registered before the command because the dialog runs inside SendCommand.
TEST_F(TrackViewTest, ScaledPrintingEditsTheViewsSixPrintSettings) {
    CProbeTrackView* view = Open();
    ASSERT_NE(view, nullptr);
    RunPosted();
    const graph::CTrackOptions& opts = view->GetOptions();
    ASSERT_EQ(opts.m_bScaledPrint, 0);
    // Sets the unit choice, the scale value, the scale unit, the scaled-print switch and both
    // paper sizes, then OK. Each of the six option fields is then checked.
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), 21U);
        fwtest::Click(&dlg, 2217);  // centimeter
        fwtest::Type(&dlg, 2218, "5");
        fwtest::Click(&dlg, 2222);  // kilometers
        fwtest::Click(&dlg, 2224);
        fwtest::Type(&dlg, 2305, "8");
        fwtest::Type(&dlg, 2306, "10");
        fwtest::Click(&dlg, IDOK);
    });
    EXPECT_TRUE(fwtest::IsEnabled(graph::ID_GRAPH_SCALED_PRINTING, view));
    EXPECT_TRUE(fwtest::SendCommand(graph::ID_GRAPH_SCALED_PRINTING));
    EXPECT_EQ(opts.m_bScaleMetric, 1);
    EXPECT_EQ(opts.m_fScale, 5.0F);
    EXPECT_EQ(opts.m_nScaleUnit, 3);
    EXPECT_EQ(opts.m_bScaledPrint, 1);
    EXPECT_EQ(opts.m_fPaperWidth, 8.0F);
    EXPECT_EQ(opts.m_fPaperHeight, 10.0F);
}

// Checks that each drawn item has its colour where its geometry lies, and that hiding a runway end
// takes away only the tracks tied to that end.
TEST_F(TrackViewTest, RunwaysHelipadsAndTracksOfShownEndsAreDrawn) {
    CProbeTrackView* view = Open();
    ASSERT_NE(view, nullptr);
    RunPosted();
    // 30 nmi across the canvas: the helipad's circle has a radius of 4 pixels.
    view->DoZoomInFromCenter();
    view->DoZoomInFromCenter();
    graph::CTrackOptions& opts = view->GetOptions();
    const COLORREF runway = graph::GetPaletteColor(opts.GetColorIndex(graph::ITEM_RUNWAY));
    const COLORREF approach = graph::GetPaletteColor(opts.GetColorIndex(kItemAppPointsTrack));
    const COLORREF departure = graph::GetPaletteColor(opts.GetColorIndex(kItemDepPointsTrack));
    QImage image = view->RenderToImage();
    const QPoint centre = ClientOf(*view, {0, 0});
    // A 20 by 6 pixel box on the runway's middle must hold more than 20 runway-coloured pixels, so
    // the runway is drawn with a real width and not as a hairline.
    EXPECT_GT(CountColour(image, QRect(centre - QPoint(10, 3), QSize(20, 6)), runway), 20);
    // (6, 3) is halfway along A1 from (10, 3) to (2, 3), away from its points; (1.5, -2.5) is
    // halfway along D1 from (-2, 0) to (5, -5).
    const QPoint approachMiddle = ClientOf(*view, {6, 3});
    EXPECT_GT(CountColour(image, QRect(approachMiddle - QPoint(3, 3), QSize(7, 7)), approach), 0);
    EXPECT_GT(CountColour(image, QRect(ClientOf(*view, {1.5F, -2.5F}) - QPoint(3, 3), QSize(7, 7)),
                          departure),
              0);
    // The helipad: a circle of 0.075 nmi, its centre empty.
    const int r = view->Global2ScreenUnit(0.075F);
    const QPoint pad = ClientOf(*view, {-4, -3});
    // Small boxes on the ring's east and north points must catch runway ink, and a 2 by 2 box at
    // the pad's centre must not, which shows a ring rather than a disc.
    EXPECT_GT(CountColour(image, QRect(pad.x() + r - 1, pad.y() - 1, 3, 3), runway), 0);
    EXPECT_GT(CountColour(image, QRect(pad.x() - 1, pad.y() - r - 1, 3, 3), runway), 0);
    EXPECT_EQ(r, 4);
    EXPECT_EQ(CountColour(image, QRect(pad.x() - 1, pad.y() - 1, 2, 2), runway), 0);

    // End 27 hidden: its approach goes, the runway and the departure from 09 stay.
    view->GetRunways()[0]->m_bEnd2Shown = 0;
    image = view->RenderToImage();
    EXPECT_EQ(CountColour(image, QRect(approachMiddle - QPoint(3, 3), QSize(7, 7)), approach), 0);
    EXPECT_GT(CountColour(image, QRect(centre - QPoint(10, 3), QSize(20, 6)), runway), 20);
    EXPECT_GT(CountColour(image, QRect(ClientOf(*view, {1.5F, -2.5F}) - QPoint(3, 3), QSize(7, 7)),
                          departure),
              0);
}

// A 1000-point dispersed track together with a small one tests the point limit on sub-tracks. The
// warning is expected exactly once, never during a paint, and it comes from the posted queue after
// a paint.
TEST_F(TrackViewTest, ADispersedTrackOfAThousandPointsWarnsOnceAndKeepsItsBackbone) {
    std::vector<FPOINT> points;
    // Points 0.02 nmi apart from x -20 up to -0.02 along y 10, so the probe at (-10, 10) lies on
    // the backbone line.
    for (int i = 0; i < 1000; ++i) points.push_back({-20.0F + 0.02F * i, 10});
    auto big = PointsTrack(kItemOvfPointsTrack, "OVF", "BIG", points);
    big->m_nDispersed = 1;
    big->m_nPairs = 2;
    host.more.push_back(std::move(big));
    auto small = PointsTrack(kItemOvfPointsTrack, "OVF", "SMALL", {{-20, 15}, {0, 15}});
    small->m_nDispersed = 1;
    small->m_nPairs = 1;
    host.more.push_back(std::move(small));
    CProbeTrackView* view = Open();
    ASSERT_NE(view, nullptr);
    RunPosted();
    QImage image;
    // Three paints, with the queue run after each, show that repeated paints do not repeat the
    // warning: only one message is recorded in total.
    for (int paint = 0; paint < 3; ++paint) {
        const size_t before = script.Messages().size();
        image = view->RenderToImage();
        EXPECT_EQ(script.Messages().size(), before) << "never from inside a paint";
        RunPosted();
    }
    EXPECT_EQ(script.Texts(), std::vector<std::string>{"Message|Too many track points"});
    graph::CTrackOptions& opts = view->GetOptions();
    const COLORREF backbone = graph::GetPaletteColor(opts.GetColorIndex(kItemOvfPointsTrack));
    const COLORREF sub = graph::GetPaletteColor(
        opts.GetColorIndex(kItemOvfPointsTrack + graph::kSubTrackItemOffset));
    // The big track's backbone is drawn in its normal colour even though its sub-tracks are not.
    const QPoint on = ClientOf(*view, {-10, 10});
    EXPECT_GT(CountColour(image, QRect(on - QPoint(2, 2), QSize(5, 5)), backbone), 0);
    // Half-width 0.5 nmi: the sub-tracks of the small track lie a few pixels off its backbone.
    const int off = view->Global2ScreenUnit(0.5F);
    const QPoint smallOn = ClientOf(*view, {-10, 15});
    EXPECT_GT(CountColour(image, QRect(smallOn.x() - 2, smallOn.y() - off - 2, 5, 5), sub) +
                  CountColour(image, QRect(smallOn.x() - 2, smallOn.y() + off - 2, 5, 5), sub),
              0);
    // The same offsets around the big track must hold no sub-track colour: its sub-tracks are left
    // out.
    EXPECT_EQ(CountColour(image, QRect(on.x() - 2, on.y() - off - 2, 5, 5), sub) +
                  CountColour(image, QRect(on.x() - 2, on.y() + off - 2, 5, 5), sub),
              0);
}

// The frame is expected to carry a 17-item toolbar with fixed first and last command ids, and to
// keep its caption when the document title changes.
TEST_F(TrackViewTest, TheFrameHasItsToolBarAndKeepsItsCaption) {
    CProbeTrackView* view = Open();
    ASSERT_NE(view, nullptr);
    RunPosted();
    auto* frame = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    CToolBar* bar = frame->GetToolBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetCount(), 17);
    EXPECT_EQ(bar->GetItemID(0), 33001u);
    EXPECT_EQ(bar->GetItemID(16), 33009u);
    CString caption;
    frame->GetWindowText(caption);
    // Changing the document title and forcing a title update must leave the frame's caption as it
    // was.
    view->GetDocument()->SetTitle("Something else");
    frame->OnUpdateFrameTitle(TRUE);
    CString after;
    frame->GetWindowText(after);
    EXPECT_EQ(after, caption);
}

// ---- Picking and the classification of drawn tracks.

std::unique_ptr<CInRunway> Helipad(const char* name, float x, float y) {
    // Builds a helipad the way FillLists builds H1: the second id is the name followed by "
    // $", and both ends lie at the same point.
    return graphtest::MakeRunway(name, CString(name) + CString("     $"), x, y, x, y);
}

// CheckTrackType is expected to return the item for the runway ends that a drawn track's first and
// last points touch, to set the track's runway id and to snap those points onto the ends.
TEST_F(TrackViewTest, ADrawnTrackIsClassifiedByTheRunwayEndsItTouches) {
    host.moreRunways.push_back(Helipad("H2", -6, -3));
    CProbeTrackView* view = Open();
    ASSERT_NE(view, nullptr);
    RunPosted();
    // 120 nmi over 1600 pixels: the 5-pixel pick box is 0.375 nmi.
    struct Case {
        const char* name;
        std::vector<FPOINT> points;
        int item;
        const char* end;
        FPOINT first, last;
    };
    // Example: the departure starts at (-1.9, 0.1), 0.1 nmi off end 09 on each axis and inside the
    // 0.375 nmi box, so it snaps to (-2, 0). The approach ends at (2.1, 0.05) and snaps to end 27
    // at (2, 0).
    const Case cases[] = {
        {"departure from 09",
         {{-1.9F, 0.1F}, {5, -5}},
         kItemDepPointsTrack,
         "09",
         {-2, 0},
         {5, -5}},
        {"approach to 27", {{10, 3}, {2.1F, 0.05F}}, kItemAppPointsTrack, "27", {10, 3}, {2, 0}},
        {"touch and go on 09",
         {{-2.05F, 0}, {0, -3}, {-1.95F, 0.1F}},
         kItemTgoPointsTrack,
         "09",
         {-2, 0},
         {-2, 0}},
        {"overflight", {{10, 10}, {20, 10}}, kItemOvfPointsTrack, "OVF", {10, 10}, {20, 10}},
        {"taxi H1 to H2",
         {{-4, -3.05F}, {-6.05F, -3}},
         kItemTaxPointsTrack,
         "H1",
         {-4, -3},
         {-6, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each track starts as a selected-track item with an empty runway id, so item, end and
        // snapped points can only come from the classification.
        auto track = PointsTrack(kItemSelectedTrack, "", "xxxxxxxx", c.points);
        EXPECT_EQ(view->CheckTrackType(track.get()), c.item);
        EXPECT_EQ(track->m_strRunwayId, CString(c.end));
        const CSegment* first = track->GetPoint(0);
        const CSegment* last = track->GetPoint(track->GetLegCount() - 1);
        EXPECT_FLOAT_EQ(first->m_x, c.first.x);
        EXPECT_FLOAT_EQ(first->m_y, c.first.y);
        EXPECT_FLOAT_EQ(last->m_x, c.last.x);
        EXPECT_FLOAT_EQ(last->m_y, c.last.y);
    }
}

TEST_F(TrackViewTest, ATrackUnderTheCursorIsTakenOutOfTheListAndReleasedToItsTail) {
    CProbeTrackView* view = Open();
    ASSERT_NE(view, nullptr);
    RunPosted();
    // On the departure's line, away from its points.
    std::unique_ptr<CInTrack> picked = view->PickedTrackByLine({1.5F, -2.6F});
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->m_strTrackId, CString("D1"));
    // Picking hands the track out and takes it off the view's list, which drops from 2 to 1.
    EXPECT_EQ(view->GetTracks().size(), 1u);
    EXPECT_EQ(view->PickedTrackByLine({30, 30}), nullptr);
    // A disabled item cannot be picked; a vector track never is.
    view->GetOptions().m_ItemEnable[kItemAppPointsTrack] = 0;
    EXPECT_EQ(view->PickedTrackByLine({6, 3}), nullptr);
    EXPECT_EQ(view->GetTracks().size(), 1u);
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
}

// The point helpers return an index, or -1 when nothing lies within the pick distance. Worked on a
// track with points at x 0, 4 and 8 along y 10.
TEST_F(TrackViewTest, PointsNearTheCursorAreFoundWithTheirNeighbours) {
    CProbeTrackView* view = Open();
    ASSERT_NE(view, nullptr);
    RunPosted();
    auto track = PointsTrack(kItemOvfPointsTrack, "OVF", "T", {{0, 10}, {4, 10}, {8, 10}});
    FPOINT out, prev, next;
    // (4.1, 10.1) lies within 0.375 nmi of point 1, which is returned along with its position. (6,
    // 10) lies 2 nmi from the nearest point and gives -1.
    EXPECT_EQ(view->GetNearestPoint({4.1F, 10.1F}, *track, out), 1);
    EXPECT_FLOAT_EQ(out.x, 4);
    EXPECT_EQ(view->GetNearestPoint({6, 10}, *track, out), -1);
    // On the first point there is no point before it: prev comes back as -100000 in both
    // coordinates, next as the second point.
    EXPECT_EQ(view->Get2PointsForMoving({0.1F, 10}, *track, prev, next), 0);
    EXPECT_FLOAT_EQ(prev.x, -100000);
    EXPECT_FLOAT_EQ(prev.y, -100000);
    EXPECT_FLOAT_EQ(next.x, 4);
    // On the leg between points 1 and 2 the later index, 2, is returned, with that leg's two ends
    // as prev and next.
    EXPECT_EQ(view->GetNearest2Points({5, 10.1F}, *track, prev, next), 2);
    EXPECT_FLOAT_EQ(prev.x, 4);
    EXPECT_FLOAT_EQ(next.x, 8);
    // Beyond the last leg, though within 5 pixels of its line.
    EXPECT_EQ(view->GetNearest2Points({8.2F, 10}, *track, prev, next), -1);
    // PickPoint returns the segment object held by the track itself, so its address equals
    // GetPoint(2).
    EXPECT_EQ(view->PickPoint({8.1F, 9.9F}, track.get()), track->GetPoint(2));
    EXPECT_EQ(view->PickPoint({6, 10}, track.get()), nullptr);
}

// 300 identical overflights lie on one line. Picking there opens the choice dialog, and the row
// clicked decides which track is taken.
TEST_F(TrackViewTest, OfThreeHundredTracksUnderTheCursorLine290IsPicked) {
    for (int i = 0; i < 300; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "T%03d", i);
        host.more.push_back(PointsTrack(kItemOvfPointsTrack, "OVF", id, {{-10, 20}, {10, 20}}));
    }
    CProbeTrackView* view = Open();
    ASSERT_NE(view, nullptr);
    RunPosted();
    std::vector<std::string> lines;
    script.OnDialog([&lines](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), 310U);
        fwtest::ClickRow(&dlg, 2065, 290);
        fwtest::Click(&dlg, IDOK);
    });
    // Rows follow list order: D1 and A1 are not under (0, 20), so row 290 is T290. The list drops
    // from 302 to 301.
    std::unique_ptr<CInTrack> picked = view->PickedTrackByLine({0, 20});
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->m_strTrackId, CString("T290"));
    EXPECT_EQ(view->GetTracks().size(), 301u);
    // Cancel leaves every track in the list.
    script.OnDialog([](CDialog& dlg) { fwtest::Click(&dlg, IDCANCEL); });
    EXPECT_EQ(view->PickedTrackByLine({0, 20}), nullptr);
    EXPECT_EQ(view->GetTracks().size(), 301u);
}

// With end 09 hidden, its departures D1 and D2 still appear in the choice list, but as " --",
// while the overflight shows its full name.
TEST_F(TrackViewTest, ThePickListShowsAHiddenEndsTracksAsDashes) {
    host.more.push_back(PointsTrack(kItemDepPointsTrack, "09", "D2", {{-2, 0}, {5, -5}}));
    host.more.push_back(PointsTrack(kItemOvfPointsTrack, "OVF", "O1", {{-2, -2}, {5, -3}}));
    CProbeTrackView* view = Open();
    ASSERT_NE(view, nullptr);
    RunPosted();
    view->GetRunways()[0]->m_bEnd1Shown = 0;
    std::vector<std::string> lines;
    script.OnDialog([&lines](CDialog& dlg) {
        lines = fwtest::ListRows(&dlg, 2065);
        fwtest::Click(&dlg, IDCANCEL);
    });
    EXPECT_EQ(view->PickedTrackByLine({1.5F, -2.6F}), nullptr);
    // Both departures lie under the cursor along with O1, which runs near (1.5, -2.6); Cancel
    // leaves the pick empty.
    EXPECT_EQ(lines, (std::vector<std::string>{" --", " --", "OVF-OVF-O1"}));
}

// ---- Editing with the mouse.

class TrackEditTest : public TrackViewTest {
protected:
    // Opens the view, fills the lists and switches to the given mode. It returns null when no view
    // opened, so callers ASSERT on the result.
    CProbeTrackView* OpenInMode(UINT command) {
        CProbeTrackView* view = Open();
        if (view == nullptr) return nullptr;
        RunPosted();
        fwtest::SendCommand(command);
        return view;
    }
    static QPoint At(CProbeTrackView* view, FPOINT p) { return ClientOf(*view, p); }
    // A press and a release at the same client pixel; the view treats this as a click, not a drag.
    static void ClickAt(CProbeTrackView* view, FPOINT p) {
        fwtest::MousePress(*view, At(view, p));
        fwtest::MouseRelease(*view, At(view, p));
    }
    static void RightClickAt(CProbeTrackView* view, FPOINT p) {
        fwtest::MousePress(*view, At(view, p), Qt::RightButton);
        fwtest::MouseRelease(*view, At(view, p), Qt::RightButton);
    }
    // Screen coordinates of a world point, for comparing with the pointer position after the view
    // moves the pointer.
    static CPoint ScreenOf(CProbeTrackView* view, FPOINT p) {
        CPoint screen(At(view, p).x(), At(view, p).y());
        view->ClientToScreen(&screen);
        return screen;
    }
    // Leaves the mode and comes back to it: the picked track goes back to the list.
    static void ReenterMode(UINT command) {
        fwtest::SendCommand(graph::ID_GRAPH_IDLE_MODE);
        fwtest::SendCommand(command);
    }
    static std::vector<float> HalfWidths(const CInTrack& track) {
        std::vector<float> widths;
        for (int i = 0; i < track.GetLegCount(); ++i)
            widths.push_back(track.GetPoint(i)->m_fHalfWidth);
        return widths;
    }
    // Points placed by clicks lie within a pixel (0.075 nmi) of where they were aimed.
    static ::testing::AssertionResult HasPoints(const CInTrack& track,
                                                const std::vector<FPOINT>& points) {
        if (track.GetLegCount() != static_cast<int>(points.size()))
            return ::testing::AssertionFailure() << track.GetLegCount() << " points";
        for (size_t i = 0; i < points.size(); ++i) {
            const CSegment* s = track.GetPoint(static_cast<int>(i));
            if (std::fabs(s->m_x - points[i].x) > 0.08F || std::fabs(s->m_y - points[i].y) > 0.08F)
                return ::testing::AssertionFailure()
                       << "point " << i << " at " << s->m_x << ", " << s->m_y;
        }
        return ::testing::AssertionSuccess();
    }
    // Compares whole ids. A track written through the dialog has a space-padded id, so callers
    // pass the stored id when they look for one.
    static bool HasTrack(CProbeTrackView* view, const char* id) {
        for (const auto& track : view->GetTracks())
            if (track->m_strTrackId == id) return true;
        return false;
    }
};

// The eight mode commands are listed in the order of their mode numbers: sending the n-th one must
// set edit mode n.
TEST_F(TrackEditTest, TheEightModeCommandsAreEnabledAndCheckTheirMode) {
    CProbeTrackView* view = Open();
    ASSERT_NE(view, nullptr);
    RunPosted();
    const UINT commands[] = {33000, 32996, 32997, 32992, 32998, 32999, 33009, 33011};
    for (int mode = 0; mode < 8; ++mode) {
        SCOPED_TRACE(mode);
        EXPECT_TRUE(fwtest::IsEnabled(commands[mode], view));
        EXPECT_TRUE(fwtest::SendCommand(commands[mode]));
        EXPECT_EQ(view->GetEditMode(), mode);
    }
}

// Drawing a track: a first click starts a rubber band to the cursor, the double-click ends the
// gesture, the dialog names the track, and the host is asked to write it.
TEST_F(TrackEditTest, ADrawnTrackIsNamedWrittenAndAppended) {
    CProbeTrackView* view = OpenInMode(graph::ID_GRAPH_ADD_TRACKS);
    ASSERT_NE(view, nullptr);
    ClickAt(view, {-2, 0.05F});
    fwtest::MouseMove(*view, At(view, {3, -3}));
    ASSERT_TRUE(view->IsDragging());
    ASSERT_EQ(view->RubberBand().size(), 1u);
    // The band starts at the first click, about (-2, 0.05), before any snapping.
    EXPECT_NEAR(view->RubberBand()[0].first.x, -2, 0.1);
    std::printf("rubber band: %s\n",
                qPrintable(fwtest::SavePng(*view->GetParentFrame(), "track_edit_rubber_band")));
    // The band shows between the first point and the cursor, and goes with the gesture.
    const QRect around(At(view, {0.5F, -1.5F}) - QPoint(3, 3), QSize(7, 7));
    const QImage banded = view->RenderToImage().copy(around);
    fwtest::MouseMove(*view, At(view, {-2, 0.05F}));
    EXPECT_NE(banded, view->RenderToImage().copy(around));
    fwtest::MouseMove(*view, At(view, {3, -3}));
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), 308U);
        fwtest::Type(&dlg, 2004, "R1");
        fwtest::Click(&dlg, IDOK);
    });
    // The double-click at (5, -5) ends the track with two points: the first, snapped onto end 09,
    // and this one.
    fwtest::MouseDoubleClick(*view, At(view, {5, -5}));
    ASSERT_EQ(host.written.size(), 1u);
    const CInTrack& written = *host.written[0];
    EXPECT_EQ(written.m_nItem, kItemDepPointsTrack);
    EXPECT_EQ(written.m_strRunwayId, CString("09"));
    // The typed "R1" is stored padded with spaces to eight characters. The track is classified as
    // a departure from 09 because its first point touched that end.
    EXPECT_EQ(written.m_strTrackId, CString("R1      "));
    ASSERT_EQ(written.GetLegCount(), 2);
    EXPECT_FLOAT_EQ(written.GetPoint(0)->m_x, -2);
    EXPECT_FLOAT_EQ(written.GetPoint(0)->m_y, 0);
    // After the write the track is appended to the list (2 → 3), and the gesture, the working
    // track and the band are all cleared.
    EXPECT_EQ(view->GetTracks().size(), 3u);
    EXPECT_FALSE(view->IsDragging());
    EXPECT_EQ(view->GetEditTrack().GetLegCount(), 0);
    EXPECT_TRUE(view->RubberBand().empty());
}

TEST_F(TrackEditTest, EscapeRemovesTheLastPointAndTheBandStartsFromThePointBefore) {
    CProbeTrackView* view = OpenInMode(graph::ID_GRAPH_ADD_TRACKS);
    ASSERT_NE(view, nullptr);
    ClickAt(view, {10, 10});
    ClickAt(view, {12, 10});
    ClickAt(view, {14, 12});
    ASSERT_EQ(view->GetEditTrack().GetLegCount(), 3);
    // Escape drops the third point, and the band restarts from the new last point at x 12 while
    // dragging goes on.
    fwtest::TypeChars(*view, "\x1b");
    EXPECT_EQ(view->GetEditTrack().GetLegCount(), 2);
    ASSERT_EQ(view->RubberBand().size(), 1u);
    EXPECT_NEAR(view->RubberBand()[0].first.x, 12, 0.1);
    EXPECT_TRUE(view->IsDragging());
    // A mode change ends the gesture.
    fwtest::SendCommand(graph::ID_GRAPH_IDLE_MODE);
    EXPECT_FALSE(view->IsDragging());
    EXPECT_TRUE(view->RubberBand().empty());
}

// Inserting into a picked track: a point placed by clicking gets a half-width of 0.5 nmi, and a
// point typed in the coordinate dialog gets 0.
TEST_F(TrackEditTest, APointAddedByClickHasHalfAMileAndATypedOneNone) {
    CProbeTrackView* view = OpenInMode(graph::ID_GRAPH_ADD_POINTS);
    ASSERT_NE(view, nullptr);
    // The cursor unit is set so that the typed coordinates are read in nautical miles.
    view->GetOptions().m_nCursorUnit = graph::kUnitNmi;
    // Pick the departure, then a click on its leg starts the insertion, a second places it.
    ClickAt(view, {1.5F, -2.5F});
    ASSERT_NE(view->GetPickedTrack(), nullptr);
    // A click on the picked track's leg starts the insertion with two band lines, one to each
    // neighbour of the new point.
    ClickAt(view, {1.5F, -2.5F});
    ASSERT_TRUE(view->IsDragging());
    EXPECT_EQ(view->RubberBand().size(), 2u);
    // The placing click makes the view rewrite the track through the host, and the track grows to
    // 3 points with the new one at index 1.
    ClickAt(view, {2, -4});
    ASSERT_EQ(host.rewritten.size(), 1u);
    ASSERT_EQ(view->GetPickedTrack()->GetLegCount(), 3);
    EXPECT_EQ(view->GetPickedTrack()->GetPoint(1)->m_fHalfWidth, 0.5F);
    // Typed: a right click while inserting asks for the point.
    ClickAt(view, {3.5F, -4.5F});
    ASSERT_TRUE(view->IsDragging());
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), 311U);
        fwtest::Type(&dlg, 2009, "4");
        fwtest::Type(&dlg, 2010, "4");
        fwtest::Click(&dlg, IDOK);
    });
    fwtest::MousePress(*view, At(view, {3.5F, -4.5F}), Qt::RightButton);
    fwtest::MouseRelease(*view, At(view, {3.5F, -4.5F}), Qt::RightButton);
    ASSERT_EQ(view->GetPickedTrack()->GetLegCount(), 4);
    EXPECT_EQ(view->GetPickedTrack()->GetPoint(2)->m_fHalfWidth, 0.0F);
    // The typed 4 and 4 are expected to give y -4 for the new point.
    EXPECT_FLOAT_EQ(view->GetPickedTrack()->GetPoint(2)->m_y, -4);
    EXPECT_FALSE(view->IsDragging());
}

// With the host refusing, a moved point is written as moved but then put back in the view.
TEST_F(TrackEditTest, AMovedPointTheHostRefusesComesBack) {
    host.answer = 0;
    CProbeTrackView* view = OpenInMode(graph::ID_GRAPH_MOVE_POINTS);
    ASSERT_NE(view, nullptr);
    ClickAt(view, {1.5F, -2.5F});
    ASSERT_NE(view->GetPickedTrack(), nullptr);
    // The first point: the band goes to the second only.
    ClickAt(view, {-2, 0});
    ASSERT_TRUE(view->IsDragging());
    ASSERT_EQ(view->RubberBand().size(), 1u);
    // Moving the first point draws only one band line, to the point after it at x 5, since nothing
    // comes before it.
    EXPECT_FLOAT_EQ(view->RubberBand()[0].second.x, 5);
    ClickAt(view, {-1, 3});
    ASSERT_EQ(host.rewritten.size(), 1u);
    // The rewrite received the point at its new place, (-1, 3); the view's own track has it back
    // at (-2, 0).
    EXPECT_FLOAT_EQ(host.rewritten[0]->GetPoint(0)->m_y, 3.0F) << "the write saw the moved point";
    EXPECT_FLOAT_EQ(view->GetPickedTrack()->GetPoint(0)->m_x, -2);
    EXPECT_FLOAT_EQ(view->GetPickedTrack()->GetPoint(0)->m_y, 0);
}

// ---- Delete Tracks, Delete Points and Disperse Track through the view.

TEST_F(TrackEditTest, DeleteTracksDeletesAfterYesWhatTheHostAgreesTo) {
    CProbeTrackView* view = OpenInMode(graph::ID_GRAPH_DELETE_TRACKS);
    ASSERT_NE(view, nullptr);
    // Each case sets the message box answer and the host's answer, then clicks on D1. Only Yes
    // reaches the host's delete, and the track is gone only when the host agrees.
    struct Case {
        const char* name;
        int button;
        int answer;
        bool gone;
    };
    const Case cases[] = {
        {"No keeps it", IDNO, 1, false},
        {"a refused delete puts it back", IDYES, 0, false},
        {"Yes deletes it", IDYES, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t asked = script.Messages().size(), deletes = host.deleted.size();
        script.Answer(c.button);
        host.answer = c.answer;
        ClickAt(view, {1.5F, -2.5F});
        ASSERT_EQ(script.Messages().size(), asked + 1);
        // The question names the track by operation, runway end and id.
        EXPECT_EQ(script.Texts().back(), "Delete Track|Delete Track DEP-09-D1 ?");
        EXPECT_EQ(script.Messages().back().type & MB_TYPEMASK, MB_YESNO);
        EXPECT_EQ(host.deleted.size(), deletes + (c.button == IDYES ? 1 : 0));
        EXPECT_EQ(view->GetPickedTrack(), nullptr);
        EXPECT_EQ(HasTrack(view, "D1"), !c.gone);
        if (!c.gone) {
            // When the track is not deleted, it goes back to the list, at its end rather than
            // where it was.
            EXPECT_EQ(view->GetTracks().back()->m_strTrackId, CString("D1")) << "back at the tail";
        }
    }
    EXPECT_TRUE(HasTrack(view, "A1"));
    // Nothing under the cursor: nothing asked.
    ClickAt(view, {-20, 15});
    EXPECT_EQ(script.Messages().size(), 3u);
}

// Two tracks under the cursor: the choice dialog lists both, in list order, before the question.
// The question and the delete then concern only the row chosen.
TEST_F(TrackEditTest, DeleteTracksAsksWhichOfTheTracksUnderTheCursor) {
    host.more.push_back(PointsTrack(kItemDepPointsTrack, "09", "D2", {{-2, 0}, {5, -5}}));
    CProbeTrackView* view = OpenInMode(graph::ID_GRAPH_DELETE_TRACKS);
    ASSERT_NE(view, nullptr);
    std::vector<std::string> lines;
    script.OnDialog([&lines](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), 310U);
        lines = fwtest::ListRows(&dlg, 2065);
        fwtest::ClickRow(&dlg, 2065, 1);
        fwtest::Click(&dlg, IDOK);
    });
    script.Answer(IDYES);
    ClickAt(view, {1.5F, -2.5F});
    EXPECT_EQ(lines, (std::vector<std::string>{"DEP-09-D1", "DEP-09-D2"}));
    EXPECT_EQ(script.Texts(), std::vector<std::string>{"Delete Track|Delete Track DEP-09-D2 ?"});
    ASSERT_EQ(host.deleted.size(), 1u);
    EXPECT_EQ(host.deleted[0]->m_strTrackId, CString("D2"));
    EXPECT_FALSE(HasTrack(view, "D2"));
    EXPECT_TRUE(HasTrack(view, "D1"));
}

TEST_F(TrackEditTest, DeletePointsRemovesTheClickedPointAfterYesUnlessTheHostRefuses) {
    host.more.push_back(
        PointsTrack(kItemOvfPointsTrack, "OVF", "O3", {{10, -10}, {14, -10}, {18, -12}}));
    CProbeTrackView* view = OpenInMode(graph::ID_GRAPH_DELETE_POINTS);
    ASSERT_NE(view, nullptr);
    // (12, -10) lies on O3's first leg, not on a point, so this click only picks O3.
    ClickAt(view, {12, -10});
    ASSERT_NE(view->GetPickedTrack(), nullptr);
    ASSERT_EQ(view->GetPickedTrack()->m_strTrackId, CString("O3"));
    EXPECT_TRUE(script.Messages().empty()) << "the first click only picks";
    struct Case {
        const char* name;
        int button;
        int answer;
        size_t rewrites;
        std::vector<FPOINT> points;
    };
    // Each case clicks near O3's middle point. No asks nothing of the host. A refusal rewrites but
    // keeps the three points. Yes rewrites and leaves two.
    const Case cases[] = {
        {"No", IDNO, 1, 0, {{10, -10}, {14, -10}, {18, -12}}},
        {"refused", IDYES, 0, 1, {{10, -10}, {14, -10}, {18, -12}}},
        {"Yes", IDYES, 1, 2, {{10, -10}, {18, -12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script.Answer(c.button);
        host.answer = c.answer;
        ClickAt(view, {14.05F, -10.05F});
        EXPECT_EQ(script.Texts().back(), "Delete Point|Delete the picked point?");
        EXPECT_EQ(script.Messages().back().type & MB_ICONMASK, MB_ICONQUESTION);
        EXPECT_EQ(host.rewritten.size(), c.rewrites);
        ASSERT_NE(view->GetPickedTrack(), nullptr);
        EXPECT_TRUE(HasPoints(*view->GetPickedTrack(), c.points));
    }
    // The refused rewrite was given the track with the point already removed, even though the view
    // kept it.
    EXPECT_TRUE(HasPoints(*host.rewritten[0], {{10, -10}, {18, -12}}))
        << "the refused write saw the point gone";
    // Between the points: no question, the track stays picked.
    const size_t asked = script.Messages().size();
    // (14, -11) is 1 nmi from each point, so no point is hit: no question is asked and O3 stays
    // picked.
    ClickAt(view, {14, -11});
    EXPECT_EQ(script.Messages().size(), asked);
    EXPECT_NE(view->GetPickedTrack(), nullptr);
}

// The first dispersal of a track that has none: the dialog opens at once on a click, the host's
// modify is called, and success must also turn on the sub-track colour and display options.
TEST_F(TrackEditTest, AFirstDispersalIsWrittenWithItsSubTracksOrUndone) {
    host.more.push_back(PointsTrack(kItemAppPointsTrack, "27", "A3", {{12, 6}, {8, 3}, {2, 3}}));
    CProbeTrackView* view = OpenInMode(graph::ID_GRAPH_DISPERSE_TRACK);
    ASSERT_NE(view, nullptr);
    graph::CTrackOptions& opts = view->GetOptions();
    const int subTrackItem = kItemAppPointsTrack + graph::kSubTrackItemOffset;
    // Both options start at 0, so a change to 1 after the written case shows that a successful
    // dispersal set them.
    opts.m_ItemColor[graph::ITEM_TRACK_SWITCH] = 0;
    opts.m_ItemEnable[subTrackItem] = 0;
    const float e = kRunwayEndHalfWidth;
    struct Case {
        const char* name;
        const char* count;
        int button;
        int answer;
        size_t modifies;
        int pairs;
        std::vector<float> widths;
    };
    // A3 approaches 27: its last two points are the runway-end points.
    const std::vector<float> before{0.5F, 0.5F, 0.5F};
    // Only five sub-tracks, with the host agreeing, disperse the track. Cancel and a count of 1
    // ask nothing of the host. A refusal calls modify once but leaves the track undispersed.
    const Case cases[] = {
        {"Cancel", "3", IDCANCEL, 1, 0, 0, before},
        {"one sub-track is no dispersal", "1", IDOK, 1, 0, 0, before},
        {"a refused write", "5", IDOK, 0, 1, 0, before},
        {"written", "5", IDOK, 1, 2, 2, {0.5F, e, e}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Re-entering the mode releases A3, so the click in each case picks it afresh and opens
        // the dialog.
        ReenterMode(graph::ID_GRAPH_DISPERSE_TRACK);
        host.answer = c.answer;
        std::string first;
        script.OnDialog([&c, &first](CDialog& dlg) {
            EXPECT_EQ(dlg.GetTemplateId(), 309U);
            // Reads the half-width field as the dialog opens, before any change; the test expects
            // 0.5 on a first dispersal.
            first = [&] {
                CString text;
                dlg.GetDlgItemText(2051, text);
                return text.str();
            }();
            fwtest::Select(&dlg, 2050, c.count);
            fwtest::Click(&dlg, c.button);
        });
        // (10, 4.5) is on A3's first leg from (12, 6) to (8, 3).
        ClickAt(view, {10, 4.5F});
        EXPECT_NEAR(std::stof(first), 0.5F, 1e-6) << "a first dispersal starts at half a mile";
        EXPECT_EQ(host.modified.size(), c.modifies);
        const CInTrack* a3 = view->GetPickedTrack();
        ASSERT_NE(a3, nullptr);
        EXPECT_EQ(a3->m_strTrackId, CString("A3"));
        EXPECT_EQ(a3->m_nPairs, c.pairs);
        EXPECT_EQ(a3->m_nDispersed, c.pairs > 0 ? 1 : 0);
        EXPECT_EQ(HalfWidths(*a3), c.widths);
        EXPECT_EQ(opts.m_ItemColor[graph::ITEM_TRACK_SWITCH], c.pairs > 0 ? 1 : 0);
        EXPECT_EQ(opts.m_ItemEnable[subTrackItem], c.pairs > 0 ? 1 : 0);
    }
    const CInTrack& written = *host.modified.back();
    EXPECT_EQ(written.m_nPairs, 2);
    // The expected share for each sub-track after dispersing into five. The five non-zero values
    // add up to 100, and the rest are 0.
    const float percents[] = {38.6F, 24.4F, 24.4F, 6.3F, 6.3F, 0, 0, 0, 0};
    for (int i = 0; i < kSubTrackCount; ++i)
        EXPECT_FLOAT_EQ(written.m_fPercent[i], percents[i]) << i;
    // A first dispersal goes through modify, never through rewrite, and marks the track as edited.
    EXPECT_EQ(view->GetPickedTrack()->m_nEdited, 1);
    EXPECT_TRUE(host.rewritten.empty());
}

// A track that is already dispersed: the first click only picks it, and a click on one of its
// points opens the dialog for that point. With the same number of sub-tracks the result is a
// rewrite, not a modify.
TEST_F(TrackEditTest, ADispersedTrackIsPickedFirstThenDispersedAtTheClickedPoint) {
    auto dispersed =
        PointsTrack(kItemOvfPointsTrack, "OVF", "O3", {{10, -10}, {14, -10}, {18, -12}});
    dispersed->m_nDispersed = 1;
    dispersed->m_nPairs = 1;
    dispersed->m_fPercent[0] = 80;
    dispersed->m_fPercent[1] = dispersed->m_fPercent[2] = 10;
    host.more.push_back(std::move(dispersed));
    CProbeTrackView* view = OpenInMode(graph::ID_GRAPH_DISPERSE_TRACK);
    ASSERT_NE(view, nullptr);
    ClickAt(view, {12, -10});
    ASSERT_NE(view->GetPickedTrack(), nullptr) << "picked, no dialog";
    // Five pixels above point (14, -10), where the pick circle's ink can be found without touching
    // the track's own line.
    const QPoint circle = At(view, {14, -10}) - QPoint(0, 5);  // its top, clear of the track
    const COLORREF selected =
        graph::GetPaletteColor(view->GetOptions().GetColorIndex(kItemSelectedTrack));
    int circleInk = 0;
    std::string point;
    bool setAllEnabled = true;
    script.OnDialog([&](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), 309U);
        auto& points = dlg.GetDlgItemAs<CComboBox>(2059);
        CString text;
        points.GetLBText(points.GetCurSel(), text);
        point = text.str();
        // The handler records the selected point entry, whether control 2060 is enabled, and how
        // much selected-colour ink the circle has while the dialog is open, before typing 0.8 and
        // confirming.
        setAllEnabled = dlg.GetDlgItem(2060)->IsWindowEnabled() != FALSE;
        // The pick circle shows round the point while the dialog is up.
        circleInk =
            CountColour(view->RenderToImage(), QRect(circle - QPoint(1, 1), QSize(3, 3)), selected);
        std::printf("pick circle: %s\n", qPrintable(fwtest::SavePng(*view->GetParentFrame(),
                                                                    "track_edit_disperse_pick")));
        fwtest::Type(&dlg, 2051, "0.8");
        fwtest::Click(&dlg, IDOK);
    });
    ClickAt(view, {14.05F, -10.05F});
    // The combo shows "2" for the middle point, at index 1.
    EXPECT_EQ(point, "2");
    EXPECT_FALSE(setAllEnabled);
    EXPECT_GT(circleInk, 0);
    ASSERT_EQ(host.rewritten.size(), 1u) << "the same number of sub-tracks: rewritten";
    EXPECT_TRUE(host.modified.empty());
    // Only the clicked point's half-width changes, to 0.8, and the earlier shares are kept, with
    // 80 for the first sub-track.
    EXPECT_EQ(HalfWidths(*host.rewritten[0]), (std::vector<float>{0.5F, 0.8F, 0.5F}));
    EXPECT_FLOAT_EQ(host.rewritten[0]->m_fPercent[0], 80);
    // Rendered again after the dialog closed, the circle's spot holds no selected colour.
    EXPECT_EQ(
        CountColour(view->RenderToImage(), QRect(circle - QPoint(1, 1), QSize(3, 3)), selected), 0)
        << "the circle goes with the dialog";
}

// A click beside every track, while a track is picked in disperse mode, opens nothing, keeps the
// pick and modifies nothing.
TEST_F(TrackEditTest, AClickBesideTheTracksOpensNoDispersal) {
    CProbeTrackView* view = OpenInMode(graph::ID_GRAPH_DISPERSE_TRACK);
    ASSERT_NE(view, nullptr);
    script.OnDialog([](CDialog& dlg) { fwtest::Click(&dlg, IDCANCEL); });
    // The click on A1's line opens the dispersal dialog, and its Cancel leaves A1 picked.
    ClickAt(view, {6, 3});
    ASSERT_NE(view->GetPickedTrack(), nullptr);
    // No dialog is scripted: one opened here fails the test.
    ClickAt(view, {-20, 15});
    EXPECT_NE(view->GetPickedTrack(), nullptr);
    EXPECT_TRUE(host.modified.empty());
}

// ---- Cursors by mode.

TEST_F(TrackEditTest, EachModeShowsItsCursor) {
    CProbeTrackView* view = Open();
    ASSERT_NE(view, nullptr);
    RunPosted();
    struct Case {
        UINT command;
        bool picked;
        unsigned cursor;  // 0 the arrow
    };
    using namespace graph;
    const Case cases[] = {
        {ID_GRAPH_ADD_TRACKS, false, kCrossCursorId},
        {ID_GRAPH_DELETE_TRACKS, false, kHandCursorId},
        {ID_GRAPH_ADD_POINTS, false, kHandCursorId},
        {ID_GRAPH_ADD_POINTS, true, kCrossCursorId},
        {ID_GRAPH_DELETE_POINTS, false, kHandCursorId},
        {ID_GRAPH_DELETE_POINTS, true, kHandCursorId},
        {ID_GRAPH_MOVE_POINTS, false, kHandCursorId},
        {ID_GRAPH_MOVE_POINTS, true, kCrossCursorId},
        {ID_GRAPH_RADAR_TRACK, false, kCrossCursorId},
        {ID_GRAPH_DISPERSE_TRACK, false, kHandCursorId},
        {ID_GRAPH_IDLE_MODE, false, 0},
        {ID_GRAPH_ZOOM_IN, false, kZoomCursorId},
    };
    for (const Case& c : cases) {
        // Each case sends its command, which releases any earlier pick, and in the picked cases
        // clicks on D1 first.
        SCOPED_TRACE(::testing::Message() << c.command << (c.picked ? " picked" : ""));
        ASSERT_TRUE(fwtest::SendCommand(c.command));
        if (c.picked) ClickAt(view, {1.5F, -2.5F});
        ASSERT_EQ(view->GetPickedTrack() != nullptr, c.picked);
        // (-20, 15) is clear of every track, so the cursor reflects the mode alone and not a
        // hover.
        fwtest::MouseMove(*view, At(view, {-20, 15}));
        const QCursor shown = fwtest::CursorOf(*view);
        if (c.cursor == 0) {
            EXPECT_EQ(shown.shape(), Qt::ArrowCursor);
            continue;
        }
        // The expected cursor is compared by shape, hot spot and image, since the view's cursor is
        // built as a bitmap cursor.
        const HCURSOR expected = LoadGraphCursor(c.cursor);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
        EXPECT_EQ(shown.hotSpot(), expected->hotSpot());
        EXPECT_EQ(shown.pixmap().toImage(), expected->pixmap().toImage());
    }
}

// ---- Add Tracks: typed points cancelled, Continue and Cancel of the Add Track dialog.

TEST_F(TrackEditTest, ACancelledTypedPointLeavesTheBandAtTheLastPoint) {
    CProbeTrackView* view = OpenInMode(graph::ID_GRAPH_ADD_TRACKS);
    ASSERT_NE(view, nullptr);
    view->GetOptions().m_nCursorUnit = graph::kUnitNmi;
    ClickAt(view, {10, 10});
    ClickAt(view, {12, 10});
    fwtest::MouseMove(*view, At(view, {13, 12}));
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), 311U);
        fwtest::Click(&dlg, IDCANCEL);
    });
    // The dialog runs inside the right-button press, so the pointer position is checked before the
    // release.
    fwtest::MousePress(*view, At(view, {13, 12}), Qt::RightButton);
    EXPECT_EQ(fwtest::PointerPos(), ScreenOf(view, {12, 10}))
        << "the pointer goes back to the last point";
    fwtest::MouseRelease(*view, At(view, {13, 12}), Qt::RightButton);
    EXPECT_TRUE(view->IsDragging());
    EXPECT_EQ(AfxGetCapture(), view);
    EXPECT_EQ(view->GetEditTrack().GetLegCount(), 2);
    ASSERT_EQ(view->RubberBand().size(), 1u);
    // The band collapses onto the last point, (12, 10), and follows the mouse again from there.
    EXPECT_NEAR(view->RubberBand()[0].first.x, 12, 0.08);
    EXPECT_NEAR(view->RubberBand()[0].second.x, 12, 0.08);
    EXPECT_NEAR(view->RubberBand()[0].second.y, 10, 0.08);
    fwtest::MouseMove(*view, At(view, {14, 12}));
    EXPECT_NEAR(view->RubberBand()[0].second.x, 14, 0.08);
    // The next click adds the third point to the same working track. Nothing has been written,
    // since no double-click came.
    ClickAt(view, {14, 12});
    EXPECT_TRUE(HasPoints(view->GetEditTrack(), {{10, 10}, {12, 10}, {14, 12}}))
        << "the same track goes on";
    EXPECT_TRUE(host.written.empty());
}

// The naming dialog after a double-click: Continue keeps drawing the same track from the
// double-clicked point; OK names and writes it; Cancel drops it.
TEST_F(TrackEditTest, ContinueGoesOnDrawingTheSameTrackAndCancelDropsIt) {
    CProbeTrackView* view = OpenInMode(graph::ID_GRAPH_ADD_TRACKS);
    ASSERT_NE(view, nullptr);
    ClickAt(view, {10, 10});
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), 308U);
        fwtest::Click(&dlg, 2005);
    });
    // The double-click adds (12, 10) and then opens the dialog; Continue keeps the capture and the
    // band, with the pointer on that point.
    fwtest::MouseDoubleClick(*view, At(view, {12, 10}));
    EXPECT_TRUE(host.written.empty());
    EXPECT_TRUE(view->IsDragging());
    EXPECT_EQ(AfxGetCapture(), view);
    EXPECT_EQ(fwtest::PointerPos(), ScreenOf(view, {12, 10}));
    ASSERT_EQ(view->RubberBand().size(), 1u);
    EXPECT_NEAR(view->RubberBand()[0].first.x, 12, 0.08);
    ClickAt(view, {14, 12});
    script.OnDialog([](CDialog& dlg) {
        fwtest::Type(&dlg, 2004, "C1");
        fwtest::Click(&dlg, IDOK);
    });
    fwtest::MouseDoubleClick(*view, At(view, {16, 12}));
    ASSERT_EQ(host.written.size(), 1u);
    // The written track holds all four points from both parts of the gesture, and its id "C1" is
    // padded to eight characters.
    EXPECT_TRUE(HasPoints(*host.written[0], {{10, 10}, {12, 10}, {14, 12}, {16, 12}}));
    EXPECT_EQ(host.written[0]->m_strTrackId, CString("C1      "));
    EXPECT_EQ(view->GetTracks().size(), 3u);

    // Cancel: nothing written, the figure and the working track gone.
    ClickAt(view, {10, 20});
    script.OnDialog([](CDialog& dlg) { fwtest::Click(&dlg, IDCANCEL); });
    fwtest::MouseDoubleClick(*view, At(view, {14, 20}));
    EXPECT_EQ(host.written.size(), 1u);
    EXPECT_EQ(view->GetTracks().size(), 3u);
    EXPECT_FALSE(view->IsDragging());
    // After Cancel the view no longer holds the mouse capture, and no track was added or written.
    EXPECT_NE(AfxGetCapture(), view);
    EXPECT_EQ(view->GetEditTrack().GetLegCount(), 0);
    EXPECT_TRUE(view->RubberBand().empty());
}

// ---- Create Track by Radar: gates across recorded flights.

TEST_F(TrackEditTest, ARadarTrackGetsItsRunwayEndsAndItsSpreadAsHalfWidths) {
    // Two departures from 09 eastwards, 1.5 and 2.5 nmi north: every gate across them has its
    // mean crossing 2 nmi north and a spread of 0.5 nmi.
    graphtest::WriteRadarFiles(app.StudyCopy(),
                               {{'D', "09", {{-2, 1.5F, 1000}, {20, 1.5F, 3000}}},
                                {'D', "09", {{-2, 2.5F, 1000}, {20, 2.5F, 3000}}}});
    CProbeTrackView* view = OpenInMode(graph::ID_GRAPH_RADAR_TRACK);
    ASSERT_NE(view, nullptr);
    graph::CTrackOptions& opts = view->GetOptions();
    opts.m_nCursorUnit = graph::kUnitNmi;
    // Radar display must be on and the background rebuilt so that the recorded flights are loaded
    // before gates are drawn.
    opts.m_ItemEnable[graph::ITEM_RADAR_SWITCH] = 1;
    opts.m_ItemEnable[graph::ITEM_DEP_RADAR] = 1;
    ASSERT_TRUE(fwtest::SendCommand(graph::ID_GRAPH_UPDATEBACKGROUND));
    RunPosted();
    struct Case {
        const char* operation;
        const char* id;
        int item;
        std::vector<FPOINT> points;
        std::vector<float> widths;
    };
    // Twice the spread; the runway-end points (a departure's first two, a touch-and-go's
    // first and last) get the runway-end half-width from Disperse Track, doubled as well.
    const float e = 2.0F * kRunwayEndHalfWidth;
    const Case cases[] = {
        {"DEP", "RD", kItemDepPointsTrack, {{-2, 0}, {4, -2}, {8, -2}}, {e, e, 1.0F}},
        {"TGO",
         "RT",
         kItemTgoPointsTrack,
         {{-2, 0}, {4, -2}, {8, -2}, {-2, 0}},
         {e, 1.0F, 1.0F, e}},
    };
    // Both cases run on the same view: after each written track the working track is empty, so the
    // next case starts fresh.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // The first gate: Continue.
        ClickAt(view, {4, -0.5F});
        fwtest::MouseMove(*view, At(view, {4, -4}));
        ASSERT_EQ(view->RubberBand().size(), 1u);
        if (host.written.empty())
            std::printf("radar gate: %s\n", qPrintable(fwtest::SavePng(*view->GetParentFrame(),
                                                                       "track_edit_radar_gate")));
        std::vector<std::string> shown;
        script.OnDialog([&shown](CDialog& dlg) {
            EXPECT_EQ(dlg.GetTemplateId(), 313U);
            for (int id : {2073, 2074, 2082, 2085}) {
                CString text;
                dlg.GetDlgItemText(id, text);
                shown.push_back(text.str());
            }
            fwtest::Click(&dlg, 2083);
        });
        ClickAt(view, {4, -4});
        ASSERT_EQ(shown.size(), 4u);
        // The window shows the gate's x near 4, the mean crossing 2.0000, the spread 0.50 and a
        // count of 2 flights.
        EXPECT_NEAR(std::stof(shown[0]), 4, 0.08);
        EXPECT_EQ(shown[1], "   2.0000");
        EXPECT_EQ(shown[2], " 0.50");
        EXPECT_EQ(shown[3], "2");
        // Continue keeps the one gate point and lets another gate be drawn.
        ASSERT_EQ(view->GetEditTrack().GetLegCount(), 1);
        // The second gate: Add Track, then the track's operation, runway end, name and five
        // sub-tracks, and the Disperse Track dialog confirmed as it opens.
        ClickAt(view, {8, -0.5F});
        // Three handlers are queued in the order the dialogs open after the second gate: the radar
        // window, the track details, then the Disperse Track dialog.
        script.OnDialog([](CDialog& dlg) { fwtest::Click(&dlg, IDOK); });
        script.OnDialog([&c](CDialog& dlg) {
            EXPECT_EQ(dlg.GetTemplateId(), 314U);
            fwtest::Select(&dlg, 2043, c.operation);
            fwtest::Select(&dlg, 2042, "09");
            fwtest::Type(&dlg, 2041, c.id);
            fwtest::Select(&dlg, 2037, "5");
            fwtest::Click(&dlg, IDOK);
        });
        script.OnDialog([](CDialog& dlg) {
            EXPECT_EQ(dlg.GetTemplateId(), 309U);
            fwtest::Click(&dlg, IDOK);
        });
        ClickAt(view, {8, -4});
        ASSERT_FALSE(host.written.empty());
        const CInTrack& written = *host.written.back();
        EXPECT_EQ(written.m_nItem, c.item);
        EXPECT_EQ(written.m_strRunwayId, CString("09"));
        // The id is padded to eight characters, as with tracks named in the Add Track dialog.
        EXPECT_EQ(written.m_strTrackId, CString(c.id) + "      ");
        EXPECT_TRUE(HasPoints(written, c.points));
        EXPECT_EQ(HalfWidths(written), c.widths);
        // Five sub-tracks give the same shares as a first dispersal through the Disperse Track
        // mode.
        const float percents[] = {38.6F, 24.4F, 24.4F, 6.3F, 6.3F, 0, 0, 0, 0};
        for (int i = 0; i < kSubTrackCount; ++i)
            EXPECT_FLOAT_EQ(written.m_fPercent[i], percents[i]) << i;
        EXPECT_EQ(written.m_nPairs, 2);
        EXPECT_EQ(written.m_nDispersed, 1);
        EXPECT_EQ(view->GetEditTrack().GetLegCount(), 0);
        // The new track is appended to the view's list, under its padded id.
        EXPECT_TRUE(HasTrack(view, written.m_strTrackId.str().c_str()));
    }
    // A Cancel in the Radar Window drops every gate drawn so far.
    script.OnDialog([](CDialog& dlg) { fwtest::Click(&dlg, 2083); });
    ClickAt(view, {4, -0.5F});
    ClickAt(view, {4, -4});
    ASSERT_EQ(view->GetEditTrack().GetLegCount(), 1);
    script.OnDialog([](CDialog& dlg) { fwtest::Click(&dlg, IDCANCEL); });
    ClickAt(view, {8, -0.5F});
    ClickAt(view, {8, -4});
    EXPECT_EQ(view->GetEditTrack().GetLegCount(), 0);
    EXPECT_EQ(host.written.size(), 2u);
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
}

}  // namespace
