/*
 * Opens the Browse dialog in the folder set beforehand and, after OK, stores the chosen folder and
 * file name back into the members.
 */
#include "graph/tracks/folder_browse_dlg.h"

namespace graph {

CFolderBrowseDlg::CFolderBrowseDlg(const char* folder, CWnd* parent)
    : CBrowseFileDlg(kDirectoriesTemplateId, folder, parent), m_strFolder(folder) {}

intptr_t CFolderBrowseDlg::DoModal() {
    if (!m_strFolder.IsEmpty()) m_ofn.lpstrInitialDir = m_strFolder;
    const intptr_t result = CBrowseFileDlg::DoModal();
    if (result == IDOK) {
        m_strFolder = GetChosenFolder().c_str();
        m_strFileName = GetFileName();
    }
    return result;
}

}  // namespace graph
