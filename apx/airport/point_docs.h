#pragma once
// The documents of loc_pts.dbf (CLocPtDoc) and pop_pts.dbf (CPopPtDoc). Both refuse a table
// of another layout at open, have no standard records, and take in the points of the
// user-data folder's copy of their table that lie near the study origin (a location point
// taken so gets height 0); a point whose identifier the study holds is passed over.
#include "apx/airport/acceptance_box.h"
#include "apx/app/documents/apx_doc.h"

class CLocPtDoc : public CAPXDoc {
    DECLARE_DYNCREATE(CLocPtDoc)
public:
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;
    BOOL RestoreStandardRecords() override { return TRUE; }
    // 0 without a study; else the framework merge's result, the views reloaded after it.
    BOOL MergeUserDataRecords() override;
    // 0 takes a point of the user data, IDS_RECORD_NOT_NEEDED passes over one outside the box, IDS_DUPLICATE_KEY one
    // the study holds; IDS_UNRECOVERABLE_ERROR for a record from elsewhere.
    unsigned ValidateRecord(CTDbfObj* record) override;
    CTDbfObj* NewRecord(std::uint8_t flags, BOOL fill) override;
    CDbfObj* NewStoredRecord() override;

    const apx::airport::AcceptanceBox& GetAcceptanceBox() const { return m_box; }

private:
    apx::airport::AcceptanceBox m_box;
};

class CPopPtDoc : public CAPXDoc {
    DECLARE_DYNCREATE(CPopPtDoc)
public:
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;
    BOOL RestoreStandardRecords() override { return TRUE; }
    BOOL MergeUserDataRecords() override;
    // As the location points, keeping the point's values.
    unsigned ValidateRecord(CTDbfObj* record) override;
    CTDbfObj* NewRecord(std::uint8_t flags, BOOL fill) override;
    CDbfObj* NewStoredRecord() override;

    const apx::airport::AcceptanceBox& GetAcceptanceBox() const { return m_box; }

private:
    apx::airport::AcceptanceBox m_box;
};
