// Setup > Noise Metrics driven as a user drives it: standard metrics read-only, the
// 10 log (T) box only for exposure metrics, a metric of the analyst's added and committed.
#include <gtest/gtest.h>

#include "apx/app/frame/main_frame.h"
#include "apx/cases/study_metric.h"
#include "apx/cases/study_metric_form.h"
#include "apx/res/ids.h"
#include "cases_test_support.h"
#include "platform/qt/combobox.h"
#include "platform/qt/listbox.h"

namespace casestest {
namespace {

// Opens the Noise Metrics document with no key and takes its first view as the form.
class MetricForm : public DemoStudyTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartOnDemo());
        CDocument* doc = app_.MainFrame()->OpenTableDocument(IDR_METRIC_TEMPLATE, nullptr, TRUE);
        ASSERT_NE(doc, nullptr);
        POSITION pos = doc->GetFirstViewPosition();
        form_ = dynamic_cast<CStudyMetricForm*>(doc->GetNextView(pos));
        ASSERT_NE(form_, nullptr);
    }
    CListBox& List() const { return form_->GetDlgItemAs<CListBox>(CAPXFormView::kRecordList); }
    // Compares each list entry with its trailing spaces removed and returns -1 when no entry
    // matches.
    int RowOf(const char* name) const {
        for (int row = 0; row < List().GetCount(); ++row) {
            CString text;
            List().GetText(row, text);
            text.TrimRight();
            if (text == name) return row;
        }
        return -1;
    }
    CString Text(int id) const {
        CString text;
        form_->GetDlgItemText(id, text);
        return text;
    }
    bool Enabled(int id) const { return form_->GetDlgItem(id)->IsWindowEnabled(); }
    bool Visible(int id) const { return form_->GetDlgItem(id)->IsWindowVisible(); }
    // Finds the first Edit menu entry that starts with the item's text. A disabled entry carries
    // "(disabled)", and an entry that is missing fails the test.
    bool EditItemEnabled(const char* item) const {
        for (const std::string& shown : fwtest::MenuItems("&Edit"))
            if (shown.rfind(item, 0) == 0) return shown.find("(disabled)") == std::string::npos;
        ADD_FAILURE() << item << " not in the Edit menu";
        return false;
    }

    CStudyMetricForm* form_ = nullptr;
};

// The demo study lists 16 metrics. DNL's name shows padded to six characters and its night
// multiplier as 10.00. Name and type are locked, and Delete and Cut are off for a standard metric.
TEST_F(MetricForm, ShowsStandardMetricsReadOnlyAndRendersAsAWindow) {
    ASSERT_EQ(List().GetCount(), 16);
    fwtest::ClickRow(form_, CAPXFormView::kRecordList, RowOf("DNL"));
    EXPECT_EQ(Text(IDC_METRIC_NAME), "DNL   ");
    EXPECT_EQ(Text(IDC_METRIC_NIGHT), " 10.00");
    EXPECT_EQ(Text(IDC_METRIC_10LOG), "49.37");
    EXPECT_FALSE(Enabled(IDC_METRIC_NAME));
    EXPECT_FALSE(Enabled(IDC_METRIC_TYPE));
    EXPECT_TRUE(Visible(IDC_METRIC_10LOG));
    EXPECT_FALSE(EditItemEnabled("&Delete Records"));
    EXPECT_FALSE(EditItemEnabled("C&ut Records"));
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "study_metric_form").isEmpty());

    // A maximum-level metric has no time constant to show.
    fwtest::ClickRow(form_, CAPXFormView::kRecordList, RowOf("LAMAX"));
    // Both the 10 log (T) box and its label are hidden for LAMAX.
    EXPECT_FALSE(Visible(IDC_METRIC_10LOG));
    EXPECT_FALSE(Visible(IDC_METRIC_10LOG_LABEL));
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

// The typed "xyz" is stored upper-cased and padded as "XYZ   ", and Max-Level is stored as type 1.
// The unparseable "abc" in the hidden 10 log box gives no message and a time constant of 0. Delete
// becomes available for the added metric.
TEST_F(MetricForm, AddsAMetricOfTheAnalystsWithTheTypeChosen) {
    fwtest::SendCommand(ID_EDIT_ADD_RECORD);
    EXPECT_TRUE(Enabled(IDC_METRIC_NAME));
    EXPECT_EQ(Text(IDC_METRIC_DAY), "");
    fwtest::Type(form_, IDC_METRIC_NAME, "xyz");
    fwtest::Select(form_, IDC_METRIC_TYPE, "Time-Above");
    EXPECT_FALSE(Visible(IDC_METRIC_10LOG));
    fwtest::Select(form_, IDC_METRIC_TYPE, "Exposure");
    EXPECT_TRUE(Visible(IDC_METRIC_10LOG));
    fwtest::Select(form_, IDC_METRIC_TYPE, "Max-Level");
    for (int id : {IDC_METRIC_DAY, IDC_METRIC_EVENING, IDC_METRIC_NIGHT}) fwtest::Type(form_, id, "2");
    fwtest::Type(form_, IDC_METRIC_10LOG, "abc");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
    const auto* stored = dynamic_cast<const apx::cases::CStudyMetric*>(Metrics()->FindRecord("XYZ   "));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->type, 1);
    EXPECT_FLOAT_EQ(stored->nightMultiplier, 2.0f);
    EXPECT_FLOAT_EQ(stored->timeConstant, 0.0f);
    fwtest::ClickRow(form_, CAPXFormView::kRecordList, RowOf("XYZ"));
    EXPECT_TRUE(EditItemEnabled("&Delete Records"));
}

}  // namespace
}  // namespace casestest
