/*
 * Asks for the unit system of a new study, and edits the header of an open study: the description,
 * airport code, origin and elevation, with the units and creation time shown read-only.
 * CStudySetupDlg works on its own copy of the header, taken from the document on init.
 * DoDataExchange shows that copy through ShowHeader and ShowPlace, or reads it back through
 * ReadHeader and ReadOrigin, which stop the exchange with a message at the first refused text. The
 * shown texts are kept, so a value whose text was not edited keeps its stored value; only the OK
 * button ends the dialog.
 */
#include "apx/app/dialogs/study_setup_dlg.h"

#include <cstdlib>

#include "apx/app/frame/message_dlg.h"
#include "apx/app/study/study_doc.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/apx_map.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/lat_long_point.h"
#include "apx/core/values/lat_long_text.h"
#include "apx/core/values/units.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"
#include "platform/qt/controls.h"
#include "platform/qt/ddx.h"

namespace {

using apx::core::kDecimalDegrees;

// One format serves the elevation's edit width, unit label, display and parsing.
const apx::core::RealFieldFormat& ElevationFormat() { return apx::core::RealFormat17; }

// The text of a unit system in the unit choice list; empty outside it.
CString UnitsText(int units) {
    const apx::core::CodeListRange& range =
        apx::core::kCodeListRanges[static_cast<int>(apx::core::CodeListId::UnitSystems)];
    const apx::core::CodeList list(range.firstId, range.lastId);
    // An index outside the list, such as -1 or any value at or beyond the list's count, gives
    // empty text.
    return units >= 0 && units < list.GetCount() ? list.GetTextAt(units) : CString();
}

CString Trimmed(CString text) {
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// The fields of the airport table that hold what the dialog's edits hold.
constexpr const char* kLatitudeField = "LATITUDE";
constexpr const char* kLongitudeField = "LONGITUDE";
constexpr const char* kElevationField = "ELEV";

// A refused text of `field`: the check's message, completed as the forms complete it, under
// "Input error"; then the exchange fails.
[[noreturn]] void FailWithMessage(CDataExchange* dx, int messageId, const CString& text,
                                  const char* field) {
    // For IDS_VALUE_REQUIRED the message gets only the field name; other ids get an argument built
    // from the id, the trimmed text and the field.
    const auto id = static_cast<unsigned>(messageId);
    const CString argument = id == IDS_VALUE_REQUIRED
                                 ? CString(field)
                                 : apx::core::FieldMessageArgument(id, Trimmed(text), field);
    apx::core::AskQuestion(id, IDS_INPUT_ERROR, argument, MB_OK | MB_ICONEXCLAMATION);
    // Declared noreturn, so nothing after a refused check runs; the header keeps whatever fields
    // were already read before it.
    dx->Fail();
}

}  // namespace

// ---- CNewStudyDlg

IMPLEMENT_DYNAMIC(CNewStudyDlg, CDialog)

CNewStudyDlg::CNewStudyDlg(CWnd* parent) : CDialog(IDD_NEW_STUDY, parent) {}

BOOL CNewStudyDlg::OnInitDialog() {
    CenterDialog(*this);
    if (m_units == 0) CheckDlgButton(IDC_ENGLISH_UNITS, BST_CHECKED);
    if (m_units == 1) CheckDlgButton(IDC_METRIC_UNITS, BST_CHECKED);
    return CDialog::OnInitDialog();
}

void CNewStudyDlg::OnOK() {
    // Anything but English being checked, including neither button, is read as 1.
    m_units = IsDlgButtonChecked(IDC_ENGLISH_UNITS) ? 0 : 1;
    EndDialog(IDOK);
}

// ---- CStudySetupDlg

IMPLEMENT_DYNAMIC(CStudySetupDlg, CDialog)

BEGIN_MESSAGE_MAP(CStudySetupDlg, CDialog)
ON_BN_CLICKED(IDC_STUDY_SETUP_OK, OnSetupOK)
ON_BN_CLICKED(IDC_VIEW_AIRPORTS, OnViewAirports)
ON_EN_MAXTEXT(IDC_STUDY_DESCRIPTION, OnDescriptionMaxText)
ON_EN_CHANGE(IDC_STUDY_AIRPORT, OnAirportChange)
END_MESSAGE_MAP()

CStudySetupDlg::CStudySetupDlg(CStudyDoc* doc, CWnd* parent)
    : CDialog(IDD_STUDY_SETUP, parent), m_pDoc(doc) {}

BOOL CStudySetupDlg::OnInitDialog() {
    // The base runs before the header is copied; the UpdateData(FALSE) below then shows the copied
    // header.
    CDialog::OnInitDialog();
    CenterDialog(*this);
    if (m_pDoc != nullptr) m_header.CopyFromSetup(m_pDoc->GetHeader());
    GetDlgItemAs<CEdit>(IDC_STUDY_DESCRIPTION).LimitText(apx::app::kStudyTextLimit);
    GetDlgItemAs<CEdit>(IDC_STUDY_AIRPORT).LimitText(4);
    GetDlgItemAs<CEdit>(IDC_STUDY_LATITUDE).LimitText(apx::core::LatitudeFormat.GetWidth());
    GetDlgItemAs<CEdit>(IDC_STUDY_LONGITUDE).LimitText(apx::core::LongitudeFormat.GetWidth());
    GetDlgItemAs<CEdit>(IDC_STUDY_ELEVATION).LimitText(ElevationFormat().GetWidth());

    CString label;
    GetDlgItemText(IDC_STUDY_ELEVATION_LABEL, label);
    // Everything from the first parenthesis is dropped before the unit is appended, so "Elevation
    // (x)" becomes "Elevation (" + abbreviation + ")" and running again does not stack units.
    if (const int paren = label.Find('('); paren >= 0) label = label.Left(paren);
    label.TrimRight();
    const int unit = ElevationFormat().GetUnit(m_header.units == 1);
    SetDlgItemText(IDC_STUDY_ELEVATION_LABEL,
                   label + " (" + apx::core::UnitAbbreviation(unit).c_str() + ")");

    CString title;
    GetWindowText(title);
    if (m_pDoc != nullptr) SetWindowText(title + " [" + m_pDoc->GetTitle() + " ]");
    GetDlgItem(IDC_VIEW_AIRPORTS)->EnableWindow(CStudyDoc::CanSelectStandardAirport());
    UpdateData(FALSE);
    GetDlgItem(IDC_STUDY_SETUP_OK)->SetFocus();
    // Returns FALSE because the focus was already set to the OK button; returning TRUE would let
    // the default focus take over.
    return FALSE;
}

void CStudySetupDlg::DoDataExchange(CDataExchange* dx) {
    if (dx->m_bSaveAndValidate)
        ReadHeader(dx);
    else
        ShowHeader(dx);
}

void CStudySetupDlg::ShowHeader(CDataExchange* /*dx*/) {
    SetDlgItemText(IDC_STUDY_UNITS, UnitsText(m_header.units));
    CString created;
    const std::time_t time = m_header.created;
    apx::core::FormatDateTime(created, &time);
    SetDlgItemText(IDC_STUDY_CREATED, created);
    SetDlgItemText(IDC_STUDY_DESCRIPTION, m_header.description);
    ShowPlace();
}

void CStudySetupDlg::ShowPlace() {
    SetDlgItemText(IDC_STUDY_AIRPORT, m_header.airport);
    CString lat, lon, elevation;
    apx::core::FormatLatLongText(lat, m_header.origin.lat, false, kDecimalDegrees);
    apx::core::FormatLatLongText(lon, m_header.origin.lon, true, kDecimalDegrees);
    ElevationFormat().Format(elevation, m_header.elevation, m_header.units == 1);
    // The trimmed texts are kept as shown, so the readers can tell an untouched edit from a
    // changed one.
    m_shownLatitude = Trimmed(lat);
    m_shownLongitude = Trimmed(lon);
    m_shownElevation = Trimmed(elevation);
    SetDlgItemText(IDC_STUDY_LATITUDE, m_shownLatitude);
    SetDlgItemText(IDC_STUDY_LONGITUDE, m_shownLongitude);
    SetDlgItemText(IDC_STUDY_ELEVATION, m_shownElevation);
}

void CStudySetupDlg::ReadHeader(CDataExchange* dx) {
    GetDlgItemText(IDC_STUDY_DESCRIPTION, m_header.description);
    CString airport;
    GetDlgItemText(IDC_STUDY_AIRPORT, airport);
    airport.MakeUpper();
    // The code is stored in upper case and cut to 4 characters, matching the edit's limit.
    m_header.airport = airport.Left(4);
    // The origin is read before the elevation, so a refused latitude or longitude stops the
    // exchange before the elevation is checked.
    ReadOrigin(dx);
    CString elevation;
    dx->PrepareEditCtrl(IDC_STUDY_ELEVATION)->GetWindowText(elevation);
    // A value left as shown keeps what is stored to the last bit: its text is rounded.
    const bool edited = elevation != m_shownElevation;
    if (const int error = ElevationFormat().Parse(elevation, m_header.units == 1); error != 0)
        FailWithMessage(dx, error, elevation, kElevationField);
    if (edited) m_header.elevation = static_cast<float>(std::atof(elevation));
}

void CStudySetupDlg::ReadOrigin(CDataExchange* dx) {
    CString lat, lon;
    dx->PrepareEditCtrl(IDC_STUDY_LATITUDE)->GetWindowText(lat);
    const bool latEdited = lat != m_shownLatitude;
    if (const int error = apx::core::ValidateLatitudeText(lat, kDecimalDegrees); error != 0)
        FailWithMessage(dx, error, lat, kLatitudeField);
    dx->PrepareEditCtrl(IDC_STUDY_LONGITUDE)->GetWindowText(lon);
    const bool lonEdited = lon != m_shownLongitude;
    if (const int error = apx::core::ValidateLongitudeText(lon, kDecimalDegrees); error != 0)
        FailWithMessage(dx, error, lon, kLongitudeField);
    const double latDegrees = std::atof(lat);
    const double lonDegrees = std::atof(lon);
    if (!apx::core::ApxMap::IsValidOrigin(latDegrees, lonDegrees, false)) {
        CString text(apx::platform::loadString(IDS_NOT_A_STUDY_CENTER));
        const int first = text.Find("%s");
        // The message's first %s takes the trimmed latitude and its second the trimmed longitude;
        // a message with no %s is shown unchanged.
        if (first >= 0) text = text.Left(first) + Trimmed(lat) + text.Mid(first + 2);
        const int second = text.Find("%s");
        if (second >= 0) text = text.Left(second) + Trimmed(lon) + text.Mid(second + 2);
        apx::core::ShowMessageBox(text, apx::platform::loadString(IDS_INPUT_ERROR).c_str(), nullptr,
                                  MB_OK | MB_ICONEXCLAMATION);
        dx->Fail();
    }
    apx::core::LatLongPoint point;
    // The point is built from both values even when only one was edited; only the edited
    // coordinate is then written.
    point.Set(latDegrees, lonDegrees, kDecimalDegrees);
    // Values left as shown keep what is stored to the last bit: their texts are rounded.
    if (latEdited) m_header.origin.lat = point.Latitude();
    if (lonEdited) m_header.origin.lon = point.Longitude();
}

// Return in the description is a new line, not OK; only the OK button (430) ends.
void CStudySetupDlg::OnOK() {}

void CStudySetupDlg::OnSetupOK() {
    // A refused text keeps the dialog open, since EndDialog runs only after a successful exchange.
    if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CStudySetupDlg::OnDescriptionMaxText() { MessageBeep(MB_ICONEXCLAMATION); }

// The airport is shown as it is stored: in upper case.
void CStudySetupDlg::OnAirportChange() {
    CString typed;
    GetDlgItemText(IDC_STUDY_AIRPORT, typed);
    CString upper = typed;
    upper.MakeUpper();
    // Setting the text raises another change notice; this comparison stops that second pass,
    // because the text is already upper case by then.
    if (upper != typed) SetDlgItemText(IDC_STUDY_AIRPORT, upper);
}

void CStudySetupDlg::OnViewAirports() {
    if (m_pDoc == nullptr) return;
    // While the graphics window is open, the airport choice is refused with a message and the
    // header is left as it was.
    if (CStudyDoc::IsGraphicsWindowOpen()) {
        CString text(apx::platform::loadString(IDS_GRAPHICS_WINDOW_ACTIVE));
        apx::core::ShowMessageBox(text, nullptr, "add system airports", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_pDoc->SelectStandardAirport();
    // Only the airport, origin and elevation are taken from the document; the description typed so
    // far and the units stay as edited.
    const StudyHeader& study = m_pDoc->GetHeader();
    m_header.airport = study.airport;
    m_header.origin = study.origin;
    m_header.elevation = study.elevation;
    // Showing the place again also resets the kept texts, so the new values count as unedited when
    // they are read.
    ShowPlace();
}
