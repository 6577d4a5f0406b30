#pragma once
// CProfileRowDoc: the document of the numbered rows of a profile (procedure steps). Every
// stored change of a row is told to the open profile charts, which compute that profile
// again, and a reserved profile identifier renamed while the table is read is saved under
// its new name.
#include "apx/app/documents/apx_doc.h"
#include "apx/profiles/profile_chart_notice.h"
#include "apx/profiles/profile_family.h"

class CProfileRowDoc : public TProfileChartNotice<CAPXDoc> {
    DECLARE_DYNAMIC(CProfileRowDoc)
public:
    void OnRecordLoaded(const CTDbfObj* record) override;
    void OnFormRecordStored(const CTDbfObj* record) override {
        apx::profiles::SaveStudyAfterReservedRename(record);
    }
};
