/*
 * A base for study table documents plus a folder-backed variant. Listed columns take their
 * headings and widths from the subclass's ListingColumns; others come from the base.
 * CStudyFolderDoc prepares a record's folder after a successful add and sends updates made without
 * a view to UpdateStoredRecord.
 */
#include "apx/cases/study_table_doc.h"

#include "apx/cases/record_files.h"
#include "apx/res/ids.h"

IMPLEMENT_DYNAMIC(CStudyTableDoc, CAPXDoc)

unsigned CStudyTableDoc::ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) {
    // The flag is raised only for the duration of the base's read.
    m_bReadingRows = true;
    const unsigned result = CAPXDoc::ReadAllRecords(stream, recordFlags);
    m_bReadingRows = false;
    return result;
}

BOOL CStudyTableDoc::GetColumnHeading(CString& out, int field, int layout) const {
    if (!IsListed(field, layout)) return CAPXDoc::GetColumnHeading(out, field, layout);
    return apx::cases::ListingHeading(ListingColumns(), field, out) ? TRUE : FALSE;
}

int CStudyTableDoc::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    if (!IsListed(field, layout)) return CAPXDoc::GetColumnWidth(field, layout, withHeading);
    // The listing width is derived from the column's width in the dbf layout.
    const int dbfWidth = CAPXDoc::GetColumnWidth(field, apx::app::kLayoutDbf, FALSE);
    return apx::cases::ListingWidth(ListingColumns(), field, dbfWidth, withHeading != FALSE);
}

IMPLEMENT_DYNAMIC(CStudyFolderDoc, CStudyTableDoc)

unsigned CStudyFolderDoc::ValidateRecord(CTDbfObj*) { return IDS_RECORD_NOT_NEEDED; }

unsigned CStudyFolderDoc::AddRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast) {
    // The folder is prepared only when the base add returned 0.
    if (const unsigned id = CStudyTableDoc::AddRecord(sender, record, notify, senderLast))
        return id;
    return apx::cases::PrepareAddedRecordFolder(*this, sender, record, notify, senderLast);
}

unsigned CStudyFolderDoc::UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                                       const CTDbfObj* old) {
    // Updates that come from a view go through the base.
    if (view != nullptr) return CStudyTableDoc::UpdateRecord(view, edited, notify, senderLast, old);
    return apx::cases::UpdateStoredRecord(*this, edited, notify);
}
