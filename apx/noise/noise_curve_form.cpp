/*
 * Edits the curves of the identifier picked in the identifier combo. The record list holds only
 * that identifier's curves, and the thrust label and edit width follow its thrust type. That type
 * is packed into each combo entry's item data, read by SelectedThrustType and rebuilt by
 * ReplaceComboString on a rename. ValidateRecord fills the text record from the controls and
 * returns 0 or the ordinal of the first bad field.
 */
#include "apx/noise/noise_curve_form.h"

#include "apx/app/doc_lists.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/code_list.h"
#include "apx/noise/noise_curve_doc.h"
#include "apx/noise/noise_curve_record.h"
#include "apx/noise/noise_group_doc.h"
#include "apx/noise/noise_group_record.h"
#include "apx/noise/npd_codes.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/listbox.h"

using apx::noise::CTNoiseCurve;

namespace {

// Level edits in field order: entry i holds field kFirstLevelField + i.
constexpr int kLevelEdits[apx::noise::kNpdLevelCount] = {IDC_NPD_LEVEL1, IDC_NPD_LEVEL2, IDC_NPD_LEVEL3,
                                                         IDC_NPD_LEVEL4, IDC_NPD_LEVEL5, IDC_NPD_LEVEL6,
                                                         IDC_NPD_LEVEL7, IDC_NPD_LEVEL8, IDC_NPD_LEVEL9,
                                                         IDC_NPD_LEVEL10};
// Field ordinals returned by ValidateRecord; the identifier is 1 and the noise type 2.
constexpr int kThrustField = 4;
constexpr int kModeField = 3;
constexpr int kFirstLevelField = 5;

bool Flagged(const apx::core::CTDbfObj* record, std::uint8_t flag) {
    return record != nullptr && (record->GetFlags() & flag) != 0;
}

}  // namespace

IMPLEMENT_DYNCREATE(CNoiseCurveForm, CAPXFormView)

BEGIN_MESSAGE_MAP(CNoiseCurveForm, CAPXFormView)
ON_CBN_SELCHANGE(IDC_NPD_NOISE, OnNoiseChange)
ON_UPDATE_COMMAND_UI(ID_EDIT_DELETE_RECORDS, OnUpdateUserRecordCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateUserRecordCommand)
END_MESSAGE_MAP()

CNoiseCurveForm::CNoiseCurveForm() : CNoiseCurveForm(IDD_NOISE_CURVE_FORM, apx::noise::NpdFamily::Civil) {}

CNoiseCurveForm::CNoiseCurveForm(UINT dialogId, apx::noise::NpdFamily family)
    : CAPXFormView(dialogId), m_family(family) {}

// The identifier combo is filled and its first entry selected before the base initialization runs;
// the thrust label is set last, from that selection.
void CNoiseCurveForm::OnInitialUpdate() {
    auto& noise = GetDlgItemAs<CComboBox>(IDC_NPD_NOISE);
    if (auto* doc = dynamic_cast<CNoiseCurveDoc*>(GetTableDoc())) doc->FillKeyCombo(&noise, CNoiseCurveDoc::kNoiseCombo);
    if (noise.GetCount() > 0) noise.SetCurSel(0);
    GetDlgItemAs<CEdit>(IDC_NPD_THRUST).LimitText(apx::noise::NpdOtherThrustFormat().GetWidth());
    for (int id : kLevelEdits) GetDlgItemAs<CEdit>(id).LimitText(apx::noise::NpdLevelFormat().GetWidth());
    // One tab stop just past the widest noise-type name.
    const int tab = 28;
    GetDlgItemAs<CListBox>(kRecordList).SetTabStops(1, &tab);
    apx::core::StandardCodeList(apx::core::CodeListId::NpdNoiseTypes).FillCombo(GetDlgItemAs<CComboBox>(IDC_NPD_TYPE));
    apx::core::StandardCodeList(apx::core::CodeListId::MilitaryOperationKinds)
        .FillCombo(GetDlgItemAs<CComboBox>(IDC_NPD_MODE));
    CAPXFormView::OnInitialUpdate();
    SetThrustLabel(-1);
}

CString CNoiseCurveForm::SelectedId() const {
    CString id;
    GetComboCurSelText(this, IDC_NPD_NOISE, id);
    return id;
}

int CNoiseCurveForm::SelectedThrustType() const {
    const auto& noise = GetDlgItemAs<CComboBox>(IDC_NPD_NOISE);
    const int at = noise.GetCurSel();
    const int none = apx::noise::NewIdentifierThrustType(m_family);
    if (at < 0) return none;
    // The thrust type index sits above the low eight bits of the item data: 0x203 gives 2. A
    // negative value, such as the -1 that ReplaceComboString stores without a curve document, or
    // no selection at all gives a new identifier's type.
    const auto packed = static_cast<long>(static_cast<std::intptr_t>(noise.GetItemData(at)));
    return packed < 0 ? none : static_cast<int>(packed >> 8);
}

void CNoiseCurveForm::SelectFirstId() {
    auto& noise = GetDlgItemAs<CComboBox>(IDC_NPD_NOISE);
    if (noise.GetCurSel() < 0 && noise.GetCount() > 0) noise.SetCurSel(0);
}

void CNoiseCurveForm::SetThrustLabel(int thrustType) {
    const apx::core::CodeList& types = apx::noise::ThrustTypeList(m_family);
    // Out-of-range types, -1 included, fall back to the selected identifier's type.
    if (thrustType < 0 || thrustType >= types.GetCount()) thrustType = SelectedThrustType();
    CString label;
    GetDlgItemText(IDC_NPD_THRUST_LABEL, label);
    // The old suffix from the last '(' and any trailing blanks are cut first, so repeated calls
    // replace the type instead of appending it: "Thrust (a)" becomes "Thrust (b)".
    if (const int open = label.ReverseFind('('); open >= 0) label = label.Left(open);
    label.TrimRight();
    SetDlgItemText(IDC_NPD_THRUST_LABEL, label + " (" + types.GetTextAt(thrustType) + ")");
}

void CNoiseCurveForm::FillList(const CString* keyFilter) {
    if (keyFilter != nullptr) {
        CAPXFormView::FillList(keyFilter);
        return;
    }
    const CString id = SelectedId();
    // Without an identifier the list is emptied and no row is current. Otherwise it holds only
    // curves matching the identifier's pattern.
    if (id.IsEmpty()) {
        ClearRecordList();
        m_nCurrentRow = -1;
        return;
    }
    CString pattern;
    CTNoiseCurve::Pattern(id).GetIndexKey(pattern);
    CAPXFormView::FillList(&pattern);
}

BOOL CNoiseCurveForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    // Hints from the identifier document with id 0 are retargeted at the identifier combo. The
    // thrust label is then refreshed, since the selected identifier's type may have changed.
    if (dynamic_cast<CNoiseGroupDoc*>(sender) == nullptr || hint->id != 0) return CAPXFormView::OnLookupHint(sender, hint);
    ChangeHint forCombo = *hint;
    forCombo.id = IDC_NPD_NOISE;
    const BOOL done = CAPXFormView::OnLookupHint(sender, &forCombo);
    SetThrustLabel(-1);
    return done;
}

BOOL CNoiseCurveForm::ReplaceComboString(int id, const char* oldText, const char* newText) {
    const BOOL replaced = CAPXFormView::ReplaceComboString(id, oldText, newText);
    // After a rename the entry's item data is rebuilt for the new text, so SelectedThrustType sees
    // the renamed identifier's types.
    if (id == IDC_NPD_NOISE && newText != nullptr) {
        auto& noise = GetDlgItemAs<CComboBox>(IDC_NPD_NOISE);
        const int at = noise.FindStringExact(-1, newText);
        auto* doc = dynamic_cast<CNoiseCurveDoc*>(GetTableDoc());
        const int packed = doc != nullptr ? CNoiseGroupDoc::GetNoiseGroupTypes(doc->NoiseDoc(), newText) : -1;
        if (at >= 0) noise.SetItemData(at, static_cast<DWORD_PTR>(static_cast<std::intptr_t>(packed)));
    }
    return replaced;
}

void CNoiseCurveForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    out.Empty();
    if (record == nullptr) return;
    if (controlId == IDC_NPD_NOISE) {
        // An identifier's entry: a curve's identifier, or an identifier record's key.
        const auto* curve = dynamic_cast<const CTNoiseCurve*>(record);
        if (curve != nullptr)
            out = curve->Id();
        else
            record->GetKey(out);
    } else if (controlId == kRecordList) {
        record->GetComboText(out, IDC_RECORD_LIST);
    }
}

void CNoiseCurveForm::ShowRecord(CTDbfObj* record) {
    auto* curve = dynamic_cast<CTNoiseCurve*>(record != nullptr ? record : GetCurrentRecord());
    // With no curve the form is blanked, the first identifier is selected and the thrust limit is
    // reset to the width of the "other" format.
    if (curve == nullptr) {
        SelectFirstId();
        GetDlgItemAs<CComboBox>(IDC_NPD_TYPE).SetCurSel(0);
        GetDlgItemAs<CComboBox>(IDC_NPD_MODE).SetCurSel(0);
        SetDlgItemText(IDC_NPD_THRUST, "");
        for (int id : kLevelEdits) SetDlgItemText(id, "");
        GetDlgItemAs<CEdit>(IDC_NPD_THRUST).LimitText(apx::noise::NpdOtherThrustFormat().GetWidth());
        CAPXFormView::ShowRecord(nullptr);
        return;
    }
    auto& noise = GetDlgItemAs<CComboBox>(IDC_NPD_NOISE);
    // An identifier missing from the combo leaves it with no selection, since FindStringExact then
    // gives -1.
    noise.SetCurSel(noise.FindStringExact(-1, curve->Id()));
    GetDlgItemAs<CComboBox>(IDC_NPD_TYPE).SetCurSel(apx::noise::GetNoiseTypeIndex(curve->noiseType));
    GetDlgItemAs<CComboBox>(IDC_NPD_MODE).SetCurSel(apx::noise::GetNpdOpModeIndex(curve->opMode));
    const int type = apx::noise::ThrustTypeIndex(m_family, curve->thrustType);
    // The thrust is shown formatted for the curve's thrust type without its left padding, and the
    // edit is limited to that type's width.
    CString thrust = curve->ThrustForType();
    thrust.TrimLeft();
    SetDlgItemText(IDC_NPD_THRUST, thrust);
    GetDlgItemAs<CEdit>(IDC_NPD_THRUST).LimitText(apx::noise::ThrustFormatOf(m_family, type).GetWidth());
    for (int i = 0; i < apx::noise::kNpdLevelCount; ++i) {
        CString level = curve->levels[i];
        level.TrimLeft();
        SetDlgItemText(kLevelEdits[i], level);
    }
    CAPXFormView::ShowRecord(record);
}

int CNoiseCurveForm::ValidateRecord(CTDbfObj* record) {
    auto* curve = static_cast<CTNoiseCurve*>(record);
    const CString id = SelectedId();
    // Checks run in the order identifier, noise type, thrust, mode, levels, so a blank thrust is
    // reported before a bad mode even though its ordinal is higher.
    if (id.IsEmpty()) return 1;
    curve->SetId(id);
    curve->thrustType = apx::noise::ThrustTypeCode(m_family, SelectedThrustType());
    const int type = GetComboCurSel(this, IDC_NPD_TYPE);
    if (type < 0 || apx::noise::GetNoiseTypeCode(type) == '\0') return 2;
    curve->noiseType = apx::noise::GetNoiseTypeCode(type);
    CString thrust;
    GetDlgItemText(IDC_NPD_THRUST, thrust);
    if (apx::core::IsBlank(thrust)) return kThrustField;
    const int mode = GetComboCurSel(this, IDC_NPD_MODE);
    if (mode < 0 || apx::noise::GetNpdOpModeCode(mode) == '\0') return kModeField;
    curve->opMode = apx::noise::GetNpdOpModeCode(mode);
    for (int i = 0; i < apx::noise::kNpdLevelCount; ++i) {
        GetDlgItemText(kLevelEdits[i], curve->levels[i]);
        if (apx::core::IsBlank(curve->levels[i])) return kFirstLevelField + i;
    }
    // Normalize runs before the typed thrust is put back, so the thrust reaches the document
    // unnormalized.
    curve->Normalize(true);
    // The document checks the thrust as typed, in the identifier's type.
    curve->thrust = thrust;
    return 0;
}

CStaticDoc::CTDbfObj* CNoiseCurveForm::NewRecordObject() {
    SelectFirstId();
    // A new curve needs an identifier; without one a message is shown and no record is made.
    if (SelectedId().IsEmpty()) {
        if (CStaticDoc* doc = GetTableDoc()) doc->ShowIdMessage(IDS_NO_IDENTIFIER, IDS_INPUT_ERROR);
        return nullptr;
    }
    auto* curve = dynamic_cast<CTNoiseCurve*>(CAPXFormView::NewRecordObject());
    if (curve == nullptr) return nullptr;
    curve->SetId(SelectedId());
    curve->thrustType = apx::noise::ThrustTypeCode(m_family, SelectedThrustType());
    // The new curve takes the selected identifier and its thrust type, the current noise type and
    // mode, and a blank thrust and blank levels.
    curve->thrust.Empty();
    const int type = GetComboCurSel(this, IDC_NPD_TYPE);
    const int mode = GetComboCurSel(this, IDC_NPD_MODE);
    if (type >= 0) curve->noiseType = apx::noise::GetNoiseTypeCode(type);
    if (mode >= 0) curve->opMode = apx::noise::GetNpdOpModeCode(mode);
    for (CString& level : curve->levels) level.Empty();
    return curve;
}

BOOL CNoiseCurveForm::IsRecordOfView(const CTDbfObj* record) {
    const auto* curve = dynamic_cast<const CTNoiseCurve*>(record);
    // A curve belongs to the view only while an identifier is selected and the curve's identifier
    // equals it.
    return curve != nullptr && !SelectedId().IsEmpty() && curve->Id() == SelectedId();
}

BOOL CNoiseCurveForm::PrepareRecordForPaste(CTDbfObj* record) {
    auto* curve = dynamic_cast<CTNoiseCurve*>(record);
    const CStaticDoc* doc = GetTableDoc();
    // Pasting works only in a study document with an identifier selected; a curve of the selected
    // identifier is taken unchanged.
    if (curve == nullptr || doc == nullptr || !(doc->GetLocationFlags() & apx::app::kLocationStudy) ||
        SelectedId().IsEmpty())
        return FALSE;
    if (curve->Id() == SelectedId()) return TRUE;
    const auto* curves = dynamic_cast<const CNoiseCurveDoc*>(doc);
    // A curve of another identifier is taken only when both identifiers share a thrust type. It is
    // then moved to the selected identifier and flagged as modified user data.
    if (CNoiseGroupDoc::GetThrustTypeIndex(curves->NoiseDoc(), curve->Id()) != SelectedThrustType()) return FALSE;
    curve->SetId(SelectedId());
    curve->SetFlags(apx::core::kRecordUserData | apx::core::kRecordModified);
    return TRUE;
}

BOOL CNoiseCurveForm::AskCommitIfChanged(const CTDbfObj* record, BOOL ask) {
    // The typed thrust is compared in the stored form when it is a number.
    CTNoiseCurve compared(0, false, m_family);
    compared.Copy(*record);
    CString thrust = compared.thrust;
    // A number the normalizer accepts is compared in its stored form, so a typed number equal to
    // the stored one is not seen as a change; refused text is compared as typed.
    if (apx::noise::NormalizeNpdThrustText(thrust, apx::noise::kThrustOther) == 0) compared.thrust = thrust;
    return CAPXFormView::AskCommitIfChanged(&compared, ask);
}

void CNoiseCurveForm::OnNoiseChange() {
    // The label is refreshed only when the base handler accepts the combo change.
    if (OnLookupComboChange(IDC_NPD_NOISE, TRUE)) SetThrustLabel(-1);
}

void CNoiseCurveForm::OnUpdateUserRecordCommand(CCmdUI* ui) {
    // Delete and cut are disabled unless the current curve is user data; a null current record
    // disables them too.
    if (!Flagged(GetCurrentRecord(), apx::core::kRecordUserData))
        ui->Enable(FALSE);
    else
        OnUpdateRecordCommand(ui);
}
