#pragma once
// Track data hosts for the graphics views' tests.
#include "graph/tracks/track_data_host.h"

namespace graphtest {

// A host that writes no track (every write answers 0); a test gives its lists and folders.
class NoWritesHost : public graph::TrackDataHost {
public:
    int WriteNewTrack(CView*, CInTrack&) override { return 0; }
    int RewriteTrack(CView*, CInTrack&) override { return 0; }
    int ModifyTrack(CView*, CInTrack&) override { return 0; }
    int DeleteTrack(CView*, CInTrack&) override { return 0; }
};

}  // namespace graphtest
