// A scenario's result window open while its table is annualized again, by the result
// command or by the scenario parameter window's OK: it shows what the table now holds.
#include <gtest/gtest.h>

#include "apx/app/frame/main_frame.h"
#include "apx/app/views/apx_row_view.h"
#include "apx/core/text/general_helpers.h"
#include "apx/output/result_docs.h"
#include "apx/res/ids.h"
#include "output_test_support.h"
#include "platform/base/file_lookup.h"
#include "platform/qt/dialog.h"
#include "platform/qt/frame.h"

namespace outputtest {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class ResultWindow : public DemoStudyTest {
protected:
    // The copies a run of SCEN1 (its one case at 100 %) leaves of the case's tables; the
    // location points at these levels.
    void SetUp() override {
        const fs::path scenario = Study() / "SCEN1";
        WriteTable(scenario / "BASE_CASE1_grid_std.dbf", "grid_std.dbf",
                   {{std::string("STD1"), 1.0, 1.0, -3.0, -3.0, 0.0, 39.7, -98.5, 52.3}});
        WriteTable(scenario / "BASE_CASE1_pop_nois.dbf", "pop_nois.dbf",
                   {{std::string("BLK001"), 48.1}});
        Locations(39.2);
    }
    void Locations(double hospital) {
        WriteTable(Study() / "SCEN1" / "BASE_CASE1_loc_nois.dbf", "loc_nois.dbf",
                   {{std::string("SCHL01"), 55.4},
                    {std::string("HOSP01"), hospital},
                    {std::string("CHRC01"), 47.0}});
    }
    // Output > Noise at Loc Points for SCEN1; the window it leaves active.
    CAPXRowView* ShowLocationPoints() {
        script_.OnDialog([](CDialog& d) {
            fwtest::ClickRow(&d, IDC_SELECT_LIST, 0);
            fwtest::Click(&d, IDOK);
        });
        EXPECT_TRUE(fwtest::SendCommand(ID_OUTPUT_NOISE_LOC_POINTS));
        CMDIChildWnd* child = app_.MainFrame()->MDIGetActive();
        return child != nullptr ? dynamic_cast<CAPXRowView*>(child->GetActiveView()) : nullptr;
    }
    // The lines the window holds, as it draws them.
    static Strings Shown(CAPXRowView& view) {
        CAPXRowView::Records records;
        view.GetExportRecords(apx::app::kExportVisible, records);
        auto* doc = dynamic_cast<CStaticDoc*>(view.GetDocument());
        Strings lines;
        for (apx::core::CTDbfObj* record : records) {
            CString line;
            doc->FormatRecordLine(line, record, 0, apx::app::kLayoutFixed);
            apx::core::TrimBlanks(line);
            lines.push_back(line.str());
        }
        return lines;
    }
    int LocationWindows() {
        std::vector<CView*> views;
        app_.App().CollectViews(views, nullptr, CAPXRowView::GetThisClass());
        int count = 0;
        for (CView* v : views)
            count += dynamic_cast<CNoiseLocDoc*>(v->GetDocument()) != nullptr ? 1 : 0;
        return count;
    }
    // The scenario parameter window of SCEN1 with its rows as stored, and its OK.
    void ParameterOk() {
        CStaticDoc* params =
            app_.MainFrame()->OpenTableDocument(IDR_SCENARIO_PARAMS, "SCEN1", TRUE);
        ASSERT_NE(params, nullptr);
        POSITION pos = params->GetFirstViewPosition();
        ASSERT_NE(pos, nullptr);
        fwtest::Click(params->GetNextView(pos), IDC_SCENPAR_OK);
    }
};

TEST_F(ResultWindow, FollowsTheTableAfterTheResultCommandAndAfterTheParameterWindowsOk) {
    ASSERT_TRUE(Start());
    CAPXRowView* view = ShowLocationPoints();
    ASSERT_NE(view, nullptr) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(Shown(*view), (Strings{"SCHL01   55.4", "HOSP01   39.2", "CHRC01   47.0"}));

    // The result command again on a new copy: the same window, the new level.
    Locations(64.8);
    ASSERT_EQ(ShowLocationPoints(), view);
    EXPECT_EQ(Shown(*view), (Strings{"SCHL01   55.4", "HOSP01   64.8", "CHRC01   47.0"}));
    EXPECT_EQ(LocationWindows(), 1);
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());

    // The parameter window's OK rebuilds every table of the scenario.
    Locations(50.1);
    ParameterOk();
    EXPECT_EQ(Shown(*view), (Strings{"SCHL01   55.4", "HOSP01   50.1", "CHRC01   47.0"}));
    ASSERT_EQ(
        script_.Texts(),
        (Strings{
            "APX 7.0|Standard, Detailed, Location and Population point output has been annualized "
            "according to your new parameters."}));
    view->GetParentFrame()->MoveWindow(0, 0, 420, 220);
    fwtest::RunIdle();
    EXPECT_FALSE(fwtest::SavePng(*view->GetParentFrame(), "result_window_followed").isEmpty());

    // Without the case's copy the table is left empty, and so is the window.
    const auto copy = apx::platform::findNamedFile(Study() / "SCEN1", "BASE_CASE1_loc_nois.dbf");
    ASSERT_TRUE(copy && fs::remove(*copy));
    ParameterOk();
    EXPECT_EQ(LocationWindows(), 1);
    EXPECT_TRUE(Shown(*view).empty());
    EXPECT_TRUE(ReadTable(Study() / "SCEN1" / "loc_nois.dbf").empty());
}

}  // namespace
}  // namespace outputtest
