/*
 * Edits airport operation rows one aircraft at a time, through combos for aircraft kind, aircraft,
 * operation and stage, plus three count edits. The kind combo decides which aircraft list and
 * which operation code list fill the other combos. The selected aircraft filters the record list
 * through a pattern row's index key. The selected aircraft and operation decide which profile
 * stages the stage combo offers. Record display, validation and new rows read and write the same
 * controls, and document change hints refill the aircraft or stage list while keeping the current
 * pick.
 */
#include "apx/operations/airport_ops_form.h"

#include <memory>
#include <vector>

#include "apx/aircraft/helo_doc.h"
#include "apx/aircraft/mil_acft_doc.h"
#include "apx/app/doc_lists.h"
#include "apx/app/study_app.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/code_list.h"
#include "apx/operations/airport_ops_doc.h"
#include "apx/operations/airport_ops_record.h"
#include "apx/operations/ops_form_support.h"
#include "apx/operations/ops_rows.h"
#include "apx/profiles/helo_profile_doc.h"
#include "apx/profiles/profile_doc.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/winapp.h"

using apx::operations::CTAprtOp;

namespace {

// Suffix of a standard airplane's entry in the aircraft list; any other text after the identifier
// marks a substitution.
constexpr const char* kStandardMark = "(s)";
// The day, evening and night edits, in the order the period helpers read and write them.
constexpr int kCountEdits[] = {CAprtOpsForm::kDayEdit, CAprtOpsForm::kEveningEdit, CAprtOpsForm::kNightEdit};
// Kind values are selection indexes of the kind combo; any other value is treated as civil.
constexpr int kMilitary = 1;
constexpr int kHelicopter = 2;

// Helicopters have their own operation codes, while the civil and military kinds share the civil
// list.
const apx::core::CodeList& OperationsOf(int kind) {
    return kind == kHelicopter ? apx::operations::HeloOperationList() : apx::operations::CivilOperationList();
}

// The profile document of a kind: the civil one when open, the others found or opened.
CProfDoc* ProfilesOf(int kind) {
    // Any kind other than military or helicopter takes the civil profile document, which is only
    // looked up and never opened here.
    if (kind != kMilitary && kind != kHelicopter) return CProfDoc::GetProfDoc(1);
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    if (app == nullptr) return nullptr;
    return dynamic_cast<CProfDoc*>(
        app->OpenDocumentById(apx::app::kListStudy, kind == kMilitary ? IDR_MIL_PROFILE_TEMPLATE : IDR_HELICOPTER_PROFILE_IDENTIFIERS));
}

// The stages are offered only while every kind's profile table can be had.
bool AllProfilesOpen() {
    // ProfilesOf may open the military and helicopter documents, so this check can open them as a
    // side effect.
    return ProfilesOf(0) != nullptr && ProfilesOf(kMilitary) != nullptr && ProfilesOf(kHelicopter) != nullptr;
}

}  // namespace

IMPLEMENT_DYNCREATE(CAprtOpsForm, CAPXFormView)

BEGIN_MESSAGE_MAP(CAprtOpsForm, CAPXFormView)
ON_CBN_SELCHANGE(CAprtOpsForm::kAircraftCombo, OnAircraftChange)
ON_CBN_SELCHANGE(CAprtOpsForm::kOperationCombo, OnOperationChange)
ON_CBN_SELCHANGE(IDC_APRT_TYPE, OnTypeChange)
END_MESSAGE_MAP()

CAprtOpsForm::CAprtOpsForm() : CAPXFormView(IDD_AIRPORT_OPS_FORM) {}

// Null when the form's document is not a COpsAprtDoc, so callers check the result before use.
COpsAprtDoc* CAprtOpsForm::AprtDoc() const { return dynamic_cast<COpsAprtDoc*>(GetDocument()); }

bool CAprtOpsForm::SelectedText(int id, CString& out) const {
    out.Empty();
    // Returns false when nothing is selected; out is emptied first so it never keeps a stale
    // value.
    return GetComboCurSelText(this, id, out) >= 0;
}

void CAprtOpsForm::SelectOrFirst(int id, const CString& text) {
    auto& combo = GetDlgItemAs<CComboBox>(id);
    // An empty text is not searched, so it falls back the same way as a text that is not in the
    // list.
    const int at = text.IsEmpty() ? -1 : combo.FindStringExact(-1, text);
    // Falls back to the first entry, or to no selection when the combo is empty.
    combo.SetCurSel(at >= 0 ? at : (combo.GetCount() > 0 ? 0 : -1));
}

// ---- Selection

int CAprtOpsForm::GetKind() const {
    // No selection reads as the civil kind.
    const int kind = GetDlgItemAs<CComboBox>(IDC_APRT_TYPE).GetCurSel();
    return kind < 0 ? 0 : kind;
}

BOOL CAprtOpsForm::GetAircraftForOpType(CString& out, char code, BOOL* pIsSub) const {
    // Reports the aircraft only when the selected operation is shown for the given code; otherwise
    // returns FALSE and leaves out as it was.
    return apx::operations::ShowsOperation(GetOpCode(), code) ? GetCurrentAircraft(out, pIsSub)
                                                              : FALSE;
}

BOOL CAprtOpsForm::GetCurrentAircraft(CString& out, BOOL* pIsSub) const {
    if (!SelectedText(kAircraftCombo, out)) return FALSE;
    // Entries of standard airplanes carry a mark, those of substitutions their first aircraft.
    const CString rest = out.Mid(apx::operations::kAircraftWidth);
    // An empty rest, or exactly the standard mark, gives FALSE; any other suffix, such as a
    // substitution's first aircraft, gives TRUE.
    if (pIsSub != nullptr) *pIsSub = !rest.IsEmpty() && rest != kStandardMark;
    return TRUE;
}

char CAprtOpsForm::GetOpCode() const {
    CString text;
    if (!SelectedText(kOperationCombo, text)) return 0;
    // The combo holds texts, so the code is found by matching the text in the kind's list; the
    // result is 0 when no entry matches.
    const apx::core::CodeList& list = OperationsOf(GetKind());
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetTextAt(i) == text) return list.CodeAt(i);
    return 0;
}

void CAprtOpsForm::AircraftEntry(CString& out, const CTAprtOp& row) const {
    // A civil airplane's or substitution's entry carries more than the identifier.
    const auto& aircraft = GetDlgItemAs<CComboBox>(kAircraftCombo);
    // FindString matches by prefix, so the bare identifier finds the full entry that carries the
    // standard mark or a substitution's aircraft.
    const int at = aircraft.FindString(-1, row.Aircraft());
    // Without a matching entry the row's own combo text is used, so the result need not be in the
    // list.
    if (at >= 0)
        aircraft.GetLBText(at, out);
    else
        row.GetComboText(out, kAircraftCombo);
}

// ---- Pick lists

void CAprtOpsForm::FillAircraftList() {
    auto& combo = GetDlgItemAs<CComboBox>(kAircraftCombo);
    combo.ResetContent();
    const int kind = GetKind();
    // Military and helicopter aircraft come from their own documents' key lists; the civil list,
    // with its marks, is filled by the operations document.
    if (kind == kMilitary || kind == kHelicopter) {
        const CStaticDoc* doc = kind == kMilitary ? static_cast<const CStaticDoc*>(CMilAcftDoc::GetMilAcftDoc(1))
                                                  : static_cast<const CStaticDoc*>(CHeloDoc::GetHeloDoc(1));
        std::vector<CString> ids;
        // A missing document leaves the list empty.
        if (doc != nullptr) doc->GetKeyList(ids, 1);
        for (const CString& id : ids) combo.AddString(id);
    } else if (COpsAprtDoc* doc = AprtDoc()) {
        doc->FillKeyCombo(&combo, nullptr, kAircraftCombo);
    }
    // The first aircraft is selected by default; callers that want to keep a pick restore it with
    // SelectOrFirst.
    combo.SetCurSel(combo.GetCount() > 0 ? 0 : -1);
}

void CAprtOpsForm::FillOperationList() {
    auto& combo = GetDlgItemAs<CComboBox>(kOperationCombo);
    combo.ResetContent();
    // No entry is selected here; callers choose the operation afterwards.
    OperationsOf(GetKind()).FillCombo(combo);
}

void CAprtOpsForm::FillStageList() {
    auto& combo = GetDlgItemAs<CComboBox>(kStageCombo);
    combo.ResetContent();
    CString aircraft;
    BOOL isSub = FALSE;
    const char code = GetOpCode();
    CProfDoc* profiles = ProfilesOf(GetKind());
    // The list stays empty without an operation, without every kind's profile table, or without an
    // aircraft.
    if (code == 0 || !AllProfilesOpen() || !GetCurrentAircraft(aircraft, &isSub)) return;
    const CString id = apx::operations::StripToIdentifier(aircraft);
    std::vector<CString> ids;
    // A substitution offers the stages of every aircraft it lists; any other entry offers only its
    // own identifier's stages.
    if (isSub && AprtDoc() != nullptr)
        AprtDoc()->GetSubstitutionAircraft(ids, id);
    else
        ids.push_back(id);
    for (const CString& one : ids) {
        const CString prefix =
            apx::operations::AircraftId(one) + CString(code, 1) + CString(apx::core::kKeyWildcard, 9);
        // Each aircraft's matches are appended to the same combo in turn.
        profiles->FillKeyCombo(&combo, prefix, kStageCombo);
    }
}

// ---- Framework

void CAprtOpsForm::OnInitialUpdate() {
    auto& types = GetDlgItemAs<CComboBox>(IDC_APRT_TYPE);
    // The kind combo must be filled first, because GetKind, and so every list below, reads its
    // selection.
    apx::core::StandardCodeList(apx::core::CodeListId::AircraftFamilies).FillCombo(types);
    types.SetCurSel(0);
    FillOperationList();
    const auto* row = dynamic_cast<const CTAprtOp*>(GetCurrentRecord());
    // The operation list was just filled for the civil kind, so the row's code is looked up in the
    // civil list; an unknown code or no row selects the first entry.
    const int at = OperationsOf(0).IndexOfCode(row != nullptr ? row->opCode : 0);
    GetDlgItemAs<CComboBox>(kOperationCombo).SetCurSel(at >= 0 ? at : 0);
    // Each count edit takes no more characters than the count format's width.
    for (int id : kCountEdits) GetDlgItemAs<CEdit>(id).LimitText(apx::operations::OpsCountFormat().GetWidth());
    FillAircraftList();
    // The base update runs last, after every combo has its entries.
    CAPXFormView::OnInitialUpdate();
}

void CAprtOpsForm::FillList(const CString* keyFilter) {
    // An explicit filter replaces the aircraft filter.
    if (keyFilter != nullptr) {
        CAPXFormView::FillList(keyFilter);
        return;
    }
    COpsAprtDoc* doc = AprtDoc();
    CString aircraft;
    // With no document or aircraft the record list is emptied, and the stage list is still
    // refilled to match the cleared form.
    if (doc == nullptr || !GetCurrentAircraft(aircraft, nullptr)) {
        ClearRecordList();
        FillStageList();
        return;
    }
    // The pattern row is owned here and freed on return; only its index key is used.
    std::unique_ptr<CTAprtOp> pattern(doc->NewPatternRow(apx::core::kRecordUserData));
    // Only the aircraft comes from the form, and the key built from this pattern becomes the
    // record list's filter.
    pattern->SetAircraft(apx::operations::StripToIdentifier(aircraft));
    CString key;
    pattern->GetIndexKey(key);
    CAPXFormView::FillList(&key);
    FillStageList();
}

void CAprtOpsForm::ShowRecord(CTDbfObj* record) {
    // A null record means the form's current record.
    auto* row = dynamic_cast<CTAprtOp*>(record != nullptr ? record : GetCurrentRecord());
    if (row == nullptr) {
        apx::operations::ShowNoPeriodRow(this, {kAircraftCombo, kOperationCombo, kStageCombo},
                                         kCountEdits);
        CAPXFormView::ShowRecord(record);
        return;
    }
    auto& aircraft = GetDlgItemAs<CComboBox>(kAircraftCombo);
    CString entry;
    AircraftEntry(entry, *row);
    const int at = aircraft.FindStringExact(-1, entry);
    // An aircraft that is not in the list leaves the previous selection in place.
    if (at >= 0) aircraft.SetCurSel(at);
    // The code 'X' is looked up in the helicopter list whatever kind is chosen.
    const apx::core::CodeList& list = OperationsOf(row->opCode == 'X' ? kHelicopter : GetKind());
    const int op = list.IndexOfCode(row->opCode);
    auto& operations = GetDlgItemAs<CComboBox>(kOperationCombo);
    // The code's text is searched again in the combo, because the combo may hold another kind's
    // list; a code or text that is not found clears the selection.
    operations.SetCurSel(op >= 0 ? operations.FindStringExact(-1, list.GetTextAt(op)) : -1);
    CAPXFormView::ShowRecord(record);
    // The stage list depends on the aircraft and operation just selected, so it is refilled after
    // them; the row's stage is then picked, or the first stage when it is absent.
    FillStageList();
    SelectOrFirst(kStageCombo, CString(row->stage, 1));
    apx::operations::ShowPeriodTexts(this, kCountEdits, row->day, row->evening, row->night);
}

int CAprtOpsForm::ValidateRecord(CTDbfObj* record) {
    auto* row = static_cast<CTAprtOp*>(record);
    CString text;
    // A nonzero result names the failing field: 1 aircraft, 2 operation, 3 stage, otherwise
    // whatever ReadPeriodTexts reports given kAprtDayField.
    if (!SelectedText(kAircraftCombo, text)) return 1;
    // Fields are written as each check passes, so a later failure leaves the earlier fields
    // already changed.
    row->SetAircraft(apx::operations::StripToIdentifier(text));
    row->kind = GetKind();
    const char code = GetOpCode();
    if (code == 0) return 2;
    row->opCode = code;
    if (!SelectedText(kStageCombo, text) || text.IsEmpty()) return 3;
    // Only the first character of the stage text is stored.
    row->stage = text.GetAt(0);
    if (const int field = apx::operations::ReadPeriodTexts(
            this, kCountEdits, row->day, row->evening, row->night, apx::operations::kAprtDayField))
        return field;
    // The row is normalized only once every field has been read.
    row->Normalize(true);
    return 0;
}

CStaticDoc::CTDbfObj* CAprtOpsForm::NewRecordObject() {
    const auto& aircraft = GetDlgItemAs<CComboBox>(kAircraftCombo);
    // Without any aircraft entry no row is made: an error is shown through the table document when
    // there is one, and null is returned.
    if (aircraft.GetCount() == 0) {
        if (const CStaticDoc* doc = GetTableDoc()) doc->ShowDocError(IDS_NO_CIVIL_AIRPLANE, IDS_INPUT_ERROR, nullptr);
        return nullptr;
    }
    auto* row = dynamic_cast<CTAprtOp*>(CAPXFormView::NewRecordObject());
    if (row == nullptr) return nullptr;
    row->SetAircraft(
        apx::operations::StripToIdentifier(apx::operations::SelectedOrFirstEntry(aircraft)));
    // The operation is set only when one is selected; otherwise the base row's code stays.
    if (const char code = GetOpCode(); code != 0) row->opCode = code;
    row->kind = GetKind();
    row->day.Empty();
    return row;
}

void CAprtOpsForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    out.Empty();
    const auto* row = dynamic_cast<const CTAprtOp*>(record);
    if (row == nullptr) return;
    // The operation combo compares the raw one-character code, the aircraft combo the full list
    // entry and the group combo the bare identifier; other controls use the row's own combo text.
    if (controlId == kOperationCombo)
        out = CString(row->opCode, 1);
    else if (controlId == kAircraftCombo)
        AircraftEntry(out, *row);
    else if (controlId == IDC_GROUP_COMBO)
        out = row->Aircraft();
    else
        row->GetComboText(out, static_cast<unsigned>(controlId));
}

BOOL CAprtOpsForm::IsRecordOfView(const CTDbfObj* record) {
    return dynamic_cast<const CTAprtOp*>(record) != nullptr ? TRUE : FALSE;
}

BOOL CAprtOpsForm::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    // Profile documents, and documents whose runtime class is named CAcftSubDoc, change the
    // stages; the class name is compared as text.
    if (dynamic_cast<CProfDoc*>(sender) != nullptr || std::string(sender->GetRuntimeClass()->m_lpszClassName) ==
                                                          "CAcftSubDoc") {
        CString stage;
        // The current stage is read before the refill and picked again afterwards, falling back to
        // the first stage.
        SelectedText(kStageCombo, stage);
        FillStageList();
        SelectOrFirst(kStageCombo, stage);
        return TRUE;
    }
    // Aircraft document changes refill the aircraft list only under the civil kind, since military
    // and helicopter lists come from their own documents.
    if (dynamic_cast<CAcftDoc*>(sender) != nullptr && GetKind() == 0) {
        CString selected;
        SelectedText(kAircraftCombo, selected);
        FillAircraftList();
        SelectOrFirst(kAircraftCombo, selected);
        return TRUE;
    }
    return CAPXFormView::OnLookupHint(sender, hint);
}

// Aircraft changes go to the base lookup handling.
void CAprtOpsForm::OnAircraftChange() { OnLookupComboChange(kAircraftCombo, TRUE); }

void CAprtOpsForm::OnOperationChange() {
    // A new operation changes which stages exist; the current row's stage is kept when the new
    // list has it.
    FillStageList();
    CString stage;
    if (const auto* row = dynamic_cast<const CTAprtOp*>(GetCurrentRecord())) stage = CString(row->stage, 1);
    SelectOrFirst(kStageCombo, stage);
}

void CAprtOpsForm::OnTypeChange() {
    // The base lookup handling runs before the lists are replaced.
    OnLookupComboChange(kAircraftCombo, FALSE);
    FillAircraftList();
    FillOperationList();
    // The first operation of the new kind's list is selected.
    GetDlgItemAs<CComboBox>(kOperationCombo).SetCurSel(0);
    // The record list is refiltered by the new first aircraft, and the current record is shown
    // again.
    FillList(nullptr);
    ShowRecord(nullptr);
}
