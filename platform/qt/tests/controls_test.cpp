// The control contracts on a dialog built from a template, driven as a user and as code would.
#include "platform/qt/controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <vector>

#include "platform/qt/combobox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"

namespace {

// Tests the control wrappers on a dialog built from the text template below: the kind and state of
// each control, sorting, item data, caret and selection, prefix search, the tab-stop layout of
// list rows, and dialog-unit sizing. Calls made by code are checked to notify nothing, while the
// fwtest user actions notify once each, in order. The notifications reach the event log through
// the message map. ReplaceComboString holds the selection rules for renaming an entry of a sorted
// combo, checked case by case.
constexpr const char* kGallery = R"(
dialog 9000 "Gallery" 0 0 260 150 font 8 style popup caption sysmenu modalframe
  ltext          -1 "&Records"          8   6  60  8
  listbox       400 ""                   8  16 110 90 border vscroll sort notify extendedsel tabstop
  ltext          -1 "Aircraft:"        130   8  40  8
  combobox      401 ""                 172   6  80 60 dropdownlist sort vscroll tabstop
  ltext          -1 "Name:"            130  26  40  8
  edittext      402 ""                 172  24  80 12 border autohscroll tabstop
  groupbox       -1 "Units"            130  42 122 40
  autoradiobutton 403 "&English"       138  54  50 10 group tabstop
  autoradiobutton 404 "&Metric"        138  66  50 10
  autocheckbox  405 "&Confirm delete"  130  88 100 10 group tabstop
  listbox       406 "tabs"             130 102 122 30 border usetabstops tabs(40,80)
  defpushbutton   1 "OK"               146 134  50 14 group tabstop
  pushbutton      2 "Cancel"           202 134  50 14 tabstop
end
)";

// Records the notifications it gets, in order.
class CGalleryDlg : public CDialog {
public:
    // Template 9000 is kGallery, which SetUp registers before Create runs.
    CGalleryDlg() : CDialog(9000) {}
    // Each notification is logged in the order it arrives.
    std::vector<std::pair<int, int>> events;  // (control id, code)
    // Creates the dialog from the template without showing it; SetUp shows it afterwards.
    BOOL CreateHidden() { return Create(9000); }
    // These casts assume the template's control kinds at ids 400 and 401, which the first test
    // checks.
    CListBox& List() { return *static_cast<CListBox*>(GetDlgItem(400)); }
    CComboBox& Combo() { return *static_cast<CComboBox*>(GetDlgItem(401)); }

    // The record form's combo replacement: delete `oldText` (prefix search from the
    // start), add `newText` sorted, keeping the selection on its entry.
    BOOL ReplaceComboString(int id, const char* oldText, const char* newText) {
        // A missing id, or a control that is not a combo box, yields null and so FALSE, as id 999
        // shows.
        auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(id));
        if (combo == nullptr) return FALSE;
        int sel = combo->GetCurSel();
        bool replacedSelected = false;
        if (oldText != nullptr) {
            // FindString is a prefix search from the start that ignores case, so "D" also finds
            // "Delta".
            const int at = combo->FindString(-1, oldText);
            if (at != CB_ERR) {
                if (combo->DeleteString(static_cast<UINT>(at)) == CB_ERR) return FALSE;
                if (sel != CB_ERR) {
                    // An entry removed above the selection moves the selection up one: in {B, D,
                    // F} with F selected, removing B leaves index 1.
                    if (at < sel) {
                        --sel;
                    } else if (at == sel) {
                        // Removing the selected entry moves the selection to the entry before it,
                        // or to 0 if there is none, and marks that the new text should take the
                        // selection. In {B, D} with B selected, removing B selects D at 0.
                        replacedSelected = true;
                        sel = combo->GetCount() == 0 ? CB_ERR : std::max(sel - 1, 0);
                    }
                    // When no entry is left, the combo is reset and CB_ERR clears the selection;
                    // otherwise the adjusted index is selected explicitly, because deleting the
                    // selected entry drops the selection.
                    if (sel == CB_ERR) combo->ResetContent();
                    combo->SetCurSel(sel);
                }
            }
        }
        if (newText != nullptr) {
            // An exact match stops duplicates. For example, in {B, D, F} with D selected, renaming
            // D to F first selects B at 0, then finds F at 1 and selects it.
            const int existing = combo->FindStringExact(-1, newText);
            if (existing == CB_ERR) {
                // AddString returns the sorted position where the text landed.
                const int at = combo->AddString(newText);
                if (replacedSelected)
                    combo->SetCurSel(at);
                else if (sel != CB_ERR)
                    combo->SetCurSel(at <= sel ? sel + 1 : sel);
            } else if (replacedSelected) {
                combo->SetCurSel(existing);
            }
        }
        return TRUE;
    }

protected:
    // Each handler only logs its control and code; the message map below routes the notifications
    // to them.
    void OnListChange() { events.emplace_back(400, LBN_SELCHANGE); }
    void OnListDouble() { events.emplace_back(400, LBN_DBLCLK); }
    void OnComboChange() { events.emplace_back(401, CBN_SELCHANGE); }
    void OnNameChange() { events.emplace_back(402, EN_CHANGE); }
    void OnEnglish() { events.emplace_back(403, BN_CLICKED); }
    void OnConfirm() { events.emplace_back(405, BN_CLICKED); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CGalleryDlg, CDialog)
ON_LBN_SELCHANGE(400, OnListChange)
ON_LBN_DBLCLK(400, OnListDouble)
ON_CBN_SELCHANGE(401, OnComboChange)
ON_EN_CHANGE(402, OnNameChange)
ON_BN_CLICKED(403, OnEnglish)
ON_BN_CLICKED(405, OnConfirm)
END_MESSAGE_MAP()

class Gallery : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDialogTemplates(kGallery);
        ASSERT_TRUE(dlg.CreateHidden());
        dlg.ShowWindow(SW_SHOW);
    }
    void Fill(std::initializer_list<const char*> texts) {
        // Item data counts up from 100 in the order filled, so after sorting it shows where each
        // row started.
        DWORD_PTR data = 100;
        // The data is attached at the index AddString returns, which is the row where the sorted
        // text landed.
        for (const char* t : texts) dlg.List().SetItemData(dlg.List().AddString(t), data++);
    }
    std::vector<CString> Rows() {
        std::vector<CString> rows;
        for (int i = 0; i < dlg.List().GetCount(); ++i) {
            CString t;
            dlg.List().GetText(i, t);
            rows.push_back(t);
        }
        return rows;
    }
    CGalleryDlg dlg;
};

TEST_F(Gallery, ControlsAreMadeByKindWithTheirIdsAndStates) {
    EXPECT_NE(dynamic_cast<CListBox*>(dlg.GetDlgItem(400)), nullptr);
    EXPECT_NE(dynamic_cast<CComboBox*>(dlg.GetDlgItem(401)), nullptr);
    EXPECT_NE(dynamic_cast<CEdit*>(dlg.GetDlgItem(402)), nullptr);
    EXPECT_TRUE(dlg.GetDlgItem(403)->IsKindOf(RUNTIME_CLASS(CButton)));
    EXPECT_EQ(dlg.GetDlgItem(999), nullptr);
    // Template order is z-order: the first static comes first among the children.
    EXPECT_EQ(dlg.GetChildren().front()->GetDlgCtrlID(), -1);
    EXPECT_EQ(dlg.GetChildren()[1]->GetDlgCtrlID(), 400);
    CString text;
    dlg.GetDlgItemText(405, text);
    EXPECT_STREQ(text, "&Confirm delete");
    dlg.GetDlgItem(402)->EnableWindow(FALSE);
    EXPECT_FALSE(dlg.GetDlgItem(402)->IsWindowEnabled());
    dlg.EnableWindow(FALSE);
    // Disabling the dialog leaves its controls' own enabled flags untouched.
    EXPECT_TRUE(dlg.GetDlgItem(400)->IsWindowEnabled()) << "a control's own flag, not its parent's";
}

TEST_F(Gallery, SortedListKeepsOrderAndItemDataWithMixedCase) {
    Fill({"delta", "Alpha", "charlie", "BRAVO", "alpha"});
    // Sorting ignores case, and equal texts keep their insertion order: "Alpha" (data 101) comes
    // before "alpha" (104), and "delta" (100) comes last.
    EXPECT_EQ(Rows(), (std::vector<CString>{"Alpha", "alpha", "BRAVO", "charlie", "delta"}));
    EXPECT_EQ(dlg.List().GetItemData(0), 101u);
    EXPECT_EQ(dlg.List().GetItemData(1), 104u);
    EXPECT_EQ(dlg.List().GetItemData(4), 100u);
    // Insertion at an index never sorts, and the data moves with its row.
    EXPECT_EQ(dlg.List().InsertString(1, "zulu"), 1);
    EXPECT_EQ(dlg.List().GetItemData(2), 104u);
    // With 6 rows, index 9 lies past the end.
    EXPECT_EQ(dlg.List().InsertString(9, "x"), LB_ERR);
    EXPECT_EQ(dlg.List().GetItemData(42), static_cast<DWORD_PTR>(LB_ERR));
    EXPECT_EQ(dlg.List().SetItemData(-1, 5), LB_ERR);
    // DeleteString returns the count left, 6 - 1 = 5, so index 5 is then past the end.
    EXPECT_EQ(dlg.List().DeleteString(1), 5);
    EXPECT_EQ(dlg.List().DeleteString(5), LB_ERR);
}

TEST_F(Gallery, CaretIsSeparateFromSelection) {
    Fill({"a", "b", "c", "d"});
    EXPECT_EQ(dlg.List().GetCurSel(), 0) << "the caret of a multi-selection list, 0 at first";
    dlg.List().SetSel(1);
    dlg.List().SetSel(3);
    dlg.List().SetCaretIndex(2);
    EXPECT_EQ(dlg.List().GetCaretIndex(), 2);
    // On a multi-selection list, GetCurSel gives the caret, even though the caret row itself is
    // not selected.
    EXPECT_EQ(dlg.List().GetCurSel(), 2);
    EXPECT_EQ(dlg.List().GetSel(2), 0);
    int sel[4] = {};
    ASSERT_EQ(dlg.List().GetSelItems(4, sel), 2);
    EXPECT_EQ(sel[0], 1);
    EXPECT_EQ(sel[1], 3);
    EXPECT_EQ(dlg.List().SetCurSel(1), LB_ERR) << "not for multi-selection lists";
    // -1 applies the call to every row.
    dlg.List().SetSel(-1, FALSE);
    EXPECT_EQ(dlg.List().GetSelCount(), 0);
    EXPECT_TRUE(dlg.events.empty()) << "calls never notify";
}

TEST_F(Gallery, PrefixSearchWrapsAndIgnoresCase) {
    Fill({"Apple", "apricot", "Banana", "blueberry", "Cherry"});
    struct Case {
        int start;
        const char* prefix;
        int row;
    };
    const Case cases[] = {
        {-1, "ap", 0}, {0, "ap", 1}, {1, "ap", 0},  // wraps past the end
        {-1, "B", 2},  {2, "b", 3},  {-1, "", 0},   // empty prefix: first row searched
        {3, "", 4},    {4, "", 0},   {-1, "kiwi", LB_ERR}, {-1, "Cherry pie", LB_ERR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dlg.List().FindString(c.start, c.prefix), c.row)
            << c.start << " '" << c.prefix << "'";
    // The exact search ignores case but needs the whole text.
    EXPECT_EQ(dlg.List().FindStringExact(-1, "BANANA"), 2);
    EXPECT_EQ(dlg.List().FindStringExact(-1, "Ban"), LB_ERR);
}

TEST_F(Gallery, UserActionsNotifyOnceInOrderAndCallsNever) {
    Fill({"a", "b", "c"});
    // A double click first selects the row, so it gives SELCHANGE before DBLCLK.
    fwtest::ClickRow(&dlg, 400, 1);
    fwtest::DoubleClickRow(&dlg, 400, 2);
    const std::vector<std::pair<int, int>> expected = {
        {400, LBN_SELCHANGE}, {400, LBN_SELCHANGE}, {400, LBN_DBLCLK}};
    EXPECT_EQ(dlg.events, expected);
    dlg.events.clear();
    // Checking, radio selection, AddString and SetCurSel done by code must log nothing.
    dlg.CheckDlgButton(405, BST_CHECKED);
    dlg.CheckRadioButton(403, 404, 404);
    dlg.Combo().AddString("x");
    dlg.Combo().SetCurSel(0);
    EXPECT_TRUE(dlg.events.empty());
    fwtest::Click(&dlg, 403);
    // A click notifies even when the radio button is already checked.
    fwtest::Click(&dlg, 403);  // also on an already checked radio button
    EXPECT_EQ(dlg.GetCheckedRadioButton(403, 404), 403);
    EXPECT_EQ(dlg.events, (std::vector<std::pair<int, int>>{{403, BN_CLICKED}, {403, BN_CLICKED}}));
    // Code may clear every radio button of a group.
    dlg.CheckDlgButton(403, BST_UNCHECKED);
    // 0 means no button of the range is checked.
    EXPECT_EQ(dlg.GetCheckedRadioButton(403, 404), 0);
}

TEST_F(Gallery, EditLimitsTypingOnlyAndReportsEveryChange) {
    auto& edit = *static_cast<CEdit*>(dlg.GetDlgItem(402));
    // The limit applies to typing only; text set by code goes in whole, yet it still sends
    // EN_CHANGE, unlike the list and combo calls.
    edit.LimitText(4);
    dlg.SetDlgItemText(402, "longer than four");
    CString text;
    dlg.GetDlgItemText(402, text);
    EXPECT_STREQ(text, "longer than four");
    EXPECT_EQ(dlg.events, (std::vector<std::pair<int, int>>{{402, EN_CHANGE}}));
    dlg.SetDlgItemText(402, "ab");
    auto* line = static_cast<QLineEdit*>(edit.GetWidget());
    line->setFocus();
    // The cursor goes to the end without selecting, so typing appends, and of "cdef" only "cd"
    // fits under the limit of 4.
    line->end(false);
    QTest::keyClicks(line, "cdef");
    dlg.GetDlgItemText(402, text);
    EXPECT_STREQ(text, "abcd");
}

TEST_F(Gallery, ComboFillsWithoutSelectionAndLosesItWithTheSelectedEntry) {
    CComboBox& combo = dlg.Combo();
    combo.AddString("B737");
    combo.AddString("a320");
    // Adding entries selects none, and index -1 is rejected for item data.
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(combo.SetItemData(-1, 7), CB_ERR);
    combo.SetCurSel(1);
    // The sort puts "a320" before "B737"; deleting the selected B737 at 1 returns the count left
    // (1) and clears the selection.
    EXPECT_EQ(combo.DeleteString(1), 1);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    // SelectString is a prefix search, so "a3" selects "a320" at 0.
    EXPECT_EQ(combo.SelectString(-1, "a3"), 0);
}

TEST_F(Gallery, ReplacingAComboEntryKeepsTheSelection) {
    struct Case {
        const char* name;
        std::vector<const char*> entries;
        int selected;
        const char* oldText;
        const char* newText;
        std::vector<CString> after;
        int selectedAfter;
    };
    const Case cases[] = {
        {"selected entry renamed", {"B", "D", "F"}, 1, "D", "E", {"B", "E", "F"}, 1},
        {"renamed entry moves above", {"B", "D", "F"}, 2, "F", "A", {"A", "B", "D"}, 0},
        {"entry above removed", {"B", "D", "F"}, 2, "B", nullptr, {"D", "F"}, 1},
        {"selected entry 0 removed", {"B", "D"}, 0, "B", nullptr, {"D"}, 0},
        {"last entry removed", {"B"}, 0, "B", nullptr, {}, CB_ERR},
        {"new entry above the selection", {"B", "D"}, 1, nullptr, "A", {"A", "B", "D"}, 2},
        {"new entry below the selection", {"B", "D"}, 0, nullptr, "C", {"B", "C", "D"}, 0},
        {"renamed to an existing entry", {"B", "D", "F"}, 1, "D", "F", {"B", "F"}, 1},
        {"no selection stays none", {"B", "D"}, CB_ERR, "B", "C", {"C", "D"}, CB_ERR},
    };
    for (const Case& c : cases) {
        CComboBox& combo = dlg.Combo();
        // Each case starts from an empty combo; a selection of CB_ERR means none is set.
        combo.ResetContent();
        for (const char* e : c.entries) combo.AddString(e);
        combo.SetCurSel(c.selected);
        ASSERT_TRUE(dlg.ReplaceComboString(401, c.oldText, c.newText)) << c.name;
        std::vector<CString> rows;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString t;
            combo.GetLBText(i, t);
            rows.push_back(t);
        }
        EXPECT_EQ(rows, c.after) << c.name;
        EXPECT_EQ(combo.GetCurSel(), c.selectedAfter) << c.name;
    }
    // An id with no combo behind it fails.
    EXPECT_FALSE(dlg.ReplaceComboString(999, "B", nullptr));
}

TEST_F(Gallery, RendersToAPicture) {
    // The rows hold tabs, but list 400 has no usetabstops style.
    Fill({"Alpha\t1\tone", "Bravo\t22\ttwo", "Charlie\t333\tthree"});
    dlg.List().SetSel(1);
    dlg.Combo().AddString("JETLG1");
    dlg.Combo().SetCurSel(0);
    dlg.SetDlgItemText(402, "Sample");
    dlg.CheckRadioButton(403, 404, 403);
    dlg.CheckDlgButton(405, BST_CHECKED);
    auto* tabs = static_cast<CListBox*>(dlg.GetDlgItem(406));
    tabs->AddString("KEY\tvalue\tmore");
    // The grab draws the dialog offscreen into an image saved for a person to look at.
    const QImage image = dlg.GetWidget()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    QDir().mkpath(APX_TEST_TMP);
    EXPECT_TRUE(image.save(QString(APX_TEST_TMP) + "/gallery.png"));
}

// A tab goes to the first stop past the text before it: a column whose stop lies inside
// that text moves on, stop by stop, rather than being drawn over it.
TEST(TabbedColumns, StartAtTheFirstStopPastTheTextBeforeThem) {
    // Stops at 40, 80 and 120, then every 40.
    const auto stop = [](int n) { return 40 * (n + 1); };
    // The cases run with stop(n) = 40 * (n + 1). A column starts at the first stop strictly past
    // the end of the text before it: with widths {50, 45, 5}, the second column starts at 80, ends
    // at 125, and so the third starts at 160. Text ending exactly on 40 moves on to 80.
    struct Case {
        const char* name;
        std::vector<int> widths;
        std::vector<int> starts;
    } const cases[] = {
        {"each column within its stop", {30, 20, 10}, {0, 40, 80}},
        {"first column past its stop", {50, 20}, {0, 80}},
        {"first column past two stops", {95, 5}, {0, 120}},
        {"a text ending on a stop", {40, 5}, {0, 80}},
        {"a pushed column pushes the next", {50, 45, 5}, {0, 80, 160}},
        {"empty columns take a stop each", {10, 0, 0, 5}, {0, 40, 80, 120}},
        {"no tab", {70}, {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AfxTabbedColumnStarts(c.widths, stop), c.starts) << c.name;
}

// A list with stops at 40 and 80 dialog units, its first column wider than 40: the second
// column is drawn at 80, after the text, with blank between them.
TEST_F(Gallery, ATabbedColumnPastItsStopIsDrawnAtTheNextStopAfterTheText) {
    // qobject_cast gives null if control 406 is not drawn by a QListWidget.
    auto* list = qobject_cast<QListWidget*>(dlg.GetDlgItem(406)->GetWidget());
    ASSERT_NE(list, nullptr);
    const QFontMetrics metrics(list->font());
    // Horizontal dialog units convert at bx / 4 pixels each, so the stops at 40 and 80 units
    // become pixel positions.
    const DlgUnits du = DlgUnits::ForFont(list->font());
    const int first = 40 * du.bx / 4, second = 80 * du.bx / 4;
    // A first column that ends between the two stops, clear of both.
    QString wide = "WW";
    while (metrics.horizontalAdvance(wide) < (first + second) / 2) wide += 'W';
    ASSERT_GT(metrics.horizontalAdvance(wide), first + 4);
    ASSERT_LT(metrics.horizontalAdvance(wide), second - 8);
    static_cast<CListBox*>(dlg.GetDlgItem(406))->AddString((wide + "\tX").toLatin1().constData());
    QApplication::processEvents();  // the list lays its rows out
    const QImage image = list->viewport()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    const QRect row = list->visualItemRect(list->item(0));
    // A pixel column counts as inked when any pixel of the row's height in it is darker than mid
    // grey.
    const auto inked = [&](int x) {
        for (int y = row.top(); y <= row.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 128) return true;
        return false;
    };
    const int left = row.left() + 2;
    int lastInk = -1;
    // The rightmost inked column belongs to the "X", which must lie at or past the second stop.
    for (int x = left; x < std::min(row.right(), image.width()); ++x)
        if (inked(x)) lastInk = x;
    EXPECT_GE(lastInk, left + second) << "the second column lies at the second stop";
    // From two pixels past the wide text up to just before the second stop, nothing may be drawn.
    for (int x = left + metrics.horizontalAdvance(wide) + 2; x < left + second - 1; ++x)
        EXPECT_FALSE(inked(x)) << "blank between the columns at " << x - left;
    QDir().mkpath(APX_TEST_TMP);
    EXPECT_TRUE(image.save(QString(APX_TEST_TMP) + "/tabbed_list.png"));
}

TEST(Templates, DialogUnitsGiveExactPixelsUnderFixedUnits) {
    const DlgUnits fixed{6, 13};
    // The override must be in place before Create lays out the controls, and is cleared right
    // after so other tests use the real font's units.
    DlgUnits::SetOverride(&fixed);
    RegisterDialogTemplates(
        "dialog 9001 \"\" 0 0 100 40 style popup\n"
        "  edittext 10 \"\" 8 4 40 12 border\n"
        "  groupbox -1 \"g\" 2 2 96 36\n"
        "  combobox 11 \"\" 50 4 40 80 dropdownlist\n"
        "end\n");
    CDialog dlg(9001);
    ASSERT_TRUE(dlg.Create(9001));
    DlgUnits::SetOverride(nullptr);
    CRect r;
    dlg.GetDlgItem(10)->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    // With X at 6 / 4 and Y at 13 / 8, the left is 8 * 1.5 = 12 and the right is 72. The top is
    // 6.5, rounded to 7; the bottom of 27 matches that top plus the height 19.5 rounded to 20,
    // rather than 16 * 13 / 8 = 26.
    EXPECT_EQ(r, CRect(12, 7, 72, 27));  // x*6/4, y*13/8, rounded
    CRect client;
    dlg.GetClientRect(&client);
    // 100 * 6 / 4 = 150 and 40 * 13 / 8 = 65.
    EXPECT_EQ(client, CRect(0, 0, 150, 65));
    // A combo's template height is its list's; the closed box is shorter.
    dlg.GetDlgItem(11)->GetWindowRect(&r);
    // The template height of 80 units would give 130 pixels; the closed box must be shorter than
    // that.
    EXPECT_LT(r.Height(), 130);
    // The frame lies below the controls it surrounds and takes no clicks.
    EXPECT_TRUE(dlg.GetChildren()[1]->GetWidget()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

}  // namespace
