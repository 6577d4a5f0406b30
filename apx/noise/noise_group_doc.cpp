/*
 * Implements the civil noise identifier document. It creates text and stored identifier records,
 * checks a file's table layout before reading, and answers column headings and widths from one
 * fixed heading list. It also fills the identifier combo, where each entry carries the
 * identifier's packed type word. The two static lookups take any CStaticDoc, so either family's
 * document can serve them. They find a stored identifier only by its exact 12-character key and
 * return -1 otherwise.
 */
#include "apx/noise/noise_group_doc.h"

#include "apx/app/doc_lists.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/values/format_table.h"
#include "apx/noise/noise_group_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

using apx::noise::CNoiseGroup;
using apx::noise::CTNoiseGroup;

namespace {

// One heading per table field, in field order; both the heading and the width lookups read this
// same list.
const std::vector<const char*> kHeadings = {"NOISE       ", "T", "M", "APP", "DEP", "AFB"};

// A text that is not exactly kNoiseIdWidth (12) characters, such as a trimmed "B737", is refused
// before FindRecord. The cast also gives null when the found record is not a CNoiseGroup.
const CNoiseGroup* StoredGroup(const CStaticDoc* doc, const CString& id) {
    if (doc == nullptr || id.GetLength() != apx::noise::kNoiseIdWidth) return nullptr;
    return dynamic_cast<const CNoiseGroup*>(doc->FindRecord(id));
}

}  // namespace

IMPLEMENT_DYNCREATE(CNoiseGroupDoc, CAPXDoc)

CNoiseGroupDoc::CNoiseGroupDoc() : CNoiseGroupDoc("CNoiseCurveDoc") {}

// Both cascade flags are set. curveDocClass is kept as the class that PasteDependants names; the
// default constructor passes "CNoiseCurveDoc".
CNoiseGroupDoc::CNoiseGroupDoc(const char* curveDocClass) : m_curveDocClass(curveDocClass) {
    m_bChildCascade = TRUE;
    m_bClientCascade = TRUE;
    m_pSecondaryKeys = std::make_unique<std::map<std::string, int>>();
}

CStaticDoc::CTDbfObj* CNoiseGroupDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new CTNoiseGroup(flags, defaults != FALSE);
}

CStaticDoc::CDbfObj* CNoiseGroupDoc::NewStoredRecord() { return new CNoiseGroup(apx::core::kRecordUserData); }

BOOL CNoiseGroupDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    using apx::core::DbfFieldCheck;
    // The three class fields share one integer check. The expected order is key (C, 12), thrust
    // code (C, 1), model code (C, 1), then approach, departure and afterburner, which are the
    // record's field numbers 1 to 6.
    const DbfFieldCheck classes = DbfFieldCheck::Int(apx::core::IntFormat10);
    return CheckTableLayout(stream, {DbfFieldCheck::Plain('C', apx::noise::kNoiseIdWidth), DbfFieldCheck::Plain('C', 1),
                                     DbfFieldCheck::Plain('C', 1), classes, classes, classes});
}

BOOL CNoiseGroupDoc::GetColumnHeading(CString& out, int field, int layout) const {
    return FixedColumnHeading(out, field, layout, kHeadings);
}

int CNoiseGroupDoc::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    return FixedColumnWidth(field, layout, withHeading, kHeadings);
}

int CNoiseGroupDoc::FillKeyCombo(CComboBox* combo, unsigned controlId) const {
    // Any other control gets the base fill with no pattern.
    if (controlId != kNoiseCombo) return CAPXDoc::FillKeyCombo(combo, nullptr);
    combo->ResetContent();
    std::vector<CDbfObj*> all;
    m_index.GetAll(all);
    for (const CDbfObj* record : all) {
        const int at = combo->AddString(record->GetKey());
        // The round trip through intptr_t keeps -1 (an unreadable key) as all bits set in the item
        // data. A thrust index of 1 with model 0 stores 256.
        combo->SetItemData(at, static_cast<DWORD_PTR>(static_cast<std::intptr_t>(GetNoiseGroupTypes(this, record->GetKey()))));
    }
    // Returns the number of records in the index, which is also the number of entries added.
    return static_cast<int>(all.size());
}

int CNoiseGroupDoc::GetNoiseGroupTypes(const CStaticDoc* doc, const CString& id) {
    const CNoiseGroup* group = StoredGroup(doc, id);
    return group != nullptr ? group->PackedTypes() : -1;
}

int CNoiseGroupDoc::GetThrustTypeIndex(const CStaticDoc* doc, const CString& id) {
    const CNoiseGroup* group = StoredGroup(doc, id);
    return group != nullptr ? group->thrustType : -1;
}
