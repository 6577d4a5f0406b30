// The track and segment forms driven offscreen on a copy of the demo study: the operations
// offered for each start, a new segment's number, the read-only state while the track
// editor's view shows the tracks, and both forms rendered.
#include "apx/airport/track_forms.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "apx/airport/layout_values.h"
#include "apx/airport/runway_forms.h"
#include "apx/airport/track_record.h"
#include "apx/airport/track_seg_record.h"
#include "apx/res/ids.h"
#include "graph/tracks/track_view.h"
#include "layout_test_support.h"
#include "platform/qt/combobox.h"
#include "platform/qt/listbox.h"

namespace airporttest {
namespace {

class TrackForms : public LayoutStudy {
protected:
    // Reads the combo's item texts in their order.
    Strings Entries(CWnd* form, int id) const {
        auto& combo = form->GetDlgItemAs<CComboBox>(id);
        Strings out;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString text;
            combo.GetLBText(i, text);
            out.push_back(text.str());
        }
        return out;
    }
    // Whether the Edit menu greys the item whose text starts with `item`.
    bool Greyed(const std::string& item) const {
        // Only the first item whose text starts with item is judged; it is greyed when its text
        // ends in "(disabled)" and is longer than 11 characters.
        for (const std::string& text : fwtest::MenuItems("&Edit"))
            if (text.rfind(item, 0) == 0)
                return text.size() > 11 && text.substr(text.size() - 10) == "(disabled)";
        // With no such item the test fails and false is returned.
        ADD_FAILURE() << "no menu item " << item;
        return false;
    }
    // The study with the overflight and segment below, and the form of `templateId` on it.
    template <class Form>
    Form* OpenWithOverflight(unsigned templateId) {
        // The records are added before the form opens, so the form lists them from the start.
        StartStudy(false);
        AddOverflightAndSegment();
        return OpenForm<Form>(templateId);
    }
    // An overflight on the pseudo-runway and a fourth segment for 27 D DN 0.
    void AddOverflightAndSegment() {
        CTrackDoc* tracks = Tracks();
        ASSERT_NE(tracks, nullptr);
        // The overflight goes on the pseudo-runway as a points track with id OVER.
        CTTrack over(apx::core::kRecordUserData | apx::core::kRecordNew, true);
        over.runway = apx::airport::OverflightRunwayId();
        over.operation = apx::airport::OverflightLetter();
        over.SetTrackId("OVER");
        over.trackType = apx::airport::PointsLetter();
        over.Normalize(true);
        ASSERT_EQ(tracks->AddRecord(nullptr, &over, TRUE, FALSE), 0u);
        CTTrackSeg fourth(apx::core::kRecordUserData, true);
        // SplitKey fills the runway, operation, track, sub-track and number from one key; DN
        // already holds segments 1 to 3, so this one is 4.
        fourth.SplitKey("27      DDN      0  4");
        fourth.param1 = "2.0";
        CAPXDoc::Records records{&fourth};
        ASSERT_EQ(tracks->InsertTrackSegments(nullptr, records), 0u);
    }
    // The pseudo-runway's id comes last in the runway combo.
    const std::string ovf = apx::airport::OverflightRunwayId().str();
};

TEST_F(TrackForms, OperationsOfferedFollowTheStart) {
    auto* form = OpenWithOverflight<CTrackForm>(IDR_TRACK_TEMPLATE);
    ASSERT_NE(form, nullptr);
    // Combo 677 lists every start; each row reads as operation, padded id and sub-track.
    EXPECT_EQ(Entries(form, 677),
              (Strings{"04      ", "09      ", "22      ", "27      ", "H1      ", ovf}));

    fwtest::Select(form, 677, "H1      ");
    // A helipad offers APP, DEP and TAX, and field 630 is labelled as a direction, here 225.0.
    EXPECT_EQ(Rows(form), (Strings{"A-HA      -0", "D-HD      -0"}));
    EXPECT_EQ(Entries(form, 485), (Strings{"APP", "DEP", "TAX"}));
    EXPECT_STREQ(Text(form, 635), "Direction (deg)");
    EXPECT_STREQ(Text(form, 630), " 225.0");
    EXPECT_TRUE(Enabled(form, 630));

    fwtest::Select(form, 677, "27      ");
    EXPECT_EQ(Entries(form, 485), (Strings{"DEP", "APP", "TGO"}));
    EXPECT_STREQ(Text(form, 635), "Delta Distance (ft)");
    // With a stored track selected the operation combo is disabled.
    EXPECT_FALSE(Enabled(form, 485)) << "a stored track keeps its operation";

    fwtest::Select(form, 677, ovf.c_str());
    EXPECT_EQ(Rows(form), Strings{"V-OVER    -0"});
    // The pseudo-runway also offers OVF; for a points track field 630 is hidden, the id field is
    // disabled and Add Record is greyed.
    EXPECT_EQ(Entries(form, 485), (Strings{"DEP", "APP", "TGO", "OVF"}));
    EXPECT_STREQ(Text(form, 697), "Points");
    EXPECT_FALSE(Visible(form, 630));
    EXPECT_FALSE(Enabled(form, 492)) << "a points track is named in the track editor";
    EXPECT_TRUE(Greyed("&Add Record"));
}

TEST_F(TrackForms, ANewSegmentTakesTheNextNumber) {
    auto* form = OpenWithOverflight<CTrackSegForm>(IDR_TRACK_SEGMENTS);
    ASSERT_NE(form, nullptr);
    fwtest::Select(form, 677, "27      ");
    EXPECT_STREQ(Text(form, 619), "Runway");
    fwtest::Select(form, 700, "D-DN      -0");
    // The segment added in setup shows as row 4.
    EXPECT_EQ(Rows(form), (Strings{"  1", "  2", "  3", "  4"}));
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    // A new segment's number is one past the last, padded to three like the stored ones.
    EXPECT_STREQ(Text(form, 492), "  5");
    // A right turn relabels 699 as the turn angle and 698 as the turn radius.
    fwtest::Select(form, 420, "Right-Turn");
    EXPECT_STREQ(Text(form, 632), "Turn Angle (deg)");
    EXPECT_STREQ(Text(form, 633), "Turn Radius (nmi)");
    fwtest::Type(form, 699, "90");
    fwtest::Type(form, 698, "1.5");
    ASSERT_NO_FATAL_FAILURE(CommitQuietly());
    const auto stored = Stored<CTTrackSeg>(*CTrackSegDoc::GetOpen(), "27      DDN      0  5");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->segType, 'R');
    // A turn's record type is R, and its radius is stored in param2, padded to eight characters
    // with four decimals.
    EXPECT_STREQ(stored->param2, "  1.5000");

    // A turn's radius becomes a straight leg's length.
    fwtest::Select(form, 420, "Straight");
    EXPECT_STREQ(Text(form, 699), "  1.5000");
    EXPECT_FALSE(Visible(form, 698));

    // Label 619 follows the start chosen: Runway, Helipad, or empty for the pseudo-runway.
    fwtest::Select(form, 677, "H1      ");
    EXPECT_STREQ(Text(form, 619), "Helipad");
    fwtest::Select(form, 677, ovf.c_str());
    EXPECT_STREQ(Text(form, 619), "");
}

TEST_F(TrackForms, TheTrackEditorMakesTheLayoutFormsReadOnly) {
    StartStudy(false);
    auto* runways = OpenForm<CRwyForm>(IDR_RUNWAY_TEMPLATE);
    auto* ends = OpenForm<CRwyEndForm>(IDR_RWY_END_TEMPLATE);
    auto* segments = OpenForm<CTrackSegForm>(IDR_TRACK_SEGMENTS);
    auto* tracks = OpenForm<CTrackForm>(IDR_TRACK_TEMPLATE);
    ASSERT_TRUE(runways && ends && segments && tracks);
    fwtest::Select(segments, 677, "27      ");
    fwtest::Select(segments, 700, "D-DN      -0");
    fwtest::Select(tracks, 677, "27      ");
    ASSERT_TRUE(Enabled(tracks, 492));
    ASSERT_TRUE(Enabled(segments, 699));
    EXPECT_FALSE(Greyed("&Add Record"));

    CTrackDoc* doc = CTrackDoc::GetOpen();
    CTrackView editor;
    // Adding a CTrackView to the track document counts as the editor being open.
    doc->AddView(&editor);
    EXPECT_TRUE(CTrackDoc::IsInputGraphicsOpen());
    // While the editor is open every editing field of both forms is disabled, every editing
    // command is greyed, and the runway and runway end forms are read-only.
    for (int id : {485, 492, 486, 438, 697, 630}) EXPECT_FALSE(Enabled(tracks, id)) << id;
    for (int id : {492, 420, 699, 698}) EXPECT_FALSE(Enabled(segments, id)) << id;
    for (const char* item :
         {"&Add Record", "&Delete Records", "C&ut Records", "&Paste Records", "Co&mmit Record"})
        EXPECT_TRUE(Greyed(item)) << item;
    for (int id : {IDC_RWY_END1, IDC_RWY_END2, IDC_RWY_WIDTH})
        EXPECT_FALSE(Enabled(runways, id)) << id;
    for (int id : {IDC_END_X, IDC_END_Y, IDC_END_APP, IDC_END_TKO})
        EXPECT_FALSE(Enabled(ends, id)) << id;
    EXPECT_TRUE(runways->IsReadOnly());
    EXPECT_TRUE(ends->IsReadOnly());

    // Once the view is removed the fields and commands come back and the forms are editable again.
    doc->RemoveView(&editor);
    EXPECT_FALSE(CTrackDoc::IsInputGraphicsOpen());
    EXPECT_TRUE(Enabled(tracks, 492));
    EXPECT_TRUE(Enabled(tracks, 438));
    EXPECT_TRUE(Enabled(segments, 699));
    EXPECT_FALSE(Greyed("&Add Record"));
    EXPECT_FALSE(runways->IsReadOnly());
    EXPECT_FALSE(ends->IsReadOnly());
}

// Points tracks are deleted in the track editor only: of three tracks chosen, the points
// track stays, the two others go, and the user is told once.
TEST_F(TrackForms, DeletingLeavesPointsTracksToTheTrackEditor) {
    StartStudy(false);
    CTrackDoc* tracks = Tracks();
    ASSERT_NE(tracks, nullptr);
    // The two tracks are added without a track type.
    for (const auto& [operation, id] : {std::pair{'D', "DX"}, std::pair{'A', "AX"}}) {
        CTTrack track(apx::core::kRecordUserData | apx::core::kRecordNew, true);
        track.runway = "09      ";
        track.operation = operation;
        track.SetTrackId(id);
        track.Normalize(true);
        ASSERT_EQ(tracks->AddRecord(nullptr, &track, TRUE, FALSE), 0u)
            << ::testing::PrintToString(script.Texts());
    }
    auto* form = OpenForm<CTrackForm>(IDR_TRACK_TEMPLATE);
    ASSERT_NE(form, nullptr);
    fwtest::Select(form, 677, "09      ");
    ASSERT_EQ(Rows(form), (Strings{"A-AP      -0", "A-AW      -0", "A-AX      -0", "D-DE      -0",
                                   "D-DX      -0"}));
    // Row 0 (AP), row 2 (AX) and row 4 (DX) are chosen, the last two added to the choice with
    // Control.
    fwtest::ClickRow(form, CAPXFormView::kRecordList, 0);
    fwtest::ClickRow(form, CAPXFormView::kRecordList, 2, Qt::ControlModifier);
    fwtest::ClickRow(form, CAPXFormView::kRecordList, 4, Qt::ControlModifier);
    // Only the texts shown after this count are searched, so any earlier message is left out.
    const std::size_t shown = script.Texts().size();
    fwtest::SendCommand(ID_EDIT_DELETE_RECORDS);

    EXPECT_EQ(Rows(form), (Strings{"A-AP      -0", "A-AW      -0", "D-DE      -0"}));
    // The document ends with 15 track records.
    EXPECT_EQ(Keys(*tracks).size(), 15u);
    const std::vector<std::string> all = script.Texts();
    const std::vector<std::string> texts(all.begin() + static_cast<std::ptrdiff_t>(shown),
                                         all.end());
    // The notice about points-type tracks appears exactly once, however many points tracks are
    // chosen.
    EXPECT_EQ(std::count_if(
                  texts.begin(), texts.end(),
                  [](const std::string& text) {
                      return text.find("Use the Input Graphics window for points-type Tracks") !=
                             std::string::npos;
                  }),
              1)
        << ::testing::PrintToString(texts);
}

TEST_F(TrackForms, BothFormsRender) {
    auto* form = OpenWithOverflight<CTrackForm>(IDR_TRACK_TEMPLATE);
    ASSERT_NE(form, nullptr);
    fwtest::Select(form, 677, "27      ");
    // Row 1 is selected before the picture is taken, so the form is rendered with a record
    // showing.
    fwtest::ClickRow(form, CAPXFormView::kRecordList, 1);
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "track_form").isEmpty());
    fwtest::Select(form, 677, "H1      ");
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "track_form_helipad").isEmpty());
    fwtest::Select(form, 677, ovf.c_str());
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "track_form_overflight").isEmpty());

    auto* segments = OpenForm<CTrackSegForm>(IDR_TRACK_SEGMENTS);
    ASSERT_NE(segments, nullptr);
    fwtest::Select(segments, 677, "27      ");
    fwtest::Select(segments, 700, "D-DN      -0");
    // Row 1 of DN is the right turn, and AP gives the points-segment layout.
    fwtest::ClickRow(segments, CAPXFormView::kRecordList, 1);
    EXPECT_FALSE(fwtest::SavePng(*segments->GetParentFrame(), "track_seg_form_turn").isEmpty());
    fwtest::Select(segments, 677, "09      ");
    fwtest::Select(segments, 700, "A-AP      -0");
    EXPECT_FALSE(fwtest::SavePng(*segments->GetParentFrame(), "track_seg_form_points").isEmpty());
}

}  // namespace
}  // namespace airporttest
