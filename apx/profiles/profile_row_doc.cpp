/*
 * Each loaded record goes to the base document first; a profile row flagged as renamed then marks
 * the document modified.
 */
#include "apx/profiles/profile_row_doc.h"

#include "apx/profiles/profile_row_record.h"

IMPLEMENT_DYNAMIC(CProfileRowDoc, CAPXDoc)

void CProfileRowDoc::OnRecordLoaded(const CTDbfObj* record) {
    CAPXDoc::OnRecordLoaded(record);
    if (const auto* row = dynamic_cast<const apx::profiles::CTProfileRow*>(record);
        row != nullptr && row->WasRenamed())
        SetModifiedTime(TRUE);
}
