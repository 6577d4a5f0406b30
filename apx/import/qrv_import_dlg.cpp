/*
 * Runs the QRV import dialog. On opening it starts in Lat/Long mode, lists the study's cases, and
 * shows the study origin and the stored input file. The radio buttons switch m_offsetMode and
 * reset both offsets to zero in that mode's format. OK checks the fields, runs the DDX range
 * checks, collects the chosen case names, hands everything to QrvReader, reports the outcome in
 * one message box and closes with IDOK whatever the read returned.
 */
#include "apx/import/qrv_import_dlg.h"

#include <cstdlib>

#include "apx/app/doc_lists.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/frame/message_dlg.h"
#include "apx/app/study/study_header.h"
#include "apx/app/study/study_services.h"
#include "apx/app/study_app.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/apx_map.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/lat_long_text.h"
#include "apx/import/qrv_reader.h"
#include "apx/res/ids.h"
#include "platform/base/message_sink.h"
#include "platform/qt/ddx.h"
#include "platform/qt/filedlg.h"
#include "platform/qt/listbox.h"
#include "platform/qt/winapp.h"

namespace {

using apx::import::QrvImportOptions;

constexpr const char* kQrvFilter = "INP Files (*.inp) | *.inp |All Files (*.*) | *.* ||";
// Case record keys are padded with blanks to this width.
constexpr int kCaseNameWidth = 40;

CString TrimmedText(CString text) {
    apx::core::TrimBlanks(text);
    return text;
}

void WarnInput(const char* text) {
    apx::core::ShowMessageBox(text, "Error", nullptr, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

IMPLEMENT_DYNAMIC(CQRVImportDlg, CDialog)

BEGIN_MESSAGE_MAP(CQRVImportDlg, CDialog)
ON_BN_CLICKED(IDC_QRV_LATLONG, OnLatLong)
ON_BN_CLICKED(IDC_QRV_XY, OnXY)
ON_BN_CLICKED(IDC_QRV_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CQRVImportDlg::CQRVImportDlg(CWnd* parent) : CDialog(IDD_QRV_IMPORT, parent) {}

// The Lat/Long radio button and ShowOffsetMode(true) are set together, so fields and labels start
// in degrees.
BOOL CQRVImportDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterDialog(*this);
    CheckRadioButton(IDC_QRV_LATLONG, IDC_QRV_XY, IDC_QRV_LATLONG);
    ShowOffsetMode(true);
    FillCases();
    ShowStudyOrigin();
    SetDlgItemText(IDC_QRV_FILE, m_inputFile);
    return TRUE;
}

// These ranges apply in both modes, so in X/Y mode nautical-mile offsets are also limited to ±180
// east and ±90 north.
void CQRVImportDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_QRV_X_OFFSET, m_xOffset);
    DDV_MinMaxDouble(dx, m_xOffset, -180.0, 180.0);
    DDX_Text(dx, IDC_QRV_Y_OFFSET, m_yOffset);
    DDV_MinMaxDouble(dx, m_yOffset, -90.0, 90.0);
}

// Index 0 formats the latitude (Y) field and index 1 the longitude (X) field; in X/Y mode one
// RealFormat36 zero fills both.
void CQRVImportDlg::ShowOffsetMode(bool degrees) {
    CString y, x;
    if (degrees) {
        char text[16] = {};
        apx::core::FormatLatLongValue(0, 0.0, text, sizeof text);
        y = text;
        apx::core::FormatLatLongValue(1, 0.0, text, sizeof text);
        x = text;
    } else {
        apx::core::RealFormat36.Format(y, 0.0, false);
        x = y;
    }
    SetDlgItemText(IDC_QRV_Y_OFFSET, TrimmedText(y));
    SetDlgItemText(IDC_QRV_X_OFFSET, TrimmedText(x));
    const int degreeShow = degrees ? SW_SHOW : SW_HIDE;
    const int nmiShow = degrees ? SW_HIDE : SW_SHOW;
    GetDlgItem(IDC_QRV_LAT_LABEL)->ShowWindow(degreeShow);
    GetDlgItem(IDC_QRV_LON_LABEL)->ShowWindow(degreeShow);
    GetDlgItem(IDC_QRV_X_LABEL)->ShowWindow(nmiShow);
    GetDlgItem(IDC_QRV_Y_LABEL)->ShowWindow(nmiShow);
}

// The cases of the study's case table whose records it finds under their 40-character names.
void CQRVImportDlg::FillCases() {
    // Lists nothing when no study app or case document is available.
    auto& list = GetDlgItemAs<CListBox>(IDC_QRV_CASES);
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    const CStaticDoc* cases =
        app != nullptr ? app->OpenDocumentById(apx::app::kListStudy, IDR_CASE_TEMPLATE) : nullptr;
    if (cases == nullptr) return;
    std::vector<CString> keys;
    cases->GetKeyList(keys, 1);
    for (const CString& key : keys) {
        // For example, key "Base " is trimmed to "Base", padded with 36 blanks for the lookup, and
        // listed as "Base".
        CString padded = TrimmedText(key);
        apx::core::PadRight(padded, kCaseNameWidth, ' ');
        if (cases->FindRecord(padded) != nullptr) list.AddString(TrimmedText(key));
    }
}

// Without an open study header, the origin fields keep whatever text they had.
void CQRVImportDlg::ShowStudyOrigin() {
    const StudyHeader* header = apx::app::OpenStudyHeader();
    if (header == nullptr) return;
    CString lat, lon;
    apx::core::FormatLatLongText(lat, header->origin.lat, false, apx::core::kDecimalDegrees);
    apx::core::FormatLatLongText(lon, header->origin.lon, true, apx::core::kDecimalDegrees);
    SetDlgItemText(IDC_QRV_ORIGIN_LAT, TrimmedText(lat));
    SetDlgItemText(IDC_QRV_ORIGIN_LON, TrimmedText(lon));
}

void CQRVImportDlg::OnLatLong() {
    m_offsetMode = QrvImportOptions::kLatLongMode;
    ShowOffsetMode(true);
}

void CQRVImportDlg::OnXY() {
    m_offsetMode = QrvImportOptions::kXYMode;
    ShowOffsetMode(false);
}

// Only a confirmed choice replaces the file field; Cancel leaves it unchanged.
void CQRVImportDlg::OnBrowse() {
    CFileDialog browse(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, kQrvFilter, this);
    if (browse.DoModal() == IDOK) SetDlgItemText(IDC_QRV_FILE, browse.GetPathName());
}

BOOL CQRVImportDlg::ValidateInput() {
    CString file, x, y;
    GetDlgItemText(IDC_QRV_FILE, file);
    GetDlgItemText(IDC_QRV_X_OFFSET, x);
    GetDlgItemText(IDC_QRV_Y_OFFSET, y);
    file = TrimmedText(file);
    // The checks run in order and only the first failure is shown, so the user fixes one field at
    // a time.
    const char* problem = nullptr;
    if (file.IsEmpty())
        problem = "Please select QRV input file.";
    else if (TrimmedText(x).IsEmpty())
        problem = "Please enter the X offset distance.";
    else if (TrimmedText(y).IsEmpty())
        problem = "Please enter the Y offset distance.";
    else if (GetDlgItemAs<CListBox>(IDC_QRV_CASES).GetSelCount() <= 0)
        problem = "Please select one or more cases.";
    if (problem != nullptr) {
        WarnInput(problem);
        return FALSE;
    }
    m_inputFile = file;
    // atof gives 0 for text that is not a number; UpdateData in OnOK then reads both offsets again
    // through DoDataExchange.
    m_xOffset = std::atof(x);
    m_yOffset = std::atof(y);
    return TRUE;
}

void CQRVImportDlg::OnOK() {
    if (!ValidateInput()) return;
    // The offsets' ranges are checked before anything is read, so that a refused offset
    // imports nothing.
    if (!UpdateData(TRUE)) return;
    // The mode is taken from the radio button itself rather than trusting m_offsetMode.
    m_offsetMode = IsDlgButtonChecked(IDC_QRV_LATLONG) ? QrvImportOptions::kLatLongMode
                                                       : QrvImportOptions::kXYMode;
    const auto& list = GetDlgItemAs<CListBox>(IDC_QRV_CASES);
    m_selectedCases.clear();
    // Names are collected in list order, and the list is rebuilt on each OK.
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list.GetSel(i) <= 0) continue;
        CString name;
        list.GetText(i, name);
        m_selectedCases.push_back(name);
    }
    ReportOutcome(ReadQrvFile());
    EndDialog(IDOK);
}

// Copies the dialog's choices into the reader's options and keeps the reader's counts for
// ReportOutcome; the wait cursor lasts through the read.
int CQRVImportDlg::ReadQrvFile() {
    QrvImportOptions options;
    options.inputFile = m_inputFile.str();
    options.xOffset = m_xOffset;
    options.yOffset = m_yOffset;
    options.offsetMode = m_offsetMode;
    options.selectedCases = m_selectedCases;
    apx::import::QrvReader reader(options);
    CWaitCursor wait;
    const int result = reader.ReadQrvFile();
    m_skippedLines = reader.SkippedLines();
    m_usableEntries = reader.UsableEntries();
    m_leftOut = reader.LeftOutOperations();
    m_damage = reader.Damage();
    return result;
}

// The branches are checked in order: a failed read with its damage text, then no usable entries,
// then a clean import, then a partial one. For example, 3 skipped lines add "3 lines of the file
// could not be read and were skipped."
void CQRVImportDlg::ReportOutcome(int result) const {
    std::string text;
    if (result == 0) {
        text = "Error importing QRV data.\n";
        if (!m_damage.empty())
            text += "The file " + m_inputFile.str() + " " + m_damage + ": nothing was imported.\n";
    } else if (m_usableEntries == 0) {
        text = "The file holds no QRV data that could be imported.\n";
    } else if (m_skippedLines == 0 && m_leftOut.empty()) {
        text = "QRV data successfully imported.\n";
    } else {
        text = "QRV data imported.\n";
        if (m_skippedLines == 1)
            text += "1 line of the file could not be read and was skipped.\n";
        else if (m_skippedLines > 1)
            text += std::to_string(m_skippedLines) +
                    " lines of the file could not be read and were skipped.\n";
        text += LeftOutText();
    }
    apx::core::ShowMessageBox(CString(text), nullptr, nullptr, MB_OK);
}

// The operations left out, each with its reason; a long list ends with how many more.
std::string CQRVImportDlg::LeftOutText() const {
    if (m_leftOut.empty()) return std::string();
    // For example, 13 left-out operations list the first 10 and end with "and 3 more".
    constexpr std::size_t kListed = 10;
    const std::size_t count = m_leftOut.size();
    std::string text = count == 1 ? "1 operation was left out:\n"
                                  : std::to_string(count) + " operations were left out:\n";
    for (std::size_t i = 0; i < count && i < kListed; ++i) text += "  " + m_leftOut[i] + "\n";
    if (count > kListed) text += "  and " + std::to_string(count - kListed) + " more\n";
    return text;
}
