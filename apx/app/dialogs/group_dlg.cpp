/*
 * Runs Group Assignment in two phases over the list pair: a kind and a group name are chosen,
 * Continue fills the left list with that kind's ungrouped aircraft and the right list with those
 * already in the typed group, and OK or Next Group rewrites that group's records from the right
 * list. m_groups, m_table, m_backup and m_backupMade are shared by every step. OnInitDialog must
 * take the backup before anything is applied, because Cancel can only restore from it.
 */
#include "apx/app/dialogs/group_dlg.h"

#include <filesystem>
#include <set>
#include <vector>

#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/groups_doc.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study/study_services.h"
#include "apx/app/study_app.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/restricted_string.h"
#include "apx/core/text/safe_file.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/listbox.h"
#include "platform/qt/winapp.h"

namespace {

// Group ids are matched after padding to this width. The name combo is limited to it as well.
constexpr int kGroupIdWidth = 12;
// Only this many leading characters of a right-list entry become the aircraft id in
// ApplyGroupAssignment.
constexpr int kEntryIdWidth = 13;
constexpr const char* kInvalidGroup = "Please enter a valid Group Identifier.\n";

// Per kind index: the aircraft list and the label over the left list.
struct Kind {
    // The list flag handed to AircraftListTemplate in OnContinue to open the kind's aircraft
    // document.
    int list;
    const char* label;
};
// Indexed by the kind combo's selection, so entry i describes the i-th row that FillCombo puts in
// the combo. SelectedKind keeps the index inside these three entries.
constexpr Kind kKinds[] = {
    {apx::app::kListCivil, "     Civil Aircraft"},
    {apx::app::kListMilitary, "   Military Aircraft"},
    {apx::app::kListHelicopters, "     Helicopters"},
};

// The forms of the group-percent tables, which edit what the groups name.
const std::set<std::string>& GroupPctForms() {
    // Compared with each view's runtime class name in IsGroupPctFormOpen. The set is built once,
    // on first use.
    static const std::set<std::string> forms = {"CGroupPctForm", "CMilGroupPctForm",
                                                "CHGroupPctForm"};
    return forms;
}
// Only documents of these classes have their views walked. All other study documents are skipped.
const std::set<std::string>& GroupPctDocs() {
    static const std::set<std::string> docs = {"CGroupPctDoc", "CMilGroupPctDoc", "CHGroupPctDoc"};
    return docs;
}

// Null when the application object is not a CStudyApp.
CStudyApp* App() { return dynamic_cast<CStudyApp*>(AfxGetApp()); }

// Cuts the text to kGroupIdWidth and pads it with spaces, so "North" becomes "North" plus seven
// spaces. This is the form compared with each record's group id.
CString Padded(CString text) {
    text = text.Left(kGroupIdWidth);
    while (text.GetLength() < kGroupIdWidth) text += " ";
    return text;
}

}  // namespace

IMPLEMENT_DYNAMIC(CGroupDlg, CSysStudyListsDlg)

BEGIN_MESSAGE_MAP(CGroupDlg, CSysStudyListsDlg)
ON_CBN_SELCHANGE(IDC_GROUP_KIND, OnKindChanged)
ON_BN_CLICKED(IDC_GROUP_CONTINUE, OnContinue)
ON_BN_CLICKED(IDC_GROUP_OK, OnApplyAndClose)
ON_BN_CLICKED(IDC_GROUP_NEXT, OnNextGroup)
ON_BN_CLICKED(IDCANCEL, OnCancelRestore)
END_MESSAGE_MAP()

CGroupDlg::CGroupDlg(CDocument* study, UINT templateId, CWnd* parent)
    : CSysStudyListsDlg(study, templateId, parent) {}

BOOL CGroupDlg::OnInitDialog() {
    CStudyApp* app = App();
    const bool pctFormOpen = IsGroupPctFormOpen();
    if (pctFormOpen) {
        apx::core::ShowMessageBox(apx::core::CStringEx(IDS_CLOSE_GROUP_PCT_VIEW).GetData(), nullptr,
                                  nullptr, MB_OK | MB_ICONWARNING);
    }
    // m_groups stays null when there is no CStudyApp or the document is not a CGroupsDoc. Filling,
    // backing up and applying then skip the groups.
    if (app != nullptr)
        m_groups = dynamic_cast<CGroupsDoc*>(
            app->OpenDocumentById(apx::app::kListStudy, IDR_GROUPS_TABLE));

    auto& kinds = GetDlgItemAs<CComboBox>(IDC_GROUP_KIND);
    if (app != nullptr && app->GetCodeLists() != nullptr)
        app->GetCodeLists()->Get(apx::core::CodeListId::AircraftFamilies).FillCombo(kinds);
    // Selection 0 matches the label taken from kKinds[0] on the next line.
    kinds.SetCurSel(0);
    SetDlgItemText(IDC_GROUP_KIND_LABEL, kKinds[0].label);
    GetDlgItemAs<CComboBox>(IDC_GROUP_NAME).LimitText(kGroupIdWidth);
    FillGroupNames();

    // Without a groups document no backup is tried, so m_backupMade stays false and Continue is
    // disabled below.
    if (m_groups != nullptr) MakeBackup();
    EnterPhase(false);
    // Nothing is edited without a way back, nor under an open group-percent form.
    if (pctFormOpen || !m_backupMade) GetDlgItem(IDC_GROUP_CONTINUE)->EnableWindow(FALSE);
    // Calls the CDialog version, not the list pair's, so InitTextsAndFocus never runs; this fits
    // the empty title and label overrides.
    return CDialog::OnInitDialog();
}

// True when any study document of a group-percent class has a view of a group-percent form class.
// Entries without a document are skipped.
bool CGroupDlg::IsGroupPctFormOpen() const {
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    if (lists == nullptr) return false;
    for (const auto& entry : lists->ListForFlags(apx::app::kListStudy)) {
        if (entry->document == nullptr || GroupPctDocs().count(entry->docClass) == 0) continue;
        POSITION pos = entry->document->GetFirstViewPosition();
        // GetNextView advances pos, so the loop ends after the document's last view.
        while (pos != nullptr)
            if (GroupPctForms().count(
                    entry->document->GetNextView(pos)->GetRuntimeClass()->m_lpszClassName) != 0)
                return true;
    }
    return false;
}

void CGroupDlg::MakeBackup() {
    // The table path is the study folder plus part 3 of the groups template string; the backup is
    // that path with "1" appended.
    m_table = App()->GetStudyPath() + apx::app::TemplateStringPart(IDR_GROUPS_TABLE, 3);
    m_backup = m_table + "1";
    // This flag alone gates Continue, removing the backup on OK, and restoring it on Cancel.
    m_backupMade =
        apx::core::CopyFileWhole(apx::core::ExistingFile(m_table), m_backup,
                                 apx::platform::Links::Follow, apx::platform::NameCase::Any);
    if (!m_backupMade)
        apx::core::ShowMessageBox(apx::core::CStringEx(IDS_NO_BACKUP_FILE).GetData(), nullptr,
                                  m_table.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// No selection (-1), or an index past kKinds, reads as kind 0.
int CGroupDlg::SelectedKind() const {
    const int kind = GetDlgItemAs<CComboBox>(IDC_GROUP_KIND).GetCurSel();
    return kind >= 0 && kind < static_cast<int>(std::size(kKinds)) ? kind : 0;
}

void CGroupDlg::FillGroupNames() {
    auto& names = GetDlgItemAs<CComboBox>(IDC_GROUP_NAME);
    if (m_groups != nullptr)
        m_groups->FillGroupCombo(&names, SelectedKind(), IDC_GROUP_NAME);
    else
        names.ResetContent();
    names.SetCurSel(0);
}

void CGroupDlg::OnKindChanged() {
    SetDlgItemText(IDC_GROUP_KIND_LABEL, kKinds[SelectedKind()].label);
    FillGroupNames();
}

// Reads the combo's edit text, so a name typed but not listed is taken as well. It is cut to the
// file-name length limit.
CString CGroupDlg::TypedGroupName() const {
    CString name;
    GetDlgItemAs<CComboBox>(IDC_GROUP_NAME).GetWindowText(name);
    return name.Left(static_cast<int>(apx::core::CFileName::kMaxLength));
}

// Both lists are emptied on each change of phase, so entries moved for one group do not carry into
// the next. Leaving the assigning phase does not disable the lists.
void CGroupDlg::EnterPhase(bool assigning) {
    for (int id : {IDC_GROUP_OK, IDC_GROUP_NEXT}) GetDlgItem(id)->EnableWindow(assigning);
    for (int id : {IDC_GROUP_KIND, IDC_GROUP_NAME}) GetDlgItem(id)->EnableWindow(!assigning);
    AvailableList().ResetContent();
    SelectedList().ResetContent();
    if (!assigning) return;
    AvailableList().EnableWindow(TRUE);
    SelectedList().EnableWindow(TRUE);
}

// Trailing blanks are trimmed before the check, so a name of spaces only is refused and the phase
// stays as it is.
void CGroupDlg::OnContinue() {
    CString name = TypedGroupName();
    name.TrimRight();
    if (name.IsEmpty() || !apx::core::CFileName().IsValid(name)) {
        AfxMessageBox(kInvalidGroup, MB_OK);
        return;
    }
    // The phase changes before the documents are checked. A missing aircraft or groups document
    // therefore leaves empty lists with OK and Next Group enabled.
    EnterPhase(true);
    const CString group = Padded(name);
    const int list = kKinds[SelectedKind()].list;
    auto* aircraft =
        App()->OpenDocumentById(apx::app::kListStudy, apx::app::AircraftListTemplate(list));
    if (aircraft == nullptr || m_groups == nullptr) return;
    std::vector<CString> keys;
    aircraft->GetKeyList(keys, 1);
    // A key with no group record goes left and a key in the typed group goes right. A key in any
    // other group appears in neither list, so it cannot be moved here.
    for (const CString& key : keys) {
        const auto* assigned = dynamic_cast<const CGroups*>(m_groups->FindRecord(key));
        CString assignedGroup;
        if (assigned != nullptr) assigned->GetGroupId(assignedGroup);
        if (assigned == nullptr)
            AvailableList().AddString(key);
        else if (assignedGroup == group)
            SelectedList().AddString(key);
    }
}

// Records of this kind whose id equals the padded name are collected first, then deleted by
// aircraft key, and the right list is added back. An empty right list therefore removes the
// group's assignments.
void CGroupDlg::ApplyGroupAssignment() {
    if (m_groups == nullptr) return;
    const int kind = SelectedKind();
    const char code = apx::app::AircraftKindCode(kind);
    const CString name = TypedGroupName();
    CString trimmed = name;
    trimmed.TrimRight();
    const CString group = Padded(trimmed);
    std::vector<CString> members;
    for (const CGroups* record : m_groups->GetAssignments()) {
        CString id;
        record->GetGroupId(id);
        if (record->GetKindIndex() == kind && id == group) members.push_back(record->GetKey());
    }
    for (const CString& key : members) {
        // A record holding only the aircraft id selects what DeleteRecordsWithKey removes.
        CTGroups keyRecord(1, false);
        keyRecord.SetAircraftId(key);
        m_groups->DeleteRecordsWithKey(nullptr, &keyRecord, TRUE, nullptr);
    }
    for (int row = 0; row < SelectedList().GetCount(); ++row) {
        CString entry;
        SelectedList().GetText(row, entry);
        CTGroups record(1, false);
        record.SetAircraftId(entry.Left(kEntryIdWidth));
        // The group id stored is the name as typed, not the padded form used for matching.
        record.SetGroupId(name);
        record.SetKindCode(code);
        record.Normalize(true);
        m_groups->AddRecord(nullptr, &record, TRUE, FALSE);
    }
}

// Remove takes an error code, so a failed deletion does not throw and the dialog closes either
// way.
void CGroupDlg::OnApplyAndClose() {
    ApplyGroupAssignment();
    std::error_code ec;
    if (m_backupMade) std::filesystem::remove(m_backup, ec);
    EndDialog(IDOK);
}

// The backup is kept, so Cancel still undoes every group applied during this opening.
void CGroupDlg::OnNextGroup() {
    ApplyGroupAssignment();
    EnterPhase(false);
}

// The backup is removed and the document reloaded only when the copy back succeeds. Otherwise the
// backup stays on disk, and the dialog still ends with IDCANCEL.
void CGroupDlg::OnCancelRestore() {
    // Without a backup of this opening nothing was edited, and an older group.dbf1 is not ours.
    if (m_backupMade &&
        apx::core::CopyFileWhole(m_backup, apx::core::TableFileForWriting(m_table))) {
        std::error_code ec;
        std::filesystem::remove(m_backup, ec);
        // The groups document forgets what Next Group applied, so a later save cannot bring it
        // back.
        if (m_groups != nullptr) m_groups->ReloadFromFile();
    }
    EndDialog(IDCANCEL);
}
