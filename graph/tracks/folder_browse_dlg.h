#pragma once
// CFolderBrowseDlg: the folder browser behind the Browse buttons of the graphics windows'
// display dialogs, on the main program's "Directories" template. Its user sets the folder
// to start in and reads the chosen one back.
#include "platform/qt/folder_browse.h"

namespace graph {

inline constexpr UINT kDirectoriesTemplateId = 147;

class CFolderBrowseDlg : public CBrowseFileDlg {
public:
    explicit CFolderBrowseDlg(const char* folder = nullptr, CWnd* parent = nullptr);
    intptr_t DoModal() override;

    // In: the folder to start in (empty for the current folder). Out after OK: the chosen
    // folder with its trailing separator.
    CString m_strFolder;
    CString m_strFileName;
};

}  // namespace graph
