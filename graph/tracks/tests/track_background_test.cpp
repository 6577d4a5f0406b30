// The input graphics' study layers behind the runways and tracks, the View menu's display
// commands and the printed page, on a copy of the demo study with layer files written at
// test time.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "apx/app/testing/app_driver.h"
#include "apx/core/values/apx_map.h"
#include "apx/import/cad/cad_file.h"
#include "graph/output/tests/contour_fixture.h"
#include "graph/output/tests/file_bytes.h"
#include "graph/output/tests/layer_fixtures.h"
#include "graph/tracks/page_print.h"
#include "graph/tracks/palette.h"
#include "graph/tracks/testing/canvas_probe.h"
#include "graph/tracks/testing/demo_view_fixture.h"
#include "graph/tracks/testing/page_probe.h"
#include "graph/tracks/testing/runway_fixture.h"
#include "graph/tracks/testing/track_hosts.h"
#include "graph/tracks/testing/view_opening.h"
#include "graph/tracks/track_data_host.h"
#include "graph/tracks/track_display_dlg.h"
#include "graph/tracks/track_frame.h"
#include "graph/tracks/track_view.h"
#include "platform/qt/dialog.h"
#include "platform/qt/print.h"
#include "platform/qt/testing/fwtest.h"
#include "platform/qt/winapp.h"

// A document type with nothing beyond what DECLARE_DYNCREATE adds; SetUp registers it so the
// template kLayerTemplate can create it from its runtime class.
class CLayerTrackDoc : public CDocument {
    DECLARE_DYNCREATE(CLayerTrackDoc)
};
IMPLEMENT_DYNCREATE(CLayerTrackDoc, CDocument)

namespace {

namespace fs = std::filesystem;
using graph::CTrackOptions;
using graphtest::ClientOf;
using graphtest::CountColour;

// The id under which SetUp adds the template and Open opens the document.
constexpr UINT kLayerTemplate = 39003;
// The canvas size handed to DemoViewTest; across the 60 nmi of the fixture's window that is 1600 /
// 60, about 26.7 pixels per nmi.
constexpr int kLayerCanvasWidth = 1600, kLayerCanvasHeight = 1200;

// Runway 09/27 on the origin with end 09 hidden, and the tracks a test adds.
class LayerHost : public graphtest::NoWritesHost {
public:
    // Builds a runway whose width comes from runwayWidth and whose end 09 is hidden, then moves in
    // the tracks a test queued. Clearing the emptied vector keeps a later fill from adding null
    // pointers.
    void FillLists(CView*, RunwayList& runways, TrackList& tracks) override {
        auto runway = graphtest::MakeRunway("09", "27", -1, 0, 1, 0);
        runway->m_fWidth = runwayWidth;
        runway->m_bEnd1Shown = 0;
        runways.push_back(std::move(runway));
        for (auto& track : moreTracks) tracks.push_back(std::move(track));
        moreTracks.clear();
    }
    void InitPaths(graph::GraphPaths& paths) override {
        // The directory keeps the trailing slash SetUp gives it. The map is the same StudyMap that
        // LatLon and the location test use, so layer files written in latitude and longitude land
        // on the study points that the checks name.
        paths.studyPath = studyDir;
        paths.map = apx::core::StudyMap();
    }
    std::string studyDir;
    // The print tests raise this to 20000 so the runway covers enough pixels to count.
    float runwayWidth = 2000;  // feet
    // Filled by tests before Open and emptied by FillLists.
    TrackList moreTracks;
};

class TrackBackgroundTest : public graphtest::DemoViewTest {
protected:
    TrackBackgroundTest()
        : DemoViewTest("TrackBackground", CSize(kLayerCanvasWidth, kLayerCanvasHeight)) {}
    void SetUp() override {
        // If the base setup fails fatally, ASSERT_NO_FATAL_FAILURE returns at once, so nothing
        // below runs on a half-built fixture; the document class is registered before the template
        // that names it.
        ASSERT_NO_FATAL_FAILURE(DemoViewTest::SetUp());
        study = app.StudyCopy();
        host.studyDir = study.string() + "/";
        UseHost(host);
        AfxRegisterClasses({RUNTIME_CLASS(CLayerTrackDoc)});
        AddTemplate(kLayerTemplate, RUNTIME_CLASS(CLayerTrackDoc), RUNTIME_CLASS(CTrackChildWnd),
                    RUNTIME_CLASS(CTrackView));
        // 60 nmi across the canvas, of which the window shows the middle 30.
        opts.m_Window = {-22.5F, 22.5F, -30, 30};
    }
    void TearDown() override {
        // Closes the frame left by Open, if there is one, before the base fixture tears down.
        if (view != nullptr) view->GetParentFrame()->SendMessage(WM_CLOSE);
        DemoViewTest::TearDown();
    }
    // Opens the window on `opts`, scrolled to the canvas's middle.
    void Open() {
        // Writes opts into the study copy before the document opens; once Open has run, tests
        // change the view's own options and not opts.
        opts.WriteOptions(study);
        CDocument* doc = app.OpenDocument(kLayerTemplate);
        ASSERT_NE(doc, nullptr);
        view = graphtest::FirstViewSized<CTrackView>(doc, 800, 640);
        ASSERT_NE(view, nullptr);
        // Runs posted events so the client size read next is the one after sizing.
        QCoreApplication::sendPostedEvents();
        CRect client;
        view->GetClientRect(&client);
        // Scrolls by half of what the canvas has beyond the client area, e.g. (1600 - 800) / 2 =
        // 400 across, so the canvas's middle shows.
        view->ScrollToPosition(CPoint((kLayerCanvasWidth - client.Width()) / 2,
                                      (kLayerCanvasHeight - client.Height()) / 2));
        QCoreApplication::sendPostedEvents();
    }
    std::pair<double, double> LatLon(double x, double y) const {
        double lat = 0, lon = 0;
        // Converts a study point to latitude and longitude with the study's map, the form the
        // layer writers take.
        apx::core::StudyMap().XYToLatLong(x, y, &lat, &lon, false);
        return {lat, lon};
    }
    // The client point of a study point (y north).
    QPoint At(double x, double y) const {
        // ClientOf is given -y, so a study point north of another shows above it.
        return ClientOf(*view, {static_cast<float>(x), static_cast<float>(-y)});
    }
    static int CountNear(const QImage& image, QPoint at, int radius, int word) {
        // Counts pixels of palette colour `word` in the square of side 2 * radius + 1 centred on
        // `at`, e.g. 25 pixels for radius 2.
        return CountColour(
            image, QRect(at - QPoint(radius, radius), QSize(2 * radius + 1, 2 * radius + 1)),
            graph::GetPaletteColor(static_cast<short>(word)));
    }
    void EnableItems(int first, int last, int color, int style = 1) {
        // Inclusive of both ends; each item gets the colour and style given and width 1.
        for (int item = first; item <= last; ++item) {
            opts.m_ItemEnable[item] = 1;
            opts.m_ItemColor[item] = static_cast<short>(color);
            opts.m_ItemStyle[item] = static_cast<std::uint8_t>(style);
            opts.m_ItemWidth[item] = 1;
        }
    }
    std::string WriteCad(const std::string& name,
                         const std::vector<apx::cad::CadDrawingLayer>& layers) const {
        const fs::path path = study / name;
        std::FILE* out = std::fopen(path.c_str(), "wb");
        EXPECT_NE(out, nullptr);
        EXPECT_TRUE(apx::cad::WriteCadDrawing(out, layers));
        std::fclose(out);
        return path.string();
    }

    LayerHost host;
    fs::path study;
    CTrackOptions opts;
    CTrackView* view = nullptr;
};

using graph::output::ContourFilePoint;
using graph::output::testing::FixtureLevel;
using graph::output::testing::RingPoints;

std::vector<ContourFilePoint> Shifted(std::vector<ContourFilePoint> points, float dx, float dy) {
    // Takes the points by value and returns them moved by (dx, dy), so the caller's ring stays as
    // it was.
    for (ContourFilePoint& p : points) p = {p.x + dx, p.y + dy};
    return points;
}

TEST_F(TrackBackgroundTest, EveryStudyLayerShowsBehindTheRunway) {
    // Population 100, 101 and 20000: squares of item 128, diamonds of 129, circles of 137.
    graph::testing::WritePopulationFile(study, {{LatLon(-6, 6).first, LatLon(-6, 6).second, 100},
                                                {LatLon(0, 6).first, LatLon(0, 6).second, 101},
                                                {LatLon(6, 6).first, LatLon(6, 6).second, 20000}});
    opts.m_ItemEnable[graph::ITEM_POPULATION_SWITCH] = 1;
    // All ten population items get colour 5 first, and only 128, 129 and 137 then get their own
    // colours, so colour 5 near a point means some other item drew it.
    EnableItems(128, 137, 5);
    opts.m_ItemColor[128] = 4, opts.m_ItemStyle[128] = 1;
    opts.m_ItemColor[129] = 2, opts.m_ItemStyle[129] = 2;
    opts.m_ItemColor[137] = 1, opts.m_ItemStyle[137] = 3;
    // Radar flights: a departure from the hidden end 09 and an approach to 27.
    graph::testing::WriteRadarFiles(study, {{'D', "09", {{-12, -2, 0}, {12, -2, 0}}, {}, {}},
                                            {'A', "27", {{-12, -3, 0}, {12, -3, 0}}, {}, {}}});
    opts.m_ItemEnable[graph::ITEM_RADAR_SWITCH] = 1;
    // The radar items draw in colour 6, the colour the flight checks count.
    EnableItems(9, 12, 6);
    // A street of 5000 points from x = -12 eastward, 0.005 nmi apart: its first 4000 end at 8.
    graph::testing::FixtureFeature street{'A', 41, {}};
    // Point i lies at x = -12 + 0.005 i, so i = 4000 is x = 8; each lonLat entry holds longitude
    // first.
    for (int i = 0; i < 5000; ++i)
        street.lonLat.push_back(
            {LatLon(-12 + 0.005 * i, 9).second, LatLon(-12 + 0.005 * i, 9).first});
    const auto [originLat, originLon] = LatLon(0, 0);
    graph::testing::WriteTigerFiles(study, {originLat, originLon, -15, -12, 30, 24}, {street});
    opts.m_ItemEnable[graph::ITEM_TIGER_SWITCH] = 1;
    // The street items draw in colour 3.
    EnableItems(139, 146, 3);
    // A CAD polyline from (2, -4) to (10, -4) whose second vertex has a bulge of 1.
    const std::string cad = WriteCad("arc.cad", {{"ARC", 0, {{{2, -4}, {10, -4}}}}});
    // Reads the file back to splice a bulge record into the first layer. A 32-bit position at byte
    // 19 of the header locates that layer, and the record, an id byte followed by the float, goes
    // in at a fixed distance past it.
    auto bytes = graph::output::testing::FileBytes(cad);
    std::int32_t layer0 = 0;
    std::memcpy(&layer0, bytes.data() + 19, 4);
    const float bulge = 1.0F;
    std::vector<std::uint8_t> record{apx::cad::BULGE_ID, 0, 0, 0, 0};
    std::memcpy(record.data() + 1, &bulge, 4);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(layer0) + 10 + 9, record.begin(),
                 record.end());
    graph::output::testing::Bytes{bytes}.Save(cad);
    opts.m_bShowCad = 1;
    opts.m_strCadFile = cad.c_str();
    // Every CAD layer draws in colour 7, the colour the arc checks count.
    opts.m_CadLayerColor.fill(7);
    // Terrain of 101 levels: level 0 a ring of 3 nmi about (-9, -7), level 1 a ring of 2 nmi
    // with a hole of 1 nmi, which shows level 0's fill.
    std::vector<FixtureLevel> levels(101);
    // Level l has value 100 + l, from 100 up to 200.
    for (int l = 0; l < 101; ++l) levels[l].value = 100.0F + static_cast<float>(l);
    levels[0].pieces = {{false, Shifted(RingPoints(72, 3), -9, -7), 0}};
    levels[1].pieces = {{false, Shifted(RingPoints(72, 2), -9, -7), 0},
                        {true, Shifted(RingPoints(36, 1), -9, -7), 0}};
    graph::output::testing::ContourFileImage(levels, graph::output::kTerrainPieceBytes)
        .Save(study / "_terrain70.bin");
    opts.m_ItemEnable[graph::ITEM_TERRAIN_SWITCH] = 1;
    opts.m_ItemColor[graph::ITEM_TERRAIN_SWITCH] = 1;  // filled
    opts.m_ItemWidth[graph::ITEM_TERRAIN_SWITCH] = 0;  // no labels
    // The hundred items 148 to 247 stand for terrain levels; 148 and 149 then get colours 9 and 10
    // for levels 0 and 1, which the fill checks count.
    EnableItems(148, 247, 12);
    opts.m_ItemColor[148] = 9, opts.m_ItemColor[149] = 10;
    // The demo's location points with their labels.
    opts.m_ItemEnable[graph::ITEM_LOCATION_SWITCH] = 1;
    opts.m_ItemWidth[graph::ITEM_LOCATION_SWITCH] = 1;
    opts.m_ItemColor[graph::ITEM_LOCATION_SWITCH] = 0;
    // The location items draw in colour 0.
    EnableItems(249, 261, 0);
    Open();
    const QImage image = view->RenderToImage();
    // A non-empty result means a picture of the frame was saved.
    EXPECT_FALSE(fwtest::SavePng(*view->GetParentFrame(), "track_background_layers").isEmpty());
    // No layer raised a message.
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
    for (const auto& [lat, lon] :
         {std::pair{39.766667, -98.456645}, {39.725000, -98.565033}, {39.755000, -98.391612}}) {
        double x = 0, y = 0;
        // Converts each demo location back to study x and y with the same map before finding it on
        // screen.
        ASSERT_TRUE(apx::core::StudyMap().LatLongToXY(lat, lon, &x, &y, false));
        const QPoint at = At(x, y);
        int dark = 0, drawn = 0;
        // drawn counts non-white pixels in the 15 by 15 box on the point, more than 40 of 225 for
        // the picture. dark counts pixels darker than value 100 in a 60 by 20 box that starts 15
        // pixels right of the point, for the label.
        for (int j = -7; j <= 7; ++j)
            for (int i = -7; i <= 7; ++i)
                drawn += image.pixelColor(at + QPoint(i, j)) != QColor(Qt::white) ? 1 : 0;
        for (int j = -2; j < 18; ++j)
            for (int i = 15; i < 75; ++i)
                dark += image.pixelColor(at + QPoint(i, j)).value() < 100 ? 1 : 0;
        EXPECT_GT(drawn, 40) << lat;
        EXPECT_GT(dark, 20) << lat;
    }
}

TEST_F(TrackBackgroundTest, DamagedLayerFilesDrawWhatIsWholeAndEachSaysSoOnce) {
    // The second flight's last point lies past the end of _tk.bin.
    graph::testing::WriteRadarFiles(study, {{'A', "27", {{-12, -3, 0}, {12, -3, 0}}, {}, {}},
                                            {'A', "27", {{-12, 3, 0}, {12, 3, 0}}, {}, 1 << 20}});
    opts.m_ItemEnable[graph::ITEM_RADAR_SWITCH] = 1;
    EnableItems(9, 12, 6);
    // _cp.bin cut inside its third record.
    graph::testing::WritePopulationFile(study, {{LatLon(-6, 6).first, LatLon(-6, 6).second, 100},
                                                {LatLon(0, 6).first, LatLon(0, 6).second, 100},
                                                {LatLon(6, 6).first, LatLon(6, 6).second, 100}});
    // Taking 20 bytes off the end cuts the third point's record, so only the first two population
    // points may draw.
    fs::resize_file(study / "_cp.bin", fs::file_size(study / "_cp.bin") - 20);
    opts.m_ItemEnable[graph::ITEM_POPULATION_SWITCH] = 1;
    // Population items in colour 4, the colour the checks below count.
    EnableItems(128, 137, 4);
    // A drawing whose second layer's polyline ends in a code outside the format.
    const std::string cad =
        WriteCad("bad.cad", {{"ONE", 1, {{{-8, -6}, {8, -6}}}}, {"TWO", 2, {{{-8, -8}, {8, -8}}}}});
    auto bytes = graph::output::testing::FileBytes(cad);
    std::int32_t layer2 = 0;
    // Reads the second layer's 32-bit position from the header and finds the end code two vertices
    // past it. The ASSERT proves that the arithmetic lands on SEQEND before that byte is replaced
    // with a code the reader does not know.
    std::memcpy(&layer2, bytes.data() + 19 + 4 * 2, 4);
    const std::size_t end = static_cast<std::size_t>(layer2) + 10 + 2 * 9;
    ASSERT_EQ(bytes[end], apx::cad::SEQEND_ID);
    bytes[end] = 0x63;
    graph::output::testing::Bytes{bytes}.Save(cad);
    opts.m_bShowCad = 1;
    opts.m_strCadFile = cad.c_str();
    opts.m_CadLayerColor.fill(7);
    Open();
    const QImage image = view->RenderToImage();
    // The whole flight at y = -3 draws and the damaged one at y = 3 does not; the first two
    // population points draw and the cut third one does not.
    EXPECT_GT(CountNear(image, At(-8, -3), 1, 6), 0);
    EXPECT_EQ(CountNear(image, At(-8, 3), 1, 6), 0);
    EXPECT_GT(CountNear(image, At(-6, 6), 2, 4), 4);
    EXPECT_GT(CountNear(image, At(0, 6), 2, 4), 4);
    EXPECT_EQ(CountNear(image, At(6, 6), 2, 4), 0);
    // The second layer's vertices came whole before the bad code, so its segment stands.
    EXPECT_GT(CountNear(image, At(0, -6), 1, 7), 0);
    EXPECT_GT(CountNear(image, At(0, -8), 1, 7), 0);
    // Each damaged file is told exactly once, in this order: the flight file, the CAD reader's
    // error, then the population file with its 20 missing bytes.
    EXPECT_EQ(script.Texts(),
              (std::vector<std::string>{
                  "Message|The file " + (study / "_fp.bin").string() +
                      " is damaged: flight 2 names points beyond the end of _tk.bin.",
                  "Error|Unknown CAD file read error",
                  "Message|The file " + (study / "_cp.bin").string() +
                      " is damaged: it ends 20 bytes into a point."}));
}

TEST_F(TrackBackgroundTest, AMissingLocationFileIsToldOnceUntilTheSwitchIsTurnedOnAgain) {
    // With the location file gone, the first draw and the three zoom redraws together give a
    // single message.
    fs::remove(study / "loc_pts.dbf");
    opts.m_ItemEnable[graph::ITEM_LOCATION_SWITCH] = 1;
    Open();
    for (int zoom = 0; zoom < 3; ++zoom) {
        view->DoZoomInFromCenter();
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_EQ(script.Texts(),
              std::vector<std::string>{"Message|Cannot open the study/loc_pts.dbf file"});
    // Switching off and updating, then switching on and updating twice, brings the message back
    // once: two in all, not one per update.
    view->GetOptions().m_ItemEnable[graph::ITEM_LOCATION_SWITCH] = 0;
    ASSERT_TRUE(fwtest::SendCommand(graph::ID_GRAPH_UPDATEBACKGROUND));
    QCoreApplication::sendPostedEvents();
    view->GetOptions().m_ItemEnable[graph::ITEM_LOCATION_SWITCH] = 1;
    ASSERT_TRUE(fwtest::SendCommand(graph::ID_GRAPH_UPDATEBACKGROUND));
    ASSERT_TRUE(fwtest::SendCommand(graph::ID_GRAPH_UPDATEBACKGROUND));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(script.Texts().size(), 2u);
}

TEST_F(TrackBackgroundTest, WithoutLayerFilesEveryLayerIsEmptyAndSilent) {
    // Removes every layer file the study copy has and names a CAD file that was never written.
    for (const char* name :
         {"_fp.bin", "_tk.bin", "_cp.bin", "_tiger.bin", "_tiger.idx", "_terrain70.bin"})
        fs::remove(study / name);
    for (const int item : {graph::ITEM_RADAR_SWITCH, graph::ITEM_POPULATION_SWITCH,
                           graph::ITEM_TIGER_SWITCH, graph::ITEM_TERRAIN_SWITCH})
        opts.m_ItemEnable[item] = 1;
    opts.m_bShowCad = 1;
    opts.m_strCadFile = (study / "none.cad").c_str();
    Open();
    view->DoZoomInFromCenter();
    QCoreApplication::sendPostedEvents();
    // Missing layer files, unlike a missing location file, raise no message.
    EXPECT_TRUE(script.Texts().empty()) << ::testing::PrintToString(script.Texts());
}

TEST_F(TrackBackgroundTest, CensusNeedsTheTigerPairOrThePopulationFile) {
    // With no _cp.bin, and a _tiger.bin of 831 zero bytes but no _tiger.idx, the census command
    // reports the missing pair first and then the missing population file.
    for (const char* name : {"_cp.bin", "_tiger.bin", "_tiger.idx"}) fs::remove(study / name);
    graph::output::testing::Bytes{}.Zeros(831).Save(study / "_tiger.bin");
    Open();
    ASSERT_TRUE(fwtest::SendCommand(graph::ID_GRAPH_CENSUS));
    EXPECT_EQ(script.Texts(), (std::vector<std::string>{
                                  "Messge|Cannot open the study/_tiger.bin and _tiger.idx files",
                                  "Messge|Cannot open the study/_cp.bin file"}));
    // An empty population file is enough for the census dialog to open. It is cancelled, and no
    // further message is added.
    graph::testing::WritePopulationFile(study, {});
    int opened = 0;
    script.OnDialog([&](CDialog& dlg) {
        opened = static_cast<int>(dlg.GetTemplateId());
        fwtest::Click(&dlg, IDCANCEL);
    });
    ASSERT_TRUE(fwtest::SendCommand(graph::ID_GRAPH_CENSUS));
    EXPECT_EQ(opened, 303);
    EXPECT_EQ(script.Texts().size(), 2u);
}

TEST_F(TrackBackgroundTest, TheViewMenusDisplayCommandsAreEnabled) {
    Open();
    // Each display command, printing among them, must be enabled for the open track view.
    for (const UINT id : std::initializer_list<UINT>{
             graph::ID_GRAPH_TRACKS, graph::ID_GRAPH_CENSUS, graph::ID_GRAPH_CAD,
             graph::ID_GRAPH_LOCATIONS, graph::ID_GRAPH_TERRAIN, graph::ID_GRAPH_AXIS,
             graph::ID_GRAPH_FONTS, graph::ID_GRAPH_SCALED_PRINTING, ID_FILE_PRINT,
             ID_FILE_PRINT_PREVIEW})
        EXPECT_TRUE(fwtest::IsEnabled(id, view)) << id;
}

TEST_F(TrackBackgroundTest, TerrainWithoutItsFileSaysSoAndWithItNamesTheLevels) {
    fs::remove(study / "_terrain70.bin");
    Open();
    ASSERT_TRUE(fwtest::SendCommand(graph::ID_GRAPH_TERRAIN));
    EXPECT_EQ(script.Texts(),
              std::vector<std::string>{"Message|Cannot open the study/_terrain.bin file"});
    std::vector<FixtureLevel> levels(2);
    levels[0].value = 1200;
    levels[1].value = 1250.5F;
    // With two levels written, the command names items 148 and 149 after them with one decimal,
    // even though its dialog is cancelled; item 150, with no level, has an empty name.
    graph::output::testing::ContourFileImage(levels, graph::output::kTerrainPieceBytes)
        .Save(study / "_terrain70.bin");
    script.OnDialog([](CDialog& dlg) { fwtest::Click(&dlg, IDCANCEL); });
    ASSERT_TRUE(fwtest::SendCommand(graph::ID_GRAPH_TERRAIN));
    EXPECT_EQ(view->GetOptions().m_ItemName[148], "1200.0");
    EXPECT_EQ(view->GetOptions().m_ItemName[149], "1250.5");
    EXPECT_EQ(view->GetOptions().m_ItemName[150], "");
}

TEST_F(TrackBackgroundTest, TracksOkRedrawsTheBackgroundAndCancelLeavesTheTables) {
    graph::testing::WriteRadarFiles(study, {{'A', "27", {{-12, -3, 0}, {12, -3, 0}}, {}, {}}});
    opts.m_ItemEnable[graph::ITEM_RADAR_SWITCH] = 1;
    EnableItems(9, 12, 6);
    Open();
    // Proves the radar draws before the dialog, so that the later checks mean something.
    ASSERT_GT(CountNear(view->RenderToImage(), At(-8, -3), 1, 6), 0);
    // A copy of the options before the dialog, for comparison after Cancel.
    const CTrackOptions before = view->GetOptions();
    int opened = 0;
    // The radar switched off and its colour changed, then cancelled.
    script.OnDialog([&](CDialog& dlg) {
        opened = static_cast<int>(dlg.GetTemplateId());
        fwtest::Click(&dlg, 2205);
        fwtest::Click(&dlg, IDCANCEL);
    });
    ASSERT_TRUE(fwtest::SendCommand(graph::ID_GRAPH_TRACKS));
    EXPECT_EQ(opened, 301);
    // After Cancel all four item tables equal the copy, and the radar still draws.
    EXPECT_EQ(view->GetOptions().m_ItemEnable, before.m_ItemEnable);
    EXPECT_EQ(view->GetOptions().m_ItemColor, before.m_ItemColor);
    EXPECT_EQ(view->GetOptions().m_ItemWidth, before.m_ItemWidth);
    EXPECT_EQ(view->GetOptions().m_ItemStyle, before.m_ItemStyle);
    EXPECT_GT(CountNear(view->RenderToImage(), At(-8, -3), 1, 6), 0);

    // The same click confirmed with OK switches the radar off, and the background is drawn again
    // without it.
    script.OnDialog([](CDialog& dlg) {
        fwtest::Click(&dlg, 2205);
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(graph::ID_GRAPH_TRACKS));
    // Lets posted events run before the options and the image are checked.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view->GetOptions().m_ItemEnable[graph::ITEM_RADAR_SWITCH], 0);
    EXPECT_EQ(CountNear(view->RenderToImage(), At(-8, -3), 1, 6), 0)
        << "the background was drawn again without radar";
    EXPECT_TRUE(script.Texts().empty()) << ::testing::PrintToString(script.Texts());
}

// The scale is the window's width in nmi times 3000.
TEST_F(TrackBackgroundTest, AxisWithScaledDisplayOf360000ShowsAWindow120NmiWide) {
    opts.m_fDotInterval = 5;
    Open();
    script.OnDialog([this](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), 312U);
        fwtest::Click(&dlg, 2030);
        fwtest::Type(&dlg, 2304, "360000");
        // Counts messages before OK so that a new message afterwards shows the dialog refused its
        // values.
        const std::size_t told = script.Messages().size();
        fwtest::Click(&dlg, IDOK);
        // A refused OK keeps the dialog up: cancel it rather than wait.
        if (script.Messages().size() != told) {
            ADD_FAILURE() << "the dialog refused its values";
            fwtest::Click(&dlg, IDCANCEL);
        }
    });
    ASSERT_TRUE(fwtest::SendCommand(graph::ID_GRAPH_AXIS));
    const graph::WorldWindow w = view->GetWorldWindow();
    // 360000 / 3000 = 120 nmi across. The height keeps the canvas's 1600 by 1200 proportions, 120
    // * 3 / 4 = 90, and the window stays centred where the client area's middle was.
    EXPECT_NEAR(w.xMax - w.xMin, 120, 0.01);
    EXPECT_NEAR(w.yMax - w.yMin, 90, 0.01) << "the canvas's proportions";
    EXPECT_NEAR((w.xMin + w.xMax) / 2, 0, 0.1) << "around the client area's middle";
    EXPECT_NEAR((w.yMin + w.yMax) / 2, 0, 0.1);
}

// A scaled display wider and higher than the canvas's limits (1600 by 1200 nmi, one per pixel)
// is shifted by its left edge, then by its right, and by its top, then its bottom: a window of
// 2000 by 1500 nmi around the origin ends at the right and bottom limits, so the origin shows
// right of and below the middle, by 200 and 150 nmi at 0.8 pixels per nmi.
TEST_F(TrackBackgroundTest, AxisWithAScaledDisplayWiderThanTheCanvasEndsAtItsRightAndBottomLimits) {
    opts.m_fDotInterval = 5;
    Open();
    script.OnDialog([](CDialog& dlg) {
        fwtest::Click(&dlg, 2030);
        // 6000000 / 3000 = 2000 nmi across, and 1500 high at the canvas's proportions.
        fwtest::Type(&dlg, 2304, "6000000");
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(graph::ID_GRAPH_AXIS));
    EXPECT_TRUE(script.Texts().empty()) << ::testing::PrintToString(script.Texts());
    const graph::WorldWindow w = view->GetWorldWindow();
    // Shifted to start at the left limit and then to end at the right one, the 2000 nmi window
    // spans -1200 to 800; the 1500 nmi height likewise spans -900 to 600.
    EXPECT_NEAR(w.xMin, -1200, 0.01);
    EXPECT_NEAR(w.xMax, 800, 0.01);
    EXPECT_NEAR(w.yMin, -900, 0.01);
    EXPECT_NEAR(w.yMax, 600, 0.01);
    QCoreApplication::sendPostedEvents();
    CRect client;
    view->GetClientRect(&client);
    // The client's middle shows world x = (-1200 + 800) / 2 = -200, so the origin lies 200 * 0.8 =
    // 160 pixels from it across and 150 * 0.8 = 120 pixels down.
    const QPoint offCentre =
        ClientOf(*view, {0, 0}) - QPoint(client.Width() / 2, client.Height() / 2);
    EXPECT_NEAR(offCentre.x(), 160, 1);
    EXPECT_NEAR(offCentre.y(), 120, 1);
    EXPECT_FALSE(fwtest::SavePng(*view->GetParentFrame(), "track_axis_scaled_wide").isEmpty());
}

// ---- The printed page, to PDF on a fake printer.

class TrackPrintTest : public TrackBackgroundTest {
protected:
    // The resolution at which pages are rendered from the PDF, a third of the fake printers' 300
    // dpi, so page measures are divided by 3.
    static constexpr int kPageDpi = 100;
    // A printer of `dpi` that tells no paper size, with a printable page of w by h pixels.
    static CPrinterCaps Caps(int dpiX, int dpiY, int w, int h) {
        CPrinterCaps caps;
        caps.dpiX = dpiX;
        caps.dpiY = dpiY;
        caps.printableWidth = w;
        caps.printableHeight = h;
        return caps;
    }
    // Opens on a canvas of 240 by 180 nmi whose client area of 800 by 600 pixels shows the
    // middle 120 by 90 nmi; a departure and a wide runway on the origin.
    void OpenShowing120By90() {
        // Queues a departure points track on end 27 for FillLists to add when the document opens.
        host.moreTracks.push_back(Track(kItemDepPointsTrack, "27", {{1, 0}, {-10, 10}, {-20, 10}}));
        // 240 nmi across the 1600-pixel canvas is about 6.67 pixels per nmi, so an 800-pixel
        // client area shows 120 nmi.
        opts.m_Window = {-90, 90, -120, 120};
        opts.m_fDotInterval = 5;
        Open();
        CRect client, frame;
        view->GetClientRect(&client);
        view->GetParentFrame()->GetWindowRect(&frame);
        // Grows the frame by whatever the client area lacks of 800 by 600, so the client comes out
        // at exactly that size whatever the frame's borders take.
        view->GetParentFrame()->MoveWindow(0, 0, frame.Width() + 800 - client.Width(),
                                           frame.Height() + 600 - client.Height());
        QCoreApplication::sendPostedEvents();
        view->GetClientRect(&client);
        ASSERT_EQ(client.Size(), CSize(800, 600));
        // (1600 - 800) / 2 and (1200 - 600) / 2, so the client shows the canvas's middle.
        view->ScrollToPosition(CPoint(400, 300));
    }
    static std::unique_ptr<CInTrack> Track(int item, const char* end, std::vector<FPOINT> points) {
        // Each point becomes a CSegment leg, added in order, on a track with the fixed id D1 and
        // kind 1.
        auto track = std::make_unique<CInTrack>();
        track->m_nItem = item;
        track->m_nKind = 1;
        track->m_strRunwayId = end;
        track->m_strTrackId = "D1";
        for (const FPOINT& p : points) {
            auto* segment = new CSegment;
            segment->m_x = p.x;
            segment->m_y = p.y;
            track->AddLeg(segment);
        }
        return track;
    }
    // What printing must leave as it found it.
    struct Screen {
        graph::WorldWindow window;
        CSize canvas;
        short background;
        CTrackOptions options;
    };
    Screen Now() const {
        return {view->GetWorldWindow(), view->GetBkSize(), view->GetBkColor(), view->GetOptions()};
    }
    static void ExpectSame(const Screen& now, const Screen& before) {
        // Compares the window, canvas, background and the option tables printing may touch; the
        // enable switches are not compared.
        EXPECT_EQ(now.window, before.window);
        EXPECT_EQ(now.canvas, before.canvas);
        EXPECT_EQ(now.background, before.background);
        EXPECT_EQ(now.options.m_ItemColor, before.options.m_ItemColor);
        EXPECT_EQ(now.options.m_ItemWidth, before.options.m_ItemWidth);
        EXPECT_EQ(now.options.m_CadLayerColor, before.options.m_CadLayerColor);
        EXPECT_EQ(now.options.m_fDotInterval, before.options.m_fDotInterval);
        EXPECT_TRUE(graph::SameFont(now.options.m_lfLabel, before.options.m_lfLabel));
    }
    static QString Fonts(const fs::path& pdf) {
        // Lists the PDF's fonts with the pdffonts tool, for the monospace check.
        return graphtest::RunTool("pdffonts", {QString::fromStdString(pdf.string())});
    }
};

TEST_F(TrackPrintTest, UnscaledTheShownWindowIsWidenedToAPageTwiceAsWideAsHigh) {
    OpenShowing120By90();
    // A printable page of 3000 by 1500 pixels, twice as wide as high.
    const graphtest::FakePrinter printer(Caps(300, 300, 3000, 1500));
    const Screen before = Now();
    const fs::path pdf = study / "fitted.pdf";
    ASSERT_TRUE(graphtest::PrintToPdf(pdf));
    const graph::WorldWindow printed = view->GetOptions().m_rcPrintSize;
    // Unscaled, the page's 2:1 shape widens the 120 by 90 window to 90 * 2 = 180 across, keeping
    // its height and its middle.
    EXPECT_NEAR(printed.xMax - printed.xMin, 180, 1e-3);
    EXPECT_NEAR(printed.yMax - printed.yMin, 90, 1e-3);
    EXPECT_NEAR(printed.xMin + printed.xMax, 0, 1e-3) << "around the client area's middle";
    EXPECT_NEAR(printed.yMin + printed.yMax, 0, 1e-3);
    ExpectSame(Now(), before);
    EXPECT_TRUE(script.Texts().empty()) << ::testing::PrintToString(script.Texts());
}

TEST_F(TrackPrintTest, ScaledTheWorldIsTheScaleTimesThePagesInches) {
    struct Case {
        const char* name;
        int dpiX, dpiY, w, h;
        float areaWidth, areaHeight;
        std::int16_t metric, unit;
        float scale;
        float width, height;
    };
    // 1 nmi is 1.852 km, so a scale of 1 cm = 1 km is 1 / 1.852 nmi per centimetre.
    constexpr float kNmiPerCm = 1 / 1.852F;
    // 4800 by 6600 pixels at 600 dpi is 8 by 11 inches, so 2 nmi per inch gives 16 by 22, and 1 cm
    // = 1 km gives 8 * 2.54 = 20.32 km, about 10.97 nmi, across. With dpiY 0, the third case takes
    // its height from the printing area's 10 inches: 2 * 10 = 20.
    for (const Case& c : {
             // Print quality and vertical resolution 600 dpi: the printable page is 8 by 11 inches.
             Case{"1 in = 2 nmi", 600, 600, 4800, 6600, 0, 0, 0, 0, 2, 16, 22},
             Case{"1 cm = 1 km", 600, 600, 4800, 6600, 0, 0, 1, 3, 1, 8 * 2.54F * kNmiPerCm,
                  11 * 2.54F * kNmiPerCm},
             // Without a vertical resolution or paper size the printing area counts.
             Case{"printing area", 600, 0, 4800, 6600, 8, 10, 0, 0, 2, 16, 20},
         }) {
        SCOPED_TRACE(c.name);
        opts.m_bScaledPrint = 1;
        opts.m_bScaleMetric = c.metric;
        opts.m_nScaleUnit = c.unit;
        opts.m_fScale = c.scale;
        opts.m_fPaperWidth = c.areaWidth;
        opts.m_fPaperHeight = c.areaHeight;
        // Closes the previous case's window and opens afresh, so each case's scale options are
        // written before its document opens.
        if (view != nullptr) view->GetParentFrame()->SendMessage(WM_CLOSE);
        view = nullptr;
        OpenShowing120By90();
        const graphtest::FakePrinter printer(Caps(c.dpiX, c.dpiY, c.w, c.h));
        const Screen before = Now();
        ASSERT_TRUE(graphtest::PrintToPdf(study / "scaled.pdf"));
        const graph::WorldWindow printed = view->GetOptions().m_rcPrintSize;
        EXPECT_NEAR(printed.xMax - printed.xMin, c.width, 1e-3);
        EXPECT_NEAR(printed.yMax - printed.yMin, c.height, 1e-3);
        ExpectSame(Now(), before);
        const QString text = graphtest::PdfText(study / "scaled.pdf");
        // The page states the scale in the units chosen, inches and nmi or centimetres and
        // kilometres, with two decimals.
        EXPECT_TRUE(text.contains(c.metric == 0 ? "Scale 1 in = 2.00 nmi" : "Scale 1 cm = 1.00 km"))
            << text.toStdString();
    }
}

// Page 1 at 100 dpi: the layers inside the frame over the title block, which names the
// program with the time, the study and the grid, in a monospace face.
TEST_F(TrackPrintTest, ThePageHasItsFrameAndTitleBlockAndTheScreenComesBack) {
    // A runway 20000 feet wide, about 3.3 nmi, drawn in colour 12 with its label shown.
    host.runwayWidth = 20000;
    opts.m_ItemColor[graph::ITEM_RUNWAY] = 12;
    opts.m_ItemEnable[graph::ITEM_RWY_LABEL] = 1;
    OpenShowing120By90();
    // 2400 by 3150 pixels at 300 dpi is 8 by 10.5 inches.
    const graphtest::FakePrinter printer(Caps(300, 300, 2400, 3150));
    const Screen before = Now();
    const fs::path pdf = study / "page.pdf";
    ASSERT_TRUE(graphtest::PrintToPdf(pdf));
    ExpectSame(Now(), before);
    EXPECT_TRUE(graphtest::RunTool("pdfinfo", {QString::fromStdString(pdf.string())})
                    .contains(QRegularExpression("Pages: +1\n")));
    const QString text = graphtest::PdfText(pdf);
    // The title line: the program's name and version, a date in day-month-year form, and a time.
    EXPECT_TRUE(text.contains(
        QRegularExpression("APX 7\\.0 +\\d\\d-[A-Z][a-z][a-z]-\\d\\d +\\d\\d:\\d\\d")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(study.string()))) << text.toStdString();
    EXPECT_TRUE(text.contains("Grid Size 5.00 nmi")) << text.toStdString();
    EXPECT_TRUE(text.contains("27")) << "the runway's label";
    EXPECT_TRUE(Fonts(pdf).contains("Mono")) << Fonts(pdf).toStdString();

    const QImage page = graphtest::RenderPage(pdf, "track_print_page1", kPageDpi);
    ASSERT_FALSE(page.isNull());
    const QRect frame = graphtest::FrameOf(page);
    // The frame 200 pixels inside the printable page's edges: 2000 by 2750 pixels at 300 dpi.
    EXPECT_NEAR(frame.width(), 2000 / 3, 3);
    EXPECT_NEAR(frame.height(), 2750 / 3, 3);
    const int blockTop = graphtest::TitleBlockTopOf(page);
    // The title block's top lies between 10 and 100 pixels above the frame's bottom, and its left
    // 300 pixels must hold more than 200 near-black pixels.
    EXPECT_LT(blockTop, frame.bottom() - 10);
    EXPECT_GT(blockTop, frame.bottom() - 100);
    const QRect block(QPoint(frame.left() + 4, blockTop + 4),
                      QPoint(frame.left() + 300, frame.bottom() - 4));
    EXPECT_GT(graphtest::Count(page, block, [](const QColor& c) { return qGray(c.rgb()) < 64; }),
              200)
        << "its lines";
    // The runway about the page's centre, 3.3 nmi wide on a page fitted to the window's width.
    const QRect area = graphtest::DrawingAreaOf(page);
    // 2400 / 3 = 800 page pixels at 100 dpi across the 120 nmi window, about 6.67 pixels per nmi,
    // centred on the frame.
    const graphtest::PageMap map{frame.center(), 2400.0 / 3 / 120};
    // More than 40 pixels near colour 12 about the origin show the runway, while the box at (12,
    // 12) must be entirely white.
    EXPECT_GT(graphtest::Count(page, map.Box(0, 0, 3),
                               [](const QColor& c) {
                                   return graphtest::Near(c, AfxColor(graph::GetPaletteColor(12)));
                               }),
              40);
    EXPECT_EQ(
        graphtest::Count(page, map.Box(12, 12, 3), [](const QColor& c) { return c != Qt::white; }),
        0)
        << "the page's background is white";
    // A portrait page: the drawing area is taller than it is wide.
    EXPECT_GT(area.height(), area.width());
}

// The location labels print in the label font's size on paper, as the title block does,
// not in as many printer dots as the screen has pixels.
TEST_F(TrackPrintTest, LocationLabelsPrintInTheLabelFontsSize) {
    opts.m_ItemEnable[graph::ITEM_LOCATION_SWITCH] = 1;
    opts.m_ItemWidth[graph::ITEM_LOCATION_SWITCH] = 1;
    EnableItems(249, 261, 0);
    opts.m_lfLabel.lfHeight = -16;  // 12 points on paper
    OpenShowing120By90();
    const graphtest::FakePrinter printer(Caps(600, 600, 4800, 6600));
    const fs::path pdf = study / "locations.pdf";
    ASSERT_TRUE(graphtest::PrintToPdf(pdf));
    // The PDF height in points of SCHL01, a location label. A 12-point face lands between 9 and
    // 20, whereas 16 printer dots at 600 dpi would be 16 / 600 * 72, about 1.9 points.
    const double label = graphtest::PdfWordHeight(pdf, "SCHL01");
    EXPECT_GT(label, 9.0) << "a 12-point face's box";
    EXPECT_LT(label, 20.0);
}

// A grey-scale printer keeps the patterns of the colour words in black; the screen keeps
// its colours.
TEST_F(TrackPrintTest, AMonochromePrinterPrintsThePatternsInBlackOnWhite) {
    host.runwayWidth = 20000;
    constexpr short kPattern = 5;
    // The colour word 12 + 5 * kColorTableSize combines pattern 5 with colour 12, and the checks
    // below expect a grey-scale job to print it in black and white.
    opts.m_ItemColor[graph::ITEM_RUNWAY] =
        static_cast<short>(12 + kPattern * graph::kColorTableSize);
    // The screen's background is colour 1, yet the page must stay white.
    opts.m_ItemColor[graph::ITEM_BACKGROUND] = 1;
    opts.m_CadLayerColor.fill(12);
    OpenShowing120By90();
    const graphtest::FakePrinter printer(Caps(300, 300, 2400, 3150));
    const Screen before = Now();
    const fs::path pdf = study / "mono.pdf";
    ASSERT_TRUE(graphtest::PrintToPdf(pdf, QPrinter::GrayScale));
    ExpectSame(Now(), before);
    const QImage page = graphtest::RenderPage(pdf, "track_print_mono", kPageDpi);
    ASSERT_FALSE(page.isNull());
    const QRect area = graphtest::DrawingAreaOf(page);
    // No pixel in the drawing area may have a saturation above 40.
    EXPECT_EQ(graphtest::Count(page, area, [](const QColor& c) { return c.saturation() > 40; }), 0)
        << "nothing in colour";
    const graphtest::PageMap map{graphtest::FrameOf(page).center(), 2400.0 / 3 / 120};
    EXPECT_EQ(
        graphtest::Count(page, map.Box(12, 12, 3), [](const QColor& c) { return c != Qt::white; }),
        0)
        << "a white page whatever the screen's background";
    // The runway's pattern at the printer's resolution: black lines and white gaps.
    const QRect runway = map.Box(0, 0, 2);
    // The 100-dpi box, scaled by 3, picks the same piece at 300 dpi, where the pattern's lines can
    // be told apart.
    const QImage piece = graphtest::RenderPiece(pdf, QRect(runway.topLeft() * 3, runway.size() * 3),
                                                300, study / "piece");
    ASSERT_FALSE(piece.isNull());
    const int pixels = piece.width() * piece.height();
    // More than an eighth of the piece is near-black and more than an eighth near-white: lines and
    // gaps, not a flat grey.
    EXPECT_GT(
        graphtest::Count(piece, piece.rect(), [](const QColor& c) { return qGray(c.rgb()) < 64; }),
        pixels / 8);
    EXPECT_GT(
        graphtest::Count(piece, piece.rect(), [](const QColor& c) { return qGray(c.rgb()) > 192; }),
        pixels / 8);
}

TEST_F(TrackPrintTest, PrintPreviewShowsOnePageAndGivesTheScreenBack) {
    OpenShowing120By90();
    const graphtest::FakePrinter printer(Caps(300, 300, 2400, 3150));
    const Screen before = Now();
    int pages = 0;
    // The hook runs in place of showing the preview: it lets the widget lay out, reads its page
    // count and closes it. The previous hook is put back afterwards.
    auto previous = AfxSetPreviewHook([&](QWidget* preview) {
        QCoreApplication::processEvents();
        if (auto* pane = preview->findChild<QPrintPreviewWidget*>()) pages = pane->pageCount();
        preview->close();
    });
    EXPECT_TRUE(fwtest::SendCommand(ID_FILE_PRINT_PREVIEW));
    AfxSetPreviewHook(std::move(previous));
    EXPECT_EQ(pages, 1);
    ExpectSame(Now(), before);
    EXPECT_TRUE(script.Texts().empty()) << ::testing::PrintToString(script.Texts());
}

TEST_F(TrackPrintTest, ACancelledPrintDialogChangesNothing) {
    OpenShowing120By90();
    const graphtest::FakePrinter printer(Caps(300, 300, 3000, 1500));
    const Screen before = Now();
    // The print dialog runner answers as if Cancel were pressed.
    auto previous = AfxSetPrintDialogRunner([](QPrinter&, CPrintInfo&) { return FALSE; });
    fwtest::SendCommand(ID_FILE_PRINT);
    AfxSetPrintDialogRunner(std::move(previous));
    ExpectSame(Now(), before);
    // No page was laid out, so the print size stays the default window.
    EXPECT_EQ(view->GetOptions().m_rcPrintSize, graph::WorldWindow{});
    EXPECT_TRUE(script.Texts().empty()) << ::testing::PrintToString(script.Texts());
}

// A page no larger than its margins is left blank; what the job changed comes back all the same.
TEST_F(TrackPrintTest, APageWithoutRoomInsideItsMarginsGivesTheScreenBack) {
    opts.m_ItemColor[graph::ITEM_BACKGROUND] = 1;
    OpenShowing120By90();
    // 400 by 300 pixels at 300 dpi; the 200-pixel margins leave 400 - 2 * 200 = 0 across, no room
    // to draw.
    const graphtest::FakePrinter printer(Caps(300, 300, 400, 300));
    const Screen before = Now();
    ASSERT_TRUE(graphtest::PrintToPdf(study / "tiny.pdf", QPrinter::GrayScale));
    ExpectSame(Now(), before);
    // Nothing was drawn, so the print size stays the default window.
    EXPECT_EQ(view->GetOptions().m_rcPrintSize, graph::WorldWindow{});
}

TEST_F(TrackPrintTest, CommandOneAsksForThePrintingAreaSize) {
    Open();
    // Sent right after Open with the fixture's options, the command answers only with this
    // message.
    ASSERT_TRUE(fwtest::SendCommand(graph::kPaperSizeMessage));
    EXPECT_EQ(script.Texts(),
              std::vector<std::string>{"Message|Set the printing area size using the \nFile // "
                                       "Scaled Printing function, then try again."});
}

}  // namespace
