/*
 * Keeps the one host pointer that registration sets and lookup returns, and gives the base wait
 * window its default of none.
 */
#include "graph/tracks/track_data_host.h"

#include "platform/qt/dialog.h"

namespace graph {
namespace {
TrackDataHost* g_host = nullptr;
}  // namespace

void RegisterTrackDataHost(TrackDataHost* host) { g_host = host; }

TrackDataHost* GetTrackDataHost() { return g_host; }

std::unique_ptr<CDialog> TrackDataHost::ShowWaitWindow(const char* /*text*/) { return nullptr; }

}  // namespace graph
