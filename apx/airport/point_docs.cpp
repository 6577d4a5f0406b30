/*
 * Supplies the shared steps of the point documents' merge of user-data points. MergeNearOrigin
 * centres the acceptance box on the study origin, runs the framework merge and reloads the views.
 * PositionVerdict then decides, for each record the merge offers, whether its position lies in
 * that box. The box must be centred before the merge starts, because each verdict reads it.
 */
#include "apx/airport/point_docs.h"

#include "apx/airport/layout_values.h"
#include "apx/airport/point_records.h"
#include "apx/app/doc_relations.h"
#include "apx/app/study/study_services.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/lat_long_text.h"
#include "apx/res/ids.h"
#include "platform/qt/winapp.h"

using apx::airport::CTLocPt;

namespace apx::airport {

BOOL MergeNearOrigin(CAPXDoc& doc, AcceptanceBox& box) {
    // No open study header means no origin, so nothing is merged.
    if (app::OpenStudyHeader() == nullptr) return FALSE;
    CWaitCursor wait;
    double lat0 = 0.0, lon0 = 0.0;
    StudyOrigin(lat0, lon0);
    box.SetAbout(lat0, lon0);
    // Calls CAPXDoc's version directly so the TPointDoc override is not entered again.
    const BOOL merged = doc.CAPXDoc::MergeUserDataRecords();
    if (merged) {
        apx::app::ChangeHint hint;
        hint.kind = apx::app::ChangeHint::kReload;
        doc.UpdateViews(nullptr, &hint, FALSE);
    }
    return merged;
}

unsigned PositionVerdict(const CStaticDoc::CTDbfObj& record, const CString& lat, const CString& lon,
                         const AcceptanceBox& box) {
    if (!(record.GetFlags() & apx::app::kLevelUser)) return IDS_UNRECOVERABLE_ERROR;
    CString latText = lat, lonText = lon;
    double latRad = 0.0, lonRad = 0.0;
    bool lonBad = false;
    // A position that cannot be read is passed over like one outside the box.
    if (apx::core::LatLongFromText(latText, lonText, apx::core::kDecimalDegrees, &latRad, &lonRad,
                                   &lonBad) != 0)
        return IDS_RECORD_NOT_NEEDED;
    return box.Contains(latRad, lonRad) ? 0 : IDS_RECORD_NOT_NEEDED;
}

}  // namespace apx::airport

// ---- CLocPtDoc

IMPLEMENT_DYNCREATE(CLocPtDoc, CAPXDoc)

void CLocPtDoc::TakePoint(CTLocPt& point) {
    // Formats 0 into the height text in the point's own units.
    apx::core::LongFormat7.Format(point.height, 0, point.IsMetric());
}

// ---- CPopPtDoc

IMPLEMENT_DYNCREATE(CPopPtDoc, CAPXDoc)
