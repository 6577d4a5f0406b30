// The Radar Window over fixture radar files and the Add Radar Track dialog, driven through
// their runners.
#include "graph/tracks/radar_track_dlgs.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graph/tracks/display_items.h"
#include "graph/tracks/graph_classes.h"
#include "graph/tracks/testing/dialog_fixture.h"
#include "graph/tracks/testing/radar_fixture.h"
#include "graph/tracks/testing/runway_fixture.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/testing/fwtest.h"

namespace {

namespace fs = std::filesystem;
using namespace graph;

using graphtest::DlgItemText;

// Each test gets a fresh folder for the radar files and one runway whose 09 end is at x -2 and 27
// end at x 2 on y 0, as the departure and touch-and-go cases confirm.
class RadarDialogs : public graphtest::GraphDialogTest {
protected:
    void SetUp() override {
        GraphDialogTest::SetUp();
        dir = apx::testing::freshTestDir("radar_dlg", "");
        // Every item flag is set to 1.
        enable.fill(1);
        runways.push_back(graphtest::MakeRunway("09", "27", -2, 0, 2, 0));
        // The gate's y limits of -100 and 100 take in every crossing written below.
        gate.y1 = -100;
        gate.y2 = 100;
        gate.enable = enable.data();
        gate.runways = &runways;
        gate.studyDir = (dir.string() + "/").c_str();
    }
    // One departure from 09 a crossing, level from x -1 to 1 at its y and altitude.
    void WriteCrossings(const std::vector<std::pair<float, float>>& crossings) const {
        std::vector<graphtest::RadarFlight> flights;
        for (const auto& [y, altitude] : crossings)
            flights.push_back({'D', "09", {{-1, y, altitude}, {1, y, altitude}}});
        graphtest::WriteRadarFiles(dir, flights);
    }
    // Builds a track of `points` legs at x 1, 2, ... on y -1, each with half-width `spread`. The
    // id is a placeholder that the Add Radar Track dialog replaces.
    std::unique_ptr<CInTrack> RadarTrack(int item, int points, float spread) {
        auto track = std::make_unique<CInTrack>();
        track->m_nItem = item;
        track->m_strTrackId = "xxxxxxxx";
        for (int i = 0; i < points; ++i) {
            auto* s = new CSegment;
            s->m_x = 1.0F + static_cast<float>(i);
            s->m_y = -1.0F;
            s->m_fHalfWidth = spread;
            track->AddLeg(s);
        }
        return track;
    }
    fs::path dir;
    std::array<std::int32_t, kItemCount> enable{};
    RunwayList runways;
    RadarGate gate;
};

TEST_F(RadarDialogs, AnInvalidAltitudeWindowAveragesOverAllAltitudes) {
    // Three crossings, at y 1, 3 and 5 and altitudes 1000, 2000 and 3000.
    WriteCrossings({{1, 1000}, {3, 2000}, {5, 3000}});
    gate.altMin = 1000;
    gate.altMax = 3000;
    gate.count = 3;
    FPOINT point{0, 2};
    float spread = 0.87F;
    std::string shownX, minAfter;
    script.OnDialog([&](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), 313U);
        // Before any computation, the spread field shows the 0.87 passed in.
        EXPECT_EQ(DlgItemText(dlg, 2082), CString(" 0.87"));
        fwtest::Type(&dlg, 2075, "1000");
        fwtest::Type(&dlg, 2076, "500");
        // 1000 and 500 make an invalid window: after the message the dialog stays open, and the
        // second altitude field shows 3000 again, the gate's maximum.
        fwtest::Click(&dlg, 2072);
        EXPECT_TRUE(dlg.IsModalRunning());
        minAfter = DlgItemText(dlg, 2076).str();
        // 2085 reads 3, so all three crossings count: their mean is x 0 and y 3, and the
        // deviations -2, 0 and 2 give the spread checked below.
        EXPECT_EQ(std::stoi(DlgItemText(dlg, 2085).str()), 3);
        fwtest::Click(&dlg, 2083);
    });
    // Closing with 2083 makes the runner return 1.
    EXPECT_EQ(RunRadarWindow(gate, &point, &spread, 2, nullptr), 1);
    EXPECT_EQ(script.Texts(), std::vector<std::string>{"Message|Invalid altitude range values"});
    EXPECT_EQ(std::stof(minAfter), 3000.0F);
    EXPECT_NEAR(point.x, 0, 1e-4);
    EXPECT_NEAR(point.y, 3, 1e-4);
    // sqrt((4 + 0 + 4) / 3), shown as 1.63, handed back as computed.
    EXPECT_NEAR(spread, std::sqrt(8.0F / 3.0F), 1e-5);
}

TEST_F(RadarDialogs, TheSpreadComesBackAsComputedNotAsItsText) {
    // Crossings at y 2.8, 3.0 and 3.2: a spread of sqrt(0.08 / 3) = 0.16330 nmi.
    WriteCrossings({{2.8F, 1000}, {3.0F, 1000}, {3.2F, 1000}});
    gate.altMin = 1000;
    gate.altMax = 1000;
    gate.count = 3;
    // The expected value is the unrounded spread, not the text the dialog shows.
    const float computed = std::sqrt(0.08F / 3.0F);
    struct Case {
        int unit;
        const char* shown;
    } cases[] = {{2, " 0.16"}, {1, " 0.30"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        FPOINT point{0, 0};
        float spread = 0;
        script.OnDialog([&](CDialog& dlg) {
            fwtest::Click(&dlg, 2072);
            EXPECT_EQ(DlgItemText(dlg, 2082), CString(c.shown));
            fwtest::Click(&dlg, IDOK);
        });
        // IDOK gives 0, and in both units the spread handed back is the computed 0.16330, not the
        // displayed digits.
        EXPECT_EQ(RunRadarWindow(gate, &point, &spread, c.unit, nullptr), 0);
        EXPECT_NEAR(spread, computed, 1e-5);
    }

    // Three sub-tracks widen it by 1.41: 0.2303, not 0.16 x 1.41 = 0.2256.
    auto track = RadarTrack(kItemAppPointsTrack, 2, computed);
    // The first dialog names the track RA3 and picks 3 sub-tracks; the second is accepted
    // unchanged.
    script.OnDialog([](CDialog& dlg) {
        fwtest::Type(&dlg, 2041, "RA3");
        fwtest::Select(&dlg, 2037, "3");
        fwtest::Click(&dlg, IDOK);
    });
    script.OnDialog([](CDialog& dlg) { fwtest::Click(&dlg, IDOK); });
    ASSERT_EQ(AddRadarTrack(track.get(), nullptr, &runways), 0);
    // The stored half-width is 0.16330 x 1.41 = 0.23025.
    EXPECT_NEAR(track->GetPoint(0)->m_fHalfWidth, 0.23025F, 1e-5);
}

TEST_F(RadarDialogs, DisperseTrackSeesTheSpreadsAndTheChoiceSetsWidthsAndPercentsAfterIt) {
    // Three points of spread 0.5; with the runway end added, the track has four legs.
    auto track = RadarTrack(kItemDepPointsTrack, 3, 0.5F);
    script.OnDialog([](CDialog& dlg) {
        fwtest::Type(&dlg, 2041, "RD5");
        fwtest::Select(&dlg, 2037, "5");
        fwtest::Click(&dlg, IDOK);
    });
    std::string widthShown;
    script.OnDialog([&](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), 309U);
        fwtest::Select(&dlg, 2059, "4");  // the last point
        // Read before typing: the width shown is the spread 0.5 as it stands.
        widthShown = DlgItemText(dlg, 2051).str();
        fwtest::Type(&dlg, 2051, "0.8");
        const char* percents[] = {"50", "20", "20", "5", "5"};
        const int ids[] = {2052, 2053, 2062, 2054, 2063};
        // These percents are typed, yet the values stored below are the same five-sub-track values
        // as when the dialog is simply accepted in the next case.
        for (int i = 0; i < 5; ++i) fwtest::Type(&dlg, ids[i], percents[i]);
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_EQ(AddRadarTrack(track.get(), nullptr, &runways), 0);
    EXPECT_EQ(std::stof(widthShown), 0.5F) << "the spread, not yet widened";
    ASSERT_EQ(track->GetLegCount(), 4);
    // A point that wasn't edited keeps its spread widened by 2.0, so 0.5 becomes 1.0.
    EXPECT_FLOAT_EQ(track->GetPoint(2)->m_fHalfWidth, 1.0F);
    EXPECT_FLOAT_EQ(track->GetPoint(3)->m_fHalfWidth, 1.6F) << "the width typed, widened by 2.0";
    // With five sub-tracks only the first five of the kSubTrackCount entries are used; the rest
    // stay 0.
    const float expected[] = {38.6F, 24.4F, 24.4F, 6.3F, 6.3F, 0, 0, 0, 0};
    for (int i = 0; i < kSubTrackCount; ++i)
        EXPECT_FLOAT_EQ(track->m_fPercent[i], expected[i]) << i;
}

TEST_F(RadarDialogs, FiveSubTracksTurnASpreadOfHalfAMileIntoAMile) {
    auto track = RadarTrack(kItemDepPointsTrack, 3, 0.5F);
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), 314U);
        fwtest::Type(&dlg, 2041, "RD1");
        fwtest::Select(&dlg, 2037, "5");
        // After 5 is chosen the field reads 1.0, the 0.5 spread widened by 2.0, which matches the
        // half-widths stored below.
        EXPECT_EQ(std::stof(DlgItemText(dlg, 2040).str()), 1.0F);
        fwtest::Click(&dlg, IDOK);
    });
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), 309U);
        fwtest::Click(&dlg, IDOK);
    });
    TrackList tracks;
    EXPECT_EQ(AddRadarTrack(track.get(), &tracks, &runways), 0);
    ASSERT_EQ(track->GetLegCount(), 4);
    EXPECT_FLOAT_EQ(track->GetPoint(0)->m_x, -2) << "a departure starts at its runway end";
    EXPECT_EQ(track->m_strRunwayId, CString("09"));
    // The id is padded with spaces to eight characters.
    EXPECT_EQ(track->m_strTrackId, CString("RD1     "));
    EXPECT_FLOAT_EQ(track->GetPoint(2)->m_fHalfWidth, 1.0F);
    EXPECT_FLOAT_EQ(track->GetPoint(3)->m_fHalfWidth, 1.0F);
    const float expected[] = {38.6F, 24.4F, 24.4F, 6.3F, 6.3F, 0, 0, 0, 0};
    for (int i = 0; i < kSubTrackCount; ++i) EXPECT_FLOAT_EQ(track->m_fPercent[i], expected[i]) << i;
    EXPECT_EQ(track->m_nPairs, 2);
    EXPECT_EQ(track->m_nDispersed, 1);
}

TEST_F(RadarDialogs, ATouchAndGoHasItsRunwayEndAtBothEnds) {
    auto track = RadarTrack(kItemDepPointsTrack, 2, 0.5F);
    script.OnDialog([](CDialog& dlg) {
        // Choosing TGO and runway 27 turns the departure into a touch-and-go item on that runway.
        fwtest::Select(&dlg, 2043, "TGO");
        fwtest::Select(&dlg, 2042, "27");
        fwtest::Type(&dlg, 2041, "TG");
        fwtest::Click(&dlg, IDOK);
    });
    EXPECT_EQ(AddRadarTrack(track.get(), nullptr, &runways), 0);
    // Two points plus the 27 end (x 2) at both the start and the end make four legs.
    ASSERT_EQ(track->GetLegCount(), 4);
    EXPECT_EQ(track->m_nItem, kItemTgoPointsTrack);
    EXPECT_EQ(track->m_strRunwayId, CString("27"));
    EXPECT_FLOAT_EQ(track->GetPoint(0)->m_x, 2);
    EXPECT_FLOAT_EQ(track->GetPoint(3)->m_x, 2);
    EXPECT_EQ(track->GetPoint(1)->m_fHalfWidth, 0.0F) << "one sub-track: no half-width";
    // A single sub-track carries the whole 100 percent.
    EXPECT_EQ(track->m_fPercent[0], 100.0F);
}

TEST_F(RadarDialogs, AnEmptyIdentifierTakesTheRunwayEndBackOff) {
    auto track = RadarTrack(kItemAppPointsTrack, 2, 0.5F);
    // With an empty id, OK is refused.
    track->m_strTrackId.Empty();
    script.OnDialog([](CDialog& dlg) {
        // OK shows the message and leaves the dialog running; only Cancel closes it, and the
        // runner returns -1.
        fwtest::Click(&dlg, IDOK);
        EXPECT_TRUE(dlg.IsModalRunning());
        fwtest::Click(&dlg, IDCANCEL);
    });
    EXPECT_EQ(AddRadarTrack(track.get(), nullptr, &runways), -1);
    EXPECT_EQ(script.Texts(), std::vector<std::string>{"Message|Please input track ID"});
    // The runway end is taken off again, leaving two legs whose 0.5 half-width is unchanged.
    EXPECT_EQ(track->GetLegCount(), 2);
    EXPECT_EQ(track->GetPoint(1)->m_fHalfWidth, 0.5F);
}

}  // namespace
