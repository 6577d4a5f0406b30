// Combo boxes that list another table's keys: entries replaced with the selection kept on
// the same entry, and the changes of the related table applied to the box.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apx/app/documents/stand_in_doc.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/tests/views/family_form.h"
#include "apx/app/views/stand_in_form.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"

namespace {

using apx::app::ChangeHint;
using apx::core::CTDbfObj;
namespace dbf = apx::core::testing;

// The control id given to the combo added in GetFormTemplate; the tests pass it to
// ReplaceComboString and put it as the last member of each ChangeHint sent to OnLookupHint.
constexpr int kLookup = 600;

// The family: the generic form with a sorted drop-down list of another table's keys above
// its record list.
class CLookupForm : public CStandInForm {
    // Lets RUNTIME_CLASS(CLookupForm) be handed to the test family, which creates the form from
    // that class.
    DECLARE_DYNCREATE(CLookupForm)
protected:
    // Starts from a fresh copy of the base template on every call, so a second call shifts the
    // items by 18 once, not twice. The returned pointer points into the member, so it stays valid
    // as long as the form does.
    const DlgTemplate* GetFormTemplate(CCreateContext* context) override {
        m_withCombo = *CStandInForm::GetFormTemplate(context);
        // Everything moves down to make room for the box at the top.
        for (DlgItemTemplate& item : m_withCombo.items) item.y += 18;
        m_withCombo.cy += 18;
        DlgItemTemplate combo;
        combo.kind = DlgItemKind::ComboBox;
        combo.id = kLookup;
        combo.x = 130;
        combo.y = 2;
        combo.cx = 60;
        combo.cy = 60;
        // The box is sorted, so AddString puts each entry in order: an added "0" lands before "A",
        // which is why one case expects the selection to move from 1 to 2.
        combo.style = TPL_DROPDOWNLIST | TPL_SORT | TPL_VSCROLL | TPL_TABSTOP;
        m_withCombo.items.push_back(combo);
        return &m_withCombo;
    }

private:
    DlgTemplate m_withCombo;
};
IMPLEMENT_DYNCREATE(CLookupForm, CStandInForm)

class LookupCombo : public ::testing::Test {
protected:
    // The table has a 3-character KEY and a 10-character NAME; each record string is a blank (the
    // dBase not-deleted flag) and then 3 + 10 characters, 14 in all. Its two records are the two
    // rows the list is expected to hold after the delete hint.
    void SetUp() override {
        ASSERT_TRUE(app.StartOnDemoCopy());
        dbf::TableSpec table{{{"KEY", 'C', 3}, {"NAME", 'C', 10}}};
        table.records = {" K01one       ", " K02two       "};
        const std::filesystem::path path = app.Home().root / "lookup.dbf";
        dbf::WriteFile(path, dbf::MakeTable(table));
        // The family is emplaced only after the program has started, and it must stay alive while
        // the form built from it is open.
        form = apptest::OpenInForm(family.emplace(app, RUNTIME_CLASS(CLookupForm)), path);
        ASSERT_NE(form, nullptr);
        combo = &form->GetDlgItemAs<CComboBox>(kLookup);
    }
    // Passing -1 as selection leaves nothing selected. Because the box sorts, the order given here
    // does not decide the order shown.
    void Fill(std::vector<const char*> entries, int selection) {
        combo->ResetContent();
        for (const char* entry : entries) combo->AddString(entry);
        combo->SetCurSel(selection);
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        for (int i = 0; i < combo->GetCount(); ++i) {
            CString text;
            combo->GetLBText(i, text);
            out.push_back(text.str());
        }
        return out;
    }
    // A record of the related table with this key.
    std::unique_ptr<CTDbfObj> Related(const char* key) {
        auto* doc = dynamic_cast<CStaticDoc*>(form->GetDocument());
        std::unique_ptr<CTDbfObj> record(doc->NewRecord(1, FALSE));
        static_cast<apx::app::CTStandInRow*>(record.get())->SetField(1, key);
        return record;
    }

    fwtest::Script script;
    apptest::AppDriver app{"LookupCombo"};
    // Members are destroyed in reverse order, so the family goes before the app and the script
    // outlives both.
    std::optional<apptest::TestFamily> family;
    CAPXFormView* form = nullptr;
    CComboBox* combo = nullptr;
};

TEST_F(LookupCombo, AReplacedEntryKeepsTheSelectionOnTheSameEntry) {
    using Strings = std::vector<std::string>;
    struct Case {
        const char* what;
        int selection;
        const char* oldText;
        const char* newText;
        Strings entries;
        int selected;
    };
    // Each case starts from A, B, C with the given selection. For "the selected one renamed", B at
    // 1 becomes D: the box reads A, C, D and the selection follows D to 2. When the new name is
    // already present (B to C), no duplicate is added and the selection lands on C at 1.
    const Case cases[] = {
        {"removed above the selection", 1, "A", nullptr, {"B", "C"}, 0},
        {"the selected one removed: the one above", 1, "B", nullptr, {"A", "C"}, 0},
        {"the first, selected, removed: the new first", 0, "A", nullptr, {"B", "C"}, 0},
        {"added above the selection", 1, nullptr, "0", {"0", "A", "B", "C"}, 2},
        {"added below the selection", 1, nullptr, "D", {"A", "B", "C", "D"}, 1},
        {"the selected one renamed", 1, "B", "D", {"A", "C", "D"}, 2},
        {"the selected one renamed to a present one", 1, "B", "C", {"A", "C"}, 1},
        {"none selected", -1, "B", "D", {"A", "C", "D"}, -1},
    };
    for (const Case& c : cases) {
        Fill({"A", "B", "C"}, c.selection);
        EXPECT_TRUE(form->ReplaceComboString(kLookup, c.oldText, c.newText)) << c.what;
        EXPECT_EQ(Entries(), c.entries) << c.what;
        EXPECT_EQ(combo->GetCurSel(), c.selected) << c.what;
    }
    // Removing the only entry leaves an empty box with no selection. An id with no control behind
    // it makes the call return false.
    Fill({"A"}, 0);
    EXPECT_TRUE(form->ReplaceComboString(kLookup, "A", nullptr));
    EXPECT_EQ(combo->GetCount(), 0);
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_FALSE(form->ReplaceComboString(999, "A", "B")) << "no such control";
}

// Added to an empty box, R1 becomes the only entry and is chosen. The replace hint swaps R1 for R0
// in place. The delete hint empties the box and the record list is refilled, still with the
// table's two rows, because the related records were never added to it.
TEST_F(LookupCombo, TheRelatedTablesChangesReachTheBox) {
    Fill({}, -1);
    const auto first = Related("R1");
    ChangeHint added{ChangeHint::kAdded, ChangeHint::kOnly, first.get(), nullptr, kLookup};
    form->OnLookupHint(nullptr, &added);
    EXPECT_EQ(Entries(), std::vector<std::string>{"R1"});
    EXPECT_EQ(combo->GetCurSel(), 0) << "the only entry is chosen";

    const auto renamed = Related("R0");
    ChangeHint replaced{ChangeHint::kReplaced, ChangeHint::kOnly, first.get(), renamed.get(), kLookup};
    form->OnLookupHint(nullptr, &replaced);
    EXPECT_EQ(Entries(), std::vector<std::string>{"R0"});
    EXPECT_EQ(combo->GetCurSel(), 0);

    ChangeHint deleted{ChangeHint::kDeleted, ChangeHint::kOnly, renamed.get(), nullptr, kLookup};
    form->OnLookupHint(nullptr, &deleted);
    EXPECT_EQ(combo->GetCount(), 0);
    EXPECT_EQ(form->GetDlgItemAs<CListBox>(CAPXFormView::kRecordList).GetCount(), 2) << "the list refilled";
    EXPECT_TRUE(script.Messages().empty());
}

// Two deletes remove both of the table's records, leaving no current record. The combo sits above
// the list after the 18-unit shift and stays enabled, while the field and the list are disabled.
TEST_F(LookupCombo, WithoutARecordOnlyControlsBelowTheListTopAreDisabled) {
    fwtest::SendCommand(ID_EDIT_DELETE_RECORDS);
    fwtest::SendCommand(ID_EDIT_DELETE_RECORDS);
    ASSERT_EQ(form->GetCurrentRecord(), nullptr);
    EXPECT_TRUE(combo->IsWindowEnabled()) << "above the list";
    EXPECT_FALSE(form->GetDlgItem(CStandInForm::FieldControlId(1))->IsWindowEnabled());
    EXPECT_FALSE(form->GetDlgItem(CAPXFormView::kRecordList)->IsWindowEnabled());
    fwtest::RunIdle();
    EXPECT_STREQ(fwtest::PaneText(CMainFrame::ID_INDICATOR_COUNT), "0 of 0  Records");
}

}  // namespace
