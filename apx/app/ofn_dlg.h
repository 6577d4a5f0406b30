#pragma once
// COFNDlg: the utility library's file-open dialog over the framework's file dialog.
#include "apx/core/text/path_name.h"
#include "apx/core/text/restricted_string.h"
#include "platform/qt/filedlg.h"

// The program's file-open dialog. It starts in the initial path's folder (showing its file
// name when the path names a file), or in the initial path itself when that is a folder.
class COFNDlg {
public:
    // `filter` and `filterTokens` are filters as CFileDialog takes them; the first given is
    // used, else "All Files (*.*)|*.*".
    COFNDlg(CWnd* owner, apx::core::CPathName& initialPath, apx::core::CStringEx* filter = nullptr,
            apx::core::CPipeTokens* filterTokens = nullptr);

    // Shows the dialog; non-zero when the user chose a file. Non-zero `mode` (the program
    // passes 1) asks for an existing file.
    int RunOpen(int mode);
    // The chosen file's full path.
    const apx::core::CPathName& GetFileName() const { return m_fileName; }

private:
    CWnd* m_pOwner;
    apx::core::CPathName m_initialPath;
    CString m_strFilter;
    apx::core::CPathName m_fileName;
};
