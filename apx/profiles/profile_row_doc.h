#pragma once
// CProfileRowDoc: the document of the numbered rows of a profile (procedure steps). Every
// stored change of a row is told to the open profile charts, which compute that profile
// again, and a reserved profile identifier renamed while the table is read is saved under
// its new name.
#include <memory>

#include "apx/app/documents/apx_doc.h"
#include "apx/profiles/profile_family.h"

class CProfileRowDoc : public CAPXDoc {
    DECLARE_DYNAMIC(CProfileRowDoc)
public:
    void OnRecordLoaded(const CTDbfObj* record) override;
    void OnFormRecordStored(const CTDbfObj* record) override { apx::profiles::SaveStudyAfterReservedRename(record); }
    unsigned AddRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast) override;
    unsigned InsertRecords(CView* sender, Records& records, BOOL notify, Records* sources) override;
    unsigned DeleteRecords(CView* sender, Records& records, BOOL notify, BOOL senderLast) override;
    unsigned UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                          const CTDbfObj* old = nullptr) override;

    // Passes a hint of that kind about the row's profile to the charts of the study's open
    // fixed-point document.
    void NotifyProfileCharts(int kind, const CTDbfObj* row) const;

protected:
    // The key record the charts take for the profile of a row; null when it is no row.
    virtual std::unique_ptr<CTDbfObj> ChartKeyOf(const CTDbfObj* row) const = 0;
};
