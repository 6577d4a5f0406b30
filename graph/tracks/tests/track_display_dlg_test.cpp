// Track Display Control driven through its runner over a view's tables and a runway list.
#include "graph/tracks/testing/runway_fixture.h"
#include "graph/tracks/track_display_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include "graph/tracks/color_pattern_dlg.h"
#include "graph/tracks/display_items.h"
#include "graph/tracks/graph_classes.h"
#include "graph/tracks/graph_view.h"
#include "platform/qt/combobox.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"

namespace {

using namespace graph;
using Strings = std::vector<std::string>;

// Counts the background updates it is asked for.
class CUpdateCountingView : public CGraphView {
public:
    // Counts ID_GRAPH_UPDATEBACKGROUND commands, so a test can tell whether the dialog asked the
    // view to redraw.
    void OnUpdateBackground() { ++updates; }
    int updates = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CUpdateCountingView, CGraphView)
ON_COMMAND(ID_GRAPH_UPDATEBACKGROUND, OnUpdateBackground)
END_MESSAGE_MAP()

constexpr auto Runway = graphtest::MakeRunway;

// Index of the current entry in a combo box, for comparing against expected entries.
int Selection(CDialog& dlg, int id) { return dlg.GetDlgItemAs<CComboBox>(id).GetCurSel(); }

class TrackDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGraphClasses();
        // Each runway contributes two ends to the end list, except the third, which lists as one
        // "H1".
        runways.push_back(Runway("09      ", "27      ", -1, 0, 1, 0));
        runways.push_back(Runway("18      ", "36      ", 0, -1, 0, 1));  // north-south: same x
        runways.push_back(Runway("H1      ", "H1     $", 0.5F, 0.5F, 0.5F, 0.5F));
        opts.m_ItemEnable[5] = 0;  // APP P-track hidden
    }
    // Passes the option arrays themselves, so the dialog edits opts in place; TRUE means OK.
    BOOL Run(CGraphView* v) {
        return RunTrackDisplayDlg(opts.m_ItemEnable.data(), &runways, opts.m_ItemColor.data(),
                                  opts.m_ItemName.data(), opts.m_ItemWidth.data(),
                                  opts.m_ItemStyle.data(), v);
    }

    CTrackOptions opts;
    RunwayList runways;
    CUpdateCountingView view;
    fwtest::Script script;
};

TEST_F(TrackDisplay, ListsShowTheTablesAndTheRunwayEnds) {
    script.OnDialog([](CDialog& dlg) {
        // The end list holds each runway's ends in order; the tables each leave out one track
        // kind.
        EXPECT_EQ(fwtest::ListRows(&dlg, 2094), (Strings{"09", "27", "18", "36", "H1"}));
        EXPECT_EQ(fwtest::ListRows(&dlg, 2090), (Strings{"DEP", "APP", "OVF", "TGO", "TAX"}));
        EXPECT_EQ(fwtest::ListRows(&dlg, 2093), (Strings{"DEP", "APP", "TGO", "TAX"}));
        EXPECT_EQ(fwtest::ListRows(&dlg, 2091), (Strings{"DEP", "APP", "OVF", "TGO"}));
        auto& ptrack = dlg.GetDlgItemAs<CListBox>(2090);
        // Row 0 of the P-track table is selected because its item is enabled; row 1 is the APP
        // item hidden in SetUp.
        EXPECT_GT(ptrack.GetSel(0), 0);
        EXPECT_EQ(ptrack.GetSel(1), 0);
        const Strings items = fwtest::ListRows(&dlg, 2097);
        // Row 0 of the item list stands for item 4, so row i is item i + 4.
        ASSERT_EQ(items.size(), 18u);
        EXPECT_EQ(items.front(), "DEP P-track");
        EXPECT_EQ(items.back(), "TAX P-sub-track");
        EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(2099).GetCount(), 6);
        EXPECT_EQ(Selection(dlg, 2099), 0);
        // Width combo entries are width minus one, and style entries are style minus one.
        EXPECT_EQ(Selection(dlg, 2098), 1);  // DEP P-track is 2 wide
        EXPECT_EQ(dlg.IsDlgButtonChecked(2202), 1u);
        EXPECT_EQ(dlg.IsDlgButtonChecked(2205), 0u);
        // Apply needs a view to redraw, so it is disabled when the runner gets none.
        EXPECT_FALSE(dlg.GetDlgItem(2095)->IsWindowEnabled()) << "no view to apply to";
        fwtest::Click(&dlg, IDOK);
    });
    EXPECT_TRUE(Run(nullptr));
}

// Each row keeps its own style and width, so switching away and back must show the entries chosen
// before.
TEST_F(TrackDisplay, StyleAndWidthSurviveSwitchingRows) {
    script.OnDialog([](CDialog& dlg) {
        fwtest::ChooseEntry(&dlg, 2099, 2);  // dot
        fwtest::ChooseEntry(&dlg, 2098, 3);  // width 4
        fwtest::ClickRow(&dlg, 2097, 3);
        EXPECT_EQ(Selection(dlg, 2098), 1);
        EXPECT_EQ(Selection(dlg, 2099), 0);
        fwtest::ClickRow(&dlg, 2097, 0);
        EXPECT_EQ(Selection(dlg, 2099), 2);
        EXPECT_EQ(Selection(dlg, 2098), 3);
        fwtest::Click(&dlg, IDOK);
    });
    EXPECT_TRUE(Run(&view));
    // Entry 2 is stored as style 3 and entry 3 as width 4; row 3 (item 7) keeps style 1.
    EXPECT_EQ(opts.m_ItemStyle[4], 3);
    EXPECT_EQ(opts.m_ItemWidth[4], 4);
    EXPECT_EQ(opts.m_ItemStyle[7], 1);
    // OK after a change with a view sends exactly one redraw.
    EXPECT_EQ(view.updates, 1);
}

TEST_F(TrackDisplay, OkWithoutAChangeSendsNothing) {
    // SameSavedValues compares what is saved, so this checks that OK alone changes no option or
    // runway flag.
    const CTrackOptions before = opts;
    script.OnDialog([](CDialog& dlg) { fwtest::Click(&dlg, IDOK); });
    EXPECT_TRUE(Run(&view));
    EXPECT_EQ(view.updates, 0);
    EXPECT_TRUE(opts.SameSavedValues(before));
    EXPECT_EQ(runways[0]->m_bShown, 1);
}

TEST_F(TrackDisplay, CancelAfterApplyRestoresTablesAndRunwayFlags) {
    const CTrackOptions before = opts;
    script.OnDialog([this](CDialog& dlg) {
        fwtest::ClickRow(&dlg, 2090, 0);  // DEP P-track off
        fwtest::ClickRow(&dlg, 2094, 0);  // end 09 off
        fwtest::ClickRow(&dlg, 2094, 1);  // end 27 off
        fwtest::ClickRow(&dlg, 2094, 4);  // helipad off
        // Turning vector tracks off zeroes the width slot at ITEM_TRACK_SWITCH instead of clearing
        // each vector item's enable flag.
        fwtest::Click(&dlg, 2204);        // vector tracks off
        fwtest::Click(&dlg, 2095);
        EXPECT_EQ(view.updates, 1);
        EXPECT_EQ(opts.m_ItemEnable[4], 0);
        EXPECT_EQ(opts.m_ItemWidth[ITEM_TRACK_SWITCH], 0);
        EXPECT_EQ(opts.m_ItemEnable[13], 1) << "the vector tracks' own flags stay";
        EXPECT_EQ(runways[0]->m_bEnd1Shown, 0);
        // Both ends of runway 0 off hides the runway; runway 1 was not touched.
        EXPECT_EQ(runways[0]->m_bShown, 0);
        EXPECT_EQ(runways[1]->m_bShown, 1);
        EXPECT_EQ(runways[2]->m_bShown, 0);
        fwtest::Click(&dlg, 2095);
        // Apply redraws only when something differs from what was last applied.
        EXPECT_EQ(view.updates, 1) << "nothing changed since";
        fwtest::Click(&dlg, IDCANCEL);
    });
    // Cancel after Apply answers FALSE, restores the options and every runway flag, and redraws
    // once more to undo the applied state.
    EXPECT_FALSE(Run(&view));
    EXPECT_TRUE(opts.SameSavedValues(before));
    for (const auto& r : runways) {
        EXPECT_EQ(r->m_bShown, 1);
        EXPECT_EQ(r->m_bEnd1Shown, 1);
        EXPECT_EQ(r->m_bEnd2Shown, 1);
    }
    EXPECT_EQ(view.updates, 2);
}

// With only end 09 off, its runway stays shown; the helipad, whose one listed row was not clicked,
// is hidden because its second end flag is already off.
TEST_F(TrackDisplay, ARunwayShowsWhileOneEndDoesAHelipadOnlyWithBoth) {
    runways[2]->m_bEnd2Shown = 0;  // a helipad's second end is not listed
    script.OnDialog([](CDialog& dlg) {
        fwtest::ClickRow(&dlg, 2094, 0);
        fwtest::Click(&dlg, IDOK);
    });
    EXPECT_TRUE(Run(nullptr));
    EXPECT_EQ(runways[0]->m_bEnd1Shown, 0);
    EXPECT_EQ(runways[0]->m_bShown, 1);
    EXPECT_EQ(runways[2]->m_bShown, 0);
}

TEST_F(TrackDisplay, ColoursComeFromTheSelectorAndGoBackOnItsCancel) {
    script.OnDialog([](CDialog& dlg) {
        // Each click opens the colour selector; the script answers dialogs in the order they open,
        // so the next two handlers belong to these two selectors.
        fwtest::Click(&dlg, 2096);
        fwtest::Click(&dlg, 2096);
        fwtest::Click(&dlg, IDOK);
    });
    script.OnDialog([](CDialog& selector) {
        EXPECT_EQ(selector.GetDlgItemAs<CListBox>(2250).GetCount(), 22);
        CString label;
        selector.GetDlgItemText(2251, label);
        EXPECT_EQ(label, "Item List:");
        // Selector rows index the colour table directly: row 4 is m_ItemColor[4], unlike the item
        // list in the main dialog.
        fwtest::ClickRow(&selector, 2250, 4);
        fwtest::Click(&selector, kFirstColorButton + 8);
        fwtest::Click(&selector, IDCANCEL);
    });
    script.OnDialog([](CDialog& selector) {
        fwtest::ClickRow(&selector, 2250, 5);
        fwtest::Click(&selector, kFirstColorButton + 1);
        fwtest::Click(&selector, kFirstPatternButton + 1);
        fwtest::Click(&selector, IDOK);
    });
    const short app = opts.m_ItemColor[4];
    EXPECT_TRUE(Run(&view));
    // Cancelling the first selector undoes its colour change; only the second selector's choice
    // for item 5 stays.
    EXPECT_EQ(opts.m_ItemColor[4], app) << "put back after the selector's Cancel";
    EXPECT_EQ(opts.m_ItemColor[5], 33);
    EXPECT_EQ(view.updates, 1);
}

TEST_F(TrackDisplay, PictureOfTheDialog) {
    script.OnDialog([](CDialog& dlg) {
        // SavePng returns an empty result when no picture was written.
        EXPECT_FALSE(fwtest::SavePng(dlg, "track_display_control").isEmpty());
        fwtest::Click(&dlg, IDCANCEL);
    });
    Run(&view);
}

}  // namespace
