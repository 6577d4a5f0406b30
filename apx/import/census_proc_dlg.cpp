/*
 * Collects a rectangle around the study origin, an input folder and the states to take, writes
 * them as a configuration file into a work folder and runs an outside converter on it, closing
 * only when the converter succeeds. CPopProcDlg drives popmill from the states list. CTigerProcDlg
 * keeps the same OnOK sequence but overrides the remembered folder, the selection check, the
 * configuration text and the program names, so linemill receives counties instead. OnOK runs in a
 * fixed order: empty distances, data exchange, input folder, names that go into the file,
 * remembering the folder, selection, writing the file, then the run. Both dialogs share the state
 * table loaded once per program run and the input folder kept in the open study's header.
 */
#include "apx/import/census_proc_dlg.h"

#include <cmath>
#include <numbers>

#include "apx/app/dialogs/folder_dlg.h"
#include "apx/app/frame/message_dlg.h"
#include "apx/app/program_folders.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/lat_long_text.h"
#include "apx/import/census_states.h"
#include "apx/import/converter_run.h"
#include "apx/res/ids.h"
#include "platform/qt/ddx.h"
#include "platform/qt/listbox.h"

namespace {

// Upper bound for each of the four rectangle distances checked in DoDataExchange; the lower bound
// is 0.
constexpr double kMaxDistance = 100.0;

CStudyApp* CensusApp() { return dynamic_cast<CStudyApp*>(AfxGetApp()); }

CStudyDoc* CensusStudy() {
    CStudyApp* app = CensusApp();
    return app != nullptr ? app->GetOpenStudy() : nullptr;
}

void CensusMessage(const char* text, const char* caption) {
    apx::core::ShowMessageBox(text, caption, nullptr, MB_OK | MB_ICONWARNING);
}

CListBox* ListOf(CWnd& dlg, int id) { return static_cast<CListBox*>(dlg.GetDlgItem(id)); }

// The study folder without its trailing separator.
std::string StudyFolder() {
    CStudyApp* app = CensusApp();
    std::string folder = app != nullptr ? app->GetStudyPath() : std::string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::vector<std::string> SelectedTexts(CListBox& list) {
    // A negative selection count is taken as none, giving an empty vector, and GetSelItems is then
    // not called.
    std::vector<int> rows(static_cast<size_t>(std::max(list.GetSelCount(), 0)));
    if (!rows.empty()) list.GetSelItems(static_cast<int>(rows.size()), rows.data());
    std::vector<std::string> texts;
    for (const int row : rows) {
        CString text;
        list.GetText(row, text);
        texts.push_back(text.str());
    }
    return texts;
}

}  // namespace

IMPLEMENT_DYNAMIC(CPopProcDlg, CDialog)

BEGIN_MESSAGE_MAP(CPopProcDlg, CDialog)
ON_BN_CLICKED(IDC_CENSUS_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CPopProcDlg::CPopProcDlg(CWnd* parent, UINT idTemplate)
    : CDialog(idTemplate != 0 ? idTemplate : IDD_POPULATION_PROCESSOR, parent),
      m_programFolder(apx::app::ProgramFolder()) {}

// The stored degrees go back to radians for the formatter, which reverses the conversion in
// OnInitDialog.
CString CPopProcDlg::OriginText(bool longitude) const {
    CString text;
    const double degrees = longitude ? m_originLon : m_originLat;
    apx::core::FormatLatLongText(text, degrees * std::numbers::pi / 180.0, longitude,
                                 apx::core::kDecimalDegrees);
    return text;
}

// The origin and folder members are set before the base OnInitDialog so that the controls start
// with them; the states are listed afterwards, once the list control exists.
BOOL CPopProcDlg::OnInitDialog() {
    CenterDialog(*this);
    if (CStudyDoc* study = CensusStudy()) {
        m_inputDir = RememberedFolder();
        // The header keeps the origin in radians, so pi/4 becomes 45 degrees here.
        m_originLat = study->GetHeader().origin.lat * 180.0 / std::numbers::pi;
        m_originLon = study->GetHeader().origin.lon * 180.0 / std::numbers::pi;
    }
    m_latText = OriginText(false);
    m_lonText = OriginText(true);
    CDialog::OnInitDialog();
    ShowStates();
    return TRUE;
}

void CPopProcDlg::ShowStates() {
    // LoadCensusStates shows its own message on failure, and the list then stays empty.
    if (!LoadCensusStates()) return;
    CListBox* list = ListOf(*this, IDC_CENSUS_STATES);
    const CensusStates& states = TheCensusStates();
    for (int i = 0; i < kCensusStateCount; ++i) {
        // Empty slots are skipped. Each row's item data keeps the array index, so a row maps back
        // to its state in whatever order the list shows it.
        if (states[static_cast<size_t>(i)].IsEmpty()) continue;
        list->SetItemData(list->AddString(states[static_cast<size_t>(i)].name),
                          static_cast<DWORD_PTR>(i));
    }
}

// The latitude and longitude are exchanged as text, while the range checks apply to the degree
// members. Each distance must lie from 0 to kMaxDistance.
void CPopProcDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_CENSUS_LAT, m_latText);
    DDV_MinMaxDouble(dx, m_originLat, -80.0, 80.0);
    DDX_Text(dx, IDC_CENSUS_LON, m_lonText);
    DDV_MinMaxDouble(dx, m_originLon, -180.0, 180.0);
    // Pairs each control id with its member, so all four distances share one exchange and one
    // range check.
    for (auto [id, value] :
         {std::pair{IDC_CENSUS_LEFT, &m_left}, std::pair{IDC_CENSUS_RIGHT, &m_right},
          std::pair{IDC_CENSUS_TOP, &m_top}, std::pair{IDC_CENSUS_BOTTOM, &m_bottom}}) {
        DDX_Text(dx, id, *value);
        DDV_MinMaxDouble(dx, *value, 0.0, kMaxDistance);
    }
    DDX_Text(dx, IDC_CENSUS_INPUT_DIR, m_inputDir);
}

void CPopProcDlg::OnBrowse() {
    // The folder browser starts in the study folder, not in the current input folder.
    CBrowseFileDlg dialog(IDD_DIRECTORIES, StudyFolder().c_str(), this);
    if (dialog.DoModal() == IDOK)
        SetDlgItemText(IDC_CENSUS_INPUT_DIR, dialog.GetChosenFolder().c_str());
}

// Returns a reference into the header of the open study, so OnOK can compare and assign it in
// place; it expects a study to be open.
CString& CPopProcDlg::RememberedFolder() { return CensusStudy()->GetHeader().censusDir; }

// Rebuilds m_selectedStates from the item data of the selected rows. It is cleared first so that a
// second OK press does not add the same states twice.
BOOL CPopProcDlg::CheckSelection() {
    CListBox* list = ListOf(*this, IDC_CENSUS_STATES);
    m_selectedStates.clear();
    for (int row = 0; row < list->GetCount(); ++row)
        if (list->GetSel(row) > 0)
            m_selectedStates.push_back(static_cast<int>(list->GetItemData(row)));
    if (!m_selectedStates.empty()) return TRUE;
    CensusMessage("Select a state", "Warning");
    return FALSE;
}

// With the separator added, ConfigText can append file names directly.
std::string CPopProcDlg::InputFolder() const { return apx::app::WithSeparator(m_inputDir.str()); }

// Builds popmill.cfg as one CENSUS-FILE line per selected state, then RECTANGLE, APX-DIRECTORY and
// OUTPUT-DIRECTORY. For example, folder "/d/" and abbreviation "VA" give CENSUS-FILE,
// "/d/VAGEO.UPL".
std::string CPopProcDlg::ConfigText(const std::string& studyFolder) const {
    std::string text = "#Popmill.cfg configuration file for Popmill.exe\n";
    for (const int index : m_selectedStates)
        text += "CENSUS-FILE, \"" + InputFolder() +
                TheCensusStates()[static_cast<size_t>(index)].abbreviation + "GEO.UPL\"\n";
    text += apx::import::RectangleLine(m_originLat, m_originLon, m_left, m_right, m_top, m_bottom);
    text += "APX-DIRECTORY, \"" + m_programFolder + "\"\n";
    text += "OUTPUT-DIRECTORY, \"" + studyFolder + "\"\n";
    return text;
}

void CPopProcDlg::OnOK() {
    // Reads the raw control text before UpdateData, so an empty distance box gets this message and
    // stops before any exchange runs.
    for (const int id : {IDC_CENSUS_LEFT, IDC_CENSUS_RIGHT, IDC_CENSUS_TOP, IDC_CENSUS_BOTTOM}) {
        CString distance;
        GetDlgItemText(id, distance);
        if (distance.IsEmpty()) {
            CensusMessage("Please enter distance again", "Error");
            return;
        }
    }
    // UpdateData fails when a value is out of range, and the dialog then stays open.
    if (!UpdateData(TRUE)) return;
    if (m_inputDir.IsEmpty()) {
        CensusMessage("Please select input directory", "Error");
        return;
    }
    const std::string studyFolder = StudyFolder();
    // All three names are written inside quotes in the configuration, so each one must pass
    // IsConfigSafeName. Only the first refused name is reported.
    for (const std::string& name : {m_inputDir.str(), m_programFolder, studyFolder}) {
        if (apx::import::IsConfigSafeName(name)) continue;
        apx::import::ReportUnsafeName(name);
        return;
    }
    // The study is marked modified only when the folder actually changed. This happens before the
    // selection check, so the folder is remembered even if no states were chosen.
    if (CStudyDoc* study = CensusStudy(); study != nullptr && RememberedFolder() != m_inputDir) {
        RememberedFolder() = m_inputDir;
        study->SetModifiedFlag(TRUE);
    }
    // This call is virtual: the TIGER dialog checks its chosen counties here instead.
    if (!CheckSelection()) return;
    // An empty work folder makes WriteConverterConfig fail, which leads to the message below.
    const std::string folder = apx::import::ConverterWorkFolder("census");
    if (!apx::import::WriteConverterConfig(folder, ConfigName(), ConfigText(studyFolder))) {
        CensusMessage((std::string("Can not open file '") + ConfigName() + "' ").c_str(),
                      "Warning");
        return;
    }
    // The converter refuses input it cannot read whole; its reason names the file.
    if (const apx::import::ConverterRun run =
            apx::import::RunConverter(ProgramName(), folder, ConfigName());
        !run.ok) {
        CensusMessage(apx::import::ConverterFailureText(ShownProgramName(), run).c_str(), "Error");
        return;
    }
    // The dialog closes only after the converter exits with 0.
    EndDialog(IDOK);
}

// The TIGER processor inherits OnBrowse, OnInitDialog and OnOK, and changes only the virtual steps
// they call.
IMPLEMENT_DYNAMIC(CTigerProcDlg, CPopProcDlg)

BEGIN_MESSAGE_MAP(CTigerProcDlg, CPopProcDlg)
ON_LBN_SELCHANGE(IDC_CENSUS_STATES, OnStateChange)
ON_BN_CLICKED(IDC_TIGER_ADD, OnAddCounties)
ON_BN_CLICKED(IDC_TIGER_REMOVE, OnRemoveCounties)
END_MESSAGE_MAP()

CTigerProcDlg::CTigerProcDlg(CWnd* parent) : CPopProcDlg(parent, IDD_TIGER_PROCESSOR) {}

// The TIGER input folder is remembered separately from the census folder.
CString& CTigerProcDlg::RememberedFolder() { return CensusStudy()->GetHeader().tigerDir; }

// Refills the county list for the current state, showing each county name without its code or
// "*code" suffix. With no current state, the list is left empty.
void CTigerProcDlg::OnStateChange() {
    CListBox* states = ListOf(*this, IDC_CENSUS_STATES);
    CListBox* counties = ListOf(*this, IDC_TIGER_COUNTIES);
    counties->ResetContent();
    const int row = states->GetCurSel();
    if (row < 0) return;
    const CensusStateObj& state = TheCensusStates()[states->GetItemData(row)];
    for (const std::string& county : state.counties)
        counties->AddString(apx::import::CensusCountyName(county).c_str());
}

// Adds each selected county as "county /AB", for example "Accomack /VA". An entry already in the
// chosen list is not added again.
void CTigerProcDlg::OnAddCounties() {
    CListBox* states = ListOf(*this, IDC_CENSUS_STATES);
    CListBox* chosen = ListOf(*this, IDC_TIGER_SELECTED);
    const std::vector<std::string> counties = SelectedTexts(*ListOf(*this, IDC_TIGER_COUNTIES));
    // A county selection alone is not enough; the state supplies the abbreviation.
    if (counties.empty() || states->GetCurSel() < 0) {
        CensusMessage("You need to make selection first", "Warning");
        return;
    }
    const CensusStateObj& state = TheCensusStates()[states->GetItemData(states->GetCurSel())];
    for (const std::string& county : counties) {
        const std::string entry = county + " /" + state.abbreviation;
        if (chosen->FindString(-1, entry.c_str()) < 0) chosen->AddString(entry.c_str());
    }
}

void CTigerProcDlg::OnRemoveCounties() {
    CListBox* chosen = ListOf(*this, IDC_TIGER_SELECTED);
    std::vector<int> rows(static_cast<size_t>(std::max(chosen->GetSelCount(), 0)));
    if (rows.empty()) {
        CensusMessage("You need to make selection first", "Warning");
        return;
    }
    chosen->GetSelItems(static_cast<int>(rows.size()), rows.data());
    // Rows are deleted from the last one back, so removing a row does not shift the indices of
    // rows still to be removed.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        chosen->DeleteString(static_cast<UINT>(*row));
}

// Takes every row of the chosen list, selected or not, as the counties to process.
BOOL CTigerProcDlg::CheckSelection() {
    CListBox* chosen = ListOf(*this, IDC_TIGER_SELECTED);
    m_counties.clear();
    for (int row = 0; row < chosen->GetCount(); ++row) {
        CString text;
        chosen->GetText(row, text);
        m_counties.push_back(text.str());
    }
    if (!m_counties.empty()) return TRUE;
    CensusMessage("Please make state and county selections first", "Warning");
    return FALSE;
}

// Builds linemill.cfg from TIGER-FILE lines for the chosen counties, the rectangle and the output
// folder. Unlike popmill.cfg, it has no APX-DIRECTORY line.
std::string CTigerProcDlg::ConfigText(const std::string& studyFolder) const {
    std::string text = "#Linemill.cfg configuration file for Linemill.exe\n";
    for (const std::string& line :
         apx::import::TigerFileLines(m_counties, TheCensusStates(), InputFolder()))
        text += line;
    text += apx::import::RectangleLine(m_originLat, m_originLon, m_left, m_right, m_top, m_bottom);
    text += "OUTPUT-DIRECTORY, \"" + studyFolder + "\"\n";
    return text;
}

namespace apx::import {

// The dialog's result is not used. Any success or failure has already been shown inside OnOK.
void RunPopulationProcessor(CWnd* parent) {
    CPopProcDlg dialog(parent);
    dialog.DoModal();
}

void RunTigerProcessor(CWnd* parent) {
    CTigerProcDlg dialog(parent);
    dialog.DoModal();
}

}  // namespace apx::import
