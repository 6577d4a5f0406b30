#pragma once
// The graphics views' host for the output window's tests: it names the study and output
// folders (the output doubling as the case folder), and on request the program folder and
// the study's own map; it holds no runways or tracks.
#include <string>

#include "graph/tracks/track_data_host.h"

namespace graph::output::testing {

class OutputFolderHost : public graph::TrackDataHost {
public:
    void FillLists(CView*, RunwayList&, TrackList&) override {}
    int WriteNewTrack(CView*, CInTrack&) override { return 0; }
    int RewriteTrack(CView*, CInTrack&) override { return 0; }
    int ModifyTrack(CView*, CInTrack&) override { return 0; }
    int DeleteTrack(CView*, CInTrack&) override { return 0; }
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
