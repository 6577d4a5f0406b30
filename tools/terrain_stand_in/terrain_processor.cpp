/*
 * Stands in for the terrain processor. Each call appends a line to the APX_TERRAIN_LOG file, and
 * each run rereads the APX_TERRAIN_SCRIPT file to learn three things: what to return, which plain
 * files to leave in the study folder and which study-folder grid to hand the contouring link. The
 * constructor logs every setting and the destructor logs its own line. With no script, or with an
 * empty setting, a run returns kNoTerrainFile and writes nothing.
 */
#include "tools/terrain_stand_in/terrain_processor.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/base/safe_path.h"
#include "apx/output/zrbgf/contour_link.h"

namespace apx::terrain {

// Opens the file, appends and closes it for each line, so the log keeps call order across
// processors.
void AppendTerrainLog(const std::string& line) {
    const char* path = std::getenv("APX_TERRAIN_LOG");
    if (path == nullptr || *path == '\0') return;
    std::ofstream(path, std::ios::app) << line << '\n';
}

namespace {
const char* ScriptPath() {
    const char* path = std::getenv("APX_TERRAIN_SCRIPT");
    return path != nullptr && *path != '\0' ? path : nullptr;
}
}  // namespace

bool TerrainProcessorAvailable() { return ScriptPath() != nullptr; }

}  // namespace apx::terrain

namespace {

struct Script {
    int result = 0;
    std::string linkError;
    std::vector<std::string> writes;
};

// A later result or link-error line replaces an earlier one, while write lines pile up in order.
// An unreadable file yields result 0 and no actions, and a non-numeric result reads as 0.
Script ReadScript(const char* path) {
    Script script;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        const std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (key == "result")
            script.result = std::atoi(value.c_str());
        else if (key == "link-error")
            script.linkError = value;
        else if (key == "write")
            script.writes.push_back(value);
    }
    return script;
}

// %g keeps the log short: 0.5 prints as 0.5 and 1234567 as 1.23457e+06.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

TerrainProcessor::TerrainProcessor(const apx::terrain::TerrainSettings& settings) : m_settings(settings) {
    const auto& s = m_settings;
    apx::terrain::AppendTerrainLog("TerrainProcessor study=" + s.studyDir + " terrain=" + s.terrainDir + " unit=" +
                                   std::string(1, s.unit) + " origin=" + Number(s.originLat) + "," +
                                   Number(s.originLon) + " interval=" + Number(s.interval) + " corner=" +
                                   Number(s.cornerX) + "," + Number(s.cornerY) + " size=" + Number(s.sizeX) + "," +
                                   Number(s.sizeY) + " rotation=" + Number(s.rotation) + " format=" + s.format);
}

TerrainProcessor::~TerrainProcessor() { apx::terrain::AppendTerrainLog("~TerrainProcessor"); }

int TerrainProcessor::Process3CD() { return Run("Process3CD"); }

int TerrainProcessor::ProcessDemOrGridFloat(const char* format) {
    return Run(std::string("ProcessDemOrGridFloat ") + (format != nullptr ? format : ""));
}

int TerrainProcessor::Run(const std::string& call) {
    apx::terrain::AppendTerrainLog(call);
    const char* path = apx::terrain::ScriptPath();
    if (path == nullptr) return apx::terrain::kNoTerrainFile;
    const Script script = ReadScript(path);
    // Only plain names inside the study folder are written.
    for (const std::string& name : script.writes)
        if (const auto path = apx::platform::childPath(m_settings.studyDir, name)) std::ofstream(*path) << "terrain\n";
    // The grid is passed on only when LoadContourLinkOnce returns 0 and the name resolves inside
    // the study folder.
    if (!script.linkError.empty() && LoadContourLinkOnce() == 0) {
        if (const auto grid = apx::platform::childPath(m_settings.studyDir, script.linkError))
            APX_Zontra_Link_LoadZRBGFGrid(grid->c_str());
    }
    return script.result;
}
