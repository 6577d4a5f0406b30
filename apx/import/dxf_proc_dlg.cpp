/*
 * Turns a DXF drawing into an APX graphics layer. The dialog takes the drawing's path and one
 * runway's two end points, given both in drawing coordinates and in APX nautical miles, and writes
 * them to drawport.cfg in the "dxf" work folder. It then runs drawport with the dialog's time
 * limit. The run counts as a success only when drawport exits with 0 and the ".cad" file beside
 * the drawing exists and has a new write time. The chosen path is remembered in the open study's
 * header.
 */
#include "apx/import/dxf_proc_dlg.h"

#include <cstdio>
#include <filesystem>

#include "apx/app/frame/message_dlg.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/core/text/general_helpers.h"
#include "apx/import/converter_run.h"
#include "apx/res/ids.h"
#include "platform/qt/ddx.h"
#include "platform/qt/filedlg.h"

namespace {

// Each label is followed by its pattern, and a double bar ends the list.
constexpr const char* kDxfFilter = "DXF Files (*.dxf) | *.dxf |All Files (*.*) | *.* ||";
// The APX coordinates are limited to plus or minus 999, and the drawing coordinates to the much
// wider kDrawingLimit.
constexpr double kStudyLimit = 999.0;
constexpr double kDrawingLimit = 9999999999.0;

CStudyApp* DxfApp() { return dynamic_cast<CStudyApp*>(AfxGetApp()); }

void DxfWarning(const char* text, const char* caption) {
    apx::core::ShowMessageBox(text, caption, nullptr, MB_OK | MB_ICONWARNING);
}

}  // namespace

IMPLEMENT_DYNAMIC(CDxfProcDlg, CDialog)

BEGIN_MESSAGE_MAP(CDxfProcDlg, CDialog)
ON_BN_CLICKED(IDC_DXF_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CDxfProcDlg::CDxfProcDlg(CWnd* parent) : CDialog(IDD_DXF_PROCESSOR, parent) {}

BOOL CDxfProcDlg::OnInitDialog() {
    CenterDialog(*this);
    // The dialog starts with the drawing remembered in the study, if one is open.
    if (CStudyApp* app = DxfApp(); app != nullptr && app->GetOpenStudy() != nullptr)
        m_dxfFile = app->GetOpenStudy()->GetHeader().dxfFile;
    return CDialog::OnInitDialog();
}

void CDxfProcDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_DXF_FILE, m_dxfFile);
    for (auto [id, value] :
         {std::pair{IDC_DXF_APX_X1, &m_apxX1}, std::pair{IDC_DXF_APX_Y1, &m_apxY1},
          std::pair{IDC_DXF_APX_X2, &m_apxX2}, std::pair{IDC_DXF_APX_Y2, &m_apxY2}}) {
        DDX_Text(dx, id, *value);
        DDV_MinMaxDouble(dx, *value, -kStudyLimit, kStudyLimit);
    }
    for (auto [id, value] :
         {std::pair{IDC_DXF_CAD_X1, &m_cadX1}, std::pair{IDC_DXF_CAD_Y1, &m_cadY1},
          std::pair{IDC_DXF_CAD_X2, &m_cadX2}, std::pair{IDC_DXF_CAD_Y2, &m_cadY2}}) {
        DDX_Text(dx, id, *value);
        DDV_MinMaxDouble(dx, *value, -kDrawingLimit, kDrawingLimit);
    }
}

void CDxfProcDlg::OnBrowse() {
    CFileDialog browse(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kDxfFilter,
                       this);
    if (CStudyApp* app = DxfApp()) browse.m_ofn.lpstrInitialDir = app->GetStudyPath().c_str();
    if (browse.DoModal() != IDOK) return;
    m_dxfFile = browse.GetPathName();
    SetDlgItemText(IDC_DXF_FILE, m_dxfFile);
}

// Writes comment lines, the drawing path on a line of its own, then the drawing pairs and the APX
// pairs with six decimals each, as "x1 y1   x2 y2".
std::string CDxfProcDlg::ConfigText() const {
    char coordinates[512];
    std::string text = "# DXF conversion configuration file\n\n";
    text += "# Path and name of the input DXF file\n";
    text += m_dxfFile.str() + "\n\n";
    text += "# AutoCAD coordinates of runway end points: x1 y1  x2 y2\n";
    std::snprintf(coordinates, sizeof coordinates, "%f %f   %f %f\n\n", m_cadX1, m_cadY1, m_cadX2,
                  m_cadY2);
    text += coordinates;
    text += "# APX coordinates of the same runway end points: x1 y1  x2 y2 (nautical miles)\n";
    std::snprintf(coordinates, sizeof coordinates, "%f %f   %f %f\n", m_apxX1, m_apxY1, m_apxX2,
                  m_apxY2);
    text += coordinates;
    return text;
}

void CDxfProcDlg::OnOK() {
    // The ranges are checked first, then that a file was chosen, then the path, and only then is
    // anything written.
    if (!UpdateData(TRUE)) return;
    if (m_dxfFile.IsEmpty()) {
        DxfWarning("Please select input file", "Error");
        return;
    }
    // The path is written on a line of its own, so a line break would add lines to the
    // configuration.
    if (!apx::import::IsConfigSafeName(m_dxfFile.str())) {
        apx::import::ReportUnsafeName(m_dxfFile.str());
        return;
    }
    if (CStudyApp* app = DxfApp(); app != nullptr && app->GetOpenStudy() != nullptr) {
        CStudyDoc* study = app->GetOpenStudy();
        // The study is marked modified only when the remembered path changes.
        if (study->GetHeader().dxfFile != m_dxfFile) {
            study->GetHeader().dxfFile = m_dxfFile;
            study->SetModifiedFlag(TRUE);
        }
    }
    const std::string folder = apx::import::ConverterWorkFolder("dxf");
    if (!apx::import::WriteConverterConfig(folder, "drawport.cfg", ConfigText())) {
        DxfWarning("Can not open file 'process\\dxf\\drawport.cfg'", "Warning");
        AfxMessageBox("Cannot open file 'drawport.cfg'");
        return;
    }
    std::filesystem::path cad(m_dxfFile.str());
    // "C:/d/site.dxf" becomes "C:/d/site.cad", the file drawport is expected to write.
    cad.replace_extension(".cad");
    // Success needs the drawing: a converter that exits 0 without writing it has failed.
    std::error_code error;
    // With no earlier drawing, the oldest possible time stands in, so any newly written file
    // differs from it.
    const auto before = std::filesystem::exists(cad, error)
                            ? std::filesystem::last_write_time(cad, error)
                            : std::filesystem::file_time_type::min();
    const apx::import::ConverterRun run =
        apx::import::RunConverter("drawport", folder, "drawport.cfg", m_converterSeconds);
    // This fails when drawport failed, wrote no drawing, or left the drawing's write time
    // unchanged.
    if (!run.ok || !std::filesystem::exists(cad, error) ||
        std::filesystem::last_write_time(cad, error) == before) {
        AfxMessageBox(apx::import::ConverterFailureText("drawport.exe", run).c_str());
        return;
    }
    apx::core::ShowMessageBox("Created APX graphics layer file '%s'", nullptr, cad.c_str(),
                              MB_OK | MB_ICONINFORMATION);
    // The dialog closes only after a new drawing exists.
    EndDialog(IDOK);
}

namespace apx::import {

void RunDxfProcessor(CWnd* parent) {
    CDxfProcDlg dialog(parent);
    dialog.DoModal();
}

}  // namespace apx::import
