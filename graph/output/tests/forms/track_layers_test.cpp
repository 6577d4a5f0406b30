// The output view's runway and track layers drawn into an image from a runway and track
// graphics file: which tracks show for which runway ends, the walk of an approach, dashed
// sub-tracks, the label rule and a leg that cannot be walked.
#include "graph/output/track_layers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>
#include <numbers>

#include "graph/output/rwy_trk_layers.h"
#include "graph/output/tests/rwy_trk_fixture.h"
#include "graph/tracks/graph_classes.h"
#include "graph/tracks/palette.h"
#include "graph/tracks/testing/canvas_probe.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/dc.h"
#include "platform/qt/testing/fwtest.h"

namespace graph::output {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using graphtest::CountColour;
constexpr float kPi = std::numbers::pi_v<float>;
// Forty pixels per nmi around the centre of the 800 by 600 image, so (1, 0) lands at (440, 300).
constexpr int kPixelsPerNmi = 40;
constexpr QPoint kOrigin{400, 300};

// Colour words of the fixed palette entries the layers are painted in.
constexpr std::uint16_t kRunwayWord = 8, kLabelWord = 14, kDepWord = 9, kAppWord = 12, kOvfWord = 10,
                        kSubWord = 13, kVectorWord = 11;

class TrackLayersDraw : public ::testing::Test {
protected:
    // Every item is switched off with width 1 and style 1, then only the layers under test are
    // shown, each in its own palette word, so a pixel count tells which layer painted a spot.
    // gLabelMoved is a global that the drawing code reads; each test starts it at 1.
    void SetUp() override {
        RegisterGraphClasses();
        dir = apx::testing::freshTestDir("graph_track_layers", "");
        options.itemEnable.fill(0);
        options.itemWidth.fill(1);
        options.itemStyle.fill(1);
        options.itemColor[OITEM_BACKGROUND] = 15;
        Show(kRunwayItem, kRunwayWord, 1);
        // The label item is shown with width 0.
        Show(kRunwayLabelItem, kLabelWord, 0);
        Show(kTrackSwitchItem, kSubWord, 1);
        Show(kItemDepPointsTrack, kDepWord, 2);
        Show(kItemAppPointsTrack, kAppWord, 2);
        Show(kItemOvfPointsTrack, kOvfWord, 2);
        Show(kItemAppPointsTrack + kSubTrackItemOffset, kSubWord, 2);
        Show(kItemDepVectorTrack, kVectorWord, 2);
        Show(kItemAppVectorTrack, kVectorWord, 2);
        gLabelMoved = 1;
    }
    void Show(int item, std::uint16_t word, int width) {
        options.itemEnable[static_cast<size_t>(item)] = 1;
        options.itemColor[static_cast<size_t>(item)] = word;
        options.itemWidth[static_cast<size_t>(item)] = static_cast<std::uint8_t>(width);
    }
    // Runway 09/27 from (-1, 0) to (1, 0), y north, 300 ft wide, and the given tracks, read
    // back from the file as the view reads them.
    void Load(std::vector<eng::RwyTrkTrack> list) {
        // The runway is fixed and only the tracks change. The lists are cleared first so they hold
        // just this file's entries after the read.
        eng::RwyTrkFile file;
        AddRunway(file, "09", "27", -1, 0, 1, 0, 300);
        file.tracks = std::move(list);
        SaveBytes(dir / "_rwy_trk.bin", RwyTrkBytes(file));
        runways.clear();
        tracks.clear();
        ReadRunwaysAndTracks(dir / "_rwy_trk.bin", runways, tracks);
    }
    // Does not flip y. Callers pass minus the north value, so north 2 lands at 300 - 80 = 220,
    // above the origin.
    static QPoint Screen(FPOINT p) {
        return {kOrigin.x() + static_cast<int>(std::lround(p.x * kPixelsPerNmi)),
                kOrigin.y() + static_cast<int>(std::lround(p.y * kPixelsPerNmi))};
    }
    // The layers as the view draws them: runways, then tracks, on white.
    QImage Draw() {
        // Each call starts from a white image, so a second Draw shows only the current options and
        // lists.
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CDC dc(&painter);
        // Points and sizes share one scale, so runway widths and turn radii match the track
        // positions.
        const TrackLayerCanvas canvas{&dc, options, [](FPOINT p) { return CPoint(Screen(p).x(), Screen(p).y()); },
                                      [](FSIZE s) {
                                          return CSize(static_cast<int>(std::lround(s.cx * kPixelsPerNmi)),
                                                       static_cast<int>(std::lround(s.cy * kPixelsPerNmi)));
                                      }};
        // Runways are drawn first; tracks painted afterwards overlay them.
        DrawRunway(canvas, runways, kRunwayWord, 1);
        DrawTracks(canvas, runways, tracks);
        return image;
    }
    // Pixels of the colour word within 3 pixels of the world point (y north).
    static int Near(const QImage& image, float x, float yNorth, std::uint16_t word) {
        // Counts a 7 by 7 square centred on the point, so lines that round a pixel off still
        // register.
        const QPoint p = Screen(FPOINT{x, -yNorth});
        return CountColour(image, QRect(p - QPoint(3, 3), QSize(7, 7)), GetPaletteColor(static_cast<short>(word)));
    }
    // Four points going north from 1 to 4 nmi at the given x.
    static std::vector<eng::RwyTrkPoint> North(float x) { return {{x, 1}, {x, 2}, {x, 3}, {x, 4}}; }

    fs::path dir;
    OutputOptions options;
    RunwayList runways;
    TrackList tracks;
    fwtest::Script script;
};

TEST_F(TrackLayersDraw, AnApproachWalksOutwardFromItsEndWithItsTurnsExchanged) {
    // The stored legs are walked backwards from end 27: the 2 nmi leg first, then the turn, then
    // the 3 nmi leg. The right turn is drawn as a left one.
    Load({VectorTrack(eng::kRwyTrkApproach, "A1", "27", {Straight(3), RightTurn(1, kPi / 2), Straight(2)})});
    const QImage image = Draw();
    image.save(QString::fromStdString((fs::path(APX_TEST_TMP) / "output_track_layers_approach.png").string()));
    // From end 27 at (1, 0) heading east: 2 nmi, a quarter turn to the left about (3, 1),
    // then 3 nmi north.
    EXPECT_GT(Near(image, 2, 0, kVectorWord), 0);
    // At 45 degrees around the turn's centre (3, 1) with radius 1, the arc passes through (3.707,
    // 0.293).
    EXPECT_GT(Near(image, 3 + std::sqrt(0.5F), 1 - std::sqrt(0.5F), kVectorWord), 0);
    // The last leg runs north from (4, 1) to (4, 4), so north 2.5 lies on it.
    EXPECT_GT(Near(image, 4, 2.5F, kVectorWord), 0);
    EXPECT_EQ(Near(image, 4, -2.5F, kVectorWord), 0) << "a right turn would end south";
    EXPECT_EQ(Near(image, -3, 0, kVectorWord), 0) << "nothing beyond end 09";
}

TEST_F(TrackLayersDraw, ADepartureFromAHelipadStartsAlongItsStoredHeading) {
    eng::RwyTrkFile file;
    AddRunway(file, "H1", "H1", 0, 0, 0, 0, 60);
    // The final 0 is the stored heading the departure starts along.
    file.tracks = {VectorTrack(eng::kRwyTrkDeparture, "D", "H1", {Straight(3)}, 0)};
    SaveBytes(dir / "_rwy_trk.bin", RwyTrkBytes(file));
    ReadRunwaysAndTracks(dir / "_rwy_trk.bin", runways, tracks);
    const QImage image = Draw();
    // Heading 90 - 0 degrees: north, where the pad's own direction would be east.
    EXPECT_GT(Near(image, 0, 2, kVectorWord), 0);
    EXPECT_EQ(Near(image, 2, 0, kVectorWord), 0);
}

TEST_F(TrackLayersDraw, TracksShowForShownRunwayEndsAndOverflightsAlways) {
    Load({PointsTrack(eng::kRwyTrkDeparture, "D1", "09", North(-3)),
          PointsTrack(eng::kRwyTrkApproach, "A1", "27", North(3)),
          PointsTrack(eng::kRwyTrkOverflight, "V1", "OVF", North(5)),
          PointsTrack(eng::kRwyTrkDeparture, "X1", "18", North(-5))});
    QImage image = Draw();
    // More than 20 of the 49 sampled pixels, which a bare outline would not give.
    EXPECT_GT(Near(image, 0, 0, kRunwayWord), 20) << "the runway is filled";
    EXPECT_GT(Near(image, -3, 2.5F, kDepWord), 0);
    EXPECT_GT(Near(image, 3, 2.5F, kAppWord), 0);
    EXPECT_GT(Near(image, 5, 2.5F, kOvfWord), 0) << "an overflight needs no runway";
    EXPECT_EQ(Near(image, -5, 2.5F, kDepWord), 0) << "no runway has end 18";

    // Hiding end 27 removes only the tracks tied to that end; the runway and end 09's departure
    // stay.
    runways[0]->m_bEnd2Shown = 0;
    image = Draw();
    EXPECT_EQ(Near(image, 3, 2.5F, kAppWord), 0) << "end 27 hidden";
    EXPECT_GT(Near(image, -3, 2.5F, kDepWord), 0) << "end 09 still shown";
    EXPECT_GT(Near(image, 0, 0, kRunwayWord), 20);
}

TEST_F(TrackLayersDraw, SubTracksAreDashedInTheirItemsColourWhileItem22HasOne) {
    std::vector<eng::RwyTrkPoint> line;
    // Forty-one points from (2, 0) to (2, 4) north, one every 0.1 nmi.
    for (int i = 0; i <= 40; ++i) line.push_back({2, 0.1F * i});
    Load({PointsTrack(eng::kRwyTrkApproach, "S", "27", line)});
    options.itemStyle[kItemAppPointsTrack + kSubTrackItemOffset] = 1;  // solid asked, dashed drawn
    QImage image = Draw();
    // A 5 pixel wide, 160 pixel tall column centred on the line, from north 4 down to the runway's
    // y.
    const QRect column(Screen(FPOINT{2, -4}).x() - 2, Screen(FPOINT{2, -4}).y(), 5, 4 * kPixelsPerNmi);
    const int drawn = CountColour(image, column, GetPaletteColor(kSubWord));
    EXPECT_GT(drawn, 0);
    // A solid line of width 2 would fill about 2 × 160 = 320 pixels of the column. Fewer than 288
    // shows the dash gaps.
    EXPECT_LT(drawn, 2 * 4 * kPixelsPerNmi * 9 / 10) << "gaps of a dashed line";
    EXPECT_EQ(CountColour(image, column, GetPaletteColor(kAppWord)), 0);

    // With the switch item's colour word at 0, no sub-track is drawn.
    options.itemColor[kTrackSwitchItem] = 0;
    image = Draw();
    EXPECT_EQ(CountColour(image, column, GetPaletteColor(kSubWord)), 0);
}

TEST_F(TrackLayersDraw, ADoubleClickInsideALabelMovesItOnceToTheNextCorner) {
    Load({PointsTrack(eng::kRwyTrkDeparture, "D1", "09", North(-3))});
    // Gives the label item width 1 in place of the 0 set in SetUp.
    options.itemWidth[kRunwayLabelItem] = 1;
    CInTrack& track = *tracks[0];
    ASSERT_EQ(track.m_nLabelCorner, 0);
    // Just below and right of the first point: inside the label hanging from it.
    const QPoint first = Screen(FPOINT{-3, -1});
    gLabelClickX = first.x() + 2;
    gLabelClickY = first.y() + 2;
    // Clearing the flag makes this draw act on the click. The first draw moves the label from
    // corner 0 to 1 and sets the flag again, so the second draw leaves the label where it is.
    gLabelMoved = 0;
    Draw();
    EXPECT_EQ(track.m_nLabelCorner, 1);
    EXPECT_EQ(gLabelMoved, 1);
    Draw();
    EXPECT_EQ(track.m_nLabelCorner, 1) << "a redraw without a click leaves it";
}

TEST_F(TrackLayersDraw, ALegThatCannotBeWalkedStopsTheTrackWithAMessage) {
    Load({VectorTrack(eng::kRwyTrkDeparture, "D1", "09",
                      {Straight(2), LeftTurn(std::numeric_limits<float>::quiet_NaN(), 1), Straight(2)})});
    const QImage image = Draw();
    EXPECT_GT(Near(image, 0, 0, kVectorWord), 0) << "the first leg is drawn";
    ASSERT_EQ(script.Texts().size(), 1U);
    EXPECT_NE(script.Texts()[0].find("|Vector Data Error"), std::string::npos) << script.Texts()[0];
}

}  // namespace
}  // namespace graph::output
