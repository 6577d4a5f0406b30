/*
 * Runs the Terrain Processor dialog and keeps the single terrain runner that the dialog calls. On
 * opening, the dialog makes sure the profile's TERRAIN section exists and reads the preselected
 * format from it, copies the open study's origin and terrain rectangle (or a new study's
 * defaults), and fills the unit and format lists. OK checks each field's range and that the
 * interval is above zero, then builds a TerrainRequest and passes it to the runner. Whatever the
 * runner returns, the rectangle, interval and folder go back into the open study, and then the
 * outcome is reported and checked against the files on disk.
 */
#include "apx/app/dialogs/terrain_processor_dlg.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "apx/app/dialogs/folder_dlg.h"
#include "apx/app/frame/message_dlg.h"
#include "apx/app/profile_mgr.h"
#include "apx/app/run_control.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/lat_long_text.h"
#include "apx/core/values/units.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/string_source.h"
#include "platform/qt/combobox.h"
#include "platform/qt/ddx.h"
#include "platform/qt/winapp.h"
#include "apx/output/zrbgf/contour_link.h"

namespace {

constexpr const char* kSection = "TERRAIN";
constexpr int kFormatCount = 3;
constexpr UINT kBrowseTemplate = 147;
constexpr int kLinkTextSize = 256;

// The section's defaults, written together when it has no "Interval".
constexpr const char* kDefaults[][2] = {
    {"TerrainType", "3CD/3TX"}, {"Interval", "100.0"}, {"LeftCornerX", "-8.0"}, {"LeftCornerY", "-8.0"},
    {"SizeX", "16.0"},          {"SizeY", "16.0"},     {"Rotation", "0.0"},
};

// Null when the application object is not a CStudyApp, so every caller tests the result before
// using it.
CStudyApp* App() { return dynamic_cast<CStudyApp*>(AfxGetApp()); }

// The open study's header, else `fallback`.
const StudyHeader& OpenHeader(const StudyHeader& fallback) {
    const CStudyDoc* study = App() != nullptr ? App()->GetOpenStudy() : nullptr;
    return study != nullptr ? study->GetHeader() : fallback;
}

// The format names are consecutive string resources starting at IDS_FIRST_FORMAT, so index runs
// from 0 to kFormatCount - 1.
CString FormatText(int index) { return CString(apx::platform::loadString(IDS_FIRST_FORMAT + index)); }

const apx::core::RealFieldFormat& XYFormat() { return apx::core::RealFormat36; }

// The angle as the latitude or longitude format shows it, read back in degrees.
double FormattedDegrees(double radians, bool longitude) {
    CString text;
    apx::core::FormatLatLongText(text, radians, longitude, apx::core::kDecimalDegrees);
    return std::atof(text);
}

// Example: a label reading "Corner" with unit "km" becomes "Corner (km)". Each call appends again,
// so this runs once per dialog, from TakeStudySettings.
void AppendUnit(CWnd& dlg, int labelId, const std::string& unit) {
    CString label;
    dlg.GetDlgItemText(labelId, label);
    dlg.SetDlgItemText(labelId, label + " (" + unit.c_str() + ")");
}

// Whether a run left both of its products in the study folder.
bool MadeBothFiles(const std::string& studyDir) {
    // With no study folder, nothing can be checked, so even a run that returned 0 is reported as
    // missing its output.
    if (studyDir.empty()) return false;
    for (UINT name : {IDS_CONTOUR_FILE_NAME, IDS_TERRAIN_GRID_NAME})
        if (!apx::platform::findNamedFile(studyDir, apx::platform::loadString(name))) return false;
    return true;
}

// On save, a value outside [low, high] makes the exchange fail, so UpdateData(TRUE) returns FALSE
// and OnOK leaves the dialog open.
void ExchangeInRange(CDataExchange* dx, int id, double& value, double low, double high) {
    DDX_Text(dx, id, value);
    DDV_MinMaxDouble(dx, value, low, high);
}

void ExchangeInRange(CDataExchange* dx, int id, float& value, float low, float high) {
    DDX_Text(dx, id, value);
    DDV_MinMaxFloat(dx, value, low, high);
}

// One runner for the whole process, held in a function-local static; it stays an empty
// std::function until SetTerrainRunner is called.
apx::app::TerrainRunner& InstalledRunner() {
    static apx::app::TerrainRunner runner;
    return runner;
}

}  // namespace

namespace apx::app {

void SetTerrainRunner(TerrainRunner runner) { InstalledRunner() = std::move(runner); }

// The pointer refers to the static itself, so it stays valid but sees whatever a later
// SetTerrainRunner installs.
const TerrainRunner* FindTerrainRunner() { return InstalledRunner() ? &InstalledRunner() : nullptr; }

}  // namespace apx::app

IMPLEMENT_DYNAMIC(CTerrainProcDlg, CDialog)

BEGIN_MESSAGE_MAP(CTerrainProcDlg, CDialog)
ON_BN_CLICKED(IDC_TERRAIN_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CTerrainProcDlg::CTerrainProcDlg(CWnd* parent) : CDialog(IDD_TERRAIN_PROCESSOR, parent) {}

// m_format must be set before FillLists, which selects it in the list, and all members are filled
// before the base OnInitDialog runs.
BOOL CTerrainProcDlg::OnInitDialog() {
    CenterDialog(*this);
    m_format = PrepareProfile();
    TakeStudySettings();
    FillLists();
    GetDlgItem(IDC_TERRAIN_USE_STUDY)->ShowWindow(SW_HIDE);
    return CDialog::OnInitDialog();
}

// The presence of "Interval" is the only marker: if it is missing, all seven defaults are written,
// replacing any other TERRAIN keys already there. With no profile, or an empty TerrainType, the
// first format name is used.
CString CTerrainProcDlg::PrepareProfile() const {
    CProfileMgr* profile = App() != nullptr ? App()->GetProfileMgr() : nullptr;
    CString value;
    if (profile == nullptr) return FormatText(0);
    if (!profile->GetAppKeyString(kSection, "Interval", value))
        for (const auto& entry : kDefaults) profile->WriteAppKeyString(kSection, entry[0], entry[1]);
    CString type;
    profile->GetAppKeyString(kSection, "TerrainType", type);
    return type.IsEmpty() ? FormatText(0) : type;
}

void CTerrainProcDlg::TakeStudySettings() {
    // Without a study: a new study's settings about an origin of 0, 0.
    const StudyHeader defaults;
    const StudyHeader& header = OpenHeader(defaults);
    // m_studyDir stays empty without an open study, which later stops the browse start folder, the
    // output check and the contour cleanup from using a folder.
    if (App() != nullptr && App()->GetOpenStudy() != nullptr) m_studyDir = App()->GetStudyPath();
    m_originLat = FormattedDegrees(header.origin.lat, false);
    m_originLon = FormattedDegrees(header.origin.lon, true);
    m_interval = header.terrainInterval;
    m_cornerX = header.terrainCornerX;
    m_cornerY = header.terrainCornerY;
    m_sizeX = header.terrainSizeX;
    m_sizeY = header.terrainSizeY;
    m_rotation = header.terrainRotation;
    m_terrainDir = header.terrainDir;
    // A metric study's rectangle is in kilometres and its terrain in metres.
    m_unitIndex = header.units == 1 ? 1 : 0;
    const std::string unit = apx::core::UnitAbbreviation(XYFormat().GetUnit(header.units == 1));
    AppendUnit(*this, IDC_TERRAIN_CORNER_LABEL, unit);
    AppendUnit(*this, IDC_TERRAIN_SIZE_LABEL, unit);
}

void CTerrainProcDlg::FillLists() {
    auto& units = GetDlgItemAs<CComboBox>(IDC_TERRAIN_UNITS);
    units.AddString("feet");
    units.AddString("meters");
    auto& formats = GetDlgItemAs<CComboBox>(IDC_TERRAIN_FORMAT);
    for (int i = 0; i < kFormatCount; ++i) formats.AddString(FormatText(i));
    // If the profile's format is not one of the list texts, FindStringExact returns -1 and no
    // entry is selected.
    formats.SetCurSel(formats.FindStringExact(-1, m_format));
}

void CTerrainProcDlg::DoDataExchange(CDataExchange* dx) {
    DDX_CBIndex(dx, IDC_TERRAIN_UNITS, m_unitIndex);
    DDX_Text(dx, IDC_TERRAIN_DIR, m_terrainDir);
    // The ranges allow an interval of 0, which OnOK rejects separately so it can show its own
    // message and move the focus.
    ExchangeInRange(dx, IDC_TERRAIN_ORIGIN_LAT, m_originLat, -80.0, 80.0);
    ExchangeInRange(dx, IDC_TERRAIN_ORIGIN_LON, m_originLon, -180.0, 180.0);
    ExchangeInRange(dx, IDC_TERRAIN_INTERVAL, m_interval, 0.0f, 1000.0f);
    ExchangeInRange(dx, IDC_TERRAIN_CORNER_X, m_cornerX, -1000.0f, 1000.0f);
    ExchangeInRange(dx, IDC_TERRAIN_CORNER_Y, m_cornerY, -1000.0f, 1000.0f);
    ExchangeInRange(dx, IDC_TERRAIN_SIZE_X, m_sizeX, 0.0f, 2000.0f);
    ExchangeInRange(dx, IDC_TERRAIN_SIZE_Y, m_sizeY, 0.0f, 2000.0f);
    ExchangeInRange(dx, IDC_TERRAIN_ROTATION, m_rotation, -90.0f, 90.0f);
}

void CTerrainProcDlg::OnBrowse() {
    CBrowseFileDlg browse(kBrowseTemplate, m_studyDir.c_str(), this);
    // Only the edit text changes here; m_terrainDir picks it up at the next UpdateData(TRUE).
    if (browse.DoModal() == IDOK) SetDlgItemText(IDC_TERRAIN_DIR, browse.GetChosenFolder().c_str());
}

void CTerrainProcDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // The levels are steps of the interval: none can be formed from 0.
    if (!(m_interval > 0.0f)) {
        apx::core::ShowMessageBox(CString(apx::platform::loadString(IDS_TERRAIN_INTERVAL_ZERO)), nullptr, nullptr,
                                  MB_OK | MB_ICONEXCLAMATION);
        GetDlgItem(IDC_TERRAIN_INTERVAL)->SetFocus();
        return;
    }
    CString chosen;
    // The format is taken only if the text exactly matches one of the list texts; otherwise
    // m_format keeps the profile's value.
    GetDlgItemText(IDC_TERRAIN_FORMAT, chosen);
    for (int i = 0; i < kFormatCount; ++i)
        if (chosen == FormatText(i)) m_format = chosen;
    const apx::app::TerrainRunner* runner = apx::app::FindTerrainRunner();
    // Without an installed runner, nothing runs and the outcome is the "cannot open" message.
    const int result = runner != nullptr ? RunProcessor(*runner) : static_cast<int>(IDS_CANNOT_OPEN_TERRAIN_FILE);
    // The settings are stored before the report and whatever the result, and the dialog always
    // ends with IDOK once a run has been attempted.
    StoreStudySettings();
    ReportOutcome(result);
    EndDialog(IDOK);
}

// The contour smoothing values come from the open study, or from a default header when no study is
// open.
apx::app::TerrainRequest CTerrainProcDlg::Request() const {
    apx::app::TerrainRequest request;
    request.studyDir = m_studyDir;
    request.terrainDir = m_terrainDir.str();
    request.unit = m_unitIndex == 1 ? 'M' : 'F';
    request.originLat = m_originLat;
    request.originLon = m_originLon;
    request.interval = m_interval;
    request.cornerX = m_cornerX;
    request.cornerY = m_cornerY;
    request.sizeX = m_sizeX;
    request.sizeY = m_sizeY;
    request.rotation = m_rotation;
    request.format = m_format.str();
    const StudyHeader defaults;
    const StudyHeader& header = OpenHeader(defaults);
    request.tension = header.contourTension;
    request.maxAngle = header.contourDegrees;
    request.minLength = header.contourMeters;
    return request;
}

int CTerrainProcDlg::RunProcessor(const apx::app::TerrainRunner& runner) {
    CWaitCursor wait;
    RunControl* runs = App() != nullptr ? App()->GetRunManager() : nullptr;
    // The message window is absent when there is no run manager; the runner then runs under the
    // wait cursor alone.
    std::unique_ptr<CDialog> message =
        runs != nullptr ? runs->ShowMessageWindow(apx::platform::loadString(IDS_IMPORTING).c_str(), this) : nullptr;
    const int result = runner(Request());
    // The message window is closed before the result is returned, so it is gone before
    // ReportOutcome shows any box.
    if (message != nullptr) message->DestroyWindow();
    return result;
}

// Only the rectangle, interval and terrain folder are written back; the origin, units and format
// are not.
void CTerrainProcDlg::StoreStudySettings() const {
    CStudyDoc* study = App() != nullptr ? App()->GetOpenStudy() : nullptr;
    if (study == nullptr) return;
    StudyHeader& header = study->GetHeader();
    header.terrainInterval = m_interval;
    header.terrainCornerX = m_cornerX;
    header.terrainCornerY = m_cornerY;
    header.terrainSizeX = m_sizeX;
    header.terrainSizeY = m_sizeY;
    header.terrainRotation = m_rotation;
    header.terrainDir = m_terrainDir;
    study->SetModifiedFlag(TRUE);
}

void CTerrainProcDlg::ReportOutcome(int result) const {
    // A run that claims success without its files has not succeeded.
    if (result == 0 && !MadeBothFiles(m_studyDir)) result = IDS_TERRAIN_OUTPUT_MISSING;
    if (result == 0) {
        // Put in here: the box's own substitution would cut a long folder name short.
        const CString text = CString("Terrain processing complete.\nContour file '_terrain70.bin' and Zontra file "
                                     "'terrain.grd' are\nin the study directory '") +
                             m_studyDir.c_str() + "'.\n";
        apx::core::ShowMessageBox(text, nullptr, nullptr, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (result == static_cast<int>(IDS_ERROR_WHILE_RUNNING_ZONTRA)) {
        char text[kLinkTextSize] = {};
        // One byte is kept free so the buffer, zero-filled on creation, always ends in a
        // terminator.
        APX_Zontra_Link_GetErrorMessage(text, kLinkTextSize - 1);
        apx::core::ShowMessageBox(CString(text) + " (Zontra error)", nullptr, nullptr, MB_OK | MB_ICONEXCLAMATION);
        // The link's error flag is cleared only after its message has been shown.
        APX_Zontra_Link_ResetHasErrorOccured();
    } else if (result != apx::app::kTerrainAlreadyReported) {
        apx::core::ShowMessageBox(CString(apx::platform::loadString(static_cast<UINT>(result))), nullptr, nullptr,
                                  MB_OK | MB_ICONEXCLAMATION);
    }
    // A failed run leaves no contour file behind.
    if (m_studyDir.empty()) return;
    std::error_code error;
    // Failure to remove the file is ignored, because the error_code overload does not throw.
    if (const auto contours = apx::platform::findNamedFile(m_studyDir, apx::platform::loadString(IDS_CONTOUR_FILE_NAME)))
        std::filesystem::remove(*contours, error);
}
