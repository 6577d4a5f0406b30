// The recursive-grid road of the contour output step: the output's grid, or its component
// outputs' grids combined, contoured through the contouring link, then made into the contour
// layer and tables.
#include <cstdlib>
#include <filesystem>

#include "apx/app/documents/doc_registry.h"
#include "apx/core/text/error_report.h"
#include "apx/core/text/general_helpers.h"
#include "apx/output/contour_convert.h"
#include "apx/output/contour_output.h"
#include "apx/output/convertor.h"
#include "apx/output/zrbgf/contour_link.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/string_source.h"

namespace apx::output {

namespace {

constexpr int kMissingComponentGrid = 1;
constexpr int kMaxContourLevels = 50;

// Builds the program's own link table once, on first use: the forwarder macro is expanded for
// every operation in APX_CONTOUR_LINK_OPS, pointing each member at the matching APX_Zontra_Link_
// function.
const ContourLinkCalls& ProgramLink() {
    static const ContourLinkCalls calls = [] {
        ContourLinkCalls c;
#define APX_OUTPUT_LINK_FORWARDER(op, result, params) c.op = &APX_Zontra_Link_##op;
        APX_CONTOUR_LINK_OPS(APX_OUTPUT_LINK_FORWARDER)
#undef APX_OUTPUT_LINK_FORWARDER
        return c;
    }();
    return calls;
}

// A single process-wide slot, returned by reference so that UseContourLink can set it; while it
// holds null, Link falls back to ProgramLink.
const ContourLinkCalls*& LinkOverride() {
    static const ContourLinkCalls* calls = nullptr;
    return calls;
}

// Whatever way the road leaves, the link keeps no level and no grid for the next output.
class LinkReset {
public:
    explicit LinkReset(const ContourLinkCalls& link) : link_(link) {}
    ~LinkReset() { Clear(); }
    LinkReset(const LinkReset&) = delete;
    LinkReset& operator=(const LinkReset&) = delete;
    // The cleared_ flag makes the explicit call in ProcessRecursiveGrid and the destructor's call
    // clear the link only once; the levels are cleared before the grid is deleted.
    void Clear() {
        if (cleared_) return;
        cleared_ = true;
        link_.ClearContourLevels();
        link_.DeleteZRBGFGrid();
    }

private:
    const ContourLinkCalls& link_;
    bool cleared_ = false;
};

// std::atof reads text that is not a number as 0, so an empty level field gives level 0.
float LevelValue(const CString& text) { return static_cast<float>(std::atof(text.GetString())); }

}  // namespace

// Only the pointer is kept, so the table must outlive its use; passing null returns to the
// program's link.
void ContourOutputBuilder::UseContourLink(const ContourLinkCalls* calls) { LinkOverride() = calls; }

const ContourLinkCalls& ContourOutputBuilder::Link() {
    return LinkOverride() != nullptr ? *LinkOverride() : ProgramLink();
}

// ShowLinkError checks this so that it never queries a link that is neither overridden nor loaded.
bool ContourOutputBuilder::LinkInUse() {
    return LinkOverride() != nullptr || zrbgf::ContourLinkLoaded();
}

CString ContourOutputBuilder::ComponentGridPath(int index) const {
    const std::filesystem::path folder(converter_->GetComponentOutputPath(index).GetString());
    return CString(
        platform::namedFilePath(folder, platform::loadString(IDS_ZONTRA_GRD)).string().c_str());
}

// The path is set even when the file is missing; only the first %s of the message is replaced by
// it.
bool ContourOutputBuilder::FindComponentGrid(int index, CString& path) const {
    path = ComponentGridPath(index);
    if (app::FileExistsChecked(path.str())) return true;
    std::string text = platform::loadString(IDS_NO_INPUT_FILE);
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path.str());
    core::ShowMessageBox(CString(text.c_str()), nullptr, nullptr, MB_OK);
    return false;
}

// A screening metric takes the screening road instead; otherwise any old screening file is deleted
// before contouring.
int ContourOutputBuilder::ProcessRecursiveGrid(int mode) {
    if (converter_->GetOutputRecord()->metric.str() == kScreenMetric)
        return ProcessScreeningOutput();
    converter_->DeleteOutputFile(IDS_SCREENING_BIN, FALSE);
    {
        const ContourLinkCalls& link = Link();
        LinkReset reset(link);
        // On a nonzero result the destructor of reset clears the link on the way out.
        if (const int result = ComputeLinkContours(); result != 0) return result;
        reset.Clear();
        // Checked after Clear so that an error raised while clearing levels or deleting the grid
        // also stops the road before any file is copied.
        if (const int error = link.HasErrorOccured(); error != 0) return error;
    }
    CopyToOutputFolder(IDS_RWY_TRK_BIN);
    CopyToOutputFolder(IDS_GRID_DBF_NAME);
    WriteContourTables(mode);
    return 0;
}

// The kind decides the grid: 0 or above 3 loads the output's own grid, while 1 to 3 load component
// 0's grid and combine the others into it; errors are checked after the load and after contouring.
int ContourOutputBuilder::ComputeLinkContours() {
    const ContourLinkCalls& link = Link();
    const CTOutputSetup& output = *converter_->GetOutputRecord();
    const int kind = OutputTypeIndex(output.type);
    CString path;
    if (kind == 0 || kind > 3) {
        if (!converter_->MakeFilePath(IDS_ZONTRA_GRD, path)) core::ThrowSoftwareError(kFailedKind);
    } else {
        path = ComponentGridPath(0);
    }
    link.LoadZRBGFGrid(path.GetString());
    if (const int error = link.HasErrorOccured(); error != 0) return error;

    const int components = converter_->ComponentCount();
    if (kind == 1) {
        if (!FindComponentGrid(1, path)) return kMissingComponentGrid;
        // Kind 1 takes only component 1, whatever the component count.
        link.CombineWithSecondZRBGFGrid(path.GetString(), 1, kCombineDifference);
    } else if (kind == 2 || kind == 3) {
        const int combineMode =
            kind == 2 && converter_->MetricType() == 'T' ? kCombineSum : kCombineLogAdd;
        // Starts at 1 because component 0 is already loaded; with a single component nothing is
        // combined.
        for (int i = 1; i < components; ++i) {
            if (!FindComponentGrid(i, path)) return kMissingComponentGrid;
            if (kind == 2)
                link.CombineWithSecondZRBGFGrid(path.GetString(), 1, combineMode);
            else
                link.MergeWithSecondZRBGFGrid(path.GetString());
        }
    }

    // A spacing that is not above 0 would repeat the lowest level: it is added once.
    const float highest = LevelValue(output.highLevel);
    const float spacing = LevelValue(output.step);
    float level = LevelValue(output.lowLevel);
    // Example: low 55, high 75, spacing 5 adds 55, 60, 65, 70, 75; a low level above the highest
    // adds none, and at most kMaxContourLevels are added.
    for (int count = 0; level <= highest && count < kMaxContourLevels; ++count) {
        link.AddContourLevel(level);
        // The negated test also stops on a NaN spacing.
        if (!(spacing > 0.0f)) break;
        level += spacing;
    }

    // WriteContourTables later reads this same contour file back.
    if (!converter_->MakeFilePath(IDS_CONTOURS_DAT, path)) core::ThrowSoftwareError(kFailedKind);
    link.SetOutputFileName(path.GetString());
    link.SetContourFileFormat(1);
    const ContourStudy study = OutputContourStudy();
    // The study's smoothing settings become the values the link is given.
    const zrbgf::ContourSmoothing smoothing =
        zrbgf::GetContourSmoothing(study.tension, study.maxAngle, study.minLength);
    link.SetSmoothingParameters(smoothing.tension, smoothing.maxAngle, smoothing.minLength);
    link.ComputeContours();
    if (const int error = link.HasErrorOccured(); error != 0) return error;

    // The combined grid becomes the output's grid, for the noise under the cursor.
    if (kind >= 1 && kind <= 3) {
        if (!converter_->MakeFilePath(IDS_ZONTRA_GRD, path)) core::ThrowSoftwareError(kFailedKind);
        link.StoreZRBGFGrid(path.GetString());
    }
    return 0;
}

// Converts the link's contour file, in feet, into the layer and tables of the output folder, with
// coverage only in mode 1; an error id is shown and then thrown as a failure.
void ContourOutputBuilder::WriteContourTables(int mode) {
    const CTOutputSetup& output = *converter_->GetOutputRecord();
    CString contours;
    if (!converter_->MakeFilePath(IDS_CONTOURS_DAT, contours))
        core::ThrowSoftwareError(kFailedKind);
    ContourConversion conversion;
    conversion.contourFile = contours.str();
    conversion.feet = true;
    conversion.layerFile = NewFilePath(IDS_APX_BIN, true).str();
    // Kind, quantity, an empty title and the output's metric, in LayerHeader's order.
    conversion.header = {"NOISE", "dB", "", output.metric.str()};
    conversion.tables = OutputContourTables();
    conversion.coverage = mode == 1;
    const int error = ConvertContours(conversion, OutputContourStudy());
    if (error != 0) {
        core::ShowMessageBox(CString(platform::loadString(static_cast<unsigned>(error)).c_str()),
                             nullptr, nullptr, MB_OK);
        core::ThrowSoftwareError(kFailedKind);
    }
    // Set before the population count so that a later throw no longer makes Process discard the
    // new contours.
    contoursMade_ = true;
    if (output.type == app::GetScenarioKindCode(0))
        CountOutputPopulation(conversion.tables.contourAreas,
                              conversion.tables.contourAreasTemplate);
}

}  // namespace apx::output
