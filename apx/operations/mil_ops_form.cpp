#include "apx/operations/mil_ops_form.h"

#include <memory>

#include "apx/aircraft/mil_acft_doc.h"
#include "apx/airport/runway_docs.h"
#include "apx/airport/track_docs.h"
#include "apx/operations/mil_ops_doc.h"
#include "apx/operations/mil_ops_rows.h"
#include "apx/operations/ops_form_support.h"
#include "apx/profiles/profile_doc.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

using apx::operations::ComboCount;
using apx::operations::CTDbfMilOps;
using apx::operations::CTRwyMilOps;
using apx::operations::FormCombo;

IMPLEMENT_DYNAMIC(CMilOpsForm, CAPXFormView)
IMPLEMENT_DYNAMIC(CMilOpsRwyForm, CMilOpsForm)

BEGIN_MESSAGE_MAP(CMilOpsForm, CAPXFormView)
ON_CBN_SELCHANGE(CMilOpsForm::kAircraftCombo, OnAircraftChange)
ON_CBN_SELCHANGE(CMilOpsForm::kOperationCombo, OnOperationChange)
ON_UPDATE_COMMAND_UI(ID_EDIT_ADD_RECORD, OnUpdateAddRecord)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMilOpsRwyForm, CMilOpsForm)
ON_CBN_SELCHANGE(CMilOpsRwyForm::kRunwayCombo, OnRunwayChange)
END_MESSAGE_MAP()

CMilOpsDoc* CMilOpsForm::MilOpsDoc() const { return dynamic_cast<CMilOpsDoc*>(GetDocument()); }

bool CMilOpsForm::SelectedText(int id, CString& out) const { return apx::operations::SelectedComboText(this, id, out); }

void CMilOpsForm::SelectOrFirst(int id, const CString& text) { apx::operations::SelectTextOrFirst(this, id, text); }

void CMilOpsForm::FillPickList(int id) {
    if (id == ProfileComboId()) FillProfileList(id);
}

void CMilOpsForm::RefillKeepingSelection(int id) {
    CString selected;
    SelectedText(id, selected);
    FillPickList(id);
    SelectOrFirst(id, selected);
    EnableProfileControls();
}

// ---- Selection

BOOL CMilOpsForm::GetAircraftForOpType(CString& out, char code) const {
    const char current = GetOpCode();
    if (current == 0 || current != code) return FALSE;
    return GetCurrentAircraft(out);
}

BOOL CMilOpsForm::GetCurrentAircraft(CString& out) const { return SelectedText(AircraftComboId(), out); }

char CMilOpsForm::GetOpCode() const { return apx::operations::SelectedOperation(this, kOperationCombo); }

CString CMilOpsForm::StripToIdentifier(const CString& text) const {
    return apx::operations::MilAircraftFromComboText(text, apx::operations::kOpsAircraftCombo);
}

void CMilOpsForm::SetOperationCombo(char code) { apx::operations::SelectOperation(this, kOperationCombo, code); }

// ---- Pick lists

void CMilOpsForm::AddProfilesOf(CComboBox* combo, const CString& aircraft, char code, int control) {
    const CString prefix =
        apx::operations::AircraftId(aircraft) + CString(code, 1) + CString(apx::core::kKeyWildcard, 9);
    if (CMilOpsDoc* doc = MilOpsDoc()) doc->FillKeyCombo(combo, prefix, static_cast<unsigned>(control));
}

void CMilOpsForm::FillProfileList(int control) {
    CComboBox* combo = FormCombo(this, control);
    if (combo == nullptr) return;
    CString aircraft;
    if (!GetCurrentAircraft(aircraft)) {
        combo->ResetContent();
        return;
    }
    const char code = GetOpCode();
    if (code == 0 || CMilProfDoc::GetMilProfDoc(1) == nullptr) return;
    combo->ResetContent();
    AddProfilesOf(combo, StripToIdentifier(aircraft), code, control);
}

void CMilOpsForm::RefreshProfileSelection() {
    const int control = ProfileComboId();
    if (GetOpCode() == 0) {
        if (CComboBox* combo = FormCombo(this, control)) combo->ResetContent();
    } else {
        FillProfileList(control);
        CString text;
        if (const CTDbfObj* row = GetCurrentRecord()) row->GetComboText(text, static_cast<unsigned>(control));
        SelectOrFirst(control, text);
    }
    EnableProfileControls();
}

void CMilOpsForm::EnableProfileControls() {
    const BOOL any = ComboCount(this, ProfileComboId()) > 0;
    for (int id : {ProfileComboId(), static_cast<int>(kProfileLabel)})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(any && m_bControlsEnabled);
}

// ---- Framework

void CMilOpsForm::OnInitialUpdate() {
    if (CComboBox* operations = FormCombo(this, kOperationCombo)) {
        apx::operations::CivilOperationList().FillCombo(*operations);
        operations->SetCurSel(0);
        if (const auto* ops = dynamic_cast<const CTDbfMilOps*>(GetCurrentRecord())) SetOperationCombo(ops->opCode);
    }
    const int aircraftId = AircraftComboId();
    if (CComboBox* aircraft = FormCombo(this, aircraftId); aircraft != nullptr && MilOpsDoc() != nullptr) {
        MilOpsDoc()->FillKeyCombo(aircraft, nullptr, static_cast<unsigned>(aircraftId));
        aircraft->SetCurSel(aircraft->GetCount() > 0 ? 0 : -1);
    }
    CAPXFormView::OnInitialUpdate();
}

bool CMilOpsForm::SetListPattern(CTDbfMilOps& pattern) {
    CString aircraft;
    if (!GetCurrentAircraft(aircraft)) return false;
    pattern.SetAircraft(StripToIdentifier(aircraft));
    return true;
}

void CMilOpsForm::FillList(const CString* keyFilter) {
    if (keyFilter != nullptr) {
        CAPXFormView::FillList(keyFilter);
        return;
    }
    CMilOpsDoc* doc = MilOpsDoc();
    if (doc == nullptr) return;
    std::unique_ptr<CTDbfMilOps> pattern(doc->NewPatternRow(apx::core::kRecordUserData));
    if (!SetListPattern(*pattern)) {
        ClearRecordList();
        return;
    }
    CString key;
    pattern->GetIndexKey(key);
    CAPXFormView::FillList(&key);
    if (const auto* row = dynamic_cast<const CTDbfMilOps*>(GetCurrentRecord());
        row != nullptr && row->opCode != GetOpCode())
        SetOperationCombo(row->opCode);
    FillProfileList(ProfileComboId());
}

BOOL CMilOpsForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    if (dynamic_cast<CMilProfDoc*>(sender) != nullptr) {
        RefillKeepingSelection(ProfileComboId());
        return TRUE;
    }
    if (dynamic_cast<CMilAcftDoc*>(sender) != nullptr) {
        ChangeHint forCombo = *hint;
        forCombo.id = static_cast<unsigned>(AircraftComboId());
        return CAPXFormView::OnLookupHint(sender, &forCombo);
    }
    return CAPXFormView::OnLookupHint(sender, hint);
}

void CMilOpsForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    out.Empty();
    const auto* row = dynamic_cast<const CTDbfMilOps*>(record);
    if (row == nullptr) return;
    if (controlId == AircraftComboId())
        out = row->Aircraft();
    else
        row->GetComboText(out, static_cast<unsigned>(controlId));
}

BOOL CMilOpsForm::IsRecordOfView(const CTDbfObj* record) {
    const auto* row = dynamic_cast<const CTDbfMilOps*>(record);
    if (row == nullptr) return FALSE;
    if (apx::operations::IsKeyPattern(record)) return TRUE;
    CString aircraft;
    if (!GetCurrentAircraft(aircraft)) return ComboCount(this, AircraftComboId()) == 0;
    return StripToIdentifier(aircraft) == row->Aircraft();
}

bool CMilOpsForm::CurrentAircraftHasProfile(const CTDbfMilOps& row) const {
    CString aircraft;
    const CMilProfDoc* profiles = CMilProfDoc::GetMilProfDoc(1);
    if (profiles == nullptr || !GetCurrentAircraft(aircraft)) return false;
    const CString prefix = apx::operations::AircraftId(StripToIdentifier(aircraft)) + CString(row.opCode, 1) +
                           CString(apx::core::kKeyWildcard, 9);
    return profiles->CountRecordsWithKey(prefix, nullptr) != FALSE;
}

BOOL CMilOpsForm::PrepareRecordForPaste(CTDbfObj* record) {
    auto* row = dynamic_cast<CTDbfMilOps*>(record);
    const CStaticDoc* doc = GetTableDoc();
    CString aircraft;
    if (row == nullptr || doc == nullptr || !(doc->GetLocationFlags() & apx::app::kLocationStudy) ||
        !GetCurrentAircraft(aircraft) || !CurrentAircraftHasProfile(*row))
        return FALSE;
    const CString id = StripToIdentifier(aircraft);
    std::uint8_t flags = row->GetFlags() | apx::core::kRecordUserData;
    if (row->Aircraft() != id) flags |= apx::core::kRecordModified;
    row->SetAircraft(id);
    row->SetFlags(flags);
    return TRUE;
}

BOOL CMilOpsForm::IsControlEnabled(CWnd* child, BOOL enable) {
    if (child == nullptr || !enable) return enable;
    const int id = child->GetDlgCtrlID();
    if (id == ProfileComboId() || id == kProfileLabel) return ComboCount(this, ProfileComboId()) > 0;
    return enable;
}

void CMilOpsForm::RevertRecord() {
    const auto* row = dynamic_cast<const CTDbfMilOps*>(GetCurrentRecord());
    if (row != nullptr && !IsCurrentRecordNew() && row->opCode != GetOpCode()) {
        SetOperationCombo(row->opCode);
        RefreshProfileSelection();
    }
    CAPXFormView::RevertRecord();
}

void CMilOpsForm::OnAircraftChange() {
    OnLookupComboChange(AircraftComboId(), TRUE);
    EnableProfileControls();
}

void CMilOpsForm::OnOperationChange() { RefreshProfileSelection(); }

void CMilOpsForm::OnUpdateAddRecord(CCmdUI* ui) { ui->Enable(ComboCount(this, ProfileComboId()) > 0); }

// ---- CMilOpsRwyForm

CMilOpsRwyForm::CMilOpsRwyForm(UINT idTemplate) : CMilOpsForm(idTemplate) {
    const auto& list = apx::operations::CivilOperationList();
    const int at = list.IndexOfCode(apx::operations::kOverflightCode);
    m_overflightName = at >= 0 && at < list.GetCount() ? list.GetTextAt(at) : CString();
    m_overflightRunway = apx::operations::RunwayId(m_overflightName);
}

bool CMilOpsRwyForm::IsOverflightSelected() const {
    CString runway;
    return SelectedText(kRunwayCombo, runway) && runway == m_overflightRunway;
}

void CMilOpsRwyForm::FillTrackList(int control) {
    CComboBox* combo = FormCombo(this, control);
    if (combo == nullptr) return;
    CString runway;
    if (!SelectedText(kRunwayCombo, runway)) {
        combo->ResetContent();
        return;
    }
    if (const char code = GetOpCode(); code != 0)
        apx::operations::FillTrackCombo(combo, runway, code, static_cast<unsigned>(control));
}

void CMilOpsRwyForm::RefreshProfileSelection() {
    if (GetOpCode() == 0) {
        if (CComboBox* combo = FormCombo(this, kTrackCombo)) combo->ResetContent();
    } else {
        FillTrackList(kTrackCombo);
        CString text;
        if (const CTDbfObj* row = GetCurrentRecord()) row->GetComboText(text, apx::operations::kTrackSubCombo);
        SelectOrFirst(kTrackCombo, text);
    }
    CMilOpsForm::RefreshProfileSelection();
}

void CMilOpsRwyForm::EnableProfileControls() {
    CMilOpsForm::EnableProfileControls();
    const BOOL any = ComboCount(this, kTrackCombo) > 0;
    for (int id : {static_cast<int>(kTrackCombo), static_cast<int>(kTrackLabel)})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(any && m_bControlsEnabled);
}

void CMilOpsRwyForm::ApplyOverflight() {
    apx::operations::ApplyOverflightChoice(this, kOperationCombo, IsOverflightSelected(), m_overflightName);
}

void CMilOpsRwyForm::OnInitialUpdate() {
    if (CComboBox* runways = FormCombo(this, kRunwayCombo); runways != nullptr && MilOpsDoc() != nullptr) {
        runways->ResetContent();
        MilOpsDoc()->FillKeyCombo(runways, nullptr, kRunwayCombo);
        runways->AddString(m_overflightRunway);
        runways->SetCurSel(0);
    }
    CMilOpsForm::OnInitialUpdate();
}

bool CMilOpsRwyForm::SetListPattern(CTDbfMilOps& pattern) {
    if (!CMilOpsForm::SetListPattern(pattern)) return false;
    CComboBox* runways = FormCombo(this, kRunwayCombo);
    if (runways == nullptr || runways->GetCount() == 0) return false;
    if (runways->GetCurSel() < 0) runways->SetCurSel(0);
    CString runway;
    SelectedText(kRunwayCombo, runway);
    static_cast<CTRwyMilOps&>(pattern).runway = runway;
    return true;
}

void CMilOpsRwyForm::FillPickList(int id) {
    if (id == kTrackCombo)
        FillTrackList(id);
    else
        CMilOpsForm::FillPickList(id);
}

void CMilOpsRwyForm::FillList(const CString* keyFilter) {
    CMilOpsForm::FillList(keyFilter);
    if (keyFilter == nullptr) FillTrackList(kTrackCombo);
}

BOOL CMilOpsRwyForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    if (dynamic_cast<CTrackDoc*>(sender) != nullptr) {
        RefillKeepingSelection(kTrackCombo);
        return TRUE;
    }
    if (dynamic_cast<CRwyEndDoc*>(sender) != nullptr) {
        ChangeHint forCombo = *hint;
        forCombo.id = kRunwayCombo;
        return CAPXFormView::OnLookupHint(sender, &forCombo);
    }
    return CMilOpsForm::OnLookupHint(sender, hint);
}

BOOL CMilOpsRwyForm::ReplaceComboString(int id, const char* oldText, const char* newText) {
    CComboBox* runways = FormCombo(this, kRunwayCombo);
    if (id != kRunwayCombo || runways == nullptr) return CMilOpsForm::ReplaceComboString(id, oldText, newText);
    // The overflight runway stays last.
    CString selected;
    SelectedText(kRunwayCombo, selected);
    const int at = runways->FindStringExact(-1, m_overflightRunway);
    if (at >= 0) runways->DeleteString(static_cast<UINT>(at));
    const BOOL done = CMilOpsForm::ReplaceComboString(id, oldText, newText);
    runways->AddString(m_overflightRunway);
    if (selected == m_overflightRunway) runways->SetCurSel(runways->GetCount() - 1);
    return done;
}

void CMilOpsRwyForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    const auto* row = dynamic_cast<const CTRwyMilOps*>(record);
    if (controlId == kRunwayCombo && row != nullptr)
        out = row->runway;
    else
        CMilOpsForm::GetRecordText(out, record, controlId);
}

BOOL CMilOpsRwyForm::IsRecordOfView(const CTDbfObj* record) {
    if (!CMilOpsForm::IsRecordOfView(record)) return FALSE;
    const auto* row = dynamic_cast<const CTRwyMilOps*>(record);
    if (row == nullptr) return FALSE;
    if (apx::operations::IsKeyPattern(record)) return TRUE;
    CString runway;
    if (!SelectedText(kRunwayCombo, runway)) return ComboCount(this, kRunwayCombo) == 0;
    return row->runway == runway;
}

BOOL CMilOpsRwyForm::PrepareRecordForPaste(CTDbfObj* record) {
    auto* row = dynamic_cast<CTRwyMilOps*>(record);
    CString runway;
    if (row == nullptr || !SelectedText(kRunwayCombo, runway)) return FALSE;
    if ((row->runway == m_overflightRunway) != (runway == m_overflightRunway)) return FALSE;
    const CTrackDoc* tracks = CTrackDoc::GetOpen();
    const CString prefix = runway + CString(apx::operations::TrackOperation(row->opCode), 1) +
                           CString(apx::core::kKeyWildcard, 9);
    if (tracks == nullptr || !tracks->CountRecordsWithKey(prefix, nullptr)) return FALSE;
    if (!CMilOpsForm::PrepareRecordForPaste(record)) return FALSE;
    if (row->runway != runway) {
        row->runway = runway;
        row->SetFlags(row->GetFlags() | apx::core::kRecordModified);
    }
    return TRUE;
}

BOOL CMilOpsRwyForm::IsControlEnabled(CWnd* child, BOOL enable) {
    if (child == nullptr || !enable) return enable;
    const int id = child->GetDlgCtrlID();
    if (id == kOperationCombo) return !IsOverflightSelected();
    if (id == kTrackCombo || id == kTrackLabel) return ComboCount(this, kTrackCombo) > 0;
    return CMilOpsForm::IsControlEnabled(child, enable);
}

void CMilOpsRwyForm::OnRunwayChange() {
    if (!OnLookupComboChange(kRunwayCombo, TRUE)) return;
    ApplyOverflight();
    if (GetCurrentRecord() == nullptr) {
        CComboBox* operations = FormCombo(this, kOperationCombo);
        if (operations != nullptr && operations->GetCurSel() < 0) operations->SetCurSel(0);
        FillTrackList(kTrackCombo);
        SelectOrFirst(kTrackCombo, CString());
        FillProfileList(ProfileComboId());
        SelectOrFirst(ProfileComboId(), CString());
    }
    EnableProfileControls();
}

void CMilOpsRwyForm::OnUpdateAddRecord(CCmdUI* ui) {
    ui->Enable(ComboCount(this, kTrackCombo) > 0 && ComboCount(this, ProfileComboId()) > 0);
}
