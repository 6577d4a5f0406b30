/*
 * Handles the main frame's study menu commands, all acting on the frame held in m_frame. OnCmdMsg
 * checks import runners first, then three id-to-template maps, and leaves every other id to the
 * message map. Most commands open a table document through OpenTableDocument, either once for the
 * study or once for each case, scenario or output picked in a selection dialog. Several commands
 * are refused while a conflicting form is open, which is found by looking for a view of a named
 * class on the case or scenario table. Modeless dialogs are remembered in file-level pointers, and
 * each dialog is handed the address of its pointer as its open slot.
 */
#include "apx/app/frame/frame_commands.h"

#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>

#include "apx/app/dialogs/delete_files_dlg.h"
#include "apx/app/dialogs/latlong_calc_dlg.h"
#include "apx/app/dialogs/selection_dlgs.h"
#include "apx/app/dialogs/terrain_processor_dlg.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/doc_registry.h"
#include "apx/app/documents/graph_doc.h"
#include "apx/app/documents/groups_doc.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/frame/flight_path_report.h"
#include "apx/app/frame/frame_operations.h"
#include "apx/app/frame/import_runner.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/core/text/error_report.h"
#include "apx/core/text/general_helpers.h"
#include "apx/output/zrbgf/contour_link.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/safe_path.h"
#include "platform/base/string_source.h"

namespace {

using apx::app::FrameOperations;
using Kind = FrameOperations::AircraftKind;

// The key-list mode passed to GetKeyList in the flight-path report; the keys it returns are still
// stripped of trailing blanks before they are used as folder names.
constexpr int kKeysAsStored = 1;
constexpr int kNameWidth = 40;

// Commands that show one study table in its window.
const std::map<UINT, UINT>& ViewCommands() {
    // Built on the first call. OnCmdMsg looks each id up here before the message map, so these ids
    // need no message map entries.
    static const std::map<UINT, UINT> table = {
        {33044, IDR_THRUST_CALCULATOR},
        {32940, IDR_AIRPLANE_TEMPLATE},
        {32941, IDR_CIVIL_AIRPLANE_SUBSTITUTIONS},
        {33039, IDR_NOISE_TEMPLATE},
        {33040, IDR_CIVIL_NPD_DATA},
        {32923, IDR_CIVIL_PROFILE_IDENTIFIERS},
        {32963, IDR_CIVIL_PROCEDURAL_PROFILES},
        {32924, IDR_CIVIL_FIXED_POINT_PROFILES},
        {32917, IDR_FLAP_COEFFICIENTS},
        {32961, IDR_JET_THRUST_COEFFICIENTS},
        {32962, IDR_PROP_THRUST_COEFFICIENTS},
        {33043, IDR_GENERAL_THRUST_COEFFICIENTS},
        {33067, IDR_MILITARY_AIRPLANE_DATA},
        {33068, IDR_MIL_NOISE_TEMPLATE},
        {33069, IDR_MILITARY_NPD_DATA},
        {33071, IDR_MIL_PROFILE_TEMPLATE},
        {33072, IDR_MIL_POINT_TEMPLATE},
        {33058, IDR_HELO_TEMPLATE},
        {33090, IDR_HELICOPTER_NOISE_IDENTIFIERS},
        {33059, IDR_HELICOPTER_NPD_DATA},
        {33091, IDR_DIRECTIVITY_IDENTIFIERS},
        {33060, IDR_HELICOPTER_DIRECTIVITY},
        {33061, IDR_HELICOPTER_PROFILE_IDENTIFIERS},
        {33062, IDR_HELICOPTER_PROCEDURAL_PROFILES},
        {32843, IDR_METRIC_TEMPLATE},
        {33030, IDR_LOCATION_POINTS},
        {33049, IDR_POPULATION_POINTS_TEMPLATE},
        {32953, IDR_RUNWAY_TEMPLATE},
        {32956, IDR_RWY_END_TEMPLATE},
        {32952, IDR_TRACK_TEMPLATE},
        {32913, IDR_TRACK_SEGMENTS},
        {32960, IDR_OUTPUT_SETUP_TABLE},
    };
    return table;
}

// Commands that show a table of each chosen case.
const std::map<UINT, UINT>& CaseCommands() {
    // Each id here opens one document for every case picked in the case selection dialog, with a
    // window and no data check.
    static const std::map<UINT, UINT> table = {
        {32946, IDR_CIVIL_FLIGHT_OPERATIONS},      {32947, IDR_RUNUP_TEMPLATE},
        {33073, IDR_MILITARY_FLIGHT_OPERATIONS},   {33074, IDR_MIL_RUNUP_TEMPLATE},
        {33063, IDR_HELICOPTER_FLIGHT_OPERATIONS}, {32929, IDR_AIRPORT_FLIGHT_OPERATIONS},
    };
    return table;
}

// Commands that show a scenario output of each chosen scenario, annualized first.
const std::map<UINT, UINT>& ScenarioOutputCommands() {
    // A scenario output table that turns out to be empty is closed again after a no-data error.
    static const std::map<UINT, UINT> table = {{32943, IDR_GRID_STD_TEMPLATE},
                                               {32854, IDR_GRID_DTL_TEMPLATE},
                                               {32855, IDR_POP_NOIS_TEMPLATE},
                                               {32856, IDR_LOC_NOIS_TEMPLATE}};
    return table;
}

// Null when the running application object is not a CStudyApp.
CStudyApp* App() { return dynamic_cast<CStudyApp*>(AfxGetApp()); }

void Warn(const char* text) {
    apx::core::ShowMessageBox(text, nullptr, nullptr, MB_OK | MB_ICONEXCLAMATION);
}
// Unlike Warn, the icon is chosen by the caller, and the default of 0 adds no icon at all.
void Tell(const CString& text, unsigned icon = 0) {
    apx::core::ShowMessageBox(text, nullptr, nullptr, MB_OK | icon);
}

CString Trimmed(CString name) {
    apx::core::TrimBlanks(name);
    return name;
}

// Only trailing blanks are removed; leading blanks stay.
CString WithoutTrailingBlanks(CString name) {
    name.TrimRight();
    return name;
}

// Example: "CASE1" (5 characters) gets 35 blanks appended to reach 40 before the record lookup.
CString Padded(const CString& name) {
    CString padded = name;
    apx::core::PadRight(padded, kNameWidth, ' ');
    return padded;
}

std::string StringText(UINT id) { return apx::platform::loadString(id); }

// What the command's table would be called: its name in the study, in a folder when given.
std::string DisplayPath(const std::string& study, const CString& folder, const char* file) {
    // Used only as the path shown in the error box when no case folder can be formed. Example:
    // study "S/", folder "SC/C1" and file "f.pth" give "S/SC/C1/f.pth"; no separator is added
    // after the study.
    return study + folder.GetString() + "/" + file;
}

}  // namespace

// One-id ranges let a handler receive the id and choose civil, military or helicopter from it.
// ID_CONVERT_TEXT_DATA reuses the radar-tracks update handler.
BEGIN_MESSAGE_MAP(CMainFrameCommands, CCmdTarget)
ON_COMMAND_RANGE(32926, 32926, OnNoiseGraph)
ON_COMMAND_RANGE(33070, 33070, OnNoiseGraph)
ON_COMMAND_RANGE(32925, 32925, OnProfileGraphs)
ON_COMMAND_RANGE(33076, 33077, OnProfileGraphs)
ON_COMMAND_RANGE(32958, 32958, OnGroupPercents)
ON_COMMAND_RANGE(33083, 33084, OnGroupPercents)
ON_COMMAND(ID_SETUP_SCENARIOS, OnSetupScenarios)
ON_COMMAND(ID_SETUP_CASES, OnSetupCases)
ON_COMMAND(ID_SETUP_CASE_COPY, OnCaseCopy)
ON_COMMAND(ID_SETUP_SCENARIO_COPY, OnScenarioCopy)
ON_COMMAND(ID_RUN_OPTIONS, OnRunOptions)
ON_COMMAND(ID_RUN_GRID_SETUP, OnGridSetup)
ON_COMMAND(ID_TRACKS_INPUT_GRAPHICS, OnInputGraphics)
ON_COMMAND(ID_OPS_VIEW_CALCULATED_FLIGHTS, OnViewCalculatedFlights)
ON_COMMAND(ID_OUTPUT_GRAPHICS, OnOutputGraphics)
ON_COMMAND(ID_OUTPUT_ANNUALIZE, OnAnnualizeScenario)
ON_COMMAND_RANGE(ID_OUTPUT_CONTOUR_POINTS, ID_OUTPUT_CONTOUR_POINTS, OnContours)
ON_COMMAND_RANGE(ID_OUTPUT_CONTOUR_AREA_POP, ID_OUTPUT_CONTOUR_AREA_POP, OnContours)
ON_COMMAND(ID_OUTPUT_AREA_COVERAGE, OnAreaCoverage)
ON_COMMAND(ID_OUTPUT_RUN_INPUT_REPORT, OnRunInputReport)
ON_COMMAND(ID_OUTPUT_FLIGHT_PATH_REPORT, OnFlightPathReport)
ON_COMMAND(ID_FILE_DELETE_NONESSENTIAL, OnDeleteNonessentialFiles)
ON_COMMAND(ID_VIEW_LATLONG_CALCULATOR, OnLatLongCalculator)
ON_COMMAND(ID_IMPORT_TERRAIN, OnImportTerrain)
ON_UPDATE_COMMAND_UI(ID_IMPORT_TERRAIN, OnUpdateImportTerrain)
ON_COMMAND(ID_IMPORT_RADAR_TRACKS, OnImportRadarTracks)
ON_UPDATE_COMMAND_UI(ID_IMPORT_RADAR_TRACKS, OnUpdateImportRadarTracks)
ON_COMMAND(ID_CONVERT_TEXT_DATA, OnConvertTextData)
ON_UPDATE_COMMAND_UI(ID_CONVERT_TEXT_DATA, OnUpdateImportRadarTracks)
END_MESSAGE_MAP()

BOOL CMainFrameCommands::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
    // Because runners are checked first, an id that has a runner is never treated as a table
    // command or passed to the message map.
    if (const apx::app::ImportRunner* runner = apx::app::FindImportRunner(id))
        return RouteImport(*runner, code, extra, info);
    const bool view = ViewCommands().count(id) != 0;
    const bool perCase = CaseCommands().count(id) != 0;
    const bool perScenario = ScenarioOutputCommands().count(id) != 0;
    // Update notifications, and ids found in none of the three maps, go on to the message map.
    if (code != CN_COMMAND || !(view || perCase || perScenario))
        return CCmdTarget::OnCmdMsg(id, code, extra, info);
    // A non-null info is the framework asking whether a handler exists, as it does when
    // auto-enabling menu items. Answering TRUE without running the command keeps these ids
    // enabled.
    if (info != nullptr) {
        info->pTarget = this;
        return TRUE;
    }
    if (view)
        m_frame.OpenTableDocument(ViewCommands().at(id), nullptr, TRUE);
    else if (perCase)
        OpenTablesForSelection(CaseCommands().at(id), kCaseTables, TRUE, FALSE);
    else
        OpenScenarioOutputs(ScenarioOutputCommands().at(id), TRUE, TRUE);
    return TRUE;
}

// An import command runs its family's runner; it is enabled while a study is open.
BOOL CMainFrameCommands::RouteImport(const apx::app::ImportRunner& runner, int code, void* extra,
                                     AFX_CMDHANDLERINFO* info) {
    CStudyApp* app = App();
    const bool studyOpen = app != nullptr && app->GetOpenStudy() != nullptr;
    // The update branch enables the item only while a study is open, whichever runner the id has.
    if (code == CN_UPDATE_COMMAND_UI) {
        static_cast<CCmdUI*>(extra)->Enable(studyOpen ? TRUE : FALSE);
        return TRUE;
    }
    // Any other notification code is left unhandled, so routing continues past this target.
    if (code != CN_COMMAND) return FALSE;
    if (info != nullptr) {
        info->pTarget = this;
        return TRUE;
    }
    // Without an open study the command is still claimed (TRUE) but nothing runs.
    if (studyOpen) runner(&m_frame);
    return TRUE;
}

// ---- Common openers

CStaticDoc* CMainFrameCommands::StudyTable(UINT templateId) {
    // Asks the application for the study-list document of the template; null when there is no
    // CStudyApp.
    CStudyApp* app = App();
    return app != nullptr ? app->OpenDocumentById(apx::app::kListStudy, templateId) : nullptr;
}

bool CMainFrameCommands::HasViewOf(const CStaticDoc* doc, const char* viewClass) {
    // The class is resolved by name at run time. An unregistered name or a null document gives
    // false rather than an error.
    const CRuntimeClass* cls = CRuntimeClass::FromName(viewClass);
    return doc != nullptr && cls != nullptr && doc->GetViewOfClass(cls) != nullptr;
}

// Precondition: doc is not null and App() is a CStudyApp. If the table has records,
// OpenTableDocument is called again with a view; if that returns null, the document is closed with
// its dependants, just as an empty one is.
BOOL CMainFrameCommands::ShowIfData(CStaticDoc* doc, UINT templateId, const char* folder) {
    CStudyApp* app = App();
    if (doc->GetRecordCount() == 0) {
        doc->ShowDocError(IDS_NO_DATA, IDS_DOCUMENT_ERROR, nullptr);
        app->CloseDocWithDependants(doc);
        return FALSE;
    }
    if (m_frame.OpenTableDocument(templateId, folder, TRUE) != nullptr) return TRUE;
    app->CloseDocWithDependants(doc);
    return FALSE;
}

// Returns the number of documents opened, and with checkData, the number also shown. With
// checkData the table first opens without a window, so its record count is tested before any view
// appears.
int CMainFrameCommands::OpenTablesForSelection(UINT templateId, int kind, BOOL withView,
                                               BOOL checkData) {
    CStudyApp* app = App();
    std::vector<CString> names;
    // An unknown kind, a missing application or a cancelled selection leaves chosen FALSE, and the
    // function returns 0.
    const BOOL chosen = app == nullptr            ? FALSE
                        : kind == kCaseTables     ? app->SelectCases(names)
                        : kind == kScenarioTables ? app->SelectScenarios(names)
                        : kind == kOutputTables   ? app->SelectOutputs(names)
                                                  : FALSE;
    if (!chosen) return 0;
    int opened = 0;
    for (const CString& chosenName : names) {
        const CString name = Trimmed(chosenName);
        if (!checkData) {
            if (m_frame.OpenTableDocument(templateId, name, withView) != nullptr) ++opened;
            continue;
        }
        CStaticDoc* doc = m_frame.OpenTableDocument(templateId, name, FALSE);
        if (doc == nullptr) continue;
        // Without a view, an opened document counts even when empty; with a view, it counts only
        // if ShowIfData kept it.
        if (!withView || ShowIfData(doc, templateId, name)) ++opened;
    }
    return opened;
}

// Counts the same way as OpenTablesForSelection but always picks scenarios. With annualize, each
// table first opens without a window so that it can be checked for data.
int CMainFrameCommands::OpenScenarioOutputs(UINT templateId, BOOL withView, BOOL annualize) {
    CStudyApp* app = App();
    std::vector<CString> names;
    if (app == nullptr || !app->SelectScenarios(names)) return 0;
    int opened = 0;
    for (const CString& chosenName : names) {
        const CString name = Trimmed(chosenName);
        if (!annualize) {
            if (m_frame.OpenTableDocument(templateId, name, withView) != nullptr) ++opened;
            continue;
        }
        // The result of annualizing is not checked; the table is opened in any case.
        FrameOperations::Current().AnnualizeScenarioOutput(name, templateId);
        CStaticDoc* doc = m_frame.OpenTableDocument(templateId, name, FALSE);
        if (doc == nullptr) continue;
        if (!withView || ShowIfData(doc, templateId, name)) ++opened;
    }
    return opened;
}

// ---- Aircraft

void CMainFrameCommands::OnNoiseGraph(UINT id) {
    // Only 33070 picks the military graph template; the other mapped id, 32926, takes the civil
    // one.
    const bool military = id == 33070;
    CStaticDoc* doc = m_frame.OpenTableDocument(
        military ? IDR_MILITARY_GRAPH_TEMPLATE : IDR_CIVIL_GRAPH_TEMPLATE, nullptr, FALSE);
    if (doc == nullptr) return;
    // A family that graphs its own records asks for them itself; the others stand in.
    if (auto* graphed = dynamic_cast<apx::app::GraphDocument*>(doc))
        graphed->ShowGraph(nullptr);
    else
        FrameOperations::Current().ShowNoiseGraph(*doc, military ? Kind::Military : Kind::Civil);
}

void CMainFrameCommands::OnProfileGraphs(UINT id) {
    // 33076 picks military, 33077 helicopter, and 32925 falls through to civil.
    const Kind kind = id == 33076 ? Kind::Military : id == 33077 ? Kind::Helicopter : Kind::Civil;
    if (CStaticDoc* doc = m_frame.OpenTableDocument(IDR_PROFILE_POINTS, nullptr, FALSE))
        FrameOperations::Current().ShowProfileGraphs(*doc, kind);
}

// ---- Setup

void CMainFrameCommands::OnSetupScenarios() {
    // With no case table, the scenario window opens without any of the checks below.
    CStaticDoc* cases = StudyTable(IDR_CASE_TEMPLATE);
    if (cases == nullptr) {
        m_frame.OpenTableDocument(IDR_SCENARIO_TABLE, nullptr, TRUE);
        return;
    }
    // The checks run in order and the first failure wins: no cases, then an open CCaseForm on the
    // case table, then a CCaseForm2 view of the scenario table.
    if (cases->GetRecordCount() == 0) {
        Warn(
            "There must be at least one case defined in the study in order to create a scenario.   "
            "       "
            "Please create a case using the \"Setup\\Cases\" menu item.");
    } else if (HasViewOf(cases, "CCaseForm")) {
        Warn(
            "The \"Setup\\Scenarios\" window cannot be edited while the \"Setup\\Cases\" window is "
            "open.");
    } else if (HasViewOf(StudyTable(IDR_SCENARIO_TABLE), "CCaseForm2")) {
        Warn(
            "The \"Setup\\Scenarios\" window cannot be edited while the \"Run\\Run Options\" "
            "window is open.");
    } else {
        m_frame.OpenTableDocument(IDR_SCENARIO_TABLE, nullptr, TRUE);
    }
}

void CMainFrameCommands::OnSetupCases() {
    // Only a CScenarioForm view of the scenario table blocks the case window.
    if (HasViewOf(StudyTable(IDR_SCENARIO_TABLE), "CScenarioForm"))
        Warn(
            "The \"Setup\\Cases\" window cannot be edited while the \"Setup\\Scenarios\" window is "
            "open.");
    else
        m_frame.OpenTableDocument(IDR_CASE_TEMPLATE, nullptr, TRUE);
}

namespace {

// At most one copy dialog of each kind; its command brings it forward.
CRecordCopyDlg* g_caseCopy = nullptr;
CRecordCopyDlg* g_scenarioCopy = nullptr;

// Creates the dialog on first use; afterwards a command only shows and focuses the one already
// recorded. The copy callback looks up the open study document of the table's class each time it
// runs. It returns 2 when there is no such document or no copy operation; otherwise it returns the
// operation's own result.
template <class Dialog>
void ShowCopyDialog(CRecordCopyDlg*& open, UINT tableTemplate, CWnd* parent) {
    if (open == nullptr) {
        auto copy = [tableTemplate](const char* source, const char* name) -> unsigned {
            CStudyApp* app = App();
            auto* table = app != nullptr
                              ? dynamic_cast<CStaticDoc*>(app->FindOpenDocument(
                                    apx::app::TemplateClassOf(tableTemplate), apx::app::kListStudy))
                              : nullptr;
            const apx::app::RecordCopyOperation operation = apx::app::GetRecordCopy(tableTemplate);
            return table != nullptr && operation ? operation(*table, source, name) : 2;
        };
        auto dialog = std::make_unique<Dialog>(parent, copy);
        dialog->SetOpenSlot(&open);
        // If Create fails, the unique_ptr deletes the dialog and open stays null, so the next
        // command tries again.
        if (!dialog->Create(dialog->GetTemplateId(), parent)) return;
        // From here the dialog is reachable only through open; the unique_ptr no longer deletes
        // it.
        open = dialog.release();
    }
    open->ShowWindow(SW_SHOW);
    open->SetFocus();
}

}  // namespace

void CMainFrameCommands::OnCaseCopy() {
    ShowCopyDialog<CCaseCopyDlg>(g_caseCopy, IDR_CASE_TEMPLATE, &m_frame);
}

void CMainFrameCommands::OnScenarioCopy() {
    ShowCopyDialog<CScenarioCopyDlg>(g_scenarioCopy, IDR_SCENARIO_TABLE, &m_frame);
}

// ---- Tracks

namespace {

// Set through SetTrackSegmentsCheck. While it is null, OnInputGraphics closes every input-graphics
// document it opens.
CMainFrameCommands::TrackSegmentsCheck g_trackSegmentsCheck = nullptr;

}  // namespace

void CMainFrameCommands::SetTrackSegmentsCheck(TrackSegmentsCheck check) {
    g_trackSegmentsCheck = check;
}

void CMainFrameCommands::OnInputGraphics() {
    CStudyApp* app = App();
    const CRuntimeClass* segments = apx::app::TemplateClassOf(IDR_TRACK_SEGMENTS);
    CDocument* openSegments = app->FindOpenDocument(segments, apx::app::kListStudy);
    // The segments table is opened here only when it was not already open; an already open
    // segments document is left alone.
    CStaticDoc* openedHere = openSegments == nullptr ? StudyTable(IDR_TRACK_SEGMENTS) : nullptr;
    CStaticDoc* tracks = m_frame.OpenTableDocument(IDR_INPUT_GRAPHICS, nullptr, TRUE);
    // The graphics work on the segments: without them the window closes again.
    if (tracks != nullptr && (g_trackSegmentsCheck == nullptr || !g_trackSegmentsCheck(*tracks)))
        app->CloseDocWithDependants(tracks);
    // Closed last, after the graphics document's check, so a segments table this command opened
    // does not outlive the command.
    if (openedHere != nullptr) app->CloseDocWithDependants(openedHere);
}

// ---- Operations

void CMainFrameCommands::OnGroupPercents(UINT id) {
    // 33083 gives 1, 33084 gives 2, and 32958 gives 0. The same number picks the percents template
    // and is passed to HasAircraftKind.
    const int kind = id == 33083 ? 1 : id == 33084 ? 2 : 0;
    const UINT table = kind == 1   ? IDR_MILITARY_GROUP_PERCENTS
                       : kind == 2 ? IDR_HELICOPTER_GROUP_PERCENTS
                                   : IDR_CIVIL_GROUP_PERCENTS;
    CStudyApp* app = App();
    // An open groups document is reused; otherwise the study's groups table is opened for the
    // check.
    auto* groups = dynamic_cast<CGroupsDoc*>(
        app->FindOpenDocument(RUNTIME_CLASS(CGroupsDoc), apx::app::kListStudy));
    if (groups == nullptr) groups = dynamic_cast<CGroupsDoc*>(StudyTable(IDR_GROUPS_TABLE));
    if (groups == nullptr) return;
    if (groups->HasAircraftKind(kind)) {
        OpenTablesForSelection(table, kCaseTables, TRUE, FALSE);
        return;
    }
    // When no group of that kind exists, the user is told, and the group assignment command is
    // sent synchronously to the main window.
    apx::core::AskQuestion(IDS_NO_GROUPS, IDS_WARNING_CAPTION, nullptr, MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* frame = AfxGetMainWnd()) frame->SendMessage(WM_COMMAND, ID_SETUP_GROUP_ASSIGNMENT);
}

void CMainFrameCommands::OnViewCalculatedFlights() {
    CString chosen;
    const int code = FrameOperations::Current().RunCalcOpsDialog(chosen);
    // Only codes 682 to 684 go on, and they index the three-entry arrays below; for example, 683
    // picks the second entry.
    if (code < 682 || code > 684) return;
    CStaticDoc* cases = StudyTable(IDR_CASE_TEMPLATE);
    // A chosen name that is a case key in padded form uses the case tables; any other name is
    // taken as a scenario.
    const bool isCase = cases != nullptr && cases->FindRecord(Padded(chosen)) != nullptr;
    static constexpr UINT caseTables[] = {IDR_CALC_OPS_TEMPLATE, IDR_FLIGHT_OPERATIONS_SUMMARY,
                                          IDR_CALC_FILTER_TEXT};
    static constexpr UINT scenarioTables[] = {IDR_CALCULATED_FLIGHT_OPERATIONS, IDR_SCEN_OPS_CALC,
                                              IDS_OPS_CALC_FILTERED_FLIGHT};
    const UINT table = (isCase ? caseTables : scenarioTables)[code - 682];
    CString folder = chosen;
    folder.TrimRight();
    CStaticDoc* doc = m_frame.OpenTableDocument(table, folder, FALSE);
    if (doc != nullptr) FrameOperations::Current().ShowCalcOpsView(*doc, code, !isCase);
}

// ---- Run

void CMainFrameCommands::OnRunOptions() {
    if (HasViewOf(StudyTable(IDR_SCENARIO_TABLE), "CScenarioForm"))
        Warn(
            "The \"Run\\Run Options\" window cannot be edited while the \"Setup\\Scenarios\" "
            "window is open.");
    else
        m_frame.OpenTableDocument(IDR_RUN_OPTIONS, nullptr, TRUE);
}

void CMainFrameCommands::OnGridSetup() {
    CStaticDoc* scenarios = StudyTable(IDR_SCENARIO_TABLE);
    // Each selected entry opens its own grid window, named without its trailing blanks.
    CScenCasesSelDlg dialog(scenarios);
    if (dialog.DoModal() != IDOK) return;
    for (int i = 0; i < dialog.GetSelectedCount(); ++i)
        m_frame.OpenTableDocument(IDR_GRID_TEMPLATE, WithoutTrailingBlanks(dialog.GetSelectedAt(i)),
                                  TRUE);
}

// ---- Output

namespace {

// The outputs the preprocessor loaded, in its order; none, after the box of code -15, when
// memory ran out and the command ends.
std::optional<std::vector<CString>> PreparedOutputs(const std::vector<CString>& names, int mode) {
    try {
        return FrameOperations::Current().PrepareOutputGraphics(names, mode);
    } catch (const std::bad_alloc&) {
        apx::core::ShowErrorCode(-15);
        return std::nullopt;
    }
}

}  // namespace

void CMainFrameCommands::OnOutputGraphics() {
    std::vector<CString> names;
    if (!App()->SelectOutputs(names)) return;
    // The preparation and each window's noise probe ask for the contouring link.
    const apx::zrbgf::OneContourLinkAttempt linkAttempt;
    const auto prepared = PreparedOutputs(names, 0);
    if (!prepared) return;
    // The loop walks the prepared list rather than the selection, in the order the preparation
    // returned.
    for (const CString& output : *prepared) {
        // The new window asks for its folder through OnGraphInitPath.
        App()->SetOutputGraphicsDir(output);
        FrameOperations::Current().OpenOutputGraphicsWindow(WithoutTrailingBlanks(output));
    }
}

// Unlike OnOutputGraphics, this uses the preparation only as a go or stop; the loop opens a table
// for every selected name.
void CMainFrameCommands::OpenContourOutputs(UINT templateId, int mode, BOOL checkData) {
    CStudyApp* app = App();
    std::vector<CString> names;
    if (!app->SelectOutputs(names)) return;
    // Held for the whole call, so the preparation and every table opened share one link attempt.
    const apx::zrbgf::OneContourLinkAttempt linkAttempt;
    if (!PreparedOutputs(names, mode)) return;
    FrameOperations& operations = FrameOperations::Current();
    int opened = 0;
    for (const CString& output : names) {
        const CString name = WithoutTrailingBlanks(output);
        if (!checkData) {
            if (m_frame.OpenTableDocument(templateId, name, TRUE) != nullptr) ++opened;
        } else if (CStaticDoc* doc = m_frame.OpenTableDocument(templateId, name, FALSE)) {
            if (ShowIfData(doc, templateId, name)) ++opened;
        }
    }
    // Nothing to show: graph's probe lets go of the grid it holds.
    if (opened == 0 && operations.IsOutputGraphicsFocused() && app->IsNoiseAtCursorOn())
        operations.ReleaseNoiseGridProbe();
}

// Both contour commands prepare in mode 0 and open their tables without a data check.
void CMainFrameCommands::OnContours(UINT id) {
    OpenContourOutputs(
        id == ID_OUTPUT_CONTOUR_POINTS ? IDR_CONTOUR_POINTS : IDR_CONTOUR_AREA_POPULATION, 0,
        FALSE);
}

// Needs the study's boundary file. A missing study, an empty name, or a path that is not a regular
// file stops here; any filesystem error is held in the error code instead of being thrown.
void CMainFrameCommands::OnAreaCoverage() {
    CStudyApp* app = App();
    const CStudyDoc* study = app->GetOpenStudy();
    const CString file = study != nullptr ? study->GetHeader().boundaryFile : CString();
    std::error_code error;
    if (file.IsEmpty() || !std::filesystem::is_regular_file(file.GetString(), error)) {
        apx::core::ShowMessageBox("The " + file + " file does not exist.", "ERROR", nullptr,
                                  MB_OK | MB_ICONWARNING);
        return;
    }
    // Mode 1 with a data check, unlike the plain contour commands.
    OpenContourOutputs(IDR_AREA_COVERAGE, 1, TRUE);
}

// The checks run in order: a scenario table, at least one scenario, no open scenario form, and no
// output graphics window. Only then is the user asked to pick one scenario.
void CMainFrameCommands::OnAnnualizeScenario() {
    CStaticDoc* scenarios = StudyTable(IDR_SCENARIO_TABLE);
    if (scenarios == nullptr) return;
    if (scenarios->GetRecordCount() == 0) {
        Warn("Please create a scenario using the \"Setup\\Scenarios\" menu item.");
        return;
    }
    if (HasViewOf(scenarios, "CScenarioForm")) {
        Warn(
            "The \"Scenario Parameters\" window cannot be edited while the \"Setup\\Scenarios\" "
            "window is open.");
        return;
    }
    if (FrameOperations::Current().IsOutputGraphicsOpen()) {
        Tell(
            "The \"Scenario Parameters\" window cannot be edited while the \"Output Graphics\" "
            "window is open.");
        return;
    }
    CScenarioSelDlg dialog(scenarios, CScenarioSelDlg::kRunScenarios);
    if (dialog.DoModal() != IDOK) return;
    const CString name = dialog.GetChosenName();
    apx::app::ScenarioRunFacts facts;
    // The chosen name is padded to the key width before the run facts are read.
    apx::app::GetScenarioRunFacts(*scenarios, Padded(name), facts);
    const CString start = "The scenario \"" + name + "\" was run using ";
    // Only a run that is neither of run type 1 nor on recursive grids opens the parameters window;
    // the other two get a box without an icon.
    if (facts.runType == 1)
        Tell(start + "the Ambient Screening run type, and therefore, cannot be annualized.");
    else if (facts.IsRecursiveGrid())
        Tell(start + "recursive grids, and therefore, cannot be annualized.");
    else
        m_frame.OpenTableDocument(IDR_SCENARIO_PARAMS, name, TRUE);
}

void CMainFrameCommands::OnRunInputReport() {
    CStudyApp* app = App();
    CStaticDoc* scenarios = StudyTable(IDR_SCENARIO_TABLE);
    if (scenarios == nullptr) return;
    CMultiScenarioSelDlg dialog(scenarios);
    if (dialog.DoModal() != IDOK) return;
    // Part 3 of the report template's string is appended to each scenario folder to form the file
    // that is opened.
    const std::string report = apx::app::TemplateStringPart(IDR_CASE_INPUT_REPORT, 3);
    for (int i = 0; i < dialog.GetSelectedCount(); ++i) {
        const std::string folder = app->GetDocumentLists().FolderFor(
            apx::app::kListStudy, Trimmed(dialog.GetSelectedAt(i)));
        // A scenario whose folder is not known is skipped without a message.
        if (!folder.empty()) app->OpenDocumentFile((folder + report).c_str());
    }
}

void CMainFrameCommands::OnFlightPathReport() {
    CStudyApp* app = App();
    std::vector<CString> names;
    if (!app->SelectScenarios(names)) return;
    StudyTable(IDR_SCENARIO_TABLE);
    const std::string pth = StringText(IDS_FLIGHT_PATH_NAME);
    const std::string study = app->GetStudyPath();
    for (const CString& chosen : names) {
        const CString scenario = WithoutTrailingBlanks(chosen);
        // The scenario parameters table supplies the scenario's case keys; a scenario whose table
        // will not open is skipped.
        CStaticDoc* params = m_frame.OpenTableDocument(IDR_SCENARIO_PARAMS, scenario, FALSE);
        if (params == nullptr) continue;
        std::vector<CString> cases;
        params->GetKeyList(cases, kKeysAsStored);
        const std::string scenarioFolder =
            app->GetDocumentLists().FolderFor(apx::app::kListStudy, Trimmed(scenario));
        bool failed = false;
        for (const CString& key : cases) {
            const CString caseName = WithoutTrailingBlanks(key);
            // Only folders inside the study are read or written.
            const auto caseFolder =
                scenarioFolder.empty()
                    ? std::nullopt
                    : apx::platform::childPath(scenarioFolder, caseName.GetString());
            // Without a case folder, the path is only a display path for the error box, and no
            // report is attempted.
            const std::string path =
                caseFolder ? apx::platform::namedFilePath(*caseFolder, pth).string()
                           : DisplayPath(study, Trimmed(scenario) + "/" + caseName, pth.c_str());
            CWaitCursor wait;
            // A written report moves on to the next case. Any failure shows one box for that case
            // and marks the scenario, so its closing message is not shown.
            if (caseFolder && FlightPathReport(path.c_str(), TRUE) == 1) continue;
            std::error_code error;
            // An existing flight-path file that could not be reported gets the not-processed
            // message; a missing file or an unusable folder gets the could-not-open error.
            if (caseFolder && std::filesystem::exists(path, error))
                apx::core::ShowMessageBox(StringText(IDS_DATA_NOT_PROCESSED).c_str(), nullptr,
                                          path.c_str(), MB_OK | MB_ICONEXCLAMATION);
            else
                apx::core::ShowErrorMessage(IDS_COULD_NOT_OPEN_FILE, ID_APP_TITLE, path.c_str(),
                                            nullptr);
            failed = true;
        }
        if (failed) continue;
        // The flight-path name's extension is swapped: "f.pth" with "rpt" gives "f.rpt". A name
        // with no dot gives only the extension, because npos plus 1 wraps to 0.
        const std::string report =
            pth.substr(0, pth.rfind('.') + 1) + StringText(IDS_REPORT_EXTENSION);
        Tell(CString("A \"") + report.c_str() +
                 "\" file has been written to each case subdirectory in the scenario \"" +
                 scenario + "\".",
             MB_ICONINFORMATION);
    }
}

// ---- File

void CMainFrameCommands::OnDeleteNonessentialFiles() {
    CDelFilesDlg dialog(&m_frame);
    dialog.DoModal();
}

void CMainFrameCommands::OnImportTerrain() {
    CTerrainProcDlg dialog(&m_frame);
    dialog.DoModal();
}

// Greyed while there is no terrain processor to run.
void CMainFrameCommands::OnUpdateImportTerrain(CCmdUI* ui) {
    // Evaluated on every update pass, so the item follows whether a terrain runner exists at that
    // moment.
    ui->Enable(apx::app::FindTerrainRunner() != nullptr);
}

// The radar log's document, made by its class name through the template: its creation asks
// the options and runs the conversion; an open one comes back and runs again.
void CMainFrameCommands::OnImportRadarTracks() {
    if (CStudyApp* app = App(); app != nullptr && app->GetOpenStudy() != nullptr)
        app->OpenTemplateDocument(IDR_RADAR_TRACKS);
}

// The text conversion's log, made like the radar log's; no menu item carries the command.
void CMainFrameCommands::OnConvertTextData() {
    if (CStudyApp* app = App(); app != nullptr && app->GetOpenStudy() != nullptr)
        app->OpenTemplateDocument(IDR_TEXT_CONVERSION);
}

// Both conversions need an open study.
void CMainFrameCommands::OnUpdateImportRadarTracks(CCmdUI* ui) {
    CStudyApp* app = App();
    ui->Enable(app != nullptr && app->GetOpenStudy() != nullptr ? TRUE : FALSE);
}

// ---- View

namespace {
// The last calculator made; each command makes a new one.
CLatLongCalcDlg* g_latLongCalculator = nullptr;
}  // namespace

// Null until the first calculator has been created and shown.
CLatLongCalcDlg* CMainFrameCommands::LastLatLongCalculator() { return g_latLongCalculator; }

void CMainFrameCommands::OnLatLongCalculator() {
    auto calculator = std::make_unique<CLatLongCalcDlg>(&m_frame);
    // If CreateAndShow fails, the unique_ptr deletes the dialog and the pointer to the previous
    // calculator stays.
    if (!calculator->CreateAndShow()) return;
    // Unlike the copy dialogs, the slot is set only after creation succeeds, and the global then
    // points at this newest calculator.
    calculator->SetOpenSlot(&g_latLongCalculator);
    g_latLongCalculator = calculator.release();
}
