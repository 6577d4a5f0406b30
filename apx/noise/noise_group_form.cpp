/*
 * Record form for noise identifiers; the protected constructor serves the military family with its
 * own dialog and thrust list. OnInitialUpdate fills the three class combos from the string-table
 * class lists, with each class number as item data, and fills the thrust and model combos from
 * their code lists. ShowRecord copies a record into the controls and enables them by the record's
 * flags. ValidateRecord reads the controls back into the text record and returns the step number
 * of the first missing value. A class number with no standard entry is shown as a user entry,
 * which ReadClass recognises and leaves unchanged.
 */
#include "apx/noise/noise_group_form.h"

#include "apx/core/tables/dbf_record.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/code_list.h"
#include "apx/noise/noise_group_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

using apx::noise::CTNoiseGroup;
using apx::noise::SpectralKind;

namespace {

// Texts of the user entry appended to the approach and departure combos. ReadClass and
// ValidateRecord recognise the entry only by this exact text.
constexpr const char* kUserApproach = "USER_Approach";
constexpr const char* kUserDeparture = "USER_Departure";
// The class combos are enabled together, for user records only.
constexpr int kClassCombos[] = {IDC_NOISE_APPROACH, IDC_NOISE_DEPART, IDC_NOISE_AFTERBURNER};

// A null record counts as not flagged.
bool Flagged(const apx::core::CTDbfObj* record, std::uint8_t flag) {
    return record != nullptr && (record->GetFlags() & flag) != 0;
}

// Each entry's item data is its class number; for example, an entry whose text starts "030"
// carries 30.
void FillClasses(CComboBox& combo, SpectralKind kind) {
    combo.ResetContent();
    for (const auto& entry : apx::noise::SpectralClasses(kind)) {
        const int at = combo.AddString(entry.text.c_str());
        combo.SetItemData(at, static_cast<DWORD_PTR>(entry.number));
    }
}

}  // namespace

IMPLEMENT_DYNCREATE(CNoiseGroupForm, CAPXFormView)

BEGIN_MESSAGE_MAP(CNoiseGroupForm, CAPXFormView)
ON_UPDATE_COMMAND_UI(ID_EDIT_DELETE_RECORDS, OnUpdateUserRecordCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateUserRecordCommand)
END_MESSAGE_MAP()

CNoiseGroupForm::CNoiseGroupForm() : CNoiseGroupForm(IDD_NOISE_GROUP_FORM, apx::noise::NpdFamily::Civil) {}

CNoiseGroupForm::CNoiseGroupForm(UINT dialogId, apx::noise::NpdFamily family)
    : CAPXFormView(dialogId), m_family(family) {}

void CNoiseGroupForm::OnInitialUpdate() {
    CAPXFormView::OnInitialUpdate();
    FillClasses(GetDlgItemAs<CComboBox>(IDC_NOISE_APPROACH), SpectralKind::Approach);
    FillClasses(GetDlgItemAs<CComboBox>(IDC_NOISE_DEPART), SpectralKind::Departure);
    FillClasses(GetDlgItemAs<CComboBox>(IDC_NOISE_AFTERBURNER), SpectralKind::Afterburner);
    apx::noise::ThrustTypeList(m_family).FillCombo(GetDlgItemAs<CComboBox>(IDC_NOISE_THRUST));
    apx::core::StandardCodeList(apx::core::CodeListId::NoiseModels).FillCombo(GetDlgItemAs<CComboBox>(IDC_NOISE_MODEL));
    // The key edit takes at most the 12 characters of an identifier.
    GetDlgItemAs<CEdit>(IDC_NOISE_ID).LimitText(apx::noise::kNoiseIdWidth);
    ShowRecord(nullptr);
}

bool CNoiseGroupForm::IsCurrentUserData() const { return Flagged(GetCurrentRecord(), apx::core::kRecordUserData); }

BOOL CNoiseGroupForm::IsControlEnabled(CWnd* child, BOOL enable) {
    // Only the study's own records may have their key edited, so an identifier read from the table
    // keeps its key.
    if (child != nullptr && child->GetDlgCtrlID() == IDC_NOISE_ID) return enable && IsCurrentUserData();
    return enable;
}

void CNoiseGroupForm::SelectClass(int id, int number, bool isNew, const char* userText) {
    auto& combo = GetDlgItemAs<CComboBox>(id);
    // Every earlier user entry is removed first, so a number shown for a previous record cannot be
    // matched or selected for this one.
    if (userText != nullptr)
        for (int at; (at = combo.FindStringExact(-1, userText)) >= 0;) combo.DeleteString(static_cast<UINT>(at));
    // The entry is matched by item data, not text; the first entry carrying the number wins.
    for (int i = 0; i < combo.GetCount(); ++i)
        if (static_cast<int>(combo.GetItemData(i)) == number) {
            combo.SetCurSel(i);
            return;
        }
    // For a new record, an unlisted number falls back to the first entry rather than creating a
    // user entry.
    if (isNew) {
        combo.SetCurSel(0);
        return;
    }
    // Afterburner classes have no user entry: another number shows as the list's last class.
    if (userText == nullptr) {
        combo.SetCurSel(combo.GetCount() - 1);
        return;
    }
    // The user entry carries the record's own number, so a later lookup of that number finds it.
    const int at = combo.AddString(userText);
    combo.SetItemData(at, static_cast<DWORD_PTR>(number));
    combo.SetCurSel(at);
}

void CNoiseGroupForm::ShowRecord(CTDbfObj* record) {
    // A null argument means the current record; a record of any other type is shown as no record.
    auto* group = dynamic_cast<CTNoiseGroup*>(record != nullptr ? record : GetCurrentRecord());
    if (group == nullptr) {
        // With no record, each combo left without a selection gets its first entry, so a later
        // read finds a selection.
        for (int id : {IDC_NOISE_THRUST, IDC_NOISE_MODEL, IDC_NOISE_APPROACH, IDC_NOISE_DEPART, IDC_NOISE_AFTERBURNER}) {
            auto& combo = GetDlgItemAs<CComboBox>(id);
            if (combo.GetCurSel() < 0) combo.SetCurSel(0);
        }
        SetDlgItemText(IDC_NOISE_ID, "");
        CAPXFormView::ShowRecord(nullptr);
        return;
    }
    CString id = group->Id();
    id.TrimRight();
    SetDlgItemText(IDC_NOISE_ID, id);
    const bool isNew = Flagged(group, apx::core::kRecordNew);
    // A code missing from the list gives index -1, which clears the selection; ValidateRecord
    // would then stop at step 2 or 3.
    GetDlgItemAs<CComboBox>(IDC_NOISE_THRUST).SetCurSel(apx::noise::ThrustTypeIndex(m_family, group->thrustType));
    GetDlgItemAs<CComboBox>(IDC_NOISE_MODEL).SetCurSel(apx::noise::GetNoiseModelTypeIndex(group->modelType));
    SelectClass(IDC_NOISE_APPROACH, group->GetApproachClass(), isNew, kUserApproach);
    SelectClass(IDC_NOISE_DEPART, group->GetDepartureClass(), isNew, kUserDeparture);
    SelectClass(IDC_NOISE_AFTERBURNER, group->GetAfterburnerClass(), isNew, nullptr);
    // The enable states below are applied after the base call, so they are the last ones set.
    CAPXFormView::ShowRecord(record);
    const bool user = Flagged(group, apx::core::kRecordUserData);
    GetDlgItem(IDC_NOISE_ID)->EnableWindow(user);
    // The thrust type can be chosen only while the record is new.
    GetDlgItem(IDC_NOISE_THRUST)->EnableWindow(isNew);
    GetDlgItem(IDC_NOISE_MODEL)->EnableWindow(user);
    for (int combo : kClassCombos) GetDlgItem(combo)->EnableWindow(user);
}

bool CNoiseGroupForm::ReadClass(int id, const char* userText, CString& text) {
    CString selected;
    const int at = GetComboCurSelText(this, id, selected);
    if (at < 0) return false;
    // For the user entry, `text` is left untouched, so the record's earlier class text is kept.
    if (userText != nullptr && selected == userText) return true;  // the record keeps its number
    // Item data 30, for example, becomes the class text of 30, right-justified to the class
    // field's width.
    text = apx::noise::FormatSpectralClass(static_cast<int>(GetDlgItemAs<CComboBox>(id).GetItemData(at)));
    return true;
}

// Returns 1 to 6 for the first missing value: blank key, thrust, model, approach, departure,
// afterburner. It returns kReportedInvalid after the message box has been shown, and 0 once the
// key has been normalised.
int CNoiseGroupForm::ValidateRecord(CTDbfObj* record) {
    auto* group = static_cast<CTNoiseGroup*>(record);
    CString id;
    GetDlgItemText(IDC_NOISE_ID, id);
    if (apx::core::IsBlank(id)) return 1;
    group->SetId(id);
    const int thrust = GetComboCurSel(this, IDC_NOISE_THRUST);
    if (thrust < 0) return 2;
    group->thrustType = apx::noise::ThrustTypeCode(m_family, thrust);
    const int model = GetComboCurSel(this, IDC_NOISE_MODEL);
    if (model < 0) return 3;
    group->modelType = apx::noise::GetNoiseModelTypeCode(model);
    if (!ReadClass(IDC_NOISE_APPROACH, kUserApproach, group->approach)) return 4;
    if (!ReadClass(IDC_NOISE_DEPART, kUserDeparture, group->departure)) return 5;
    if (!ReadClass(IDC_NOISE_AFTERBURNER, nullptr, group->afterburner)) return 6;
    // The selected texts are read again so that user entries can be left out of the check below.
    CString approach, departure;
    GetComboCurSelText(this, IDC_NOISE_APPROACH, approach);
    GetComboCurSelText(this, IDC_NOISE_DEPART, departure);
    // Civil user records may not set both classes to 0 from standard entries. A user entry whose
    // kept number is 0 passes, because its text excludes it from the check.
    if (m_family == apx::noise::NpdFamily::Civil && Flagged(group, apx::core::kRecordUserData) &&
        group->GetApproachClass() == 0 && group->GetDepartureClass() == 0 &&
        approach != kUserApproach && departure != kUserDeparture) {
        apx::core::ShowMessageBox("Both Spectral Class types cannot be assigned to Spectral Class \"000_None\".",
                                  "Input Error", nullptr, MB_OK | MB_ICONEXCLAMATION);
        return kReportedInvalid;
    }
    // Normalize pads the key to 12 upper-case characters; all other fields are already set above.
    group->Normalize(true);
    return 0;
}

CStaticDoc::CTDbfObj* CNoiseGroupForm::NewRecordObject() {
    auto* group = dynamic_cast<CTNoiseGroup*>(CAPXFormView::NewRecordObject());
    // The key is cleared so the user types one instead of editing the placeholder set by the
    // defaults constructor.
    if (group != nullptr) group->SetId("");
    return group;
}

void CNoiseGroupForm::OnUpdateUserRecordCommand(CCmdUI* ui) {
    // Cut and Delete Records are disabled for records that are not the study's own; otherwise the
    // usual record-command rule applies.
    if (!IsCurrentUserData())
        ui->Enable(FALSE);
    else
        OnUpdateRecordCommand(ui);
}
