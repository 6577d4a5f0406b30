/*
 * Three dialogs that edit parts of the open study, or a pasted record, directly. Copy As asks for
 * a new identifier and returns it in m_strId. File Locations writes the terrain folder, the
 * ambient file and the boundary file into the study header, checking the ambient file's name and,
 * for ambient.bin, its placement near the study. Zontra Parameters exchanges three contour values
 * within fixed ranges and stores them in the header only when all three pass.
 */
#include "apx/app/dialogs/tools_dlgs.h"

#include "apx/app/dialogs/folder_dlg.h"
#include "apx/app/doc_lists.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/ofn_dlg.h"
#include "apx/app/program_folders.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/core/text/error_report.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/string_source.h"
#include "platform/qt/controls.h"
#include "platform/qt/ddx.h"
#include "platform/qt/docview.h"
#include "platform/qt/frame.h"

IMPLEMENT_DYNAMIC(CCopyAsDlg, CDialog)
IMPLEMENT_DYNAMIC(CFileLocationsDlg, CDialog)
IMPLEMENT_DYNAMIC(CZontraDlg, CDialog)

namespace {

// Every path text stored by File Locations, except the boundary file, is cut to this many
// characters.
constexpr int kMaxPathLength = 255;
constexpr const char* kAmbientBin = "ambient.bin";
constexpr const char* kAmbientTxt = "ambient.txt";
constexpr const char* kRunOptionsForm = "CCaseForm2";

// Only the end of the text is compared, so "C:/x/AMBIENT.BIN" and "myambient.bin" both match
// "ambient.bin".
bool EndsWithNoCase(const CString& text, const char* tail) {
    const std::string s = text.str();
    const std::string t = tail;
    return s.size() >= t.size() &&
           apx::platform::equalsIgnoreCase(std::string_view(s).substr(s.size() - t.size()), t);
}

CString Limited(CString text, int length) {
    return text.GetLength() > length ? text.Left(length) : text;
}

// The resource id is used only when text is empty, so Inform(0, message) shows message as given.
void Inform(unsigned id, const CString& text = CString()) {
    const CString message = text.IsEmpty() ? CString(apx::platform::loadString(id)) : text;
    apx::core::ShowMessageBox(message, nullptr, nullptr, MB_OK | MB_ICONINFORMATION);
}

}  // namespace

// ---- Copy As

CCopyAsDlg::CCopyAsDlg(CView* form, const apx::core::CTDbfObj* record)
    : CDialog(IDD_COPY_AS, AfxGetMainWnd()) {
    if (form != nullptr)
        if (CFrameWnd* frame = form->GetParentFrame()) frame->GetWindowText(m_caption);
    if (record != nullptr) record->GetKey(m_key);
}

BOOL CCopyAsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Long frame captions are cut to the identifier length before being used as the dialog title.
    if (!m_caption.IsEmpty()) SetWindowText(Limited(m_caption, kMaxIdLength));
    CString pattern, label;
    GetDlgItemText(IDC_COPY_AS_LABEL, pattern);
    CString shownKey = m_key;
    shownKey.TrimRight();  // the key's blank fill would split the sentence
    label.Format(pattern.GetString(), shownKey.GetString());
    SetDlgItemText(IDC_COPY_AS_LABEL, label);
    auto& edit = GetDlgItemAs<CEdit>(IDC_COPY_AS_ID);
    // The key's stored width, including its padding blanks, is the longest identifier that can be
    // typed.
    edit.LimitText(m_key.GetLength());
    edit.SetFocus();
    // Returns FALSE because the focus has already been placed on the edit box.
    return FALSE;
}

void CCopyAsDlg::OnOK() {
    CString id;
    GetDlgItemText(IDC_COPY_AS_ID, id);
    // The text is cut before trimming, so leading blanks use up part of the kMaxIdLength
    // characters.
    id = Limited(id, kMaxIdLength);
    id.TrimLeft();
    id.TrimRight();
    if (id.IsEmpty()) return;
    m_strId = id;
    EndDialog(IDOK);
    if (CWnd* main = AfxGetMainWnd()) main->Invalidate();
}

// ---- File Locations

BEGIN_MESSAGE_MAP(CFileLocationsDlg, CDialog)
ON_BN_CLICKED(IDC_BROWSE_TERRAIN, OnBrowseTerrain)
ON_BN_CLICKED(IDC_BROWSE_AMBIENT, OnBrowseAmbient)
ON_BN_CLICKED(IDC_BROWSE_BOUNDARY, OnBrowseBoundary)
END_MESSAGE_MAP()

CFileLocationsDlg::CFileLocationsDlg(CStudyDoc* study, CWnd* parent)
    : CDialog(IDD_FILE_LOCATIONS, parent), m_pStudy(study) {}

BOOL CFileLocationsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    const StudyHeader& header = m_pStudy->GetHeader();
    SetDlgItemText(IDC_TERRAIN_DIR, header.terrainDir);
    SetDlgItemText(IDC_AMBIENT_FILE, header.ambientDir);
    SetDlgItemText(IDC_BOUNDARY_FILE, header.boundaryFile);
    // The starting ambient path is kept so WarnIfRunOptionsOpen can tell whether it changed.
    m_startAmbient = header.ambientDir;
    return TRUE;
}

std::string CFileLocationsDlg::StudyFolder() const {
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    return app != nullptr ? app->GetStudyPath() : std::string();
}

void CFileLocationsDlg::OnBrowseTerrain() {
    CString start;
    GetDlgItemText(IDC_TERRAIN_DIR, start);
    const std::string folder = start.IsEmpty() ? StudyFolder() : start.str();
    CBrowseFileDlg dlg(IDD_DIRECTORIES, folder.c_str(), this);
    if (dlg.DoModal() == IDOK) SetDlgItemText(IDC_TERRAIN_DIR, dlg.GetChosenFolder().c_str());
}

void CFileLocationsDlg::OnBrowseAmbient() { BrowseFile(IDC_AMBIENT_FILE); }

void CFileLocationsDlg::OnBrowseBoundary() { BrowseFile(IDC_BOUNDARY_FILE); }

void CFileLocationsDlg::BrowseFile(int editId) {
    CString start;
    GetDlgItemText(editId, start);
    apx::core::CPathName initial(start.IsEmpty() ? StudyFolder().c_str() : start.GetString());
    COFNDlg dlg(this, initial);
    // Only the edit text changes; the header takes it in OnOK.
    if (dlg.RunOpen(1)) SetDlgItemText(editId, dlg.GetFileName().GetData());
}

void CFileLocationsDlg::OnOK() {
    StudyHeader& header = m_pStudy->GetHeader();
    CString text;
    GetDlgItemText(IDC_TERRAIN_DIR, text);
    // Stored as a folder, with its separator, whether or not it was typed with one; blanks
    // around it would not come back from study.csv.
    text.TrimLeft();
    text.TrimRight();
    // Example: " /data/terrain " is trimmed and then stored with a trailing separator added.
    header.terrainDir = apx::app::WithSeparator(Limited(text, kMaxPathLength).str()).c_str();
    GetDlgItemText(IDC_AMBIENT_FILE, text);
    header.ambientDir = Limited(text, kMaxPathLength);
    // Terrain and ambient are written, and the study marked modified, before the ambient check, so
    // a refused ambient path leaves the new terrain folder in place.
    m_pStudy->SetModifiedFlag(TRUE);
    if (!CheckAmbientPath()) return;
    WarnIfRunOptionsOpen();
    GetDlgItemText(IDC_BOUNDARY_FILE, text);
    // The boundary text is stored only after the ambient check passes, and it is neither trimmed
    // nor cut to length.
    header.boundaryFile = text;
    EndDialog(IDOK);
}

BOOL CFileLocationsDlg::CheckAmbientPath() {
    StudyHeader& header = m_pStudy->GetHeader();
    const CString& path = header.ambientDir;
    // An empty ambient path is accepted and means no ambient file.
    if (path.IsEmpty()) return TRUE;
    const auto refuse = [&](const CString& message) {
        Inform(0, message);
        header.ambientDir.Empty();
        SetDlgItemText(IDC_AMBIENT_FILE, "");
        return FALSE;
    };
    if (!EndsWithNoCase(path, kAmbientBin) && !EndsWithNoCase(path, kAmbientTxt)) {
        CString message;
        message.Format(apx::platform::loadString(IDS_AMBIENT_NAMING).c_str(), '"', kAmbientBin, '"',
                       '"', kAmbientTxt, '"');
        return refuse(message);
    }
    // An ambient.txt passes without the placement check.
    if (!EndsWithNoCase(path, kAmbientBin)) return TRUE;
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    // Without a CStudyApp the result is -1, so an ambient.bin is then refused. A positive result
    // only warns, and 0 accepts quietly.
    const int near = app != nullptr ? app->CheckAmbientFileNearStudy() : -1;
    if (near < 0) return refuse(CString(apx::platform::loadString(IDS_AMBIENT_INVALID)));
    if (near > 0) Inform(IDS_AMBIENT_FAR);
    return TRUE;
}

void CFileLocationsDlg::WarnIfRunOptionsOpen() {
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    CStaticDoc* scenarios =
        app != nullptr ? app->OpenDocumentById(apx::app::kListStudy, IDR_SCENARIO_TABLE) : nullptr;
    if (m_pStudy->GetHeader().ambientDir == m_startAmbient || scenarios == nullptr) return;
    const CRuntimeClass* form = CRuntimeClass::FromName(kRunOptionsForm);
    // The warning appears only when a view of the run-options form class is open on the scenario
    // table.
    if (form != nullptr && scenarios->GetViewOfClass(form) != nullptr)
        Inform(IDS_AMBIENT_RUN_OPTIONS);
}

// ---- Zontra Parameters

CZontraDlg::CZontraDlg(CStudyDoc* study, CWnd* parent)
    : CDialog(IDD_ZONTRA_PARAMETERS, parent), m_pStudy(study) {
    // The study must not be null; the fields start from its current contour values.
    const StudyHeader& header = study->GetHeader();
    m_tension = header.contourTension;
    m_degrees = header.contourDegrees;
    m_meters = header.contourMeters;
}

BOOL CZontraDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CZontraDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_ZONTRA_TENSION, m_tension);
    DDV_MinMaxFloat(dx, m_tension, 0.1f, 20.0f);
    DDX_Text(dx, IDC_ZONTRA_DEGREES, m_degrees);
    DDV_MinMaxFloat(dx, m_degrees, 1.0f, 45.0f);
    DDX_Text(dx, IDC_ZONTRA_METERS, m_meters);
    DDV_MinMaxFloat(dx, m_meters, 1.0f, 500.0f);
}

void CZontraDlg::OnOK() {
    // A value outside its range fails the exchange, and then nothing is stored and the dialog
    // stays open.
    if (!UpdateData(TRUE)) return;
    StudyHeader& header = m_pStudy->GetHeader();
    header.contourTension = m_tension;
    header.contourDegrees = m_degrees;
    header.contourMeters = m_meters;
    m_pStudy->SetModifiedFlag(TRUE);
    EndDialog(IDOK);
}
