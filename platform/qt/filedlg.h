#pragma once
// File choice. CFileDialog runs a non-native QFileDialog as a modal CDialog, so the modal
// hook drives it in tests like any other dialog. Its checks (the path or the file must
// exist, the overwrite question) ask through the message sink, not through Qt's own boxes.
#include "platform/qt/dialog.h"

// Flags of m_ofn.Flags; the ones without a meaning here are accepted and ignored.
enum : DWORD {
    OFN_OVERWRITEPROMPT = 0x00000002,
    OFN_HIDEREADONLY = 0x00000004,      // there is no read-only box
    OFN_NOCHANGEDIR = 0x00000008,       // the current folder never changes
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

    // Checks the chosen path and ends with IDOK; a refused path keeps the dialog open.
    void OnOK() override;

    OPENFILENAME m_ofn;

protected:
    BOOL CreateDialogWindow(CWnd* owner) override;
    // Asks or reports through the message sink; FALSE keeps the dialog open.
    virtual BOOL IsPathAcceptable(const CString& path);

private:
    BOOL m_bOpenFileDialog;
    CString m_strDefExt;
    CString m_strFileName;
    CString m_strFilter;
    CString m_strPathName;
};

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
