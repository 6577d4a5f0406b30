// The record clipboard, driven through a family whose form lists part of its table (keys
// starting with A) and pastes records under new keys: copy, paste twice, the copy of new
// records, and the text the clipboard receives.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "apx/app/frame/main_frame.h"
#include "apx/app/study_app.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/tests/views/family_form.h"
#include "apx/app/views/record_clipboard.h"
#include "apx/app/views/stand_in_form.h"
#include "apx/app/documents/stand_in_doc.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/res/ids.h"
#include "platform/qt/clipboard.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"

namespace {

using apx::core::CTDbfObj;
namespace dbf = apx::core::testing;

// The family: its form lists the A records and takes a pasted record under the next A key.
class CPasteForm : public CStandInForm {
    // Needed so RUNTIME_CLASS(CPasteForm) can be given to the family that creates the form.
    DECLARE_DYNCREATE(CPasteForm)
public:
    // Ignores the pattern it is given and always fills with its own. With the fixture's table this
    // lists the 12 A records, which the first test checks.
    void FillList(const CString*) override {
        const CString pattern("A\x1F\x1F");
        CAPXFormView::FillList(&pattern);
    }
    // A record whose key does not start with A is still in the table but not in this view, which
    // is why the pane reads "12 of 40" while the list holds 12.
    BOOL IsRecordOfView(const CTDbfObj* record) override {
        CString key;
        record->GetKey(key);
        return key.Left(1) == "A";
    }
    // Each pasted record takes the next A key: with s_lastKey at 12, two pastes of two records
    // give A13, A14, A15 and A16, so the last list row is A16. It also sets the user-data and
    // modified flags on top of the record's own.
    BOOL PrepareRecordForPaste(CTDbfObj* record) override {
        CString key;
        key.Format("A%02d", ++s_lastKey);
        static_cast<apx::app::CTStandInRow*>(record)->SetField(1, key);
        record->SetFlags(static_cast<std::uint8_t>(record->GetFlags() | apx::core::kRecordUserData |
                                                   apx::core::kRecordModified));
        return TRUE;
    }
    // Static, so it outlives each form and each test; SetUp sets it back to 12 before a form is
    // opened.
    static inline int s_lastKey = 12;
};
IMPLEMENT_DYNCREATE(CPasteForm, CStandInForm)

class RecordClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.StartOnDemoCopy());
        CPasteForm::s_lastKey = 12;
        // 12 A records and 28 B records.
        dbf::TableSpec table{{{"KEY", 'C', 3}, {"NAME", 'C', 10}}};
        // Records 1 to 12 get keys A01 to A12 and records 13 to 40 get B01 to B28. Each is a
        // blank, the letter, two digits and the name padded to 10, for example " A02" followed by
        // "name 2" and four blanks.
        for (int i = 1; i <= 40; ++i) {
            char record[32];
            std::snprintf(record, sizeof record, " %c%02d%-10s", i <= 12 ? 'A' : 'B', i <= 12 ? i : i - 12,
                          ("name " + std::to_string(i)).c_str());
            table.records.push_back(record);
        }
        const std::filesystem::path path = app.Home().root / "paste.dbf";
        dbf::WriteFile(path, dbf::MakeTable(table));
        // The cast yields null if the family built some other class, and the ASSERT then stops the
        // test.
        form = dynamic_cast<CPasteForm*>(apptest::OpenInForm(family.emplace(app, RUNTIME_CLASS(CPasteForm)), path));
        ASSERT_NE(form, nullptr);
        doc = dynamic_cast<CStaticDoc*>(form->GetDocument());
    }
    CListBox& List() const { return form->GetDlgItemAs<CListBox>(CAPXFormView::kRecordList); }
    // Runs idle processing first, so the count pane shows the state after the last command rather
    // than an earlier one.
    std::string PaneCount() {
        fwtest::RunIdle();
        return fwtest::PaneText(CMainFrame::ID_INDICATOR_COUNT).str();
    }
    // Looks for the Edit menu item that starts with "&Paste". It counts as enabled unless its text
    // carries "(disabled)"; if there is no such item, a failure is recorded and false is returned.
    bool PasteEnabled() {
        for (const std::string& item : fwtest::MenuItems("&Edit"))
            if (item.rfind("&Paste", 0) == 0) return item.find("(disabled)") == std::string::npos;
        ADD_FAILURE() << "no Paste in the Edit menu";
        return false;
    }

    fwtest::Script script;
    apptest::AppDriver app{"RecordClipboard"};
    std::optional<apptest::TestFamily> family;
    CStaticDoc* doc = nullptr;
    CPasteForm* form = nullptr;
};

TEST_F(RecordClipboardTest, CopiedRecordsPasteAsOftenAsAsked) {
    ASSERT_EQ(List().GetCount(), 12);
    EXPECT_EQ(PaneCount(), "12 of 40  Records");
    EXPECT_FALSE(PasteEnabled()) << "nothing copied yet";

    // A shift-click from row 1 to row 2 selects A02 and A03, the two records the clipboard then
    // holds.
    fwtest::ClickRow(form, CAPXFormView::kRecordList, 1);
    fwtest::ClickRow(form, CAPXFormView::kRecordList, 2, Qt::ShiftModifier);
    ASSERT_EQ(List().GetSelCount(), 2);
    EXPECT_TRUE(fwtest::SendCommand(ID_EDIT_COPY));
    const apx::app::RecordClipboard& clipboard = apx::app::RecordClipboard::Get();
    EXPECT_EQ(clipboard.Records().size(), 2u);
    EXPECT_EQ(clipboard.GetClass(), doc->GetRuntimeClass());
    // Fixed-width columns: the heading centred, one blank between columns, CR LF lines.
    EXPECT_STREQ(AfxGetClipboardText(), "KEY    NAME   \r\nA02 name 2    \r\nA03 name 3    \r\n");
    EXPECT_TRUE(PasteEnabled());

    // Each paste adds both records under new keys, so the list goes 12, 14, 16 and the table 40,
    // 42, 44, while the clipboard keeps its two.
    EXPECT_TRUE(fwtest::SendCommand(ID_EDIT_PASTE));
    EXPECT_EQ(List().GetCount(), 14);
    EXPECT_TRUE(fwtest::SendCommand(ID_EDIT_PASTE));
    EXPECT_EQ(List().GetCount(), 16);
    EXPECT_EQ(doc->GetRecordCount(), 44);
    EXPECT_EQ(clipboard.Records().size(), 2u) << "the clipboard keeps its records";
    CString row;
    List().GetText(15, row);
    EXPECT_STREQ(row, "A16");
    EXPECT_EQ(PaneCount(), "16 of 44  Records");
    EXPECT_TRUE(script.Messages().empty()) << script.Texts()[0];
}

TEST_F(RecordClipboardTest, CutCopiesTheRecordsAndDeletesThem) {
    // Row 4 is A05. Cut takes it off both counts, 11 of 39; pasting it back gives it the key A13,
    // so the counts return to 12 of 40.
    fwtest::ClickRow(form, CAPXFormView::kRecordList, 4);
    EXPECT_TRUE(fwtest::SendCommand(ID_EDIT_CUT));
    EXPECT_EQ(PaneCount(), "11 of 39  Records");
    ASSERT_EQ(apx::app::RecordClipboard::Get().Records().size(), 1u);
    CString key;
    apx::app::RecordClipboard::Get().Records()[0]->GetKey(key);
    EXPECT_STREQ(key, "A05");
    EXPECT_TRUE(fwtest::SendCommand(ID_EDIT_PASTE));
    EXPECT_EQ(PaneCount(), "12 of 40  Records");
}

// The added record is selected but not yet committed. Copy then leaves the clipboard empty with no
// class, and Paste stays disabled.
TEST_F(RecordClipboardTest, NewRecordsAreNeverCopied) {
    fwtest::SendCommand(ID_EDIT_ADD_RECORD);
    ASSERT_TRUE(form->IsCurrentRecordNew());
    ASSERT_EQ(List().GetSelCount(), 1);
    fwtest::SendCommand(ID_EDIT_COPY);
    EXPECT_TRUE(apx::app::RecordClipboard::Get().IsEmpty());
    EXPECT_EQ(apx::app::RecordClipboard::Get().GetClass(), nullptr);
    EXPECT_FALSE(PasteEnabled());
}

}  // namespace
