#include "apx/airport/point_docs.h"

#include "apx/airport/layout_values.h"
#include "apx/airport/point_records.h"
#include "apx/app/doc_relations.h"
#include "apx/app/study/study_services.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/lat_long_text.h"
#include "apx/res/ids.h"
#include "platform/qt/winapp.h"

using apx::airport::AcceptanceBox;
using apx::airport::CLocPt;
using apx::airport::CPopPt;
using apx::airport::CTLocPt;
using apx::airport::CTPopPt;
using apx::core::DbfFieldCheck;

namespace {

// The merge of the user-data points about the study origin, views reloaded after it.
BOOL MergeNearOrigin(CAPXDoc& doc, AcceptanceBox& box) {
    if (apx::app::OpenStudyHeader() == nullptr) return FALSE;
    CWaitCursor wait;
    double lat0 = 0.0, lon0 = 0.0;
    apx::airport::StudyOrigin(lat0, lon0);
    box.SetAbout(lat0, lon0);
    const BOOL merged = doc.CAPXDoc::MergeUserDataRecords();
    if (merged) {
        apx::app::ChangeHint hint;
        hint.kind = apx::app::ChangeHint::kReload;
        doc.UpdateViews(nullptr, &hint, FALSE);
    }
    return merged;
}

// Whether a merged record is taken by its position: 0, IDS_RECORD_NOT_NEEDED outside the box or unreadable,
// IDS_UNRECOVERABLE_ERROR for a record that is not of the user data.
unsigned PositionVerdict(const CStaticDoc::CTDbfObj& record, const CString& lat, const CString& lon,
                         const AcceptanceBox& box) {
    if (!(record.GetFlags() & apx::app::kLevelUser)) return IDS_UNRECOVERABLE_ERROR;
    CString latText = lat, lonText = lon;
    double latRad = 0.0, lonRad = 0.0;
    bool lonBad = false;
    if (apx::core::LatLongFromText(latText, lonText, apx::core::kDecimalDegrees, &latRad, &lonRad, &lonBad) != 0)
        return IDS_RECORD_NOT_NEEDED;
    return box.Contains(latRad, lonRad) ? 0 : IDS_RECORD_NOT_NEEDED;
}

}  // namespace

// ---- CLocPtDoc

IMPLEMENT_DYNCREATE(CLocPtDoc, CAPXDoc)

BOOL CLocPtDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    using namespace apx::core;
    return CheckTableLayout(
        stream, {DbfFieldCheck::Plain('C', 6), DbfFieldCheck::Plain('C', 1),
                 DbfFieldCheck::Real(LatitudeFormat), DbfFieldCheck::Real(LongitudeFormat),
                 DbfFieldCheck::Int(LongFormat7), DbfFieldCheck::Plain('C', 1)});
}

BOOL CLocPtDoc::MergeUserDataRecords() { return MergeNearOrigin(*this, m_box); }

unsigned CLocPtDoc::ValidateRecord(CTDbfObj* record) {
    auto* point = static_cast<CTLocPt*>(record);
    if (const unsigned id = PositionVerdict(*point, point->latitude, point->longitude, m_box); id != 0) return id;
    apx::core::LongFormat7.Format(point->height, 0, point->IsMetric());
    return CheckKeyUnique(record);
}

CStaticDoc::CTDbfObj* CLocPtDoc::NewRecord(std::uint8_t flags, BOOL fill) { return new CTLocPt(flags, fill); }

CStaticDoc::CDbfObj* CLocPtDoc::NewStoredRecord() { return new CLocPt(apx::core::kRecordUserData); }

// ---- CPopPtDoc

IMPLEMENT_DYNCREATE(CPopPtDoc, CAPXDoc)

BOOL CPopPtDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    using namespace apx::core;
    return CheckTableLayout(stream,
                            {DbfFieldCheck::Plain('C', 15), DbfFieldCheck::Real(LatitudeFormat),
                             DbfFieldCheck::Real(LongitudeFormat), DbfFieldCheck::Int(LongFormat10),
                             DbfFieldCheck::Real(RealFormat60), DbfFieldCheck::Plain('C', 3),
                             DbfFieldCheck::Plain('C', 1)});
}

BOOL CPopPtDoc::MergeUserDataRecords() { return MergeNearOrigin(*this, m_box); }

unsigned CPopPtDoc::ValidateRecord(CTDbfObj* record) {
    auto* point = static_cast<CTPopPt*>(record);
    if (const unsigned id = PositionVerdict(*point, point->latitude, point->longitude, m_box); id != 0) return id;
    return CheckKeyUnique(record);
}

CStaticDoc::CTDbfObj* CPopPtDoc::NewRecord(std::uint8_t flags, BOOL fill) { return new CTPopPt(flags, fill); }

CStaticDoc::CDbfObj* CPopPtDoc::NewStoredRecord() { return new CPopPt(apx::core::kRecordUserData); }
