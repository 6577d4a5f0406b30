/*
 * Builds the annualized zontra grid of an output's first scenario from its case grids, and copies
 * the scenario's grid table and runway-track file into the output folder. SetCurrentOutput must be
 * called first, since each method uses the output row and the Convertor set there.
 * AnnualizeScenarios picks the path: copy the first case's grid, combine every case's grid value
 * by value, or weight each case flagged for reannualizing into a numbered file in the scenario
 * folder and then combine the numbered files. Grids are read whole with the zrbgf reader and
 * written through ReplacingGridFile, and a case's reannualize flag is cleared after its grid is
 * rewritten.
 */
#include <algorithm>
#include <cstdio>
#include <system_error>

#include "apx/app/documents/apx_doc.h"
#include "apx/app/documents/doc_registry.h"
#include "apx/app/documents/static_doc.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "apx/output/annualize.h"
#include "apx/output/case_grids.h"
#include "apx/output/convertor.h"
#include "apx/output/grid_header.h"
#include "apx/output/output_bin.h"
#include "apx/output/output_preprocessor.h"
#include "apx/output/zrbgf/zrbgf_reader.h"
#include "apx/output/zrbgf/zrbgf_writer.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"
#include "platform/base/safe_path.h"
#include "platform/base/string_source.h"

namespace fs = std::filesystem;
using namespace apx::cases;

namespace apx::output {

namespace {

// A metric-family code. Grids of this family are read from every case each time, never weighted
// case by case.
constexpr char kMaxLevel = 'M';
// The use-switch value that marks a case for reweighting. ClearReannualizeFlag sets the switch to
// 'N' afterwards.
constexpr char kReannualize = 'Y';

std::string TrimmedName(CString text) {
    core::TrimBlanks(text);
    return text.str();
}

void ShowCannotOpen(const fs::path& path) {
    // The box names the folder of the file that could not be opened.
    const std::string text = platform::loadString(IDS_CANNOT_OPEN_ZONTRA_GRD) + "in directory \"" +
                             path.string() + "\".";
    core::ShowMessageBox(CString(text.c_str()), nullptr, nullptr, MB_OK);
}

// A grid file read whole; nothing, after the box, when it cannot be read.
std::optional<zrbgf::Document> ReadGridShown(const fs::path& path) {
    // The reader's error text is not used. A read failure shows only the cannot-open box.
    std::string error;
    auto doc = zrbgf::ReadZrbgf(path.string(), error);
    if (!doc) ShowCannotOpen(path);
    return doc;
}

// A grid set without a CART or GRID block leaves those placement fields at their defaults.
GridPlacement PlacementOf(const zrbgf::GridSet& g) {
    GridPlacement p;
    if (g.cart) {
        p.lon = g.cart->lon;
        p.lat = g.cart->lat;
    }
    if (g.grid) {
        p.nx = g.grid->nx;
        p.ny = g.grid->ny;
        p.dx = g.grid->dx;
        p.dy = g.grid->dy;
        p.rotation = g.grid->rotation;
        p.x0 = g.grid->x0;
        p.y0 = g.grid->y0;
    }
    return p;
}


}  // namespace

void ClearReannualizeFlag(CStaticDoc& params, const CString& key) {
    auto* doc = dynamic_cast<CAPXDoc*>(&params);
    core::CDbfObj* stored = params.FindRecord(key);
    // Does nothing unless the table is a CAPXDoc and holds the key.
    if (doc == nullptr || stored == nullptr) return;
    CTScenarioParam row(core::kRecordUserData, false);
    // The stored row is copied into a text row, its switch set to 'N', normalized and written back
    // through the document.
    stored->CopyToText(&row, false);
    row.useSwitch = 'N';
    row.Normalize(true);
    doc->UpdateRecord(nullptr, &row, TRUE, TRUE);
}

namespace {

bool SumsToHundred(CStaticDoc& params, const std::vector<CString>& keys) {
    // Rows that cannot be found are skipped. The float sum must land within 0.0001 of 100, so
    // rounding such as 33.3+33.3+33.4 summed in float still passes. No keys gives 0, which fails.
    float sum = 0.0f;
    for (const CString& key : keys)
        if (const auto* row = dynamic_cast<const CScenarioParam*>(params.FindRecord(key)))
            sum += row->percentage;
    return static_cast<double>(sum) >= 99.9999 && static_cast<double>(sum) <= 100.0001;
}

}  // namespace

void OutputGraphicsPreProcessor::SetCurrentOutput(const CTOutputSetup* output,
                                                  Convertor* converter) {
    // Neither pointer is owned, so both must outlive the calls that follow.
    current_ = output;
    converter_ = converter;
}

GridHeader OutputGraphicsPreProcessor::OutputGridHeader(const char* heading,
                                                        const CString& scenario,
                                                        char family) const {
    GridHeader h;
    const std::string name = TrimmedName(scenario);
    const auto study = StudyFolder();
    const auto scenarioFolder = StudyChildFolder(CString(name.c_str()));
    const auto outputFolder = StudyChildFolder(OutputKey(*current_));
    // The source line is the heading followed by the scenario folder with a trailing separator, or
    // the heading alone when the folder cannot be built.
    h.source = heading + (scenarioFolder ? (*scenarioFolder / "").string() : std::string());
    h.scenarioHeading = "Scenario " + name;
    const auto row = LoadScenarioRecordByName(IndexKey(CString(name.c_str()), kKeyWidth));
    // Scenario settings and metric come only from a scenario row that is found. Otherwise they
    // stay at their defaults.
    if (row) {
        h.scenarioLines = ScenarioLines(ScenarioTextsOf(*row));
        h.metric = row->texts[kScenMetric].str();
    }
    h.outputHeading = "Output " + (outputFolder ? (*outputFolder / "").string() : std::string());
    h.outputLines = OutputLines(OutputTextsOf(*current_));
    // Family 'T' is given in minutes and every other family in dB.
    h.unitText = family == 'T' ? "minutes" : "dB";
    return h;
}

bool OutputGraphicsPreProcessor::WeighCase(const fs::path& source, const fs::path& target,
                                           const CString& scenario, char family, float scale,
                                           float weight) const {
    // Returns false when the source cannot be read, the target cannot be opened or the commit
    // fails.
    const auto doc = ReadGridShown(source);
    if (!doc) return false;
    ReplacingGridFile file(target);
    if (!file.Open()) return false;
    ZrbgfFile* w = file.Writer();
    const zrbgf::GridSet& g = doc->grids;
    if (g.cart) {
        // The CART block keeps the source's longitude and latitude, and the header follows it.
        ZrbgfWriteCART(w, g.cart->lon, g.cart->lat, 0.0f, 0.0f, kZrbgfFeet, 0.0f);
        WriteGridHeader(w, OutputGridHeader("Scenario ", scenario, family));
    }
    if (g.grid) {
        const zrbgf::Grid& grid = *g.grid;
        ZrbgfWriteGRID(w, grid.name.c_str(), grid.nx, grid.ny, grid.dx, grid.dy, kZrbgfFeet,
                       grid.x0, grid.y0, grid.rotation);
        // Each value of the GRID block and of every subgrid goes through WeightGridValue with the
        // case's scale and weight.
        for (float v : grid.values) ZrbgfWriteValue(w, WeightGridValue(family, v, scale, weight));
    }
    for (const zrbgf::SubGrid& s : g.subgrids) {
        ZrbgfWriteSUBG(w, s.name.c_str(), s.parent.c_str(), s.i, s.j, s.nx, s.ny);
        for (float v : s.values) ZrbgfWriteValue(w, WeightGridValue(family, v, scale, weight));
    }
    return file.Commit();
}

bool OutputGraphicsPreProcessor::CopyScenarioFiles(const fs::path& scenarioFolder,
                                                   const fs::path& outputFolder) const {
    // Stops at the first copy that fails, so the runway-track file is not copied when the grid
    // table fails.
    for (unsigned id : {IDS_GRID_DBF_NAME, IDS_RWY_TRK_BIN}) {
        // Both files in the letter case they have.
        const std::string name = platform::loadString(id);
        if (!core::CopyFileWhole(platform::namedFilePath(scenarioFolder, name),
                                 platform::namedFilePath(outputFolder, name)))
            return false;
    }
    return true;
}

int OutputGraphicsPreProcessor::AnnualizeScenarios(int* regenerated) {
    *regenerated = 0;
    // Only the first scenario slot is annualized.
    const auto slot = GetOutputScenarioName(*current_, 0);
    const CString scenario(slot ? TrimmedName(CString(slot->c_str())).c_str() : "");
    const bool screening = TrimmedName(current_->metric) == kScreenMetric;
    CStaticDoc* params =
        scenario.IsEmpty() ? nullptr : FindOrOpenStudyTable(IDR_SCENARIO_PARAMS, scenario);
    FindOrOpenStudyTable(IDR_CASE_TEMPLATE);
    CStaticDoc* scenarios = FindOrOpenStudyTable(IDR_SCENARIO_TABLE);
    const auto* row =
        scenarios != nullptr && !scenario.IsEmpty()
            ? dynamic_cast<const CScenario*>(scenarios->FindRecord(IndexKey(scenario, kKeyWidth)))
            : nullptr;
    // Population noise is annualized whenever a scenario is named, before any contour check.
    if (!scenario.IsEmpty()) AnnualizeScenarioOutput(scenario, IDR_POP_NOIS_TEMPLATE);
    // No scenario row, no contours or no parameter table means no grid: screening outputs still
    // count as success (1), all others as failure.
    if (row == nullptr || row->contour == 0 || params == nullptr) return screening ? 1 : 0;
    const auto scenarioFolder = StudyChildFolder(scenario);
    const auto outputFolder = StudyChildFolder(OutputKey(*current_));
    if (!scenarioFolder || !outputFolder) return 0;
    // A combining output's grid is the combination its contour step stores; the outputs of
    // its scenarios weigh their cases.
    if (current_->type != app::GetScenarioKindCode(0))
        return CopyScenarioFiles(*scenarioFolder, *outputFolder) ? 1 : 0;

    std::vector<CString> keys;
    params->GetKeyList(keys, 1);
    // Percentages must total 100 before anything is written.
    if (!SumsToHundred(*params, keys)) {
        core::ShowMessageBox(
            "Sum of Annualization Percentages is not equal to 100.\nCannot create zontra.grd",
            nullptr, nullptr, MB_OK);
        return 0;
    }
    // Can throw when the Convertor has no metric row.
    const char family = converter_->MetricType();
    if (keys.empty()) return 0;
    const fs::path final =
        platform::namedFilePath(*outputFolder, platform::loadString(IDS_ZONTRA_GRD));

    const bool recursive = row->contour == 1 || row->contour == 2;
    // Recursive contours, or a single case of the kMaxLevel family, copy the first case's BASE
    // grid whole. No flag is cleared on this path.
    if (recursive || (keys.size() == 1 && family == kMaxLevel)) {
        // The first case's grid stands for the scenario.
        const auto first = CaseGridFile(*scenarioFolder, keys.front());
        std::error_code ec;
        if (!first || !fs::exists(*first, ec) || !core::CopyFileWhole(*first, final)) return 0;
        return CopyScenarioFiles(*scenarioFolder, *outputFolder) ? 1 : 0;
    }

    std::vector<CString> flagged;
    for (const CString& key : keys) {
        const auto* p = dynamic_cast<const CScenarioParam*>(params->FindRecord(key));
        if (p != nullptr && p->useSwitch == kReannualize) flagged.push_back(key);
    }
    if (family == kMaxLevel) {
        // Every case is read each time, so the output's grid always comes from this scenario.
        std::vector<float> maxima;
        GridPlacement place;
        // Every case's BASE grid must exist and be readable, or 0 comes back with nothing written.
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const auto path = CaseGridFile(*scenarioFolder, keys[k]);
            std::error_code ec;
            if (!path || !fs::exists(*path, ec)) return 0;
            const auto doc = ReadGridShown(*path);
            if (!doc) return 0;
            // The placement is taken from each case in turn, so the last case read gives the
            // written grid's geometry.
            place = PlacementOf(doc->grids);
            if (!doc->grids.grid) continue;
            const std::vector<float>& values = doc->grids.grid->values;
            if (k == 0) maxima = values;
            // Values are combined over the shorter of the two lists, so the longer grid's extra
            // values are dropped.
            for (std::size_t p = 0; p < std::min(values.size(), maxima.size()); ++p)
                maxima[p] = CombineGridValues(family, maxima[p], values[p]);
        }
        // Flags are cleared only after the combined grid is written.
        if (WriteAnnualizedGrid(maxima, {}, final, scenario, place) == 0) return 0;
        for (const CString& key : flagged) ClearReannualizeFlag(*params, key);
        *regenerated = flagged.empty() ? 0 : 1;
    } else {
        std::vector<std::string> names;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            char name[32];
            // Each case gets a file named by its position, so the third case is
            // "zontra000002.grd". Every case is named, but only flagged cases are rewritten, so
            // unflagged cases rely on the numbered file an earlier run left in the scenario
            // folder.
            std::snprintf(name, sizeof name, "zontra%06zu.grd", k);
            names.emplace_back(name);
            if (std::find(flagged.begin(), flagged.end(), keys[k]) == flagged.end()) continue;
            *regenerated = 1;
            const auto* p = dynamic_cast<const CScenarioParam*>(params->FindRecord(keys[k]));
            const auto source = CaseGridFile(*scenarioFolder, keys[k]);
            std::error_code ec;
            if (!source || !fs::exists(*source, ec)) return 0;
            // The percentage becomes a fraction: 25 gives 0.25.
            const float weight = p->percentage * 0.01f;
            if (!WeighCase(*source, platform::namedFilePath(*scenarioFolder, name), scenario,
                           family, p->scale, weight))
                return 0;
            // Only a case whose weighted grid is written loses its flag.
            ClearReannualizeFlag(*params, keys[k]);
        }
        // With a single case, its weighted file is itself the final grid and is copied whole.
        if (names.size() == 1) {
            if (!core::CopyFileWhole(platform::namedFilePath(*scenarioFolder, names.front()),
                                     final))
                return 0;
        } else if (CombineCaseGrids(names, scenario) == 0) {
            return 0;
        }
    }
    // Both Convertor folders are rebuilt before the scenario files are copied.
    converter_->SetFolder(FALSE);
    converter_->SetFolder(TRUE);
    return CopyScenarioFiles(*scenarioFolder, *outputFolder) ? 1 : 0;
}

int OutputGraphicsPreProcessor::CombineCaseGrids(const std::vector<std::string>& names,
                                                 const CString& scenario) {
    // Throws when the Convertor has no metric row.
    const char family = converter_->MetricType();
    const auto scenarioFolder = StudyChildFolder(scenario);
    const auto outputFolder = StudyChildFolder(OutputKey(*current_));
    if (!scenarioFolder || !outputFolder) return 0;
    std::vector<float> kept;
    GridPlacement place;
    // Each numbered file must be readable, or 0 comes back and nothing is written. The last file
    // read gives the placement.
    for (std::size_t n = 0; n < names.size(); ++n) {
        const fs::path path = platform::namedFilePath(*scenarioFolder, names[n]);
        const auto doc = ReadGridShown(path);
        if (!doc) return 0;
        place = PlacementOf(doc->grids);
        // For the kMaxLevel family no values are gathered, and only the placement is taken.
        if (family == kMaxLevel || !doc->grids.grid) continue;
        const std::vector<float>& values = doc->grids.grid->values;
        // The first grid seeds the running values. Each later grid is combined into them value by
        // value, over the shorter of the two lists.
        if (n == 0) {
            kept = values;
            continue;
        }
        for (std::size_t p = 0; p < std::min(values.size(), kept.size()); ++p)
            kept[p] = CombineGridValues(family, kept[p], values[p]);
    }
    return WriteAnnualizedGrid(
        kept, {}, platform::namedFilePath(*outputFolder, platform::loadString(IDS_ZONTRA_GRD)),
        scenario, place);
}

int OutputGraphicsPreProcessor::WriteAnnualizedGrid(const std::vector<float>& values,
                                                    const std::vector<float>& second,
                                                    const fs::path& path, const CString& scenario,
                                                    const GridPlacement& place) {
    // Returns 1 only when the file opens and the commit succeeds.
    ReplacingGridFile file(path);
    if (!file.Open()) return 0;
    ZrbgfFile* w = file.Writer();
    ZrbgfWriteCART(w, place.lon, place.lat, 0.0f, 0.0f, kZrbgfFeet, 0.0f);
    WriteGridHeader(w, OutputGridHeader("Case ", scenario, converter_->MetricType()));
    // The combined grid is always written as one GRID block named "0" at the given placement,
    // followed by values and then second.
    ZrbgfWriteGRID(w, "0", place.nx, place.ny, place.dx, place.dy, kZrbgfFeet, place.x0, place.y0,
                   place.rotation);
    for (float v : values) ZrbgfWriteValue(w, v);
    for (float v : second) ZrbgfWriteValue(w, v);
    return file.Commit() ? 1 : 0;
}

int OutputGraphicsPreProcessor::UpdateOutputBin() {
    const fs::path study = StudyFolder();
    // An empty study folder, or an update that fails, both end in the error box and 0.
    // "tempoutput.bin" is handed to the update as the name of its temporary file.
    if (!study.empty() &&
        UpdateOutputBinFile(platform::namedFilePath(study, platform::loadString(IDS_OUTPUT_BIN)),
                            OutputBinRecordOf(*current_), "tempoutput.bin"))
        return 1;
    core::ShowMessageBox("Unable to create output.bin file.", "ERROR", nullptr,
                         MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

}  // namespace apx::output
