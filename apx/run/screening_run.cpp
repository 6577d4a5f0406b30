// The screening points of an ambient screening scenario: the boundary file copied into the
// scenario and read into the point list, the points written to scr_pts.dbf, and the grid row
// "Screen" that makes the engines compute them, added before the run and taken out after.
#include <filesystem>
#include <fstream>
#include <memory>

#include "apx/app/documents/apx_doc.h"
#include "apx/app/program_folders.h"
#include "apx/app/study/study_header.h"
#include "apx/app/study/study_services.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/grid_records.h"
#include "apx/cases/scenario_doc.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/text/safe_file.h"
#include "apx/res/ids.h"
#include "apx/run/run_manager.h"
#include "apx/run/run_wait_dlgs.h"
#include "engines/common/dbf_table.h"
#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"
#include "platform/qt/winapp.h"

namespace fs = std::filesystem;

namespace apx::run {

namespace {

// Used as the output name in the study folder and as the pattern's name in the program's system
// dbf folder.
constexpr const char* kScreeningTable = "scr_pts.dbf";

void ShowError(const std::string& text) {
    platform::showMessage(text, "ERROR", MB_ICONEXCLAMATION);
}

// The wait cursor and the "Generating Screening Points..." window while they live.
class GeneratingWindow {
public:
    // Members are built in declaration order, so the wait cursor comes before the window and goes
    // after it. The window is destroyed only if Create succeeded, and copying is deleted so that
    // it is never destroyed twice.
    GeneratingWindow() : m_dlg("Generating Screening Points...", IDD_RUN_MESSAGE, AfxGetMainWnd()) {
        m_shown = m_dlg.Create(IDD_RUN_MESSAGE, AfxGetMainWnd()) != FALSE;
        if (m_shown) m_dlg.ShowWindow(SW_SHOW);
    }
    ~GeneratingWindow() {
        if (m_shown) m_dlg.DestroyWindow();
    }
    GeneratingWindow(const GeneratingWindow&) = delete;
    GeneratingWindow& operator=(const GeneratingWindow&) = delete;

private:
    CWaitCursor m_cursor;
    CMessageDlg m_dlg;
    bool m_shown = false;
};

std::vector<PlanePoint> Vertices(const core::SortedKeyArray& list) {
    std::vector<PlanePoint> out;
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(PointAt(list, i));
    return out;
}

// The callers below pass kind 0 for latitudes and 1 for longitudes.
std::string LatLongText(int kind, double value) {
    char text[32];
    core::FormatLatLongValue(kind, value, text, sizeof text);
    return text;
}

// Each scenario has its own grid table, found by the trimmed id; the result is null when the
// document is not a CAPXDoc.
CAPXDoc* ScenarioGridDoc(const CString& scenario) {
    return dynamic_cast<CAPXDoc*>(
        cases::FindOrOpenStudyTable(IDR_GRID_TEMPLATE, Trimmed(scenario).c_str()));
}

CString ScreenGridId() {
    return cases::List(core::CodeListId::GridKinds).GetTextAt(cases::kScreenGrid);
}

// The index key of the row "Screen" as the table stores it ("SCREEN" blank-padded).
CString ScreenGridKey() {
    // Built the way the table keys a row, so GetRecords finds the row that AddScreeningGrid added.
    cases::CTGrid row(core::kRecordUserData, false);
    row.SetId(ScreenGridId());
    row.Normalize(false);
    CString key;
    row.GetIndexKey(key);
    return key;
}

}  // namespace

// Fails without change when the scenario document, the scenario or the study header is missing;
// otherwise it copies the boundary file into the scenario folder, reads the copy, and lays and
// writes the points. A failure after reading empties the point list; ReadBoundaryFile empties the
// list itself when it fails.
BOOL RunManager::PrepareScreeningPoints(const CString& scenario) {
    auto* scenarios =
        dynamic_cast<::CScenarioDoc*>(cases::FindOrOpenStudyTable(cases::kScenarioTemplate));
    const StudyHeader* study = app::OpenStudyHeader();
    if (scenarios == nullptr || FindScenario(*scenarios, PaddedId(scenario)) == nullptr ||
        study == nullptr)
        return FALSE;
    // Example: a scenario with two cases is refused before any window appears.
    if (scenarios->GetScenarioCases(scenario).size() > 1) {
        ShowError("Ambient Screening is not available for scenarios with more than one case.\n");
        return FALSE;
    }
    // Shown from here to every return below, through its destructor.
    GeneratingWindow window;
    const std::string boundary = study->boundaryFile.str();
    if (boundary.empty()) {
        ShowError("Please select the boundary file \nfrom Setup//File-Locations menu");
        return FALSE;
    }
    // An older copy left in the scenario must not stand in for the study's boundary.
    const fs::path copy =
        platform::namedFilePath(cases::StudyFolder() / Trimmed(scenario), "boundary.txt");
    // Replaced whole: a link in the copy's place is replaced, never written through.
    if (!core::CopyFileWhole(boundary, copy)) {
        ShowError("Could not copy boundary file to scenario directory.");
        return FALSE;
    }
    // The copy is read, so the points match the file kept with the scenario.
    if (!ReadBoundaryFile(copy.c_str())) return FALSE;
    std::array<PlanePoint, 4> corners{};
    GetBoundaryExtent(corners);
    if (GenerateScreeningPoints(corners, scenario, 1)) return TRUE;
    m_points.RemoveAll();
    return FALSE;
}

BOOL RunManager::ReadBoundaryFile(const CString& path) {
    std::ifstream in(path.str());
    if (!in) {
        ShowError("Could not open boundary.txt file.");
        m_points.RemoveAll();
        return FALSE;
    }
    const BoundaryVertices read = ReadBoundaryVertices(in, core::StudyMap());
    // Vertices the map refused are appended as (0, 0) like the others; the refused list is not
    // consulted here.
    for (const PlanePoint& v : read.vertices) AppendPoint(m_points, v.x, v.y);
    if (read.near) return TRUE;
    ShowError("The boundary is greater than 200 nautical miles from the study center.");
    m_points.RemoveAll();
    return FALSE;
}

// Always 1; the corners come from the current point list.
int RunManager::GetBoundaryExtent(std::array<PlanePoint, 4>& corners) const {
    corners = BoundingCorners(Vertices(m_points));
    return 1;
}

// 1 inside and 0 outside, by the crossing rule over the list as stored.
int RunManager::IsPointInBoundary(float x, float y) const {
    return IsInsideCrossing(
               m_points.GetCount(),
               [this](int i) -> const PlanePoint& { return PointAt(m_points, i); }, x, y)
               ? 1
               : 0;
}

BOOL RunManager::GenerateScreeningPoints(const std::array<PlanePoint, 4>& corners,
                                         const CString& scenario, int) {
    const std::vector<ScreeningPoint> points =
        LayScreeningPoints(Vertices(m_points), corners, core::StudyMap());
    const fs::path target = cases::StudyFolder() / kScreeningTable;
    const fs::path pattern = fs::path(app::ProgramFolder()) / app::kSysDbfFolder / kScreeningTable;
    // Every failure shows the same box naming the target path and returns FALSE.
    const auto failed = [&target] {
        ShowError("Could not create \"" + target.string() + "\".");
        return FALSE;
    };
    engines::DbfTable table;
    // The table's own messages are discarded, so only that box reaches the user.
    table.set_message_sink([](const std::string&) {});
    if (!table.open(engines::DbfTable::kCreate, pattern.string(), target.string())) return failed();
    int n = 0;
    for (const ScreeningPoint& p : points) {
        table.blank_record();
        // The ids run PT_0, PT_1 and so on, in LayScreeningPoints' writing order.
        table.set_text(1, "PT_" + std::to_string(n++));
        table.set_text(2, LatLongText(0, p.latitude));
        table.set_text(3, LatLongText(1, p.longitude));
        if (!table.append_record()) return failed();
    }
    if (!table.close()) return failed();
    // The grid row's result does not change the return value.
    AddScreeningGrid(scenario);
    return TRUE;
}

bool RunManager::AddScreeningGrid(const CString& scenario) {
    CAPXDoc* grids = ScenarioGridDoc(scenario);
    if (grids == nullptr) return false;
    // A new record's defaults (threshold, time and the rest) keep the row valid.
    cases::CTGrid row(core::kRecordUserData, false);
    row.SetId(ScreenGridId());
    row.type = cases::CodeAt(core::CodeListId::GridKinds, cases::kScreenGrid);
    row.x = row.y = "0.0";
    row.distanceI = row.distanceJ = "0.0";
    row.countI = row.countJ = "1";
    row.Normalize(true);
    // AddRecord returns 0 when the row was added.
    return grids->AddRecord(nullptr, &row, TRUE, TRUE) == 0;
}

// Acts only on an ambient screening scenario; of the rows found under the Screen key, only the
// first is deleted.
void RunManager::RemoveScreeningGrid(const CString& scenario) {
    auto* scenarios =
        dynamic_cast<::CScenarioDoc*>(cases::FindOrOpenStudyTable(cases::kScenarioTemplate));
    const cases::CScenario* record =
        scenarios != nullptr ? FindScenario(*scenarios, PaddedId(scenario)) : nullptr;
    if (record == nullptr || record->runType != kAmbientScreening) return;
    CAPXDoc* grids = ScenarioGridDoc(scenario);
    if (grids == nullptr) return;
    std::vector<std::unique_ptr<core::CTDbfObj>> found;
    if (!grids->GetRecords(nullptr, found, ScreenGridKey().GetString())) return;
    CAPXDoc::Records rows{found.front().get()};
    grids->DeleteRecords(nullptr, rows, TRUE, TRUE);
}

}  // namespace apx::run
