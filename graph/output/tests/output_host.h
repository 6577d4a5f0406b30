#pragma once
// The graphics views' host for the output window's tests: it names the study and output
// folders (the output doubling as the case folder), and on request the program folder and
// the study's own map; it holds no runways or tracks.
#include <optional>
#include <string>
#include <vector>

#include "graph/tracks/testing/track_hosts.h"

namespace graph::output::testing {

class OutputFolderHost : public graphtest::NoWritesHost {
public:
    void FillLists(CView*, RunwayList&, TrackList&) override {}
    void InitPaths(graph::GraphPaths& paths) override {
        paths.apxPath = programDir;
        paths.studyPath = studyDir;
        paths.casePath = paths.outputPath = outputDir;
        if (studyMap) paths.map = apx::core::StudyMap();
    }
    // The output's row as the program holds output.dbf; none: the program holds no such table.
    std::optional<std::vector<std::string>> HeldTableRow(const char* tableFile,
                                                         const std::string&) override {
        return std::string(tableFile) == "output.dbf" ? heldOutputRow : std::nullopt;
    }
    std::string programDir, studyDir, outputDir;
    bool studyMap = false;
    std::optional<std::vector<std::string>> heldOutputRow;
};

}  // namespace graph::output::testing
