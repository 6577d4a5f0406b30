// The list-pair dialog in the program: the marks of included and removed entries, what OK
// reports, Cancel; and the aircraft setup dialogs on the demo study's lists.
#include "apx/app/dialogs/list_pair_dlg.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QScrollBar>
#include <algorithm>

#include "apx/app/dialogs/aircraft_setup_dlg.h"
#include "apx/app/doc_lists.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study/study_services.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/tests/dialogs/list_entries.h"
#include "apx/res/ids.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"

namespace {

using dlgtest::Entries;
using dlgtest::Texts;

// Fixed lists: B, A, C not used, X used.
class FixedListsDlg : public CSysStudyListsDlg {
public:
    FixedListsDlg() : CSysStudyListsDlg(nullptr) {}
    // The base OnInitDialog runs first so that both lists exist before the entries are added. B,
    // A, C are added out of order, yet the test sees A, B, C, so the Available list sorts its
    // entries.
    BOOL OnInitDialog() override {
        CSysStudyListsDlg::OnInitDialog();
        for (const char* entry : {"B", "A", "C"}) AvailableList().AddString(entry);
        SelectedList().AddString("X");
        return FALSE;
    }
    // These overrides supply the title and the two labels, and the first test checks the title.
    void GetTitleText(apx::core::CStringEx& text) override { text.Assign("Pairs"); }
    void GetAvailableLabel(apx::core::CStringEx& text) override { text.Assign("Not used"); }
    void GetSelectedLabel(apx::core::CStringEx& text) override { text.Assign("Used"); }
    using CSysStudyListsDlg::AvailableList;
    using CSysStudyListsDlg::SelectedList;
};

// After OK these are the entries newly moved into Selected, with the marks stripped: "A (+)" is
// reported as "A".
Texts Selected(const CSysStudyListsDlg& dlg) {
    Texts out;
    for (int i = 0; i < dlg.GetSelectedCount(); ++i) out.push_back(dlg.GetSelectedAt(i).str());
    return out;
}

// After OK these are the entries taken out of Selected, without their "(-)" marks.
Texts Removed(const CSysStudyListsDlg& dlg) {
    Texts out;
    for (int i = 0; i < dlg.GetRemovedCount(); ++i) out.push_back(dlg.GetRemovedAt(i).str());
    return out;
}

class ListPairDialogs : public ::testing::Test {
protected:
    fwtest::Script script;
    apptest::AppDriver app;
};

// A mark is dropped only when it ends the text and follows other text with a blank, and then the
// result is 1. "(+)" alone and a mark in the middle stay. From "A (+) (-)" only the last mark
// goes.
TEST_F(ListPairDialogs, StripListMarkDropsOnlyATrailingMark) {
    struct Case {
        const char* text;
        int result;
        const char* left;
    } const cases[] = {
        {"JETLG1 (+)", 1, "JETLG1"}, {"JETLG1 (-)", 1, "JETLG1"}, {"JETLG1", 0, "JETLG1"},
        {"(+)", 0, "(+)"},           {" (+) x", 0, " (+) x"},     {"A (+) (-)", 1, "A (+)"},
    };
    for (const Case& c : cases) {
        CString text = c.text;
        EXPECT_EQ(CSysStudyListsDlg::StripListMark(text), c.result) << c.text;
        EXPECT_EQ(text.str(), c.left) << c.text;
    }
}

// B goes over marked "(+)" and a double-click sends it back unmarked. X then leaves Selected and
// sits at row 3 as "X (-)" after A, B, C. Including it again restores a plain "X", so nothing has
// changed.
TEST_F(ListPairDialogs, IncludeThenRemoveLeavesNoMarkAndOkReportsNothing) {
    ASSERT_TRUE(app.Start());
    FixedListsDlg dlg;
    script.OnDialog([](CDialog& d) {
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(title.str(), "Pairs");
        EXPECT_EQ(Entries(d, IDC_AVAILABLE_LIST), (Texts{"A", "B", "C"}));
        fwtest::ClickRow(&d, IDC_AVAILABLE_LIST, 1);
        fwtest::Click(&d, IDC_INCLUDE);
        EXPECT_EQ(Entries(d, IDC_SELECTED_LIST), (Texts{"B (+)", "X"}));
        fwtest::DoubleClickRow(&d, IDC_SELECTED_LIST, 0);
        EXPECT_EQ(Entries(d, IDC_AVAILABLE_LIST), (Texts{"A", "B", "C"})) << "back without a mark";
        fwtest::DoubleClickRow(&d, IDC_SELECTED_LIST, 0);
        fwtest::ClickRow(&d, IDC_AVAILABLE_LIST, 3);
        fwtest::Click(&d, IDC_INCLUDE);
        EXPECT_EQ(Entries(d, IDC_SELECTED_LIST), (Texts{"X"}))
            << "a study entry removed and taken back";
        fwtest::Click(&d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Selected(dlg), Texts{});
    EXPECT_EQ(Removed(dlg), Texts{});
}

TEST_F(ListPairDialogs, AMultipleIncludeMarksEachEntryAndOkReportsBothWays) {
    ASSERT_TRUE(app.Start());
    FixedListsDlg dlg;
    script.OnDialog([](CDialog& d) {
        fwtest::ClickRow(&d, IDC_AVAILABLE_LIST, 0);
        // The Ctrl-click adds C to the selection, so one Include moves A and C together.
        fwtest::ClickRow(&d, IDC_AVAILABLE_LIST, 2, Qt::ControlModifier);
        fwtest::Click(&d, IDC_INCLUDE);
        EXPECT_EQ(Entries(d, IDC_AVAILABLE_LIST), (Texts{"B"}));
        EXPECT_EQ(Entries(d, IDC_SELECTED_LIST), (Texts{"A (+)", "C (+)", "X"})) << "sorted";
        fwtest::ClickRow(&d, IDC_SELECTED_LIST, 2);
        fwtest::Click(&d, IDC_REMOVE);
        // The study entry X, once removed, is listed in Available with the "(-)" mark after B.
        EXPECT_EQ(Entries(d, IDC_AVAILABLE_LIST), (Texts{"B", "X (-)"}));
        EXPECT_FALSE(fwtest::SavePng(d, "list_pair_marks").isEmpty());
        fwtest::Click(&d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Selected(dlg), (Texts{"A", "C"}));
    EXPECT_EQ(Removed(dlg), (Texts{"X"}));

    // A fresh dialog that includes an entry and is then cancelled reports nothing either way.
    FixedListsDlg cancelled;
    script.OnDialog([](CDialog& d) {
        fwtest::ClickRow(&d, IDC_AVAILABLE_LIST, 0);
        fwtest::Click(&d, IDC_INCLUDE);
        fwtest::Click(&d, IDCANCEL);
    });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(Selected(cancelled), Texts{});
    EXPECT_EQ(Removed(cancelled), Texts{});
}

// The study's civil list and substitution documents are opened along with the system ones. PISTN1
// is then taken out of the study so that it shows up as Available.
TEST_F(ListPairDialogs, AircraftSetupShowsDescriptionsAndASubstitutionsFirstEquivalent) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    CStudyDoc* study = app.App().GetOpenStudy();
    ASSERT_NE(study, nullptr);
    int opened = 0;
    ASSERT_NE(apx::app::OpenSystemAircraftDoc(apx::app::kListCivil, opened), nullptr);
    ASSERT_NE(apx::app::OpenSystemAircraftDoc(apx::app::kListSubstitutions, opened), nullptr);
    ASSERT_NE(app.App().OpenDocumentById(apx::app::kListStudy, IDR_AIRPLANE_TEMPLATE), nullptr);
    ASSERT_NE(app.App().OpenDocumentById(apx::app::kListStudy, IDR_CIVIL_AIRPLANE_SUBSTITUTIONS),
              nullptr);
    study->RemoveAircraft("PISTN1      ", apx::app::kListCivil);

    CAcftSetupDlg civil(study);
    script.OnDialog([](CDialog& d) {
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(title.str(), "Civil Airplane Setup");
        CString label;
        d.GetDlgItemText(IDC_AVAILABLE_LABEL, label);
        EXPECT_EQ(label.str(), "APX Standard Civil Airplanes");
        // Each row is the padded id, a tab, the description and a closing tab.
        EXPECT_EQ(Entries(d, IDC_AVAILABLE_LIST),
                  (Texts{"PISTN1      \tFictitious single-engine piston airplane\t"}));
        // Once PISTN1 is removed, three of the study's civil airplanes remain in Selected.
        EXPECT_EQ(Entries(d, IDC_SELECTED_LIST).size(), 3u);
        EXPECT_FALSE(fwtest::SavePng(d, "civil_airplane_setup").isEmpty());
        // The mark after the closing tab is drawn after the description, not over it.
        fwtest::ClickRow(&d, IDC_AVAILABLE_LIST, 0);
        fwtest::Click(&d, IDC_INCLUDE);
        const Texts study = Entries(d, IDC_SELECTED_LIST);
        EXPECT_NE(std::find(study.begin(), study.end(),
                            "PISTN1      \tFictitious single-engine piston airplane\t (+)"),
                  study.end());
        // The rows are as wide as the list's horizontal extent: it scrolls to the mark.
        auto* shown = qobject_cast<QListWidget*>(d.GetDlgItem(IDC_SELECTED_LIST)->GetWidget());
        ASSERT_NE(shown, nullptr);
        // A maximum above zero means the rows are wider than the list, so it can be scrolled.
        EXPECT_GT(shown->horizontalScrollBar()->maximum(), 0);
        EXPECT_FALSE(fwtest::SavePng(d, "civil_airplane_setup_included").isEmpty());
        fwtest::Click(&d, IDOK);
    });
    EXPECT_EQ(civil.DoModal(), IDOK);

    CAcftSubSetupDlg substitutions(study);
    script.OnDialog([](CDialog& d) {
        EXPECT_EQ(Entries(d, IDC_AVAILABLE_LIST), Texts{});
        EXPECT_EQ(Entries(d, IDC_SELECTED_LIST),
                  (Texts{"SUBJT1      \tFictitious mixed jet fleet  ( JETLG1 )\t"}));
        fwtest::Click(&d, IDCANCEL);
    });
    EXPECT_EQ(substitutions.DoModal(), IDCANCEL);
}

TEST_F(ListPairDialogs, WithoutTheSystemDocumentBothListsStayEmpty) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    // Unlike the test above, no system helicopter document is opened before this dialog.
    CHeloSetupDlg helicopters(app.App().GetOpenStudy());
    script.OnDialog([](CDialog& d) {
        EXPECT_EQ(Entries(d, IDC_AVAILABLE_LIST), Texts{});
        EXPECT_EQ(Entries(d, IDC_SELECTED_LIST), Texts{}) << "the study's list is not shown either";
        fwtest::Click(&d, IDOK);
    });
    EXPECT_EQ(helicopters.DoModal(), IDOK);
}

TEST_F(ListPairDialogs, TheSetupMenuRunsTheDialogOfEachList) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    // The menu texts keep their "&" accelerator markers, so they are compared with the markers in
    // place.
    const std::vector<std::string> setup = fwtest::MenuItems("&Setup");
    for (const char* item :
         {"&Civil Airplanes...", "Civil Airplane S&ubstitutions...", "&Helicopters...",
          "&Military Airplanes...", "Aircraft &Group Assignment..."})
        EXPECT_NE(std::find(setup.begin(), setup.end(), item), setup.end()) << item;
    const struct {
        UINT command;
        const char* title;
    } commands[] = {
        {ID_SETUP_CIVIL_AIRPLANES, "Civil Airplane Setup"},
        {ID_SETUP_SUBSTITUTIONS, "Civil Airplane Substitution Setup"},
        {ID_SETUP_HELICOPTERS, "Helicopter Setup"},
        {ID_SETUP_MILITARY_AIRPLANES, "Military Airplane Setup"},
        {ID_SETUP_GROUP_ASSIGNMENT, "Group Assignment"},
    };
    // Each command opens its own dialog. The handler records the title and cancels, so the loop
    // checks every Setup entry in turn.
    for (const auto& c : commands) {
        std::string title;
        script.OnDialog([&title](CDialog& d) {
            CString text;
            d.GetWindowText(text);
            title = text.str();
            fwtest::Click(&d, IDCANCEL);
        });
        EXPECT_TRUE(fwtest::SendCommand(c.command)) << c.title;
        EXPECT_EQ(title, c.title);
    }
    // No message box appeared across all five dialogs.
    EXPECT_EQ(script.Texts(), std::vector<std::string>{}) << "no system file was missing";
}

}  // namespace
