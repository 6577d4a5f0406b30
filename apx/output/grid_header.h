#pragma once
// The description that heads every grid file the outputs write between "CART" and "GRID":
// where the grid comes from, the program and time of writing, the scenario's run settings,
// the output's settings and the metric with the unit of the values. Qt-free.
#include <string>
#include <vector>

struct ZrbgfFile;

namespace apx::output {

// The scenario's run settings as its row holds them.
struct ScenarioRunTexts {
    std::string runDate;
    std::string runType;
    std::string metric;
    std::string family;
    std::string groundType;
    std::string terrain;
    std::string refinement;
    std::string tolerance;
    std::string lowCutoff;
    std::string highCutoff;
};

// The output's settings as its row holds them.
struct OutputTexts {
    std::string metric;
    std::string low;
    std::string high;
    std::string step;
    std::string type;
};

struct GridHeader {
    std::string source;             // "SORC": heading and folder
    std::string scenarioHeading;    // the first "DESS", over the scenario lines
    std::vector<std::string> scenarioLines;
    std::string outputHeading;      // the second "DESS", over the output lines; empty: none
    std::vector<std::string> outputLines;
    std::string metric;             // "MTRC"
    std::string unitText;           // empty: no "MTRC"
};

// The ten labelled lines of the scenario's settings and the five of the output's.
std::vector<std::string> ScenarioLines(const ScenarioRunTexts& texts);
std::vector<std::string> OutputLines(const OutputTexts& texts);

// The unit of a metric family's values: "minutes" for time above ('T'), "dB" for exposure
// ('E') and maximum level ('M'); empty for any other letter.
std::string FamilyUnitText(char family);

// Writes the header chunks; the caller has written "CART" and writes "GRID" next.
void WriteGridHeader(ZrbgfFile* writer, const GridHeader& header);

}  // namespace apx::output
