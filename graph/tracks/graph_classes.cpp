/*
 * Starts the graphics library and serves its cursors. RegisterGraphClasses installs the resources,
 * then registers the view, dialog, window and track classes, then calls the output library's own
 * registration. LoadGraphCursor builds a cursor from an image resource the first time an id is
 * asked for and keeps it in a function-local map, so later calls for that id return the same
 * handle without parsing again.
 */
#include "graph/tracks/graph_classes.h"

#include <QPixmap>
#include <map>
#include <sstream>
#include <vector>

#include "graph/output/output_view.h"
#include "graph/res/resources.h"
#include "graph/tracks/add_track_dlg.h"
#include "graph/tracks/color_pattern_dlg.h"
#include "graph/tracks/disperse_track_dlg.h"
#include "graph/tracks/graph_view.h"
#include "graph/tracks/pick_track_dlg.h"
#include "graph/tracks/radar_track_dlgs.h"
#include "graph/tracks/setup_axis_dlg.h"
#include "graph/tracks/track_frame.h"
#include "graph/tracks/track_view.h"
#include "graph/tracks/track_display_dlg.h"
#include "graph/tracks/track_model.h"
#include "platform/base/resources.h"

namespace graph {

void RegisterGraphClasses() {
    InstallResources();
    AfxRegisterClasses({RUNTIME_CLASS(CGraphView), RUNTIME_CLASS(CSegment), RUNTIME_CLASS(CSegVector),
                        RUNTIME_CLASS(CInTrack), RUNTIME_CLASS(CInRunway), RUNTIME_CLASS(CSetupAxisDlg),
                        RUNTIME_CLASS(CTrackDisplayDlg), RUNTIME_CLASS(CColorPatternDlg), RUNTIME_CLASS(CTrackView),
                        RUNTIME_CLASS(CGraphChildWnd), RUNTIME_CLASS(CTrackChildWnd), RUNTIME_CLASS(CAddTrackDlg), RUNTIME_CLASS(CInputTrackPointDlg),
                        RUNTIME_CLASS(CDisperseTrackDlg), RUNTIME_CLASS(CPickTrackDlg), RUNTIME_CLASS(CRadarWindowDlg),
                        RUNTIME_CLASS(CAddRadarTrackDlg)});
    output::RegisterOutputClasses();
}

HCURSOR LoadGraphCursor(unsigned id) {
    static std::map<unsigned, HCURSOR> loaded;
    // The cache is checked first; a lookup that finds no resource stores nothing, so a missing id
    // is searched again on each call.
    if (const auto found = loaded.find(id); found != loaded.end()) return found->second;
    const ImageResource* image = FindImageResource(ImageKind::Cursor, id);
    // A missing resource, or one with no rows, gives null, as the header promises.
    if (image == nullptr || image->rows.empty()) return nullptr;
    // The hot spot follows width, height, colours and characters per pixel in the values row.
    int width = 0, height = 0, colours = 0, perPixel = 0, hotX = 0, hotY = 0;
    // Only the first row is parsed. If it holds fewer than six numbers, extraction stops there and
    // the rest stay 0, which puts the hot spot at the top-left corner. For example, "32 32 2 1 16
    // 16" gives hotX 16 and hotY 16.
    std::istringstream(image->rows[0]) >> width >> height >> colours >> perPixel >> hotX >> hotY;
    std::vector<const char*> rows;
    // The values row goes in as the first element, as the array form expects. The pointers refer
    // to the resource's own strings, so those strings must stay alive for the call below.
    for (const std::string& row : image->rows) rows.push_back(row.c_str());
    // Whatever handle AfxCursorFromXpm returns is stored under the id before it is returned.
    return loaded[id] = AfxCursorFromXpm(rows.data(), hotX, hotY);
}

}  // namespace graph
