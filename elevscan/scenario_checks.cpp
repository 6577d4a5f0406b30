/*
 * Runs the terrain coverage checks for one scenario. It reads the scenario's grids and receiver
 * tables into ScenarioInputs and maps the terrain option letter to a file kind. It then lists that
 * kind's files in the terrain folder and reads them into records. The coverage checks then decide
 * whether those records cover the study centre, the receivers and the contour grid, or else the
 * line-of-sight area. Files found in use collect in usedFiles; on acceptance
 * FinishTerrainCoverageCheck writes them out and removes the scenario's msg file. Each refusing
 * step has already shown its own message, so the callers only return 0.
 */
#include "elevscan/scenario_checks.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "apx/core/text/path_name.h"
#include "elevscan/coverage_checks.h"
#include "elevscan/library_interface.h"
#include "elevscan/line_of_sight_area.h"
#include "elevscan/no_data_scan.h"
#include "elevscan/study_inputs.h"
#include "elevscan/terrain_file_lists.h"
#include "elevscan/terrain_maps.h"
#include "elevscan/terrain_utils.h"

namespace apx::elevscan {

namespace {

// The grid table of a line-of-sight scenario is built with this growth instead of the 10 the plain
// check passes.
constexpr int kLineOfSightGridGrowth = 40000;

// What a scenario computes, read from its tables.
struct ScenarioInputs {
    // Only the grid table takes a growth value; the other tables are default-constructed.
    explicit ScenarioInputs(int gridGrowth) : grids(gridGrowth) {}
    core::ApxMap map;
    core::SortedKeyArray grids;
    core::SortedKeyArray location;
    core::SortedKeyArray population;
    core::SortedKeyArray standard;
    core::SortedKeyArray detailed;
    core::SortedKeyArray screening;
    ContourGridCorners contour;
};

// The map origin is set first because the contour outline and the location and population points
// are converted through it. Standard and detailed receivers are laid out from the grid rows
// already read. Each optional table is read only when its scenario flag equals 1.
void ReadScenarioInputs(ScenarioInputs& in, const TerrainStudyHeader& study,
                        const TerrainScenario& scenario, const std::string& studyDir) {
    in.map.SetOrigin(study.latitude, study.longitude, false);
    ReadGridTable(in.grids, studyDir, scenario.name);
    GetContourGridCorners(in.map, in.grids, in.contour);
    if (scenario.locationPoints == 1) ReadLocationPoints(in.location, in.map, studyDir);
    if (scenario.populationPoints == 1) ReadPopulationPoints(in.population, in.map, studyDir);
    if (scenario.detailedGrids == 1) BuildGridPoints(in.grids, in.detailed, 'D');
    if (scenario.standardGrids == 1) BuildGridPoints(in.grids, in.standard, 'S');
}

// The terrain files of the scenario's kind with the areas they cover.
struct TerrainFiles {
    std::string kind;
    std::vector<TerrainFileRecord> records;
};

// Gives the file kind for a terrain option letter, or nothing when the letter is not one of this
// check's own. The plain check takes Y, C, I, F and J, and the line-of-sight check takes A, B, D,
// E, G and H. For example, 'D' in the line-of-sight check gives "GF", while 'D' in the plain check
// gives nothing and the caller accepts without checking.
std::optional<std::string> KindOf(char letter, bool lineOfSight) {
    const std::string plain = "YCIFJ", sighted = "ABDEGH";
    if ((lineOfSight ? sighted : plain).find(letter) == std::string::npos || letter == 0)
        return std::nullopt;
    // Y, A and B read 3CD tiles; C, I, D and E read GridFloat files; the rest (F, J, G, H) read
    // DEM files.
    if (std::string("YAB").find(letter) != std::string::npos) return "CD";
    if (std::string("CIDE").find(letter) != std::string::npos) return "GF";
    return "DM";
}

std::vector<std::string> Listed(const std::string& terrainDir, const char* pattern) {
    std::vector<std::string> names;
    // Only entries that are files, readable and writable, and that match the pattern are listed.
    core::CPathName(terrainDir.c_str())
        .ListDirectoryNames(names, core::kEntryFile | core::kEntryReadable | core::kEntryWritable,
                            pattern);
    // The file system's order is its own: the same folder always lists the same way.
    std::sort(names.begin(), names.end());
    return names;
}

// Lists and reads the terrain files: 1, or 0 after the builder's refusal.
int BuildTerrainFiles(TerrainFiles& files, const core::ApxMap& map, const TerrainScenario& scenario,
                      const std::string& terrainDir, const std::string& scenarioName) {
    if (files.kind == "GF") {
        const auto flt = Listed(terrainDir, "*.flt");
        const auto hdr = Listed(terrainDir, "*.hdr");
        const auto prj = Listed(terrainDir, "*.prj");
        // GridFloat records are counted by header file, one per ".HDR"; CreateGFList refuses when
        // the ".FLT" count differs.
        files.records = std::vector<TerrainFileRecord>(hdr.size());
        return CreateGFList(map, &scenario, flt, prj, hdr, 1, files.records, terrainDir,
                            scenarioName);
    }
    // Only the 3CD and DEM kinds reach here, so "CD" picks tiles and anything else DEM files.
    const bool tiles = files.kind == "CD";
    const auto names = Listed(terrainDir, tiles ? "*.3CD" : "*.dem");
    files.records = std::vector<TerrainFileRecord>(names.size());
    return tiles ? Create3CDList(map, &scenario, names, 1, files.records, terrainDir, scenarioName)
                 : CreateDEMList(map, &scenario, names, 1, files.records, terrainDir, scenarioName);
}

// Writes terrainfiles.txt after the pause; on success the scenario's msg file goes.
int FinishTerrainCoverageCheck(const std::string& studyDir, const std::string& scenarioName,
                               core::SortedKeyArray& fillIn, core::SortedKeyArray& usedFiles,
                               const std::string& terrainDir) {
    PauseBeforeResults();
    // A failure to write terrainfiles.txt returns 0 and keeps the msg file.
    if (WriteTerrainFilesTxt(fillIn, usedFiles, terrainDir) != 0) return 0;
    std::error_code ec;
    // The msg file sits in the scenario's folder under the study. Removing it through an error
    // code means a missing file neither throws nor changes the result.
    std::filesystem::remove(TerrainFilePath(TerrainFilePath(studyDir, scenarioName), "msg"), ec);
    return 1;
}

}  // namespace

int CheckTerrainData(std::string terrainDir, const TerrainStudyHeader* study,
                     const TerrainScenario* scenario, std::string studyDir,
                     std::string /*programDir*/) {
    // With no study or scenario there is nothing to check, so the run is let through.
    if (study == nullptr || scenario == nullptr) return 1;
    const std::optional<std::string> kind = KindOf(scenario->terrain, false);
    if (!kind) return 1;
    ScenarioInputs in(10);
    ReadScenarioInputs(in, *study, *scenario, studyDir);
    const std::string name = WithoutTrailingBlanks(scenario->name);
    TerrainFiles files{*kind, {}};
    if (BuildTerrainFiles(files, in.map, *scenario, terrainDir, name) != 1) return 0;
    core::SortedKeyArray usedFiles, fillIn;
    std::string centreFile;
    // The study centre is checked first, and unlike the later checks it signals a refusal with 0.
    if (CheckStudyCenterCoverage(in.map, studyDir, 0, &centreFile, 1, usedFiles, files.records,
                                 name, study->latitude, study->longitude, files.kind) == 0)
        return 0;
    // Each receiver set counts only when its scenario flag is 1. Those points add the files
    // covering them to usedFiles without refusing here.
    const std::pair<int, const core::SortedKeyArray*> sets[] = {
        {scenario->locationPoints, &in.location},
        {scenario->populationPoints, &in.population},
        {scenario->standardGrids, &in.standard},
        {scenario->detailedGrids, &in.detailed}};
    for (const auto& [on, points] : sets)
        if (on == 1) CollectPointCoverage(usedFiles, *points, files.records);
    const ContourGridCorners& c = in.contour;
    // CheckGridCorners and CheckInnerGridPts report a refusal with any nonzero value, the reverse
    // of the centre check.
    if (CheckGridCorners(0, studyDir, 0, nullptr, 1, usedFiles, files.records, name,
                         study->latitude, study->longitude, CornersOf(c.planar), files.kind,
                         CornersOf(c.geographic)) != 0)
        return 0;
    if (CheckInnerGridPts(in.map, studyDir, 0, 1, usedFiles, files.records, name, study->latitude,
                          study->longitude, files.kind, c.sideI, c.sideJ, c.angle, c.geographic,
                          c.planar) != 0)
        return 0;
    // fillIn stays empty in the plain check, so only the used files reach terrainfiles.txt.
    return FinishTerrainCoverageCheck(studyDir, name, fillIn, usedFiles, terrainDir);
}

int Check_LOS_TerrainData(const std::vector<std::string>* caseNames, std::string terrainDir,
                          const TerrainStudyHeader* study, const TerrainScenario* scenario,
                          std::string studyDir, std::string programDir) {
    if (study == nullptr || scenario == nullptr) return 1;
    const std::optional<std::string> kind = KindOf(scenario->terrain, true);
    if (!kind) return 1;
    ScenarioInputs in(kLineOfSightGridGrowth);
    ReadScenarioInputs(in, *study, *scenario, studyDir);
    const std::string name = WithoutTrailingBlanks(scenario->name);
    TerrainFiles files{*kind, {}};
    if (BuildTerrainFiles(files, in.map, *scenario, terrainDir, name) != 1) return 0;
    // Screening points are read only for an ambient screening run; a table that cannot be opened
    // stops the check with 0.
    if (scenario->runType == kRunAmbientScreening &&
        ReadScreeningPoints(studyDir, in.map, in.screening) != 1)
        return 0;
    // A null case list is passed on as this empty one, which lives until the function returns and
    // so outlives the references held by inputs.
    const std::vector<std::string> noCases;
    const LineOfSightInputs inputs{caseNames != nullptr ? *caseNames : noCases,
                                   *study,
                                   programDir,
                                   in.grids,
                                   studyDir,
                                   *scenario,
                                   terrainDir,
                                   files.kind,
                                   name,
                                   study->latitude,
                                   study->longitude,
                                   1,
                                   in.screening,
                                   in.detailed,
                                   in.location,
                                   in.population,
                                   in.standard};
    core::SortedKeyArray usedFiles, fillIn;
    std::string centreFile;
    Outline area{};
    if (CheckLineOfSightArea(inputs, in.map, fillIn, &centreFile, usedFiles, files.records, area) !=
        0)
        return 0;
    // The No-Data scan runs only for 'D' (GridFloat) and 'G' (DEM). Width is taken between the
    // first and second corners of the area and height between the first and fourth, with the first
    // corner passed as the south-west one. For example, corners at x 2 and 7 and y 1 and 4 give a
    // 5 by 3 nmi scan from (2, 1).
    if ((scenario->terrain == 'D' || scenario->terrain == 'G') &&
        CheckNoDataValues(in.map, name, terrainDir, usedFiles, area[0],
                          static_cast<float>(std::fabs(area[1].x - area[0].x)),
                          static_cast<float>(std::fabs(area[3].y - area[0].y))) == 0)
        return 0;
    return FinishTerrainCoverageCheck(studyDir, name, fillIn, usedFiles, terrainDir);
}

}  // namespace apx::elevscan
