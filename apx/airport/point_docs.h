#pragma once
// The documents of loc_pts.dbf (CLocPtDoc) and pop_pts.dbf (CPopPtDoc). Both refuse a table
// of another layout at open, have no standard records, and take in the points of the
// user-data folder's copy of their table that lie near the study origin (a location point
// taken so gets height 0); a point whose identifier the study holds is passed over.
#include "apx/airport/acceptance_box.h"
#include "apx/airport/point_records.h"
#include "apx/app/documents/apx_doc.h"
#include "apx/app/documents/row_doc.h"

namespace apx::airport {

// The merge of the user-data points about the study origin, views reloaded after it; 0
// without a study.
BOOL MergeNearOrigin(CAPXDoc& doc, AcceptanceBox& box);
// Whether a merged record is taken by its position: 0, IDS_RECORD_NOT_NEEDED outside the
// box or unreadable, IDS_UNRECOVERABLE_ERROR for a record that is not of the user data.
unsigned PositionVerdict(const CStaticDoc::CTDbfObj& record, const CString& lat, const CString& lon,
                         const AcceptanceBox& box);

}  // namespace apx::airport

// What both point documents do alike, over their rows Row and typed records Typed.
template <class Row, class Typed>
class TPointDoc : public TRowDoc<CAPXDoc, Row, Typed> {
public:
    using CTDbfObj = typename CAPXDoc::CTDbfObj;

    BOOL RestoreStandardRecords() override { return TRUE; }
    // 0 without a study; else the framework merge's result, the views reloaded after it.
    BOOL MergeUserDataRecords() override { return apx::airport::MergeNearOrigin(*this, m_box); }
    // 0 takes a point of the user data, IDS_RECORD_NOT_NEEDED passes over one outside the box,
    // IDS_DUPLICATE_KEY one the study holds; IDS_UNRECOVERABLE_ERROR for a record from elsewhere.
    unsigned ValidateRecord(CTDbfObj* record) override {
        auto* point = static_cast<Row*>(record);
        const unsigned id =
            apx::airport::PositionVerdict(*point, point->latitude, point->longitude, m_box);
        if (id != 0) return id;
        TakePoint(*point);
        return this->CheckKeyUnique(record);
    }

    const apx::airport::AcceptanceBox& GetAcceptanceBox() const { return m_box; }

protected:
    // What a point taken in changes; nothing unless the family says.
    virtual void TakePoint(Row& /*point*/) {}

private:
    apx::airport::AcceptanceBox m_box;
};

class CLocPtDoc : public TPointDoc<apx::airport::CTLocPt, apx::airport::CLocPt> {
    DECLARE_DYNCREATE(CLocPtDoc)

protected:
    // A location point taken in gets height 0.
    void TakePoint(apx::airport::CTLocPt& point) override;
};

// As the location points, keeping the point's values.
class CPopPtDoc : public TPointDoc<apx::airport::CTPopPt, apx::airport::CPopPt> {
    DECLARE_DYNCREATE(CPopPtDoc)
};
