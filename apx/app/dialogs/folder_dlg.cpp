/*
 * Browses for a study folder to open, to create a new study in, or to save a study as.
 * CStudyFolderDlg shows the study-name field only for a new study and ticks the existing-study box
 * when the current folder holds the study header file. On OK it either checks that the folder
 * holds a header, or builds, checks, perhaps creates and confirms the new study folder, before
 * ending with it. CSaveStudyAsDlg is the new-study mode on its own template, starting from a
 * derived folder with a proposed name, and records whether the whole study is saved.
 */
#include "apx/app/dialogs/folder_dlg.h"

#include <filesystem>

#include "apx/app/doc_templates.h"
#include "apx/app/frame/message_dlg.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/path_name.h"
#include "apx/core/text/restricted_string.h"
#include "apx/core/text/safe_file.h"
#include "apx/res/ids.h"
#include "platform/qt/controls.h"

namespace fs = std::filesystem;
using apx::core::CPathName;

namespace {

// Bounds both the edit field and the text taken from it.
constexpr int kStudyNameLimit = 40;

// The header file name is part 3 of the study template string.
std::string StudyHeaderName() { return apx::app::TemplateStringPart(IDR_STUDY, 3); }

std::string Joined(const std::string& folder, const std::string& name) {
    return CBrowseFileDlg::JoinFolder(folder, name);
}

bool IsDirectory(const std::string& path) { return CPathName(path.c_str()).IsDirectory() == 1; }

void Warn(unsigned messageId, const char* argument) {
    apx::core::AskQuestion(messageId, IDS_CANNOT_START_CONVERSION, argument, MB_OK | MB_ICONEXCLAMATION);
}

void ReportError(unsigned messageId, const std::string& argument) {
    apx::core::ShowErrorMessage(messageId, IDS_CANNOT_START_CONVERSION, argument.c_str(), nullptr);
}

}  // namespace

IMPLEMENT_DYNAMIC(CStudyFolderDlg, CBrowseFileDlg)
IMPLEMENT_DYNAMIC(CSaveStudyAsDlg, CStudyFolderDlg)

// ---- CStudyFolderDlg

CStudyFolderDlg::CStudyFolderDlg(int mode, const char* startFolder, UINT templateId, CWnd* parent)
    : CBrowseFileDlg(templateId != 0 ? templateId : IDD_OPEN_STUDY, startFolder, parent), m_mode(mode) {}

BOOL CStudyFolderDlg::OnInitDialog() {
    const bool newMode = m_mode == kNewStudy;
    if (newMode && RetitlesForNewStudy()) SetWindowText("New Study");
    if (auto* name = dynamic_cast<CEdit*>(GetDlgItem(IDC_STUDY_NAME)); name != nullptr && newMode)
        name->LimitText(kStudyNameLimit);
    for (int id : {IDC_STUDY_NAME, IDC_STUDY_NAME_LABEL}) {
        if (CWnd* item = GetDlgItem(id)) {
            item->ShowWindow(newMode ? SW_SHOW : SW_HIDE);
            item->EnableWindow(newMode);
        }
    }
    return CBrowseFileDlg::OnInitDialog();
}

void CStudyFolderDlg::OnFolderChange() {
    // A template without the existing-study box leaves nothing to update.
    if (GetDlgItem(IDC_EXISTING_STUDY) == nullptr) return;
    // The header in any letter case.
    const bool holdsStudy =
        CPathName(apx::core::ExistingFile(Joined(GetCurrentFolder(), StudyHeaderName())).c_str()).IsFile() == 1;
    CheckDlgButton(IDC_EXISTING_STUDY, holdsStudy ? BST_CHECKED : BST_UNCHECKED);
}

void CStudyFolderDlg::OnOK() {
    // When OpenSelectedFolder returns true, the press is taken as handled and nothing more
    // happens.
    if (OpenSelectedFolder()) return;
    const std::string current = GetCurrentFolder();
    if (m_mode == kOpenStudy) {
        if (!IsDirectory(current)) return ReportError(IDS_CANNOT_ACCESS_DIRECTORY, current);
        const std::string header = Joined(current, StudyHeaderName());
        if (CPathName(apx::core::ExistingFile(header).c_str()).IsFile() != 1)
            return ReportError(IDS_FILE_DOES_NOT_EXIST, header);
        return EndWithFolder(current, StudyHeaderName().c_str());
    }
    // An empty result means a message was shown or the user declined; the dialog then stays open.
    const std::string folder = NewStudyFolder(current);
    if (!folder.empty()) EndWithFolder(folder, StudyHeaderName().c_str());
}

std::string CStudyFolderDlg::NewStudyFolder(const std::string& current) {
    CString typed;
    GetDlgItemText(IDC_STUDY_NAME, typed);
    // Cut to the limit before trimming, so a 45-character paste keeps its first 40.
    typed = typed.Left(kStudyNameLimit);
    std::string folder = current;
    // A blank field uses the current folder itself as the study folder; a name made only of blanks
    // is refused.
    if (!typed.IsEmpty()) {
        typed.TrimLeft();
        typed.TrimRight();
        if (typed.IsEmpty()) {
            Warn(IDS_STUDY_NAME_REQUIRED, nullptr);
            return {};
        }
        if (!apx::core::CFileName().IsValid(typed)) {
            Warn(IDS_NOT_A_DIRECTORY_NAME, typed);
            return {};
        }
        folder = Joined(current, typed.str());
    }
    const CPathName path(folder.c_str());
    bool created = false;
    if (path.Exists()) {
        // An existing folder must report access mode 25 and must not already hold a study header.
        if (path.GetAccessMode() != 25) {
            ReportError(IDS_CANNOT_ACCESS_DIRECTORY, folder);
            return {};
        }
        const std::string header = Joined(folder, StudyHeaderName());
        if (CPathName(header.c_str()).Exists()) {
            ReportError(IDS_FILE_ALREADY_EXISTS, header);
            return {};
        }
    } else {
        // Only one level is created; the parent must already be a folder.
        const std::string parent = fs::path(folder).parent_path().string();
        if (!IsDirectory(parent)) {
            Warn(IDS_NOT_A_DIRECTORY_NAME, parent.c_str());
            return {};
        }
        if (!path.CreateDirectory()) {
            ReportError(IDS_CANNOT_CREATE_DIRECTORY, folder);
            return {};
        }
        created = true;
    }
    return ConfirmNewStudy(folder, created) ? folder : std::string();
}

bool CStudyFolderDlg::ConfirmNewStudy(const std::string& folder, bool created) {
    CString title;
    GetWindowText(title);
    const CString question = CString("Do you want to create a new study in ") + folder.c_str() + "?";
    if (apx::core::ShowMessageBox(question, title, nullptr, MB_YESNO | MB_ICONQUESTION) == IDYES) return true;
    // A folder this dialog just created is removed when the user declines, so a refusal leaves no
    // empty folder; an existing folder is kept.
    if (created) CPathName(folder.c_str()).RemoveDirectory();
    return false;
}

// ---- CSaveStudyAsDlg

namespace {

// Where Save Study As starts: the path when it is a folder, else its parent when that is one
// (the path's last part then the proposed name), else the current folder.
std::string SaveAsStart(const char* startPath, CString& proposedName) {
    // For "C:/s/old", where old is no folder but C:/s is, the dialog starts in C:/s with "old"
    // proposed. A null or empty path gives empty, and no start folder is set.
    const std::string path = startPath != nullptr ? startPath : "";
    if (!path.empty() && IsDirectory(path)) return path;
    const fs::path given(path);
    if (!path.empty() && IsDirectory(given.parent_path().string())) {
        proposedName = given.filename().string().c_str();
        return given.parent_path().string();
    }
    return std::string();
}

}  // namespace

CSaveStudyAsDlg::CSaveStudyAsDlg(BOOL modifiedOnlyOffered, const char* startPath, CWnd* parent)
    : CStudyFolderDlg(kNewStudy, nullptr, IDD_SAVE_STUDY_AS, parent), m_bWholeStudy(modifiedOnlyOffered ? 0 : 1) {
    const std::string start = SaveAsStart(startPath, m_strProposedName);
    if (!start.empty()) m_ofn.lpstrInitialDir = start.c_str();
}

BOOL CSaveStudyAsDlg::OnInitDialog() {
    const BOOL result = CStudyFolderDlg::OnInitDialog();
    // The modified-files choice is enabled only when offered; Entire Study is always checked at
    // first.
    GetDlgItem(IDC_MODIFIED_FILES)->EnableWindow(m_bWholeStudy == 0);
    CheckRadioButton(IDC_MODIFIED_FILES, IDC_ENTIRE_STUDY, IDC_ENTIRE_STUDY);
    if (!m_strProposedName.IsEmpty()) SetDlgItemText(IDC_STUDY_NAME, m_strProposedName);
    return result;
}

void CSaveStudyAsDlg::OnOK() {
    CStudyFolderDlg::OnOK();
    // Read after the base OnOK whether or not the dialog ended, so it follows the buttons' last
    // state.
    m_bWholeStudy = IsDlgButtonChecked(IDC_ENTIRE_STUDY) ? 1 : 0;
}

namespace apx::app {

std::string ChooseStudyFolder(bool newStudy, const std::string& startFolder, CWnd* owner) {
    CStudyFolderDlg dlg(newStudy ? CStudyFolderDlg::kNewStudy : CStudyFolderDlg::kOpenStudy, startFolder.c_str(), 0,
                        owner);
    // Cancel gives an empty string.
    return dlg.DoModal() == IDOK ? dlg.GetChosenFolder() : std::string();
}

}  // namespace apx::app
