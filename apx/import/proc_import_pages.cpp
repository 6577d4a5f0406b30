/*
 * Provides two property pages of the conversion sheets. The Options page keeps four data-type
 * choices and a case selection, and the Track Data page keeps units, coordinate kind and an X/Y
 * origin. LoadSettings fills a page's members, OnInitDialog moves them into the controls, and
 * GetData reads the controls back, returning 0 or the id of the control at fault. OnKillActive
 * chains GetData with the sheet's CheckPage. SaveSettings writes the members to the program
 * profile (Options) or to the open study's header (Track Data).
 */
#include "apx/import/proc_import_pages.h"

#include <sstream>

#include "apx/app/profile_mgr.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/cases/case_doc.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/apx_map.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/lat_long_text.h"
#include "apx/core/values/units.h"
#include "apx/import/proc_import_sheet.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"
#include "platform/qt/controls.h"
#include "platform/qt/listbox.h"

namespace {

// These are control ids of the pages' templates; GetData returns one of them to name the control
// at fault, and the message maps use the same numbers.
constexpr int kRunways = 735, kTracks = 736, kFlights = 737, kPoints = 738, kImport = 740, kCases = 741;
constexpr int kEnglish = 711, kMetric = 712, kLatLong = 759, kXY = 760;
constexpr int kRelative = 667, kLatitude = 458, kLongitude = 749;
// ShowOrigin shows or hides these controls together: the two origin fields, the relative box and
// three more controls of the template.
constexpr int kOriginGroup[] = {kLatitude, kLongitude, kRelative, 635, 638, 639};
// The profile key of the Options page's choices: the manager's key number 4.
constexpr int kOptionsKey = 4;

// The result is null when the application is not a CStudyApp, and every caller checks for that.
CStudyApp* PagesApp() { return dynamic_cast<CStudyApp*>(AfxGetApp()); }

CStudyDoc* PagesStudy() {
    CStudyApp* app = PagesApp();
    return app != nullptr ? app->GetOpenStudy() : nullptr;
}

bool Checked(const CWnd& page, int id) { return page.IsDlgButtonChecked(id) == BST_CHECKED; }

void SetChecked(CWnd& page, int id, BOOL on) { page.CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); }

void EnableControl(CWnd& page, int id, BOOL enable) {
    if (CWnd* control = page.GetDlgItem(id)) control->EnableWindow(enable);
}

CListBox* CaseList(CWnd& page) { return dynamic_cast<CListBox*>(page.GetDlgItem(kCases)); }

// The study origin: the point (0, 0) of the study map, in degrees.
void StudyOrigin(double& lat, double& lon) {
    lat = apx::core::StudyMap().OriginLatDegrees();
    lon = apx::core::StudyMap().OriginLonDegrees();
}

// Returns true when `degrees` is neither below the format's minimum nor above its maximum; it
// keeps an out-of-range stored radar centre from replacing the page's origin.
bool InFormatRange(const apx::core::RealFieldFormat& format, double degrees) {
    return !format.IsBelowMin(degrees) && !format.IsAboveMax(degrees);
}

// The members hold degrees while the formatter takes radians, hence the conversion; blanks are
// trimmed so the field shows only the number.
CString DegreesText(double degrees, bool longitude) {
    CString text;
    apx::core::FormatLatLongText(text, degrees * apx::core::units::kRadiansPerDegree, longitude,
                                 apx::core::kDecimalDegrees);
    apx::core::TrimBlanks(text);
    return text;
}

// The message of a refused latitude or longitude.
UINT OriginMessage(int result, bool longitude) {
    // Range failures get a message that names the coordinate; any other result code is already a
    // string id and is shown as it is.
    if (result == IDS_VALUE_BELOW_MINIMUM || result == IDS_VALUE_ABOVE_MAXIMUM)
        return longitude ? IDS_LONGITUDE_OUT_OF_RANGE : IDS_LATITUDE_OUT_OF_RANGE;
    return static_cast<UINT>(result);
}

}  // namespace

// ---- CPPageImportOptions

IMPLEMENT_DYNAMIC(CPPageImportOptions, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPageImportOptions, CPropertyPage)
ON_BN_CLICKED(740, OnImportClicked)
ON_BN_CLICKED(737, OnFlightsClicked)
ON_LBN_SELCHANGE(741, OnCaseSelection)
END_MESSAGE_MAP()

CPPageImportOptions::CPPageImportOptions(CPSheetProcOrImport* sheet)
    : CPropertyPage(IDD_PAGE_IMPORT_OPTIONS), m_pSheet(sheet) {}

// Reads a blank-separated list such as "1 0 1 0" for runways, tracks, flights and points, in that
// order. A token starting with '1' sets its choice, and any other token leaves the choice as it
// was. A short list stops at its end. Nothing is read without a profile manager, a key name or a
// stored value.
void CPPageImportOptions::LoadSettings(const char* section) {
    CStudyApp* app = PagesApp();
    CProfileMgr* profile = app != nullptr ? app->GetProfileMgr() : nullptr;
    CString key, value;
    if (profile == nullptr || !profile->GetKeyName(key, kOptionsKey) || !profile->GetAppKeyString(section, key, value))
        return;
    std::istringstream tokens(value.str());
    std::string token;
    for (BOOL* choice : {&m_bRunways, &m_bTracks, &m_bFlights, &m_bPoints}) {
        if (!(tokens >> token)) break;
        if (token[0] == '1') *choice = TRUE;
    }
}

void CPPageImportOptions::SaveSettings(const char* section) const {
    CStudyApp* app = PagesApp();
    CProfileMgr* profile = app != nullptr ? app->GetProfileMgr() : nullptr;
    CString key;
    if (profile == nullptr || !profile->GetKeyName(key, kOptionsKey)) return;
    std::string value;
    // Entries are written in the order LoadSettings reads them, one space apart: runways and
    // flights checked give "1 0 1 0".
    for (const BOOL choice : {m_bRunways, m_bTracks, m_bFlights, m_bPoints})
        value += std::string(value.empty() ? "" : " ") + (choice ? "1" : "0");
    profile->WriteAppKeyString(section, key, value.c_str());
}

BOOL CPPageImportOptions::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    SetChecked(*this, kRunways, m_bRunways);
    SetChecked(*this, kTracks, m_bTracks);
    SetChecked(*this, kFlights, m_bFlights);
    SetChecked(*this, kPoints, m_bPoints);
    CListBox* list = CaseList(*this);
    // Without a study there is nothing to import into, so the case list is hidden and the import
    // box is disabled.
    if (!m_pSheet->m_bStudyOpen) {
        if (list != nullptr) {
            list->ShowWindow(SW_HIDE);
            list->EnableWindow(FALSE);
        }
        EnableControl(*this, kImport, FALSE);
        return TRUE;
    }
    CCaseDoc* cases = CCaseDoc::GetCaseDoc();
    // The list is filled only when flights are chosen as the page opens. Each entry gets a
    // remembered selection, and all start unselected.
    if (cases == nullptr || list == nullptr || !m_bFlights) return TRUE;
    std::vector<CString> names;
    cases->GetKeyList(names, 1);
    for (const CString& name : names) {
        list->AddString(name);
        m_remembered.push_back(false);
    }
    return TRUE;
}

bool CPPageImportOptions::ImportChecked() const { return Checked(*this, kImport); }

BOOL CPPageImportOptions::OnSetActive() {
    // The case list is usable only when the sheet will import and flights are chosen. Otherwise
    // its selection is hidden from view but kept in m_remembered.
    const bool show = m_pSheet->ImportRequested() && m_bFlights;
    if (CListBox* list = CaseList(*this)) list->EnableWindow(show ? TRUE : FALSE);
    ShowSelection(show);
    // The import box mirrors the sheet's current choice, which the input page may have changed
    // since this page was last shown.
    SetChecked(*this, kImport, m_pSheet->ImportRequested());
    return TRUE;
}

void CPPageImportOptions::ShowSelection(bool show) {
    CListBox* list = CaseList(*this);
    if (list == nullptr) return;
    // The loop is bounded by both the list and m_remembered, so rows with nothing remembered are
    // left untouched.
    for (int row = 0; row < list->GetCount() && row < static_cast<int>(m_remembered.size()); ++row)
        list->SetSel(row, show && m_remembered[static_cast<size_t>(row)] ? TRUE : FALSE);
}

void CPPageImportOptions::OnImportClicked() { OnImportOrFlights(kImport); }

void CPPageImportOptions::OnFlightsClicked() { OnImportOrFlights(kFlights); }

// Enabling follows only the box clicked, while the visible selection needs both import and
// flights. For example, unchecking flights while import stays checked disables the list and clears
// the selection it shows.
void CPPageImportOptions::OnImportOrFlights(int clicked) {
    if (CListBox* list = CaseList(*this)) list->EnableWindow(Checked(*this, clicked) ? TRUE : FALSE);
    ShowSelection(ImportChecked() && Checked(*this, kFlights));
}

// Copies the list's selection into m_remembered, so the choice survives ShowSelection clearing it
// while the list is inactive.
void CPPageImportOptions::OnCaseSelection() {
    CListBox* list = CaseList(*this);
    if (list == nullptr) return;
    for (int row = 0; row < list->GetCount() && row < static_cast<int>(m_remembered.size()); ++row)
        m_remembered[static_cast<size_t>(row)] = list->GetSel(row) > 0;
}

// Collects the selected case names and reads all five boxes into members, then checks the rules in
// order. No data type chosen returns kRunways, with a beep when reporting. Import with flights but
// no case returns kCases. The members are updated even when a rule fails.
int CPPageImportOptions::GetData(BOOL report) {
    m_cases.clear();
    if (CListBox* list = CaseList(*this)) {
        for (int row = 0; row < list->GetCount(); ++row) {
            if (list->GetSel(row) <= 0) continue;
            CString name;
            list->GetText(row, name);
            m_cases.push_back(name.str());
        }
    }
    m_bRunways = Checked(*this, kRunways);
    m_bTracks = Checked(*this, kTracks);
    m_bFlights = Checked(*this, kFlights);
    m_bPoints = Checked(*this, kPoints);
    m_bImportBox = ImportChecked();
    if (!m_bRunways && !m_bTracks && !m_bFlights && !m_bPoints) {
        if (report) MessageBeep(MB_OK);
        return kRunways;
    }
    if (m_bImportBox && LacksCases()) {
        if (report) apx::import::ReportCasesRequired();
        return kCases;
    }
    return 0;
}

// Leaving is refused unless GetData finds no fault and the sheet accepts the page, which also
// makes the sheet take this page's import choice.
BOOL CPPageImportOptions::OnKillActive() { return GetData(TRUE) == 0 && m_pSheet->CheckPage(this, 0); }

// ---- CPPageUnits

IMPLEMENT_DYNAMIC(CPPageUnits, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPageUnits, CPropertyPage)
ON_BN_CLICKED(711, OnUnits)
ON_BN_CLICKED(712, OnUnits)
END_MESSAGE_MAP()

CPPageUnits::CPPageUnits(UINT idTemplate) : CPropertyPage(idTemplate) {}

// The English radio button checked gives 0; anything else gives 1 (metric).
void CPPageUnits::OnUnits() { m_nUnits = Checked(*this, kEnglish) ? 0 : 1; }

// ---- CPPageTrackData

IMPLEMENT_DYNAMIC(CPPageTrackData, CPPageUnits)

BEGIN_MESSAGE_MAP(CPPageTrackData, CPPageUnits)
ON_BN_CLICKED(759, OnLatLong)
ON_BN_CLICKED(760, OnXY)
ON_BN_CLICKED(667, OnRelative)
END_MESSAGE_MAP()

CPPageTrackData::CPPageTrackData(CPSheetProcOrImport* sheet) : CPPageUnits(IDD_PAGE_TRACK_DATA), m_pSheet(sheet) {
    // These defaults hold until LoadSettings: units follow the study's metric option and the
    // origin is the study map's origin.
    m_nUnits = CStudyDoc::IsMetricUnitsOption() ? 1 : 0;
    StudyOrigin(m_originLat, m_originLon);
}

void CPPageTrackData::LoadSettings() {
    const CStudyDoc* study = PagesStudy();
    if (study == nullptr) return;
    const StudyHeader& header = study->GetHeader();
    // The header flags are integers, and any nonzero value counts as set.
    m_bRelative = header.radarStudyCenter != 0;
    m_bLatLong = header.radarUseLatLong != 0;
    const double lat = header.radarCenter.lat * apx::core::units::kDegreesPerRadian;
    const double lon = header.radarCenter.lon * apx::core::units::kDegreesPerRadian;
    // A relative origin is always the current study origin. A stored centre replaces the
    // constructor's origin only when both coordinates are in range.
    if (m_bRelative) {
        TakeStudyOrigin();
    } else if (InFormatRange(apx::core::LatitudeFormat, lat) && InFormatRange(apx::core::LongitudeFormat, lon)) {
        m_originLat = lat;
        m_originLon = lon;
    }
    m_nUnits = header.radarMetric != 0 ? 1 : 0;
}

void CPPageTrackData::SaveSettings() const {
    CStudyDoc* study = PagesStudy();
    if (study == nullptr) return;
    StudyHeader& header = study->GetHeader();
    StudyHeader::LatLong center;
    center.lat = m_originLat * apx::core::units::kRadiansPerDegree;
    center.lon = m_originLon * apx::core::units::kRadiansPerDegree;
    const std::int32_t metric = m_nUnits, relative = m_bRelative ? 1 : 0, latLong = m_bLatLong ? 1 : 0;
    // Nothing is written when every value already matches, so the study is marked modified only on
    // a change.
    if (header.radarMetric == metric && header.radarStudyCenter == relative && header.radarUseLatLong == latLong &&
        header.radarCenter.lat == center.lat && header.radarCenter.lon == center.lon)
        return;
    header.radarMetric = metric;
    header.radarStudyCenter = relative;
    header.radarUseLatLong = latLong;
    header.radarCenter = center;
    study->SetModifiedFlag(TRUE);
}

void CPPageTrackData::TakeStudyOrigin() { StudyOrigin(m_originLat, m_originLon); }

BOOL CPPageTrackData::OnInitDialog() {
    CPPageUnits::OnInitDialog();
    // A value other than 0 or 1 falls back to the study's metric option, so that exactly one radio
    // button ends up checked.
    if (m_nUnits != 0 && m_nUnits != 1) m_nUnits = CStudyDoc::IsMetricUnitsOption() ? 1 : 0;
    CheckRadioButton(kEnglish, kMetric, m_nUnits == 0 ? kEnglish : kMetric);
    CheckRadioButton(kLatLong, kXY, m_bLatLong ? kLatLong : kXY);
    // Without a study there is no study origin to take, so relative is turned off and its box is
    // disabled.
    if (!m_pSheet->m_bStudyOpen) {
        m_bRelative = FALSE;
        EnableControl(*this, kRelative, FALSE);
    }
    // Typing is limited to the widths of the same formats that judge the coordinates' range.
    if (auto* lat = dynamic_cast<CEdit*>(GetDlgItem(kLatitude))) lat->LimitText(apx::core::LatitudeFormat.GetWidth());
    if (auto* lon = dynamic_cast<CEdit*>(GetDlgItem(kLongitude)))
        lon->LimitText(apx::core::LongitudeFormat.GetWidth());
    // The origin fields are disabled while relative is on, because the origin then comes from the
    // study.
    EnableControl(*this, kLatitude, !m_bRelative);
    EnableControl(*this, kLongitude, !m_bRelative);
    SetChecked(*this, kRelative, m_bRelative);
    if (m_bRelative) TakeStudyOrigin();
    ShowOriginText();
    ShowOrigin(SW_SHOW);
    return TRUE;
}

void CPPageTrackData::ShowOriginText() {
    SetDlgItemText(kLatitude, DegreesText(m_originLat, false));
    SetDlgItemText(kLongitude, DegreesText(m_originLon, true));
}

void CPPageTrackData::ShowOrigin(int show) {
    for (const int id : kOriginGroup)
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(show);
}

// The Track Data page is the conversion's: without it the sheet stays where it was.
BOOL CPPageTrackData::OnSetActive() { return m_pSheet->m_bProcess; }

// Latitudes and longitudes need no origin, so its controls are hidden; choosing X and Y shows them
// again.
void CPPageTrackData::OnLatLong() { ShowOrigin(SW_HIDE); }

void CPPageTrackData::OnXY() { ShowOrigin(SW_SHOW); }

// Checking relative takes and displays the study origin; unchecking it leaves the last values in
// the fields for editing.
void CPPageTrackData::OnRelative() {
    m_bRelative = Checked(*this, kRelative);
    EnableControl(*this, kLatitude, !m_bRelative);
    EnableControl(*this, kLongitude, !m_bRelative);
    if (!m_bRelative) return;
    TakeStudyOrigin();
    ShowOriginText();
}

// Reads the units and coordinate kind, then the origin; relative takes the study origin and always
// passes. Otherwise the typed texts, cut to 255 characters, are parsed as decimal degrees into
// radians. On failure without `report`, it returns 0 and leaves the members unchanged. With
// `report`, it shows the message with the text as typed, focuses that field and returns its id.
int CPPageTrackData::GetData(BOOL report) {
    m_nUnits = Checked(*this, kEnglish) ? 0 : 1;
    m_bLatLong = Checked(*this, kLatLong);
    m_bRelative = Checked(*this, kRelative);
    if (m_bRelative) {
        TakeStudyOrigin();
        return 0;
    }
    CString latText, lonText;
    GetDlgItemText(kLatitude, latText);
    GetDlgItemText(kLongitude, lonText);
    latText = latText.Left(255);
    lonText = lonText.Left(255);
    const CString typedLat = latText, typedLon = lonText;
    double latRad = 0, lonRad = 0;
    // The parser sets this flag to tell which of the two coordinates failed.
    bool lonBad = false;
    const int result =
        apx::core::LatLongFromText(latText, lonText, apx::core::kDecimalDegrees, &latRad, &lonRad, &lonBad);
    if (result != 0) {
        if (!report) return 0;
        apx::core::ShowMessageBox(apx::platform::loadString(OriginMessage(result, lonBad)).c_str(),
                                  apx::platform::loadString(IDS_INPUT_ERROR).c_str(), lonBad ? typedLon : typedLat,
                                  MB_OK | MB_ICONEXCLAMATION);
        if (CWnd* field = GetDlgItem(lonBad ? kLongitude : kLatitude)) field->SetFocus();
        return lonBad ? kLongitude : kLatitude;
    }
    // The origin is stored back in degrees: a typed "45.5" parses to about 0.7941 radians and
    // returns as 45.5.
    m_originLat = latRad * apx::core::units::kDegreesPerRadian;
    m_originLon = lonRad * apx::core::units::kDegreesPerRadian;
    return 0;
}

BOOL CPPageTrackData::OnKillActive() { return GetData(TRUE) == 0 && m_pSheet->CheckPage(this, 0); }
