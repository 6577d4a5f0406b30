#include "apx/profiles/profile_row_doc.h"

#include "apx/app/doc_lists.h"
#include "apx/profiles/profile_point_doc.h"
#include "apx/profiles/profile_row_record.h"

IMPLEMENT_DYNAMIC(CProfileRowDoc, CAPXDoc)

void CProfileRowDoc::OnRecordLoaded(const CTDbfObj* record) {
    CAPXDoc::OnRecordLoaded(record);
    if (const auto* row = dynamic_cast<const apx::profiles::CTProfileRow*>(record); row != nullptr && row->WasRenamed())
        SetModifiedTime(TRUE);
}

void CProfileRowDoc::NotifyProfileCharts(int kind, const CTDbfObj* row) const {
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    auto* points = lists != nullptr ? dynamic_cast<CProfilePtDoc*>(
                                          lists->FindOpenDocument(RUNTIME_CLASS(CProfilePtDoc), apx::app::kListStudy))
                                    : nullptr;
    if (points == nullptr) return;
    if (const std::unique_ptr<CTDbfObj> key = ChartKeyOf(row)) points->NotifyProfileCharts(kind, key.get());
}

unsigned CProfileRowDoc::AddRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast) {
    const unsigned id = CAPXDoc::AddRecord(sender, record, notify, senderLast);
    if (id == 0 && notify) NotifyProfileCharts(ChangeHint::kAdded, record);
    return id;
}

unsigned CProfileRowDoc::InsertRecords(CView* sender, Records& records, BOOL notify, Records* sources) {
    const unsigned id = CAPXDoc::InsertRecords(sender, records, notify, sources);
    if (id == 0 && notify && !records.empty()) NotifyProfileCharts(ChangeHint::kAdded, records.front());
    return id;
}

unsigned CProfileRowDoc::DeleteRecords(CView* sender, Records& records, BOOL notify, BOOL senderLast) {
    const unsigned id = CAPXDoc::DeleteRecords(sender, records, notify, senderLast);
    if (id == 0 && notify && !records.empty()) NotifyProfileCharts(ChangeHint::kDeleted, records.front());
    return id;
}

unsigned CProfileRowDoc::UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                                      const CTDbfObj* old) {
    const unsigned id = CAPXDoc::UpdateRecord(view, edited, notify, senderLast, old);
    if (id == 0 && notify) NotifyProfileCharts(ChangeHint::kReplaced, edited);
    return id;
}
