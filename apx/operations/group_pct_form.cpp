#include "apx/operations/group_pct_form.h"

#include "apx/app/documents/groups_doc.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/flight_op_record.h"
#include "apx/operations/group_pct_doc.h"
#include "apx/operations/group_pct_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

using apx::operations::CTGroupPct;

namespace {

constexpr unsigned kNoGroupToName = 12676;
constexpr unsigned kNoRunwayEnd = 12687;
constexpr int kMaxEditText = 255;
constexpr int kPercentEdits[] = {CGroupPctForm::kDayEdit, CGroupPctForm::kEveningEdit, CGroupPctForm::kNightEdit};
constexpr const char* kFullShare = "100";

CString Trimmed(CString text) {
    apx::core::TrimBlanks(text);
    return text;
}

}  // namespace

IMPLEMENT_DYNCREATE(CGroupPctForm, COpsRwyForm)

BEGIN_MESSAGE_MAP(CGroupPctForm, COpsRwyForm)
ON_CBN_SELCHANGE(CGroupPctForm::kGroupCombo, OnGroupChange)
END_MESSAGE_MAP()

CGroupPctForm::CGroupPctForm() : COpsRwyForm(IDD_GROUP_PCT_FORM) {}

BOOL CGroupPctForm::GetCurrentAircraft(CString& out, BOOL* pIsSub) const {
    if (pIsSub != nullptr) *pIsSub = TRUE;
    return SelectedText(kGroupCombo, out) ? TRUE : FALSE;
}

void CGroupPctForm::FillProfileList(int control) {
    COpsRwyForm::FillProfileList(control == apx::operations::kProfileCombo ? kGroupProfileCombo : control);
}

void CGroupPctForm::OnInitialUpdate() {
    for (int id : kPercentEdits) GetDlgItemAs<CEdit>(id).LimitText(apx::operations::PercentFormat().GetWidth());
    auto& groups = GetDlgItemAs<CComboBox>(kGroupCombo);
    if (COpsDoc* doc = OpsDoc()) doc->FillKeyCombo(&groups, nullptr, kGroupCombo);
    groups.SetCurSel(groups.GetCount() > 0 ? 0 : -1);
    COpsRwyForm::OnInitialUpdate();
    if (GetCurrentRecord() == nullptr) ApplyOverflight();
}

void CGroupPctForm::ShowRecord(CTDbfObj* record) {
    auto* row = dynamic_cast<CTGroupPct*>(record != nullptr ? record : GetCurrentRecord());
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
    auto& runways = GetDlgItemAs<CComboBox>(kRunwayCombo);
    runways.SetCurSel(runways.FindStringExact(-1, row->runway));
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

int CGroupPctForm::ValidateRecord(CTDbfObj* record) {
    auto* row = static_cast<CTGroupPct*>(record);
    CString text;
    if (!SelectedText(kGroupCombo, text)) return 1;
    row->SetAircraft(text);
    if (!SelectedText(kRunwayCombo, text)) return 2;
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

CStaticDoc::CTDbfObj* CGroupPctForm::NewRecordObject() {
    const auto& groups = GetDlgItemAs<CComboBox>(kGroupCombo);
    const auto& runways = GetDlgItemAs<CComboBox>(kRunwayCombo);
    const CStaticDoc* doc = GetTableDoc();
    if (groups.GetCount() == 0 || runways.GetCount() == 0) {
        if (doc != nullptr) doc->ShowDocError(groups.GetCount() == 0 ? kNoGroupToName : kNoRunwayEnd, IDS_INPUT_ERROR, nullptr);
        return nullptr;
    }
    auto* row = dynamic_cast<CTGroupPct*>(CAPXFormView::NewRecordObject());
    if (row == nullptr) return nullptr;
    CString text;
    groups.GetLBText(groups.GetCurSel() >= 0 ? groups.GetCurSel() : 0, text);
    row->SetAircraft(text);
    runways.GetLBText(runways.GetCurSel() >= 0 ? runways.GetCurSel() : 0, text);
    row->runway = text;
    if (const char code = GetOpCode(); code != 0) row->opCode = code;
    row->track = CString(' ', apx::operations::kTrackIdWidth);
    row->day = row->evening = row->night = kFullShare;
    return row;
}

void CGroupPctForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    const auto* row = dynamic_cast<const CTGroupPct*>(record);
    if (row != nullptr && (controlId == kGroupCombo || controlId == kAircraftCombo))
        out = row->Group();
    else
        COpsRwyForm::GetRecordText(out, record, controlId);
}

BOOL CGroupPctForm::IsLookupControl(int id, const CTDbfObj* record) {
    return id == kGroupCombo ? TRUE : COpsRwyForm::IsLookupControl(id, record);
}

BOOL CGroupPctForm::IsRecordOfView(const CTDbfObj* record) {
    return dynamic_cast<const CTGroupPct*>(record) != nullptr && COpsRwyForm::IsRecordOfView(record);
}

BOOL CGroupPctForm::PrepareRecordForPaste(CTDbfObj* record) {
    return dynamic_cast<const CTGroupPct*>(record) != nullptr && COpsRwyForm::PrepareRecordForPaste(record);
}

BOOL CGroupPctForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    if (dynamic_cast<CGroupsDoc*>(sender) == nullptr) return COpsRwyForm::OnLookupHint(sender, hint);
    CString selected;
    SelectedText(kGroupCombo, selected);
    auto& groups = GetDlgItemAs<CComboBox>(kGroupCombo);
    const auto* gone = hint != nullptr && hint->kind == ChangeHint::kDeleted
                           ? dynamic_cast<const CTGroupPct*>(hint->record)
                           : nullptr;
    if (gone != nullptr) {
        // The group's last aircraft is still stored while the deletion is passed on.
        const int at = groups.FindStringExact(-1, gone->Group());
        if (at >= 0) groups.DeleteString(static_cast<UINT>(at));
    } else if (COpsDoc* doc = OpsDoc()) {
        doc->FillKeyCombo(&groups, nullptr, kGroupCombo);
    }
    SelectOrFirst(kGroupCombo, selected);
    CString profile;
    SelectedText(kGroupProfileCombo, profile);
    FillProfileList(kGroupProfileCombo);
    SelectOrFirst(kGroupProfileCombo, profile);
    EnableProfileControls();
    return TRUE;
}

void CGroupPctForm::OnGroupChange() {
    OnLookupComboChange(kGroupCombo, TRUE);
    EnableProfileControls();
}
