// Reading an output's runway and track graphics file into the views' model: runway pairs,
// points and vector tracks with their display items, the 4000-point limit, invalid records,
// helipad headings, the spare header fields and files that end early.
#include "graph/output/rwy_trk_layers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

#include "graph/output/tests/file_bytes.h"
#include "graph/output/tests/rwy_trk_fixture.h"

namespace graph::output {
namespace {

namespace fs = std::filesystem;
using namespace testing;
constexpr float kPi = std::numbers::pi_v<float>;
// After this section, each points track takes a 35-byte record and 8 bytes per point, so when the
// first track has 3 points the second starts at 259 + 35 + 24 = 318.
constexpr size_t kTrackSection = 185 + 2 * 37;  // after one runway pair

class RwyTrkLayersRead : public ::testing::Test {
protected:
    void SetUp() override { dir = TestFolder("graph_rwy_trk_layers"); }
    void Read(const std::string& bytes) {
        SaveBytes(dir / "_rwy_trk.bin", bytes);
        // Read does not clear the lists, so a test that reads twice clears them first.
        ReadRunwaysAndTracks(dir / "_rwy_trk.bin", runways, tracks);
    }
    // One runway 09/27 from (-1, 0.5) to (1, 0.5), 150 ft wide, and the given tracks.
    static eng::RwyTrkFile OneRunway(std::vector<eng::RwyTrkTrack> trackList) {
        eng::RwyTrkFile file;
        AddRunway(file, "09", "27", -1, 0.5f, 1, 0.5f, 150);
        file.tracks = std::move(trackList);
        return file;
    }
    static std::vector<eng::RwyTrkPoint> Line(int n) {
        std::vector<eng::RwyTrkPoint> points;
        // Point i lies at (0.001 i, 0.5 + 0.0005 i), so point 3999 is (3.999, 2.4995), the last
        // one the limit keeps.
        for (int i = 0; i < n; ++i) points.push_back({0.001f * i, 0.5f + 0.0005f * i});
        return points;
    }
    fs::path dir;
    RunwayList runways;
    TrackList tracks;
};

template <class T>
void Patch(std::string& bytes, size_t offset, T value) {
    // Copies the value's bytes, in the machine's own order, over the bytes at offset; offset plus
    // sizeof value must stay inside the string.
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// The points past kMaxOutputTrackPoints are passed over rather than ending the read, so the vector
// track after them still comes back with its three legs.
TEST_F(RwyTrkLayersRead, FiveThousandPointsKeepFourThousandAndTheNextTrackIsRead) {
    Read(RwyTrkBytes(OneRunway({PointsTrack(eng::kRwyTrkDeparture, "D1", "09", Line(5000)),
                                VectorTrack(eng::kRwyTrkApproach, "A1", "27",
                                            {Straight(3), RightTurn(1, kPi / 2), Straight(2)})})));

    ASSERT_EQ(runways.size(), 1U);
    const CInRunway& runway = *runways[0];
    EXPECT_EQ(runway.m_strEnd1, "09");
    EXPECT_EQ(runway.m_strEnd2, "27");
    EXPECT_EQ(runway.m_x1, -1.0f);
    EXPECT_EQ(runway.m_y1, -0.5f);  // stored negated
    EXPECT_EQ(runway.m_x2, 1.0f);
    EXPECT_EQ(runway.m_y2, -0.5f);
    EXPECT_EQ(runway.m_fWidth, 150.0f);
    EXPECT_TRUE(runway.m_bShown && runway.m_bEnd1Shown && runway.m_bEnd2Shown);

    ASSERT_EQ(tracks.size(), 2U);
    const CInTrack& points = *tracks[0];
    EXPECT_TRUE(points.IsPointsTrack());
    EXPECT_EQ(points.m_nItem, kItemDepPointsTrack);
    EXPECT_EQ(points.m_strTrackId, "D1");
    EXPECT_EQ(points.m_strRunwayId, "09");
    ASSERT_EQ(points.GetLegCount(), kMaxOutputTrackPoints);
    EXPECT_EQ(points.GetPoint(3999)->m_x, 0.001f * 3999);
    // Track points are negated in y like the runway ends: -(0.5 + 0.0005 × 3999) = -2.4995.
    EXPECT_EQ(points.GetPoint(3999)->m_y, -(0.5f + 0.0005f * 3999));

    const CInTrack& vector = *tracks[1];
    EXPECT_FALSE(vector.IsPointsTrack());
    EXPECT_EQ(vector.m_nItem, kItemAppVectorTrack);
    EXPECT_EQ(vector.m_strTrackId, "A1");
    EXPECT_EQ(vector.m_strRunwayId, "27");
    ASSERT_EQ(vector.GetLegCount(), 3);
    EXPECT_EQ(vector.GetLeg(0)->m_nKind, CSegVector::kStraight);
    EXPECT_EQ(vector.GetLeg(0)->m_fLength, 3.0f);
    EXPECT_EQ(vector.GetLeg(1)->m_nKind, CSegVector::kRightTurn);
    EXPECT_EQ(vector.GetLeg(1)->m_fRadius, 1.0f);
    EXPECT_EQ(vector.GetLeg(1)->m_fAngle, kPi / 2);
    EXPECT_EQ(vector.GetLeg(2)->m_nKind, CSegVector::kStraight);
    EXPECT_EQ(vector.GetLeg(2)->m_fLength, 2.0f);
}

// Left turns keep their radius and their angle in radians as written.
TEST_F(RwyTrkLayersRead, LeftTurnsAndSubTracks) {
    Read(RwyTrkBytes(OneRunway({VectorTrack(eng::kRwyTrkDeparture, "D2", "09", {LeftTurn(2, 0.5f)}),
                                PointsTrack(eng::kRwyTrkApproach, "S", "27", Line(3))})));
    ASSERT_EQ(tracks.size(), 2U);
    EXPECT_EQ(tracks[0]->GetLeg(0)->m_nKind, CSegVector::kLeftTurn);
    EXPECT_EQ(tracks[0]->GetLeg(0)->m_fRadius, 2.0f);
    EXPECT_EQ(tracks[0]->GetLeg(0)->m_fAngle, 0.5f);
    EXPECT_EQ(tracks[1]->m_strTrackId, "S");
    EXPECT_EQ(tracks[1]->m_nItem, kItemAppPointsTrack);
    EXPECT_EQ(tracks[1]->m_nDispersed, 0);
}

// Records with marker 0 are dropped together with their points or legs, and the records after them
// are still read from the right place: OK1 keeps exactly 2 points and OK2 its one 4-nmi leg.
TEST_F(RwyTrkLayersRead, InvalidRecordsAreSkippedWithTheirPointsOrLegs) {
    eng::RwyTrkTrack badVector = VectorTrack(eng::kRwyTrkDeparture, "X1", "09", {Straight(1), Straight(2)});
    badVector.head.marker = 0;
    eng::RwyTrkTrack badPoints = PointsTrack(eng::kRwyTrkApproach, "X2", "27", Line(3));
    badPoints.head.marker = 0;
    Read(RwyTrkBytes(OneRunway({badVector, PointsTrack(eng::kRwyTrkDeparture, "OK1", "09", Line(2)), badPoints,
                                VectorTrack(eng::kRwyTrkTouchAndGo, "OK2", "09", {Straight(4)})})));
    ASSERT_EQ(tracks.size(), 2U);
    EXPECT_EQ(tracks[0]->m_strTrackId, "OK1");
    EXPECT_EQ(tracks[0]->GetLegCount(), 2);
    EXPECT_EQ(tracks[1]->m_strTrackId, "OK2");
    EXPECT_EQ(tracks[1]->m_nItem, kItemTgoVectorTrack);
    EXPECT_EQ(tracks[1]->GetLeg(0)->m_fLength, 4.0f);
}

// The pad is a runway whose two ends share the name H1 and the point (2, 2). A π/2 start direction
// on it reads as 90 degrees; on a runway end it reads as 0.
TEST_F(RwyTrkLayersRead, HelipadTracksKeepTheirStartHeadingInDegrees) {
    eng::RwyTrkFile file = OneRunway({VectorTrack(eng::kRwyTrkDeparture, "H", "H1", {Straight(1)}, kPi / 2),
                                      VectorTrack(eng::kRwyTrkDeparture, "R", "09", {Straight(1)}, kPi / 2)});
    AddRunway(file, "H1", "H1", 2, 2, 2, 2, 100);
    Read(RwyTrkBytes(file));
    ASSERT_EQ(runways.size(), 2U);
    ASSERT_EQ(tracks.size(), 2U);
    EXPECT_FLOAT_EQ(tracks[0]->m_fDelta, 90.0f);
    EXPECT_EQ(tracks[1]->m_fDelta, 0.0f);  // a runway end is no helipad
}

TEST(OutputTrackItem, ByKindAndOperation) {
    struct Case {
        bool points;
        int operation;
        int item;
    };
    // Points tracks map to items 3 to 8 and vector tracks to 13 to 16. A vector overflight, an
    // unknown operation such as 255 and a points track of another operation all fall back to item
    // 3.
    const Case cases[] = {
        {true, eng::kRwyTrkDeparture, 4},    {true, eng::kRwyTrkApproach, 5},        {true, eng::kRwyTrkTouchAndGo, 7},
        {true, eng::kRwyTrkHelicopterTaxi, 8}, {true, eng::kRwyTrkOverflight, 6},    {true, eng::kRwyTrkOtherOperation, 3},
        {false, eng::kRwyTrkDeparture, 13},  {false, eng::kRwyTrkApproach, 14},      {false, eng::kRwyTrkTouchAndGo, 15},
        {false, eng::kRwyTrkHelicopterTaxi, 16}, {false, eng::kRwyTrkOverflight, 3}, {false, 255, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutputTrackItem(c.points, c.operation), c.item) << c.points << " " << c.operation;
}

TEST_F(RwyTrkLayersRead, SpareOffsetAndCountServeWhenTheFirstAreNotPositive) {
    std::string bytes = RwyTrkBytes(OneRunway({}));
    // The header's first offset at byte 5 becomes 0 and its first count at byte 179 becomes -1.
    // The spare offset at byte 9 names 185 and the spare count at byte 181 names two records, so
    // reading end 27 shows the spares were used.
    Patch<int32_t>(bytes, 5, 0);
    Patch<int32_t>(bytes, 9, 185);
    Patch<int16_t>(bytes, 179, -1);
    Patch<int16_t>(bytes, 181, 2);
    Read(bytes);
    ASSERT_EQ(runways.size(), 1U);
    EXPECT_EQ(runways[0]->m_strEnd2, "27");
}

TEST_F(RwyTrkLayersRead, AFileThatEndsEarlyKeepsWhatCameBefore) {
    const std::string whole = RwyTrkBytes(OneRunway({PointsTrack(eng::kRwyTrkDeparture, "T1", "09", Line(3)),
                                                     PointsTrack(eng::kRwyTrkDeparture, "T2", "09", Line(10)),
                                                     PointsTrack(eng::kRwyTrkDeparture, "T3", "09", Line(2))}));
    // Start of T2's record: 259 + 35 + 3 × 8 = 318.
    const size_t second = kTrackSection + 35 + 3 * 8;
    struct Case {
        const char* what;
        size_t cut;
        size_t runways, tracks;
    };
    // Cuts at 388, inside T2's fifth point, and at 338, inside T2's record, keep T1. A cut at 232,
    // inside the second runway end, keeps no runway, so a pair is kept only whole. A cut in the
    // header reads nothing.
    const Case cases[] = {
        {"inside the second track's points", second + 35 + 4 * 8 + 3, 1, 1},
        {"inside the second track's record", second + 20, 1, 1},
        {"inside the second runway-end record", 185 + 37 + 10, 0, 0},
        {"inside the header", 100, 0, 0},
    };
    for (const Case& c : cases) {
        runways.clear();
        tracks.clear();
        Read(whole.substr(0, c.cut));
        EXPECT_EQ(runways.size(), c.runways) << c.what;
        ASSERT_EQ(tracks.size(), c.tracks) << c.what;
        if (c.tracks == 1) {
            EXPECT_EQ(tracks[0]->m_strTrackId, "T1") << c.what;
        }
    }
}

TEST_F(RwyTrkLayersRead, CountsPastTheEndStopWithWhatWasRead) {
    std::string bytes = RwyTrkBytes(OneRunway({PointsTrack(eng::kRwyTrkDeparture, "T1", "09", Line(3)),
                                               VectorTrack(eng::kRwyTrkApproach, "T2", "27", {Straight(1)})}));
    // The count runs past the end of the file; reading stops there with the two tracks that exist.
    Patch<int16_t>(bytes, 183, 30000);  // track records
    Read(bytes);
    EXPECT_EQ(tracks.size(), 2U);

    tracks.clear();
    runways.clear();
    // The vector track's leg count sits 20 bytes into its record at 318. With 200 legs it runs
    // past the end, so T2 is dropped and T1 kept.
    Patch<int16_t>(bytes, kTrackSection + 35 + 3 * 8 + 20, 200);  // the vector track's legs
    Read(bytes);
    ASSERT_EQ(tracks.size(), 1U);
    EXPECT_EQ(tracks[0]->m_strTrackId, "T1");
}

TEST_F(RwyTrkLayersRead, AMissingFileReadsNothing) {
    // Read is not used here, so no file is written first.
    ReadRunwaysAndTracks(dir / "_rwy_trk.bin", runways, tracks);
    EXPECT_TRUE(runways.empty());
    EXPECT_TRUE(tracks.empty());
}

}  // namespace
}  // namespace graph::output
