#include "apx/operations/helo_ops_form.h"

#include <memory>
#include <vector>

#include "apx/aircraft/helo_doc.h"
#include "apx/airport/runway_docs.h"
#include "apx/airport/track_docs.h"
#include "apx/airport/track_record.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/flight_op_record.h"
#include "apx/operations/helo_flight_op_record.h"
#include "apx/operations/helo_ops_doc.h"
#include "apx/operations/ops_form_support.h"
#include "apx/operations/ops_rows.h"
#include "apx/profiles/helo_profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

using apx::operations::CTDbfOps;
using apx::operations::CTRwyOps;

namespace {

using apx::operations::ComboCount;
using apx::operations::FormCombo;

bool IsPattern(const apx::core::CTDbfObj* record) { return apx::operations::IsKeyPattern(record); }

}  // namespace

IMPLEMENT_DYNAMIC(CHOpsForm, CAPXFormView)
IMPLEMENT_DYNAMIC(COpsHelipadForm, CHOpsForm)

BEGIN_MESSAGE_MAP(CHOpsForm, CAPXFormView)
ON_CBN_SELCHANGE(CHOpsForm::kHelicopterCombo, OnHelicopterChange)
ON_CBN_SELCHANGE(CHOpsForm::kOperationCombo, OnOperationChange)
ON_UPDATE_COMMAND_UI(ID_EDIT_ADD_RECORD, OnUpdateAddRecord)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(COpsHelipadForm, CHOpsForm)
ON_CBN_SELCHANGE(COpsHelipadForm::kHelipadCombo, OnHelipadChange)
END_MESSAGE_MAP()

CHOpsDoc* CHOpsForm::OpsDoc() const { return dynamic_cast<CHOpsDoc*>(GetDocument()); }

bool CHOpsForm::SelectedText(int id, CString& out) const { return apx::operations::SelectedComboText(this, id, out); }

void CHOpsForm::SelectOrFirst(int id, const CString& text) { apx::operations::SelectTextOrFirst(this, id, text); }

void CHOpsForm::FillPickList(int id) {
    if (id == ProfileComboId()) FillProfileList(id);
}

void CHOpsForm::RefillKeepingSelection(int id) {
    CString selected;
    SelectedText(id, selected);
    FillPickList(id);
    SelectOrFirst(id, selected);
    EnableProfileControls();
}

// ---- Selection

BOOL CHOpsForm::GetAircraftForOpType(CString& out, char code, BOOL* pIsSub) const {
    const char current = GetOpCode();
    if (current == 0 || current != code) return FALSE;
    return GetCurrentAircraft(out, pIsSub);
}

BOOL CHOpsForm::GetCurrentAircraft(CString& out, BOOL* pIsSub) const {
    if (pIsSub != nullptr) *pIsSub = FALSE;
    return SelectedText(kHelicopterCombo, out) ? TRUE : FALSE;
}

CString CHOpsForm::StripToIdentifier(const CString& text) {
    return text.GetLength() == apx::operations::kAircraftWidth ? text : CString();
}

char CHOpsForm::GetOpCode() const {
    CString text;
    if (!SelectedText(kOperationCombo, text)) return 0;
    const auto& list = apx::operations::HeloOperationList();
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetTextAt(i) == text) return list.CodeAt(i);
    return 0;
}

void CHOpsForm::SetOperationCombo(char code) {
    CComboBox* combo = FormCombo(this, kOperationCombo);
    const CString text = apx::operations::HeloOperationText(code);
    if (combo != nullptr && !text.IsEmpty()) combo->SetCurSel(combo->FindStringExact(-1, text));
}

// ---- Pick lists

void CHOpsForm::FillProfileList(int control) {
    CComboBox* combo = FormCombo(this, control);
    if (combo == nullptr) return;
    CString helicopter;
    if (!GetCurrentAircraft(helicopter, nullptr)) {
        combo->ResetContent();
        return;
    }
    if (GetOpCode() == 0 || CHProfDoc::GetHProfDoc(1) == nullptr) return;
    FillProfilesOf(control, CurrentHelicopters());
}

std::vector<CString> CHOpsForm::CurrentHelicopters() const {
    CString helicopter;
    if (!GetCurrentAircraft(helicopter, nullptr)) return {};
    return {StripToIdentifier(helicopter)};
}

void CHOpsForm::FillProfilesOf(int control, const std::vector<CString>& helicopters) {
    CComboBox* combo = FormCombo(this, control);
    const char code = GetOpCode();
    CHOpsDoc* doc = OpsDoc();
    if (combo == nullptr || code == 0 || doc == nullptr) return;
    combo->ResetContent();
    for (const CString& one : helicopters) {
        const CString prefix =
            apx::operations::AircraftId(one) + CString(code, 1) + CString(apx::core::kKeyWildcard, 9);
        doc->FillKeyCombo(combo, prefix, static_cast<unsigned>(control));
    }
}

void CHOpsForm::RefreshProfileSelection() {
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

void CHOpsForm::EnableProfileControls() {
    const BOOL any = ComboCount(this, ProfileComboId()) > 0;
    for (int id : {ProfileComboId(), static_cast<int>(kProfileLabel)})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(any && m_bControlsEnabled);
}

// ---- Framework

void CHOpsForm::OnInitialUpdate() {
    if (CComboBox* operations = FormCombo(this, kOperationCombo)) {
        apx::operations::HeloOperationList().FillCombo(*operations);
        operations->SetCurSel(0);
        if (const auto* ops = dynamic_cast<const CTDbfOps*>(GetCurrentRecord())) SetOperationCombo(ops->opCode);
    }
    if (CComboBox* helicopters = FormCombo(this, kHelicopterCombo); helicopters != nullptr && OpsDoc() != nullptr) {
        OpsDoc()->FillKeyCombo(helicopters, nullptr, apx::operations::kHelicopterCombo);
        helicopters->SetCurSel(helicopters->GetCount() > 0 ? 0 : -1);
    }
    CAPXFormView::OnInitialUpdate();
}

bool CHOpsForm::SetListPattern(CTDbfOps& pattern) {
    CString helicopter;
    if (!GetCurrentAircraft(helicopter, nullptr)) return false;
    pattern.SetAircraft(StripToIdentifier(helicopter));
    return true;
}

void CHOpsForm::FillList(const CString* keyFilter) {
    if (keyFilter != nullptr) {
        CAPXFormView::FillList(keyFilter);
        return;
    }
    CHOpsDoc* doc = OpsDoc();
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

BOOL CHOpsForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    if (dynamic_cast<CHProfDoc*>(sender) != nullptr) {
        RefillKeepingSelection(ProfileComboId());
        return TRUE;
    }
    if (dynamic_cast<CHeloDoc*>(sender) != nullptr) {
        ChangeHint forCombo = *hint;
        forCombo.id = kHelicopterCombo;
        return CAPXFormView::OnLookupHint(sender, &forCombo);
    }
    return CAPXFormView::OnLookupHint(sender, hint);
}

void CHOpsForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    out.Empty();
    const auto* row = dynamic_cast<const CTDbfOps*>(record);
    if (row == nullptr) return;
    if (controlId == kHelicopterCombo) {
        out = row->Aircraft();
        return;
    }
    row->GetComboText(out, static_cast<unsigned>(controlId));
}

BOOL CHOpsForm::IsRecordOfView(const CTDbfObj* record) {
    const auto* row = dynamic_cast<const CTDbfOps*>(record);
    if (row == nullptr) return FALSE;
    if (IsPattern(record)) return TRUE;
    CString helicopter;
    if (!GetCurrentAircraft(helicopter, nullptr)) return ComboCount(this, kHelicopterCombo) == 0;
    return StripToIdentifier(helicopter) == row->Aircraft();
}

BOOL CHOpsForm::PrepareRecordForPaste(CTDbfObj* record) {
    auto* row = dynamic_cast<CTDbfOps*>(record);
    const CStaticDoc* doc = GetTableDoc();
    const CHProfDoc* profiles = CHProfDoc::GetHProfDoc(1);
    CString helicopter;
    if (row == nullptr || doc == nullptr || profiles == nullptr ||
        !(doc->GetLocationFlags() & apx::app::kLocationStudy) || !GetCurrentAircraft(helicopter, nullptr))
        return FALSE;
    const CString id = StripToIdentifier(helicopter);
    // Some helicopter of the form flies a profile of the row's operation.
    bool flown = false;
    for (const CString& one : CurrentHelicopters()) {
        const CString prefix =
            apx::operations::AircraftId(one) + CString(row->opCode, 1) + CString(apx::core::kKeyWildcard, 9);
        flown = flown || profiles->CountRecordsWithKey(prefix, nullptr) != FALSE;
    }
    if (!flown) return FALSE;
    std::uint8_t flags = row->GetFlags() | apx::core::kRecordUserData;
    if (row->Aircraft() != id) flags |= apx::core::kRecordModified;
    row->SetAircraft(id);
    row->SetFlags(flags);
    return TRUE;
}

BOOL CHOpsForm::IsControlEnabled(CWnd* child, BOOL enable) {
    if (child == nullptr || !enable) return enable;
    const int id = child->GetDlgCtrlID();
    if (id == ProfileComboId() || id == kProfileLabel) return ComboCount(this, ProfileComboId()) > 0;
    return enable;
}

void CHOpsForm::RevertRecord() {
    const auto* row = dynamic_cast<const CTDbfOps*>(GetCurrentRecord());
    if (row != nullptr && !IsCurrentRecordNew() && row->opCode != GetOpCode()) {
        SetOperationCombo(row->opCode);
        RefreshProfileSelection();
    }
    CAPXFormView::RevertRecord();
}

void CHOpsForm::OnHelicopterChange() {
    OnLookupComboChange(kHelicopterCombo, TRUE);
    EnableProfileControls();
}

void CHOpsForm::OnOperationChange() { RefreshProfileSelection(); }

void CHOpsForm::OnUpdateAddRecord(CCmdUI* ui) { ui->Enable(ComboCount(this, ProfileComboId()) > 0); }

// ---- COpsHelipadForm

COpsHelipadForm::COpsHelipadForm(UINT idTemplate)
    : CHOpsForm(idTemplate), m_overflightHelipad(apx::operations::OverflightRunway()) {
    m_overflightName = m_overflightHelipad;
    apx::core::TrimBlanks(m_overflightName);
}

bool COpsHelipadForm::IsOverflightSelected() const {
    CString helipad;
    return SelectedText(kHelipadCombo, helipad) && helipad == m_overflightHelipad;
}

void COpsHelipadForm::FillTrackList(int control) {
    CComboBox* combo = FormCombo(this, control);
    if (combo == nullptr) return;
    CString helipad;
    const char code = GetOpCode();
    if (!SelectedText(kHelipadCombo, helipad)) {
        combo->ResetContent();
        return;
    }
    if (code == 0 || OpsDoc() == nullptr) return;
    combo->ResetContent();
    OpsDoc()->FillKeyCombo(combo, helipad + CString(code, 1), static_cast<unsigned>(control));
}

void COpsHelipadForm::RefreshProfileSelection() {
    if (GetOpCode() == 0) {
        if (CComboBox* combo = FormCombo(this, kTrackCombo)) combo->ResetContent();
    } else {
        FillTrackList(kTrackCombo);
        CString text;
        if (const CTDbfObj* row = GetCurrentRecord()) row->GetComboText(text, apx::operations::kTrackSubCombo);
        SelectOrFirst(kTrackCombo, text);
    }
    CHOpsForm::RefreshProfileSelection();
}

void COpsHelipadForm::EnableProfileControls() {
    CHOpsForm::EnableProfileControls();
    const BOOL any = ComboCount(this, kTrackCombo) > 0;
    for (int id : {static_cast<int>(kTrackCombo), static_cast<int>(kTrackLabel)})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(any && m_bControlsEnabled);
}

void COpsHelipadForm::ApplyOverflight() {
    apx::operations::ApplyOverflightChoice(this, kOperationCombo, IsOverflightSelected(), m_overflightName);
}

void COpsHelipadForm::FillHelipads() {
    CComboBox* helipads = FormCombo(this, kHelipadCombo);
    if (helipads == nullptr || OpsDoc() == nullptr) return;
    helipads->ResetContent();
    OpsDoc()->FillKeyCombo(helipads, nullptr, apx::operations::kHelipadCombo);
    helipads->AddString(m_overflightHelipad);
    helipads->SetCurSel(0);
}

void COpsHelipadForm::OnInitialUpdate() {
    FillHelipads();
    CHOpsForm::OnInitialUpdate();
}

bool COpsHelipadForm::SetListPattern(CTDbfOps& pattern) {
    if (!CHOpsForm::SetListPattern(pattern)) return false;
    CComboBox* helipads = FormCombo(this, kHelipadCombo);
    if (helipads == nullptr || helipads->GetCount() == 0) return false;
    if (helipads->GetCurSel() < 0) helipads->SetCurSel(0);
    CString helipad;
    SelectedText(kHelipadCombo, helipad);
    static_cast<CTRwyOps&>(pattern).runway = helipad;
    return true;
}

void COpsHelipadForm::FillPickList(int id) {
    if (id == kTrackCombo)
        FillTrackList(id);
    else
        CHOpsForm::FillPickList(id);
}

void COpsHelipadForm::FillList(const CString* keyFilter) {
    CHOpsForm::FillList(keyFilter);
    if (keyFilter == nullptr) FillTrackList(kTrackCombo);
}

BOOL COpsHelipadForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    if (dynamic_cast<CTrackDoc*>(sender) != nullptr) {
        RefillKeepingSelection(kTrackCombo);
        return TRUE;
    }
    if (dynamic_cast<CRwyEndDoc*>(sender) != nullptr) {
        ChangeHint forCombo = *hint;
        forCombo.id = kHelipadCombo;
        return CAPXFormView::OnLookupHint(sender, &forCombo);
    }
    return CHOpsForm::OnLookupHint(sender, hint);
}

BOOL COpsHelipadForm::ReplaceComboString(int id, const char* oldText, const char* newText) {
    CComboBox* helipads = FormCombo(this, kHelipadCombo);
    if (id != kHelipadCombo || helipads == nullptr) return CHOpsForm::ReplaceComboString(id, oldText, newText);
    // The overflight helipad stays last.
    CString selected;
    SelectedText(kHelipadCombo, selected);
    const int at = helipads->FindStringExact(-1, m_overflightHelipad);
    if (at >= 0) helipads->DeleteString(static_cast<UINT>(at));
    const BOOL done = CHOpsForm::ReplaceComboString(id, oldText, newText);
    helipads->AddString(m_overflightHelipad);
    if (selected == m_overflightHelipad) helipads->SetCurSel(helipads->GetCount() - 1);
    return done;
}

void COpsHelipadForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    const auto* row = dynamic_cast<const CTRwyOps*>(record);
    if (controlId == kHelipadCombo && row != nullptr)
        out = row->runway;
    else
        CHOpsForm::GetRecordText(out, record, controlId);
}

BOOL COpsHelipadForm::IsRecordOfView(const CTDbfObj* record) {
    if (!CHOpsForm::IsRecordOfView(record)) return FALSE;
    const auto* row = dynamic_cast<const CTRwyOps*>(record);
    if (row == nullptr) return FALSE;
    if (IsPattern(record)) return TRUE;
    CString helipad;
    if (!SelectedText(kHelipadCombo, helipad)) return ComboCount(this, kHelipadCombo) == 0;
    return row->runway == helipad;
}

BOOL COpsHelipadForm::PrepareRecordForPaste(CTDbfObj* record) {
    auto* row = dynamic_cast<CTRwyOps*>(record);
    CString helipad;
    if (row == nullptr || !SelectedText(kHelipadCombo, helipad)) return FALSE;
    if ((row->runway == m_overflightHelipad) != (helipad == m_overflightHelipad)) return FALSE;
    const CTrackDoc* tracks = CTrackDoc::GetOpen();
    const CString prefix = helipad + CString(row->opCode, 1) + CString(apx::core::kKeyWildcard, 9);
    if (tracks == nullptr || !tracks->CountRecordsWithKey(prefix, nullptr)) return FALSE;
    if (!CHOpsForm::PrepareRecordForPaste(record)) return FALSE;
    if (row->runway != helipad) {
        row->runway = helipad;
        row->SetFlags(row->GetFlags() | apx::core::kRecordModified);
    }
    return TRUE;
}

BOOL COpsHelipadForm::IsLookupControl(int id, const CTDbfObj* record) {
    const auto control = static_cast<unsigned>(id);
    if (control >= apx::operations::kTrackSubCombo && control <= apx::operations::kTrackSubCombo + 2) {
        // The track's operation is not compared: the list holds the helipad's tracks.
        const auto* track = dynamic_cast<const apx::airport::CTTrack*>(record);
        CString helipad;
        return track != nullptr && GetOpCode() != 0 && SelectedText(kHelipadCombo, helipad) && track->runway == helipad;
    }
    if (control >= apx::operations::kProfileCombo && control <= apx::operations::kProfileCombo + 2) {
        const auto* profile = dynamic_cast<const apx::profiles::CTProfile*>(record);
        return profile != nullptr && GetOpCode() != 0 && profile->opCode == GetOpCode();
    }
    return CHOpsForm::IsLookupControl(id, record);
}

BOOL COpsHelipadForm::IsControlEnabled(CWnd* child, BOOL enable) {
    if (child == nullptr || !enable) return enable;
    const int id = child->GetDlgCtrlID();
    if (id == kOperationCombo) return !IsOverflightSelected();
    if (id == kTrackCombo || id == kTrackLabel) return ComboCount(this, kTrackCombo) > 0;
    return CHOpsForm::IsControlEnabled(child, enable);
}

void COpsHelipadForm::OnHelipadChange() {
    if (!OnLookupComboChange(kHelipadCombo, TRUE)) return;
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

void COpsHelipadForm::OnUpdateAddRecord(CCmdUI* ui) {
    ui->Enable(ComboCount(this, kTrackCombo) > 0 && ComboCount(this, ProfileComboId()) > 0);
}
