/*
 * CBrowseFileDlg turns the old-style file dialog into a folder chooser. The constructor sets the
 * template flags and the start folder. OK either opens the folder selected in the list or ends the
 * dialog with the current folder. The result is kept as that folder joined with a placeholder file
 * name, and GetChosenFolder cuts the name off again.
 */
#include "platform/qt/folder_browse.h"

#include <filesystem>

namespace {
// The placeholder that stands in the file-name buffer for the chosen folder.
constexpr const char* kPlaceholder = "foo";
}  // namespace

IMPLEMENT_DYNAMIC(CBrowseFileDlg, CFileDialog)

CBrowseFileDlg::CBrowseFileDlg(UINT templateId, const char* startFolder, CWnd* parent)
    : CFileDialog(TRUE, nullptr, kPlaceholder, OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_NONETWORKBUTTON | OFN_ENABLETEMPLATE,
                  nullptr, parent) {
    m_ofn.lpTemplateName = templateId;
    std::error_code ec;
    // With no start folder given, a failing current_path sets ec and returns an empty path, so the
    // dialog gets no initial folder.
    m_ofn.lpstrInitialDir = startFolder != nullptr && *startFolder != '\0'
                                ? CString(startFolder)
                                : CString(std::filesystem::current_path(ec).string());
}

BOOL CBrowseFileDlg::OnInitDialog() {
    CFileDialog::OnInitDialog();
    CenterWindow();
    if (CWnd* folders = GetDlgItem(IDC_FOLDER_LIST)) folders->SetFocus();
    // FALSE, since the focus has already been put on the folder list here.
    return FALSE;
}

void CBrowseFileDlg::OnOK() {
    // When a folder was opened the dialog stays open on it; only otherwise is the current folder
    // taken.
    if (OpenSelectedFolder()) return;
    EndWithFolder(GetCurrentFolder());
}

std::string CBrowseFileDlg::JoinFolder(const std::string& folder, const std::string& name) {
    // For example, ("/", "x") gives "/x" and ("/home", "x") gives "/home/x".
    return folder == "/" ? "/" + name : folder + "/" + name;
}

void CBrowseFileDlg::EndWithFolder(const std::string& folder, const char* fileName) {
    m_strPathName = JoinFolder(folder, fileName != nullptr ? fileName : kPlaceholder).c_str();
    EndDialog(IDOK);
}

std::string CBrowseFileDlg::GetChosenFolder() const {
    const std::string path = m_strPathName.str();
    const size_t slash = path.rfind('/');
    // For example, "/home/x" gives "/home/" and "/x" gives "/"; an empty path, as before OK, gives
    // an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
