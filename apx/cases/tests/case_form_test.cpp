// Setup > Cases driven as a user drives it on a copy of the demo study (CASE1, used by the
// scenario SCEN1): a new case, the identifier of a stored case kept, the humidity shown with
// "Modify NPD Curves", and deletion refused for a case a scenario uses and always confirmed;
// in a metric study the weather shown and typed in metric units and stored in English units.
#include "apx/cases/case_form.h"

#include <gtest/gtest.h>

#include "apx/app/frame/main_frame.h"
#include "apx/cases/case_records.h"
#include "apx/res/ids.h"
#include "cases_test_support.h"
#include "platform/qt/listbox.h"

namespace casestest {
namespace {

class CaseForm : public DemoStudyTest {
protected:
    void SetUp() override { ASSERT_TRUE(StartOnDemo()); }
    void Open() {
        ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_CASES));
        form_ = FindView<CCaseForm>(Cases());
        ASSERT_NE(form_, nullptr);
    }
    int RowOf(const char* key) const { return RowOfText(form_, CAPXFormView::kRecordList, key); }
    CString Text(int id) const { return ControlText(form_, id); }

    CCaseForm* form_ = nullptr;
};

TEST_F(CaseForm, ShowsAStoredCaseWithItsWeatherAndKeepsItsIdentifier) {
    Open();
    fwtest::ClickRow(form_, CAPXFormView::kRecordList, RowOf("CASE1"));
    EXPECT_EQ(TrimmedRight(Text(IDC_CASE_ID)), "CASE1");
    EXPECT_FALSE(IsEnabled(form_, IDC_CASE_ID));
    EXPECT_FALSE(IsEnabled(form_, IDC_CASE_CREATED));
    EXPECT_TRUE(IsEnabled(form_, IDC_CASE_DESCRIPTION));
    EXPECT_FALSE(Text(IDC_CASE_CREATED).IsEmpty());
    // The units come from the study's units (the demo is in English units).
    EXPECT_EQ(Text(IDC_CASE_TEMP_LABEL), "Temperature (F)");
    EXPECT_EQ(Text(IDC_CASE_PRESSURE_LABEL), "Pressure (in-Hg)");
    EXPECT_EQ(Text(IDC_CASE_HEADWIND_LABEL), "Headwind (kt)");

    // The humidity matters only while the curves are modified.
    const bool modified = form_->IsDlgButtonChecked(IDC_CASE_MODIFY_NPD) != 0;
    EXPECT_EQ(IsShown(form_, IDC_CASE_HUMIDITY), modified);
    fwtest::Click(form_, IDC_CASE_MODIFY_NPD);
    EXPECT_EQ(IsShown(form_, IDC_CASE_HUMIDITY), !modified);
    EXPECT_EQ(IsShown(form_, IDC_CASE_HUMIDITY_LABEL), !modified);
    if (!modified) {
        EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "case_form_humidity").isEmpty());
    }
    fwtest::Click(form_, IDC_CASE_MODIFY_NPD);
    EXPECT_EQ(IsShown(form_, IDC_CASE_HUMIDITY), modified);
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "case_form").isEmpty());
}

TEST_F(CaseForm, ANewCaseStartsEmptyNeedsAnIdentifierAndStoresTheNpdSwitch) {
    Open();
    fwtest::SendCommand(ID_EDIT_ADD_RECORD);
    EXPECT_EQ(Text(IDC_CASE_ID), "");
    EXPECT_EQ(Text(IDC_CASE_DESCRIPTION), "");
    EXPECT_TRUE(IsEnabled(form_, IDC_CASE_ID));
    EXPECT_FALSE(Text(IDC_CASE_CREATED).IsEmpty());
    EXPECT_FALSE(Text(IDC_CASE_TEMPERATURE).IsEmpty());

    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    ASSERT_EQ(script_.Messages().size(), 1u) << testing::PrintToString(script_.Texts());
    EXPECT_TRUE(Saw("A valid value is required in field"))
        << testing::PrintToString(script_.Texts());
    EXPECT_EQ(Keys(Cases()), (std::vector<std::string>{"CASE1"}));

    fwtest::Type(form_, IDC_CASE_ID, "WINTER");
    fwtest::Type(form_, IDC_CASE_DESCRIPTION, "  cold days  ");
    if (form_->IsDlgButtonChecked(IDC_CASE_MODIFY_NPD) == 0)
        fwtest::Click(form_, IDC_CASE_MODIFY_NPD);
    fwtest::Type(form_, IDC_CASE_HUMIDITY, "45.5");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    const auto* stored = dynamic_cast<const apx::cases::CCase*>(
        Cases()->FindRecord(apx::app::PadKey("WINTER").c_str()));
    ASSERT_NE(stored, nullptr) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(stored->modifyNpd, 1);
    EXPECT_FLOAT_EQ(stored->humidity, 45.5f);
    EXPECT_TRUE(std::filesystem::is_directory(Study() / "WINTER"));
}

TEST_F(CaseForm, ACaseOfAScenarioCannotBeDeleted) {
    Open();
    const BOOL option = CAPXFormView::s_bConfirmDelete;
    fwtest::ClickRow(form_, CAPXFormView::kRecordList, RowOf("CASE1"));
    fwtest::SendCommand(ID_EDIT_DELETE_RECORDS);
    ASSERT_EQ(script_.Messages().size(), 1u) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(script_.Messages()[0].text,
              "\"CASE1\" belongs to the scenario \"SCEN1\" and cannot be deleted.");
    EXPECT_EQ(script_.Messages()[0].type & 0xF, static_cast<unsigned>(MB_OK));
    EXPECT_EQ(Keys(Cases()), (std::vector<std::string>{"CASE1"}));
    EXPECT_TRUE(std::filesystem::is_directory(Study() / "CASE1"));
    EXPECT_EQ(CAPXFormView::s_bConfirmDelete, option);
}

TEST_F(CaseForm, DeletingAFreeCaseIsAlwaysConfirmed) {
    AddCases({"SPARE"});
    Open();
    CAPXFormView::s_bConfirmDelete = FALSE;
    struct Answer {
        int button;
        std::vector<std::string> left;
    };
    for (const Answer& a : {Answer{IDNO, {"CASE1", "SPARE"}}, Answer{IDYES, {"CASE1"}}}) {
        SCOPED_TRACE(a.button);
        const std::size_t before = script_.Messages().size();
        script_.Answer(a.button);
        fwtest::ClickRow(form_, CAPXFormView::kRecordList, RowOf("SPARE"));
        fwtest::SendCommand(ID_EDIT_DELETE_RECORDS);
        ASSERT_EQ(script_.Messages().size(), before + 1) << testing::PrintToString(script_.Texts());
        EXPECT_NE(
            script_.Messages().back().text.find("Do you want to delete the selected record(s)"),
            std::string::npos);
        EXPECT_EQ(Keys(Cases()), a.left);
    }
    EXPECT_FALSE(CAPXFormView::s_bConfirmDelete);
    EXPECT_FALSE(std::filesystem::exists(Study() / "SPARE"));
}

TEST_F(CaseForm, CutAndPasteLeaveTheCasesAsTheyAre) {
    AddCases({"SPARE"});
    Open();
    fwtest::ClickRow(form_, CAPXFormView::kRecordList, RowOf("SPARE"));
    fwtest::SendCommand(ID_EDIT_COPY);
    fwtest::SendCommand(ID_EDIT_CUT);
    fwtest::SendCommand(ID_EDIT_PASTE);
    EXPECT_EQ(Keys(Cases()), (std::vector<std::string>{"CASE1", "SPARE"}));
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

// The demo copy in metric units: the form shows and takes degrees Celsius, millimetres of
// mercury and kilometres per hour, and the case table keeps the English units the engines
// read.
class MetricCaseForm : public CaseForm {
protected:
    void SetUp() override {
        study_ = app_.CopyDemo();
        ASSERT_FALSE(study_.empty());
        ASSERT_TRUE(
            apptest::EditStudyHeader(study_ / "study.apx", [](StudyHeader& h) { h.units = 1; }));
        ASSERT_TRUE(app_.Start({(study_ / "study.apx").string()}));
    }
    // Temperature, pressure and headwind of a case.dbf row as the file holds them.
    static std::vector<std::string> Weather(const std::string& row) {
        // Key 40, description 80, creation 15; then N 5.1, N 6.2, C 1, N 5.1 (humidity), N 4.1.
        return {row.substr(135, 5), row.substr(140, 6), row.substr(152, 4)};
    }

    std::filesystem::path study_;
};

TEST_F(MetricCaseForm, ShowsMetricWeatherAndStoresEnglishUnits) {
    Open();
    EXPECT_EQ(Text(IDC_CASE_TEMP_LABEL), "Temperature (C)");
    EXPECT_EQ(Text(IDC_CASE_PRESSURE_LABEL), "Pressure (mm-Hg)");
    EXPECT_EQ(Text(IDC_CASE_HEADWIND_LABEL), "Headwind (km/h)");
    // CASE1 holds 53.7 F, 29.92 in-Hg and 8.0 kt: (53.7 - 32) x 5/9 = 12.06 C, 29.92 x 25.4 =
    // 759.968 mm-Hg, 8 x 1.852 = 14.816 km/h.
    fwtest::ClickRow(form_, CAPXFormView::kRecordList, RowOf("CASE1"));
    EXPECT_EQ(TrimmedRight(Text(IDC_CASE_TEMPERATURE)), " 12.1");
    EXPECT_EQ(TrimmedRight(Text(IDC_CASE_PRESSURE)), "759.97");
    EXPECT_EQ(TrimmedRight(Text(IDC_CASE_HEADWIND)), "14.8");
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "case_form_metric").isEmpty());

    // An edited case and a new one, both typed in metric units.
    fwtest::Type(form_, IDC_CASE_TEMPERATURE, "20.0");
    fwtest::Type(form_, IDC_CASE_PRESSURE, "750.00");
    fwtest::Type(form_, IDC_CASE_HEADWIND, "10.0");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    fwtest::SendCommand(ID_EDIT_ADD_RECORD);
    fwtest::Type(form_, IDC_CASE_ID, "HOT");
    fwtest::Type(form_, IDC_CASE_TEMPERATURE, "-34.4");
    fwtest::Type(form_, IDC_CASE_PRESSURE, "838.20");
    fwtest::Type(form_, IDC_CASE_HEADWIND, "-18");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    ASSERT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
    ASSERT_TRUE(Cases()->OnSaveDocument(nullptr));

    const std::vector<std::string> rows = DbfRecords(study_ / "case.dbf");
    ASSERT_EQ(rows.size(), 2u);
    // 20 C = 68 F; 750 / 25.4 = 29.528 in-Hg; 10 / 1.852 = 5.40 kt.
    EXPECT_EQ(rows[0].substr(0, 5), "CASE1");
    EXPECT_EQ(Weather(rows[0]), (std::vector<std::string>{" 68.0", " 29.53", " 5.4"}));
    // -34.4 C = -29.92 F; 838.2 / 25.4 = 33.00 in-Hg; -18 / 1.852 = -9.72 kt.
    EXPECT_EQ(rows[1].substr(0, 3), "HOT");
    EXPECT_EQ(Weather(rows[1]), (std::vector<std::string>{"-29.9", " 33.00", "-9.7"}));

    // Shown again in metric units from the English values.
    fwtest::ClickRow(form_, CAPXFormView::kRecordList, RowOf("CASE1"));
    EXPECT_EQ(TrimmedRight(Text(IDC_CASE_TEMPERATURE)), " 20.0");
}

}  // namespace
}  // namespace casestest
