#include "apx/app/documents/groups_doc.h"

#include <algorithm>
#include <cctype>

#include "apx/core/values/code_list.h"
#include "platform/qt/combobox.h"

using apx::core::CDbfObj;
using apx::core::CTDbfObj;

namespace apx::app {

namespace {

const core::CodeList& KindList() {
    static const core::CodeList list(
        core::kCodeListRanges[static_cast<int>(core::CodeListId::AircraftFamilies)].firstId,
        core::kCodeListRanges[static_cast<int>(core::CodeListId::AircraftFamilies)].lastId);
    return list;
}

constexpr int kAllKinds = 99;

CString Padded(CString text) {
    text.TrimLeft();
    text.TrimRight();
    text.MakeUpper();
    text = text.Left(CTGroups::kIdWidth);
    while (text.GetLength() < CTGroups::kIdWidth) text += " ";
    return text;
}

}  // namespace

int AircraftKindIndex(char code) { return code == '\0' ? -1 : KindList().IndexOfCode(code); }

char AircraftKindCode(int index) {
    return index >= 0 && index < KindList().GetCount() ? KindList().CodeAt(index) : '\0';
}

}  // namespace apx::app

// ---- Records

void CGroups::SetFromText(const CTDbfObj* text) {
    StandInRow::SetFromText(text);
    const CString code = fields.size() > 2 ? fields[2] : CString();
    m_kind = apx::app::AircraftKindIndex(code.IsEmpty() ? '\0' : code[0]);
}

void CGroups::Copy(const CDbfObj& other) {
    StandInRow::Copy(other);
    if (const auto* groups = dynamic_cast<const CGroups*>(&other)) m_kind = groups->m_kind;
}

void CGroups::GetGroupId(CString& out) const {
    out = fields.size() > 1 ? fields[1] : CString();
    out = out.Left(CTGroups::kIdWidth);
    while (out.GetLength() < CTGroups::kIdWidth) out += " ";
}

CTGroups::CTGroups(std::uint8_t flags, BOOL) : CTStandInRow(flags, nullptr, false) {
    for (int n = 1; n <= 3; ++n) SetField(n, CString());
}

char CTGroups::GetKindCode() const {
    const CString code = GetField(3);
    return code.IsEmpty() ? '\0' : code[0];
}

void CTGroups::SetKindCode(char code) { SetField(3, CString(std::string(1, code).c_str())); }

void CTGroups::Normalize(bool) {
    SetAircraftId(apx::app::Padded(GetAircraftId()));
    SetGroupId(apx::app::Padded(GetGroupId()));
    SetKindCode(static_cast<char>(std::toupper(static_cast<unsigned char>(GetKindCode()))));
}

// ---- Document

IMPLEMENT_DYNCREATE(CGroupsDoc, CStandInDoc)

CGroupsDoc::CGroupsDoc() : CStandInDoc(true) {}

CTDbfObj* CGroupsDoc::NewRecord(std::uint8_t flags, BOOL defaults) { return new CTGroups(flags, defaults); }

std::vector<const CGroups*> CGroupsDoc::GetAssignments() const {
    std::vector<CString> keys;
    GetKeyList(keys, 1);
    std::vector<const CGroups*> out;
    for (const CString& key : keys)
        if (const auto* record = dynamic_cast<const CGroups*>(FindRecord(key))) out.push_back(record);
    return out;
}

int CGroupsDoc::FillGroupCombo(CComboBox* combo, int kind, UINT) {
    combo->ResetContent();
    for (const CGroups* record : GetAssignments()) {
        if (kind != apx::app::kAllKinds && record->GetKindIndex() != kind) continue;
        CString group;
        record->GetGroupId(group);
        if (combo->FindStringExact(-1, group) < 0) combo->AddString(group);
    }
    return combo->GetCount();
}

BOOL CGroupsDoc::HasGroupsOfKind(int kind) const {
    const std::vector<const CGroups*> records = GetAssignments();
    return std::any_of(records.begin(), records.end(), [kind](const CGroups* r) { return r->GetKindIndex() == kind; });
}

BOOL CGroupsDoc::ReloadFromFile() {
    const CString path = GetPathName();
    SetModifiedFlag(FALSE);
    if (!OnOpenDocument(path)) return FALSE;
    SetModifiedFlag(FALSE);
    apx::app::ChangeHint hint{apx::app::ChangeHint::kReload, apx::app::ChangeHint::kOnly, nullptr, nullptr,
                              apx::app::kRecordListId};
    UpdateViews(nullptr, &hint, FALSE);
    return TRUE;
}
