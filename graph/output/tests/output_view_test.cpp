// The output-graphics window over a host of the test's own, on a copy of the demo study with
// an output folder OUT1: its title and caption, the settings it reads and writes in
// output.opt, the contour layers drawn into an image, and the printed page.
#include "graph/output/output_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <filesystem>
#include <functional>

#include "apx/app/testing/app_driver.h"
#include "apx/core/tests/dbf_test_support.h"
#include "graph/output/tests/contour_fixture.h"
#include "graph/output/tests/file_bytes.h"
#include "graph/output/tests/options_fixture.h"
#include "graph/output/tests/output_host.h"
#include "graph/output/tests/rwy_trk_fixture.h"
#include "graph/tracks/palette.h"
#include "graph/tracks/testing/canvas_probe.h"
#include "graph/tracks/testing/demo_view_fixture.h"
#include "graph/tracks/testing/page_probe.h"
#include "graph/tracks/testing/view_opening.h"
#include "graph/tracks/track_data_host.h"
#include "platform/qt/dialog.h"
#include "platform/qt/fontconv.h"
#include "platform/qt/fontdlg.h"
#include "platform/qt/listbox.h"
#include "platform/qt/print.h"
#include "platform/qt/testing/fwtest.h"
#include "platform/qt/winapp.h"

namespace {

namespace fs = std::filesystem;
namespace fx = graph::output::testing;
using namespace graph::output;
using graph::output::testing::Bytes;
using graph::output::testing::ContourFileImage;
using graph::output::testing::FileBytes;
using graph::output::testing::FixtureLevel;
using graph::output::testing::FixturePiece;
using graph::output::testing::RingPoints;
using graphtest::Count;
using graphtest::DrawingAreaOf;
using graphtest::FrameOf;
using graphtest::Near;
using graphtest::PageMap;

// A quarter turn, pi/2 radians as a float. It is the arc angle of the vector tracks' turns, and
// halved it gives the helipad departure its 45-degree heading.
constexpr float kQuarter = 1.5707964F;

// Runway 09/27 of `width` feet from (-4, 0) to (4, 0) and helipad H1 at (-10, 8).
fx::eng::RwyTrkFile RunwayAndHelipad(float width) {
    fx::eng::RwyTrkFile file;
    fx::AddRunway(file, "09", "27", -4, 0, 4, 0, width);
    // The helipad is a runway whose two ends share the point (-10, 8), so it has no length. Its
    // width stays 60 whatever `width` the caller passes for the runway.
    fx::AddRunway(file, "H1", "H1$", -10, 8, -10, 8, 60);
    return file;
}

// Template id under which SetUp registers the output document, frame and view, and which Open asks
// the app to open.
constexpr UINT kProbeTemplate = 39003;
// Canvas size in pixels handed to the base fixture. Draw paints images of this size, and the
// rescale test scrolls to its far corner.
constexpr int kCanvasWidth = 1600, kCanvasHeight = 1200;

// Each test runs on a fresh copy of the demo study with an empty OUT1 folder inside it. The host
// points the view at that study and folder.
class OutputViewTest : public graphtest::DemoViewTest {
protected:
    OutputViewTest() : DemoViewTest("OutputView", CSize(kCanvasWidth, kCanvasHeight)) {}
    void SetUp() override {
        // The base setup runs first, so that app.StudyCopy() exists before OUT1 is created inside
        // it.
        ASSERT_NO_FATAL_FAILURE(DemoViewTest::SetUp());
        out = app.StudyCopy() / "OUT1";
        fs::create_directories(out);
        // The host takes folder paths with a trailing slash. The long-folder test changes
        // outputDir the same way before it reopens the view.
        host.studyDir = app.StudyCopy().string() + "/";
        host.outputDir = out.string() + "/";
        UseHost(host);
        AddTemplate(kProbeTemplate, RUNTIME_CLASS(COutDoc), RUNTIME_CLASS(COutChildWnd),
                    RUNTIME_CLASS(COutputVw));
    }
    COutputVw* Open() {
        // The first view of the new document is sized to 800 by 640 client pixels. The centring
        // checks and FittedPixelsPerNmi rely on that size.
        auto* view =
            graphtest::FirstViewSized<COutputVw>(app.OpenDocument(kProbeTemplate), 800, 640);
        // Events posted while the window opened are handled now, so the test sees the view after
        // its first layout and not before it.
        QCoreApplication::sendPostedEvents();
        return view;
    }
    // Closing the frame is what writes output.opt when the file is missing or the options changed.
    // Tests therefore read the file back only after this call.
    static void Close(COutputVw* view) { view->GetParentFrame()->SendMessage(WM_CLOSE); }
    // Grids CONTOUR and LOCATION live, one row deleted.
    void WriteGridTable() const {
        apx::core::testing::TableSpec grid;
        grid.fields = {{"GRID_ID", 'C', 8}, {"TYPE", 'C', 1}};
        // Each record starts with the dBase deletion flag: a space keeps the row and '*' deletes
        // it. Then comes GRID_ID padded to 8 characters and the one-character TYPE, so "
        // LOCATIOND" is LOCATION of type D.
        grid.records = {" CONTOUR C", "*DELETED S", " LOCATIOND"};
        apx::core::testing::WriteFile(out / "grid.dbf", apx::core::testing::MakeTable(grid));
    }
    fs::path Opt() const { return out / "output.opt"; }

    graph::output::testing::OutputFolderHost host;
    fs::path out;
};

TEST_F(OutputViewTest, TitledByTheOutputWithTheHomeWindowAndAMonospaceLabelFont) {
    COutputVw* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(view->GetDocument()->GetTitle(), "Output - [OUT1]");
    // The frame's caption is checked only after an update with hint 10 has reached the views.
    view->GetDocument()->UpdateAllViews(nullptr, 10);
    CString caption;
    view->GetParentFrame()->GetWindowText(caption);
    EXPECT_STREQ(caption, "Output Graphics: OUT1");
    // The first pair of a WorldWindow bounds y and the second bounds x, as the later cases bear
    // out. The window is 90 nmi down by 120 across, the same 3:4 as the 1600 by 1200 canvas.
    EXPECT_EQ(view->GetWorldWindow(), (graph::WorldWindow{-45, 45, -60, 60}));
    // Scrolled as the base opens it, to the middle of the canvas: the study's origin shows.
    CRect client;
    view->GetClientRect(&client);
    // ClientOf maps a study point to client pixels of the view. The origin must fall inside the
    // visible client rectangle.
    const QPoint origin = graphtest::ClientOf(*view, FPOINT{0, 0});
    EXPECT_TRUE(client.PtInRect(CPoint(origin.x(), origin.y()))) << origin.x() << "," << origin.y();
    const LOGFONT& font = view->GetOptions().labelFont;
    EXPECT_STREQ(font.lfFaceName, "Terminal");
    // Fixed pitch as the labels show it: every character one advance. The face's monospace
    // flag is the font configuration's say, and Noto Sans Mono goes without it.
    const QFontMetrics metrics(AfxFontFromLogFont(font));
    // Each character's advance is compared with that of 'W'. This checks the widths as drawn, not
    // the face's pitch flag.
    for (const char c : {'i', 'm', '0', '.', '-', ' '})
        EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char(c)),
                  metrics.horizontalAdvance(QLatin1Char('W')))
            << c;
    // Opening the view alone must not mark the document as changed.
    EXPECT_FALSE(view->GetDocument()->IsModified());
    Close(view);
}

TEST_F(OutputViewTest, ClosingWithoutAnOptionFileWritesTheCurrentLayoutWithEveryGridChosen) {
    WriteGridTable();
    COutputVw* view = Open();
    ASSERT_NE(view, nullptr);
    // Both live rows of grid.dbf are chosen. The row marked '*' is left out.
    EXPECT_EQ(view->GetOptions().gridNames, (std::vector<std::string>{"CONTOUR", "LOCATION"}));
    EXPECT_FALSE(fs::exists(Opt())) << "written as the window closes";
    Close(view);
    const std::vector<unsigned char> bytes = FileBytes(Opt());
    // The size and the leading four bytes are checked as they stand. The read-back below then
    // checks the content through ReadOutputOptions.
    ASSERT_EQ(bytes.size(), 3249u + 10 * 2);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4),
              (std::vector<unsigned char>{0x24, 0x8A, 0x01, 0x00}));
    OutputOptions back;
    ASSERT_EQ(ReadOutputOptions(out, back), OptionsRead::Current);
    EXPECT_EQ(back.gridNames, (std::vector<std::string>{"CONTOUR", "LOCATION"}));
    EXPECT_EQ(back.window, (graph::WorldWindow{-45, 45, -60, 60}));

    // Opened and closed again without a change, the file is not written.
    const auto written = fs::last_write_time(Opt());
    view = Open();
    ASSERT_NE(view, nullptr);
    Close(view);
    EXPECT_EQ(fs::last_write_time(Opt()), written);
}

TEST_F(OutputViewTest, AnOldOptionFileIsShownAndRewrittenInTheCurrentVersion) {
    // OldOptionsImage writes a file in the older format. ReadOutputOptions reports it as Old
    // rather than failing.
    graph::output::testing::OldOptionsImage().Save(Opt());
    OutputOptions old;
    ASSERT_EQ(ReadOutputOptions(out, old), OptionsRead::Old);
    COutputVw* view = Open();
    ASSERT_NE(view, nullptr);
    // The old file's item colours reach the view as they were read.
    EXPECT_EQ(view->GetOptions().itemColor[75], 1000 + 39);
    EXPECT_EQ(view->GetOptions().itemColor[127], 1000 + 55);
    // 100 by 80 nmi, shown to scale on the 4:3 canvas: 320/3 nmi across.
    const graph::WorldWindow shown = view->GetWorldWindow();
    EXPECT_FLOAT_EQ(shown.yMin, -40);
    EXPECT_FLOAT_EQ(shown.yMax, 40);
    EXPECT_FLOAT_EQ(shown.xMin, -160.0F / 3);
    EXPECT_FLOAT_EQ(shown.xMax, 160.0F / 3);
    Close(view);
    // Closing rewrites the file in the current format. Every item setting, the grid list, the font
    // and the paper lengths read back must equal those of the old file.
    OutputOptions back;
    ASSERT_EQ(ReadOutputOptions(out, back), OptionsRead::Current);
    EXPECT_EQ(back.itemColor, old.itemColor);
    EXPECT_EQ(back.itemWidth, old.itemWidth);
    EXPECT_EQ(back.itemStyle, old.itemStyle);
    EXPECT_EQ(back.itemEnable, old.itemEnable);
    EXPECT_EQ(back.gridNames, old.gridNames);
    EXPECT_TRUE(graph::SameFont(back.labelFont, old.labelFont));
    EXPECT_EQ(back.paperLength, old.paperLength);
    EXPECT_EQ(back.areaPaperLength, old.areaPaperLength);
    EXPECT_EQ(back.areaPaperWidth, old.areaPaperWidth);
}

TEST_F(OutputViewTest, ACutOrForeignOptionFileOpensWithTheDefaultsAndACutOneIsTold) {
    WriteGridTable();
    OutputOptions changed;
    // One changed colour shows whether the cut file's settings were taken. The view must come up
    // with the default colours instead.
    changed.itemColor[0] = 3;
    ASSERT_TRUE(WriteOutputOptions(out, changed));
    // The file is cut to 2000 bytes, which ends it before the current version's settings do.
    graph::output::testing::CutFile(Opt(), 2000);
    COutputVw* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetOptions().itemColor, OutputOptions().itemColor);
    // With the options file rejected, the grid names still come from grid.dbf.
    EXPECT_EQ(view->GetOptions().gridNames, (std::vector<std::string>{"CONTOUR", "LOCATION"}));
    Close(view);

    Bytes foreign;
    // A leading 12345 followed by zeros, which the reader takes as no version of the file.
    foreign.Put<std::int32_t>(12345).Zeros(3300);
    foreign.Save(Opt());
    view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetOptions().itemColor, OutputOptions().itemColor);
    // The rejected file is renamed to output.opt.bad with its bytes untouched, and the view opens
    // on the defaults.
    EXPECT_EQ(FileBytes(out / "output.opt.bad"), foreign.data) << "moved aside unchanged";
    Close(view);
    // The cut file is told, naming it; the foreign one is only moved aside.
    EXPECT_EQ(script.Texts(),
              std::vector<std::string>{"Message|The file " + Opt().string() +
                                       " is damaged: it ends before the settings of its version."});
}

// A saved window opened on a canvas of other proportions keeps its centre and is widened one
// way, so that a nautical mile is as many pixels across as down: the output's contour of a
// circle about that centre shows round. Only looked at, the window is saved as it was read. The
// first case is the file the demo's run leaves, its window opened and closed without a screen (as
// outputsteps does), then opened on a 1280 x 1024 screen.
TEST_F(OutputViewTest, ASavedWindowIsShownToScaleOnACanvasOfOtherProportions) {
    // With the canvas override cleared, the view opens as it does without a screen. The window
    // written on close becomes demoRun, the base of every case.
    AfxSetCanvasSizeOverride(std::nullopt);
    COutputVw* unseen = Open();
    ASSERT_NE(unseen, nullptr);
    Close(unseen);
    OutputOptions demoRun;
    ASSERT_EQ(ReadOutputOptions(out, demoRun), OptionsRead::Current);
    // Square, as in the demo run's OUT1/output.opt.
    ASSERT_EQ(demoRun.window, (graph::WorldWindow{-60, 60, -60, 60}));

    // Windows in the stored orientation (y south); a circle of `radius` nmi about the middle.
    const struct {
        const char* what;
        CSize canvas;
        // `saved` is written to output.opt before opening, and `shown` is the window the view must
        // show. In the wider case the saved window is 40 nmi down by 120 across, wider than 4:3,
        // so its height grows to 120 * 3 / 4 = 90 about its middle, -10, giving -55 to 35. In the
        // taller case the 80 nmi height keeps and the width becomes 80 * 4 / 3 = 320/3 about the
        // middle, 10.
        graph::WorldWindow saved, shown;
        float radius;
        // Worked for the first case: 2560 pixels over 150 nmi is about 17.07, so a circle of
        // radius 5 nmi spans some 171 pixels.
        double pixelsPerMile;  // canvas width over the shown window's width
    } cases[] = {
        {"the demo run's on a 1280 x 1024 screen",
         {2560, 2048},
         demoRun.window,
         {-60, 60, -75, 75},
         5,
         2560.0 / 150},
        {"wider than the canvas",
         {1600, 1200},
         {-30, 10, -50, 70},
         {-55, 35, -50, 70},
         8,
         1600.0 / 120},
        {"taller than the canvas",
         {1600, 1200},
         {-40, 40, -10, 30},
         {-40, 40, 10 - 160.0F / 3, 10 + 160.0F / 3},
         6,
         1600.0 / (320.0 / 3)},
        {"of the canvas's proportions",
         {1600, 1200},
         {-15, 15, -20, 20},
         {-15, 15, -20, 20},
         2.5F,
         1600.0 / 40},
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE(c.what);
        OutputOptions saved = demoRun;
        saved.window = c.saved;
        ASSERT_TRUE(WriteOutputOptions(out, saved));
        // The ring is centred on the saved window's middle. The y bounds run south, so north
        // negates their mean. In the wider case x = (-50 + 70) / 2 = 10 and north = -(-30 + 10) /
        // 2 = 10.
        const float x = (c.saved.xMin + c.saved.xMax) / 2,
                    north = -(c.saved.yMin + c.saved.yMax) / 2;
        std::vector<graph::output::ContourFilePoint> ring = RingPoints(180, c.radius);
        for (auto& p : ring) p = {p.x + x, p.y + north};
        // A single noise level, 55, holding one ring of 180 points. As the file's first level it
        // is drawn in item 25's colour.
        ContourFileImage({{55, 0, {{false, ring}}}}, kNoisePieceBytes).Save(out / "_apx.bin");
        // The canvas size must be set before Open, because the window is fitted to it as the view
        // opens.
        AfxSetCanvasSizeOverride(c.canvas);
        COutputVw* view = Open();
        ASSERT_NE(view, nullptr);
        const graph::WorldWindow shown = view->GetWorldWindow();
        EXPECT_NEAR(shown.xMin, c.shown.xMin, 1e-3);
        EXPECT_NEAR(shown.xMax, c.shown.xMax, 1e-3);
        EXPECT_NEAR(shown.yMin, c.shown.yMin, 1e-3);
        EXPECT_NEAR(shown.yMax, c.shown.yMax, 1e-3);

        const QImage image = view->RenderToImage();
        const QRect circle = graphtest::BoundsOfColour(
            image, graph::GetPaletteColor(static_cast<short>(view->GetOptions().itemColor[25])));
        ASSERT_FALSE(circle.isEmpty());
        // In the wider case the circle spans 2 * 8 * 1600 / 120, about 213 pixels. Both width and
        // height must match within 2 pixels, which proves the scale is the same both ways.
        const double across = 2 * c.radius * c.pixelsPerMile;
        EXPECT_NEAR(circle.width(), across, 2.0) << "pixels across";
        EXPECT_NEAR(circle.height(), across, 2.0) << "pixels down";
        // ClientOf takes y pointing south, hence -north.
        const QPoint middle = graphtest::ClientOf(*view, FPOINT{x, -north});
        EXPECT_NEAR(circle.center().x(), middle.x(), 1.5);
        EXPECT_NEAR(circle.center().y(), middle.y(), 1.5);
        EXPECT_FALSE(
            fwtest::SavePng(*view->GetParentFrame(), "output_view_to_scale_" + std::to_string(k))
                .isEmpty());
        Close(view);
        OutputOptions back;
        ASSERT_EQ(ReadOutputOptions(out, back), OptionsRead::Current);
        // Only looking at the window must not change the saved one. The widened window is not
        // written back.
        EXPECT_EQ(back.window, c.saved) << "kept as it was read";
    }
}

TEST_F(OutputViewTest, TerrainItemsAreNamedFromTheStudysTerrainFile) {
    std::vector<FixtureLevel> levels;
    for (float v : {1200.0F, 1250.5F, 1300.0F})
        levels.push_back({v, 0, {{false, RingPoints(8, v / 100)}}});
    // The terrain file lives in the study folder, not in the output folder.
    ContourFileImage(levels, kTerrainPieceBytes).Save(app.StudyCopy() / "_terrain70.bin");
    COutputVw* view = Open();
    ASSERT_NE(view, nullptr);
    const auto& names = view->GetOptions().itemName;
    // Items from 148 on are named after the terrain levels, each written with one decimal. The
    // item after the last level stays empty.
    EXPECT_EQ(names[148], "1200.0");
    EXPECT_EQ(names[149], "1250.5");
    EXPECT_EQ(names[150], "1300.0");
    EXPECT_EQ(names[151], "");
    Close(view);
}

// ---- Runways and tracks.

TEST_F(OutputViewTest, TheOutputsRunwaysHelipadAndTracksAreReadAndDrawn) {
    // A runway 1500 feet wide, narrow enough that the tracks near it show their own colours.
    fx::eng::RwyTrkFile file = RunwayAndHelipad(1500);
    file.tracks = {
        fx::PointsTrack(fx::eng::kRwyTrkDeparture, "D1", "09", {{-4, 0}, {-12, -6}, {-22, -8}}),
        fx::PointsTrack(fx::eng::kRwyTrkApproach, "A1", "27", {{22, -4}, {12, -2}, {4, 0}}),
        fx::PointsTrack(fx::eng::kRwyTrkApproach, "S", "27", {{22, -7}, {12, -4}, {4, 0}}),
        fx::PointsTrack(fx::eng::kRwyTrkOverflight, "V1", "OVF", {{-25, 16}, {25, 16}}),
        fx::VectorTrack(fx::eng::kRwyTrkDeparture, "DV", "09",
                        {fx::Straight(6), fx::LeftTurn(3, kQuarter), fx::Straight(8)}),
        fx::VectorTrack(fx::eng::kRwyTrkApproach, "AV", "27",
                        {fx::Straight(6), fx::RightTurn(3, kQuarter), fx::Straight(6)}),
        fx::VectorTrack(fx::eng::kRwyTrkDeparture, "HV", "H1", {fx::Straight(8)}, kQuarter / 2),
    };
    fx::SaveBytes(out / "_rwy_trk.bin", fx::RwyTrkBytes(file));
    COutputVw* view = Open();
    ASSERT_NE(view, nullptr);
    // The helipad counts as a runway, giving two entries. All seven tracks are read, points and
    // vector tracks alike.
    ASSERT_EQ(view->GetRunways().size(), 2u);
    ASSERT_EQ(view->GetTracks().size(), 7u);
    OutputOptions& o = view->GetOptions();
    o.itemEnable[kRunwayLabelItem] = 1;
    o.itemWidth[kRunwayLabelItem] = 1;
    // The view is centred on home and the background redrawn, so the rendered image holds the
    // runways and tracks with the labels now enabled.
    view->PanHome();
    view->OnUpdateBackground();
    const QImage image = view->RenderToImage();
    fwtest::SavePng(*view->GetParentFrame(), "output_window_runways_tracks");

    // Counts the pixels of an item's colour in a 5 by 5 box centred on a study point. The point is
    // given with y north and flipped for ClientOf.
    const auto near = [&](float x, float y, int item) {
        const QPoint p = graphtest::ClientOf(*view, FPOINT{x, -y});
        return graphtest::CountColour(
            image, QRect(p - QPoint(2, 2), QSize(5, 5)),
            graph::GetPaletteColor(static_cast<short>(o.itemColor[item])));
    };
    EXPECT_GT(near(0, 0, kRunwayItem), 0);
    // (-17, -7) is the midpoint of D1's second leg, from (-12, -6) to (-22, -8).
    EXPECT_GT(near(-17, -7, kItemDepPointsTrack), 0);
    // V1 runs along y = 16 from x = -25 to 25.
    EXPECT_GT(near(10, 16, kItemOvfPointsTrack), 0);
    // The approach leaves end 27 eastward and turns north (the file's right turn walked back).
    EXPECT_GT(near(10 + 3 * 0.7071F, 3 - 3 * 0.7071F, kItemAppVectorTrack), 0);
    // From end 27 at (4, 0), the 6 nmi leg ends at (10, 0). The 3 nmi turn about (10, 3) passes
    // (12.12, 0.88) halfway and ends at (13, 3), and the last leg runs north to (13, 9). The
    // mirror point (13, -6) would hold colour only if the turn went south.
    EXPECT_GT(near(13, 6, kItemAppVectorTrack), 0);
    EXPECT_EQ(near(13, -6, kItemAppVectorTrack), 0);
    // The helipad's departure heads north-east along its 45 degrees.
    EXPECT_GT(near(-10 + 4 * 0.7071F, 8 + 4 * 0.7071F, kItemDepVectorTrack), 0);
    Close(view);
}

TEST_F(OutputViewTest, TracksNeedTheRunwayAndTrackFileAndScaledPrintingEditsThePrintSettings) {
    COutputVw* view = Open();
    ASSERT_NE(view, nullptr);
    // Both commands stay enabled without the runway and track file. The tracks command itself
    // reports the missing file.
    EXPECT_TRUE(fwtest::IsEnabled(graph::ID_GRAPH_TRACKS, view));
    EXPECT_TRUE(fwtest::IsEnabled(graph::ID_GRAPH_SCALED_PRINTING, view));
    EXPECT_TRUE(fwtest::SendCommand(graph::ID_GRAPH_TRACKS));
    ASSERT_EQ(script.Texts().size(), 1u);
    EXPECT_EQ(script.Texts()[0], "Message|Cannot open the output/_rwy_trk.bin file");

    // The scaled printing dialog is template 21. After OK the options hold paper unit 1, world
    // unit 2 and scaled printing on.
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), 21u);
        fwtest::Click(&dlg, 2217);
        fwtest::Click(&dlg, 2221);  // feet
        fwtest::Click(&dlg, 2224);
        fwtest::Click(&dlg, IDOK);
    });
    EXPECT_TRUE(fwtest::SendCommand(graph::ID_GRAPH_SCALED_PRINTING));
    const OutputOptions& o = view->GetOptions();
    EXPECT_EQ(o.paperUnit, 1);
    EXPECT_EQ(o.worldUnit, 2);
    EXPECT_EQ(o.scaledPrint, 1);
    // The paper length is not touched by these clicks, so its default of 2 survives.
    EXPECT_EQ(o.paperLength, 2.0F) << "the default length kept";
    Close(view);
}

// A layer command whose file is missing says so under the caption "Message" ("Messge" for
// the census) and runs no dialog, except the CAD command, which goes on to its dialog.
TEST_F(OutputViewTest, MissingLayerFilesAreToldUnderTheirCaption) {
    // With loc_pts.dbf gone from the study copy, the locations command has a file to report as
    // missing.
    fs::remove(app.StudyCopy() / "loc_pts.dbf");
    COutputVw* view = Open();
    ASSERT_NE(view, nullptr);
    const struct {
        UINT command;
        std::vector<std::string> boxes;
    } cases[] = {
        {graph::ID_GRAPH_TRACKS, {"Message|Cannot open the output/_rwy_trk.bin file"}},
        {ID_OUTPUT_CONTOURS, {"Message|Cannot open the output/_apx.bin file"}},
        {ID_OUTPUT_GRIDS, {"Message|Cannot open output/grid.dbf file"}},
        {graph::ID_GRAPH_LOCATIONS, {"Message|Cannot open the study/loc_pts.dbf file"}},
        {graph::ID_GRAPH_TERRAIN, {"Message|Cannot open the study/_terrain70.bin file"}},
        {graph::ID_GRAPH_CENSUS,
         {"Messge|Cannot open the study/_tiger.bin and _tiger.idx files",
          "Messge|Cannot open the study/_cp.bin file"}},
        {graph::ID_GRAPH_CAD,
         {"Message|Use the CAD Display Control Browse button to select a *.cad file"}},
    };
    int dialogs = 0;
    // Every dialog is counted and cancelled. Only the CAD command's template, 306, is expected.
    script.OnDialog([&](CDialog& dlg) {
        ++dialogs;
        EXPECT_EQ(dlg.GetTemplateId(), 306u);
        fwtest::Click(&dlg, IDCANCEL);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Only the messages this command adds are compared, taken from the count before it ran.
        const std::size_t before = script.Texts().size();
        EXPECT_TRUE(fwtest::SendCommand(c.command));
        const std::vector<std::string> texts = script.Texts();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(before),
                                           texts.end()),
                  c.boxes);
    }
    // Each layer command other than CAD stops at its message and opens no dialog.
    EXPECT_EQ(dialogs, 1) << "only the CAD display control";
    Close(view);
}

TEST_F(OutputViewTest, TracksRunTheTrackDisplayControlOverTheOutputsRunways) {
    fx::eng::RwyTrkFile file;
    fx::AddRunway(file, "09", "27", -4, 0, 4, 0, 150);
    // Two crossing runways give four ends, one listbox row for each.
    fx::AddRunway(file, "18", "36", 0, 4, 0, -4, 150);
    fx::SaveBytes(out / "_rwy_trk.bin", fx::RwyTrkBytes(file));
    COutputVw* view = Open();
    ASSERT_NE(view, nullptr);
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), 301u);
        EXPECT_EQ(dlg.GetDlgItemAs<CListBox>(2094).GetCount(), 4) << "a row per runway end";
        fwtest::Click(&dlg, IDCANCEL);
    });
    EXPECT_TRUE(fwtest::SendCommand(graph::ID_GRAPH_TRACKS));
    // With the file present, the command goes straight to its dialog and shows no message.
    EXPECT_TRUE(script.Texts().empty()) << ::testing::PrintToString(script.Texts());
    Close(view);
}

TEST_F(OutputViewTest, AxisKeepsTheIntervalsScreenLengthOrTakesTheFixedScale) {
    COutputVw* view = Open();
    ASSERT_NE(view, nullptr);
    // Worked: 5 nmi * 1600 pixels / 120 nmi is 66.7, which rounds to 67 pixels.
    const int oldPixels =
        view->Global2ScreenUnit(5.0F);  // 5 nmi of a 120 nmi window on 1600 pixels
    ASSERT_EQ(oldPixels, 67);
    script.OnDialog([](CDialog& dlg) {
        // A new axis interval of 2.5 nmi, typed into control 2024.
        fwtest::Type(&dlg, 2024, "2.5");
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(33004));
    graph::WorldWindow w = view->GetWorldWindow();
    // The interval keeps its 67 pixels on screen. The window becomes 2.5 * 1600 / 67, about 59.7
    // nmi across, and 2.5 * 1200 / 67, about 44.8 nmi down.
    EXPECT_NEAR(w.xMax - w.xMin, 2.5 * 1600 / 67, 1e-3);
    EXPECT_NEAR(w.yMax - w.yMin, 2.5 * 1200 / 67, 1e-3);

    script.OnDialog([](CDialog& dlg) {
        // Control 2030 switches to the fixed scale, and 2304 takes its value.
        fwtest::Click(&dlg, 2030);
        fwtest::Type(&dlg, 2304, "100000");
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(33004));
    w = view->GetWorldWindow();
    // Worked: 100000 * 0.00033333333 gives a window about 33.3 nmi across.
    EXPECT_NEAR(w.xMax - w.xMin, 100000 * 0.00033333333, 1e-3);
    Close(view);
}

TEST_F(OutputViewTest, AnAxisRescalePastTheCanvasEdgeKeepsTheSizeAndShiftsBackInside) {
    COutputVw* view = Open();
    ASSERT_NE(view, nullptr);
    // The client area at the canvas's bottom-right corner; the canvas spans 1600 by 1200 nmi.
    CRect client;
    view->GetClientRect(&client);
    // The view is scrolled to the bottom-right, so the client area ends at the canvas corner
    // before the rescale.
    view->ScrollToPosition(CPoint(kCanvasWidth - client.Width(), kCanvasHeight - client.Height()));
    script.OnDialog([](CDialog& dlg) {
        fwtest::Click(&dlg, 2030);
        fwtest::Type(&dlg, 2304, "4700000");
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(33004));
    const graph::WorldWindow w = view->GetWorldWindow();
    // The window becomes about 1566.7 wide and 1175 high. Centred where it was, it would reach
    // past the canvas, so it keeps its size and is shifted until its far bounds sit on the canvas
    // edge, 800 and 600.
    const double width = 4700000 * 0.00033333333;
    EXPECT_NEAR(w.xMax - w.xMin, width, 0.01);
    EXPECT_NEAR(w.yMax - w.yMin, width * 0.75, 0.01);
    EXPECT_FLOAT_EQ(w.xMax, 800);
    EXPECT_FLOAT_EQ(w.yMax, 600);
    Close(view);
}

TEST_F(OutputViewTest, FontsSetsTheLabelFont) {
    COutputVw* view = Open();
    ASSERT_NE(view, nullptr);
    script.OnDialog([](CDialog& dlg) {
        // The Fonts command runs a CFontDialog. The handler sets a negative height, which in a
        // LOGFONT means a character height, and accepts the dialog.
        auto* fonts = dynamic_cast<CFontDialog*>(&dlg);
        ASSERT_NE(fonts, nullptr);
        LOGFONT lf = fonts->m_lf;
        lf.lfHeight = -16;
        fonts->SetCurrentFont(lf);
        dlg.OnOK();
    });
    ASSERT_TRUE(fwtest::SendCommand(33033));
    EXPECT_EQ(view->GetOptions().labelFont.lfHeight, -16);
    Close(view);
    OutputOptions back;
    // The new label font is written on close and read back from output.opt.
    ASSERT_EQ(ReadOutputOptions(out, back), OptionsRead::Current);
    EXPECT_EQ(back.labelFont.lfHeight, -16);
}

// ---- The contour layers drawn into an image of the whole canvas.

class OutputLayersTest : public OutputViewTest {
protected:
    // BeforeOpen runs between the base setup and Open, so files it writes are present when the
    // view reads them as it opens.
    void SetUp() override {
        OutputViewTest::SetUp();
        BeforeOpen();
        view = Open();
        ASSERT_NE(view, nullptr);
    }
    // The output's files the window reads when it opens.
    virtual void BeforeOpen() {}
    void TearDown() override {
        // Tests that close the view themselves set it to nullptr, so that it is not closed twice
        // here.
        if (view != nullptr) Close(view);
        OutputViewTest::TearDown();
    }
    OutputOptions& Opts() { return view->GetOptions(); }
    // Tests write _apx.bin after the view is open, and Draw then shows it, so the contour file is
    // read when the layers are drawn.
    void WriteNoise(const std::vector<FixtureLevel>& levels) const {
        ContourFileImage(levels, kNoisePieceBytes).Save(out / "_apx.bin");
    }
    QImage Draw() {
        QImage image(kCanvasWidth, kCanvasHeight, QImage::Format_RGB32);
        // The image is first filled with item 0's colour. Pixels no layer touches then equal
        // Palette(itemColor[0]), which the tests read as the background.
        image.fill(AfxColor(graph::GetPaletteColor(static_cast<short>(Opts().itemColor[0]))));
        QPainter painter(&image);
        CDC dc(&painter);
        // Only the contour layers and the terrain are drawn. Runways, tracks and other layers are
        // left out of these images.
        view->DrawAPX(&dc);
        view->DrawTerrain(&dc);
        return image;
    }
    // The colour shown at a study point (y north).
    QColor At(const QImage& image, float x, float y) const {
        // Study points are given with y north, and Global2Screen takes y south, hence the
        // negation.
        const CPoint p = view->Global2Screen(FPOINT{x, -y});
        return image.pixelColor(p.x, p.y);
    }
    static QColor Palette(int word) {
        return AfxColor(graph::GetPaletteColor(static_cast<short>(word)));
    }
    // Pixels of `colour` within `radius` pixels of a study point.
    int CountNear(const QImage& image, float x, float y, int radius, const QColor& colour) const {
        // The square searched has sides of 2 * radius + 1 pixels, clipped to the image. With
        // radius 2 it covers up to 25 pixels, which is enough to catch an outline that rounding
        // moves off the exact point.
        const CPoint p = view->Global2Screen(FPOINT{x, -y});
        int n = 0;
        for (int j = p.y - radius; j <= p.y + radius; ++j)
            for (int i = p.x - radius; i <= p.x + radius; ++i)
                n += image.rect().contains(i, j) && image.pixelColor(i, j) == colour ? 1 : 0;
        return n;
    }

    COutputVw* view = nullptr;
};

// Level 65 a ring of radius 20; level 70 a ring of radius 10 with a hole of radius 5.
std::vector<FixtureLevel> RingWithHole() {
    // The second value of each level is its area, as the legend test reads it back.
    return {{65, 1200, {{false, RingPoints(90, 20)}}},
            {70, 300, {{false, RingPoints(90, 10)}, {true, RingPoints(60, 5)}}}};
}

TEST_F(OutputLayersTest, AFilledHoleShowsTheNextEnabledLowerLevelOutlinedInContrast) {
    WriteNoise(RingWithHole());
    // The two level colours must differ, or the hole could not tell which level shows through it.
    ASSERT_NE(Opts().itemColor[25], Opts().itemColor[26]);
    QImage image = Draw();
    // x = 15 lies between radii 10 and 20, so only level 65 covers it. 7.5 lies in level 70's band
    // between its hole, of radius 5, and its ring, of radius 10.
    EXPECT_EQ(At(image, 15, 0), Palette(Opts().itemColor[25]));
    EXPECT_EQ(At(image, 7.5F, 0), Palette(Opts().itemColor[26]));
    EXPECT_EQ(At(image, 0, 0), Palette(Opts().itemColor[25])) << "the hole shows level 65";
    // On the default background, both the hole's edge at 5 and the ring's edge at 10 are outlined
    // in black.
    EXPECT_GT(CountNear(image, 5, 0, 2, Palette(0)), 0) << "the hole outlined in black";
    EXPECT_GT(CountNear(image, 10, 0, 2, Palette(0)), 0);

    // Without an enabled level below, the hole shows the background.
    Opts().itemEnable[25] = 0;
    image = Draw();
    EXPECT_EQ(At(image, 0, 0), Palette(Opts().itemColor[0]));
    EXPECT_NE(At(image, 15, 0), Palette(Opts().itemColor[25])) << "a disabled level is not drawn";

    // On a black background the outlines are white.
    Opts().itemEnable[25] = 1;
    // Item 0 set to colour 0 makes the background black, and the outlines must switch to white,
    // palette entry 15.
    Opts().itemColor[0] = 0;
    image = Draw();
    EXPECT_GT(CountNear(image, 5, 0, 2, Palette(15)), 0);
    EXPECT_EQ(CountNear(image, 5, 0, 2, Palette(0)), 0);
}

TEST_F(OutputLayersTest, OutlinesOnlyWhenTheFilledSwitchIsOff) {
    WriteNoise(RingWithHole());
    // Item 75's style turns the fill off and its width is set to 0. The levels are then drawn as
    // lines in their own colours.
    Opts().itemStyle[75] = 0;
    Opts().itemWidth[75] = 0;
    const QImage image = Draw();
    // With no fill, the band between 5 and 10 shows the background.
    EXPECT_EQ(At(image, 7.5F, 0), Palette(Opts().itemColor[0]));
    EXPECT_GT(CountNear(image, 10, 0, 2, Palette(Opts().itemColor[26])), 0);
    EXPECT_GT(CountNear(image, 5, 0, 2, Palette(Opts().itemColor[26])), 0);
}

TEST_F(OutputLayersTest, LabelsEveryThreeHundredVertices) {
    // A line along x of points 0.1 nmi apart: vertex 300 lies at x = 30.
    const auto line = [](std::size_t n) {
        std::vector<ContourFilePoint> points(n);
        for (std::size_t i = 0; i < n; ++i) points[i] = {0.1F * static_cast<float>(i), 0};
        return points;
    };
    // Outlines only, so that the label colour is not hidden under a fill.
    Opts().itemStyle[75] = Opts().itemWidth[75] = 0;
    // The label item is turned on in colour 12, which must differ from level 65's colour to be
    // told apart.
    Opts().itemEnable[24] = 1;
    Opts().itemColor[24] = 12;
    ASSERT_NE(Opts().itemColor[25], 12);
    const QColor label = Palette(12);
    struct Case {
        std::size_t points;
        bool second;
    };
    // 302 points give vertices 0 to 301, so a segment starts at vertex 300 and carries a label at
    // its middle, x = 30.05. With 301 points vertex 300 is the last one, and no second label
    // appears.
    for (const Case c : {Case{302, true}, Case{301, false}}) {
        SCOPED_TRACE(c.points);
        WriteNoise({{65, 0, {{false, line(c.points)}}}});
        const QImage image = Draw();
        // The first label sits at 0.05, the middle of the first segment. It is searched within 12
        // pixels.
        EXPECT_GT(CountNear(image, 0.05F, 0, 12, label), 0) << "the first label";
        EXPECT_EQ(CountNear(image, 30.05F, 0, 12, label) > 0, c.second);
        // No label halfway between the two labelled vertices.
        EXPECT_EQ(CountNear(image, 15, 0, 12, label), 0);
    }
}

TEST_F(OutputLayersTest, TheLegendHoldsTheFirstFiftyEnabledLevels) {
    std::vector<FixtureLevel> levels;
    // 60 levels from 40 to 99, with areas running down from 100 to 41.
    for (int l = 0; l < 60; ++l)
        levels.push_back({40.0F + static_cast<float>(l), 100.0F - static_cast<float>(l), {}});
    WriteNoise(levels);
    // Item 27 is the third level, 42, so the legend skips it: its entries run 40, 41, 43.
    Opts().itemEnable[27] = 0;  // level 3
    Draw();
    const ContourLegend& legend = LegendTable();
    EXPECT_EQ(legend.metric, "DNL");
    EXPECT_EQ(view->GetMetricLabel(), "DNL");
    // 59 levels remain enabled, but only 50 entries are kept. With 42 skipped, the fiftieth entry
    // is the 51st level, 90, whose area is 100 - 50 = 50.
    ASSERT_EQ(legend.entries.size(), 50u);
    EXPECT_EQ(legend.entries[1].level, 41.0F);
    EXPECT_EQ(legend.entries[2].level, 43.0F);
    EXPECT_EQ(legend.entries[49].level, 90.0F) << "level 51, on item 74";
    EXPECT_EQ(legend.entries[49].area, 50.0F);
    EXPECT_EQ(legend.entries[49].color, Opts().itemColor[74]);

    // The noise layer off: no legend.
    Opts().itemEnable[75] = 0;
    Draw();
    EXPECT_TRUE(LegendTable().entries.empty());
}

TEST_F(OutputLayersTest, ALongPieceIsDrawnWholeAndAnOverrunEndsTheFile) {
    // One piece of 65535 points. Filled whole, it puts level 65's colour at x = 15.
    WriteNoise({{65, 0, {{false, RingPoints(65535, 20)}}}});
    QImage image = Draw();
    EXPECT_EQ(At(image, 15, 0), Palette(Opts().itemColor[25]));

    FixturePiece overrun{false, RingPoints(4, 3)};
    // The piece claims 1000000 points but holds 4, so reading it runs past the end of the file.
    overrun.claimedPoints = 1000000;
    WriteNoise(
        {{65, 0, {{false, RingPoints(90, 20)}, overrun}}, {70, 0, {{false, RingPoints(90, 10)}}}});
    image = Draw();
    EXPECT_EQ(At(image, 15, 0), Palette(Opts().itemColor[25])) << "what came before stays";
    // x = 5 lies inside level 70's ring of radius 10, so it would take level 70's colour had that
    // level been read.
    EXPECT_EQ(At(image, 5, 0), Palette(Opts().itemColor[25])) << "level 70 never drawn";
    // Only the level read before the overrun reaches the legend.
    EXPECT_EQ(LegendTable().entries.size(), 1u);
}

TEST_F(OutputLayersTest, TheOverlayAndTheTerrainAreDrawnWhenSwitchedOn) {
    // The overlay is read from the output folder and the terrain from the study folder.
    ContourFileImage({{60, 0, {{false, RingPoints(90, 20)}}}}, kNoisePieceBytes)
        .Save(out / "_overlay.bin");
    ContourFileImage({{1200, 0, {{false, RingPoints(90, 30)}}}}, kTerrainPieceBytes)
        .Save(app.StudyCopy() / "_terrain70.bin");
    // With noise off, only the overlay and the terrain can put colour on this image.
    Opts().itemEnable[75] = 0;
    // Colours 4 and 2 mark the overlay and the terrain, so each can be found by its colour.
    Opts().itemColor[77] = 4;
    Opts().itemColor[148] = 2;
    QImage image = Draw();
    EXPECT_EQ(CountNear(image, 20, 0, 2, Palette(4)), 0) << "overlay off by default";
    EXPECT_EQ(CountNear(image, 30, 0, 2, Palette(2)), 0) << "terrain off by default";
    // Items 127 and 248 are the switches for the overlay and the terrain. Both stay off until set
    // here.
    Opts().itemEnable[127] = 1;
    Opts().itemEnable[248] = 1;
    image = Draw();
    EXPECT_GT(CountNear(image, 20, 0, 2, Palette(4)), 0);
    EXPECT_GT(CountNear(image, 30, 0, 2, Palette(2)), 0);
    // x = 25 is inside the terrain ring of radius 30 but outside the overlay ring of radius 20.
    // The background there shows the terrain is only outlined.
    EXPECT_EQ(At(image, 25, 0), Palette(Opts().itemColor[0])) << "terrain outlined only";
    // Item 248's colour word set to 1 fills the terrain ring with its colour.
    Opts().itemColor[248] = 1;
    image = Draw();
    EXPECT_EQ(At(image, 25, 0), Palette(2)) << "filled terrain";
}

// ---- Printing one page to PDF on a fake printer.

class OutputPrintTest : public OutputLayersTest {
protected:
    // The contour rings with a wide runway 09/27, a helipad and points and vector tracks.
    void BeforeOpen() override {
        // A runway 6000 feet wide. At 2 feet a centimetre, the scaled page falls almost wholly on
        // it.
        fx::eng::RwyTrkFile file = RunwayAndHelipad(6000);
        file.tracks = {
            fx::PointsTrack(fx::eng::kRwyTrkDeparture, "D1", "09", {{-4, 0}, {-12, -6}, {-22, -8}}),
            fx::PointsTrack(fx::eng::kRwyTrkApproach, "S", "27", {{22, -7}, {12, -4}, {4, 0}}),
            fx::PointsTrack(fx::eng::kRwyTrkOverflight, "V1", "OVF", {{-25, 16}, {25, 16}}),
            fx::VectorTrack(fx::eng::kRwyTrkApproach, "AV", "27",
                            {fx::Straight(6), fx::RightTurn(3, kQuarter), fx::Straight(6)}),
            fx::VectorTrack(fx::eng::kRwyTrkDeparture, "HV", "H1", {fx::Straight(8)}, kQuarter / 2),
        };
        fx::SaveBytes(out / "_rwy_trk.bin", fx::RwyTrkBytes(file));
        // The same rings as RingWithHole: level 65 filled out to 20 nmi and level 70 between 5 and
        // 10.
        WriteNoise(RingWithHole());
    }
    void SetUp() override {
        // The fake printer is installed after the base setup has opened the view.
        OutputLayersTest::SetUp();
        // A letter sheet at 300 dpi with a quarter inch it cannot print around it.
        CPrinterCaps caps;
        // 2550 by 3300 dots at 300 dpi is 8.5 by 11 inches. An offset of 75 dots is a quarter
        // inch, and the printable 2400 by 3150 is the sheet less 150 dots each way.
        caps.dpiX = caps.dpiY = kPrinterDpi;
        caps.physicalWidth = 2550;
        caps.physicalHeight = 3300;
        caps.offsetX = caps.offsetY = 75;
        caps.printableWidth = kPrintableWidth;
        caps.printableHeight = kPrintableHeight;
        printer.emplace(caps);
    }
    void TearDown() override {
        // The printer is dropped before the base teardown closes the view.
        printer.reset();
        OutputLayersTest::TearDown();
    }
    static bool PrintTo(const fs::path& pdf, QPrinter::ColorMode mode = QPrinter::Color) {
        return graphtest::PrintToPdf(pdf, mode);
    }
    static QString Run(const char* tool, const QStringList& args) {
        return graphtest::RunTool(tool, args);
    }
    // The window centred on the study's origin with the labels of runways and tracks on, its
    // noise contours shown: what the page should show around its centre.
    void ShowEverything() {
        // The noise switch and the runway labels are turned on, so the page holds the contours and
        // the label text pdftotext finds.
        Opts().itemEnable[OITEM_NOISE_SWITCH] = 1;
        Opts().itemEnable[kRunwayLabelItem] = 1;
        Opts().itemWidth[kRunwayLabelItem] = 1;
        // Lines two pixels wide keep a core of their own colour on a page rendered at 100 dpi.
        for (const int item :
             {kItemDepPointsTrack, kItemOvfPointsTrack, kItemAppVectorTrack, kItemDepVectorTrack})
            Opts().itemWidth[item] = 2;
        // The view is centred on home, so the page's centre is the study's origin that PageMap
        // assumes.
        view->PanHome();
        view->OnUpdateBackground();
    }
    // The PDF's page rendered at kPageDpi, kept as build/testtmp/<name>.png.
    static QImage RenderPage(const fs::path& pdf, const std::string& name) {
        return graphtest::RenderPage(pdf, name, kPageDpi);
    }
    // A piece of the PDF's page rendered at the printer's resolution (`piece` in its pixels).
    QImage RenderPiece(const fs::path& pdf, const QRect& piece) const {
        return graphtest::RenderPiece(pdf, piece, kPrinterDpi, out / "piece");
    }
    // The page's pixels per nmi at kPageDpi when it is fitted to the window (taller than it).
    double FittedPixelsPerNmi() const {
        CRect client;
        view->GetClientRect(&client);
        // The study size of the 800 by 640 client area, in nmi.
        const FSIZE shown = view->Screen2GlobalUnit(client.Size());
        EXPECT_GE(static_cast<double>(kPrintableHeight) / shown.cy,
                  static_cast<double>(kPrintableWidth) / shown.cx)
            << "a page taller than the window keeps the window's width";
        // Worked: 2400 printable dots / 300 dpi * 100 is 800 page pixels across, divided by the
        // nmi the window shows across. The check above holds because 3150 / 2400, about 1.31, is
        // taller than the window's own proportions.
        return kPrintableWidth * kPageDpi / static_cast<double>(kPrinterDpi) / shown.cx;
    }
    // What printing must leave on the screen as it found it.
    struct ShownView {
        OutputOptions opts;
        graph::WorldWindow window;
        CSize canvas;
        short background;
    };
    ShownView Shown() {
        // The options are copied whole, so later edits to the view's options do not reach the
        // snapshot.
        return {Opts(), view->GetWorldWindow(), view->GetBkSize(), view->GetBkColor()};
    }
    // Only the label font's height, width, weight and face are compared, not the whole LOGFONT.
    void ExpectShownAsBefore(const ShownView& before) {
        EXPECT_EQ(view->GetWorldWindow(), before.window);
        EXPECT_EQ(view->GetBkSize(), before.canvas);
        EXPECT_EQ(view->GetBkColor(), before.background);
        EXPECT_EQ(Opts().itemColor, before.opts.itemColor);
        EXPECT_EQ(Opts().itemWidth, before.opts.itemWidth);
        EXPECT_EQ(Opts().itemStyle, before.opts.itemStyle);
        EXPECT_EQ(Opts().cadLayerColor, before.opts.cadLayerColor);
        EXPECT_EQ(Opts().labelFont.lfHeight, before.opts.labelFont.lfHeight);
        EXPECT_EQ(Opts().labelFont.lfWidth, before.opts.labelFont.lfWidth);
        EXPECT_EQ(Opts().labelFont.lfWeight, before.opts.labelFont.lfWeight);
        EXPECT_STREQ(Opts().labelFont.lfFaceName, before.opts.labelFont.lfFaceName);
    }
    // Whole pages are rendered at 100 dpi. Pieces are rendered at the printer's 300 dpi, three
    // times finer, so that fill patterns resolve.
    static constexpr int kPageDpi = 100;
    static constexpr int kPrinterDpi = 300;
    static constexpr int kPrintableWidth = 2400, kPrintableHeight = 3150;
    // Built in SetUp from the letter-sheet capabilities and reset in TearDown.
    std::optional<graphtest::FakePrinter> printer;
};

TEST_F(OutputPrintTest, ScaledPrintingWritesOnePageWithTitleBlockAndLegendAndRestoresTheView) {
    ShowEverything();
    EXPECT_TRUE(fwtest::IsEnabled(ID_FILE_PRINT, view));
    EXPECT_TRUE(fwtest::IsEnabled(ID_FILE_PRINT_PREVIEW, view));
    // Scaled printing with paper unit 1, world unit 2 and length 2. pdftotext shows this as "Scale
    // 1 cm = 2 ft".
    Opts().scaledPrint = 1;
    Opts().paperUnit = 1;
    Opts().worldUnit = 2;
    Opts().paperLength = 2;
    // Snapshot of what the screen shows, to be compared once the page is printed.
    const ShownView shown = Shown();
    const OutputOptions& before = shown.opts;

    const fs::path pdf = out / "page.pdf";
    ASSERT_TRUE(PrintTo(pdf));
    // Printing must complete without any message box.
    EXPECT_TRUE(script.Texts().empty()) << ::testing::PrintToString(script.Texts());
    EXPECT_TRUE(Run("pdfinfo", {QString::fromStdString(pdf.string())})
                    .contains(QRegularExpression("Pages: +1\n")));
    const QString text = Run("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
    EXPECT_TRUE(text.contains(
        QRegularExpression("APX 7\\.0 +\\d\\d-[A-Z][a-z][a-z]-\\d\\d +\\d\\d:\\d\\d")))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Scale 1 cm = 2 ft")) << text.toStdString();
    EXPECT_TRUE(text.contains("Msq.ft")) << text.toStdString();
    EXPECT_TRUE(text.contains("65.0") && text.contains("70.0")) << text.toStdString();
    EXPECT_TRUE(text.contains("color")) << text.toStdString();
    // Two feet a centimetre: the page shows some 40 by 50 feet of the 6000-foot wide runway.
    const QImage page = RenderPage(pdf, "output_print_page1");
    ASSERT_FALSE(page.isNull());
    const QRect area = DrawingAreaOf(page);
    const QColor runway = Palette(before.itemColor[kRunwayItem]);
    // At 2 feet a centimetre, the drawing area covers some 40 by 50 feet, all inside the
    // 6000-foot-wide runway. More than half of it must therefore be runway colour.
    EXPECT_GT(Count(page, area, [&](const QColor& c) { return Near(c, runway); }),
              area.width() * area.height() / 2);
    // The print must leave the window, canvas, background and options as they were.
    ExpectShownAsBefore(shown);
}

TEST_F(OutputPrintTest,
       AMonochromePrinterPrintsTheLayersInBlackAndLeavesTheScreensColoursAsTheyWere) {
    // Level 70 filled with a pattern, which black keeps.
    constexpr int kPattern = 5;
    // The colour word keeps its low five bits and adds pattern 5 in units of kColorTableSize.
    Opts().itemColor[26] =
        static_cast<std::uint16_t>((Opts().itemColor[26] & 31) | kPattern * graph::kColorTableSize);
    ShowEverything();
    const OutputOptions before = Opts();
    const graph::WorldWindow window = view->GetWorldWindow();
    // The grey-scale mode is what makes the view print its layers in black.
    ASSERT_TRUE(PrintTo(out / "mono.pdf", QPrinter::GrayScale));
    EXPECT_TRUE(Run("pdfinfo", {QString::fromStdString((out / "mono.pdf").string())})
                    .contains(QRegularExpression("Pages: +1\n")));
    EXPECT_TRUE(Run("pdftotext", {QString::fromStdString((out / "mono.pdf").string()), "-"})
                    .contains("Grid Size"));
    // Level 65's light fill comes out in black, where grey scale alone would make it light grey.
    const QImage page = RenderPage(out / "mono.pdf", "output_print_mono");
    ASSERT_FALSE(page.isNull());
    const QRect area = DrawingAreaOf(page);
    // This print is fitted, so the page is mapped from its frame's centre at the fitted pixels per
    // nmi.
    const PageMap map{FrameOf(page).center(), FittedPixelsPerNmi()};
    // Level 65's colour must be light, so that the black found there can only come from the
    // monochrome printing.
    ASSERT_GT(qGray(Palette(before.itemColor[25]).rgb()), 128);
    // (3, 15) lies 15.3 nmi from the centre, in level 65's band between 10 and 20.
    EXPECT_EQ(Count(page, map.Box(3, 15, 4), [](const QColor& c) { return qGray(c.rgb()) < 64; }),
              81);
    // No pixel in the drawing area may keep a saturated colour.
    EXPECT_EQ(Count(page, area, [](const QColor& c) { return c.saturation() > 40; }), 0)
        << "nothing in colour";
    // (3, -7.5) lies 8.1 nmi out, in level 70's band between its hole and its ring.
    const QRect level70 = map.Box(3, -7.5F, 8);
    const QImage pattern =
        RenderPiece(out / "mono.pdf", QRect(level70.topLeft() * (kPrinterDpi / kPageDpi),
                                            level70.size() * (kPrinterDpi / kPageDpi)));
    ASSERT_FALSE(pattern.isNull());
    const int pixels = pattern.width() * pattern.height();
    const int black =
        Count(pattern, pattern.rect(), [](const QColor& c) { return qGray(c.rgb()) < 64; });
    const int white =
        Count(pattern, pattern.rect(), [](const QColor& c) { return qGray(c.rgb()) > 192; });
    // Both black lines and white gaps must each cover more than an eighth of the piece, which is
    // what a pattern looks like rather than a flat grey.
    EXPECT_GT(black, pixels / 8) << "the pattern's lines in black";
    EXPECT_GT(white, pixels / 8) << "and its gaps";
    EXPECT_EQ(Opts().itemColor, before.itemColor);
    EXPECT_EQ(Opts().cadLayerColor, before.cadLayerColor);
    EXPECT_EQ(view->GetWorldWindow(), window);
    // Drawn again after the print, level 70 shows its patterned screen colour, so the options were
    // put back.
    EXPECT_EQ(At(Draw(), 7.5F, 0), Palette(Opts().itemColor[26]));
}

TEST_F(OutputPrintTest, ACancelledPrintDialogLeavesTheViewUntouched) {
    const graph::WorldWindow window = view->GetWorldWindow();
    // The dialog runner returns FALSE, as a cancelled print dialog would. The previous runner is
    // restored straight after the command.
    auto previous = AfxSetPrintDialogRunner([](QPrinter&, CPrintInfo&) { return FALSE; });
    fwtest::SendCommand(ID_FILE_PRINT);
    AfxSetPrintDialogRunner(std::move(previous));
    EXPECT_EQ(view->GetWorldWindow(), window);
    // The canvas must keep its 1600 by 1200 size.
    EXPECT_EQ(view->GetBkSize(), CSize(kCanvasWidth, kCanvasHeight));
}

// The page shows the window's layers around the window's centre: scaled at 5 nmi an inch, or
// fitted so that at least the window's width shows.
TEST_F(OutputPrintTest, ThePageDrawsTheContoursRunwaysAndTracksScaledOrFitted) {
    ShowEverything();
    struct Case {
        const char* name;
        int scaled;
        double pixelsPerNmi;
    };
    // The colours are taken before any print, since each print must restore them.
    const OutputOptions colours = Opts();
    const auto colourOf = [&](int item) { return Palette(colours.itemColor[item]); };
    // Fitted uses the pixels per nmi computed from the window's width. Scaled at 5 nmi an inch
    // gives 100 / 5 = 20 page pixels per nmi.
    for (const Case& c : {Case{"output_print_fitted", 0, FittedPixelsPerNmi()},
                          Case{"output_print_scaled", 1, kPageDpi / 5.0}}) {
        SCOPED_TRACE(c.name);
        Opts().scaledPrint = c.scaled;
        // Paper unit 0, world unit 0 and length 5 are the 5 nmi an inch of the scaled case. The
        // fitted case ignores them.
        Opts().paperUnit = 0;
        Opts().worldUnit = 0;
        Opts().paperLength = 5;
        const fs::path pdf = out / (std::string(c.name) + ".pdf");
        ASSERT_TRUE(PrintTo(pdf));
        const QImage page = RenderPage(pdf, c.name);
        ASSERT_FALSE(page.isNull());
        const QRect area = DrawingAreaOf(page);
        // More than a quarter of the drawing area must be drawn on, not left white.
        EXPECT_GT(Count(page, area, [](const QColor& col) { return col != Qt::white; }),
                  area.width() * area.height() / 4);
        const PageMap map{FrameOf(page).center(), c.pixelsPerNmi};
        const auto shows = [&](float x, float y, int item) {
            const QColor wanted = colourOf(item);
            return Count(page, map.Box(x, y), [&](const QColor& col) { return Near(col, wanted); });
        };
        EXPECT_GT(shows(3, 15, 25), 12) << "level 65";
        EXPECT_GT(shows(3, -7.5F, 26), 12) << "level 70";
        // (-2, 0.3) is 0.3 nmi off the runway's centre line. A 6000-foot runway is nearly 1 nmi
        // wide, so the point is on it.
        EXPECT_GT(shows(-2, 0.3F, kRunwayItem), 0);
        // (-14, -6.4) lies on D1's second leg: from (-12, -6), the leg drops 0.2 nmi for each nmi
        // west.
        EXPECT_GT(shows(-14, -6.4F, kItemDepPointsTrack), 0);
        EXPECT_GT(shows(10, 16, kItemOvfPointsTrack), 0);
        EXPECT_GT(shows(13, 6, kItemAppVectorTrack), 0) << "the approach's last leg, turned north";
        EXPECT_GT(shows(-10 + 4 * 0.7071F, 8 + 4 * 0.7071F, kItemDepVectorTrack), 0)
            << "the helipad's departure";
        const QString text = Run("pdftotext", {QString::fromStdString(pdf.string()), "-"});
        // The labels of both runway ends and of three tracks must appear in the page's text.
        for (const char* label : {"09", "27", "D1", "AV", "HV"})
            EXPECT_TRUE(text.contains(label)) << label;
    }
}

// Print Preview runs the same job on the preview: one page with the layers, and the view as it
// was once the preview closes.
TEST_F(OutputPrintTest, PrintPreviewShowsThePageAndRestoresTheViewWhenClosed) {
    ShowEverything();
    const ShownView before = Shown();
    int pages = 0;
    QImage shown;
    // The hook sizes the preview and lets it lay out, fits the page in view, grabs it and saves
    // the image beside the test binaries' folder. Closing the preview ends the command, so
    // SendCommand returns.
    auto previous = AfxSetPreviewHook([&](QWidget* preview) {
        preview->resize(700, 900);
        QCoreApplication::processEvents();
        if (auto* pane = preview->findChild<QPrintPreviewWidget*>()) {
            pages = pane->pageCount();
            pane->fitInView();
            QCoreApplication::processEvents();
            shown = pane->grab().toImage();
            shown.save(QString::fromStdString(
                (fs::path(APX_BIN_DIR).parent_path() / "testtmp" / "output_print_preview.png")
                    .string()));
        }
        preview->close();
    });
    EXPECT_TRUE(fwtest::SendCommand(ID_FILE_PRINT_PREVIEW));
    // The previous preview hook is restored before the assertions, so a failed check leaves no
    // hook behind.
    AfxSetPreviewHook(std::move(previous));
    EXPECT_TRUE(script.Texts().empty()) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(pages, 1);
    ASSERT_FALSE(shown.isNull());
    const QColor level65 = Palette(before.opts.itemColor[25]),
                 level70 = Palette(before.opts.itemColor[26]);
    // Both levels must show in quantity in the grabbed preview, which proves the layers reached
    // the page.
    EXPECT_GT(Count(shown, shown.rect(), [&](const QColor& c) { return Near(c, level65); }), 500);
    EXPECT_GT(Count(shown, shown.rect(), [&](const QColor& c) { return Near(c, level70); }), 200);
    ExpectShownAsBefore(before);
}

// The title block's second line: an output folder of 45 characters loses its leading
// components until 40 or fewer are left.
TEST_F(OutputPrintTest, ALongOutputFolderIsPrintedWithoutItsLeadingComponents) {
    // The process id keeps concurrent runs apart. resize pads the name with 'x' to exactly 35
    // characters, or cuts it to that length.
    std::string middle = "apx-print-" + std::to_string(QCoreApplication::applicationPid()) + "-";
    middle.resize(35, 'x');
    const fs::path folder = fs::path("/tmp") / middle / "OUT1";
    // Worked: "/tmp/" is 5 characters, the middle 35 and "/OUT1" 5, for 45 in all.
    ASSERT_EQ(folder.string().size(), 45u);
    // Leftovers from an earlier run are cleared first.
    fs::remove_all(folder.parent_path());
    fs::create_directories(folder);
    // The host's output folder is read as the view opens, so the view is closed and reopened on
    // the new folder.
    Close(view);
    host.outputDir = folder.string() + "/";
    view = Open();
    ASSERT_NE(view, nullptr);
    const fs::path pdf = out / "folder.pdf";
    ASSERT_TRUE(PrintTo(pdf));
    Close(view);
    // Cleared so that TearDown does not close the view a second time.
    view = nullptr;
    fs::remove_all(folder.parent_path());
    // "/tmp/" goes in two steps: the empty first component, then "tmp/".
    const std::string line2 = middle + "/OUT1";
    // Worked: 35 + 5 is 40, the most the title block keeps.
    ASSERT_EQ(line2.size(), 40u);
    const QString text = Run("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
    // The line is matched as a whole, bounded by whitespace or the ends of a line.
    EXPECT_TRUE(text.contains(QRegularExpression(
        "(^|\\s)" + QRegularExpression::escape(QString::fromStdString(line2)) + "(\\s|$)")))
        << text.toStdString();
    // None of the dropped leading components may appear on the page.
    EXPECT_FALSE(text.contains("tmp/")) << text.toStdString();
}

}  // namespace
