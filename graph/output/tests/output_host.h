#pragma once
// The graphics views' host for the output window's tests: it names the study and output
// folders (the output doubling as the case folder), and on request the program folder and
// the study's own map; it holds no runways or tracks.
#include <string>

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
    std::string programDir, studyDir, outputDir;
    bool studyMap = false;
};

}  // namespace graph::output::testing
