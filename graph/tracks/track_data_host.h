#pragma once
// What the graphics windows ask of the main program: the study's runways and tracks for a
// track view, tracks written back to the tables, and the folders and study map. The main
// program registers its host at start-up; the graphics library calls it directly, one
// request at a time on the GUI thread. The command ids name the requests.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apx/core/values/apx_map.h"
#include "graph/tracks/track_model.h"

class CDialog;
class CView;

namespace graph {

inline constexpr unsigned ID_GRAPH_INITDBFDATA = 1076;   // FillLists
inline constexpr unsigned ID_GRAPH_WRITENEWTRACK = 1077;  // WriteNewTrack
inline constexpr unsigned ID_GRAPH_REWRITETRACK = 1078;   // RewriteTrack
inline constexpr unsigned ID_GRAPH_MODIFYTRACK = 1079;    // ModifyTrack
inline constexpr unsigned ID_GRAPH_DELETETRACK = 1080;    // DeleteTrack
inline constexpr unsigned ID_GRAPH_INITPATH = 1081;       // InitPaths

// Folders end with a separator; the case and output folders are empty when the current
// output-graphics folder name cannot name a folder of the study.
struct GraphPaths {
    std::string apxPath;
    std::string studyPath;
    std::string casePath;
    std::string outputPath;
    apx::core::ApxMap map;
};

class TrackDataHost {
public:
    virtual ~TrackDataHost() = default;
    // The study's runways and helipads, and its tracks, appended to the view's lists; the
    // view owns what is appended. `view` is a track view on the study's track document.
    virtual void FillLists(CView* view, RunwayList& runways, TrackList& tracks) = 0;
    // 1 when the track was written, 0 when not. The track stays the caller's; the host
    // may change its dispersed flag, sub-track pairs and unwritten and edited state.
    virtual int WriteNewTrack(CView* view, CInTrack& track) = 0;
    virtual int RewriteTrack(CView* view, CInTrack& track) = 0;
    virtual int ModifyTrack(CView* view, CInTrack& track) = 0;
    virtual int DeleteTrack(CView* view, CInTrack& track) = 0;
    virtual void InitPaths(GraphPaths& paths) = 0;
    // The main program's modeless wait window showing `text`, created and shown;
    // destroying it takes it away. None when the program has none.
    virtual std::unique_ptr<CDialog> ShowWaitWindow(const char* text);
    // The main program's noise-at-cursor option; off when the program does not say.
    virtual bool IsNoiseAtCursorOn() { return false; }
    // The row of the study table `tableFile` whose first field is `first`, as the program
    // holds the table (its fields right-trimmed, none when it has no such row); nullopt when
    // the program holds no such table, whose file then says.
    virtual std::optional<std::vector<std::string>> HeldTableRow(const char* /*tableFile*/,
                                                                 const std::string& /*first*/) {
        return std::nullopt;
    }
};

// The host the graphics windows use; null when none is registered (the program's is
// registered at start-up). Registering null removes it.
void RegisterTrackDataHost(TrackDataHost* host);
TrackDataHost* GetTrackDataHost();

}  // namespace graph
