/*
 * Runs the option dialogs of the export and import commands: each moves its fields between
 * controls and members in DoDataExchange, and answers its Browse button with a file or folder
 * chooser seeded from the path edit. The DXF and ShapeFile dialogs fill the units combo before
 * calling the base OnInitDialog, whose data exchange then selects m_nUnits in the filled list. The
 * ShapeFile and MIF/MID dialogs share CExportFolderDlg's folder, its prefix and its folder Browse.
 */
#include "graph/output/export_dlgs.h"

#include <filesystem>
#include <string>

#include "graph/res/graph_ids.h"
#include "graph/tracks/folder_browse_dlg.h"
#include "platform/qt/combobox.h"
#include "platform/qt/ddx.h"
#include "platform/qt/filedlg.h"

namespace {

// Combo order is the index kept in m_nUnits; the last entry exports longitude as x and latitude as
// y.
const char* const kDxfUnits[] = {"nautical miles", "statute miles", "feet", "kilometers", "meters",
                                 "degrees (x=lng y=lat)"};
// Same order as the ExportUnits values: degrees 0, feet 1, metres 2.
const char* const kShapeFileUnits[] = {"degrees", "feet", "meters"};

template <size_t N>
void FillUnits(CDialog& dlg, const char* const (&names)[N]) {
    auto& box = dlg.GetDlgItemAs<CComboBox>(IDC_EXPORT_UNITS);
    // Cleared first, so a second fill does not duplicate entries.
    box.ResetContent();
    for (const char* name : names) box.AddString(name);
}

void ExchangePath(CDataExchange* dx, int id, CString& path) {
    DDX_Text(dx, id, path);
    // A longer path fails validation on save, so the dialog stays open.
    DDV_MaxChars(dx, path, graph::kMaxExportPath);
}

// The folder a path names: itself when it is one, else the part up to its last separator.
std::string FolderOf(const std::string& path) {
    std::error_code ec;
    // The error_code form makes a failed check count as not a directory instead of throwing.
    if (path.empty() || std::filesystem::is_directory(path, ec)) return path;
    // Only '/' counts as a separator: "/data/run.dxf" gives "/data/" with the slash kept, and a
    // bare name gives an empty folder.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

IMPLEMENT_DYNAMIC(CExportDxfDlg, CDialog)
IMPLEMENT_DYNAMIC(CExportFolderDlg, CDialog)
IMPLEMENT_DYNAMIC(CExportShapeFileDlg, CExportFolderDlg)
IMPLEMENT_DYNAMIC(CExportMifMidDlg, CExportFolderDlg)
IMPLEMENT_DYNAMIC(CImportContoursDlg, CDialog)

// ---- Export as DXF

BEGIN_MESSAGE_MAP(CExportDxfDlg, CDialog)
ON_BN_CLICKED(IDC_EXPORT_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CExportDxfDlg::CExportDxfDlg(CWnd* parent) : CDialog(IDD_EXPORT_DXF, parent) {}

BOOL CExportDxfDlg::OnInitDialog() {
    FillUnits(*this, kDxfUnits);
    return CDialog::OnInitDialog();
}

void CExportDxfDlg::DoDataExchange(CDataExchange* dx) {
    DDX_CBIndex(dx, IDC_EXPORT_UNITS, m_nUnits);
    ExchangePath(dx, IDC_EXPORT_PATH, m_strPath);
}

void CExportDxfDlg::OnBrowse() {
    CString text;
    GetDlgItemText(IDC_EXPORT_PATH, text);
    CFileDialog files(FALSE, "dxf", text + "*.dxf", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                      "DXF Files (*.dxf)|*.dxf|All Files (*.*)|*.*||", this);
    // Browse only rewrites the edit; m_strPath follows at the next data exchange.
    if (files.DoModal() == IDOK) SetDlgItemText(IDC_EXPORT_PATH, files.GetPathName());
}

// ---- Export as ShapeFile and as MIF/MID

BEGIN_MESSAGE_MAP(CExportFolderDlg, CDialog)
ON_BN_CLICKED(IDC_EXPORT_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CExportFolderDlg::CExportFolderDlg(UINT idTemplate, CWnd* parent) : CDialog(idTemplate, parent) {}

void CExportFolderDlg::DoDataExchange(CDataExchange* dx) {
    ExchangePath(dx, IDC_EXPORT_PATH, m_strFolder);
    DDX_Text(dx, IDC_EXPORT_PREFIX, m_strPrefix);
    DDV_MaxChars(dx, m_strPrefix, graph::kMaxExportPrefix);
}

void CExportFolderDlg::OnBrowse() {
    CString text;
    GetDlgItemText(IDC_EXPORT_PATH, text);
    graph::CFolderBrowseDlg folders(FolderOf(text.str()).c_str(), this);
    if (folders.DoModal() == IDOK) SetDlgItemText(IDC_EXPORT_PATH, folders.m_strFolder);
}

CExportShapeFileDlg::CExportShapeFileDlg(CWnd* parent) : CExportFolderDlg(IDD_EXPORT_SHAPEFILE, parent) {}

BOOL CExportShapeFileDlg::OnInitDialog() {
    FillUnits(*this, kShapeFileUnits);
    return CExportFolderDlg::OnInitDialog();
}

void CExportShapeFileDlg::DoDataExchange(CDataExchange* dx) {
    DDX_CBIndex(dx, IDC_EXPORT_UNITS, m_nUnits);
    CExportFolderDlg::DoDataExchange(dx);
}

CExportMifMidDlg::CExportMifMidDlg(CWnd* parent) : CExportFolderDlg(IDD_EXPORT_MIFMID, parent) {}

// ---- Import Contours as ShapeFiles

BEGIN_MESSAGE_MAP(CImportContoursDlg, CDialog)
ON_BN_CLICKED(IDC_EXPORT_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CImportContoursDlg::CImportContoursDlg(CWnd* parent) : CDialog(IDD_IMPORT_CONTOURS, parent) {}

void CImportContoursDlg::DoDataExchange(CDataExchange* dx) {
    ExchangePath(dx, IDC_IMPORT_PATH, m_strPath);
    // m_nMode 1 maps to button 0, and any other mode maps to button 1.
    int button = m_nMode == 1 ? 0 : 1;  // the contour button comes first
    DDX_Radio(dx, IDC_IMPORT_CONTOUR, button);
    // This runs only on save; a negative button value leaves m_nMode as it was.
    if (dx->m_bSaveAndValidate && button >= 0) m_nMode = button == 0 ? 1 : 0;
}

void CImportContoursDlg::OnBrowse() {
    CString text;
    GetDlgItemText(IDC_IMPORT_PATH, text);
    // True for empty text, an existing directory, or a path ending in '/' such as "/data/"; such
    // text seeds the starting folder instead of a file name.
    const bool folder = FolderOf(text.str()) == text.str();
    CFileDialog files(TRUE, nullptr, folder ? nullptr : text.GetString(),
                      OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_NONETWORKBUTTON | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                      "ShapeFiles (*.dbf;*.shp;*.shx)|*.dbf;*.shp;*.shx|All Files (*.*)|*.*||", this);
    if (folder) files.m_ofn.lpstrInitialDir = text;
    if (files.DoModal() == IDOK) SetDlgItemText(IDC_IMPORT_PATH, files.GetPathName());
}
