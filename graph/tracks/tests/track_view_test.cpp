// The input-graphics view over a host of the test's own: the order of its exchange with the
// main program, what it draws from the lists it was given, the sub-track warning and what it
// saves as it closes. apx runs offscreen on a copy of the demo study; the view is opened
// through a template of the test.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <filesystem>
#include <vector>

#include "apx/app/testing/app_driver.h"
#include "graph/tracks/graph_classes.h"
#include "graph/tracks/palette.h"
#include "graph/tracks/testing/canvas_probe.h"
#include "graph/tracks/track_data_host.h"
#include "graph/tracks/track_frame.h"
#include "graph/tracks/track_view.h"
#include "platform/qt/bars.h"
#include "platform/qt/dialog.h"
#include "platform/qt/frame.h"
#include "platform/qt/testing/fwtest.h"
#include "platform/qt/winapp.h"

class CProbeTrackDoc : public CDocument {
    DECLARE_DYNCREATE(CProbeTrackDoc)
};

// The view noting how many runways it had at each background rebuild.
class CProbeTrackView : public CTrackView {
    DECLARE_DYNCREATE(CProbeTrackView)
public:
    static std::vector<size_t> s_backgrounds;
    static int s_alive;
    CProbeTrackView() { ++s_alive; }
    ~CProbeTrackView() override { --s_alive; }

protected:
    void DrawBackground(CDC* pDC) override {
        s_backgrounds.push_back(GetRunways().size());
        CTrackView::DrawBackground(pDC);
    }
};

std::vector<size_t> CProbeTrackView::s_backgrounds;
int CProbeTrackView::s_alive = 0;

IMPLEMENT_DYNCREATE(CProbeTrackDoc, CDocument)
IMPLEMENT_DYNCREATE(CProbeTrackView, CTrackView)

namespace {

using graphtest::ClientOf;
using graphtest::CountColour;

constexpr UINT kProbeTemplate = 39002;
constexpr int kCanvasWidth = 1600, kCanvasHeight = 1200;

std::unique_ptr<CInTrack> PointsTrack(int item, const char* end, const char* id, std::vector<FPOINT> points) {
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
    void FillLists(CView*, RunwayList& runways, TrackList& tracks) override {
        ++fills;
        auto runway = std::make_unique<CInRunway>();
        runway->m_strEnd1 = "09";
        runway->m_strEnd2 = "27";
        runway->m_x1 = -2;
        runway->m_x2 = 2;
        runway->m_fWidth = 2000;
        runways.push_back(std::move(runway));
        auto helipad = std::make_unique<CInRunway>();
        helipad->m_strEnd1 = "H1";
        helipad->m_strEnd2 = "H1     $";
        helipad->m_x1 = helipad->m_x2 = -4;
        helipad->m_y1 = helipad->m_y2 = -3;
        runways.push_back(std::move(helipad));
        tracks.push_back(PointsTrack(kItemDepPointsTrack, "09", "D1", {{-2, 0}, {5, -5}}));
        tracks.push_back(PointsTrack(kItemAppPointsTrack, "27", "A1", {{10, 3}, {2, 3}}));
        for (auto& extra : more) tracks.push_back(std::move(extra));
        more.clear();
    }
    int WriteNewTrack(CView*, CInTrack&) override { return 0; }
    int RewriteTrack(CView*, CInTrack&) override { return 0; }
    int ModifyTrack(CView*, CInTrack&) override { return 0; }
    int DeleteTrack(CView*, CInTrack&) override { return 0; }
    void InitPaths(graph::GraphPaths& paths) override { paths.studyPath = studyDir; }

    int fills = 0;
    std::string studyDir;
    TrackList more;
};

class TrackViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxSetCanvasSizeOverride(CSize(kCanvasWidth, kCanvasHeight));
        ASSERT_TRUE(app.StartOnDemoCopy()) << ::testing::PrintToString(script.Texts());
        host.studyDir = app.StudyCopy().string() + "/";
        previous = graph::GetTrackDataHost();
        graph::RegisterTrackDataHost(&host);
        AfxRegisterClasses({RUNTIME_CLASS(CProbeTrackDoc), RUNTIME_CLASS(CProbeTrackView)});
        app.App().AddDocTemplate(new CMultiDocTemplate(kProbeTemplate, RUNTIME_CLASS(CProbeTrackDoc),
                                                       RUNTIME_CLASS(CTrackChildWnd), RUNTIME_CLASS(CProbeTrackView)));
        CProbeTrackView::s_backgrounds.clear();
    }
    void TearDown() override {
        graph::RegisterTrackDataHost(previous);
        AfxSetCanvasSizeOverride(std::nullopt);
    }
    // Opened without running the posted messages.
    CProbeTrackView* Open() {
        CDocument* doc = app.OpenDocument(kProbeTemplate);
        if (doc == nullptr) return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        auto* opened = dynamic_cast<CProbeTrackView*>(doc->GetNextView(pos));
        if (opened != nullptr) opened->GetParentFrame()->MoveWindow(0, 0, 800, 640);
        return opened;
    }
    static void RunPosted() { QCoreApplication::sendPostedEvents(); }
    // The client pixel of a world point (stored orientation).

    fwtest::Script script;
    apptest::AppDriver app{"TrackView"};
    FakeHost host;
    graph::TrackDataHost* previous = nullptr;
};

TEST_F(TrackViewTest, TheListsArriveAfterTheInitialUpdateAndBeforeTheBackground) {
    CProbeTrackView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(host.fills, 0) << "asked for, not yet answered";
    EXPECT_TRUE(view->GetRunways().empty());
    RunPosted();
    EXPECT_EQ(host.fills, 1);
    EXPECT_EQ(view->GetRunways().size(), 2u);
    EXPECT_EQ(view->GetTracks().size(), 2u);
    ASSERT_FALSE(CProbeTrackView::s_backgrounds.empty());
    EXPECT_EQ(CProbeTrackView::s_backgrounds.front(), 2u) << "the background was built before the lists came";
    EXPECT_STREQ(view->GetDocument()->GetTitle(), "Input Graphics");
    EXPECT_EQ(view->GetPaths().MakeFilePath(1, "track.opt"), CString(host.studyDir + "track.opt"));
    EXPECT_EQ(view->GetPaths().MakeFilePath(4, "x"), CString("x"));
}

TEST_F(TrackViewTest, AWindowClosedBeforeItsListsCameIsNeverFilled) {
    CProbeTrackView* view = Open();
    ASSERT_NE(view, nullptr);
    view->GetParentFrame()->SendMessage(WM_CLOSE);
    EXPECT_EQ(CProbeTrackView::s_alive, 0);
    RunPosted();
    EXPECT_EQ(host.fills, 0);
    EXPECT_TRUE(CProbeTrackView::s_backgrounds.empty());
}

TEST_F(TrackViewTest, ClosingSavesTheDisplaySettingsAndFreesTheLists) {
    namespace fs = std::filesystem;
    fs::remove(app.StudyCopy() / "track.opt");
    fs::remove(app.StudyCopy() / "lut.dat");
    CProbeTrackView* view = Open();
    ASSERT_NE(view, nullptr);
    RunPosted();
    view->GetOptions().m_nCursorUnit = graph::kUnitKm;
    view->GetParentFrame()->SendMessage(WM_CLOSE);
    EXPECT_EQ(CProbeTrackView::s_alive, 0);
    EXPECT_TRUE(fs::exists(app.StudyCopy() / "track.opt"));
    EXPECT_TRUE(fs::exists(app.StudyCopy() / "lut.dat"));
    graph::CTrackOptions saved;
    saved.ReadOptions(app.StudyCopy());
    EXPECT_EQ(saved.m_nCursorUnit, graph::kUnitKm);
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
}

TEST_F(TrackViewTest, ScaledPrintingEditsTheViewsSixPrintSettings) {
    CProbeTrackView* view = Open();
    ASSERT_NE(view, nullptr);
    RunPosted();
    const graph::CTrackOptions& opts = view->GetOptions();
    ASSERT_EQ(opts.m_bScaledPrint, 0);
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
    EXPECT_GT(CountColour(image, QRect(centre - QPoint(10, 3), QSize(20, 6)), runway), 20);
    const QPoint approachMiddle = ClientOf(*view, {6, 3});
    EXPECT_GT(CountColour(image, QRect(approachMiddle - QPoint(3, 3), QSize(7, 7)), approach), 0);
    EXPECT_GT(CountColour(image, QRect(ClientOf(*view, {1.5F, -2.5F}) - QPoint(3, 3), QSize(7, 7)), departure), 0);
    // The helipad: a circle of 0.075 nmi, its centre empty.
    const int r = view->Global2ScreenUnit(0.075F);
    const QPoint pad = ClientOf(*view, {-4, -3});
    EXPECT_GT(CountColour(image, QRect(pad.x() + r - 1, pad.y() - 1, 3, 3), runway), 0);
    EXPECT_GT(CountColour(image, QRect(pad.x() - 1, pad.y() - r - 1, 3, 3), runway), 0);
    EXPECT_EQ(r, 4);
    EXPECT_EQ(CountColour(image, QRect(pad.x() - 1, pad.y() - 1, 2, 2), runway), 0);

    // End 27 hidden: its approach goes, the runway and the departure from 09 stay.
    view->GetRunways()[0]->m_bEnd2Shown = 0;
    image = view->RenderToImage();
    EXPECT_EQ(CountColour(image, QRect(approachMiddle - QPoint(3, 3), QSize(7, 7)), approach), 0);
    EXPECT_GT(CountColour(image, QRect(centre - QPoint(10, 3), QSize(20, 6)), runway), 20);
    EXPECT_GT(CountColour(image, QRect(ClientOf(*view, {1.5F, -2.5F}) - QPoint(3, 3), QSize(7, 7)), departure), 0);
}

TEST_F(TrackViewTest, ADispersedTrackOfAThousandPointsWarnsOnceAndKeepsItsBackbone) {
    std::vector<FPOINT> points;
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
    for (int paint = 0; paint < 3; ++paint) {
        const size_t before = script.Messages().size();
        image = view->RenderToImage();
        EXPECT_EQ(script.Messages().size(), before) << "never from inside a paint";
        RunPosted();
    }
    EXPECT_EQ(script.Texts(), std::vector<std::string>{"Message|Too many track points"});
    graph::CTrackOptions& opts = view->GetOptions();
    const COLORREF backbone = graph::GetPaletteColor(opts.GetColorIndex(kItemOvfPointsTrack));
    const COLORREF sub = graph::GetPaletteColor(opts.GetColorIndex(kItemOvfPointsTrack + graph::kSubTrackItemOffset));
    const QPoint on = ClientOf(*view, {-10, 10});
    EXPECT_GT(CountColour(image, QRect(on - QPoint(2, 2), QSize(5, 5)), backbone), 0);
    // Half-width 0.5 nmi: the sub-tracks of the small track lie a few pixels off its backbone.
    const int off = view->Global2ScreenUnit(0.5F);
    const QPoint smallOn = ClientOf(*view, {-10, 15});
    EXPECT_GT(CountColour(image, QRect(smallOn.x() - 2, smallOn.y() - off - 2, 5, 5), sub) +
                  CountColour(image, QRect(smallOn.x() - 2, smallOn.y() + off - 2, 5, 5), sub),
              0);
    EXPECT_EQ(CountColour(image, QRect(on.x() - 2, on.y() - off - 2, 5, 5), sub) +
                  CountColour(image, QRect(on.x() - 2, on.y() + off - 2, 5, 5), sub),
              0);
}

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
    view->GetDocument()->SetTitle("Something else");
    frame->OnUpdateFrameTitle(TRUE);
    CString after;
    frame->GetWindowText(after);
    EXPECT_EQ(after, caption);
}

}  // namespace
