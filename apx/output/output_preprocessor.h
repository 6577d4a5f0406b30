#pragma once
// OutputGraphicsPreProcessor: brings outputs up to date before their graphics and contour
// tables are shown: converts each chosen output's case results, annualizes them into the
// output's contouring grid, contours it and records the settings an output was prepared
// with (output.bin).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/cstring.h"

class CStaticDoc;
struct ZrbgfFile;

namespace apx::output {

class Convertor;
class CTOutputSetup;
struct GridHeader;

// Where a grid lies: the "CART" position and the "GRID" geometry.
struct GridPlacement {
    float lon = 0.0f;
    float lat = 0.0f;
    int nx = 0;
    int ny = 0;
    float dx = 0.0f;
    float dy = 0.0f;
    float rotation = 0.0f;
    float x0 = 0.0f;
    float y0 = 0.0f;
};

class OutputGraphicsPreProcessor {
public:
    OutputGraphicsPreProcessor();
    // Prepares every output named, under the wait box; mode 1 is the area coverage's.
    OutputGraphicsPreProcessor(const std::vector<CString>& names, int mode);
    ~OutputGraphicsPreProcessor();
    OutputGraphicsPreProcessor(const OutputGraphicsPreProcessor&) = delete;
    OutputGraphicsPreProcessor& operator=(const OutputGraphicsPreProcessor&) = delete;

    // The identifier of the index-th loaded row; null outside the loaded rows.
    const char* GetOutputName(int index) const;
    // Whether the index-th loaded row was prepared.
    bool WasPrepared(int index) const;
    // Whether the index-th loaded row has a window to show: not when its preparation
    // stopped on something the user must do first (run its scenario, make the output of a
    // scenario it combines), which one box has named.
    bool HasWindow(int index) const;

    // Copies of the named rows of the open output table: their count; -1 when the table is
    // not open.
    int LoadOutputRecords(const std::vector<CString>& names);
    // Converts, annualizes, contours and records the current row: non-zero when prepared.
    int ProcessOutput(int mode);
    // Hands the OneScenario outputs of the current row's scenarios to the converter: 1 when
    // each was found and added, else 0 after the box naming the scenario.
    int ProcessMultipleCaseOutput();

    // The output row being prepared and its converter (set up by Convertor::Convert).
    void SetCurrentOutput(const CTOutputSetup* output, Convertor* converter);

    // Weighs the case grids of the output's scenario and builds the output's zontra.grd
    // with copies of the scenario's grid.dbf and _rwy_trk.bin: 1 when the output's grid is
    // in place, 0 on failure or for a scenario without contours. *regenerated is 1 when a
    // case's grid was weighted again.
    int AnnualizeScenarios(int* regenerated);
    // Combines the weighted grids (file names in the scenario's folder) into the output's
    // zontra.grd: 1, or 0 after the box naming a grid that cannot be read.
    int CombineCaseGrids(const std::vector<std::string>& names, const CString& scenario);
    // Writes a grid of the values (then the second list's) with the output's header; 0 when
    // it cannot be written. An existing file is replaced only by a whole one.
    int WriteAnnualizedGrid(const std::vector<float>& values, const std::vector<float>& second,
                            const std::filesystem::path& path, const CString& scenario,
                            const GridPlacement& place);
    // Records the current output's settings in the study's output.bin: 1, or 0 after the box.
    int UpdateOutputBin();

    // The header of a grid of the output: heading "Scenario " for a weighted case grid,
    // "Case " for the output's grid.
    GridHeader OutputGridHeader(const char* heading, const CString& scenario, char family) const;

private:
    bool WeighCase(const std::filesystem::path& source, const std::filesystem::path& target,
                   const CString& scenario, char family, float scale, float weight) const;
    bool CopyScenarioFiles(const std::filesystem::path& scenarioFolder,
                           const std::filesystem::path& outputFolder) const;

    void PrepareAll(const std::vector<CString>& names, int mode);
    void ClearRepeatLetters();

    using OutputRows = std::vector<std::unique_ptr<CTOutputSetup>>;
    // The OneScenario output of each scenario of the current row, in slot order; nothing
    // after the box naming the scenario whose output is missing.
    std::optional<OutputRows> FindComponentOutputs();
    // A combining output's scenarios' own outputs, each brought up to date first (its grid is
    // what the combination reads); nothing when one could not be, after one box.
    std::optional<OutputRows> PrepareComponentOutputs(int mode);
    // Whether the combination must be made again: the output's grid or contour layer is
    // missing, the grid was written after the layer, or a component was contoured after it.
    bool CombinationOutOfDate(const OutputRows& components) const;

    std::vector<std::unique_ptr<CTOutputSetup>> records_;
    std::vector<CString> keys_;
    std::vector<unsigned char> results_;
    std::vector<unsigned char> windows_;
    // The last ProcessOutput stopped before it built anything: nothing to show.
    bool stopped_ = false;
    const CTOutputSetup* current_ = nullptr;
    Convertor* converter_ = nullptr;
    std::unique_ptr<Convertor> ownConverter_;
};

// The case's re-annualize flag set to 'N' in the scenario's annualization table `params`.
void ClearReannualizeFlag(CStaticDoc& params, const CString& key);

// The Output menu's preparation: every output it loaded that has a window to show, in its
// order, prepared or not (one that failed has said why). Running out of memory leaves as
// std::bad_alloc, after the log line.
std::vector<CString> PrepareOutputs(const std::vector<CString>& names, int mode);

}  // namespace apx::output
