#pragma once
// OutputGraphicsPreProcessor: brings outputs up to date before their graphics and contour
// tables are shown. Here: the annualization of a scenario's case grids into the output's
// contouring grid, the header of the grids it writes, and the record of the settings an
// output was prepared with (output.bin).
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/cstring.h"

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
    OutputGraphicsPreProcessor() = default;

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
                            const std::filesystem::path& path, const CString& scenario, const GridPlacement& place);
    // Records the current output's settings in the study's output.bin: 1, or 0 after the box.
    int UpdateOutputBin();

    // The header of a grid of the output: heading "Scenario " for a weighted case grid,
    // "Case " for the output's grid.
    GridHeader OutputGridHeader(const char* heading, const CString& scenario, char family) const;

private:
    bool WeighCase(const std::filesystem::path& source, const std::filesystem::path& target, const CString& scenario,
                   char family, float scale, float weight) const;
    bool CopyScenarioFiles(const std::filesystem::path& scenarioFolder, const std::filesystem::path& outputFolder) const;

    const CTOutputSetup* current_ = nullptr;
    Convertor* converter_ = nullptr;
};

}  // namespace apx::output
