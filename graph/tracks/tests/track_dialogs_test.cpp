// The track editor's dialogs driven through their runners: Add Track, Input Track Point and
// Disperse Track, with their input errors.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graph/tracks/add_track_dlg.h"
#include "graph/tracks/disperse_track_dlg.h"
#include "graph/tracks/graph_classes.h"
#include "graph/tracks/testing/dialog_fixture.h"
#include "platform/qt/combobox.h"
#include "platform/qt/testing/fwtest.h"

namespace {

using namespace graph;

// Builds a points track for one runway end with the whole 100 percent on sub-track 0 and `points`
// segments at x = 0, 1, 2, … each with half-width 0.25, so a test can tell whether a dialog
// rewrote the widths.
std::unique_ptr<CInTrack> Track(int item, const char* end, const char* id, int points) {
    auto track = std::make_unique<CInTrack>();
    track->m_nItem = item;
    track->m_strRunwayId = end;
    track->m_strTrackId = id;
    track->m_fPercent[0] = 100;
    for (int i = 0; i < points; ++i) {
        auto* s = new CSegment;
        s->m_x = static_cast<float>(i);
        // 0.25 differs from the 0.5 a first dispersal writes, so untouched widths stay
        // recognisable.
        s->m_fHalfWidth = 0.25F;
        track->AddLeg(s);
    }
    return track;
}

// Reads each point's half-width in leg order through GetPoint, for comparing whole tracks at once.
std::vector<float> HalfWidths(const CInTrack& track) {
    std::vector<float> widths;
    for (int i = 0; i < track.GetLegCount(); ++i) widths.push_back(track.GetPoint(i)->m_fHalfWidth);
    return widths;
}

using graphtest::DlgItemText;

using TrackDialogs = graphtest::GraphDialogTest;

// Control ids used by more than one test; the percent fields are the first, second and third
// sub-track entries.
constexpr int kTrackIdField = 2004;
constexpr int kCountCombo = 2050;
constexpr int kPercentFields[] = {2052, 2053, 2062};
constexpr int kSetAllField = 2060;

// The drawn track's "xxxxxxxx" is the placeholder the dialog shows; the stored "R2      " is
// already padded to eight characters, so typing "R2" must still count as a clash.
TEST_F(TrackDialogs, AddTrackPadsTheIdentifierAndRefusesEmptyAndUsedOnes) {
    TrackList tracks;
    tracks.push_back(Track(kItemDepPointsTrack, "09", "R2      ", 2));
    auto drawn = Track(kItemDepPointsTrack, "09", "xxxxxxxx", 2);
    std::vector<std::string> shown;
    script.OnDialog([&shown](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), 308U);
        // Read inside the callback because the dialog no longer exists once AddTrack returns.
        shown = {DlgItemText(dlg, 2007).str(), DlgItemText(dlg, 2003).str(), DlgItemText(dlg, kTrackIdField).str()};
        dlg.SetDlgItemText(kTrackIdField, "");
        fwtest::Click(&dlg, IDOK);
        // A refused OK leaves the dialog running after its message box, which is what lets the
        // next entry be tried.
        EXPECT_TRUE(dlg.IsModalRunning());
        fwtest::Type(&dlg, kTrackIdField, "R2");
        fwtest::Click(&dlg, IDOK);
        EXPECT_TRUE(dlg.IsModalRunning());
        fwtest::Type(&dlg, kTrackIdField, "R1");
        fwtest::Click(&dlg, IDOK);
    });
    // OK answers 0; the list is only searched for clashes and is not appended to, as the final
    // size check shows.
    EXPECT_EQ(AddTrack(drawn.get(), &tracks), 0);
    EXPECT_EQ(shown, (std::vector<std::string>{"09", "DEP", "xxxxxxxx"}));
    // The script records each message box in order as "kind|text", so this also proves the
    // accepted "R1" raised no message.
    EXPECT_EQ(script.Texts(), (std::vector<std::string>{"Message|Please input track ID",
                                                        "Message|Track ID is being used by another track"}));
    EXPECT_EQ(drawn->m_strTrackId, CString("R1      "));
    EXPECT_EQ(drawn->m_fPercent[0], 100.0F);
    // An accepted track is marked unwritten and edited.
    EXPECT_EQ(drawn->m_nUnwritten, 1);
    EXPECT_EQ(drawn->m_nEdited, 1);
    EXPECT_EQ(tracks.size(), 1u);
}

// Button 2005 answers 1 and leaves the identifier as it was, even though "ZZ" was typed; a null
// list is accepted.
TEST_F(TrackDialogs, AddTrackContinueKeepsTheIdentifierAndCancelAnswersMinusOne) {
    auto drawn = Track(kItemOvfPointsTrack, "OVF", "xxxxxxxx", 2);
    script.OnDialog([](CDialog& dlg) {
        fwtest::Type(&dlg, kTrackIdField, "ZZ");
        fwtest::Click(&dlg, 2005);
    });
    EXPECT_EQ(AddTrack(drawn.get(), nullptr), 1);
    EXPECT_EQ(drawn->m_strTrackId, CString("xxxxxxxx"));
    script.OnDialog([](CDialog& dlg) { fwtest::Click(&dlg, IDCANCEL); });
    EXPECT_EQ(AddTrack(drawn.get(), nullptr), -1);
}

TEST_F(TrackDialogs, InputTrackPointShowsAndTakesKilometresNorthUp) {
    // Stored in nautical miles with y growing southward, so the dialog shows x = 1 × 1.852 =
    // 1.8520 km and y = +3.7040 km north.
    FPOINT p{1, -2};  // 2 nmi north
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), 311U);
        EXPECT_EQ(DlgItemText(dlg, 2009), CString("   1.8520"));
        EXPECT_EQ(DlgItemText(dlg, 2010), CString("   3.7040"));
        EXPECT_EQ(DlgItemText(dlg, 2013), CString("km"));
        // Entering 3.704 km east and 1.852 km south converts back to x = 3.704 / 1.852 = 2 and y =
        // +1.
        fwtest::Type(&dlg, 2009, "3.704");
        fwtest::Type(&dlg, 2010, "-1.852");
        fwtest::Click(&dlg, IDOK);
    });
    EXPECT_EQ(InputTrackPoint(1, &p, nullptr), 1);
    EXPECT_NEAR(p.x, 2.0F, 1e-5);
    EXPECT_NEAR(p.y, 1.0F, 1e-5);
    script.OnDialog([](CDialog& dlg) { fwtest::Click(&dlg, IDCANCEL); });
    // Cancel answers 0 and leaves the point as the previous OK set it.
    EXPECT_EQ(InputTrackPoint(2, &p, nullptr), 0);
    EXPECT_NEAR(p.x, 2.0F, 1e-5);
}

// The third percent is varied while the others keep what the dialog fills in for three sub-tracks:
// 15.87 makes the total 100, 15.86 falls short, and 15.8705 still passes, so the check allows a
// small difference.
TEST_F(TrackDialogs, DispersePercentsMustTotalAHundred) {
    struct Case {
        const char* third;
        bool passes;
    };
    for (const Case& c : {Case{"15.87", true}, Case{"15.86", false}, Case{"15.8705", true}}) {
        SCOPED_TRACE(c.third);
        auto track = Track(kItemOvfPointsTrack, "OVF", "O1", 3);
        // The message log grows across cases, so each case compares only the messages added after
        // this point.
        const size_t before = script.Texts().size();
        script.OnDialog([&c](CDialog& dlg) {
            EXPECT_EQ(dlg.GetTemplateId(), 309U);
            fwtest::Select(&dlg, kCountCombo, "3");
            EXPECT_EQ(DlgItemText(dlg, kPercentFields[0]).str().substr(0, 5), "68.26");
            fwtest::Type(&dlg, kPercentFields[2], c.third);
            fwtest::Click(&dlg, IDOK);
            // A passing total closes the dialog; a failing one must leave it open, so the case
            // cancels it by hand.
            if (c.passes) return;
            EXPECT_TRUE(dlg.IsModalRunning());
            fwtest::Click(&dlg, IDCANCEL);
        });
        EXPECT_EQ(DisperseTrack(track.get(), -1), c.passes ? 1 : 0);
        // The dispersed and pair flags are set only when the dialog is accepted.
        EXPECT_EQ(track->m_nDispersed, c.passes ? 1 : 0);
        EXPECT_EQ(track->m_nPairs, c.passes ? 1 : 0);
        const std::vector<std::string> all = script.Texts();
        const std::vector<std::string> shown(all.begin() + static_cast<long>(before), all.end());
        const std::vector<std::string> refused{"Message|Total percent must equal 100%"};
        EXPECT_EQ(shown, c.passes ? std::vector<std::string>{} : refused);
        if (!c.passes) {
            EXPECT_EQ(HalfWidths(*track), (std::vector<float>{0.25F, 0.25F, 0.25F}));
        }
    }
}

// Tracks start undispersed. Points at a runway end get kRunwayEndHalfWidth and the rest get 0.5:
// departures start at the end, approaches finish there, touch-and-goes touch it at both ends, and
// overflights never do.
TEST_F(TrackDialogs, AFirstDispersalGivesHalfAMileButAtTheRunwayEnds) {
    struct Case {
        int item;
        int points;
        std::vector<float> widths;
    };
    const float e = kRunwayEndHalfWidth;
    const Case cases[] = {
        {kItemDepPointsTrack, 4, {e, e, 0.5F, 0.5F}},
        {kItemAppPointsTrack, 4, {0.5F, 0.5F, e, e}},
        {kItemTgoPointsTrack, 4, {e, 0.5F, 0.5F, e}},
        {kItemOvfPointsTrack, 3, {0.5F, 0.5F, 0.5F}},
        {kItemDepPointsTrack, 1, {e}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        auto track = Track(c.item, "09", "T", c.points);
        std::string firstShown;
        script.OnDialog([&firstShown](CDialog& dlg) {
            // Field 2051 shows the first point's half-width, which must match what is stored.
            firstShown = DlgItemText(dlg, 2051).str();
            fwtest::Select(&dlg, kCountCombo, "5");
            fwtest::Click(&dlg, IDOK);
        });
        EXPECT_EQ(DisperseTrack(track.get(), -1), 1);
        EXPECT_EQ(HalfWidths(*track), c.widths);
        EXPECT_NEAR(std::stof(firstShown), c.widths[0], 1e-6);
        // With five sub-tracks chosen, the fourth gets 6.3 percent.
        EXPECT_FLOAT_EQ(track->m_fPercent[3], 6.3F);
    }
}

// An already dispersed track does not get first-dispersal widths, so only the set-all entry
// changes them here.
TEST_F(TrackDialogs, CancelAfterSettingAllPointsRestoresTheHalfWidths) {
    auto track = Track(kItemOvfPointsTrack, "OVF", "O1", 3);
    track->m_nDispersed = 1;
    track->m_nPairs = 1;
    script.OnDialog([](CDialog& dlg) {
        fwtest::Type(&dlg, kSetAllField, "1.0");
        // Leaving the set-all field copies its value into the point field 2051.
        fwtest::PressTab(&dlg);
        EXPECT_EQ(std::stof(DlgItemText(dlg, 2051).str()), 1.0F);
        fwtest::Click(&dlg, IDCANCEL);
    });
    // Cancel answers 0, puts back every half-width and leaves both flags as they were.
    EXPECT_EQ(DisperseTrack(track.get(), -1), 0);
    EXPECT_EQ(HalfWidths(*track), (std::vector<float>{0.25F, 0.25F, 0.25F}));
    EXPECT_EQ(track->m_nPairs, 1);
    EXPECT_EQ(track->m_nDispersed, 1);
}

}  // namespace
