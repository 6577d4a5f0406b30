#include "apx/operations/ops_form.h"

#include <memory>
#include <vector>

#include "apx/airport/runway_docs.h"
#include "apx/airport/track_docs.h"
#include "apx/airport/track_record.h"
#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/acft_sub_doc.h"
#include "apx/aircraft/acft_sub_record.h"
#include "apx/app/doc_lists.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/ops_doc.h"
#include "apx/operations/ops_form_support.h"
#include "apx/operations/ops_rows.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

using apx::operations::CTDbfOps;
using apx::operations::CTRwyOps;

namespace {

constexpr const char* kAircraftMark = "(s)";
using apx::operations::ComboCount;
using apx::operations::FormCombo;

CComboBox* Combo(const CWnd* form, int id) { return FormCombo(form, id); }
int Count(const CWnd* form, int id) { return ComboCount(form, id); }
bool IsPattern(const apx::core::CTDbfObj* record) { return apx::operations::IsKeyPattern(record); }

}  // namespace

IMPLEMENT_DYNAMIC(COpsForm, CAPXFormView)
IMPLEMENT_DYNAMIC(COpsRwyForm, COpsForm)

BEGIN_MESSAGE_MAP(COpsForm, CAPXFormView)
ON_CBN_SELCHANGE(COpsForm::kAircraftCombo, OnAircraftChange)
ON_CBN_SELCHANGE(COpsForm::kOperationCombo, OnOperationChange)
ON_UPDATE_COMMAND_UI(ID_EDIT_ADD_RECORD, OnUpdateAddRecord)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(COpsRwyForm, COpsForm)
ON_CBN_SELCHANGE(COpsRwyForm::kRunwayCombo, OnRunwayChange)
END_MESSAGE_MAP()

COpsDoc* COpsForm::OpsDoc() const { return dynamic_cast<COpsDoc*>(GetDocument()); }

bool COpsForm::SelectedText(int id, CString& out) const { return apx::operations::SelectedComboText(this, id, out); }

void COpsForm::SelectOrFirst(int id, const CString& text) { apx::operations::SelectTextOrFirst(this, id, text); }

void COpsForm::FillPickList(int id) {
    if (id == ProfileComboId()) FillProfileList(id);
}

void COpsForm::RefillKeepingSelection(int id) {
    CString selected;
    SelectedText(id, selected);
    FillPickList(id);
    SelectOrFirst(id, selected);
    EnableProfileControls();
}

// ---- Selection

BOOL COpsForm::GetAircraftForOpType(CString& out, char code, BOOL* pIsSub) const {
    const char current = GetOpCode();
    if (current == 0 || current != code) return FALSE;
    return GetCurrentAircraft(out, pIsSub);
}

BOOL COpsForm::GetCurrentAircraft(CString& out, BOOL* pIsSub) const {
    if (!SelectedText(kAircraftCombo, out)) return FALSE;
    const CString rest = out.GetLength() > apx::operations::kAircraftWidth ? out.Mid(apx::operations::kAircraftWidth)
                                                                          : CString();
    if (pIsSub != nullptr) *pIsSub = !rest.IsEmpty() && rest != kAircraftMark;
    return TRUE;
}

char COpsForm::GetOpCode() const { return apx::operations::SelectedOperation(this, kOperationCombo); }

void COpsForm::SetOperationCombo(char code) { apx::operations::SelectOperation(this, kOperationCombo, code); }

// ---- Pick lists

void COpsForm::FillProfileList(int control) {
    CComboBox* combo = Combo(this, control);
    if (combo == nullptr) return;
    CString aircraft;
    BOOL isSub = FALSE;
    if (!GetCurrentAircraft(aircraft, &isSub)) {
        combo->ResetContent();
        return;
    }
    const char code = GetOpCode();
    COpsDoc* doc = OpsDoc();
    if (code == 0 || doc == nullptr || CProfDoc::GetProfDoc(1) == nullptr) return;
    combo->ResetContent();
    const CString id = apx::operations::StripToIdentifier(aircraft);
    std::vector<CString> ids;
    if (isSub)
        doc->GetSubstitutionAircraft(ids, id);
    else
        ids.push_back(id);
    FillProfilesOf(control, ids);
}

void COpsForm::FillProfilesOf(int control, const std::vector<CString>& aircraft) {
    CComboBox* combo = Combo(this, control);
    const char code = GetOpCode();
    COpsDoc* doc = OpsDoc();
    if (combo == nullptr || code == 0 || doc == nullptr) return;
    combo->ResetContent();
    for (const CString& one : aircraft) {
        const CString prefix = apx::operations::AircraftId(one) + CString(code, 1) +
                               CString(apx::core::kKeyWildcard, 9);
        doc->FillKeyCombo(combo, prefix, static_cast<unsigned>(control));
    }
}

void COpsForm::FillSubstitutionProfileList(int control) {
    CString aircraft;
    BOOL isSub = FALSE;
    if (GetCurrentAircraft(aircraft, &isSub) && isSub) {
        FillProfileList(control);
    } else if (CComboBox* combo = Combo(this, control)) {
        combo->ResetContent();
    }
}

void COpsForm::RefreshProfileSelection() {
    const int control = ProfileComboId();
    if (GetOpCode() == 0) {
        if (CComboBox* combo = Combo(this, control)) combo->ResetContent();
    } else {
        FillProfileList(control);
        CString text;
        if (const CTDbfObj* row = GetCurrentRecord()) row->GetComboText(text, static_cast<unsigned>(control));
        SelectOrFirst(control, text);
    }
    EnableProfileControls();
}

void COpsForm::EnableProfileControls() {
    const BOOL any = Count(this, ProfileComboId()) > 0;
    for (int id : {ProfileComboId(), static_cast<int>(kProfileLabel)})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(any && m_bControlsEnabled);
}

// ---- Framework

void COpsForm::OnInitialUpdate() {
    if (CComboBox* operations = Combo(this, kOperationCombo)) {
        apx::operations::CivilOperationList().FillCombo(*operations);
        const CTDbfObj* row = GetCurrentRecord();
        operations->SetCurSel(0);
        if (const auto* ops = dynamic_cast<const CTDbfOps*>(row)) SetOperationCombo(ops->opCode);
    }
    if (CComboBox* aircraft = Combo(this, kAircraftCombo); aircraft != nullptr && OpsDoc() != nullptr) {
        OpsDoc()->FillKeyCombo(aircraft, nullptr, kAircraftCombo);
        aircraft->SetCurSel(aircraft->GetCount() > 0 ? 0 : -1);
    }
    CAPXFormView::OnInitialUpdate();
}

bool COpsForm::SetListPattern(CTDbfOps& pattern) {
    CString aircraft;
    if (!GetCurrentAircraft(aircraft, nullptr)) return false;
    pattern.SetAircraft(apx::operations::StripToIdentifier(aircraft));
    return true;
}

void COpsForm::FillList(const CString* keyFilter) {
    if (keyFilter != nullptr) {
        CAPXFormView::FillList(keyFilter);
        return;
    }
    COpsDoc* doc = OpsDoc();
    if (doc == nullptr) return;
    std::unique_ptr<CTDbfOps> pattern(doc->NewPatternRow(apx::core::kRecordUserData));
    if (!SetListPattern(*pattern)) {
        ClearRecordList();
        return;
    }
    CString key;
    pattern->GetIndexKey(key);
    CAPXFormView::FillList(&key);
    if (const auto* row = dynamic_cast<const CTDbfOps*>(GetCurrentRecord()); row != nullptr && row->opCode != GetOpCode())
        SetOperationCombo(row->opCode);
    FillProfileList(ProfileComboId());
}

BOOL COpsForm::OnSubstitutionHint(CDocument* sender, ChangeHint* hint) {
    const auto* now = dynamic_cast<const apx::aircraft::CTAcftSub*>(hint->record);
    if (now == nullptr) return CAPXFormView::OnLookupHint(sender, hint);
    CString id;
    now->GetKey(id);
    if (hint->kind == ChangeHint::kReload) {
        CString current;
        BOOL isSub = FALSE;
        if (GetCurrentAircraft(current, &isSub) && isSub && current.Left(apx::operations::kAircraftWidth) == id) {
            // The document still holds the old aircraft: the new ones come with the hint.
            CString selected;
            SelectedText(ProfileComboId(), selected);
            FillProfilesOf(ProfileComboId(), now->UsedIds());
            SelectOrFirst(ProfileComboId(), selected);
            EnableProfileControls();
        }
        return TRUE;
    }
    if (hint->kind != ChangeHint::kReplaced) return TRUE;
    // The old identifier's entry gives way to the new one's, with its first aircraft as listed.
    CComboBox* combo = Combo(this, kAircraftCombo);
    const auto* old = dynamic_cast<const apx::aircraft::CTAcftSub*>(hint->second);
    if (combo == nullptr || old == nullptr) return TRUE;
    CString oldId;
    old->GetKey(oldId);
    const int at = combo->FindString(-1, oldId);
    const bool wasSelected = at >= 0 && combo->GetCurSel() == at;
    if (at >= 0) combo->DeleteString(static_cast<UINT>(at));
    CString text;
    now->GetAircraftComboText(text, kAircraftCombo);
    const int added = combo->AddString(text);
    if (wasSelected) combo->SetCurSel(added);
    return TRUE;
}

BOOL COpsForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    if (dynamic_cast<CAcftSubDoc*>(sender) != nullptr) return OnSubstitutionHint(sender, hint);
    if (dynamic_cast<CProfDoc*>(sender) != nullptr) {
        RefillKeepingSelection(ProfileComboId());
        return TRUE;
    }
    if (dynamic_cast<CAcftDoc*>(sender) != nullptr) {
        ChangeHint forCombo = *hint;
        forCombo.id = kAircraftCombo;
        return CAPXFormView::OnLookupHint(sender, &forCombo);
    }
    return CAPXFormView::OnLookupHint(sender, hint);
}

void COpsForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    out.Empty();
    const auto* row = dynamic_cast<const CTDbfOps*>(record);
    if (row == nullptr) return;
    if (controlId == kAircraftCombo) {
        // A substitution's entry carries its first aircraft.
        const CComboBox* combo = Combo(this, kAircraftCombo);
        const int at = combo != nullptr ? combo->FindString(-1, row->Aircraft()) : -1;
        if (at >= 0) {
            combo->GetLBText(at, out);
            return;
        }
    }
    row->GetComboText(out, static_cast<unsigned>(controlId));
}

BOOL COpsForm::IsRecordOfView(const CTDbfObj* record) {
    const auto* row = dynamic_cast<const CTDbfOps*>(record);
    if (row == nullptr) return FALSE;
    if (IsPattern(record)) return TRUE;
    CString aircraft;
    if (!GetCurrentAircraft(aircraft, nullptr)) return Count(this, kAircraftCombo) == 0;
    return apx::operations::StripToIdentifier(aircraft) == row->Aircraft();
}

bool COpsForm::CurrentAircraftHasProfile(const CTDbfOps& row) const {
    CString aircraft;
    BOOL isSub = FALSE;
    const CProfDoc* profiles = CProfDoc::GetProfDoc(1);
    if (profiles == nullptr || !GetCurrentAircraft(aircraft, &isSub)) return false;
    const CString id = apx::operations::StripToIdentifier(aircraft);
    std::vector<CString> ids;
    if (isSub && OpsDoc() != nullptr)
        OpsDoc()->GetSubstitutionAircraft(ids, id);
    else
        ids.push_back(id);
    for (const CString& one : ids) {
        const CString prefix = apx::operations::AircraftId(one) + CString(row.opCode, 1) +
                               CString(apx::core::kKeyWildcard, 9);
        if (profiles->CountRecordsWithKey(prefix, nullptr)) return true;
    }
    return false;
}

BOOL COpsForm::PrepareRecordForPaste(CTDbfObj* record) {
    auto* row = dynamic_cast<CTDbfOps*>(record);
    const CStaticDoc* doc = GetTableDoc();
    CString aircraft;
    if (row == nullptr || doc == nullptr || !(doc->GetLocationFlags() & apx::app::kLocationStudy) ||
        !GetCurrentAircraft(aircraft, nullptr) || !CurrentAircraftHasProfile(*row))
        return FALSE;
    const CString id = apx::operations::StripToIdentifier(aircraft);
    std::uint8_t flags = row->GetFlags() | apx::core::kRecordUserData;
    if (row->Aircraft() != id) flags |= apx::core::kRecordModified;
    row->SetAircraft(id);
    row->SetFlags(flags);
    return TRUE;
}

BOOL COpsForm::IsControlEnabled(CWnd* child, BOOL enable) {
    if (child == nullptr || !enable) return enable;
    const int id = child->GetDlgCtrlID();
    if (id == ProfileComboId() || id == kProfileLabel) return Count(this, ProfileComboId()) > 0;
    return enable;
}

void COpsForm::RevertRecord() {
    const auto* row = dynamic_cast<const CTDbfOps*>(GetCurrentRecord());
    if (row != nullptr && !IsCurrentRecordNew() && row->opCode != GetOpCode()) {
        SetOperationCombo(row->opCode);
        RefreshProfileSelection();
    }
    CAPXFormView::RevertRecord();
}

void COpsForm::OnAircraftChange() {
    OnLookupComboChange(kAircraftCombo, TRUE);
    EnableProfileControls();
}

void COpsForm::OnOperationChange() { RefreshProfileSelection(); }

void COpsForm::OnUpdateAddRecord(CCmdUI* ui) { ui->Enable(Count(this, ProfileComboId()) > 0); }

// ---- COpsRwyForm

COpsRwyForm::COpsRwyForm(UINT idTemplate) : COpsForm(idTemplate) {
    const auto& list = apx::operations::CivilOperationList();
    m_overflightName = list.GetTextAt(list.IndexOfCode(apx::operations::kOverflightCode));
    m_overflightRunway = apx::operations::RunwayId(m_overflightName);
}

bool COpsRwyForm::IsOverflightSelected() const {
    CString runway;
    return SelectedText(kRunwayCombo, runway) && runway == m_overflightRunway;
}

void COpsRwyForm::FillTrackList(int control) {
    CComboBox* combo = Combo(this, control);
    if (combo == nullptr) return;
    CString runway;
    const char code = GetOpCode();
    if (!SelectedText(kRunwayCombo, runway)) {
        combo->ResetContent();
        return;
    }
    if (code == 0 || OpsDoc() == nullptr) return;
    combo->ResetContent();
    OpsDoc()->FillKeyCombo(combo, runway + CString(code, 1), static_cast<unsigned>(control));
}

void COpsRwyForm::RefreshProfileSelection() {
    if (GetOpCode() == 0) {
        if (CComboBox* combo = Combo(this, kTrackCombo)) combo->ResetContent();
    } else {
        FillTrackList(kTrackCombo);
        CString text;
        if (const CTDbfObj* row = GetCurrentRecord()) row->GetComboText(text, apx::operations::kTrackSubCombo);
        SelectOrFirst(kTrackCombo, text);
    }
    COpsForm::RefreshProfileSelection();
}

void COpsRwyForm::EnableProfileControls() {
    COpsForm::EnableProfileControls();
    const BOOL any = Count(this, kTrackCombo) > 0;
    for (int id : {static_cast<int>(kTrackCombo), static_cast<int>(kTrackLabel)})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(any && m_bControlsEnabled);
}

void COpsRwyForm::ApplyOverflight() {
    apx::operations::ApplyOverflightChoice(this, kOperationCombo, IsOverflightSelected(), m_overflightName);
}

void COpsRwyForm::OnInitialUpdate() {
    if (CComboBox* runways = Combo(this, kRunwayCombo); runways != nullptr && OpsDoc() != nullptr) {
        runways->ResetContent();
        OpsDoc()->FillKeyCombo(runways, nullptr, kRunwayCombo);
        runways->AddString(m_overflightRunway);
        runways->SetCurSel(0);
    }
    COpsForm::OnInitialUpdate();
}

bool COpsRwyForm::SetListPattern(CTDbfOps& pattern) {
    if (!COpsForm::SetListPattern(pattern)) return false;
    CComboBox* runways = Combo(this, kRunwayCombo);
    if (runways == nullptr || runways->GetCount() == 0) return false;
    if (runways->GetCurSel() < 0) runways->SetCurSel(0);
    CString runway;
    SelectedText(kRunwayCombo, runway);
    static_cast<CTRwyOps&>(pattern).runway = runway;
    return true;
}

void COpsRwyForm::FillPickList(int id) {
    if (id == kTrackCombo)
        FillTrackList(id);
    else
        COpsForm::FillPickList(id);
}

void COpsRwyForm::FillList(const CString* keyFilter) {
    COpsForm::FillList(keyFilter);
    if (keyFilter == nullptr) FillTrackList(kTrackCombo);
}

BOOL COpsRwyForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    if (dynamic_cast<CTrackDoc*>(sender) != nullptr) {
        RefillKeepingSelection(kTrackCombo);
        return TRUE;
    }
    if (dynamic_cast<CRwyEndDoc*>(sender) != nullptr) {
        ChangeHint forCombo = *hint;
        forCombo.id = kRunwayCombo;
        return CAPXFormView::OnLookupHint(sender, &forCombo);
    }
    return COpsForm::OnLookupHint(sender, hint);
}

BOOL COpsRwyForm::ReplaceComboString(int id, const char* oldText, const char* newText) {
    CComboBox* runways = Combo(this, kRunwayCombo);
    if (id != kRunwayCombo || runways == nullptr) return COpsForm::ReplaceComboString(id, oldText, newText);
    // The overflight runway stays last.
    CString selected;
    SelectedText(kRunwayCombo, selected);
    const int at = runways->FindStringExact(-1, m_overflightRunway);
    if (at >= 0) runways->DeleteString(static_cast<UINT>(at));
    const BOOL done = COpsForm::ReplaceComboString(id, oldText, newText);
    runways->AddString(m_overflightRunway);
    if (selected == m_overflightRunway) runways->SetCurSel(runways->GetCount() - 1);
    return done;
}

void COpsRwyForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    const auto* row = dynamic_cast<const CTRwyOps*>(record);
    if (controlId == kRunwayCombo && row != nullptr)
        out = row->runway;
    else
        COpsForm::GetRecordText(out, record, controlId);
}

BOOL COpsRwyForm::IsRecordOfView(const CTDbfObj* record) {
    if (!COpsForm::IsRecordOfView(record)) return FALSE;
    const auto* row = dynamic_cast<const CTRwyOps*>(record);
    if (row == nullptr) return FALSE;
    if (IsPattern(record)) return TRUE;
    CString runway;
    if (!SelectedText(kRunwayCombo, runway)) return Count(this, kRunwayCombo) == 0;
    return row->runway == runway;
}

BOOL COpsRwyForm::PrepareRecordForPaste(CTDbfObj* record) {
    auto* row = dynamic_cast<CTRwyOps*>(record);
    CString runway;
    if (row == nullptr || !SelectedText(kRunwayCombo, runway)) return FALSE;
    if ((row->runway == m_overflightRunway) != (runway == m_overflightRunway)) return FALSE;
    const CTrackDoc* tracks = CTrackDoc::GetOpen();
    const CString prefix = runway + CString(apx::operations::TrackOperation(row->opCode), 1) +
                           CString(apx::core::kKeyWildcard, 9);
    if (tracks == nullptr || !tracks->CountRecordsWithKey(prefix, nullptr)) return FALSE;
    if (!COpsForm::PrepareRecordForPaste(record)) return FALSE;
    if (row->runway != runway) {
        row->runway = runway;
        row->SetFlags(row->GetFlags() | apx::core::kRecordModified);
    }
    return TRUE;
}

BOOL COpsRwyForm::IsLookupControl(int id, const CTDbfObj* record) {
    const auto control = static_cast<unsigned>(id);
    if (control >= apx::operations::kTrackSubCombo && control <= apx::operations::kTrackSubCombo + 2) {
        const auto* track = dynamic_cast<const apx::airport::CTTrack*>(record);
        CString runway;
        if (track == nullptr || !SelectedText(kRunwayCombo, runway)) return FALSE;
        return apx::operations::TrackOperation(track->operation) == apx::operations::TrackOperation(GetOpCode()) &&
               track->runway == runway;
    }
    if (control >= apx::operations::kProfileCombo && control <= apx::operations::kProfileCombo + 2) {
        const auto* profile = dynamic_cast<const apx::profiles::CTProfile*>(record);
        return profile != nullptr && GetOpCode() != 0 && profile->opCode == GetOpCode();
    }
    return COpsForm::IsLookupControl(id, record);
}

BOOL COpsRwyForm::IsControlEnabled(CWnd* child, BOOL enable) {
    if (child == nullptr || !enable) return enable;
    const int id = child->GetDlgCtrlID();
    if (id == kOperationCombo) return !IsOverflightSelected();
    if (id == kTrackCombo || id == kTrackLabel) return Count(this, kTrackCombo) > 0;
    return COpsForm::IsControlEnabled(child, enable);
}

void COpsRwyForm::OnRunwayChange() {
    if (!OnLookupComboChange(kRunwayCombo, TRUE)) return;
    ApplyOverflight();
    if (GetCurrentRecord() == nullptr) {
        CComboBox* operations = Combo(this, kOperationCombo);
        if (operations != nullptr && operations->GetCurSel() < 0) operations->SetCurSel(0);
        FillTrackList(kTrackCombo);
        SelectOrFirst(kTrackCombo, CString());
        FillProfileList(ProfileComboId());
        SelectOrFirst(ProfileComboId(), CString());
    }
    EnableProfileControls();
}

void COpsRwyForm::OnUpdateAddRecord(CCmdUI* ui) {
    ui->Enable(Count(this, kTrackCombo) > 0 && Count(this, ProfileComboId()) > 0);
}
