/*
 * Keeps the study's aircraft group table. It makes CTGroups text rows and CGroups stored rows. It
 * refuses an aircraft that no study aircraft table holds, both on adding and when a study table is
 * read, and refuses a row on adding when its kind differs from its group's. It checks the header's
 * three character fields and answers group and kind queries. Every query goes through
 * GetAssignments, so each one walks the whole index. CheckKeyUnique runs the aircraft check before
 * the base duplicate check, and AddRecord runs the kind check before the base insert.
 */
#include "apx/app/documents/groups_doc.h"

#include <algorithm>

#include "apx/app/doc_lists.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_messages.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

namespace {

// The civil airplane, military airplane and helicopter tables.
constexpr unsigned kAircraftTables[] = {IDR_AIRPLANE_TEMPLATE, IDR_MILITARY_AIRPLANE_DATA,
                                        IDR_HELO_TEMPLATE};

}  // namespace

IMPLEMENT_DYNCREATE(CGroupsDoc, CAPXDoc)

CStaticDoc::CTDbfObj* CGroupsDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    // Any nonzero BOOL gives true, not only TRUE.
    return new CTGroups(flags, defaults != FALSE);
}

CStaticDoc::CDbfObj* CGroupsDoc::NewStoredRecord() {
    return new CGroups(apx::core::kRecordUserData);
}

// Each of the three study tables is asked in turn. A table that does not open is skipped, and with
// no document lists no aircraft is known.
bool CGroupsDoc::IsStudyAircraft(const CString& id) const {
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    if (lists == nullptr) return false;
    for (unsigned table : kAircraftTables) {
        const CStaticDoc* doc =
            lists->OpenDocumentById(apx::app::kListStudy, table, nullptr, nullptr);
        if (doc != nullptr && doc->FindRecord(id) != nullptr) return true;
    }
    return false;
}

// The group's kind comes from its first stored row. A group with no stored row yet (-1) takes any
// kind. Every other aircraft of the group is then compared.
unsigned CGroupsDoc::CheckGroupKind(const CTGroups& row) const {
    const int kind = GetGroupKind(row.m_group);
    if (kind < 0) return 0;
    for (const CGroups* stored : GetAssignments()) {
        // Skipping the row's own aircraft means re-adding an aircraft to its group is not compared
        // with itself. Both comparisons are exact, so a group text padded to 12 and the same text
        // unpadded are different groups.
        if (stored->m_group != row.m_group || stored->GetKey() == row.GetAircraftId()) continue;
        // Example: a group whose stored rows have kind 0 refuses a row coded 'H', whose index is
        // 2. A code outside the list gives -1 and is refused unless a stored row also holds -1.
        if (stored->m_kind != apx::app::AircraftKindIndex(row.m_code))
            return IDS_VALUE_INVALID_TYPE;
    }
    return 0;
}

unsigned CGroupsDoc::CheckKeyUnique(const CTDbfObj* record) const {
    const auto* row = dynamic_cast<const CTGroups*>(record);
    // Any other record class gets only the base duplicate check.
    if (row == nullptr) return CAPXDoc::CheckKeyUnique(record);
    // Checked on adding too, so that no row is dropped when the table is next read. The kind
    // of the row's group is not: a stored group may hold aircraft of two kinds.
    if (!IsStudyAircraft(row->GetAircraftId())) return IDS_NO_CIVIL_AIRPLANE;
    return CAPXDoc::CheckKeyUnique(record);
}

// The kind check runs only here, not in CheckKeyUnique, so rows read from a stored table are never
// refused for their kind.
unsigned CGroupsDoc::AddRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast) {
    if (const auto* row = dynamic_cast<const CTGroups*>(record)) {
        if (const unsigned id = CheckGroupKind(*row); id != 0) {
            // Field 3 is the one-character column checked in ReadTableHeader, so the message gives
            // that field's value. Record number 0 leaves out the "Record #" line, and no question
            // is asked.
            ShowRecordError(id, record, IDS_INPUT_ERROR, 3, 0, 0);
            // The refused row is not inserted; the caller gets the message id.
            return id;
        }
    }
    return CAPXDoc::AddRecord(sender, record, notify, senderLast);
}

BOOL CGroupsDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    const int read = stream.ReadHeader();
    if (stream.IsDamaged()) return FALSE;  // its message is shown
    // A header is refused when it reads no field, when the count read differs from the stream's
    // own count, or when it has fewer than the three columns checked below.
    if (read == 0 || read != stream.GetFieldCount() || stream.GetFieldCount() < 3) {
        ShowDocError(IDS_INCORRECT_FILE_FORMAT, IDS_FILE_READ_ERROR, nullptr);
        return FALSE;
    }
    struct Field {
        int n;
        int width;
    };
    // Fields 1 and 2 must be 12-wide and field 3 one-wide character ('C') fields. The first
    // mismatch stops the check, and the trimmed name of that field is shown.
    for (const Field field :
         {Field{1, apx::app::kGroupIdWidth}, Field{3, 1}, Field{2, apx::app::kGroupIdWidth}}) {
        if (stream.FieldMatches(field.n, 'C', field.width, 0)) continue;
        CString name;
        stream.GetFieldName(name, field.n);
        name.TrimRight();
        ShowDocError(IDS_INCORRECT_FIELD_TYPE, IDS_FILE_READ_ERROR, name);
        return FALSE;
    }
    return TRUE;
}

// Only the index's records that are CGroups are kept, so the list can be shorter than the table.
// The order is the order in which GetAll gives the records.
std::vector<const CGroups*> CGroupsDoc::GetAssignments() const {
    std::vector<CDbfObj*> all;
    m_index.GetAll(all);
    std::vector<const CGroups*> out;
    for (const CDbfObj* record : all)
        if (const auto* row = dynamic_cast<const CGroups*>(record)) out.push_back(row);
    return out;
}

// The control id is not used. With kind 99 (kAllKinds) no row is skipped.
int CGroupsDoc::FillGroupCombo(CComboBox* combo, int kind, UINT) {
    combo->ResetContent();
    for (const CGroups* row : GetAssignments()) {
        if (kind != kAllKinds && row->m_kind != kind) continue;
        // FindStringExact searches from the first entry (-1), so a group with several aircraft is
        // added once, at its first aircraft.
        if (combo->FindStringExact(-1, row->m_group) < 0) combo->AddString(row->m_group);
    }
    return combo->GetCount();
}

// The first matching row in index order decides. A group holding two kinds therefore reports the
// kind of its first aircraft.
int CGroupsDoc::GetGroupKind(const CString& group) const {
    for (const CGroups* row : GetAssignments())
        if (row->m_group == group) return row->m_kind;
    return -1;
}

// The list is cleared even when the group has no aircraft, giving 0.
int CGroupsDoc::GetGroupAircraft(std::vector<CString>& out, const CString& group) const {
    out.clear();
    for (const CGroups* row : GetAssignments())
        if (row->m_group == group) out.push_back(row->GetKey());
    return static_cast<int>(out.size());
}

// The search stops at the first matching row; an empty table gives FALSE.
BOOL CGroupsDoc::HasAircraftKind(int kind) const {
    const std::vector<const CGroups*> rows = GetAssignments();
    return std::any_of(rows.begin(), rows.end(),
                       [kind](const CGroups* r) { return r->m_kind == kind; })
               ? TRUE
               : FALSE;
}
