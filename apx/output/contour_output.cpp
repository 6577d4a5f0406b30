/*
 * Runs the contour output step for one output record. Process first checks which roads the
 * output's scenarios ask for: the recursive link grid for options 1 and 2, the fixed grid for
 * options 3 and 4. Mixing the two, or using a fixed grid with an output type other than scenario
 * kind code 0, is refused. The chosen road then runs, and a screening metric replaces contouring
 * with copies of the runways and grid. Until contoursMade_ is set, any exception deletes the
 * step's contour files. Every path comes from NewFilePath, which throws when the scenario or
 * output folder is unknown.
 */
#include "apx/output/contour_output.h"

#include <cstdlib>

#include "apx/app/documents/doc_registry.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/program_folders.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/case_records.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/text/error_report.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "apx/output/contour_population.h"
#include "apx/output/contour_program.h"
#include "apx/output/convertor.h"
#include "apx/output/output_preprocessor.h"
#include "apx/output/zrbgf/contour_link.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"

namespace apx::output {

namespace {

// Shown when none of the output's scenarios asks for contours.
constexpr const char* kNoContourFiles =
    "Could not open contour output file(s) in scenario subdirectory.";

// Scenario contour options 1 and 2 take the link road; 3 and 4 take the fixed grid.
bool IsRecursiveOption(int contour) { return contour == 1 || contour == 2; }
bool IsFixedOption(int contour) { return contour == 3 || contour == 4; }

// Null when the application is not a CStudyApp or has no study open.
const CStudyDoc* StudyDocument() {
    const auto* app = dynamic_cast<const CStudyApp*>(AfxGetApp());
    return app != nullptr ? app->GetOpenStudy() : nullptr;
}

}  // namespace

// The zeroed 200-byte buffer with a limit of 199 keeps the message terminated; only a non-empty
// message is shown, and the error flag is reset so the next output starts clean.
void ContourOutputBuilder::ShowLinkError() {
    if (!LinkInUse()) return;
    char text[200] = {};
    Link().GetErrorMessage(text, 199);
    if (text[0] != '\0') core::ShowMessageBox(CString(text), nullptr, nullptr, MB_OK);
    Link().ResetHasErrorOccured();
}

// Scenario names that are not in the scenario table are skipped; without a scenario document,
// neither road is set.
ContourOutputBuilder::Roads ContourOutputBuilder::FindRoads() const {
    Roads roads;
    CStaticDoc* scenarios = app::GetScenarioDoc();
    if (scenarios == nullptr) return roads;
    for (const CString& name : converter_->GetOutputRecord()->scenarios) {
        const auto* scenario = dynamic_cast<const cases::CScenario*>(
            scenarios->FindRecord(cases::IndexKey(name, cases::kKeyWidth)));
        if (scenario == nullptr) continue;
        roads.recursive = roads.recursive || IsRecursiveOption(scenario->contour);
        roads.fixed = roads.fixed || IsFixedOption(scenario->contour);
    }
    return roads;
}

// Runs before contoursMade_ is reset or any file is touched, so a refused combination deletes
// nothing.
void ContourOutputBuilder::CheckRoads() const {
    const Roads roads = FindRoads();
    if (roads.recursive && roads.fixed) core::ThrowSoftwareError(IDS_FIXED_GRID_COMBINATION);
    if (roads.fixed && converter_->GetOutputRecord()->type != app::GetScenarioKindCode(0))
        core::ThrowSoftwareError(IDS_FIXED_GRID_COMBINATION);
}

// contoursMade_ is reset on each call; after discarding, the exception is rethrown unchanged.
void ContourOutputBuilder::Process(int mode) {
    CheckRoads();
    contoursMade_ = false;
    try {
        ProcessRoads(mode);
    } catch (...) {
        if (!contoursMade_) DiscardContours();
        throw;
    }
}

// Removes the layer, the tables, the link's contour data and the contour-line shapefile set.
void ContourOutputBuilder::DiscardContours() {
    for (unsigned id : {IDS_APX_BIN, IDS_CONR_PTS_DBF, IDS_POP_CONR_DBF, IDS_PCT_AREA_DBF,
                        IDS_CONTOURS_DAT, IDS_ZONTRA_CONTOURLINE_LINES_SHP,
                        IDS_ZONTRA_CONTOURLINE_LINES_SHX, IDS_ZONTRA_CONTOURLINE_LINES_DBF})
        converter_->DeleteOutputFile(id, FALSE);
}

// CheckRoads has already refused both roads together, so taking the recursive road first loses no
// fixed-grid work.
void ContourOutputBuilder::ProcessRoads(int mode) {
    const Roads roads = FindRoads();
    if (!roads.recursive && !roads.fixed) {
        // Nothing to contour: the output window still gets its runways and grid, but the
        // output is not prepared.
        core::ShowMessageBox(kNoContourFiles, nullptr, nullptr, MB_OK);
        CopyToOutputFolder(IDS_RWY_TRK_BIN);
        CopyToOutputFolder(IDS_GRID_DBF_NAME);
        // Throwing after the copies makes Process delete the contour files, while the copied
        // runways and grid stay.
        core::ThrowSoftwareError(kFailedKind);
    }
    if (roads.recursive) {
        // The link library must be loaded before the recursive road calls into it.
        if (LoadContourLinkOnce() != 0)
            core::ThrowSoftwareError(static_cast<int>(IDS_LIBRARY_NOT_LOADED));
        if (ProcessRecursiveGrid(mode) != 0) {
            ShowLinkError();
            core::ThrowSoftwareError(kFailedKind);
        }
        return;
    }
    // A fixed grid leaves no zontra.grd for the noise under the cursor.
    if (auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
        app != nullptr && app->IsNoiseAtCursorOn())
        app->SetNoiseAtCursor(FALSE);
    if (ProcessFixedGrid(mode) != 0) {
        ShowLinkError();
        core::ThrowSoftwareError(kFailedKind);
    }
}

// Combined kinds 1 to 3 write no contours on this road and still return 0.
int ContourOutputBuilder::ProcessFixedGrid(int mode) {
    const CTOutputSetup& output = *converter_->GetOutputRecord();
    // Exact and case-sensitive: the six characters of the padded identifier.
    if (output.metric.str() == kScreenMetric) return ProcessScreeningOutput();
    converter_->DeleteOutputFile(IDS_SCREENING_BIN, FALSE);
    const int kind = OutputTypeIndex(output.type);
    if (kind < 1 || kind > 3) {
        WriteFixedGridContours(mode);
        CopyToOutputFolder(IDS_RWY_TRK_BIN);
        CopyToOutputFolder(IDS_GRID_DBF_NAME);
    }
    return 0;
}

// Screening has no contours: the output keeps the runways, the grid and the screening areas.
int ContourOutputBuilder::ProcessScreeningOutput() {
    CopyToOutputFolder(IDS_RWY_TRK_BIN);
    CopyToOutputFolder(IDS_GRID_DBF_NAME);
    for (unsigned id :
         {IDS_ZONTRA_GRD, IDS_CONR_PTS_DBF, IDS_POP_CONR_DBF, IDS_CONTOURS_DAT, IDS_APX_BIN})
        converter_->DeleteOutputFile(id, FALSE);
    // Returns -1 when the screening file cannot be written, which makes ProcessRoads show any link
    // error and throw.
    return WriteScreeningBin() ? 0 : -1;
}

// Throws kNoDataKind when no study is open, before any table is opened.
ContourStudy ContourOutputBuilder::OutputContourStudy() const {
    const CStudyDoc* studyDoc = StudyDocument();
    if (studyDoc == nullptr) core::ThrowSoftwareError(kNoDataKind);
    return ContourStudyOf(studyDoc->GetHeader(), cases::StudyFolder(), app::ProgramFolder());
}

// The tables go to the output folder; their templates are the files of the same resource names in
// the program's sys_dbf folder.
ContourTablePaths ContourOutputBuilder::OutputContourTables() const {
    const std::filesystem::path templates =
        std::filesystem::path(app::ProgramFolder()) / app::kSysDbfFolder;
    ContourTablePaths tables;
    tables.write = true;
    tables.contourPoints = NewFilePath(IDS_CONR_PTS_DBF, true).str();
    tables.contourPointsTemplate = (templates / platform::loadString(IDS_CONR_PTS_DBF)).string();
    tables.contourAreas = NewFilePath(IDS_POP_CONR_DBF, true).str();
    tables.contourAreasTemplate = (templates / platform::loadString(IDS_POP_CONR_DBF)).string();
    return tables;
}

void ContourOutputBuilder::CountOutputPopulation(const std::string& contourAreas,
                                                 const std::string& contourAreasTemplate) const {
    // The levels are the rows just written: without one there is no contour to count in.
    if (!HasContourRows(contourAreas)) return;
    const std::string populationPoints =
        (cases::StudyFolder() / platform::loadString(IDS_POP_PTS_DBF)).string();
    // A failure here is only reported: the contours already written are kept.
    if (CountContourPopulation(contourAreas, contourAreasTemplate, 0.0, 0.0, 0.0, populationPoints,
                               NewFilePath(IDS_POP_NOIS_NAME, false).str()) != 0)
        core::ShowMessageBox(CString((contourAreas + " could not be created").c_str()), nullptr,
                             nullptr, MB_OK);
}

void ContourOutputBuilder::WriteFixedGridContours(int mode) {
    const CTOutputSetup& output = *converter_->GetOutputRecord();
    ProgramConversion conversion;
    conversion.layerFile = NewFilePath(IDS_APX_BIN, true).str();
    conversion.metric = output.metric.str();
    conversion.tables = OutputContourTables();
    conversion.coverage = mode == 1;
    // Low, high and step, in that order, read with atof, so unreadable text becomes 0.
    conversion.levels = {std::atof(output.lowLevel.GetString()),
                         std::atof(output.highLevel.GetString()),
                         std::atof(output.step.GetString())};
    // The fixed road reports failure by its result rather than by throwing, so contoursMade_ is
    // taken from that result.
    contoursMade_ = ConvertContoursViaProgram(conversion, OutputContourStudy()) == 0;
    if (contoursMade_ && output.type == app::GetScenarioKindCode(0))
        CountOutputPopulation(conversion.tables.contourAreas,
                              conversion.tables.contourAreasTemplate);
    if (contoursMade_) return;
    // The cases are weighed again next time.
    const std::string scenario = converter_->ScenarioName();
    if (CStaticDoc* params =
            scenario.empty() ? nullptr
                             : cases::FindOrOpenStudyTable(IDR_SCENARIO_PARAMS, scenario.c_str())) {
        std::vector<CString> keys;
        params->GetKeyList(keys, 1);
        for (const CString& key : keys) ClearReannualizeFlag(*params, key);
    }
    core::ThrowSoftwareError(kFailedKind);
}

// outputFolder picks the output folder; otherwise the scenario folder is used. An empty folder is
// logged, shown and thrown.
CString ContourOutputBuilder::NewFilePath(unsigned id, bool outputFolder) const {
    if (converter_ == nullptr) core::ThrowSoftwareError(kNoDataKind);
    const std::string& folder =
        outputFolder ? converter_->OutputFolder() : converter_->ScenarioFolder();
    if (folder.empty()) {
        core::WriteErrorLogLine(OutputKey(*converter_->GetOutputRecord()).GetString(),
                                "Could not set up output file name ");
        core::ShowMessageBox(outputFolder ? "Could not set up output file name "
                                          : "Could not set up case file name ",
                             nullptr, nullptr, MB_OK);
        core::ThrowSoftwareError(kFailedKind);
    }
    // The study's own file of that name in any letter case, the one a step reads or replaces.
    return CString(platform::namedFilePath(folder, platform::loadString(id)).string().c_str());
}

// Copies the file of that name from the scenario folder to the output folder; a failed copy is
// logged, shown and thrown as a failure.
void ContourOutputBuilder::CopyToOutputFolder(unsigned id) {
    const CString source = NewFilePath(id, false);
    const CString target = NewFilePath(id, true);
    if (core::CopyFileWhole(source.GetString(), target.GetString())) return;
    constexpr const char* kCopyFailure = "Could not copy file from scenario to output directory ";
    core::WriteErrorLogLine(OutputKey(*converter_->GetOutputRecord()).GetString(), kCopyFailure);
    core::ShowMessageBox(kCopyFailure, nullptr, nullptr, MB_OK);
    core::ThrowSoftwareError(kFailedKind);
}

}  // namespace apx::output
