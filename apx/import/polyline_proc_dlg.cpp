/*
 * Drives the Polyline Processor dialog. OnInitDialog fills the origin and file fields from the
 * open study, and OnBrowse puts a chosen file into the file field. OnOK stores the file in the
 * study header and converts it into a drawing in the study folder. The dialog closes only when
 * that conversion reports kCadOk; every other outcome leaves it open.
 */
#include "apx/import/polyline_proc_dlg.h"

#include "apx/app/frame/message_dlg.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/lat_long_text.h"
#include "apx/import/cad/polyline_text.h"
#include "apx/res/ids.h"
#include "platform/qt/ddx.h"
#include "platform/qt/filedlg.h"

namespace {

// Filter entries come in description/pattern pairs separated by '|', ending with "||".
constexpr const char* kTextFilter = "TXT Files (*.txt) | *.txt |All Files (*.*) | *.* ||";

CStudyDoc* OpenStudy() {
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    return app != nullptr ? app->GetOpenStudy() : nullptr;
}

}  // namespace

IMPLEMENT_DYNAMIC(CPolylineProcDlg, CDialog)

BEGIN_MESSAGE_MAP(CPolylineProcDlg, CDialog)
ON_BN_CLICKED(IDC_POLYLINE_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CPolylineProcDlg::CPolylineProcDlg(CWnd* parent) : CDialog(IDD_POLYLINE_PROCESSOR, parent) {}

// The members are set before the base call, which moves them into the controls. Without an open
// study they stay empty, and the origin is shown in decimal degrees.
BOOL CPolylineProcDlg::OnInitDialog() {
    CenterDialog(*this);
    if (const CStudyDoc* study = OpenStudy()) {
        const StudyHeader& header = study->GetHeader();
        apx::core::FormatLatLongText(m_originLat, header.origin.lat, false, apx::core::kDecimalDegrees);
        apx::core::FormatLatLongText(m_originLon, header.origin.lon, true, apx::core::kDecimalDegrees);
        m_polylineFile = header.polylineFile;
    }
    return CDialog::OnInitDialog();
}

void CPolylineProcDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_POLYLINE_FILE, m_polylineFile);
    DDX_Text(dx, IDC_POLYLINE_ORIGIN_LAT, m_originLat);
    DDX_Text(dx, IDC_POLYLINE_ORIGIN_LON, m_originLon);
}

void CPolylineProcDlg::OnBrowse() {
    CFileDialog browse(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kTextFilter, this);
    // This writes the control rather than m_polylineFile; OnOK's UpdateData(TRUE) picks the path
    // up from there.
    if (browse.DoModal() == IDOK) SetDlgItemText(IDC_POLYLINE_FILE, browse.GetPathName());
}

void CPolylineProcDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (m_polylineFile.IsEmpty()) {
        apx::core::ShowMessageBox("Please select polyline file", "Error", nullptr, MB_OK | MB_ICONWARNING);
        return;
    }
    CStudyDoc* study = OpenStudy();
    // Without an open study the dialog stays open and shows no message.
    if (study == nullptr) return;
    StudyHeader& header = study->GetHeader();
    // The study is marked modified only when the remembered file actually changes.
    if (header.polylineFile != m_polylineFile) {
        header.polylineFile = m_polylineFile;
        study->SetModifiedFlag(TRUE);
    }
    const std::string studyDir = dynamic_cast<CStudyApp*>(AfxGetApp())->GetStudyPath();
    // The drawing is projected about the header's origin; the dialog's origin fields are only
    // displayed and never read back. Any result other than kCadOk keeps the dialog open.
    if (apx::cad::MakeCadLayerFile(m_polylineFile.str(), studyDir, header.origin.lat, header.origin.lon, true,
                                   false) == apx::cad::kCadOk)
        EndDialog(IDOK);
}

namespace apx::import {

void RunPolylineProcessor(CWnd* parent) {
    CPolylineProcDlg dialog(parent);
    dialog.DoModal();
}

}  // namespace apx::import
