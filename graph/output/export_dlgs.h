#pragma once
// The option dialogs of the output graphics' export and import commands: Export as DXF,
// Export as ShapeFile, Export as MIF/MID and Import Contours as ShapeFiles. The commands set
// the initial values, run the dialog and read the values after OK; a cancelled Browse
// leaves the edits as they were.
#include "apx/core/text/path_name.h"
#include "platform/qt/dialog.h"

namespace graph {

// The longest path and prefix the dialogs accept: a path as long as any the program takes,
// so that a study of any depth exports into its own folders.
inline constexpr int kMaxExportPath = apx::core::CPathName::kMaxLength;
inline constexpr int kMaxExportPrefix = 8;

}  // namespace graph

class CExportDxfDlg : public CDialog {
    DECLARE_DYNAMIC(CExportDxfDlg)
public:
    explicit CExportDxfDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    int m_nUnits = 0;  // nmi, statute miles, feet, km, metres, degrees
    CString m_strPath;

protected:
    void OnBrowse();
    DECLARE_MESSAGE_MAP()
};

// A destination folder chosen with the folder chooser and an optional file-name prefix.
class CExportFolderDlg : public CDialog {
    DECLARE_DYNAMIC(CExportFolderDlg)
public:
    void DoDataExchange(CDataExchange* dx) override;

    CString m_strFolder;
    CString m_strPrefix;

protected:
    explicit CExportFolderDlg(UINT idTemplate, CWnd* parent);
    void OnBrowse();
    DECLARE_MESSAGE_MAP()
};

class CExportShapeFileDlg : public CExportFolderDlg {
    DECLARE_DYNAMIC(CExportShapeFileDlg)
public:
    explicit CExportShapeFileDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    int m_nUnits = 0;  // degrees, feet, metres
};

class CExportMifMidDlg : public CExportFolderDlg {
    DECLARE_DYNAMIC(CExportMifMidDlg)
public:
    explicit CExportMifMidDlg(CWnd* parent = nullptr);
};

class CImportContoursDlg : public CDialog {
    DECLARE_DYNAMIC(CImportContoursDlg)
public:
    explicit CImportContoursDlg(CWnd* parent = nullptr);
    void DoDataExchange(CDataExchange* dx) override;

    CString m_strPath;
    int m_nMode = 1;  // 1 the contours, 0 the overlay

protected:
    void OnBrowse();
    DECLARE_MESSAGE_MAP()
};
