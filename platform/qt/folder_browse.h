#pragma once
// CBrowseFileDlg: the folder choice behind the Browse buttons, on an old-style file-dialog
// template whose file controls are hidden ("Directories"): OK with a folder selected in the
// list opens it, OK otherwise chooses the current folder. The chosen path is the folder
// joined with a placeholder file name, as the file dialog reports a file.
#include <string>

#include "platform/qt/filedlg.h"

class CBrowseFileDlg : public CFileDialog {
    DECLARE_DYNAMIC(CBrowseFileDlg)
public:
    // `startFolder`: null or empty for the process's current folder.
    CBrowseFileDlg(UINT templateId, const char* startFolder, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // A folder selected in the list other than the current one is opened; else the current
    // folder is chosen (subclasses may refuse it in OnFileNameOK).
    void OnOK() override;

    // The chosen folder with its trailing separator; empty unless OK.
    std::string GetChosenFolder() const;

    // `name` in `folder` ("/" stays a single separator).
    static std::string JoinFolder(const std::string& folder, const std::string& name);

protected:
    // Chooses `folder` and ends with IDOK; the result path is <folder>/<fileName>, by default
    // a placeholder.
    void EndWithFolder(const std::string& folder, const char* fileName = nullptr);
};
