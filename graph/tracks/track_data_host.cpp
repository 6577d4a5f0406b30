#include "graph/tracks/track_data_host.h"

namespace graph {
namespace {
TrackDataHost* g_host = nullptr;
}  // namespace

void RegisterTrackDataHost(TrackDataHost* host) { g_host = host; }

TrackDataHost* GetTrackDataHost() { return g_host; }

}  // namespace graph
