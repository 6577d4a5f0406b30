/*
 * Registers the airport layout's documents, forms and dialog by runtime class, then hooks the
 * airport module into shared services: the study's airport selection, the track editor's data
 * host, the frame's track-segment check, and the two sources that layout records read. The lambdas
 * capture nothing and look up the open study or runway table each time they are called. The
 * function must run before any of these hooks is used.
 */
#include "apx/airport/airport_classes.h"

#include "apx/airport/aprt_docs.h"
#include "apx/airport/layout_values.h"
#include "apx/airport/point_docs.h"
#include "apx/airport/point_forms.h"
#include "apx/airport/runway_docs.h"
#include "apx/airport/runway_forms.h"
#include "apx/airport/track_docs.h"
#include "apx/airport/track_editor_bridge.h"
#include "apx/airport/track_forms.h"
#include "apx/airport/view_airports_dlg.h"
#include "apx/app/frame/frame_commands.h"
#include "apx/app/study/study_header.h"
#include "apx/app/study/study_services.h"

namespace apx::airport {

void RegisterAirportClasses() {
    AfxRegisterClasses(
        {RUNTIME_CLASS(CLayoutDoc), RUNTIME_CLASS(CRwyDoc), RUNTIME_CLASS(CRwyEndDoc),
         RUNTIME_CLASS(CTrackDoc), RUNTIME_CLASS(CTrackSegDoc), RUNTIME_CLASS(CLayoutForm),
         RUNTIME_CLASS(CRwyForm), RUNTIME_CLASS(CRwyEndForm), RUNTIME_CLASS(CStartForm),
         RUNTIME_CLASS(CTrackForm), RUNTIME_CLASS(CTrackSegForm), RUNTIME_CLASS(CLocPtDoc),
         RUNTIME_CLASS(CPopPtDoc), RUNTIME_CLASS(CLocPtForm), RUNTIME_CLASS(CPopPtForm),
         RUNTIME_CLASS(CAprtDoc), RUNTIME_CLASS(CAprtRwyDoc), RUNTIME_CLASS(CViewAirportsDlg)});
    InstallAirportSelection();
    // The track editor fills its lists and writes its tracks through this.
    static AirportTrackHost trackHost;
    graph::RegisterTrackDataHost(&trackHost);
    CMainFrameCommands::SetTrackSegmentsCheck([](CDocument& tracks) {
        // True only for a track table that has its segment table; any other document, or a track
        // table without segments, gives false.
        auto* doc = dynamic_cast<CTrackDoc*>(&tracks);
        return doc != nullptr && doc->GetTrackSegDoc() != nullptr;
    });
    // The records read the open study and runway table through these.
    SetLayoutSources({[]() -> std::optional<LayoutSources::Study> {
                          const StudyHeader* header = app::OpenStudyHeader();
                          // Without an open study the records get no study values; the third value
                          // is true only for units 1.
                          if (header == nullptr) return std::nullopt;
                          return LayoutSources::Study{header->airport, header->elevation, header->units == 1,
                                                      header->origin.lat, header->origin.lon};
                      },
                      [](const CString& id) {
                          const CRwyDoc* runways = CRwyDoc::GetOpen();
                          // With no open runway table, every identifier counts as not a helipad.
                          return runways != nullptr && runways->IsHelipad(id) != FALSE;
                      }});
}

}  // namespace apx::airport
