/*
 * Implements the documents of the helicopter noise tables. An identifier document, after a paste,
 * finds the open row document of its own level and has it copy the source identifier's rows under
 * the new identifier. A row document finds its identifier document by class name and level, and
 * accepts a row only when that document stores the row's identifier. Row documents check their
 * table header and fixed-layout headings from the layout and heading list that each concrete class
 * supplies.
 */
#include "apx/noise/helo_noise_docs.h"

#include <memory>

#include "apx/app/doc_lists.h"
#include "apx/app/documents/row_doc.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/values/format_table.h"
#include "apx/noise/directivity_record.h"
#include "apx/noise/helo_noise_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

using apx::core::DbfFieldCheck;
using apx::noise::CTKeyedRow;

namespace {

const std::vector<const char*> kGroupHeadings = {"NOISE ", "App", "Dep", "Lev", "App", "Dep", "Lev"};
const std::vector<const char*> kNpdHeadings = {"HELICOPTER  ", "T",     "M",     "S",     "  200", "  400", "  630",
                                               " 1000",        " 2000", " 4000", " 6300", "10000", "16000", "25000"};
const std::vector<const char*> kDirectivityHeadings = {
    "DIRECTIV ID ", "T",     "M",     " L180", " L165", " L150", " L135", " L120", " L105", " L090",
    " L075",        " L060", " L045", " L030", " L015", " C000", " R015", " R030", " R045", " R060",
    " R075",        " R090", " R105", " R120", " R135", " R150", " R165", " R180"};

// Expected fields of a keyed row table: the identifier, one one-character field per letter, and
// one real field per value. For directivity that is 1 + 2 + 25 = 28, the same as
// kDirectivityFieldCount and the 28 headings.
std::vector<DbfFieldCheck> KeyedRowFields(const apx::noise::KeyedRowLayout& layout) {
    std::vector<DbfFieldCheck> fields = {DbfFieldCheck::Plain('C', apx::noise::kHeloIdWidth)};
    for (int i = 0; i < layout.LetterCount(); ++i) fields.push_back(DbfFieldCheck::Plain('C', 1));
    for (int i = 0; i < layout.valueCount; ++i) fields.push_back(DbfFieldCheck::Real(*layout.valueFormat));
    return fields;
}

}  // namespace

// ---- CHeloIdDoc

IMPLEMENT_DYNAMIC(CHeloIdDoc, CAPXDoc)

CHeloIdDoc::CHeloIdDoc() {
    m_bChildCascade = TRUE;
    m_bClientCascade = TRUE;
    m_pSecondaryKeys = std::make_unique<std::map<std::string, int>>();
}

int CHeloIdDoc::FillKeyCombo(CComboBox* combo, unsigned controlId) const {
    // The row forms pass IDC_HELO_NOISE for both identifier documents, so both fill the combo with
    // every key in the index. Returns the combo's item count.
    if (controlId != IDC_HELO_NOISE) return CAPXDoc::FillKeyCombo(combo, nullptr);
    combo->ResetContent();
    std::vector<CDbfObj*> all;
    m_index.GetAll(all);
    for (const CDbfObj* record : all) combo->AddString(record->GetKey());
    return combo->GetCount();
}

// Rows are copied only on a paste, where `sources` pairs each inserted record with its original by
// index. Records flagged not processed or without a source are skipped. The first nonzero copy
// result is returned at once and later pairs are not copied; otherwise the base insert's result is
// returned.
unsigned CHeloIdDoc::InsertRecords(CView* sender, Records& records, BOOL notify, Records* sources) {
    const unsigned id = CAPXDoc::InsertRecords(sender, records, notify, sources);
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    auto* rows = sources != nullptr && m_bChildCascade && lists != nullptr
                     ? dynamic_cast<CHeloRowsDoc*>(
                           lists->FindOpenDocument(std::string(RowsDocClass()), LevelFlags()))
                     : nullptr;
    if (rows == nullptr) return id;
    for (std::size_t i = 0; i < records.size() && i < sources->size(); ++i) {
        const CTDbfObj* added = records[i];
        if ((added->GetFlags() & apx::core::kRecordNotProcessed) || added->GetSource() == nullptr) continue;
        if (const unsigned copied = rows->CopyRowsOf(added, (*sources)[i]); copied != 0) return copied;
    }
    return id;
}

// ---- CHeloRowsDoc

IMPLEMENT_DYNAMIC(CHeloRowsDoc, CAPXDoc)

CHeloRowsDoc::CHeloRowsDoc() {
    m_bChildCascade = FALSE;
    m_bClientCascade = TRUE;
}

CStaticDoc* CHeloRowsDoc::OwnerDoc() const {
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    if (lists == nullptr) return nullptr;
    // Looks the document up by the class name from OwnerDocClass and this document's level flags;
    // the result is null when there are no document lists or no such document.
    return dynamic_cast<CStaticDoc*>(
        lists->FindOpenDocument(std::string(OwnerDocClass()), LevelFlags()));
}

unsigned CHeloRowsDoc::CheckKeyUnique(const CTDbfObj* record) const {
    const CStaticDoc* owner = OwnerDoc();
    // The record is taken to be a CTKeyedRow; a missing owner document counts as a missing
    // identifier.
    const auto* row = static_cast<const CTKeyedRow*>(record);
    if (owner == nullptr || !owner->HasKey(row->Id())) return NoParentMessage();
    return CAPXDoc::CheckKeyUnique(record);
}

unsigned CHeloRowsDoc::ValidateRecord(CTDbfObj* record) {
    const unsigned id = CheckKeyUnique(record);
    // Both no-parent messages become IDS_RECORD_NOT_NEEDED, so rows whose identifier is absent are
    // dropped rather than reported. A duplicate or any other result passes through unchanged.
    return id == IDS_NO_PARENT || id == NoParentMessage() ? IDS_RECORD_NOT_NEEDED : id;
}

BOOL CHeloRowsDoc::GetColumnHeading(CString& out, int field, int layout) const {
    if (layout != apx::app::kLayoutFixed) return CAPXDoc::GetColumnHeading(out, field, layout);
    out.Empty();
    // Fields count from 1, so field 4 of the directivity table gives " L180". A field outside the
    // list returns FALSE with `out` cleared.
    if (field < 1 || field > static_cast<int>(Headings().size())) return FALSE;
    out = Headings()[static_cast<std::size_t>(field - 1)];
    return TRUE;
}

int CHeloRowsDoc::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    return FixedColumnWidth(field, layout, withHeading, Headings());
}

BOOL CHeloRowsDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    return CheckTableLayout(stream, KeyedRowFields(RowLayout()));
}

// Copies every row matching the source identifier's pattern. Each copy is re-keyed to the added
// record's key and normalised before insertion.
unsigned CHeloRowsDoc::CopyRowsOf(const CTDbfObj* added, const CTDbfObj* source) {
    CString from, to;
    source->GetKey(from);
    added->GetKey(to);
    const auto moveTo = [&](CTDbfObj& copy) {
        static_cast<CTKeyedRow&>(copy).SetId(to);
        copy.Normalize(true);
    };
    return InsertCopiesOf(*this, CTKeyedRow::IdentifierPattern(from, RowLayout().LetterCount()),
                          moveTo, TRUE, true);
}

// ---- CHNoiseGroupDoc

IMPLEMENT_DYNCREATE(CHNoiseGroupDoc, CHeloIdDoc)

CStaticDoc::CTDbfObj* CHNoiseGroupDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new apx::noise::CTHNoiseGroup(flags, defaults != FALSE);
}

CStaticDoc::CDbfObj* CHNoiseGroupDoc::NewStoredRecord() { return new apx::noise::CHNoiseGroup(apx::core::kRecordUserData); }

BOOL CHNoiseGroupDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    // Seven fields in the order of kGroupHeadings: the identifier, three width-3 whole numbers,
    // then three width-6 numbers with one decimal.
    const DbfFieldCheck classes = DbfFieldCheck::Plain('N', 3, 0);
    const DbfFieldCheck speeds = DbfFieldCheck::Plain('N', 6, 1);
    return CheckTableLayout(stream, {DbfFieldCheck::Plain('C', apx::noise::kHeloIdWidth), classes, classes, classes,
                                     speeds, speeds, speeds});
}

BOOL CHNoiseGroupDoc::GetColumnHeading(CString& out, int field, int layout) const {
    return FixedColumnHeading(out, field, layout, kGroupHeadings);
}

int CHNoiseGroupDoc::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    return FixedColumnWidth(field, layout, withHeading, kGroupHeadings);
}

// ---- CHNoiseDoc

IMPLEMENT_DYNCREATE(CHNoiseDoc, CHeloRowsDoc)

CStaticDoc::CTDbfObj* CHNoiseDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new apx::noise::CTHNoise(flags, defaults != FALSE);
}

CStaticDoc::CDbfObj* CHNoiseDoc::NewStoredRecord() { return new apx::noise::CHNoise(apx::core::kRecordUserData); }

const apx::noise::KeyedRowLayout& CHNoiseDoc::RowLayout() const { return apx::noise::HeloNpdLayout(); }
const std::vector<const char*>& CHNoiseDoc::Headings() const { return kNpdHeadings; }

// ---- CDirectivGroupDoc

IMPLEMENT_DYNCREATE(CDirectivGroupDoc, CHeloIdDoc)

CStaticDoc::CTDbfObj* CDirectivGroupDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new apx::noise::CTDirectivGroup(flags, defaults != FALSE);
}

CStaticDoc::CDbfObj* CDirectivGroupDoc::NewStoredRecord() {
    return new apx::noise::CDirectivGroup(apx::core::kRecordUserData);
}

BOOL CDirectivGroupDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    // The directivity identifier table has only the identifier field.
    return CheckTableLayout(stream, {DbfFieldCheck::Plain('C', apx::noise::kHeloIdWidth)});
}

// ---- CDirectivDoc

IMPLEMENT_DYNCREATE(CDirectivDoc, CHeloRowsDoc)

CStaticDoc::CTDbfObj* CDirectivDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new apx::noise::CTDirectiv(flags, defaults != FALSE);
}

CStaticDoc::CDbfObj* CDirectivDoc::NewStoredRecord() { return new apx::noise::CDirectiv(apx::core::kRecordUserData); }

const apx::noise::KeyedRowLayout& CDirectivDoc::RowLayout() const { return apx::noise::DirectivityLayout(); }
const std::vector<const char*>& CDirectivDoc::Headings() const { return kDirectivityHeadings; }

int CDirectivDoc::FillKeyCombo(CComboBox* combo, unsigned controlId) const {
    // Fills the full key of every row for kFullKeyCombo; any other control gets the base fill.
    if (controlId != kFullKeyCombo) return CAPXDoc::FillKeyCombo(combo, nullptr);
    combo->ResetContent();
    std::vector<CDbfObj*> all;
    m_index.GetAll(all);
    for (const CDbfObj* record : all) combo->AddString(record->GetKey());
    return combo->GetCount();
}
