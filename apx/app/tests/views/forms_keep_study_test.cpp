// Every record form of the program on a copy of the demo study, as a user looks through a
// table: the form opened on each of the study's tables of its kind, each row it lists shown
// in turn, the window closed, and at last the study closed. A row shown is not a row
// changed: no file of the study may differ afterwards. And every window the menus open,
// opened through its command and closed, then the program quit: the study is as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "apx/app/doc_lists.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/views/apx_form_view.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/dialog.h"
#include "platform/qt/frame.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"

namespace {

namespace fs = std::filesystem;

bool ShowsRecordForms(const CDocTemplate* tpl) {
    for (const CRuntimeClass* c = tpl->m_pViewClass; c != nullptr; c = c->m_pBaseClass)
        if (c == RUNTIME_CLASS(CAPXFormView)) return true;
    return false;
}

// The tables of that file name in the study folder and its case and scenario folders.
std::vector<fs::path> TablesNamed(const fs::path& study, const std::string& name) {
    std::vector<fs::path> tables;
    for (const auto& entry : fs::recursive_directory_iterator(study))
        if (entry.is_regular_file() &&
            apx::platform::equalsIgnoreCase(entry.path().filename().string(), name))
            tables.push_back(entry.path());
    return tables;
}

CAPXFormView* FormOfTemplate(CDocument* doc, const CDocTemplate* tpl) {
    for (POSITION pos = doc->GetFirstViewPosition(); pos != nullptr;) {
        CView* view = doc->GetNextView(pos);
        if (view->GetRuntimeClass() == tpl->m_pViewClass) return dynamic_cast<CAPXFormView*>(view);
    }
    return nullptr;
}

TEST(FormsKeepTheStudy, EveryFormShowingEachOfItsRowsAndClosedLeavesEveryFileAsItWas) {
    fwtest::Script script;
    apptest::AppDriver app;
    const fs::path study = app.CopyDemo();
    ASSERT_FALSE(study.empty());
    const auto before = apx::testing::readFilesBelow(study, "apxerror.txt");
    ASSERT_TRUE(app.Start({(study / "study.apx").string()}));

    std::set<std::string> looked;
    for (POSITION t = app.App().GetFirstDocTemplatePosition(); t != nullptr;) {
        CDocTemplate* tpl = app.App().GetNextDocTemplate(t);
        CString file;
        if (!ShowsRecordForms(tpl) || !tpl->GetDocString(file, CDocTemplate::filterName)) continue;
        for (const fs::path& table : TablesNamed(study, file.str())) {
            auto* doc = dynamic_cast<CStaticDoc*>(
                app.App().GetDocumentLists().OpenDocWithParents(table.string()));
            if (doc == nullptr) continue;
            doc->ActivateViewOfTemplate(tpl);
            CAPXFormView* form = FormOfTemplate(doc, tpl);
            if (form == nullptr) continue;
            auto& list = form->GetDlgItemAs<CListBox>(CAPXFormView::kRecordList);
            for (int row = 0; row < list.GetCount(); ++row)
                fwtest::ClickRow(form, CAPXFormView::kRecordList, row);
            looked.insert(form->GetRuntimeClass()->m_lpszClassName);
            form->GetParentFrame()->SendMessage(WM_CLOSE);
        }
    }
    // Among them the run options and the receiver grids, whose controls read back otherwise
    // than their rows hold.
    for (const char* form :
         {"CCaseForm2", "CGridForm", "CScenarioForm", "CCaseForm", "CLocPtForm", "CRwyForm"})
        EXPECT_EQ(looked.count(form), 1u)
            << form << " not looked at; looked at " << testing::PrintToString(looked);
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_CLOSE_STUDY));
    ASSERT_EQ(app.App().GetOpenStudy(), nullptr);
    EXPECT_EQ(
        apx::testing::changedFiles(before, apx::testing::readFilesBelow(study, "apxerror.txt")),
        std::vector<std::string>{});
}

// The commands of the study's menus that open a form or a graphics window, by aircraft
// menu: the civil one first (with the commands the three menus share), then the military
// and the helicopter ones.
constexpr UINT kCivilWindows[] = {ID_SETUP_NOISE_METRICS,
                                  ID_SETUP_CASES,
                                  ID_SETUP_SCENARIOS,
                                  ID_SETUP_LOCATION_POINTS,
                                  ID_SETUP_POPULATION_POINTS,
                                  ID_TRACKS_RUNWAYS,
                                  ID_TRACKS_RUNWAY_ENDS,
                                  ID_TRACKS_TRACK_IDS,
                                  ID_TRACKS_TRACK_SEGMENTS,
                                  ID_TRACKS_INPUT_GRAPHICS,
                                  ID_VIEW_THRUST_CALCULATOR,
                                  ID_CIVIL_AIRPLANE_DATA,
                                  ID_CIVIL_SUBSTITUTIONS,
                                  ID_CIVIL_NOISE_IDS,
                                  ID_CIVIL_NPD_DATA,
                                  ID_CIVIL_NOISE_GRAPH,
                                  ID_CIVIL_PROFILE_IDS,
                                  ID_CIVIL_PROCEDURAL_PROFILES,
                                  ID_CIVIL_FIXED_POINT_PROFILES,
                                  ID_CIVIL_PROFILE_GRAPHS,
                                  ID_CIVIL_FLAP_COEFFICIENTS,
                                  ID_CIVIL_JET_COEFFICIENTS,
                                  ID_CIVIL_PROP_COEFFICIENTS,
                                  ID_CIVIL_GENERAL_COEFFICIENTS,
                                  ID_OPS_CIVIL_FLIGHTS,
                                  ID_OPS_CIVIL_RUNUPS,
                                  ID_OPS_CIVIL_GROUP_PERCENTS,
                                  ID_OPS_AIRPORT_OPERATIONS,
                                  ID_RUN_GRID_SETUP,
                                  ID_RUN_OPTIONS,
                                  ID_OUTPUT_SETUP,
                                  ID_OUTPUT_GRAPHICS};
// Airplane data, noise identifiers, NPD data, noise graph, profile identifiers, fixed-point
// profiles, profile graphs; flights, run-ups and group percents.
constexpr UINT kMilitaryWindows[] = {33067, 33068, 33069, 33070, 33071,
                                     33072, 33076, 33073, 33074, 33083};
// Helicopter data, noise and directivity identifiers, NPD data, directivity, profile
// identifiers, procedural profiles, profile graphs; flights and group percents.
constexpr UINT kHelicopterWindows[] = {33058, 33090, 33059, 33091, 33060,
                                       33061, 33062, 33077, 33063, 33084};
// The demo has no military airplane to chart, and no military or helicopter group: those
// commands show the group assignment instead.
const std::set<UINT> kNoWindowOnTheDemo = {33076, 33083, 33084};
// A profile graph is computed: flight's profile mode writes its points and its messages.
const std::set<std::string> kProfileRunFiles = {"calc_prof_pts.dbf", "CASE1/ops_calc.dbf",
                                                "CASE1/Error&Warning.txt",
                                                "CASE1/ThrustLevelInformation.txt"};

// A dialog on the way to a window, answered as a user wanting to look: the first entry of a
// chooser (a profile graph of altitudes); any other dialog, or a chooser with nothing in it,
// is cancelled.
void ChooseToLook(CDialog& dialog) {
    struct Chooser {
        int list, ok;
    };
    for (const Chooser c : {Chooser{IDC_SELECT_LIST, IDOK}, Chooser{IDC_GRAPH_CURVES, IDC_GRAPH_OK},
                            Chooser{IDC_PGRAPH_PROFILES, IDC_PGRAPH_OK}}) {
        if (dialog.GetDlgItem(c.list) == nullptr) continue;
        if (dialog.GetDlgItemAs<CListBox>(c.list).GetCount() > 0) {
            fwtest::ClickRow(&dialog, c.list, 0);
            if (c.list == IDC_PGRAPH_PROFILES &&
                dialog.IsDlgButtonChecked(IDC_PGRAPH_ALTITUDE) != BST_CHECKED)
                fwtest::Click(&dialog, IDC_PGRAPH_ALTITUDE);
            fwtest::Click(&dialog, c.ok);
        }
        break;
    }
    if (!dialog.IsModalRunning()) return;
    if (dialog.GetDlgItem(IDCANCEL) != nullptr)
        fwtest::Click(&dialog, IDCANCEL);
    else
        fwtest::PressEscape(dialog);
}

// Every window the menus open, opened through its command and closed again, then File >
// Exit: looking writes nothing. No file of the study differs and none is added, but for the
// points and messages of the profile graphs' computation.
TEST(FormsKeepTheStudy, EveryWindowOfTheMenusOpenedAndClosedThenQuitLeavesTheStudyAsItWas) {
    fwtest::Script script;
    apptest::AppDriver app;
    const fs::path study = app.CopyDemo();
    ASSERT_FALSE(study.empty());
    const auto before = apx::testing::readFilesBelow(study);
    ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
    CDialog::SetModalHook(ChooseToLook);

    const auto look = [&](UINT command) {
        ASSERT_TRUE(fwtest::SendCommand(command)) << command;
        int shown = 0;
        for (CMDIChildWnd* child = app.MainFrame()->MDIGetActive(); child != nullptr;
             child = app.MainFrame()->MDIGetActive()) {
            ++shown;
            child->SendMessage(WM_CLOSE);
            ASSERT_NE(app.MainFrame()->MDIGetActive(), child) << command << " left a window open";
        }
        EXPECT_EQ(shown > 0, kNoWindowOnTheDemo.count(command) == 0) << "command " << command;
    };
    for (UINT command : kCivilWindows) look(command);
    ASSERT_TRUE(fwtest::SendCommand(ID_ACFTTYPE_MILITARY));
    for (UINT command : kMilitaryWindows) look(command);
    ASSERT_TRUE(fwtest::SendCommand(ID_ACFTTYPE_HELICOPTER));
    for (UINT command : kHelicopterWindows) look(command);
    // The menu chosen is a setting of the study: the user's own change, taken back.
    ASSERT_TRUE(fwtest::SendCommand(ID_ACFTTYPE_CIVIL));
    ASSERT_TRUE(app.MainFrame()->PrepareToClose()) << testing::PrintToString(script.Texts());
    app.App().ExitInstance();

    const auto after = apx::testing::readFilesBelow(study);
    EXPECT_EQ(apx::testing::changedFiles(before, after), std::vector<std::string>{});
    std::vector<std::string> added;
    for (const std::string& file : apx::testing::changedFiles(after, before))
        if (before.count(file) == 0 && kProfileRunFiles.count(file) == 0) added.push_back(file);
    EXPECT_EQ(added, std::vector<std::string>{});
    for (const std::string& text : script.Texts())
        EXPECT_TRUE(text.find("You need to") != std::string::npos) << text;
}

}  // namespace
