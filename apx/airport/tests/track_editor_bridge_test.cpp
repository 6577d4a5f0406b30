// The track editor's exchange on a copy of the demo study with a few tracks added: the
// lists a track view gets, tracks written back with their sub-tracks, deleted, modified
// and refused, the saved tables read again and by the flight engine, and the folders.
#include "apx/airport/track_editor_bridge.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "apx/airport/layout_values.h"
#include "apx/airport/track_record.h"
#include "apx/airport/track_seg_record.h"
#include "apx/core/values/apx_map.h"
#include "graph/tracks/display_items.h"
#include "graph/tracks/track_data_host.h"
#include "graph/tracks/track_display_dlg.h"
#include "layout_test_support.h"
#include "platform/qt/listbox.h"

namespace airporttest {
namespace {

// A view the track document takes for the editor's: its class goes by the editor view's name.
class CBridgeTestView : public CView {
    // The class record below is written out by hand rather than made by a macro, so that the name
    // it reports is the editor view's and not this class's own.
    DECLARE_DYNAMIC(CBridgeTestView)
};
// The record gives the name "CTrackView", this class's size, 0xFFFF as schema, no creation
// function and CView as base, so a runtime-class check on the name or on CView accepts this view.
const CRuntimeClass CBridgeTestView::classCBridgeTestView = {
    "CTrackView", static_cast<int>(sizeof(CBridgeTestView)), 0xFFFF, nullptr, RUNTIME_CLASS(CView)};
const CRuntimeClass* CBridgeTestView::GetRuntimeClass() const { return &classCBridgeTestView; }

// Ids are held padded with blanks, as "DW      " below shows, so each id is trimmed on the right
// before comparing with the bare id; returns the first match, or null when none matches, and the
// pointer stays owned by the list.
CInTrack* FindTrack(const TrackList& tracks, const char* id) {
    for (const auto& t : tracks) {
        CString trimmed = t->m_strTrackId;
        trimmed.TrimRight();
        if (trimmed == id) return t.get();
    }
    return nullptr;
}

// Builds a track that is only in the editor, one CSegment point per pair in the given order; y is
// negated because the editor's plane counts y southward, so the north-up pair (1, 2) becomes m_x
// 1, m_y -2.
std::unique_ptr<CInTrack> PointsTrack(const char* runway, int item, const char* id,
                                      const std::vector<std::pair<float, float>>& northUp) {
    auto track = std::make_unique<CInTrack>();
    track->m_nItem = item;
    track->m_strRunwayId = runway;
    track->m_strTrackId = id;
    for (const auto& [x, y] : northUp) {
        auto* p = new CSegment;
        p->m_x = x;
        p->m_y = -y;
        track->AddLeg(p);
    }
    return track;
}

class TrackBridge : public LayoutStudy {
protected:
    // The study starts in the units metric_ selects; the test view is added to the track document
    // before the host is fetched, so every host call in the tests sees a document shown in an
    // editor view.
    void SetUp() override {
        StartStudy(false, metric_);
        tracks = Tracks();
        ASSERT_NE(tracks, nullptr);
        ASSERT_NE(Segments(), nullptr);
        tracks->AddView(&view);
        host = graph::GetTrackDataHost();
        ASSERT_NE(host, nullptr) << "registered at start-up";
    }
    void TearDown() override {
        // The view may already be detached, as after the reopen in the writing test, so it is
        // removed only while it still has a document.
        if (view.GetDocument() != nullptr) view.GetDocument()->RemoveView(&view);
    }

    // A track record with its points segments (x, y north-up).
    void AddTrack(const CString& runway, char op, const char* id, char sub, const char* percent,
                  const std::vector<std::pair<const char*, const char*>>& points,
                  const char* delta = "0.0") {
        // Each record is flagged as user data and new and normalized before AddRecord, which
        // returns 0 when it accepts the record; the sub-track's segments go in afterwards with one
        // InsertTrackSegments call.
        CTTrack track(apx::core::kRecordUserData | apx::core::kRecordNew, true);
        track.runway = runway;
        track.operation = op;
        track.SetTrackId(id);
        track.subTrack = sub;
        track.percent = percent;
        track.delta = delta;
        track.trackType = apx::airport::PointsLetter();
        track.Normalize(true);
        ASSERT_EQ(tracks->AddRecord(nullptr, &track, TRUE, FALSE), 0u);
        // The segments live in made because records holds only raw pointers to them, so made must
        // outlive the insert below.
        std::vector<std::unique_ptr<CTTrackSeg>> made;
        CAPXDoc::Records records;
        for (const auto& [x, y] : points) {
            made.push_back(std::make_unique<CTTrackSeg>(apx::core::kRecordUserData, true));
            CTTrackSeg& seg = *made.back();
            seg.runway = track.runway;
            seg.SetTrackParts(track);
            CString number;
            // A width of 3 right-aligns the number, so segment 3 becomes "  3", the form the
            // segment keys use, as in "27      DPD      0  3".
            number.Format("%3d", static_cast<int>(made.size()));
            seg.SetNumber(number);
            seg.segType = apx::airport::SegmentLetter(3);
            // The x and y texts go in as given, north-up and in the tables' units, with no
            // conversion.
            seg.param1 = x;
            seg.param2 = y;
            records.push_back(&seg);
        }
        // InsertTrackSegments returns 0 when it takes every segment; the refusal test shows one
        // bad segment makes it insert none.
        ASSERT_EQ(tracks->InsertTrackSegments(nullptr, records), 0u);
    }
    // Departure PD from 27: a backbone and four sub-tracks, sub-track 1 half a mile north
    // with a delta of 225 ft; an overflight points track OV.
    void AddFixtureTracks() {
        const std::vector<std::pair<const char*, const char*>> backbone{
            {"1.0", "2.0"}, {"3.0", "2.0"}, {"5.0", "4.0"}};
        AddTrack("27", 'D', "PD", '0', "60", backbone);
        AddTrack("27", 'D', "PD", '1', "10", {{"1.0", "2.5"}, {"3.0", "2.5"}, {"5.0", "4.5"}},
                 "225.0");
        for (char sub : {'2', '3', '4'}) AddTrack("27", 'D', "PD", sub, "10", backbone);
        AddTrack(apx::airport::OverflightRunwayId(), apx::airport::OverflightLetter(), "OV", '0',
                 "100", {{"0.0", "0.0"}, {"2.0", "2.0"}});
    }
    // rfind at position 0 is a prefix test, so only keys starting with prefix are kept, in the
    // order Keys returns them.
    Strings KeysOf(CStaticDoc* doc, const std::string& prefix) {
        Strings out;
        for (const std::string& key : Keys(*doc))
            if (key.rfind(prefix, 0) == 0) out.push_back(key);
        return out;
    }
    // The refusal test expects this title as the caption of the "Track does not exsit" message.
    std::string AppTitle() { return app.App().m_pszAppName.str(); }

    CBridgeTestView view;
    CTrackDoc* tracks = nullptr;
    graph::TrackDataHost* host = nullptr;
};

// The editor takes and gives every value as the tables hold it, nautical miles and feet,
// whatever units the study shows: the same in a study kept in feet and one kept in metres.
using TrackBridgeInUnits = InStudyUnits<TrackBridge>;
// The Bool parameter runs each TEST_P twice, once in feet and once in metres, and UnitsName names
// each run.
INSTANTIATE_TEST_SUITE_P(Units, TrackBridgeInUnits, ::testing::Bool(), UnitsName);

TEST_P(TrackBridgeInUnits, FillsAViewsRunwayAndTrackLists) {
    AddFixtureTracks();
    RunwayList runways;
    TrackList list;
    // FillLists fills both lists from the tables for the view; the runway list holds the demo's
    // three runways, including helipad H1.
    host->FillLists(&view, runways, list);

    // Each end is padded to eight characters; the ends are sorted because the order of the list is
    // not checked.
    ASSERT_EQ(runways.size(), 3u);
    Strings ends;
    for (const auto& r : runways)
        ends.push_back(std::string(r->m_strEnd1.str()) + "/" + r->m_strEnd2.str());
    std::sort(ends.begin(), ends.end());
    EXPECT_EQ(ends, (Strings{"04      /22      ", "09      /27      ", "H1      /H1     $"}));
    for (const auto& r : runways) {
        EXPECT_EQ(r->m_bShown, 1);
        // A helipad's two ends are one point, so both coordinates are compared with its first end.
        if (r->IsHelipad()) {
            EXPECT_FLOAT_EQ(r->m_x1, 0.5f);
            EXPECT_FLOAT_EQ(r->m_y1, -0.4f);
            EXPECT_EQ(r->m_x2, r->m_x1);
            EXPECT_EQ(r->m_y2, r->m_y1);
            EXPECT_EQ(r->m_fWidth, 100);
        } else if (r->m_strEnd1 == "09      ") {
            EXPECT_FLOAT_EQ(r->m_x1, -0.7406f);
            EXPECT_FLOAT_EQ(r->m_x2, 0.7406f);
            EXPECT_EQ(r->m_nApproach2, 500);
            EXPECT_EQ(r->m_nApproach1 + r->m_nTakeoff1 + r->m_nTakeoff2, 0);
            EXPECT_EQ(r->m_fWidth, 150);
        } else {
            EXPECT_FLOAT_EQ(r->m_y1, 0.9f);  // 04 lies south of the origin
        }
    }

    const CInTrack* pd = FindTrack(list, "PD");
    ASSERT_NE(pd, nullptr);
    // The four sub-track records of PD merge into the one backbone entry, which carries their
    // percents and spread.
    EXPECT_EQ(std::count_if(list.begin(), list.end(),
                            [pd](const auto& t) { return t->m_strTrackId == pd->m_strTrackId; }),
              1)
        << "the sub-track records are no tracks of their own";
    EXPECT_EQ(pd->m_nItem, kItemDepPointsTrack);
    EXPECT_EQ(pd->m_nKind, 1);
    // Sub-tracks 1 to 4 form two pairs about the backbone, so the count is 2 and the track is
    // marked dispersed.
    EXPECT_EQ(pd->m_nPairs, 2);
    EXPECT_EQ(pd->m_nDispersed, 1);
    EXPECT_EQ(pd->m_nUnwritten + pd->m_nEdited, 0);
    // The percents of sub-tracks 0 to 4 come in sub-track order; the slots with no record stay 0.
    const float percents[] = {60, 10, 10, 10, 10, 0, 0, 0, 0};
    for (int s = 0; s < kSubTrackCount; ++s) EXPECT_FLOAT_EQ(pd->m_fPercent[s], percents[s]) << s;
    ASSERT_EQ(pd->GetLegCount(), 3);
    EXPECT_FLOAT_EQ(pd->GetPoint(0)->m_x, 1.0f);
    EXPECT_FLOAT_EQ(pd->GetPoint(0)->m_y, -2.0f);
    // The half width covers all pairs: the 0.5 nmi offset of sub-track 1 times the two pairs.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(pd->GetPoint(i)->m_fHalfWidth, 1.0f, 1e-5) << "0.5 times 2 pairs";

    const CInTrack* ov = FindTrack(list, "OV");
    ASSERT_NE(ov, nullptr);
    EXPECT_EQ(ov->m_nItem, kItemOvfPointsTrack);

    // The demo's vector tracks: a sub-track of DW on its own, its turn in radians.
    int dw = 0;
    for (const auto& t : list) {
        if (t->m_strTrackId != "DW      ") continue;
        ++dw;
        EXPECT_EQ(t->m_nKind, 0);
        EXPECT_EQ(t->m_nItem, kItemDepVectorTrack);
        // The spread sub-tracks: 2.5 nmi, a turn of 5 nmi radius, 12 nmi.
        if (t->GetLegCount() != 3) continue;
        EXPECT_FLOAT_EQ(t->GetLeg(0)->m_fLength, 2.5f);
        EXPECT_FLOAT_EQ(t->GetLeg(1)->m_fRadius, 5.0f);
        EXPECT_FLOAT_EQ(t->GetLeg(2)->m_fLength, 12.0f);
    }
    EXPECT_EQ(dw, 3);
    const CInTrack* dn = FindTrack(list, "DN");
    ASSERT_NE(dn, nullptr);
    ASSERT_EQ(dn->GetLegCount(), 3);
    EXPECT_EQ(dn->GetLeg(1)->m_nKind, CSegVector::kRightTurn);
    // 1.5707963 rad is a 90 degree right turn of radius 1.5 nmi, followed by a 10 nmi straight
    // leg.
    EXPECT_NEAR(dn->GetLeg(1)->m_fAngle, 1.5707963f, 1e-6);
    EXPECT_FLOAT_EQ(dn->GetLeg(1)->m_fRadius, 1.5f);
    EXPECT_FLOAT_EQ(dn->GetLeg(2)->m_fLength, 10.0f);
    const CInTrack* ha = FindTrack(list, "HA");
    ASSERT_NE(ha, nullptr);
    // HA, a helipad approach, carries its delta of 225 into m_fDelta.
    EXPECT_FLOAT_EQ(ha->m_fDelta, 225.0f);
    EXPECT_EQ(ha->m_nItem, kItemAppVectorTrack);
}

TEST_F(TrackBridge, OverflightVectorTracksAreNotShown) {
    using apx::airport::GraphTrackItem;
    // The operation letter and the points flag pick the display item; an overflight flown by
    // vectors maps to -1, meaning no item.
    EXPECT_EQ(GraphTrackItem('D', true), kItemDepPointsTrack);
    EXPECT_EQ(GraphTrackItem('A', false), kItemAppVectorTrack);
    EXPECT_EQ(GraphTrackItem('T', false), kItemTgoVectorTrack);
    EXPECT_EQ(GraphTrackItem('X', true), kItemTaxPointsTrack);
    EXPECT_EQ(GraphTrackItem('V', true), kItemOvfPointsTrack);
    EXPECT_EQ(GraphTrackItem('V', false), -1);
    EXPECT_EQ(GraphTrackItem('F', true), kItemSelectedTrack);

    // A vector overflight record yields no graph track at all, so such tracks never reach the
    // lists FillLists builds.
    CTTrack record(apx::core::kRecordUserData, true);
    record.runway = apx::airport::OverflightRunwayId();
    record.operation = apx::airport::OverflightLetter();
    record.trackType = apx::airport::VectorsLetter();
    apx::airport::TrackEditorBridge bridge(*tracks, &view);
    EXPECT_EQ(bridge.MakeGraphTrack(record), nullptr);
}

TEST_P(TrackBridgeInUnits, WritesADispersedTrackWithItsSubTracksAndDeletesIt) {
    // The new track has one pair and a half width of 0.5, so its sub-tracks 1 and 2 lie 0.5 nmi to
    // either side, carrying 80 %, 10 % and 10 %.
    auto track = PointsTrack("09", kItemAppPointsTrack, "NEW", {{0, 0}, {2, 0}});
    track->m_nDispersed = 1;
    track->m_nPairs = 1;
    track->m_nEdited = 1;
    track->m_fPercent[0] = 80;
    track->m_fPercent[1] = track->m_fPercent[2] = 10;
    for (int i = 0; i < 2; ++i) track->GetPoint(i)->m_fHalfWidth = 0.5f;
    // WriteNewTrack returns 1 when it writes the track; the script's texts are printed to show any
    // message it raised.
    ASSERT_EQ(host->WriteNewTrack(&view, *track), 1) << ::testing::PrintToString(script.Texts());
    // A written track is marked as neither unwritten nor edited.
    EXPECT_EQ(track->m_nUnwritten + track->m_nEdited, 0);
    // A key is the runway padded to eight, the operation letter, the id padded to eight and the
    // sub-track, so one record is made per sub-track.
    EXPECT_EQ(KeysOf(tracks, "09      ANEW"),
              (Strings{"09      ANEW     0", "09      ANEW     1", "09      ANEW     2"}));
    // Two points for each of three sub-tracks give six segment records.
    EXPECT_EQ(KeysOf(Segments(), "09      ANEW").size(), 6u)
        << ::testing::PrintToString(script.Texts());
    ASSERT_TRUE(app.App().SaveStudy(nullptr));

    // The normal of (0, 0) to (2, 0) in the editor's plane points south: sub-track 1 lies
    // opposite it, to the north.
    EXPECT_EQ(TableRows("trk_segs.dbf", "|NEW"),
              (Strings{"09|A|NEW|0|1|P|0.0000|0.0000", "09|A|NEW|0|2|P|2.0000|0.0000",
                       "09|A|NEW|1|1|P|0.0000|0.5000", "09|A|NEW|1|2|P|2.0000|0.5000",
                       "09|A|NEW|2|1|P|0.0000|-0.5000", "09|A|NEW|2|2|P|2.0000|-0.5000"}));
    // The written track records keep the percents and a delta of 0.0.
    EXPECT_EQ(
        TableRows("track.dbf", "|NEW"),
        (Strings{"09|A|NEW|0|80.00|P|0.0", "09|A|NEW|1|10.00|P|0.0", "09|A|NEW|2|10.00|P|0.0"}));

    // Saved tables open again without a question, and the flight engine reads them.
    const std::size_t shown = script.Messages().size();
    // The view is detached before the study closes; the reopen makes a new document, so both
    // document pointers are fetched again.
    tracks->RemoveView(&view);
    ASSERT_TRUE(app.App().CloseStudy());
    ASSERT_TRUE(app.App().OpenStudy(Study("study.apx").string()));
    tracks = Tracks();
    ASSERT_NE(tracks, nullptr);
    ASSERT_NE(Segments(), nullptr);
    EXPECT_EQ(script.Messages().size(), shown) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(KeysOf(Segments(), "09      ANEW").size(), 6u);
    // The token printed by starttoken, trimmed, is passed to the flight run along with the program
    // folder, the study folder with a trailing slash, the scenario and the case.
    const QString token = QString::fromStdString(RunProgram("starttoken", {})).trimmed();
    int status = -1;
    RunProgram("flight",
               {"F", QString(APX_BIN_DIR) + "/", QString::fromStdString(study_.string() + "/"),
                "SCEN1", "CASE1", token},
               &status);
    EXPECT_EQ(status, 0);
    std::ifstream log(study_ / "SCEN1" / "Error&Warning.txt");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // The run must exit with status 0 and leave no line marked "E> " in its error and warning
    // file.
    EXPECT_EQ(text.find("E> "), std::string::npos) << text;

    // Deleting takes every record of the track, runway end and operation, and their segments.
    tracks->AddView(&view);
    ASSERT_EQ(host->DeleteTrack(&view, *track), 1);
    // A deleted track is marked unwritten, so the editor sees it as no longer in the tables.
    EXPECT_EQ(track->m_nUnwritten, 1);
    EXPECT_TRUE(KeysOf(tracks, "09      ANEW").empty());
    EXPECT_TRUE(KeysOf(Segments(), "09      ANEW").empty());
    EXPECT_EQ(KeysOf(tracks, "09      AAP").size(), 1u) << "other tracks of the runway end stay";
}

TEST_P(TrackBridgeInUnits, ModifyingATrackMakesItsSubTracksAnew) {
    AddFixtureTracks();
    RunwayList runways;
    TrackList list;
    host->FillLists(&view, runways, list);
    CInTrack* pd = FindTrack(list, "PD");
    ASSERT_NE(pd, nullptr);
    // An m_y of -6 in the editor's plane is 6 north, read back below as param2 6.0 of the third
    // backbone segment.
    pd->GetPoint(2)->m_y = -6.0f;  // the last point moved north
    // Going from two pairs to one with percents 50/25/25 leaves only sub-tracks 0 to 2; the
    // records of sub-tracks 3 and 4 are gone.
    pd->m_nPairs = 1;
    pd->m_fPercent[0] = 50;
    pd->m_fPercent[1] = pd->m_fPercent[2] = 25;
    ASSERT_EQ(host->ModifyTrack(&view, *pd), 1) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(KeysOf(tracks, "27      DPD"),
              (Strings{"27      DPD      0", "27      DPD      1", "27      DPD      2"}));
    auto backbone = Stored<CTTrackSeg>(*Segments(), "27      DPD      0  3");
    ASSERT_NE(backbone, nullptr);
    EXPECT_DOUBLE_EQ(std::atof(backbone->param2), 6.0);
    auto sub1 = Stored<CTTrack>(*tracks, "27      DPD      1");
    ASSERT_NE(sub1, nullptr);
    EXPECT_DOUBLE_EQ(std::atof(sub1->percent), 25.0);
    // Sub-track 1 is made anew from all three backbone points, not only from its old records.
    EXPECT_EQ(KeysOf(Segments(), "27      DPD      1").size(), 3u);

    // Saved: the points as they were but the one moved; the single pair lies 1 nmi off the
    // backbone (0.5 nmi read from sub-track 1 times the 2 pairs it had), north and south of
    // the first leg, which runs east; sub-track 1 keeps its delta.
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    // Sub-track 1 starts at (1, 3) and sub-track 2 at (1, 1), each 1 nmi from the backbone's (1,
    // 2); only these rows are looked for, not the whole table.
    const Strings rows = TableRows("trk_segs.dbf", "|PD|");
    for (const char* row : {"27|D|PD|0|1|P|1.0000|2.0000", "27|D|PD|0|2|P|3.0000|2.0000",
                            "27|D|PD|0|3|P|5.0000|6.0000", "27|D|PD|1|1|P|1.0000|3.0000",
                            "27|D|PD|2|1|P|1.0000|1.0000"})
        EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end())
            << row << "\n"
            << ::testing::PrintToString(rows);
    // Only sub-track 1 keeps the 225.0 delta it had; the others are written with 0.0.
    EXPECT_EQ(
        TableRows("track.dbf", "|PD|"),
        (Strings{"27|D|PD|0|50.00|P|0.0", "27|D|PD|1|25.00|P|225.0", "27|D|PD|2|25.00|P|0.0"}));
}

// Far from the origin a kilometre text rounds to other nautical miles: a track added and then
// rewritten unchanged keeps its points to the last digit.
TEST_P(TrackBridgeInUnits, ATrackRewrittenUnchangedKeepsItsPoints) {
    // In the editor's plane the point's y reads as -176.5160, checked below before the track is
    // rewritten.
    AddTrack("09", 'A', "FAR", '0', "100", {{"-199.9694", "176.5160"}, {"-0.7406", "0.0"}});
    RunwayList runways;
    TrackList list;
    host->FillLists(&view, runways, list);
    CInTrack* far = FindTrack(list, "FAR");
    ASSERT_NE(far, nullptr);
    ASSERT_EQ(far->GetLegCount(), 2);
    EXPECT_FLOAT_EQ(far->GetPoint(0)->m_x, -199.9694f);
    EXPECT_FLOAT_EQ(far->GetPoint(0)->m_y, -176.5160f);
    // RewriteTrack returns 1 for a stored track it writes back; the saved rows must match the
    // texts given to the last digit.
    ASSERT_EQ(host->RewriteTrack(&view, *far), 1) << ::testing::PrintToString(script.Texts());
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    EXPECT_EQ(TableRows("trk_segs.dbf", "|FAR|"),
              (Strings{"09|A|FAR|0|1|P|-199.9694|176.5160", "09|A|FAR|0|2|P|-0.7406|0.0000"}));
}

TEST_F(TrackBridge, RefusesBadTracksAndWritesNothing) {
    // The study is saved first so that the bytes of both tables can be compared after the
    // refusals.
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    const std::string trackBytes = FileBytes("track.dbf"), segmentBytes = FileBytes("trk_segs.dbf");

    // The 1000 points zigzag by 0.01 nmi; a single point is too few and 1000 are too many for the
    // segment count.
    std::vector<std::pair<float, float>> many;
    for (int i = 0; i < 1000; ++i)
        many.push_back({static_cast<float>(i) * 0.01f, static_cast<float>(i % 2) * 0.01f});
    for (const auto& points : {std::vector<std::pair<float, float>>{{1, 1}}, many}) {
        auto track = PointsTrack("09", kItemAppPointsTrack, "BAD", points);
        const std::size_t before = script.Messages().size();
        EXPECT_EQ(host->WriteNewTrack(&view, *track), 0) << points.size();
        // Each refusal shows exactly one warning, captioned "Message".
        ASSERT_EQ(script.Messages().size(), before + 1);
        EXPECT_EQ(script.Messages().back().caption, "Message");
        EXPECT_EQ(script.Messages().back().text, "Invalide number of track segments");
        EXPECT_EQ(script.Messages().back().type & MB_ICONMASK, MB_ICONWARNING);
    }
    // ModifyTrack applies the same count check even to AP, a track the study already holds.
    auto single = PointsTrack("09", kItemAppPointsTrack, "AP", {{1, 1}});
    EXPECT_EQ(host->ModifyTrack(&view, *single), 0);
    EXPECT_EQ(script.Messages().back().text, "Invalide number of track segments");

    auto missing = PointsTrack("09", kItemAppPointsTrack, "NONE", {{0, 0}, {1, 1}});
    // RewriteTrack refuses a track the tables do not hold, under the application's title.
    EXPECT_EQ(host->RewriteTrack(&view, *missing), 0);
    EXPECT_EQ(script.Messages().back().text, "Track does not exsit");
    EXPECT_EQ(script.Messages().back().caption, AppTitle());
    auto vectors = PointsTrack("09", kItemAppVectorTrack, "VEC", {{0, 0}, {1, 1}});
    // An m_nKind of 0 marks a vector track, and WriteNewTrack refuses it; the message is not
    // checked.
    vectors->m_nKind = 0;
    EXPECT_EQ(host->WriteNewTrack(&view, *vectors), 0);

    // After every refusal no BAD record exists, and a fresh save leaves both files byte for byte
    // as before.
    EXPECT_TRUE(KeysOf(tracks, "09      ABAD").empty());
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    EXPECT_EQ(FileBytes("track.dbf"), trackBytes);
    EXPECT_EQ(FileBytes("trk_segs.dbf"), segmentBytes);
}

TEST_F(TrackBridge, APointTheTableCannotHoldRefusesTheWholeTrack) {
    AddFixtureTracks();
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    const std::string trackBytes = FileBytes("track.dbf"), segmentBytes = FileBytes("trk_segs.dbf");
    // Each refusal must show exactly one message, captioned "Input error -…", naming the field and
    // the range -999.0000 to 999.0000.
    const auto refusedWith = [this](std::size_t before, const std::string& field) {
        ASSERT_EQ(script.Messages().size(), before + 1) << ::testing::PrintToString(script.Texts());
        const auto& shown = script.Messages().back();
        EXPECT_EQ(shown.caption.rfind("Input error -", 0), 0u) << shown.caption;
        EXPECT_NE(
            shown.text.find("field " + field + "  should be between -999.0000  and   999.0000."),
            std::string::npos)
            << shown.text;
    };

    // A new track: its middle point 1500 nautical miles west.
    auto far = PointsTrack("09", kItemAppPointsTrack, "FAR", {{0, 0}, {-1500, 1}, {2, 2}});
    std::size_t before = script.Messages().size();
    EXPECT_EQ(host->WriteNewTrack(&view, *far), 0);
    // x goes to PARAM1, so the point 1500 west is refused there, and neither the track records nor
    // its segments are written.
    refusedWith(before, "PARAM1");
    EXPECT_TRUE(KeysOf(tracks, "09      AFAR").empty());
    EXPECT_TRUE(KeysOf(Segments(), "09      AFAR").empty());

    // A stored track rewritten, and modified, with a point moved out of reach.
    RunwayList runways;
    TrackList list;
    host->FillLists(&view, runways, list);
    CInTrack* pd = FindTrack(list, "PD");
    ASSERT_NE(pd, nullptr);
    // The stored PD is moved out of range in the editor only, and both the rewrite and the modify
    // refuse it.
    pd->GetPoint(1)->m_x = -1500.0f;
    before = script.Messages().size();
    EXPECT_EQ(host->RewriteTrack(&view, *pd), 0);
    refusedWith(before, "PARAM1");
    before = script.Messages().size();
    EXPECT_EQ(host->ModifyTrack(&view, *pd), 0);
    refusedWith(before, "PARAM1");

    // A backbone within reach whose sub-track is not.
    auto edge = PointsTrack("09", kItemAppPointsTrack, "EDGE", {{0, 998.8f}, {2, 998.8f}});
    // The backbone at y 998.8 is in range, but sub-track 1, half a width of 0.5 to the north,
    // falls at 999.3 and so is refused on PARAM2.
    edge->m_nDispersed = 1;
    edge->m_nPairs = 1;
    edge->m_fPercent[0] = 80;
    edge->m_fPercent[1] = edge->m_fPercent[2] = 10;
    for (int i = 0; i < 2; ++i) edge->GetPoint(i)->m_fHalfWidth = 0.5f;
    before = script.Messages().size();
    EXPECT_EQ(host->WriteNewTrack(&view, *edge), 0);
    refusedWith(before, "PARAM2");
    // The whole track is refused, so not even the in-range backbone record is written.
    EXPECT_TRUE(KeysOf(tracks, "09      AEDGE").empty());

    // Segments handed in with one refused insert none of them.
    CTTrack owner(apx::core::kRecordUserData, true);
    // The owner's fields fill in the segments' track parts; PD's stored sub-track 0 already holds
    // segments 1 to 3.
    owner.runway = "27";
    owner.operation = 'D';
    owner.SetTrackId("PD");
    owner.subTrack = '0';
    owner.trackType = apx::airport::PointsLetter();
    owner.Normalize(true);
    std::vector<std::unique_ptr<CTTrackSeg>> made;
    CAPXDoc::Records records;
    for (const char* x : {"1.0", "-1500.0", "2.0"}) {
        made.push_back(std::make_unique<CTTrackSeg>(apx::core::kRecordUserData, true));
        CTTrackSeg& seg = *made.back();
        seg.runway = owner.runway;
        seg.SetTrackParts(owner);
        // Numbers 11 to 13 do not collide with PD's segments 1 to 3.
        seg.SetNumber(CString(std::to_string(made.size() + 10).c_str()));
        seg.segType = apx::airport::SegmentLetter(3);
        seg.param1 = x;
        seg.param2 = "0.0";
        seg.Normalize(true);
        records.push_back(&seg);
    }
    before = script.Messages().size();
    // A nonzero return is the refusal; the one message names PARAM1, and PD's sub-track 0 still
    // has exactly its three segments.
    EXPECT_NE(tracks->InsertTrackSegments(nullptr, records), 0u);
    ASSERT_EQ(script.Messages().size(), before + 1);
    EXPECT_NE(script.Messages().back().text.find("PARAM1"), std::string::npos)
        << script.Messages().back().text;
    EXPECT_EQ(KeysOf(Segments(), "27      DPD      0").size(), 3u);

    // A save after every refusal leaves both tables as they were before.
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    EXPECT_EQ(FileBytes("track.dbf"), trackBytes);
    EXPECT_EQ(FileBytes("trk_segs.dbf"), segmentBytes);
}

TEST_F(TrackBridge, PathsNameTheStudyAndOutputFolders) {
    graph::GraphPaths paths;
    // With no output folder set, the case path is the study folder with a trailing slash, the map
    // holds the study map's values, and the origin latitude is set.
    host->InitPaths(paths);
    const std::string study = study_.string() + "/";
    EXPECT_EQ(paths.studyPath, study);
    EXPECT_EQ(paths.apxPath, app.App().GetProgramFolder());
    EXPECT_EQ(paths.casePath, study);
    EXPECT_EQ(paths.map.Values(), apx::core::StudyMap().Values());
    EXPECT_NE(paths.map.OriginLatDegrees(), 0.0);

    // The folder name is trimmed of its blanks and joined to the study path, and the output path
    // follows the case path.
    app.App().SetOutputGraphicsDir("OUT1    ");
    host->InitPaths(paths);
    EXPECT_EQ(paths.casePath, study + "OUT1/");
    EXPECT_EQ(paths.outputPath, paths.casePath);

    // With ".." the case and output paths are left empty while the study path stays.
    app.App().SetOutputGraphicsDir("..");
    host->InitPaths(paths);
    EXPECT_EQ(paths.studyPath, study);
    EXPECT_TRUE(paths.casePath.empty());
    EXPECT_TRUE(paths.outputPath.empty());
}

TEST_F(TrackBridge, TheTrackDisplayControlListsTheDemoRunwayEnds) {
    RunwayList runways;
    TrackList list;
    host->FillLists(&view, runways, list);
    graph::CTrackOptions opts;
    const graph::CTrackOptions before = opts;
    Strings rows;
    // The dialog's controls are read and clicked from inside the callback while it runs; its
    // picture is saved before any click changes it.
    script.OnDialog([&rows](CDialog& dlg) {
        auto& ends = dlg.GetDlgItemAs<CListBox>(2094);
        for (int i = 0; i < ends.GetCount(); ++i) {
            CString text;
            ends.GetText(i, text);
            rows.push_back(text.str());
        }
        EXPECT_FALSE(fwtest::SavePng(dlg, "track_display_control_demo").isEmpty());
        fwtest::ClickRow(&dlg, 2094, 0);
        fwtest::ClickRow(&dlg, 2090, 1);
        fwtest::Click(&dlg, IDCANCEL);
    });
    // Cancel makes RunTrackDisplayDlg return false.
    EXPECT_FALSE(graph::RunTrackDisplayDlg(
        opts.m_ItemEnable.data(), &runways, opts.m_ItemColor.data(), opts.m_ItemName.data(),
        opts.m_ItemWidth.data(), opts.m_ItemStyle.data(), nullptr));
    std::sort(rows.begin(), rows.end());
    // The helipad's one end is listed once, so five ends appear for the three runways.
    EXPECT_EQ(rows, (Strings{"04", "09", "22", "27", "H1"}));
    // After the cancel the options keep their saved values, and every runway's first end is still
    // shown.
    EXPECT_TRUE(opts.SameSavedValues(before));
    for (const auto& r : runways) EXPECT_EQ(r->m_bEnd1Shown, 1);
}

}  // namespace
}  // namespace airporttest
