/*
 * Each conversion button first reads the origin edits and re-centres the ApxMap on them, then
 * reads and validates its own pair of edits, and fills the other pair. The other pair is cleared
 * first, so any error leaves it blank. X and Y go through one real field format, whose
 * ConvertValue moves values between the shown unit system and the map's. The window is modeless:
 * OnCancel destroys it, PostNcDestroy deletes the object, and the destructor clears the opener's
 * slot.
 */
#include "apx/app/dialogs/latlong_calc_dlg.h"

#include <cstdlib>

#include "apx/app/frame/message_dlg.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/lat_long_text.h"
#include "apx/core/values/units.h"
#include "apx/res/ids.h"
#include "platform/qt/controls.h"

namespace {

using apx::core::kDecimalDegrees;

// One format serves both X and Y: the edit width, the unit label, parsing and display.
const apx::core::RealFieldFormat& XYFormat() { return apx::core::RealFormat36; }

// The formatters pad their output, so shown and tested text is trimmed on both sides.
CString Trimmed(CString text) {
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// Every input-error box carries the calculator error title. `icon` adds nothing by default.
void Complain(UINT messageId, const char* argument, unsigned icon = 0) {
    apx::core::AskQuestion(messageId, IDS_CALCULATOR_ERROR, argument, MB_OK | icon);
}

}  // namespace

IMPLEMENT_DYNAMIC(CLatLongCalcDlg, CDialog)

BEGIN_MESSAGE_MAP(CLatLongCalcDlg, CDialog)
ON_BN_CLICKED(IDC_LLC_TO_LATLONG, OnXYToLatLong)
ON_BN_CLICKED(IDC_LLC_TO_XY, OnLatLongToXY)
ON_EN_CHANGE(IDC_LLC_ORIGIN_LAT, OnOriginChange)
ON_EN_CHANGE(IDC_LLC_ORIGIN_LON, OnOriginChange)
END_MESSAGE_MAP()

CLatLongCalcDlg::CLatLongCalcDlg(CWnd* parent) : CDialog(IDD_LATLONG_CALCULATOR, parent), m_pParent(parent) {}

// The slot is cleared only if it still names this dialog, so a newer calculator stored there is
// kept.
CLatLongCalcDlg::~CLatLongCalcDlg() {
    if (m_pSlot != nullptr && *m_pSlot == this) *m_pSlot = nullptr;
}

// Returns as soon as the window is shown, unlike DoModal. FALSE means no window was made.
BOOL CLatLongCalcDlg::CreateAndShow() {
    if (!Create(IDD_LATLONG_CALCULATOR, m_pParent)) return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

// With no open study, m_units stays 0, so X and Y are English, and the origin is a
// default-constructed LatLong.
BOOL CLatLongCalcDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterDialog(*this);
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    const CStudyDoc* study = app != nullptr ? app->GetOpenStudy() : nullptr;
    StudyHeader::LatLong origin;
    if (study != nullptr) {
        m_units = study->GetHeader().units;
        origin = study->GetHeader().origin;
    }
    const int latWidth = apx::core::LatitudeFormat.GetWidth();
    const int lonWidth = apx::core::LongitudeFormat.GetWidth();
    for (int id : {IDC_LLC_ORIGIN_LAT, IDC_LLC_LAT}) GetDlgItemAs<CEdit>(id).LimitText(latWidth);
    for (int id : {IDC_LLC_ORIGIN_LON, IDC_LLC_LON}) GetDlgItemAs<CEdit>(id).LimitText(lonWidth);
    for (int id : {IDC_LLC_X, IDC_LLC_Y}) GetDlgItemAs<CEdit>(id).LimitText(XYFormat().GetWidth());

    const std::string unit = " (" + apx::core::UnitAbbreviation(XYFormat().GetUnit(IsMetric())) + ")";
    SetDlgItemText(IDC_LLC_X_LABEL, ("X" + unit).c_str());
    SetDlgItemText(IDC_LLC_Y_LABEL, ("Y" + unit).c_str());

    // false formats a latitude and true a longitude, both in decimal degrees.
    apx::core::FormatLatLongText(m_originLat, origin.lat, false, kDecimalDegrees);
    apx::core::FormatLatLongText(m_originLon, origin.lon, true, kDecimalDegrees);
    SetDlgItemText(IDC_LLC_ORIGIN_LAT, Trimmed(m_originLat));
    SetDlgItemText(IDC_LLC_ORIGIN_LON, Trimmed(m_originLon));
    return TRUE;
}

// Destroys the modeless window instead of ending a modal loop.
void CLatLongCalcDlg::OnCancel() { DestroyWindow(); }

// Runs once the window is gone, so the object must have been made with new.
void CLatLongCalcDlg::PostNcDestroy() { delete this; }

// Both origin edits are required. Copies of the text are parsed, so the members keep the text as
// typed.
bool CLatLongCalcDlg::ReadOrigin() {
    GetDlgItemText(IDC_LLC_ORIGIN_LAT, m_originLat);
    GetDlgItemText(IDC_LLC_ORIGIN_LON, m_originLon);
    if (Trimmed(m_originLat).IsEmpty()) {
        Complain(IDS_VALID_VALUE_REQUIRED, "Origin Latitude");
        return false;
    }
    if (Trimmed(m_originLon).IsEmpty()) {
        Complain(IDS_VALID_VALUE_REQUIRED, "Origin Longitude");
        return false;
    }
    CString lat = m_originLat, lon = m_originLon;
    double latRad = 0.0, lonRad = 0.0;
    bool lonBad = false;
    // Any non-zero return refuses the origin. lonBad is not read, so one message covers both
    // fields.
    if (apx::core::LatLongFromText(lat, lon, kDecimalDegrees, &latRad, &lonRad, &lonBad) != 0) {
        Complain(IDS_LAT_LONG_REQUIRED, nullptr, MB_ICONEXCLAMATION);
        return false;
    }
    // The map is re-centred on each button press, so an edited origin takes effect at the next
    // conversion.
    m_map.SetOrigin(latRad, lonRad, true);
    return true;
}

// `id` picks the member that keeps the typed text: X's edit fills m_x, and any other id fills m_y.
bool CLatLongCalcDlg::ReadCoordinate(int id, const char* name, double& nmi) {
    CString& typed = id == IDC_LLC_X ? m_x : m_y;
    GetDlgItemText(id, typed);
    if (Trimmed(typed).IsEmpty()) {
        Complain(IDS_VALID_VALUE_REQUIRED, name);
        return false;
    }
    CString text = typed;
    if (XYFormat().Parse(text, IsMetric()) != 0) {
        Complain(IDS_VALUE_INVALID, Trimmed(typed));
        return false;
    }
    // atof reads the copy that Parse checked. ConvertValue(value, IsMetric(), false) takes it from
    // the shown units to the map's; OnLatLongToXY converts the other way.
    nmi = XYFormat().ConvertValue(std::atof(text), IsMetric(), false);
    return true;
}

bool CLatLongCalcDlg::ReadAngle(int id, const char* name, bool longitude, double& degrees) {
    CString& typed = longitude ? m_lon : m_lat;
    GetDlgItemText(id, typed);
    if (Trimmed(typed).IsEmpty()) {
        Complain(IDS_VALID_VALUE_REQUIRED, name);
        return false;
    }
    CString text = typed;
    const int error = longitude ? apx::core::ValidateLongitudeText(text, kDecimalDegrees)
                                : apx::core::ValidateLatitudeText(text, kDecimalDegrees);
    if (error != 0) {
        Complain(IDS_VALUE_INVALID, Trimmed(typed));
        return false;
    }
    degrees = std::atof(text);
    return true;
}

void CLatLongCalcDlg::OnXYToLatLong() {
    SetDlgItemText(IDC_LLC_LAT, "");
    SetDlgItemText(IDC_LLC_LON, "");
    double x = 0.0, y = 0.0;
    // Reading stops at the first failing field, in the order origin, X, Y, so only one box
    // appears.
    if (!ReadOrigin() || !ReadCoordinate(IDC_LLC_X, "X", x) || !ReadCoordinate(IDC_LLC_Y, "Y", y)) return;
    double lat = 0.0, lon = 0.0;
    // A point the map refuses returns here with no message and blank results.
    if (!m_map.XYToLatLong(x, y, &lat, &lon, true)) return;
    CString latText, lonText;
    apx::core::FormatLatLongText(latText, lat, false, kDecimalDegrees);
    apx::core::FormatLatLongText(lonText, lon, true, kDecimalDegrees);
    SetDlgItemText(IDC_LLC_LAT, Trimmed(latText));
    SetDlgItemText(IDC_LLC_LON, Trimmed(lonText));
}

void CLatLongCalcDlg::OnLatLongToXY() {
    SetDlgItemText(IDC_LLC_X, "");
    SetDlgItemText(IDC_LLC_Y, "");
    double lat = 0.0, lon = 0.0;
    if (!ReadOrigin() || !ReadAngle(IDC_LLC_LAT, "Latitude", false, lat) ||
        !ReadAngle(IDC_LLC_LON, "Longitude", true, lon))
        return;
    double x = 0.0, y = 0.0;
    if (!m_map.LatLongToXY(lat, lon, &x, &y, false)) return;
    CString xText, yText;
    // ConvertValue(x, false, IsMetric()) is the reverse of ReadCoordinate's direction, so X and Y
    // appear in the study's units.
    XYFormat().Format(xText, XYFormat().ConvertValue(x, false, IsMetric()), IsMetric());
    XYFormat().Format(yText, XYFormat().ConvertValue(y, false, IsMetric()), IsMetric());
    SetDlgItemText(IDC_LLC_X, Trimmed(xText));
    SetDlgItemText(IDC_LLC_Y, Trimmed(yText));
}

// A new origin makes the shown study coordinates stale.
void CLatLongCalcDlg::OnOriginChange() {
    // Only X and Y are cleared. Latitude and longitude keep their text.
    SetDlgItemText(IDC_LLC_X, "");
    SetDlgItemText(IDC_LLC_Y, "");
}
