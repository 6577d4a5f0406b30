/*
 * Manages runway documents and the runway-end documents tied to them. A runway key joins two end
 * ids, and CRwyEndDoc acts on runway records sent by a CRwyDoc: a new runway inserts its ends (one
 * for a helipad), a deleted runway removes them, and a renamed end cascades to its clients before
 * the stored end is renamed. Ends are never added or deleted directly, and while rows are read
 * each end must belong to a runway of the open runway document. Steps failing part-way are undone:
 * inserted ends deleted again, deleted ends re-added, a renamed first end renamed back.
 */
#include "apx/airport/runway_docs.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "apx/airport/layout_values.h"
#include "apx/airport/runway_record.h"
#include "apx/airport/rwy_end_record.h"
#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/lat_long_fields.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"
#include "platform/qt/combobox.h"

using apx::airport::CTRunway;
using apx::airport::CTRwyEnd;
using apx::core::DbfFieldCheck;

namespace {

// The fixed headings of the text listings (fields from 1); null past the list.
constexpr const char* kRunwayHeadings[] = {"  RWY1  ", "  RWY2  ", "APRT", "WIDTH"};
// Field numbers start at 1, so the first heading belongs to field 1; latitude/longitude fields
// skip this list in ListingHeading.
constexpr const char* kRwyEndHeadings[] = {"  RWY   ", "  X_COORD", "  Y_COORD", "  ELEV", " TKO",
                                           " APP",     "GSL",       "  TCH",     " WIND%"};

// A runway-end key record for `id`.
std::unique_ptr<CTRwyEnd> EndKey(const CString& id) {
    // Built with kRecordUserData and not filled, so only the key matters for the renames and
    // uniqueness checks.
    auto record = std::make_unique<CTRwyEnd>(apx::core::kRecordUserData, false);
    record->AssignKey(id);
    return record;
}

// Only changes sent by a runway document are turned into end records; any other sender gets the
// base behaviour.
bool FromRunwayDoc(CAPXDoc* sender) { return dynamic_cast<CRwyDoc*>(sender) != nullptr; }

}  // namespace

// ---- CRwyDoc

IMPLEMENT_DYNCREATE(CRwyDoc, CLayoutDoc)

CRwyDoc::CRwyDoc() {
    // Changes cascade to child documents but not to client documents; InsertSystemRunways switches
    // both off for its batch.
    m_bChildCascade = TRUE;
    m_bClientCascade = FALSE;
}

CRwyDoc* CRwyDoc::GetOpen() { return apx::airport::OpenStudyDoc<CRwyDoc>(RUNTIME_CLASS(CRwyDoc)); }

unsigned CRwyDoc::CheckKeyUnique(const CTDbfObj* record) const {
    const auto* runway = static_cast<const CTRunway*>(record);
    std::vector<CDbfObj*> stored;
    m_index.GetAll(stored);
    // Each stored key is split into its two end ids, and the new runway is refused when either of
    // its ends equals either of them ignoring case, so ends 09/27 clash with a stored 27/09.
    for (const CDbfObj* other : stored) {
        CString first, second;
        CTRunway::SplitKey(other->GetKey(), first, second);
        for (const CString& id : {runway->FirstEnd(), runway->secondEnd})
            if (id.CompareNoCase(first) == 0 || id.CompareNoCase(second) == 0)
                return IDS_DUPLICATE_KEY;
    }
    return 0;
}

unsigned CRwyDoc::AddRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast) {
    // The end table's file name comes from part 3 of the end template's string; without it no end
    // document can be opened and the add fails.
    const std::string endTable = apx::app::TemplateStringPart(IDR_RWY_END_TEMPLATE, 3);
    if (endTable.empty()) {
        apx::core::ShowErrorMessage(IDS_RELATED_CHILD_NOT_OPENED, IDS_UNRECOVERABLE_ERROR,
                                    apx::platform::loadString(IDR_RWY_END_TEMPLATE).c_str(),
                                    GetTitle());
        return IDS_UNRECOVERABLE_ERROR;
    }
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    // The end table is looked for in this document's folder and opened with its parents before the
    // runway is added, so an end document is open for the new runway.
    const std::string path = apx::app::FolderOf(m_strPathName.str()) + endTable;
    if (lists == nullptr || lists->OpenDocWithParents(path) == nullptr)
        return IDS_RUNWAY_ENDS_IN_USE;
    return CAPXDoc::AddRecord(sender, record, notify, senderLast);
}

unsigned CRwyDoc::InsertSystemRunways(Records& records, BOOL notify) {
    // Both cascade flags are saved and switched off for the batch, then restored whatever
    // InsertRecords returns.
    const BOOL children = m_bChildCascade, clients = m_bClientCascade;
    m_bChildCascade = m_bClientCascade = FALSE;
    const unsigned id = InsertRecords(nullptr, records, notify, nullptr);
    m_bChildCascade = children;
    m_bClientCascade = clients;
    return id;
}

BOOL CRwyDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    std::vector<DbfFieldCheck> fields = apx::core::TableLayout(CTRunway::Fields());
    // The expected layout comes from CTRunway's fields, but its last check is replaced by the
    // file's fifth field type, width and decimals, so that column passes in whatever form the file
    // holds it; with no fifth field the layout stays as declared.
    const auto* fifth = stream.GetHeader().GetField(5);
    if (fifth != nullptr)
        fields.back() =
            DbfFieldCheck::Plain(fifth->GetType(), fifth->GetWidth(), fifth->GetDecimals());
    return CheckTableLayout(stream, fields);
}

const char* CRwyDoc::ListingHeading(int field) const {
    return apx::airport::HeadingAt(kRunwayHeadings, field);
}

BOOL CRwyDoc::HoldsEnd(const CString& id) const {
    // A wildcard run as wide as one end id: `id + any` matches keys with the id in the first half,
    // `any + id` keys with it in the second.
    const CString any(apx::core::kKeyWildcard, apx::airport::kEndIdWidth);
    return m_index.HasMatch(id + any) || m_index.HasMatch(any + id);
}

BOOL CRwyDoc::IsHelipad(const CString& id) const {
    return HasKey(apx::airport::HelipadRunwayKey(id));
}

// ---- CRwyEndDoc

IMPLEMENT_DYNCREATE(CRwyEndDoc, CLayoutDoc)

CRwyEndDoc::CRwyEndDoc() {
    m_bChildCascade = TRUE;
    m_bClientCascade = TRUE;
    // Changes cascade to both children and clients; the secondary-key map is owned here and moved
    // by RenameEnd.
    m_pSecondaryKeys = std::make_unique<std::map<std::string, int>>();
}

CRwyEndDoc* CRwyEndDoc::GetOpen() {
    return apx::airport::OpenStudyDoc<CRwyEndDoc>(RUNTIME_CLASS(CRwyEndDoc));
}

// Ends come and go only through runway changes, so direct adds and deletes are refused.
unsigned CRwyEndDoc::AddRecord(CView*, CTDbfObj*, BOOL, BOOL) { return IDS_DOCUMENT_ERROR; }

unsigned CRwyEndDoc::DeleteRecords(CView*, Records&, BOOL, BOOL) { return IDS_DOCUMENT_ERROR; }

unsigned CRwyEndDoc::UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) {
    const auto* runway = dynamic_cast<const CTRunway*>(record);
    if (runway == nullptr || !FromRunwayDoc(sender))
        return CAPXDoc::UpdateViewsWithHint(sender, record, notify);
    // The runway's flags are reused with kRecordNotProcessed cleared, so the loop below can treat
    // ends whose bit is still clear as inserted.
    const auto flags =
        static_cast<std::uint8_t>(runway->GetFlags() & ~apx::core::kRecordNotProcessed);
    CTRwyEnd first(flags, true), second(flags, true);
    first.AssignKey(runway->FirstEnd());
    second.AssignKey(runway->secondEnd);
    // When the study has an elevation both ends take it, formatted in the first end's units;
    // otherwise they keep the filled default.
    if (const auto elevation = apx::airport::StudyElevation(first.IsMetric())) {
        apx::core::RealFormat17.Format(first.elevation, *elevation, first.IsMetric());
        second.elevation = first.elevation;
    }
    Records ends{&first};
    // A helipad has a single end, so only the first end record is inserted.
    if (!runway->IsHelipad()) ends.push_back(&second);
    const unsigned id = InsertRecords(nullptr, ends, notify, nullptr);
    // On failure each end treated as inserted is deleted again by key, so the runway is left with
    // no ends.
    if (id != 0)
        for (CTDbfObj* end : ends)
            if (!(end->GetFlags() & apx::core::kRecordNotProcessed))
                CAPXDoc::DeleteRecordsWithKey(this, end, notify, nullptr);
    return id;
}

unsigned CRwyEndDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                          std::vector<CDbfObj*>* removed) {
    const auto* runway = dynamic_cast<const CTRunway*>(keyRecord);
    if (runway == nullptr || !FromRunwayDoc(sender))
        return CAPXDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
    // Stored ends are copied into records owned here, so the copies outlive the deletion and can
    // be re-added; ids with no stored end are skipped.
    std::vector<std::unique_ptr<CTDbfObj>> copies;
    Records ends;
    for (const CString& id : {runway->FirstEnd(), runway->secondEnd}) {
        CDbfObj* stored = FindRecord(id);
        if (stored == nullptr) continue;
        copies.emplace_back(NewRecord(apx::core::kRecordUserData, FALSE));
        stored->CopyToText(copies.back().get(), false);
        ends.push_back(copies.back().get());
    }
    const unsigned id = CAPXDoc::DeleteRecords(nullptr, ends, notify, FALSE);
    // On failure every end no longer found in the document is added back from its copy.
    if (id != 0)
        for (CTDbfObj* end : ends) {
            CString key;
            end->GetKey(key);
            if (FindRecord(key) == nullptr) CAPXDoc::AddRecord(nullptr, end, notify, FALSE);
        }
    return id;
}

unsigned CRwyEndDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey,
                                     const CTDbfObj* oldKey, BOOL notify) {
    const auto* renamed = dynamic_cast<const CTRunway*>(newKey);
    const auto* previous = dynamic_cast<const CTRunway*>(oldKey);
    if (renamed == nullptr || previous == nullptr || !FromRunwayDoc(sender))
        return CAPXDoc::RenameRecordKey(sender, newKey, oldKey, notify);

    struct EndChange {
        CString newId, oldId;
        std::unique_ptr<CTRwyEnd> newEnd, oldEnd;
    };
    std::vector<EndChange> changes;
    const CString newIds[] = {renamed->FirstEnd(), renamed->secondEnd};
    const CString oldIds[] = {previous->FirstEnd(), previous->secondEnd};
    // Unchanged ends are skipped; a changed end's new id must not be stored yet, checked with
    // CStaticDoc's test rather than this class's override.
    for (int i = 0; i < 2; ++i) {
        if (newIds[i] == oldIds[i]) continue;
        EndChange change{newIds[i], oldIds[i], EndKey(newIds[i]), EndKey(oldIds[i])};
        if (CStaticDoc::CheckKeyUnique(change.newEnd.get()) != 0) {
            ShowRecordError(IDS_DUPLICATE_KEY, change.newEnd.get(), IDS_INPUT_ERROR, 0, 0, 0);
            return IDS_DEPENDENT_FAILED;
        }
        changes.push_back(std::move(change));
    }
    // Neither end id changed, so nothing is cascaded or renamed.
    if (changes.empty()) return 0;

    // The operations first, both pairs in one cascade.
    Records pairs;
    // One new/old pair per changed end, new first, the order CascadeChange takes for a single
    // change.
    for (EndChange& change : changes) {
        pairs.push_back(change.newEnd.get());
        pairs.push_back(change.oldEnd.get());
    }
    unsigned id =
        changes.size() == 1
            ? CascadeChange(apx::app::kChangeRenamed, apx::app::kRelationClients, pairs[0],
                            pairs[1], notify)
            : CascadeChanges(apx::app::kChangeRenamed, apx::app::kRelationClients, pairs, notify);
    if (id != 0) return id;

    // The first changed end is renamed first; if the second rename then fails while the first's
    // new id is stored, the first goes back to its old id.
    id = RenameEnd(sender, changes[0].newId, changes[0].oldId, notify);
    if (id != 0 || changes.size() == 1) return id;
    id = RenameEnd(sender, changes[1].newId, changes[1].oldId, notify);
    if (id != 0 && FindRecord(changes[0].newId) != nullptr)
        RenameEnd(sender, changes[0].oldId, changes[0].newId, notify);
    return id;
}

unsigned CRwyEndDoc::RenameEnd(CAPXDoc* sender, const CString& newId, const CString& oldId,
                               BOOL notify) {
    const std::unique_ptr<CTRwyEnd> newEnd = EndKey(newId), oldEnd = EndKey(oldId);
    // Taken before renaming, since afterwards the old id is no longer stored.
    const bool stored = FindRecord(oldId) != nullptr;
    const unsigned id = CAPXDoc::RenameRecordKey(sender, newEnd.get(), oldEnd.get(), notify);
    // Secondary keys move only after a successful rename of an end that existed.
    if (id == 0 && stored) UpdateSecondaryKeys(oldEnd.get(), newEnd.get());
    return id;
}

unsigned CRwyEndDoc::CheckKeyUnique(const CTDbfObj* record) const {
    // Only while rows are read must each end belong to a runway of the open runway document; with
    // no runway document open every row is refused.
    if (IsReadingRows()) {
        const CRwyDoc* runways = CRwyDoc::GetOpen();
        if (runways == nullptr || !runways->HoldsEnd(static_cast<const CTRwyEnd*>(record)->Id()))
            return IDS_NO_RUNWAY_FOR_RECORD;
    }
    return CAPXDoc::CheckKeyUnique(record);
}

const char* CRwyEndDoc::ListingHeading(int field) const {
    // Latitude/longitude fields from field 2 get no fixed heading; the others come from
    // kRwyEndHeadings.
    return apx::core::IsLatLongField(*m_pTableStream, 2, field)
               ? nullptr
               : apx::airport::HeadingAt(kRwyEndHeadings, field);
}

BOOL CRwyEndDoc::ExportToFile(const char* path, int format, BOOL append,
                              const std::vector<CTDbfObj*>* records) {
    // Bit 0x80 of the format asks for latitude/longitude columns; without it the export runs as
    // the base does it.
    constexpr int kLatLongs = 0x80;
    if (!(format & kLatLongs)) return CAPXDoc::ExportToFile(path, format, append, records);
    // The field swap from field 2 is held through the whole export; when it cannot be made nothing
    // is exported, and the bit is stripped before the base sees the format.
    const apx::core::LatLongFieldSwap latLongs(*m_pTableStream, 2);
    return latLongs.Ok() ? CAPXDoc::ExportToFile(path, format & ~kLatLongs, append, records)
                         : FALSE;
}

int CRwyEndDoc::FillKeyCombo(CComboBox* combo, unsigned controlId) const {
    // Any other control gets the base's list of keys.
    if (controlId != IDC_RUNWAY_COMBO && controlId != IDC_HELIPAD_COMBO)
        return CAPXDoc::FillKeyCombo(combo, nullptr);
    const CRwyDoc* runways = CRwyDoc::GetOpen();
    combo->ResetContent();
    std::vector<CDbfObj*> ends;
    m_index.GetAll(ends);
    for (const CDbfObj* end : ends) {
        // An end whose runway document has it as a helipad key goes to the helipad combo, every
        // other end to the runway combo; with no runway document open all ends count as runway
        // ends.
        const bool helipad = runways != nullptr && runways->IsHelipad(end->GetKey());
        if (helipad == (controlId == IDC_HELIPAD_COMBO))
            combo->AddString(end->GetKey().GetString());
    }
    return combo->GetCount();
}
