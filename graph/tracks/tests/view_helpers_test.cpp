// The helpers the graphics views share: radar gate crossings over fixture radar files, track
// keys, vector-track starts, latitude/longitude texts, file tests and the label hit test.
#include "graph/tracks/testing/runway_fixture.h"
#include "graph/tracks/view_helpers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "graph/tracks/display_items.h"
#include "graph/tracks/testing/radar_fixture.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/dc.h"

namespace {

namespace fs = std::filesystem;
using namespace graph;

using graphtest::RadarFlight;
using graphtest::RadarPoint;
using graphtest::WriteRadarFiles;

// A flight along y = `y` across the gate x = 0 at one altitude.
RadarFlight Across(char op, const char* runway, float y, float altitude) {
    // The two points sit one unit either side of x = 0, so each flight crosses the gate exactly
    // once, at height y.
    return {op, runway, {{-1, y, altitude}, {1, y, altitude}}};
}

// Each test writes its own radar files into a fresh directory and reads them back through
// AverageRadarCrossings.
class RadarCrossings : public ::testing::Test {
protected:
    // All display items start enabled, and the one runway has end 09 shown and end 27 hidden. The
    // tests then switch off single items or add runways.
    void SetUp() override {
        dir = apx::testing::freshTestDir("radar", "");
        // The trailing slash is kept because the study directory is passed as a prefix that file
        // names are appended to.
        studyDir = (dir.string() + "/").c_str();
        enable.fill(1);
        auto runway = std::make_unique<CInRunway>();
        // The end names are padded to eight characters, the width the runway import stores.
        runway->m_strEnd1 = "09      ";
        runway->m_strEnd2 = "27      ";
        runway->m_bEnd2Shown = 0;
        runways.push_back(std::move(runway));
    }
    // The gate runs from (0, -100) to (0, 100) along x = 0. The altitude bounds go in through lo
    // and hi and come back through the same fields. With windowed set to 0 they return the
    // altitude range of the counted crossings; with 1 they stay as the window.
    BOOL Average(float minAlt, float maxAlt, int windowed) {
        lo = minAlt;
        hi = maxAlt;
        return AverageRadarCrossings(0, -100, 0, 100, &hi, &lo, windowed, &mean, &spread, &count, enable.data(),
                                     &runways, &studyDir);
    }
    fs::path dir;
    CString studyDir;
    std::array<std::int32_t, kItemCount> enable{};
    RunwayList runways;
    // The -7 values show whether a failed call wrote anything into the results.
    FPOINT mean{-7, -7};
    float spread = -7, lo = 0, hi = 0;
    int count = -7;
};

TEST_F(RadarCrossings, MeanAndSpreadOfTheFirstCrossingOfEachShownFlight) {
    // This flight crosses at y = 6 and again at y = 50, and only the first crossing counts. With
    // the 27 flight hidden and the last flight's offsets running past the file, the y values are
    // 1, 2 and 6, so the mean is 3.
    RadarFlight twice{'D', "09", {{-1, 6, 3000}, {1, 6, 3000}, {1, 50, 3000}, {-1, 50, 3000}}};
    WriteRadarFiles(dir, {Across('A', "09", 1, 1000), Across('D', "09", 2, 2000), twice,
                          Across('D', "27", 40, 2000),                        // end 27 hidden
                          {'D', "09", {{-1, 70, 5}, {1, 70, 5}}, 100000}});  // offsets past the file
    ASSERT_TRUE(Average(0, 0, 0));
    EXPECT_EQ(count, 3);
    EXPECT_NEAR(mean.x, 0, 1e-6);
    EXPECT_NEAR(mean.y, 3, 1e-6);
    // sqrt(((1 - 3)^2 + (2 - 3)^2 + (6 - 3)^2) / 3)
    EXPECT_NEAR(spread, std::sqrt(14.0 / 3.0), 1e-5);
    // The counted crossings were at 1000, 2000 and 3000, so the bounds come back as 1000 and 3000.
    EXPECT_FLOAT_EQ(lo, 1000);
    EXPECT_FLOAT_EQ(hi, 3000);

    // The item after ITEM_DEP_RADAR gates the 'A' flights. Dropping the crossing at y = 1 leaves 2
    // and 6, so the mean is 4.
    enable[ITEM_DEP_RADAR + 1] = 0;  // approaches hidden
    ASSERT_TRUE(Average(0, 0, 0));
    EXPECT_EQ(count, 2);
    EXPECT_NEAR(mean.y, 4, 1e-6);
}

TEST_F(RadarCrossings, TheAltitudeWindowTakesItsUpperEdgeWithATolerance) {
    // In the window 2000 to 3000, the crossing at 3000.005 is kept by the upper-edge tolerance,
    // but the one at 1999.995 is dropped. That leaves y = 1 and 3: the mean is 2 and the spread is
    // sqrt((1 + 1) / 2) = 1.
    WriteRadarFiles(dir, {Across('D', "09", 1, 2500), Across('D', "09", 3, 3000.005F),
                          Across('D', "09", 100, 1999.995F)});
    ASSERT_TRUE(Average(2000, 3000, 1));
    EXPECT_EQ(count, 2);
    EXPECT_NEAR(mean.y, 2, 1e-6);
    EXPECT_NEAR(spread, 1, 1e-6);
    EXPECT_FLOAT_EQ(lo, 2000) << "a window is not changed";
    EXPECT_FLOAT_EQ(hi, 3000);
}

TEST_F(RadarCrossings, NothingFoundLeavesTheResultsAsTheyWere) {
    WriteRadarFiles(dir, {Across('D', "09", 1, 2500)});
    enable[ITEM_RADAR_SWITCH] = 0;
    EXPECT_FALSE(Average(0, 0, 0)) << "radar switch off";
    enable[ITEM_RADAR_SWITCH] = 1;
    EXPECT_FALSE(Average(5000, 6000, 1)) << "nothing in the window";
    // A false result must leave every output at its -7 sentinel.
    EXPECT_EQ(count, -7);
    EXPECT_FLOAT_EQ(mean.x, -7);
    EXPECT_FLOAT_EQ(spread, -7);
    // _tk.bin is the point file that WriteRadarFiles writes into the study directory.
    fs::remove(dir / "_tk.bin");
    EXPECT_FALSE(Average(0, 0, 0)) << "no point file";
}

TEST_F(RadarCrossings, AFlightsRunwayIsItsFourByteFieldMatchedByAnEndsFirstFourBytes) {
    auto runway = std::make_unique<CInRunway>();
    runway->m_strEnd1 = "18LONG  ";  // the import keeps "18LO"
    runway->m_strEnd2 = "36      ";
    runway->m_bEnd1Shown = 0;
    // The new runway goes first, so its hidden end 18LONG is matched before 09/27.
    runways.insert(runways.begin(), std::move(runway));
    // "18LO" matches the hidden end and is dropped. "36" at y = 3 passes, and "18L" at y = 50
    // matches no end and also passes, so the mean is (3 + 50) / 2 = 26.5.
    WriteRadarFiles(dir, {Across('D', "18LO", 1, 100), Across('D', "36", 3, 100), Across('D', "18L", 50, 100)});
    ASSERT_TRUE(Average(0, 0, 0));
    EXPECT_EQ(count, 2) << "18LO hidden with its end; 18L names no end and passes";
    EXPECT_NEAR(mean.y, 26.5, 1e-5);
}

TEST_F(RadarCrossings, AtMost4000CrossingsAreKept) {
    std::vector<RadarFlight> flights(4001, Across('D', "09", 1, 100));
    // The cap drops the final flight, so its crossing at y = 1000 never reaches the mean, which
    // stays 1.
    flights.back() = Across('D', "09", 1000, 100);
    WriteRadarFiles(dir, flights);
    ASSERT_TRUE(Average(0, 0, 0));
    EXPECT_EQ(count, kMaxRadarCrossings);
    EXPECT_NEAR(mean.y, 1, 1e-6);
}

// Only the fields that the key and vector-start helpers read are set here.
std::unique_ptr<CInTrack> Track(int item, const char* end, const char* id) {
    auto track = std::make_unique<CInTrack>();
    track->m_nItem = item;
    track->m_strRunwayId = end;
    track->m_strTrackId = id;
    return track;
}

TEST(TrackKeys, AKeyIsRunwayEndOperationAndId) {
    TrackList tracks;
    tracks.push_back(Track(kItemDepPointsTrack, "09", "T1"));
    tracks.push_back(Track(kItemDepVectorTrack, "09", "V1"));
    struct Case {
        int item;
        const char* end;
        const char* id;
        BOOL used;
    } cases[] = {
        {kItemDepPointsTrack, "09", "T1", TRUE},   // 09DT1 again
        {kItemAppPointsTrack, "09", "T1", FALSE},  // 09AT1
        {kItemDepPointsTrack, "27", "T1", FALSE},
        {kItemDepPointsTrack, "09", "t1", FALSE},  // case counts
        {kItemDepPointsTrack, "09", "V1", FALSE},  // vector tracks are not compared
    };
    // The key is built from the runway end, the operation letter and the track id. Only the first
    // case repeats a points track already in the list.
    for (const Case& c : cases) {
        const auto track = Track(c.item, c.end, c.id);
        EXPECT_EQ(IsTrackKeyUsed(&tracks, track.get()), c.used) << c.end << c.item << c.id;
    }
}

class VectorStart : public ::testing::Test {
protected:
    void SetUp() override {
        // End 1 at the origin, end 2 two nmi north (y stored negated).
        auto runway = graphtest::MakeRunway("18", "36", 0, 0, 0, -2);
        // The distances are in feet and are converted with kFtToNmi. For example, 6076 ft is about
        // 1.0 nmi, so end 36 at stored y = -2 gives a start near y = -1.
        runway->m_nApproach1 = 1000;
        runway->m_nTakeoff1 = 2000;
        runway->m_nApproach2 = 6076;
        runway->m_nTakeoff2 = 500;
        runways.push_back(std::move(runway));
    }
    RunwayList runways;
    // This is 0.3048 m per foot divided by 1852 m per nautical mile.
    static constexpr float kFtToNmi = 0.3048F / 1852.0F;
    static constexpr float kPi = std::numbers::pi_v<float>;
};

TEST_F(VectorStart, ThresholdAndHeadingByEndAndOperation) {
    struct Case {
        int item;
        const char* end;
        float y;  // stored
        float heading;
    } cases[] = {
        {kItemAppVectorTrack, "36", -2 + 6076 * kFtToNmi, kPi / 2},  // outwards beyond end 2
        {kItemDepVectorTrack, "36", -2 + 500 * kFtToNmi, 3 * kPi / 2},
        {kItemDepVectorTrack, "18", -2000 * kFtToNmi, kPi / 2},
        {kItemAppVectorTrack, "18", -1000 * kFtToNmi, 3 * kPi / 2},
        {kItemTgoVectorTrack, "18", -1000 * kFtToNmi, kPi / 2},
        {kItemTaxVectorTrack, "36", -2 + 6076 * kFtToNmi, kPi / 2},
    };
    // Every start lies on x = 0 because the runway is vertical. Which end distance is used depends
    // on the operation: approach and touch-and-go use the approach distance, departure uses the
    // takeoff distance.
    for (const Case& c : cases) {
        const auto track = Track(c.item, c.end, "V");
        FPOINT start;
        float heading = -1;
        ASSERT_TRUE(GetVectorTrackStart(track.get(), &runways, &start, &heading));
        EXPECT_NEAR(start.x, 0, 1e-6) << c.item << c.end;
        EXPECT_NEAR(start.y, c.y, 1e-5) << c.item << c.end;
        EXPECT_NEAR(heading, c.heading, 1e-5) << c.item << c.end;
    }
    // End 09 names no runway end in this list, so no start can be found.
    const auto unknown = Track(kItemDepVectorTrack, "09", "V");
    FPOINT start;
    float heading;
    EXPECT_FALSE(GetVectorTrackStart(unknown.get(), &runways, &start, &heading));
}

TEST(TurnArc, ANegativeSweepDrawsTheArcOfThePositiveOneFromItsEnd) {
    // Each call draws into its own black 100 by 100 image, so two images compare equal only when
    // the same pixels are lit.
    const auto draw = [](float start, float sweep) {
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        CDC dc(&painter);
        CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
        CPen* old = dc.SelectObject(&pen);
        DrawTurnArc(&dc, 50, 50, 30, 30, start, sweep);
        dc.SelectObject(old);
        return image;
    };
    const QImage forward = draw(0.5F, 1.0F);
    // A sweep of -1 starting at 1.5 rad covers the same arc as +1 starting at 0.5 rad. Starting
    // the negative sweep at 0.5 rad gives a different arc.
    EXPECT_EQ(forward, draw(1.5F, -1.0F));
    EXPECT_NE(forward, draw(0.5F, -1.0F));
    // Counter-clockwise from 0.5 rad to 1.5 rad: ink above the centre on the right only.
    const auto ink = [&forward](QRect area) {
        // Any red above zero counts as ink, because the pen is white and the background is black.
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) n += forward.pixelColor(x, y).red() > 0 ? 1 : 0;
        return n;
    };
    // The arc with radius 30 around (50, 50) between 0.5 and 1.5 rad lies to the right of and
    // above the centre, so the left half and the band below y = 51 stay dark.
    EXPECT_GT(ink(QRect(50, 0, 50, 45)), 20);
    EXPECT_EQ(ink(QRect(0, 0, 49, 100)), 0);
    EXPECT_EQ(ink(QRect(0, 51, 100, 49)), 0);
}

TEST(LatLong, TextsAndStudyCoordinatesBothWays) {
    apx::core::ApxMap map;
    // The origin sets the latitude and longitude of study point (0, 0). The texts are printed with
    // six decimals and a leading space.
    map.SetOrigin(40.0, -75.0, false);
    char lat[16], lon[16];
    EXPECT_TRUE(FormatLatLong(0, 0, lat, lon, &map));
    EXPECT_STREQ(lat, " 40.000000");
    EXPECT_STREQ(lon, " -75.000000");
    FPOINT p{};
    ASSERT_TRUE(ParseLatLong("40.5", "-74.5", &map, &p));
    ASSERT_TRUE(FormatLatLong(p.x, p.y, lat, lon, &map));
    EXPECT_NEAR(std::atof(lat), 40.5, 1e-4);
    EXPECT_NEAR(std::atof(lon), -74.5, 1e-4);
    EXPECT_GT(p.y, 29) << "half a degree north is about 30 nmi";
    // Without a map there is no origin, so the parse fails.
    EXPECT_FALSE(ParseLatLong("40", "-75", nullptr, &p));

    // Each axis is multiplied by 1.852 km per nautical mile, and the sign is kept.
    const FPOINT km = NmiToKm(1, -2);
    EXPECT_FLOAT_EQ(km.x, 1.852F);
    EXPECT_FLOAT_EQ(km.y, -3.704F);
    const FPOINT nmi = KmToNmi(1.852F, 3.704F);
    EXPECT_NEAR(nmi.x, 1, 1e-6);
    EXPECT_NEAR(nmi.y, 2, 1e-6);
}

TEST(Files, NamesIgnoreCaseAndPatternsMatch) {
    const fs::path dir = apx::testing::freshTestDir("file_exists", "");
    // The file is created with mixed case, so the lookups below test that case is ignored.
    std::ofstream(dir / "_Terrain70.BIN") << "x";
    const std::string d = dir.string() + "/";
    // The patterns use * for any run of characters and ? for one character.
    for (const char* name : {"_terrain70.bin", "_Terrain70.BIN", "*.bin", "_terrain??.*", "*"})
        EXPECT_TRUE(FileExists((d + name).c_str())) << name;
    // An empty name fails, and so does a pattern inside a missing directory.
    for (const char* name : {"_terrain.bin", "*.cad", "", "missing/*.bin"})
        EXPECT_FALSE(FileExists((d + name).c_str())) << name;
}

TEST(LabelBox, InsideIsStrictForEveryCorner) {
    // The box is 10 wide and 5 high, anchored at (100, 100). The corner picks the side it extends
    // to: 0 goes right and down, 1 goes right and up, 2 goes left and down, 3 goes left and up. A
    // point on any edge is outside, as (100, 102) and (90, 98) show.
    const CSize box(10, 5);
    struct Case {
        int x, y, corner;
        BOOL inside;
    } cases[] = {
        {105, 102, 0, TRUE},  {100, 102, 0, FALSE}, {110, 102, 0, FALSE}, {105, 100, 0, FALSE},
        {105, 105, 0, FALSE}, {105, 98, 1, TRUE},   {105, 102, 1, FALSE}, {95, 102, 2, TRUE},
        {95, 98, 3, TRUE},    {90, 98, 3, FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPointInBox(c.x, c.y, &box, 100, 100, c.corner), c.inside) << c.x << "," << c.y << " " << c.corner;
}

}  // namespace
