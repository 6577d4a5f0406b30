/*
 * Builds the key lists of the selection and copy dialogs from study tables that the application
 * opens by template id, keeping a key only where its table finds a record under it. The
 * multiple-choice base lays out the dialog and collects the chosen rows on OK, while each kind
 * supplies its own title and keys. The one-scenario dialog fills its own list and, in run mode,
 * cancels itself when no scenario has run. The copy dialogs are modeless: each Copy hands the
 * chosen key and new name to the caller's copy operation and reloads the list, while Cancel
 * destroys the window and PostNcDestroy deletes the object.
 */
#include "apx/app/dialogs/selection_dlgs.h"

#include "apx/app/documents/doc_registry.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/frame/message_dlg.h"
#include "apx/app/study_app.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/qt/controls.h"
#include "platform/qt/listbox.h"
#include "platform/qt/winapp.h"

namespace {

constexpr int kKeysAsStored = 1;
constexpr int kNameWidth = 40;
// The new-name edit takes at most 40 typed characters; OnCopy separately cuts whatever it reads to
// 255.
constexpr int kNewNameLimit = 40;
constexpr int kNewNameRead = 255;

CString StringText(unsigned id) {
    CString text;
    text.LoadString(id);
    return text;
}

CStaticDoc* StudyTable(unsigned templateId) {
    // Null when the running application is not a CStudyApp, and then every list that depends on
    // the table stays empty.
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    return app != nullptr ? app->OpenDocumentById(apx::app::kListStudy, templateId) : nullptr;
}

std::vector<CString> KeysOf(const CStaticDoc* doc) {
    std::vector<CString> keys;
    if (doc != nullptr) doc->GetKeyList(keys, kKeysAsStored);
    return keys;
}

// The record of `table` under `key` padded to the width of the names.
bool HasRecord(const CStaticDoc* table, const CString& key) {
    if (table == nullptr) return false;
    CString padded = key;
    // Records are found under keys blank-padded to 40 characters: "BASE" is looked up as "BASE"
    // followed by 36 blanks.
    apx::core::PadRight(padded, kNameWidth, ' ');
    return table->FindRecord(padded) != nullptr;
}

}  // namespace

// ---- The multiple-choice lists

IMPLEMENT_DYNAMIC(CMulSelListsDlg, CDialog)

CMulSelListsDlg::CMulSelListsDlg() : CDialog(IDD_MULTI_SELECT, AfxGetMainWnd()) {}

CMulSelListsDlg::~CMulSelListsDlg() { m_names.clear(); }

CListBox& CMulSelListsDlg::List() const { return GetDlgItemAs<CListBox>(IDC_SELECT_LIST); }

CString CMulSelListsDlg::GetPrompt() const { return StringText(IDS_SELECT_ONE_MORE); }

BOOL CMulSelListsDlg::OnInitDialog() {
    CenterDialog(*this);
    SetWindowText(GetTitle());
    SetDlgItemText(IDC_SELECT_PROMPT, GetPrompt());
    FillList(List());
    return CDialog::OnInitDialog();
}

void CMulSelListsDlg::OnOK() {
    CListBox& list = List();
    const int count = list.GetSelCount();
    // With nothing chosen, the reminder is shown and the dialog stays open; the main frame is
    // repainted on this path as well as on OK and Cancel.
    if (count <= 0) {
        AfxMessageBox(" You need to make selection first! ", MB_OK);
        PaintMainFrameOnExit();
        return;
    }
    std::vector<int> rows(static_cast<size_t>(count));
    // GetSelItems fills in the row numbers, and each row's text is copied into m_names in that
    // order.
    list.GetSelItems(count, rows.data());
    for (int row : rows) {
        CString text;
        list.GetText(row, text);
        m_names.push_back(text);
    }
    EndDialog(IDOK);
    PaintMainFrameOnExit();
}

void CMulSelListsDlg::OnCancel() {
    CDialog::OnCancel();
    PaintMainFrameOnExit();
}

IMPLEMENT_DYNAMIC(CCasesSelDlg, CMulSelListsDlg)

CString CCasesSelDlg::GetTitle() const { return StringText(IDS_CASE_SELECT); }

void CCasesSelDlg::FillList(CListBox& list) {
    // A key of the given document appears only when the study's case table also has that record.
    const CStaticDoc* cases = StudyTable(IDR_CASE_TEMPLATE);
    for (const CString& key : KeysOf(m_pDoc))
        if (HasRecord(cases, key)) list.AddString(key);
}

IMPLEMENT_DYNAMIC(COutsSelDlg, CMulSelListsDlg)

CString COutsSelDlg::GetTitle() const { return StringText(IDS_OUTPUT_SELECT); }

void COutsSelDlg::FillList(CListBox& list) {
    for (const CString& key : KeysOf(m_pDoc)) list.AddString(key);
}

IMPLEMENT_DYNAMIC(CMultiScenarioSelDlg, CMulSelListsDlg)

void CMultiScenarioSelDlg::FillList(CListBox& list) {
    for (const CString& key : KeysOf(m_pDoc)) list.AddString(key);
}

IMPLEMENT_DYNAMIC(CScenCasesSelDlg, CMulSelListsDlg)

void CScenCasesSelDlg::FillList(CListBox& list) {
    for (const CString& key : KeysOf(m_pDoc)) list.AddString(key);
}

// ---- One scenario

IMPLEMENT_DYNAMIC(CScenarioSelDlg, CDialog)

CScenarioSelDlg::CScenarioSelDlg(CStaticDoc*, int mode) : CDialog(IDD_SCENARIO_SELECT, nullptr), m_mode(mode) {}

BOOL CScenarioSelDlg::OnInitDialog() {
    CenterDialog(*this);
    SetWindowText("Scenario Select");
    SetDlgItemText(IDC_SCENARIO_PROMPT, "Select a scenario");
    auto& list = GetDlgItemAs<CListBox>(IDC_SCENARIO_LIST);
    const CStaticDoc* scenarios = StudyTable(IDR_SCENARIO_TABLE);
    for (const CString& key : KeysOf(scenarios)) {
        if (!HasRecord(scenarios, key)) continue;
        // In run mode, a scenario is listed only when its run facts can be read and show a run.
        if (m_mode == kRunScenarios) {
            apx::app::ScenarioRunFacts facts;
            if (!apx::app::GetScenarioRunFacts(*scenarios, key, facts) || !facts.HasRun()) continue;
        }
        list.AddString(key);
    }
    // With no run scenario, the dialog cancels itself before the base initialisation, so the
    // caller gets IDCANCEL and no choice.
    if (m_mode == kRunScenarios && list.GetCount() == 0) {
        AfxMessageBox("You must first run a Scenario to set the Annualization Parameters.\n", MB_OK);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return CDialog::OnInitDialog();
}

void CScenarioSelDlg::OnOK() {
    const auto& list = GetDlgItemAs<CListBox>(IDC_SCENARIO_LIST);
    // Row 0 is used when the list reports no caret row, that is, a negative index.
    const int row = list.GetCaretIndex() >= 0 ? list.GetCaretIndex() : 0;
    list.GetText(row, m_chosen);
    m_chosen.TrimRight();
    EndDialog(IDOK);
}

// ---- The copy dialogs

IMPLEMENT_DYNAMIC(CRecordCopyDlg, CDialog)

BEGIN_MESSAGE_MAP(CRecordCopyDlg, CDialog)
ON_BN_CLICKED(IDC_COPY, OnCopy)
ON_LBN_SELCHANGE(IDC_COPY_LIST, OnSelectionChange)
END_MESSAGE_MAP()

CRecordCopyDlg::CRecordCopyDlg(UINT templateId, UINT tableTemplate, CWnd* parent, CopyOperation copy)
    : CDialog(templateId, parent), m_tableTemplate(tableTemplate), m_copy(std::move(copy)) {}

CRecordCopyDlg::~CRecordCopyDlg() {
    // The opener's pointer is cleared only while it still points at this dialog, so a slot already
    // reused for another copy dialog is left alone.
    if (m_pSlot != nullptr && *m_pSlot == this) *m_pSlot = nullptr;
}

BOOL CRecordCopyDlg::OnInitDialog() {
    CenterDialog(*this);
    SetWindowText(m_idTemplate == IDD_CASE_COPY ? "Case Copy" : "Scenario Copy");
    GetDlgItemAs<CEdit>(IDC_COPY_NAME).LimitText(kNewNameLimit);
    FillList();
    return CDialog::OnInitDialog();
}

void CRecordCopyDlg::FillList() {
    auto& list = GetDlgItemAs<CListBox>(IDC_COPY_LIST);
    list.ResetContent();
    const CStaticDoc* table = StudyTable(m_tableTemplate);
    for (const CString& key : KeysOf(table))
        if (HasRecord(table, key)) list.AddString(key);
    // The first record is preselected, so Copy has a source without a click.
    if (list.GetCount() > 0) list.SetCurSel(0);
}

void CRecordCopyDlg::OnCopy() {
    CString name;
    GetDlgItemText(IDC_COPY_NAME, name);
    if (name.GetLength() > kNewNameRead) name = name.Left(kNewNameRead);
    const auto& list = GetDlgItemAs<CListBox>(IDC_COPY_LIST);
    const int row = list.GetCurSel();
    // Both a new name and a selected record are needed; otherwise the kind's own warning is shown.
    if (!name.IsEmpty() && row >= 0) {
        m_newName = name;
        list.GetText(row, m_source);
        // The names go straight to the copy, so no other dialog's names can be taken.
        if (m_copy) m_copy(m_source, m_newName);
    } else {
        WarnMissingName();
    }
    // The list is reloaded after every Copy, whether it succeeded or not, so a new record shows
    // and the selection returns to the first row.
    FillList();
}

// Picking another record empties the new-name edit, so a name typed for one source is not carried
// over to the next.
void CRecordCopyDlg::OnSelectionChange() { SetDlgItemText(IDC_COPY_NAME, ""); }

// A modeless dialog ends by destroying its window rather than ending a modal loop.
void CRecordCopyDlg::OnCancel() { DestroyWindow(); }

// The object deletes itself once its window is gone; the destructor then clears the opener's slot.
void CRecordCopyDlg::PostNcDestroy() { delete this; }

IMPLEMENT_DYNAMIC(CCaseCopyDlg, CRecordCopyDlg)

CCaseCopyDlg::CCaseCopyDlg(CWnd* parent, CopyOperation copy)
    : CRecordCopyDlg(IDD_CASE_COPY, IDR_CASE_TEMPLATE, parent, std::move(copy)) {}

void CCaseCopyDlg::WarnMissingName() {
    apx::core::ShowMessageBox("Enter Case Name, Please.", "Copy Case", nullptr,
                              MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

IMPLEMENT_DYNAMIC(CScenarioCopyDlg, CRecordCopyDlg)

CScenarioCopyDlg::CScenarioCopyDlg(CWnd* parent, CopyOperation copy)
    : CRecordCopyDlg(IDD_SCENARIO_COPY, IDR_SCENARIO_TABLE, parent, std::move(copy)) {}

void CScenarioCopyDlg::WarnMissingName() {
    apx::core::ShowMessageBox("Enter Scenario Name, Please.", "Copy Scenario", nullptr,
                              MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}
