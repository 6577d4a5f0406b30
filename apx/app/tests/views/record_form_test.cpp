// The record form driven as a user drives it: apx offscreen on a copy of the demo study,
// the case table opened into its (generic) form, records added, typed, committed,
// reverted and deleted through the Edit menu's commands.
#include <gtest/gtest.h>

#include "apx/app/frame/main_frame.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/views/apx_form_view.h"
#include "apx/app/views/stand_in_form.h"
#include "apx/res/ids.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"

namespace {

// case.dbf's fields: CASE DESCRIP CREATED TEMP PRESSURE MODIFY_NPD HUMIDITY HEADWIND.
constexpr int kCase = 1;
constexpr int kTemp = 4;

class CaseForm : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.StartOnDemoCopy());
        casePath = (app.StudyCopy() / "case.dbf").string();
        doc = app.MainFrame()->OpenTableDocument(10005, nullptr, TRUE);
        ASSERT_NE(doc, nullptr);
        POSITION pos = doc->GetFirstViewPosition();
        form = dynamic_cast<CAPXFormView*>(doc->GetNextView(pos));
        ASSERT_NE(form, nullptr);
    }
    CListBox& List() const { return form->GetDlgItemAs<CListBox>(CAPXFormView::kRecordList); }
    CString Row(int row) const {
        CString text;
        List().GetText(row, text);
        return text;
    }
    CString Field(int field) const {
        CString text;
        form->GetDlgItemText(CStandInForm::FieldControlId(field), text);
        return text;
    }

    fwtest::Script script;
    apptest::AppDriver app{"CaseForm"};
    std::string casePath;
    CDocument* doc = nullptr;
    CAPXFormView* form = nullptr;
};

TEST_F(CaseForm, ShowsTheCaseTableInAFormOfItsFields) {
    EXPECT_STREQ(form->GetRuntimeClass()->m_lpszClassName, "CCaseForm");
    ASSERT_EQ(List().GetCount(), 1);
    EXPECT_STREQ(Row(0), "CASE1");
    EXPECT_EQ(form->GetCurrentRow(), 0);
    EXPECT_STREQ(Field(kCase), "CASE1");
    EXPECT_STREQ(Field(kTemp), "53.7");
    fwtest::RunIdle();
    EXPECT_STREQ(fwtest::PaneText(CMainFrame::ID_INDICATOR_COUNT), "1 of 1  Records");
    EXPECT_FALSE(fwtest::SavePng(*app.MainFrame(), "case_form").isEmpty());
    EXPECT_TRUE(script.Messages().empty());
}

}  // namespace
