#include "apx/output/contour_output.h"

#include "apx/app/documents/doc_registry.h"
#include "apx/app/documents/static_doc.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/case_records.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/text/error_report.h"
#include "apx/core/text/safe_file.h"
#include "apx/output/convertor.h"
#include "apx/output/zrbgf/contour_link.h"
#include "apx/res/ids.h"
#include "apx/core/text/general_helpers.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"

namespace apx::output {

namespace {

constexpr int kNoDataKind = 5;
constexpr int kSystemErrorKind = 8;
constexpr int kFixedGridCombinationKind = 13724;
constexpr const char* kNoContourFiles = "Could not open contour output file(s) in scenario subdirectory.";

bool IsRecursiveOption(int contour) { return contour == 1 || contour == 2; }
bool IsFixedOption(int contour) { return contour == 3 || contour == 4; }

// Shows the link's pending error text, if any, and clears its error flag.
void ShowLinkError() {
    if (!zrbgf::ContourLinkLoaded()) return;
    char text[200] = {};
    APX_Zontra_Link_GetErrorMessage(text, 199);
    if (text[0] != '\0') core::ShowMessageBox(CString(text), nullptr, nullptr, MB_OK);
    APX_Zontra_Link_ResetHasErrorOccured();
}

}  // namespace

ContourOutputBuilder::Roads ContourOutputBuilder::FindRoads() const {
    Roads roads;
    CStaticDoc* scenarios = app::GetScenarioDoc();
    if (scenarios == nullptr) return roads;
    for (const CString& name : converter_->GetOutputRecord()->scenarios) {
        const auto* scenario =
            dynamic_cast<const cases::CScenario*>(scenarios->FindRecord(cases::IndexKey(name, cases::kKeyWidth)));
        if (scenario == nullptr) continue;
        roads.recursive = roads.recursive || IsRecursiveOption(scenario->contour);
        roads.fixed = roads.fixed || IsFixedOption(scenario->contour);
    }
    return roads;
}

void ContourOutputBuilder::CheckRoads() const {
    const Roads roads = FindRoads();
    if (roads.recursive && roads.fixed) core::ThrowSoftwareError(kFixedGridCombinationKind);
    if (roads.fixed && converter_->GetOutputRecord()->type != app::GetScenarioKindCode(0))
        core::ThrowSoftwareError(kFixedGridCombinationKind);
}

void ContourOutputBuilder::Process(int mode) {
    CheckRoads();
    const Roads roads = FindRoads();
    if (!roads.recursive && !roads.fixed) {
        // Nothing to contour: the output window still gets its runways and grid, but the
        // output is not prepared.
        core::ShowMessageBox(kNoContourFiles, nullptr, nullptr, MB_OK);
        CopyToOutputFolder(IDS_RWY_TRK_BIN);
        CopyToOutputFolder(IDS_GRID_DBF_NAME);
        core::ThrowSoftwareError(kSystemErrorKind);
    }
    if (roads.recursive) {
        if (LoadContourLinkOnce() != 0) core::ThrowSoftwareError(static_cast<int>(IDS_LIBRARY_NOT_LOADED));
        if (ProcessRecursiveGrid(mode) != 0) {
            ShowLinkError();
            core::ThrowSoftwareError(kSystemErrorKind);
        }
        return;
    }
    if (ProcessFixedGrid(mode) != 0) {
        ShowLinkError();
        core::ThrowSoftwareError(kSystemErrorKind);
    }
}

// The link's and the program's contouring are still to come: until then both roads fail
// and leave the output unprepared.
int ContourOutputBuilder::ProcessRecursiveGrid(int /*mode*/) { return -1; }

int ContourOutputBuilder::ProcessFixedGrid(int /*mode*/) { return -1; }

CString ContourOutputBuilder::NewFilePath(unsigned id, bool outputFolder) const {
    if (converter_ == nullptr) core::ThrowSoftwareError(kNoDataKind);
    const std::string& folder = outputFolder ? converter_->OutputFolder() : converter_->ScenarioFolder();
    if (folder.empty()) {
        core::WriteErrorLogLine(OutputKey(*converter_->GetOutputRecord()).GetString(), "Could not set up output file name ");
        core::ShowMessageBox(outputFolder ? "Could not set up output file name " : "Could not set up case file name ",
                             nullptr, nullptr, MB_OK);
        core::ThrowSoftwareError(kSystemErrorKind);
    }
    return CString((std::filesystem::path(folder) / platform::loadString(id)).string().c_str());
}

void ContourOutputBuilder::CopyToOutputFolder(unsigned id) {
    const CString source = NewFilePath(id, false);
    const CString target = NewFilePath(id, true);
    if (core::CopyFileWhole(source.GetString(), target.GetString())) return;
    constexpr const char* kCopyFailure = "Could not copy file from scenario to output directory ";
    core::WriteErrorLogLine(OutputKey(*converter_->GetOutputRecord()).GetString(), kCopyFailure);
    core::ShowMessageBox(kCopyFailure, nullptr, nullptr, MB_OK);
    core::ThrowSoftwareError(kSystemErrorKind);
}

}  // namespace apx::output
