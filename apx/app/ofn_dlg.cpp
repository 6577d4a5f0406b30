/*
 * Opens the framework's file dialog in the initial path's folder, prefilled with its file name
 * when that path names a file, and keeps the chosen path for GetFileName.
 */
#include "apx/app/ofn_dlg.h"

#include <algorithm>

COFNDlg::COFNDlg(CWnd* owner, apx::core::CPathName& initialPath, apx::core::CStringEx* filter,
                 apx::core::CPipeTokens* filterTokens)
    : m_pOwner(owner), m_initialPath(initialPath) {
    if (filter != nullptr && !filter->IsEmpty())
        m_strFilter = filter->GetData();
    else if (filterTokens != nullptr && !filterTokens->IsEmpty())
        m_strFilter = filterTokens->GetData();
    else
        m_strFilter = "All Files (*.*)|*.*";
}

int COFNDlg::RunOpen(int mode) {
    CString folder(m_initialPath.GetData());
    CString name;
    if (m_initialPath.IsDirectory() != 1) {
        const int sep = std::max(folder.ReverseFind('/'), folder.ReverseFind('\\'));
        name = folder.Mid(sep + 1);
        // A path directly under the root, such as "/data", keeps "/" as its folder rather than an
        // empty one. A bare name with no separator leaves the folder empty.
        folder = sep >= 0 ? folder.Left(std::max(sep, 1)) : CString();
    }
    const DWORD flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | (mode != 0 ? DWORD{OFN_FILEMUSTEXIST} : DWORD{0});
    CFileDialog dlg(TRUE, nullptr, name, flags, m_strFilter, m_pOwner);
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return 0;
    m_fileName.Assign(dlg.GetPathName());
    return m_fileName.IsEmpty() ? 0 : 1;
}
