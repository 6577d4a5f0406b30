/*
 * Asks for the name and folder of a converted study. Browse fills the folder box. OK checks in
 * turn for a name, a folder, a valid name and a path that is not already an existing directory. It
 * stops at the first failure with a box and stores nothing for the earlier checks.
 */
#include "apx/conversion/app/study_dir_sel_dlg.h"

#include <filesystem>

#include "apx/app/dialogs/folder_dlg.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/restricted_string.h"
#include "apx/res/ids.h"
#include "platform/qt/controls.h"

namespace {

constexpr int kNameLength = 40;
// The folder box has no input limit; OK cuts its text to this length.
constexpr int kDirectoryLength = 254;

// Reads a control's text and keeps its first `length` characters.
CString LimitedText(const CWnd& dlg, int id, int length) {
    CString text;
    dlg.GetDlgItemText(id, text);
    return CString(text.str().substr(0, static_cast<size_t>(length)).c_str());
}

}  // namespace

IMPLEMENT_DYNAMIC(CStudyDirSelDlg, CDialog)

BEGIN_MESSAGE_MAP(CStudyDirSelDlg, CDialog)
ON_BN_CLICKED(IDC_CONVERTED_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CStudyDirSelDlg::CStudyDirSelDlg(const CString& initialDirectory, CWnd* parent)
    : CDialog(IDD_STUDY_DIR_SEL, parent), m_strInitialDirectory(initialDirectory) {}

BOOL CStudyDirSelDlg::OnInitDialog() {
    CenterWindow();
    GetDlgItemAs<CEdit>(IDC_CONVERTED_NAME).LimitText(kNameLength);
    SetDlgItemText(IDC_CONVERTED_DIR, m_strInitialDirectory);
    return CDialog::OnInitDialog();
}

// Browse starts in the initial directory, whatever the field holds now.
void CStudyDirSelDlg::OnBrowse() {
    CBrowseFileDlg dlg(IDD_DIRECTORIES, m_strInitialDirectory.GetString(), this);
    if (dlg.DoModal() == IDOK) SetDlgItemText(IDC_CONVERTED_DIR, dlg.GetChosenFolder().c_str());
}

void CStudyDirSelDlg::OnOK() {
    const CString name = LimitedText(*this, IDC_CONVERTED_NAME, kNameLength);
    if (name.IsEmpty()) return Refuse("Please enter a new study name.");
    const CString directory = LimitedText(*this, IDC_CONVERTED_DIR, kDirectoryLength);
    if (directory.IsEmpty()) return Refuse("Please enter a new study path.");
    // Stored before the last two checks because GetStudyPath reads them. A refused OK leaves the
    // refused values here.
    m_strStudyName = name;
    m_strStudyDirectory = directory;
    if (!apx::core::CFileName().IsValid(name.GetString()))
        return Refuse("The study path contains one or more invalid characters.");
    // With the error_code form, a failed query counts as no directory, so OK goes on.
    std::error_code ec;
    if (std::filesystem::is_directory(GetStudyPath(), ec))
        return Refuse("The directory already exists. Please choose a new study name or a new directory path.");
    EndDialog(IDOK);
}

std::string CStudyDirSelDlg::GetStudyPath() const {
    std::string path = m_strStudyDirectory.str();
    // A directory "/data" or "/data/" with name "A" both give "/data/A"; an empty directory gives
    // the bare name.
    if (!path.empty() && path.back() != '/') path += '/';
    return path + m_strStudyName.str();
}

void CStudyDirSelDlg::Refuse(const char* text) const {
    apx::core::ShowMessageBox(CString(text), "ERROR", nullptr, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}
