#include "apx/operations/helo_group_pct_form.h"

#include <vector>

#include "apx/app/documents/groups_doc.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/flight_op_fields.h"
#include "apx/operations/group_pct_record.h"
#include "apx/operations/helo_group_pct_doc.h"
#include "apx/operations/helo_group_pct_record.h"
#include "apx/profiles/helo_profile_doc.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

using apx::operations::CTHGroupPct;

namespace {

constexpr unsigned kNoHelicopter = 12679;
constexpr unsigned kNoRunwayEnd = 12687;
constexpr int kMaxEditText = 255;
constexpr int kPercentEdits[] = {CHGroupPctForm::kDayEdit, CHGroupPctForm::kEveningEdit, CHGroupPctForm::kNightEdit};
constexpr const char* kFullShare = "100";

CString Trimmed(CString text) {
    apx::core::TrimBlanks(text);
    return text;
}

}  // namespace

IMPLEMENT_DYNCREATE(CHGroupPctForm, COpsHelipadForm)

BEGIN_MESSAGE_MAP(CHGroupPctForm, COpsHelipadForm)
ON_CBN_SELCHANGE(CHGroupPctForm::kGroupCombo, OnGroupChange)
END_MESSAGE_MAP()

CHGroupPctForm::CHGroupPctForm() : COpsHelipadForm(IDD_HELO_GROUP_PCT_FORM) {}

BOOL CHGroupPctForm::GetCurrentAircraft(CString& out, BOOL* pIsSub) const {
    if (pIsSub != nullptr) *pIsSub = TRUE;
    return SelectedText(kGroupCombo, out) ? TRUE : FALSE;
}

std::vector<CString> CHGroupPctForm::CurrentHelicopters() const {
    std::vector<CString> helicopters;
    CString group;
    const auto* doc = dynamic_cast<const CHGroupPctDoc*>(GetDocument());
    if (doc != nullptr && GetCurrentAircraft(group, nullptr)) doc->GetGroupAircraft(helicopters, group);
    return helicopters;
}

void CHGroupPctForm::FillProfileList(int) { COpsHelipadForm::FillProfileList(kGroupProfileCombo); }

void CHGroupPctForm::OnInitialUpdate() {
    for (int id : kPercentEdits) GetDlgItemAs<CEdit>(id).LimitText(apx::operations::PercentFormat().GetWidth());
    auto& groups = GetDlgItemAs<CComboBox>(kGroupCombo);
    if (CHOpsDoc* doc = OpsDoc()) doc->FillKeyCombo(&groups, nullptr, kGroupCombo);
    groups.SetCurSel(groups.GetCount() > 0 ? 0 : -1);
    COpsHelipadForm::OnInitialUpdate();
    if (GetCurrentRecord() == nullptr) ApplyOverflight();
}

void CHGroupPctForm::ShowRecord(CTDbfObj* record) {
    auto* row = dynamic_cast<CTHGroupPct*>(record != nullptr ? record : GetCurrentRecord());
    if (row == nullptr) {
        for (int id : {kGroupCombo, kGroupProfileCombo, kTrackCombo}) {
            auto& combo = GetDlgItemAs<CComboBox>(id);
            if (combo.GetCurSel() < 0 && combo.GetCount() > 0) combo.SetCurSel(0);
        }
        for (int id : kPercentEdits) SetDlgItemText(id, "");
        CAPXFormView::ShowRecord(record);
        EnableProfileControls();
        return;
    }
    auto& helipads = GetDlgItemAs<CComboBox>(kHelipadCombo);
    helipads.SetCurSel(helipads.FindStringExact(-1, row->runway));
    const char before = GetOpCode();
    CAPXFormView::ShowRecord(record);
    ApplyOverflight();
    SetOperationCombo(row->opCode);
    if (GetOpCode() != before || GetDlgItemAs<CComboBox>(kGroupProfileCombo).GetCount() == 0) {
        FillProfileList(kGroupProfileCombo);
        FillTrackList(kTrackCombo);
    }
    SelectOrFirst(kGroupProfileCombo, row->profile);
    SelectOrFirst(kTrackCombo, row->track);
    EnableProfileControls();
    SetDlgItemText(kDayEdit, Trimmed(row->day));
    SetDlgItemText(kEveningEdit, Trimmed(row->evening));
    SetDlgItemText(kNightEdit, Trimmed(row->night));
}

int CHGroupPctForm::ValidateRecord(CTDbfObj* record) {
    auto* row = static_cast<CTHGroupPct*>(record);
    CString text;
    if (!SelectedText(kGroupCombo, text)) return 1;
    row->SetAircraft(text);
    if (!SelectedText(kHelipadCombo, text)) return 2;
    row->runway = text;
    const char code = GetOpCode();
    if (code == 0) return 3;
    row->opCode = code;
    if (!SelectedText(kTrackCombo, text)) return 4;
    row->track = text;
    if (!SelectedText(kGroupProfileCombo, text)) return 5;
    row->profile = text;
    CString* percents[] = {&row->day, &row->evening, &row->night};
    for (int i = 0; i < 3; ++i) {
        GetDlgItemText(kPercentEdits[i], text);
        if (Trimmed(text).IsEmpty()) return apx::operations::kGroupPctDayField + i;
        *percents[i] = text.Left(kMaxEditText);
    }
    row->Normalize(true);
    return 0;
}

CStaticDoc::CTDbfObj* CHGroupPctForm::NewRecordObject() {
    const auto& groups = GetDlgItemAs<CComboBox>(kGroupCombo);
    const auto& helipads = GetDlgItemAs<CComboBox>(kHelipadCombo);
    const CStaticDoc* doc = GetTableDoc();
    if (groups.GetCount() == 0 || helipads.GetCount() == 0) {
        if (doc != nullptr)
            doc->ShowDocError(groups.GetCount() == 0 ? kNoHelicopter : kNoRunwayEnd, IDS_INPUT_ERROR, nullptr);
        return nullptr;
    }
    auto* row = dynamic_cast<CTHGroupPct*>(CAPXFormView::NewRecordObject());
    if (row == nullptr) return nullptr;
    CString text;
    groups.GetLBText(groups.GetCurSel() >= 0 ? groups.GetCurSel() : 0, text);
    row->SetAircraft(text);
    helipads.GetLBText(helipads.GetCurSel() >= 0 ? helipads.GetCurSel() : 0, text);
    row->runway = text;
    if (const char code = GetOpCode(); code != 0) row->opCode = code;
    row->track = CString(' ', apx::operations::kTrackIdWidth);
    row->day = row->evening = row->night = kFullShare;
    return row;
}

void CHGroupPctForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    const auto* row = dynamic_cast<const CTHGroupPct*>(record);
    if (row != nullptr && (controlId == kGroupCombo || controlId == kHelicopterCombo))
        out = row->Group();
    else
        COpsHelipadForm::GetRecordText(out, record, controlId);
}

BOOL CHGroupPctForm::IsLookupControl(int id, const CTDbfObj* record) {
    return id == kGroupCombo ? TRUE : COpsHelipadForm::IsLookupControl(id, record);
}

BOOL CHGroupPctForm::IsRecordOfView(const CTDbfObj* record) {
    return dynamic_cast<const CTHGroupPct*>(record) != nullptr && COpsHelipadForm::IsRecordOfView(record);
}

BOOL CHGroupPctForm::PrepareRecordForPaste(CTDbfObj* record) {
    return dynamic_cast<const CTHGroupPct*>(record) != nullptr && COpsHelipadForm::PrepareRecordForPaste(record);
}

BOOL CHGroupPctForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    if (dynamic_cast<CGroupsDoc*>(sender) == nullptr) return COpsHelipadForm::OnLookupHint(sender, hint);
    CString selected;
    SelectedText(kGroupCombo, selected);
    auto& groups = GetDlgItemAs<CComboBox>(kGroupCombo);
    if (CHOpsDoc* doc = OpsDoc()) doc->FillKeyCombo(&groups, nullptr, kGroupCombo);
    SelectOrFirst(kGroupCombo, selected);
    CString profile;
    SelectedText(kGroupProfileCombo, profile);
    FillProfileList(kGroupProfileCombo);
    SelectOrFirst(kGroupProfileCombo, profile);
    EnableProfileControls();
    return TRUE;
}

void CHGroupPctForm::OnGroupChange() {
    OnLookupComboChange(kGroupCombo, TRUE);
    EnableProfileControls();
}
