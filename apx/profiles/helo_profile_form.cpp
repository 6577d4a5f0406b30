/*
 * Adapts the civil profile form to helicopters. The top combo comes from the helicopter document,
 * the operations from the helicopter list, and the form adds two yes/no switches and four heading
 * edits. ShowRecord fills these controls from a profile and enables them only for user or new
 * records. ValidateRecord runs the civil checks first, then writes the controls back and rejects a
 * blank heading. Visible headings depend on the operation and on whether the chosen helicopter has
 * wheels.
 */
#include "apx/profiles/helo_profile_form.h"

#include "apx/aircraft/helo_doc.h"
#include "apx/aircraft/helo_record.h"
#include "apx/core/text/general_helpers.h"
#include "apx/profiles/helo_profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

using apx::profiles::CTHProfile;

namespace {

// Field number whose code list decodes the helicopter's stored wheels index.
constexpr int kWheelsField = 11;
// Heading edits and their labels, paired by position in the order of VisibleHeadings and of the
// profile's headings.
constexpr int kHeadingEdits[] = {523, 524, 525, 526};
constexpr int kHeadingLabels[] = {622, 608, 609, 610};
// Indexes in the helicopter operations that VisibleHeadings tells apart; any other index shows
// every heading.
constexpr int kApp = 0, kDep = 1, kTax = 2;
constexpr const char* kNewHeading = "0.";

// Only user or new records may edit the switches and headings; null counts as neither.
bool IsUserOrNew(const apx::core::CTDbfObj* record) {
    return record != nullptr && (record->GetFlags() & (apx::core::kRecordUserData | apx::core::kRecordNew)) != 0;
}

// Index 1 of the no/yes list when on, 0 when off.
char CodeOf(bool on) { return apx::profiles::NoYesList().CodeAt(on ? 1 : 0); }

}  // namespace

IMPLEMENT_DYNCREATE(CHProfForm, CProfForm)

BEGIN_MESSAGE_MAP(CHProfForm, CProfForm)
ON_CBN_SELCHANGE(IDC_HPROF_HELO, OnAirplaneChange)
ON_CBN_SELCHANGE(IDC_HPROF_OP, OnOperationChange)
ON_UPDATE_COMMAND_UI(ID_EDIT_ADD_RECORD, OnUpdateAddRecord)
END_MESSAGE_MAP()

CHProfForm::CHProfForm() : CProfForm(IDD_HPROF_FORM, IDC_HPROF_HELO) {}

void CHProfForm::FillAircraftCombo() {
    auto& helicopters = GetDlgItemAs<CComboBox>(IDC_HPROF_HELO);
    // The combo is cleared even when the helicopter document is not open, which leaves it empty.
    helicopters.ResetContent();
    if (const CHeloDoc* doc = CHeloDoc::GetHeloDoc(1)) doc->FillKeyCombo(&helicopters, static_cast<const char*>(nullptr));
}

bool CHProfForm::IsAircraftDocument(const CDocument* doc) const { return dynamic_cast<const CHeloDoc*>(doc) != nullptr; }

unsigned CHProfForm::NoAircraftMessage() const { return IDS_NO_HELICOPTER; }

const apx::core::CodeList& CHProfForm::Operations() const { return apx::profiles::HeloOperationList(); }

void CHProfForm::OnInitialUpdate() {
    // Each heading edit takes at most the heading format's width.
    for (int id : kHeadingEdits) GetDlgItemAs<CEdit>(id).LimitText(apx::profiles::HeloHeadingFormat().GetWidth());
    CheckDlgButton(IDC_HPROF_DIRECTIVITY, BST_CHECKED);
    CheckDlgButton(IDC_HPROF_TRACK, BST_CHECKED);
    CProfForm::OnInitialUpdate();
}

// Approach shows only the landing headings and departure only the takeoff ones. Taxi of a wheeled
// helicopter shows the two ground headings, {true,false,true,false}. Taxi without wheels, and any
// other index, shows all four.
std::array<bool, 4> CHProfForm::VisibleHeadings(int operation, bool hasWheels) {
    switch (operation) {
    case kApp: return {false, false, true, true};
    case kDep: return {true, true, false, false};
    case kTax: return hasWheels ? std::array<bool, 4>{true, false, true, false} : std::array<bool, 4>{true, true, true, true};
    default: return {true, true, true, true};
    }
}

bool CHProfForm::SelectedHasWheels() const {
    const CHeloDoc* helicopters = CHeloDoc::GetHeloDoc(1);
    const CString id = SelectedAirplane();
    if (helicopters == nullptr || id.IsEmpty()) return false;
    const auto* helo = dynamic_cast<const apx::aircraft::CHelo*>(helicopters->FindRecord(id));
    // A closed document, an empty selection or a missing record counts as no wheels; otherwise
    // only the code 'Y' counts as wheeled.
    return helo != nullptr && apx::aircraft::HeloFieldList(kWheelsField).CodeAt(helo->wheels) == 'Y';
}

void CHProfForm::ShowHeadings(int operation) {
    const std::array<bool, 4> shown = VisibleHeadings(operation, SelectedHasWheels());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        GetDlgItem(kHeadingLabels[i])->ShowWindow(shown[i] ? SW_SHOW : SW_HIDE);
        GetDlgItem(kHeadingEdits[i])->ShowWindow(shown[i] ? SW_SHOW : SW_HIDE);
    }
}

void CHProfForm::ShowRecord(CTDbfObj* record) {
    CProfForm::ShowRecord(record);
    // With a null argument, the helicopter controls follow the current record.
    auto* profile = dynamic_cast<CTHProfile*>(record != nullptr ? record : GetCurrentRecord());
    // With no helicopter profile, the switches are cleared and disabled, the headings are reset,
    // and visibility follows the operation combo's selection.
    if (profile == nullptr) {
        CheckDlgButton(IDC_HPROF_DIRECTIVITY, BST_UNCHECKED);
        CheckDlgButton(IDC_HPROF_TRACK, BST_UNCHECKED);
        for (int id : kHeadingEdits) SetDlgItemText(id, kNewHeading);
        for (int id : {IDC_HPROF_DIRECTIVITY, IDC_HPROF_TRACK}) GetDlgItem(id)->EnableWindow(FALSE);
        GetDlgItem(IDC_HPROF_OP)->EnableWindow(FALSE);
        ShowHeadings(GetComboCurSel(this, IDC_HPROF_OP));
        return;
    }
    CheckDlgButton(IDC_HPROF_DIRECTIVITY, profile->useDirectivity == 'Y' ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_HPROF_TRACK, profile->useTrack == 'Y' ? BST_CHECKED : BST_UNCHECKED);
    for (std::size_t i = 0; i < profile->headings.size(); ++i) {
        CString heading = profile->headings[i];
        // Only the displayed copy is trimmed; the stored heading keeps its padding.
        apx::core::TrimBlanks(heading);
        SetDlgItemText(kHeadingEdits[i], heading);
    }
    const bool editable = IsUserOrNew(profile);
    for (int id : {IDC_HPROF_DIRECTIVITY, IDC_HPROF_TRACK}) GetDlgItem(id)->EnableWindow(editable);
    for (int id : kHeadingEdits) GetDlgItem(id)->EnableWindow(editable);
    ShowHeadings(Operations().IndexOfCode(profile->opCode));
}

int CHProfForm::ValidateRecord(CTDbfObj* record) {
    // The civil failing field is returned unchanged, and the record is untouched until the civil
    // checks pass.
    if (const int field = CProfForm::ValidateRecord(record); field != 0) return field;
    auto* profile = static_cast<CTHProfile*>(record);
    profile->useDirectivity = CodeOf(IsDlgButtonChecked(IDC_HPROF_DIRECTIVITY) == BST_CHECKED);
    profile->useTrack = CodeOf(IsDlgButtonChecked(IDC_HPROF_TRACK) == BST_CHECKED);
    for (std::size_t i = 0; i < profile->headings.size(); ++i) {
        CString heading;
        GetDlgItemText(kHeadingEdits[i], heading);
        // Returns kFirstHeadingField plus the position, e.g. +2 for the third heading; the
        // headings before it are already stored.
        if (apx::core::IsBlank(heading)) return apx::profiles::kFirstHeadingField + static_cast<int>(i);
        profile->headings[i] = heading;
    }
    profile->Normalize(true);
    return 0;
}

CStaticDoc::CTDbfObj* CHProfForm::NewRecordObject() {
    // Null when the civil form does not build a helicopter profile.
    auto* profile = dynamic_cast<CTHProfile*>(CProfForm::NewRecordObject());
    if (profile == nullptr) return nullptr;
    for (CString& heading : profile->headings) heading = kNewHeading;
    profile->useDirectivity = profile->useTrack = 'Y';
    return profile;
}

void CHProfForm::OnOperationChange() { ShowHeadings(GetComboCurSel(this, IDC_HPROF_OP)); }
