#pragma once
// File choice. CFileDialog runs a non-native QFileDialog as a modal CDialog, so the modal
// hook drives it in tests like any other dialog. Its checks (the path or the file must
// exist, the overwrite question) ask through the message sink, not through Qt's own boxes.
//
// With OFN_ENABLETEMPLATE the dialog is the old-style one built from the program's own
// template instead: the standard controls under their ids (file name edit 1152, file list
// 1120, folder list 1121, file types 1136, drives 1137, the current folder 1088) beside the
// template's own controls, which the derived class handles. Folders are chosen in the folder
// list (a double click opens one) or by typing their path and pressing OK. The drive list
// holds the places a user starts from (the home folder, the root, the mounted volumes);
// choosing one makes it current. "*.*" means any file. The dialog keeps its own current
// folder; the process's current folder never changes. Hooks: OnInitDialog, OnFolderChange (after
// the folder list's selection or the current folder changed) and OnFileNameOK.
#include <string>
#include <vector>

#include "platform/qt/dialog.h"

// Flags of m_ofn.Flags; the ones without a meaning here are accepted and ignored.
enum : DWORD {
    OFN_OVERWRITEPROMPT = 0x00000002,
    OFN_HIDEREADONLY = 0x00000004,      // there is no read-only box
    OFN_NOCHANGEDIR = 0x00000008,       // the current folder never changes
    OFN_ENABLETEMPLATE = 0x00000040,    // the old-style dialog on lpTemplateName
    OFN_PATHMUSTEXIST = 0x00000800,
    OFN_FILEMUSTEXIST = 0x00001000,
    OFN_NONETWORKBUTTON = 0x00020000,   // there is no network button
    OFN_EXPLORER = 0x00080000,
    OFN_LONGNAMES = 0x00200000,
};

struct OPENFILENAME {
    DWORD Flags = 0;
    CString lpstrInitialDir;  // the folder shown first, when not empty
    CString lpstrTitle;       // the caption; empty: "Open" or "Save As"
    DWORD nFilterIndex = 1;   // the filter shown first (from 1); afterwards the one chosen
    UINT lpTemplateName = 0;  // the template's id, with OFN_ENABLETEMPLATE
};

// The standard controls of an old-style file dialog template.
enum : int {
    IDC_FILE_TITLE = 1090,   // "File &name:" label
    IDC_FILE_NAME = 1152,    // the file name edit
    IDC_FILE_LIST = 1120,
    IDC_FOLDER_LIST = 1121,
    IDC_FILE_TYPES = 1136,
    IDC_DRIVES = 1137,
    IDC_CURRENT_FOLDER = 1088,
};

class CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    // `filter`: pairs of description and patterns separated by '|' ("Text (*.txt)|*.txt|
    // All Files (*.*)|*.*||"), patterns separated by ';'. `fileName`: the name shown first,
    // with or without its folder.
    explicit CFileDialog(BOOL openFileDialog, const char* defExt = nullptr, const char* fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                         CWnd* parent = nullptr);

    // The chosen file's full path and its name alone; empty until the user chose one.
    CString GetPathName() const { return m_strPathName; }
    CString GetFileName() const;

    // Checks the chosen path and ends with IDOK; a refused path keeps the dialog open. In
    // the old-style dialog a folder selected in the list other than the current one, a typed
    // folder or a typed pattern is opened instead, and OnFileNameOK may refuse the file.
    void OnOK() override;

    // Old-style dialog: the current folder without a trailing separator ("/" for the root).
    const std::string& GetCurrentFolder() const { return m_folder; }
    // Makes `folder` current and refills the lists; FALSE when it is no folder.
    BOOL ChangeFolder(const std::string& folder);
    // The folder list's selected folder, empty without a selection.
    std::string GetSelectedFolder() const;

    OPENFILENAME m_ofn;

protected:
    BOOL CreateDialogWindow(CWnd* owner) override;
    // Asks or reports through the message sink; FALSE keeps the dialog open.
    virtual BOOL IsPathAcceptable(const CString& path);
    // Old-style dialog: the accepted path is in m_strPathName; TRUE refuses it and keeps
    // the dialog open.
    virtual BOOL OnFileNameOK() { return FALSE; }
    virtual void OnFolderChange() {}
    // Old-style dialog: opens the folder list's selection when it is not the current folder.
    BOOL OpenSelectedFolder();

    CString m_strPathName;

    DECLARE_MESSAGE_MAP()

private:
    bool IsTemplateDialog() const { return (m_ofn.Flags & OFN_ENABLETEMPLATE) != 0; }
    void FillStandardControls();
    void FillFileList();
    void ShowCurrentFolder();
    void OnTemplateOK();
    void OnFolderListSelChange();
    void OnFolderListDblClk();
    void OnFileListSelChange();
    void OnFileListDblClk();
    void OnFileTypeChange();
    void OnDriveChange();
    // The drive list's entry that holds the current folder.
    void ShowCurrentDrive();

    BOOL m_bOpenFileDialog;
    CString m_strDefExt;
    CString m_strFileName;
    CString m_strFilter;
    std::string m_folder;
    std::vector<std::string> m_folderRows;  // the folder list's rows as paths
    int m_currentRow = -1;                  // the current folder's row
    std::vector<std::string> m_patterns;    // of the file type shown
    std::vector<std::string> m_drives;      // the drive list's rows as paths
};

// The places a folder choice starts from: the home folder, the root, and every mounted
// volume a user keeps files on (not the system's own file systems).
std::vector<std::string> AfxFolderPlaces();

// A folder choice: a file dialog that shows and picks folders only.
class CFolderDialog : public CDialog {
    DECLARE_DYNAMIC(CFolderDialog)
public:
    CFolderDialog(const char* title, const char* startFolder, CWnd* parent = nullptr);
    // The chosen folder without a trailing separator; empty until the user chose one.
    CString GetFolderPath() const { return m_strFolder; }
    // Takes the selected folder; anything else keeps the dialog open.
    void OnOK() override;

protected:
    BOOL CreateDialogWindow(CWnd* owner) override;

private:
    CString m_strTitle;
    CString m_strStart;
    CString m_strFolder;
};
