/*
 * Turns a scenario's and an output's settings into labelled text lines, and writes them as the
 * header chunks of a grid file, together with the grid's source, the writing program and the
 * current time. WriteGridHeader fixes the order of the chunks: source, program, time, the scenario
 * block, the output block when it has a heading, then the metric chunk when a unit is known.
 */
#include "apx/output/grid_header.h"

#include "apx/output/zrbgf/zrbgf_writer.h"

namespace apx::output {

std::vector<std::string> ScenarioLines(const ScenarioRunTexts& t) {
    return {" Run Date: " + t.runDate,         " Run Type: " + t.runType,       " Metric Id: " + t.metric,
            " Noise Family: " + t.family,      " Ground Type: " + t.groundType, " Do Terrain: " + t.terrain,
            " Refinement: " + t.refinement,    " Tolerance: " + t.tolerance,    " Low Cutoff: " + t.lowCutoff,
            " High Cutoff: " + t.highCutoff};
}

std::vector<std::string> OutputLines(const OutputTexts& t) {
    return {" Metric Id: " + t.metric, " Contour Min: " + t.low, " Contour Max: " + t.high,
            " Contour Inc: " + t.step, " Output Type: " + t.type};
}

std::string FamilyUnitText(char family) {
    if (family == 'T') return "minutes";
    if (family == 'E' || family == 'M') return "dB";
    // Any other letter gives an empty unit, and an empty unit makes WriteGridHeader leave out the
    // metric chunk.
    return {};
}

namespace {

// Every block is laid out the same way (heading, mark, lines, end), so a block with no lines still
// writes its heading.
void WriteLines(ZrbgfFile* w, const std::string& heading, const std::vector<std::string>& lines) {
    ZrbgfWriteDESS(w, heading.c_str());
    ZrbgfMarkNoChunk(w);
    for (const std::string& line : lines) ZrbgfWriteDESS(w, line.c_str());
    ZrbgfEndChunk(w);  // the last line; without lines, the heading's mark
}

}  // namespace

void WriteGridHeader(ZrbgfFile* w, const GridHeader& h) {
    ZrbgfWriteSORC(w, h.source.c_str());
    ZrbgfMarkNoChunk(w);
    ZrbgfWritePROG(w, "OVA Aerophon", "APX.EXE", 7.0f);
    ZrbgfWriteNow(w);
    WriteLines(w, h.scenarioHeading, h.scenarioLines);
    if (!h.outputHeading.empty()) {
        // Beginning the output heading ends the scenario heading.
        WriteLines(w, h.outputHeading, h.outputLines);
    }
    ZrbgfEndChunk(w);  // the last heading
    // "MTRC" (or the next chunk) ends "SORC".
    if (!h.unitText.empty()) ZrbgfWriteMTRC(w, h.metric.c_str(), h.unitText.c_str());
}

}  // namespace apx::output
