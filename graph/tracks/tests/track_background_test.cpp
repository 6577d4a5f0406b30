// The input graphics' study layers behind the runways and tracks, and the View menu's display
// commands, on a copy of the demo study with layer files written at test time.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "apx/app/testing/app_driver.h"
#include "apx/core/values/apx_map.h"
#include "apx/import/cad/cad_file.h"
#include "graph/output/tests/contour_fixture.h"
#include "graph/output/tests/file_bytes.h"
#include "graph/output/tests/layer_fixtures.h"
#include "graph/tracks/palette.h"
#include "graph/tracks/testing/canvas_probe.h"
#include "graph/tracks/track_data_host.h"
#include "graph/tracks/track_frame.h"
#include "graph/tracks/track_view.h"
#include "platform/qt/dialog.h"
#include "platform/qt/testing/fwtest.h"
#include "platform/qt/winapp.h"

class CLayerTrackDoc : public CDocument {
    DECLARE_DYNCREATE(CLayerTrackDoc)
};
IMPLEMENT_DYNCREATE(CLayerTrackDoc, CDocument)

namespace {

namespace fs = std::filesystem;
using graph::CTrackOptions;
using graphtest::ClientOf;
using graphtest::CountColour;

constexpr UINT kLayerTemplate = 39003;
constexpr int kLayerCanvasWidth = 1600, kLayerCanvasHeight = 1200;

// Runway 09/27 on the origin with end 09 hidden.
class LayerHost : public graph::TrackDataHost {
public:
    void FillLists(CView*, RunwayList& runways, TrackList&) override {
        auto runway = std::make_unique<CInRunway>();
        runway->m_strEnd1 = "09";
        runway->m_strEnd2 = "27";
        runway->m_x1 = -1;
        runway->m_x2 = 1;
        runway->m_fWidth = 2000;
        runway->m_bEnd1Shown = 0;
        runways.push_back(std::move(runway));
    }
    int WriteNewTrack(CView*, CInTrack&) override { return 0; }
    int RewriteTrack(CView*, CInTrack&) override { return 0; }
    int ModifyTrack(CView*, CInTrack&) override { return 0; }
    int DeleteTrack(CView*, CInTrack&) override { return 0; }
    void InitPaths(graph::GraphPaths& paths) override {
        paths.studyPath = studyDir;
        paths.map = apx::core::StudyMap();
    }
    std::string studyDir;
};

class TrackBackgroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxSetCanvasSizeOverride(CSize(kLayerCanvasWidth, kLayerCanvasHeight));
        ASSERT_TRUE(app.StartOnDemoCopy()) << ::testing::PrintToString(script.Texts());
        study = app.StudyCopy();
        host.studyDir = study.string() + "/";
        previous = graph::GetTrackDataHost();
        graph::RegisterTrackDataHost(&host);
        AfxRegisterClasses({RUNTIME_CLASS(CLayerTrackDoc)});
        app.App().AddDocTemplate(new CMultiDocTemplate(kLayerTemplate, RUNTIME_CLASS(CLayerTrackDoc),
                                                       RUNTIME_CLASS(CTrackChildWnd), RUNTIME_CLASS(CTrackView)));
        // 60 nmi across the canvas, of which the window shows the middle 30.
        opts.m_Window = {-22.5F, 22.5F, -30, 30};
    }
    void TearDown() override {
        if (view != nullptr) view->GetParentFrame()->SendMessage(WM_CLOSE);
        graph::RegisterTrackDataHost(previous);
        AfxSetCanvasSizeOverride(std::nullopt);
    }
    // Opens the window on `opts`, scrolled to the canvas's middle.
    void Open() {
        opts.WriteOptions(study);
        CDocument* doc = app.OpenDocument(kLayerTemplate);
        ASSERT_NE(doc, nullptr);
        POSITION pos = doc->GetFirstViewPosition();
        view = dynamic_cast<CTrackView*>(doc->GetNextView(pos));
        ASSERT_NE(view, nullptr);
        view->GetParentFrame()->MoveWindow(0, 0, 800, 640);
        QCoreApplication::sendPostedEvents();
        CRect client;
        view->GetClientRect(&client);
        view->ScrollToPosition(CPoint((kLayerCanvasWidth - client.Width()) / 2, (kLayerCanvasHeight - client.Height()) / 2));
        QCoreApplication::sendPostedEvents();
    }
    std::pair<double, double> LatLon(double x, double y) const {
        double lat = 0, lon = 0;
        apx::core::StudyMap().XYToLatLong(x, y, &lat, &lon, false);
        return {lat, lon};
    }
    // The client point of a study point (y north).
    QPoint At(double x, double y) const { return ClientOf(*view, {static_cast<float>(x), static_cast<float>(-y)}); }
    static int CountNear(const QImage& image, QPoint at, int radius, int word) {
        return CountColour(image, QRect(at - QPoint(radius, radius), QSize(2 * radius + 1, 2 * radius + 1)),
                           graph::GetPaletteColor(static_cast<short>(word)));
    }
    void EnableItems(int first, int last, int color, int style = 1) {
        for (int item = first; item <= last; ++item) {
            opts.m_ItemEnable[item] = 1;
            opts.m_ItemColor[item] = static_cast<short>(color);
            opts.m_ItemStyle[item] = static_cast<std::uint8_t>(style);
            opts.m_ItemWidth[item] = 1;
        }
    }
    std::string WriteCad(const std::string& name, const std::vector<apx::cad::CadDrawingLayer>& layers) const {
        const fs::path path = study / name;
        std::FILE* out = std::fopen(path.c_str(), "wb");
        EXPECT_NE(out, nullptr);
        EXPECT_TRUE(apx::cad::WriteCadDrawing(out, layers));
        std::fclose(out);
        return path.string();
    }

    fwtest::Script script;
    apptest::AppDriver app{"TrackBackground"};
    LayerHost host;
    graph::TrackDataHost* previous = nullptr;
    fs::path study;
    CTrackOptions opts;
    CTrackView* view = nullptr;
};

using graph::output::ContourFilePoint;
using graph::output::testing::FixtureLevel;
using graph::output::testing::RingPoints;

std::vector<ContourFilePoint> Shifted(std::vector<ContourFilePoint> points, float dx, float dy) {
    for (ContourFilePoint& p : points) p = {p.x + dx, p.y + dy};
    return points;
}

TEST_F(TrackBackgroundTest, EveryStudyLayerShowsBehindTheRunway) {
    // Population 100, 101 and 20000: squares of item 128, diamonds of 129, circles of 137.
    graph::testing::WritePopulationFile(study, {{LatLon(-6, 6).first, LatLon(-6, 6).second, 100},
                                                {LatLon(0, 6).first, LatLon(0, 6).second, 101},
                                                {LatLon(6, 6).first, LatLon(6, 6).second, 20000}});
    opts.m_ItemEnable[graph::ITEM_POPULATION_SWITCH] = 1;
    EnableItems(128, 137, 5);
    opts.m_ItemColor[128] = 4, opts.m_ItemStyle[128] = 1;
    opts.m_ItemColor[129] = 2, opts.m_ItemStyle[129] = 2;
    opts.m_ItemColor[137] = 1, opts.m_ItemStyle[137] = 3;
    // Radar flights: a departure from the hidden end 09 and an approach to 27.
    graph::testing::WriteRadarFiles(study, {{'D', "09", {{-12, -2, 0}, {12, -2, 0}}, {}, {}},
                                            {'A', "27", {{-12, -3, 0}, {12, -3, 0}}, {}, {}}});
    opts.m_ItemEnable[graph::ITEM_RADAR_SWITCH] = 1;
    EnableItems(9, 12, 6);
    // A street of 5000 points from x = -12 eastward, 0.005 nmi apart: its first 4000 end at 8.
    graph::testing::FixtureFeature street{'A', 41, {}};
    for (int i = 0; i < 5000; ++i) street.lonLat.push_back({LatLon(-12 + 0.005 * i, 9).second, LatLon(-12 + 0.005 * i, 9).first});
    const auto [originLat, originLon] = LatLon(0, 0);
    graph::testing::WriteTigerFiles(study, {originLat, originLon, -15, -12, 30, 24}, {street});
    opts.m_ItemEnable[graph::ITEM_TIGER_SWITCH] = 1;
    EnableItems(139, 146, 3);
    // A CAD polyline from (2, -4) to (10, -4) whose second vertex has a bulge of 1.
    const std::string cad = WriteCad("arc.cad", {{"ARC", 0, {{{2, -4}, {10, -4}}}}});
    auto bytes = graph::output::testing::FileBytes(cad);
    std::int32_t layer0 = 0;
    std::memcpy(&layer0, bytes.data() + 19, 4);
    const float bulge = 1.0F;
    std::vector<std::uint8_t> record{apx::cad::BULGE_ID, 0, 0, 0, 0};
    std::memcpy(record.data() + 1, &bulge, 4);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(layer0) + 10 + 9, record.begin(), record.end());
    graph::output::testing::Bytes{bytes}.Save(cad);
    opts.m_bShowCad = 1;
    opts.m_strCadFile = cad.c_str();
    opts.m_CadLayerColor.fill(7);
    // Terrain of 101 levels: level 0 a ring of 3 nmi about (-9, -7), level 1 a ring of 2 nmi
    // with a hole of 1 nmi, which shows level 0's fill.
    std::vector<FixtureLevel> levels(101);
    for (int l = 0; l < 101; ++l) levels[l].value = 100.0F + static_cast<float>(l);
    levels[0].pieces = {{false, Shifted(RingPoints(72, 3), -9, -7), 0}};
    levels[1].pieces = {{false, Shifted(RingPoints(72, 2), -9, -7), 0}, {true, Shifted(RingPoints(36, 1), -9, -7), 0}};
    graph::output::testing::ContourFileImage(levels, graph::output::kTerrainPieceBytes).Save(study / "_terrain70.bin");
    opts.m_ItemEnable[graph::ITEM_TERRAIN_SWITCH] = 1;
    opts.m_ItemColor[graph::ITEM_TERRAIN_SWITCH] = 1;  // filled
    opts.m_ItemWidth[graph::ITEM_TERRAIN_SWITCH] = 0;  // no labels
    EnableItems(148, 247, 12);
    opts.m_ItemColor[148] = 9, opts.m_ItemColor[149] = 10;
    // The demo's location points with their labels.
    opts.m_ItemEnable[graph::ITEM_LOCATION_SWITCH] = 1;
    opts.m_ItemWidth[graph::ITEM_LOCATION_SWITCH] = 1;
    opts.m_ItemColor[graph::ITEM_LOCATION_SWITCH] = 0;
    EnableItems(249, 261, 0);
    Open();
    const QImage image = view->RenderToImage();
    EXPECT_FALSE(fwtest::SavePng(*view->GetParentFrame(), "track_background_layers").isEmpty());
    EXPECT_TRUE(script.Texts().empty()) << ::testing::PrintToString(script.Texts());

    // Population symbols, 2 pixels about their points.
    EXPECT_GT(CountNear(image, At(-6, 6), 2, 4), 4);
    EXPECT_GT(CountNear(image, At(0, 6), 2, 2), 2);
    EXPECT_GT(CountNear(image, At(6, 6), 2, 1), 4);
    EXPECT_EQ(CountNear(image, At(6, 6), 3, 5), 0);
    // The approach to 27 shows, the departure from the hidden 09 does not.
    EXPECT_GT(CountNear(image, At(-8, -3), 1, 6), 0);
    EXPECT_EQ(CountNear(image, At(-8, -2), 1, 6), 0);
    // The street's first 4000 points only.
    EXPECT_GT(CountNear(image, At(5, 9), 1, 3), 0);
    EXPECT_EQ(CountNear(image, At(10, 9), 1, 3), 0);
    // The bulged segment: a half circle through (6, -8), no chord.
    EXPECT_GT(CountNear(image, At(6, -8), 2, 7), 0);
    EXPECT_EQ(CountNear(image, At(6, -4), 3, 7), 0);
    EXPECT_EQ(CountNear(image, At(6, 0), 3, 7), 0);
    // Level 1's fill between its hole and its ring, level 0's outside it and in the hole.
    EXPECT_GT(CountNear(image, At(-9 + 1.5, -7), 2, 10), 10);
    EXPECT_GT(CountNear(image, At(-9 + 2.5, -7), 2, 9), 10);
    EXPECT_GT(CountNear(image, At(-9, -7), 3, 9), 20);
    // Terrain items 148 to 247 named after the first 100 levels.
    EXPECT_EQ(view->GetOptions().m_ItemName[148], "100.0");
    EXPECT_EQ(view->GetOptions().m_ItemName[247], "199.0");
    EXPECT_EQ(view->GetOptions().m_ItemName[248], opts.m_ItemName[248]);
    // Each demo location: its picture at its point and its label to the right.
    for (const auto& [lat, lon] : {std::pair{39.766667, -98.456645}, {39.725000, -98.565033}, {39.755000, -98.391612}}) {
        double x = 0, y = 0;
        ASSERT_TRUE(apx::core::StudyMap().LatLongToXY(lat, lon, &x, &y, false));
        const QPoint at = At(x, y);
        int dark = 0, drawn = 0;
        for (int j = -7; j <= 7; ++j)
            for (int i = -7; i <= 7; ++i) drawn += image.pixelColor(at + QPoint(i, j)) != QColor(Qt::white) ? 1 : 0;
        for (int j = -2; j < 18; ++j)
            for (int i = 15; i < 75; ++i) dark += image.pixelColor(at + QPoint(i, j)).value() < 100 ? 1 : 0;
        EXPECT_GT(drawn, 40) << lat;
        EXPECT_GT(dark, 20) << lat;
    }
}

}  // namespace
