// The output window's background layers on a copy of the demo study with its output SCEN1:
// the study's location points, a census layer, the receiver grids and a converted polyline
// drawing shown together, the layers' window limits after zooming in by commands, and the
// runways and tracks of the flight engine's run of the scenario.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "apx/app/testing/app_driver.h"
#include "apx/core/values/apx_map.h"
#include "apx/import/cad/polyline_text.h"
#include "engines/common/start_token.h"
#include "graph/output/layer_items.h"
#include "graph/output/output_options.h"
#include "graph/output/output_view.h"
#include "graph/output/tests/contour_fixture.h"
#include "graph/output/tests/demo_output_view.h"
#include "graph/output/tests/file_bytes.h"
#include "graph/output/tests/layer_fixtures.h"
#include "graph/output/track_layers.h"
#include "graph/tracks/palette.h"
#include "graph/tracks/track_data_host.h"
#include "graph/tracks/track_view.h"
#include "platform/base/process.h"
#include "platform/qt/testing/fwtest.h"
#include "platform/qt/winapp.h"

namespace {

namespace fs = std::filesystem;
using namespace graph::output;

constexpr UINT kBackgroundProbeTemplate = 39004;
constexpr int kBackgroundWidth = graph::output::testing::kDemoCanvasWidth;
constexpr int kBackgroundHeight = graph::output::testing::kDemoCanvasHeight;

class OutputBackgroundTest : public graph::output::testing::DemoOutputViewTest {
protected:
    OutputBackgroundTest() : DemoOutputViewTest(kBackgroundProbeTemplate, "OutputBackground") {}
    void SetUp() override {
        DemoOutputViewTest::SetUp();
        apx::core::StudyMap().XYToLatLong(0, 0, &originLat, &originLon, false);
    }
    // The degrees of a study point (y north).
    std::pair<double, double> LatLon(double x, double y) const {
        double lat = 0, lon = 0;
        apx::core::StudyMap().XYToLatLong(x, y, &lat, &lon, false);
        return {lat, lon};
    }
    graph::testing::FixturePopulation Population(double x, double y,
                                                 std::int32_t population) const {
        const auto [lat, lon] = LatLon(x, y);
        return {lat, lon, population};
    }
    // The window opened on SCEN1 with `o` and scrolled to the canvas's middle.
    void OpenCentredOn(const OutputOptions& o) {
        ASSERT_TRUE(WriteOutputOptions(study / "SCEN1", o));
        Open();
        ScrollToMiddle();
    }
    void ScrollToMiddle() {
        CRect client;
        view->GetClientRect(&client);
        view->ScrollToPosition(CPoint((kBackgroundWidth - client.Width()) / 2,
                                      (kBackgroundHeight - client.Height()) / 2));
        QCoreApplication::sendPostedEvents();
    }
    // The client point of a study point (y north) as the view scrolls now.
    QPoint ClientAt(double x, double y) const {
        const CPoint p = view->Global2Screen(FPOINT{static_cast<float>(x), static_cast<float>(-y)});
        const CPoint scroll = view->GetScrollPosition();
        return {p.x - scroll.x, p.y - scroll.y};
    }
    static QColor Palette(int word) {
        return AfxColor(graph::GetPaletteColor(static_cast<short>(word)));
    }
    static int CountColour(const QImage& image, const QRect& rect, const QColor& colour) {
        int n = 0;
        for (int j = rect.top(); j <= rect.bottom(); ++j)
            for (int i = rect.left(); i <= rect.right(); ++i)
                n += image.rect().contains(i, j) && image.pixelColor(i, j) == colour ? 1 : 0;
        return n;
    }
    static int CountNear(const QImage& image, QPoint at, int radius, const QColor& colour) {
        return CountColour(
            image, QRect(at - QPoint(radius, radius), QSize(2 * radius + 1, 2 * radius + 1)),
            colour);
    }
    // Black and near-black pixels (pictures' frames, antialiased text) in a rectangle.
    static int CountDark(const QImage& image, const QRect& rect) {
        int n = 0;
        for (int j = rect.top(); j <= rect.bottom(); ++j)
            for (int i = rect.left(); i <= rect.right(); ++i) {
                const QColor c =
                    image.rect().contains(i, j) ? image.pixelColor(i, j) : QColor(Qt::white);
                n += std::max({c.red(), c.green(), c.blue()}) < 100 ? 1 : 0;
            }
        return n;
    }
    // One zoom box of the Zoom In command, from client point `a` to `b`.
    static void ZoomInBox(CWnd& on, QPoint a, QPoint b) {
        ASSERT_TRUE(fwtest::SendCommand(graph::ID_GRAPH_ZOOM_IN));
        fwtest::MousePress(on, a);
        fwtest::MouseRelease(on, a);
        fwtest::MouseMove(on, b);
        fwtest::MousePress(on, b);
        fwtest::MouseRelease(on, b);
    }

    double originLat = 0, originLon = 0;
};

TEST_F(OutputBackgroundTest, TheStudysLocationsPopulationGridsAndAConvertedDrawingShowTogether) {
    // A road square converted by the Polyline Processor's converter, 5 by 3.5 nmi about the origin.
    const fs::path roads = study / "roads.txt";
    {
        std::ofstream text(roads);
        text << "# a road square\nLAYER Roads\n";
        for (const auto& [x, y] :
             {std::pair{-5.0, -3.5}, {5.0, -3.5}, {5.0, 3.5}, {-5.0, 3.5}, {-5.0, -3.5}}) {
            const auto [lat, lon] = LatLon(x, y);
            text << std::to_string(lat) << " " << std::to_string(lon) << "\n";
        }
    }
    constexpr double kRadians = std::numbers::pi / 180;
    ASSERT_EQ(apx::cad::MakeCadLayerFile(roads.string(), study.string(), originLat * kRadians,
                                         originLon * kRadians, false, false),
              apx::cad::kCadOk);
    graph::testing::WritePopulationFile(
        study,
        {Population(-2.5, 2.5, 100), Population(2.5, 2.5, 5000), Population(2.5, -2.5, 10001)});
    OutputOptions o;
    o.itemEnable[LITEM_POPULATION_SWITCH] = 1;
    for (int item = LITEM_FIRST_POPULATION; item <= LITEM_LAST_POPULATION; ++item) {
        o.itemEnable[item] = 1;
        o.itemStyle[item] = 1;  // squares
        o.itemColor[item] = 4;
    }
    o.itemEnable[LITEM_LOCATION_SWITCH] = 1;
    o.itemWidth[LITEM_LOCATION_SWITCH] = 1;
    o.itemColor[LITEM_LOCATION_SWITCH] = 0;
    o.labelFont.lfHeight = -28;  // labels in the view's label font, larger than any default
    o.itemEnable[LITEM_GRID] = 1;
    o.itemWidth[LITEM_GRID] = 1;  // names
    o.itemStyle[LITEM_GRID] = 2;  // circles
    o.itemColor[LITEM_GRID] = 1;
    o.cadShown = 1;
    o.cadPath = (study / "roads.cad").string();
    o.cadLayerColor.fill(2);
    o.gridNames = {"STD1"};
    o.window = {-11.25F, 11.25F, -15, 15};  // 30 nmi across the canvas
    ASSERT_NO_FATAL_FAILURE(OpenCentredOn(o));
    const QImage image = view->RenderToImage();
    EXPECT_FALSE(fwtest::SavePng(*view->GetParentFrame(), "output_background_layers").isEmpty());

    // The population squares at their points.
    for (const auto& [x, y] : {std::pair{-2.5, 2.5}, {2.5, 2.5}, {2.5, -2.5}})
        EXPECT_GT(CountNear(image, ClientAt(x, y), 3, Palette(4)), 8) << x << " " << y;
    // STD1's circles at its corners and its name under its first point.
    for (const auto& [x, y] : {std::pair{-3.0, -3.0}, {3.0, 3.0}, {-3.0, 3.0}})
        EXPECT_GT(CountNear(image, ClientAt(x, y), 3, Palette(1)), 8) << x << " " << y;
    const QPoint first = ClientAt(-3, -3);
    EXPECT_GT(CountColour(image, QRect(first.x(), first.y() + 5, 40, 14), Palette(1)), 10)
        << "the name STD1";
    // The road square's edges.
    EXPECT_GT(CountNear(image, ClientAt(0, 3.5), 2, Palette(2)), 0);
    EXPECT_GT(CountNear(image, ClientAt(5, 0), 2, Palette(2)), 0);
    // Each location's picture at its point and its identifier in black to its right.
    double x = 0, y = 0;
    for (const auto& [lat, lon] :
         {std::pair{39.766667, -98.456645}, {39.725000, -98.565033}, {39.755000, -98.391612}}) {
        ASSERT_TRUE(apx::core::StudyMap().LatLongToXY(lat, lon, &x, &y, false));
        const QPoint at = ClientAt(x, y);
        // The 15-pixel picture mostly drawn, beyond what a grid line through it could give.
        EXPECT_GT(15 * 15 - CountNear(image, at, 7, Qt::white), 40)
            << lat << " " << lon << " a picture";
        EXPECT_GT(CountDark(image, QRect(at + QPoint(15, -2), QSize(60, 20))), 20)
            << lat << " " << lon << " a label";
        int inkRows = 0;
        for (int row = -2; row < 40; ++row)
            inkRows += CountDark(image, QRect(at + QPoint(15, row), QSize(90, 1))) > 0 ? 1 : 0;
        EXPECT_GE(inkRows, 18) << lat << " " << lon << " the label font's capitals";
    }
}

TEST_F(OutputBackgroundTest,
       AfterTwoZoomInsOnlyTheCellsUnderTheWindowAreReadAndOutsidePointsSkipped) {
    // The TIGER/Line rectangle of 120 by 120 nmi about the origin: cells of 12 nmi, one street
    // across each.
    const graph::testing::FixtureRectangle rectangle{originLat, originLon, -60, -60, 120, 120};
    std::vector<graph::testing::FixtureFeature> streets;
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 10; ++column) {
            const double x = -60 + 12 * column, y = -60 + 12 * row;
            const auto [lat1, lon1] = LatLon(x + 1, y + 1);
            const auto [lat2, lon2] = LatLon(x + 11, y + 11);
            streets.push_back({'A', 41, {{lon1, lat1}, {lon2, lat2}}});
        }
    graph::testing::WriteTigerFiles(study, rectangle, streets);
    Open();
    Opts().itemEnable[LITEM_TIGER_SWITCH] = 1;
    Opts().itemEnable[LITEM_STREETS] = 1;
    view->OnUpdateBackground();
    // The cells the window spans, within the index (y north there).
    const auto cells = [](double low, double high) {
        const auto cell = [](double v) {
            return std::clamp(static_cast<int>(std::floor((v + 60) / 12)), 0, 9);
        };
        return cell(high) - cell(low) + 1;
    };
    const auto cellsUnder = [&](const graph::WorldWindow& w) {
        return cells(w.xMin, w.xMax) * cells(-w.yMax, -w.yMin);
    };
    EXPECT_EQ(view->TigerCellsRead(), cellsUnder(view->GetWorldWindow()));
    EXPECT_EQ(view->TigerCellsRead(), 80) << "the home window's 90 nmi span rows 1 to 8";

    ZoomInBox(*view, {300, 200}, {380, 260});
    ZoomInBox(*view, {300, 200}, {380, 260});
    const graph::WorldWindow w = view->GetWorldWindow();
    ASSERT_LT(w.xMax - w.xMin, 6) << "two zoom boxes";
    const int expected = cellsUnder(w);
    EXPECT_EQ(view->TigerCellsRead(), expected);
    EXPECT_LE(expected, 4);

    // Population squares 3 pixels inside and 3 pixels beyond the east edge of the window.
    const double pixel = (w.xMax - w.xMin) / kBackgroundWidth;
    const double middle = -(w.yMin + w.yMax) / 2;
    graph::testing::WritePopulationFile(study,
                                        {Population(w.xMax - 3 * pixel, middle + 20 * pixel, 100),
                                         Population(w.xMax + 3 * pixel, middle - 20 * pixel, 100)});
    Opts().itemEnable[LITEM_POPULATION_SWITCH] = 1;
    Opts().itemEnable[128] = 1;
    Opts().itemStyle[128] = 1;
    Opts().itemColor[128] = 4;
    view->OnUpdateBackground();
    EXPECT_EQ(view->TigerCellsRead(), expected);
    CRect client;
    view->GetClientRect(&client);
    view->ScrollToPosition(
        CPoint(kBackgroundWidth, (kBackgroundHeight - client.Height()) / 2));  // the east edge
    QCoreApplication::sendPostedEvents();
    const QImage image = view->RenderToImage();
    const QPoint inside = ClientAt(w.xMax - 3 * pixel, middle + 20 * pixel);
    const QPoint outside = ClientAt(w.xMax + 3 * pixel, middle - 20 * pixel);
    ASSERT_TRUE(image.rect().contains(inside.x() - 4, inside.y()));
    EXPECT_GT(CountNear(image, inside, 4, Palette(4)), 8) << "drawn up to the edge";
    EXPECT_EQ(CountNear(image, QPoint(outside.x() - 4, outside.y()), 4, Palette(4)), 0)
        << "a point beyond the window is skipped, though its square would reach inside";
}

// A contour file cut inside its second level, terrain contours with bytes inserted and a
// TIGER/Line record of no points: the window draws what it reads and tells each file's damage
// once, however often it redraws.
TEST_F(OutputBackgroundTest, DamagedLayerFilesAreDrawnAsFarAsTheyAreWholeAndToldOnce) {
    graph::output::testing::ContourFileImage(
        {{65, 1, {{false, graph::output::testing::RingPoints(60, 4), 0}}},
         {70, 1, {{false, graph::output::testing::RingPoints(60, 2), 0}}}},
        kNoisePieceBytes)
        .Save(out / "_apx.bin");
    fs::resize_file(out / "_apx.bin", fs::file_size(out / "_apx.bin") - 100);
    // Terrain contours with 8 bytes inserted into the first ring: the second level record is
    // read over its last point and counts no piece, 530 bytes before the end.
    graph::output::testing::Bytes terrain = graph::output::testing::ContourFileImage(
        {{700, 0, {{false, graph::output::testing::RingPoints(60, 6), 0}}},
         {750, 0, {{false, graph::output::testing::RingPoints(60, 5), 0}}}},
        kTerrainPieceBytes);
    terrain.data.insert(terrain.data.begin() + 185 + 10 + 42 + 80, 8, 0x11);
    terrain.Save(study / "_terrain70.bin");
    const auto [lat1, lon1] = LatLon(-3, -1);
    const auto [lat2, lon2] = LatLon(3, -1);
    graph::testing::WriteTigerFiles(
        study, {originLat, originLon, -10, -10, 20, 20},
        {{'A', 41, {{lon1, lat1}, {lon2, lat2}}}, {'A', 41, {{lon1, lat1}, {lon2, lat2}}}});
    std::vector<unsigned char> tiger = graph::output::testing::FileBytes(study / "_tiger.bin");
    tiger[831 + 20 + 2] = tiger[831 + 20 + 3] = 0;  // the second record counts no point
    graph::output::testing::Bytes{tiger}.Save(study / "_tiger.bin");
    OutputOptions o;
    o.itemEnable[OITEM_NOISE_SWITCH] = 1;
    o.itemEnable[OITEM_FIRST_NOISE_LEVEL] = o.itemEnable[OITEM_FIRST_NOISE_LEVEL + 1] = 1;
    o.itemColor[OITEM_FIRST_NOISE_LEVEL] = 4;
    o.itemEnable[LITEM_TIGER_SWITCH] = o.itemEnable[LITEM_STREETS] = 1;
    o.itemColor[LITEM_STREETS] = 2;
    o.itemEnable[OITEM_TERRAIN_SWITCH] = o.itemEnable[OITEM_FIRST_TERRAIN] = 1;
    o.itemColor[OITEM_TERRAIN_SWITCH] = o.itemWidth[OITEM_TERRAIN_SWITCH] = 0;
    o.itemColor[OITEM_FIRST_TERRAIN] = 6;
    o.window = {-11.25F, 11.25F, -15, 15};
    ASSERT_NO_FATAL_FAILURE(OpenCentredOn(o));
    view->OnUpdateBackground();
    view->OnUpdateBackground();
    QCoreApplication::sendPostedEvents();
    const QImage image = view->RenderToImage();
    EXPECT_FALSE(fwtest::SavePng(*view->GetParentFrame(), "output_damaged_layers").isEmpty());
    // The first level's ring filled; the street drawn across it, before the damaged record.
    EXPECT_GT(CountNear(image, ClientAt(2.5, 2.5), 3, Palette(4)), 40) << "the whole first level";
    const QPoint street = ClientAt(1.5, -1);
    EXPECT_LT(CountNear(image, street, 1, Palette(4)), 9) << "the street before the damaged record";
    EXPECT_EQ(CountNear(image, ClientAt(1.5, -1.5), 1, Palette(4)), 9)
        << "nothing beside the street";
    EXPECT_EQ(
        script.Texts(),
        (std::vector<std::string>{
            // The terrain file first, when the window names its levels on opening.
            "Message|The file " + (study / "_terrain70.bin").string() +
                " is damaged: it holds 530 bytes more than its header and records count.",
            "Message|The file " + (out / "_apx.bin").string() +
                " is damaged: it ends before the levels and points its header and records count.",
            "Message|The file " + (study / "_tiger.bin").string() +
                " is damaged: the feature at byte 851 counts 0 points."}));
}

TEST_F(OutputBackgroundTest, TheFlightEnginesRunwaysHelipadAndTracksOfTheScenarioShow) {
    // The flight paths of SCEN1 as the engine writes them, its runway and track file with them.
    const std::vector<std::string> args = {
        "F",     std::string(APX_BIN_DIR) + "/",   study.string() + "/", "SCEN1",
        "CASE1", apx::engines::buildStartToken("")};
    apx::platform::ProcessOptions options;
    options.stdoutFile = study / "flight_console.txt";
    ASSERT_EQ(apx::platform::runProgram(fs::path(APX_BIN_DIR) / "flight", args, options), 0);
    ASSERT_TRUE(fs::exists(study / "SCEN1" / "_rwy_trk.bin"));
    OutputOptions o;
    o.itemEnable[kRunwayLabelItem] = 1;
    o.itemWidth[kRunwayLabelItem] = 1;
    o.window = {-15, 15, -20, 20};  // 40 nmi across the canvas
    ASSERT_NO_FATAL_FAILURE(OpenCentredOn(o));
    const QImage image = view->RenderToImage();
    EXPECT_FALSE(fwtest::SavePng(*view->GetParentFrame(), "output_demo_runways_tracks").isEmpty());
    EXPECT_EQ(view->GetRunways().size(), 3u) << "09/27, 04/22 and the helipad H1";
    EXPECT_EQ(view->GetTracks().size(), 15u);
    const auto shows = [&](double x, double y, int item) {
        return CountNear(image, ClientAt(x, y), 3, Palette(Opts().itemColor[item]));
    };
    // The approach points track AP through its points west of the field.
    EXPECT_GT(shows(-7, 1, kItemAppPointsTrack), 0);
    EXPECT_GT(shows(-8.5, 2.5, kItemAppPointsTrack), 0);
    // Vector tracks start at their runway end, 27 at x = 0.74. DN leaves it westward for 3 nmi
    // and turns right on a 1.5 nmi radius: its last leg runs north at x = -3.76.
    EXPECT_GT(shows(-3.76, 5, kItemDepVectorTrack), 0);
    // AS, walked back from 27: east 5 nmi, then its left turn of radius 2 drawn as a right one,
    // south at x = 7.74.
    EXPECT_GT(shows(7.74, -5, kItemAppVectorTrack), 0);
    EXPECT_EQ(shows(7.74, 5, kItemAppVectorTrack), 0);

    view->DoZoomInFromCenter();
    view->DoZoomInFromCenter();
    ScrollToMiddle();
    EXPECT_FALSE(fwtest::SavePng(*view->GetParentFrame(), "output_demo_airport").isEmpty());
}

}  // namespace
