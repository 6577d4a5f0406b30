#include "apx/app/documents/stand_in_doc.h"

#include <cstdio>
#include <set>
#include <string>

#include "apx/app/doc_templates.h"
#include "apx/app/documents/stand_in_classes.h"
#include "apx/core/tables/dbf_stream.h"

using apx::core::CDbfObj;
using apx::core::CTDbfObj;
using apx::core::DbfStream;

namespace apx::app {

void StandInRow::SetFromText(const CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    // The text must be a CTStandInRow; no check is made.
    const auto* row = static_cast<const CTStandInRow*>(text);
    fields.assign(static_cast<std::size_t>(row->GetFieldTotal()), CString());
    for (int n = 1; n <= row->GetFieldTotal(); ++n) fields[static_cast<std::size_t>(n - 1)] = row->GetField(n);
    // The stored row keeps the number that formed its text key, so converting back gives the same
    // key.
    this->row = row->GetRowNumber();
}

void StandInRow::Copy(const CDbfObj& other) {
    CDbfObj::Copy(other);
    fields = static_cast<const StandInRow&>(other).fields;
    row = static_cast<const StandInRow&>(other).row;
}

// m_rows points at the document's m_rowsRead, so every numbered row of the document advances the
// same counter.
CTStandInRow::CTStandInRow(std::uint8_t flags, int* rows, bool numbered) : CTDbfObj(flags, false), m_rows(rows) {
    // Example: with the counter at 4, a new row takes 5, and its key is the first field followed
    // by "#00000005".
    if (numbered && m_rows != nullptr) m_row = ++*m_rows;
    UpdateKey();
}

void CTStandInRow::SetFromRecord(const CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    const auto* row = static_cast<const StandInRow*>(record);
    m_fields = row->fields;
    m_row = row->row;
}

void CTStandInRow::Copy(const CTDbfObj& other) {
    CTDbfObj::Copy(other);
    m_fields = static_cast<const CTStandInRow&>(other).m_fields;
    m_row = static_cast<const CTStandInRow&>(other).m_row;
}

bool CTStandInRow::IsEqual(const CTDbfObj* other) const {
    const auto* row = dynamic_cast<const CTStandInRow*>(other);
    // The field texts are compared first, then the base comparison.
    return row != nullptr && row->m_fields == m_fields && CTDbfObj::IsEqual(other);
}

bool CTStandInRow::Read(DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    // The row takes as many fields as the stream's header lists, each read as text.
    m_fields.assign(static_cast<std::size_t>(stream->GetFieldCount()), CString());
    for (std::size_t i = 0; i < m_fields.size(); ++i) stream->GetFieldString(static_cast<int>(i) + 1, m_fields[i]);
    // Rows read in file order get the next numbers, 1, 2, 3… on a fresh document, and a row added
    // later continues from the last.
    if (m_rows != nullptr) m_row = ++*m_rows;
    UpdateKey();
    return true;
}

void CTStandInRow::Write(DbfStream* stream) {
    CTDbfObj::Write(stream);
    // Only the fields the row holds are written.
    for (std::size_t i = 0; i < m_fields.size(); ++i) stream->SetFieldString(static_cast<int>(i) + 1, m_fields[i]);
}

CString CTStandInRow::GetField(int n) const {
    // Numbers outside 1 to the field count, 0 included, give an empty text.
    return n >= 1 && n <= GetFieldTotal() ? m_fields[static_cast<std::size_t>(n - 1)] : CString();
}

void CTStandInRow::SetField(int n, const CString& text) {
    if (n < 1) return;
    // A field past the last grows the row; the fields in between become empty texts.
    if (n > GetFieldTotal()) m_fields.resize(static_cast<std::size_t>(n));
    m_fields[static_cast<std::size_t>(n - 1)] = text;
    // Only the first field feeds the key.
    if (n == 1) UpdateKey();
}

void CTStandInRow::UpdateKey() {
    m_key = GetField(1);
    if (m_rows == nullptr) return;
    char row[16];
    // Zero padding to eight digits keeps keys with the same first field in numeric order when
    // compared as text, e.g. "#00000009" before "#00000042". Even the widest int with a sign fits
    // the 16-byte buffer.
    std::snprintf(row, sizeof row, "#%08d", m_row);
    m_key += row;
}

}  // namespace apx::app

IMPLEMENT_DYNAMIC(CStandInDoc, CAPXDoc)

CStandInDoc::CStandInDoc(bool identifiedByFirstField) : m_identified(identifiedByFirstField) {
    m_bAutoDelete = FALSE;
}

CTDbfObj* CStandInDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    // Tables identified by their first field get no counter, so their key is the first field alone
    // and duplicates can be refused.
    return new apx::app::CTStandInRow(flags, m_identified ? nullptr : &m_rowsRead, defaults != FALSE);
}

BOOL CStandInDoc::OnOpenDocument(const char* path) {
    // While the base open reads rows, CheckKeyUnique refuses nothing, so every row of the file is
    // kept. The flag is reset after, so later additions are checked again.
    m_reading = true;
    const BOOL opened = CAPXDoc::OnOpenDocument(path);
    m_reading = false;
    return opened;
}

unsigned CStandInDoc::CheckKeyUnique(const CTDbfObj* record) const {
    return m_reading ? 0 : CAPXDoc::CheckKeyUnique(record);
}

namespace {

// The classes whose tables are keyed by their first field.
const std::set<std::string>& IdentifiedByFirstField() {
    static const std::set<std::string> classes = {"CAcftDoc",  "CAcftSubDoc",  "CHeloDoc",       "CMilAcftDoc",
                                                  "CCaseDoc",  "CScenarioDoc", "COutputSetupDoc"};
    return classes;
}

// The tables that close with their last window.
bool ClosesWithItsWindow(const std::string& docClass) { return docClass == "CGridDoc" || docClass == "CTrackSegDoc"; }

// The stand-in of one family: the generic document under the family's class record.
class StandInFamilyDoc : public CStandInDoc {
public:
    explicit StandInFamilyDoc(const apx::app::StandInClass& slot)
        : CStandInDoc(IdentifiedByFirstField().count(slot.name) != 0), m_class(&slot.record) {
        // Only these two class names close with their last window.
        m_bAutoDelete = ClosesWithItsWindow(slot.name);
    }
    const CRuntimeClass* GetRuntimeClass() const override { return m_class; }

private:
    const CRuntimeClass* m_class;
};

using FamilyClasses = apx::app::StandInClasses<CStandInDoc>;

}  // namespace

namespace apx::app {

void RegisterStandInFamilies() {
    // Register returns false for a name already registered or when every slot is taken; such rows
    // are skipped, so a second call adds nothing.
    for (const DocTemplateRow& row : kDocTemplateRows)
        FamilyClasses::Register(row.docClass, static_cast<int>(sizeof(StandInFamilyDoc)), RUNTIME_CLASS(CStandInDoc),
                                [](const StandInClass& slot) -> CObject* { return new StandInFamilyDoc(slot); });
}

// True only for the class records these registrations made.
bool IsStandInFamily(const CRuntimeClass* cls) { return FamilyClasses::Contains(cls); }

}  // namespace apx::app
