/*
 * Checks a scenario's terrain files through a table of library calls before it is computed, and
 * clears fill-in tiles afterwards. CheckScenarioTerrain finds the scenario record, loads the
 * library, fills a study header and a scenario item, and picks the plain check or the
 * line-of-sight check by the terrain's code letter. It then unloads the library in every case
 * where loading succeeded. All calls go through TerrainChecks(), which reads g_calls;
 * SetTerrainCheckCalls can point it at other calls.
 */
#include "apx/run/terrain_check.h"

#include <memory>
#include <numbers>

#include "apx/app/program_folders.h"
#include "apx/app/study/study_header.h"
#include "apx/app/study/study_services.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/scenario_doc.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/text/error_report.h"
#include "apx/res/ids.h"
#include "apx/run/run_manager.h"
#include "elevscan/library_interface.h"
#include "elevscan/scenario_checks.h"
#include "platform/base/file_lookup.h"
#include "platform/qt/winapp.h"

namespace apx::run {

namespace {

constexpr const char* kLineOfSightWait = "Checking Terrain Coverage for Line-of-Sight Blockage...";

const TerrainCheckCalls kLibraryCalls{elevscan::LoadDLL, elevscan::UnloadDLL,
                                      elevscan::CheckTerrainData, elevscan::Check_LOS_TerrainData,
                                      elevscan::DeleteTerrainFilesTxt};
// Starts at the library's own calls, and SetTerrainCheckCalls(nullptr) puts them back, so
// TerrainChecks() never follows a null pointer.
const TerrainCheckCalls* g_calls = &kLibraryCalls;

// Ends a non-empty folder in exactly one added '/': "terrain" becomes "terrain/", "terrain/"
// stays, and "" stays empty.
std::string WithSeparator(std::string folder) {
    folder = platform::normalizeSeparators(folder);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// The origin is held in radians and the library takes degrees: a latitude of pi/4 becomes 45.
// Description and airport are cut to the library's maximum lengths.
void FillStudyHeader(elevscan::TerrainStudyHeader& h, const StudyHeader& study) {
    h.version = static_cast<std::int16_t>(study.version);
    h.units = static_cast<std::int16_t>(study.units);
    h.description =
        study.description.str().substr(0, elevscan::TerrainStudyHeader::kMaxDescription);
    h.airport = study.airport.str().substr(0, elevscan::TerrainStudyHeader::kMaxAirport);
    h.latitude = study.origin.lat * 180.0 / std::numbers::pi;
    h.longitude = study.origin.lon * 180.0 / std::numbers::pi;
    h.elevation = study.elevation;
}

// The library takes a point set's switch as a letter: 'Y' for a set the scenario computes.
char Switch(int value) { return value == 1 ? 'Y' : 'N'; }

// The plain check takes 3CD, GridFloat and DEM terrain and the two fill-in formats.
bool TakesPlainCheck(char letter) { return std::string("YCFIJ").find(letter) != std::string::npos; }

int CheckLineOfSight(RunManager& manager, const CString& id,
                     const elevscan::TerrainStudyHeader& header,
                     const elevscan::TerrainScenario& scenario, const std::string& terrainDir,
                     const std::string& studyDir) {
    ::CScenarioDoc* doc = ScenarioDocument();
    // Without a scenario document the check is given an empty list of case names.
    const std::vector<std::string> caseNames =
        doc != nullptr ? doc->GetScenarioCases(id) : std::vector<std::string>{};
    CWaitCursor cursor;
    std::unique_ptr<CDialog> wait = manager.ShowMessageWindow(kLineOfSightWait, AfxGetMainWnd());
    elevscan::PauseBeforeResults();
    const int passed = TerrainChecks().checkLineOfSight(
        &caseNames, terrainDir, &header, &scenario, studyDir, WithSeparator(app::ProgramFolder()));
    // The wait window is closed only after the check has returned, and only if one was shown.
    if (wait) wait->DestroyWindow();
    return passed;
}

}  // namespace

const TerrainCheckCalls& TerrainChecks() { return *g_calls; }
void SetTerrainCheckCalls(const TerrainCheckCalls* calls) {
    g_calls = calls != nullptr ? calls : &kLibraryCalls;
}

std::string StudyTerrainFolder() {
    const StudyHeader* study = app::OpenStudyHeader();
    return study != nullptr ? WithSeparator(study->terrainDir.str()) : std::string();
}

void DeleteFillInTerrain() {
    int loaded = 0;
    // A nonzero result from loadDLL means the library is not loaded: nothing is deleted and there
    // is no unload.
    if (TerrainChecks().loadDLL(&loaded) != 0) return;
    TerrainChecks().deleteTerrainFilesTxt(StudyTerrainFolder());
    TerrainChecks().unloadDLL();
}

BOOL RunManager::CheckScenarioTerrain(const CString& scenario) {
    BOOL result = TRUE;
    ::CScenarioDoc* doc = ScenarioDocument();
    const cases::CScenario* record =
        doc != nullptr ? FindScenario(*doc, PaddedId(scenario)) : nullptr;
    // A missing record or a scenario without terrain passes with nothing checked.
    if (record == nullptr || record->terrain == kNoTerrain) return TRUE;
    int loaded = 0;
    // On a failed load the function returns before unloadDLL, so unload is only called after a
    // successful load.
    if (TerrainChecks().loadDLL(&loaded) != 0) {
        core::ReportSoftwareError(IDS_LIBRARY_NOT_LOADED, nullptr, nullptr, 0);
        return FALSE;
    }
    const StudyHeader* study = app::OpenStudyHeader();
    elevscan::TerrainStudyHeader header;
    // Without an open study the header keeps its default values.
    if (study != nullptr) FillStudyHeader(header, *study);
    // The list owns the scenario's record and releases it with itself.
    core::SortedKeyArray list(10, true, 'S');
    const auto& g = record->gridSwitches;
    const char terrain = cases::CodeAt(core::CodeListId::TerrainOptions, record->terrain);
    const auto* item = new elevscan::TerrainScenario(
        Trimmed(scenario), record->runType,
        cases::CodeAt(core::CodeListId::ContourOptions, record->contour), Switch(g[kDoStandard]),
        Switch(g[kDoDetailed]), Switch(g[kDoPopulation]), Switch(g[kDoLocation]), terrain,
        record->fillIn, &list);
    const std::string terrainDir = StudyTerrainFolder();
    const std::string studyDir = WithSeparator(cases::StudyFolder().string());
    // Terrain letters in "YCFIJ" take the plain check; any other letter takes the line-of-sight
    // check.
    const int passed = TakesPlainCheck(terrain)
                           ? TerrainChecks().checkTerrainData(terrainDir, &header, item, studyDir,
                                                              WithSeparator(app::ProgramFolder()))
                           : CheckLineOfSight(*this, scenario, header, *item, terrainDir, studyDir);
    // A check that returns 0 fails the scenario, but the library is still unloaded below.
    if (passed == 0) result = FALSE;
    // Unlike loadDLL, unloadDLL signals failure with 0; that failure is reported and also fails
    // the scenario.
    if (TerrainChecks().unloadDLL() == 0) {
        core::ReportSoftwareError(IDS_UNLOAD_FAILED, nullptr, nullptr, 0);
        result = FALSE;
    }
    return result;
}

}  // namespace apx::run
