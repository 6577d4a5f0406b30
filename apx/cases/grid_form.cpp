/*
 * Edits one receiver-grid record at a time. ShowRecord fills the controls from a CTGrid, and
 * ValidateRecord reads them back through ReadGeometry, ReadValues and ApplyGridRules; each of
 * these returns 0 or the field to report. The selected grid type decides which controls are
 * enabled or hidden, both in OnGridType and in IsControlEnabled. The four coordinate boxes hold
 * either X/Y texts or latitude/longitude texts, and m_bShowXY records which. m_shownLatLong and
 * m_xyBehind let an unedited latitude/longitude display give back the exact X/Y it was made from.
 * Pasted grids go through the table's own checks and then the same type rules as typed ones.
 */
#include "apx/cases/grid_form.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "apx/app/documents/apx_doc.h"
#include "apx/app/study/study_header.h"
#include "apx/app/study/study_services.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/grid_records.h"
#include "apx/core/tables/lat_long_fields.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/apx_map.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/winapp.h"

using apx::cases::CTGrid;
using apx::core::CodeListId;
namespace fmt = apx::cases::fmt;

namespace {

// RefusesThreshold shows this whenever it refuses a fixed threshold at or near 99, both when the
// form is read and when a grid is pasted.
constexpr const char* kThreshold99 =
    "The numeric value of '99' is not allowed for Fixed Threshold field.";

// What a grid's geometry is made of: hidden together for location and population grids.
constexpr int kGeometryControls[] = {IDC_GRID_COORDS_GROUP,
                                     IDC_GRID_XY,
                                     IDC_GRID_LATLONG,
                                     IDC_GRID_ORIGIN_GROUP,
                                     IDC_GRID_X_LABEL,
                                     IDC_GRID_X,
                                     IDC_GRID_Y_LABEL,
                                     IDC_GRID_Y,
                                     IDC_GRID_DIST_GROUP,
                                     IDC_GRID_DI_LABEL,
                                     IDC_GRID_DI,
                                     IDC_GRID_DJ_LABEL,
                                     IDC_GRID_DJ,
                                     IDC_GRID_COUNT_GROUP,
                                     IDC_GRID_NI_LABEL,
                                     IDC_GRID_NI,
                                     IDC_GRID_NJ_LABEL,
                                     IDC_GRID_NJ,
                                     IDC_GRID_ROTATION_GROUP,
                                     IDC_GRID_ANGLE_LABEL,
                                     IDC_GRID_ANGLE};
// The four coordinate boxes: origin X and Y (or latitude and longitude), distances I and J
// (or the latitude and longitude differences).
constexpr int kCoordinateBoxes[] = {IDC_GRID_X, IDC_GRID_Y, IDC_GRID_DI, IDC_GRID_DJ};
// Every text box of the form; ShowRecord empties all of them when there is no grid to show.
constexpr int kEdits[] = {IDC_GRID_ID,    IDC_GRID_X,         IDC_GRID_Y,    IDC_GRID_DI,
                          IDC_GRID_DJ,    IDC_GRID_NI,        IDC_GRID_NJ,   IDC_GRID_ANGLE,
                          IDC_GRID_DELTA, IDC_GRID_THRESHOLD, IDC_GRID_HOURS};

// A control's text; empty when it holds only blanks.
CString ControlText(const CWnd& form, int id) {
    CString text;
    form.GetDlgItemText(id, text);
    return apx::core::IsBlank(text) ? CString() : text;
}

// A control id that is not on the form is ignored, here and in Enable.
void Show(CWnd& form, int id, bool show) {
    if (CWnd* control = form.GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void Enable(CWnd& form, int id, bool enable) {
    if (CWnd* control = form.GetDlgItem(id)) control->EnableWindow(enable);
}

// strtod gives 0 for text that does not start with a number and ignores anything after the number,
// so an unparseable box reads as 0.
double Number(const CString& text) { return std::strtod(text.GetString(), nullptr); }

// Study coordinates as the form shows them (kilometres in a metric study) and back.
double ToNmi(double shown, bool metric) {
    // The shown value goes from the study's display units to nautical miles; OriginText goes the
    // other way and formats the result with the origin field's format.
    return fmt::GridOrigin().ConvertValue(shown, metric, false);
}
CString OriginText(double nmi, bool metric) {
    return apx::cases::FormatReal(fmt::GridOrigin(),
                                  fmt::GridOrigin().ConvertValue(nmi, false, metric), metric);
}
CString DistanceText(double shown, bool metric) {
    return apx::cases::FormatReal(fmt::GridDistance(), shown, metric);
}

CString Printf(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return CString(text);
}

// A latitude/longitude in decimal degrees as study X/Y (nautical miles); false, with 0, 0,
// when the texts are no position the study map can place.
bool PlaceLatLong(double lat, double lon, double& x, double& y) {
    // On failure the outputs are forced to 0, 0 so callers always get defined numbers, which
    // LatLongToXY then formats into the boxes.
    if (apx::core::StudyMap().LatLongToXY(lat, lon, &x, &y, false)) return true;
    x = y = 0.0;
    return false;
}

// Called with 0 for a latitude text and 1 for a longitude text; surrounding blanks are trimmed
// before parsing.
bool ParseDegrees(int kind, const CString& text, double& out) {
    CString trimmed = text;
    apx::core::TrimBlanks(trimmed);
    return apx::core::ParseLatLongValue(kind, trimmed, &out);
}

// A fixed threshold of 99 dB is refused, with a message.
bool RefusesThreshold(const CString& text) {
    const double threshold = Number(text);
    // The value is refused when its whole-number part is 99 or it lies within 0.1 of 99. So 99.5
    // (trunc 99) and 98.95 (0.05 away) are refused, while 98.8 is accepted.
    if (std::trunc(threshold) != 99.0 && std::fabs(threshold - 99.0) >= 0.1) return false;
    AfxMessageBox(kThreshold99, MB_OK | MB_ICONEXCLAMATION);
    return true;
}

bool IsStandardOrDetailed(int kind) {
    return kind == apx::cases::kStandardGrid || kind == apx::cases::kDetailedGrid;
}
bool IsPointSet(int kind) {
    return kind == apx::cases::kLocationGrid || kind == apx::cases::kPopulationGrid;
}

// Names a standard or detailed grid may not take: the texts of the other grid types.
bool IsReservedName(const CString& id) {
    CString name = id;
    apx::core::TrimBlanks(name);
    const apx::core::CodeList& kinds = apx::cases::List(CodeListId::GridKinds);
    for (int kind :
         {apx::cases::kPopulationGrid, apx::cases::kLocationGrid, apx::cases::kContourGrid})
        if (name.CompareNoCase(kinds.GetTextAt(kind)) == 0) return true;
    return false;
}

}  // namespace

IMPLEMENT_DYNCREATE(CGridForm, CAPXFormView)

BEGIN_MESSAGE_MAP(CGridForm, CAPXFormView)
ON_CBN_SELCHANGE(IDC_GRID_TYPE, OnGridType)
ON_BN_CLICKED(IDC_GRID_FIXED, OnThreshold)
ON_BN_CLICKED(IDC_GRID_RELATIVE, OnThreshold)
ON_BN_CLICKED(IDC_GRID_PERCENT, OnPercent)
ON_BN_CLICKED(IDC_GRID_XY, OnShowXY)
ON_BN_CLICKED(IDC_GRID_LATLONG, OnShowLatLong)
END_MESSAGE_MAP()

CGridForm::CGridForm() : CAPXFormView(IDD_GRID_FORM) {}

// Limits and labels are set before the base OnInitialUpdate runs. ShowRecord(nullptr) at the end
// shows the current record, or clears the form when there is none.
void CGridForm::OnInitialUpdate() {
    // Coordinates in the units shown: more characters in kilometres than in nautical miles.
    const bool metric = IsMetricUnits();
    const struct {
        int id;
        int width;
    } limits[] = {{IDC_GRID_ID, apx::cases::kGridIdWidth},
                  {IDC_GRID_X, fmt::GridOrigin().GetTextWidth(metric)},
                  {IDC_GRID_Y, fmt::GridOrigin().GetTextWidth(metric)},
                  {IDC_GRID_ANGLE, fmt::GridAngle().GetWidth()},
                  {IDC_GRID_DI, fmt::GridDistance().GetTextWidth(metric)},
                  {IDC_GRID_DJ, fmt::GridDistance().GetTextWidth(metric)},
                  {IDC_GRID_NI, fmt::GridCount().GetWidth()},
                  {IDC_GRID_NJ, fmt::GridCount().GetWidth()},
                  {IDC_GRID_THRESHOLD, fmt::GridThreshold().GetWidth()},
                  {IDC_GRID_DELTA, fmt::GridDelta().GetWidth()},
                  {IDC_GRID_HOURS, fmt::GridTime().GetWidth()}};
    // Each box's typing limit is its field format's width, so what is typed is capped at the width
    // the record stores.
    for (const auto& limit : limits) GetDlgItemAs<CEdit>(limit.id).LimitText(limit.width);
    SetCoordinateLabels(TRUE);
    m_bShowXY = TRUE;
    CAPXFormView::OnInitialUpdate();
    // Screening grids come from the boundary file, never from this form.
    auto& types = GetDlgItemAs<CComboBox>(IDC_GRID_TYPE);
    apx::cases::List(CodeListId::GridKinds).FillCombo(types);
    const CString screen =
        apx::cases::List(CodeListId::GridKinds).GetTextAt(apx::cases::kScreenGrid);
    // FindStringExact searches the whole list without regard to case; the screening entry is
    // removed only if it is present.
    if (const int entry = types.FindStringExact(-1, screen); entry >= 0)
        types.DeleteString(static_cast<UINT>(entry));
    ShowRecord(nullptr);
}

// Once the screening entry is removed, combo positions can differ from grid type list indices, so
// the selected text is matched against each list text; a text with no match also yields -1.
int CGridForm::SelectedKind() const {
    const auto& types = GetDlgItemAs<CComboBox>(IDC_GRID_TYPE);
    CString text;
    if (types.GetCurSel() < 0 || types.GetLBText(types.GetCurSel(), text) < 0) return -1;
    const apx::core::CodeList& kinds = apx::cases::List(CodeListId::GridKinds);
    for (int kind = 0; kind < kinds.GetCount(); ++kind)
        if (kinds.GetTextAt(kind) == text) return kind;
    return -1;
}

void CGridForm::ShowRecord(CTDbfObj* record) {
    // A null argument means the current record. Anything that is not a CTGrid, or no record at
    // all, clears the form instead.
    auto* grid = dynamic_cast<CTGrid*>(record != nullptr ? record : GetCurrentRecord());
    auto& types = GetDlgItemAs<CComboBox>(IDC_GRID_TYPE);
    if (grid == nullptr) {
        // With no grid, the first type is selected and the count boxes are disabled; OnGridType is
        // not called on this path.
        types.SetCurSel(0);
        for (int id : kEdits) SetDlgItemText(id, "");
        Enable(*this, IDC_GRID_NI, false);
        Enable(*this, IDC_GRID_NJ, false);
        CAPXFormView::ShowRecord(record);
        return;
    }
    CString id = grid->Id();
    id.TrimRight(' ');
    SetDlgItemText(IDC_GRID_ID, id);
    SetDlgItemText(IDC_GRID_ANGLE, grid->angle);
    SetDlgItemText(IDC_GRID_NI, grid->countI);
    SetDlgItemText(IDC_GRID_NJ, grid->countJ);
    SetDlgItemText(IDC_GRID_THRESHOLD, grid->threshold);
    SetDlgItemText(IDC_GRID_DELTA, grid->delta);
    SetDlgItemText(IDC_GRID_HOURS, grid->time);
    // The threshold and percent buttons are set first so that OnThreshold and OnPercent can show
    // or hide the matching boxes from them.
    CheckRadioButton(IDC_GRID_RELATIVE, IDC_GRID_FIXED,
                     grid->relative == 'Y' ? IDC_GRID_RELATIVE : IDC_GRID_FIXED);
    CheckDlgButton(IDC_GRID_PERCENT, grid->percent == 'Y' ? 1 : 0);
    OnThreshold();
    OnPercent();
    // The stored type letter is mapped to its list text and then to its combo position. An unknown
    // code, or a type whose text was removed from the combo, leaves nothing selected.
    const int kind = apx::cases::IndexOfCode(CodeListId::GridKinds, grid->type);
    types.SetCurSel(kind >= 0 ? types.FindStringExact(
                                    -1, apx::cases::List(CodeListId::GridKinds).GetTextAt(kind))
                              : -1);

    m_bShowXY = grid->xyEntry == 'Y';
    CheckRadioButton(IDC_GRID_XY, IDC_GRID_LATLONG, m_bShowXY ? IDC_GRID_XY : IDC_GRID_LATLONG);
    // The stored X/Y texts go into the boxes before ShowAsLatLong, because ShowAsLatLong reads
    // them back from the boxes to convert them.
    const CString* texts[] = {&grid->x, &grid->y, &grid->distanceI, &grid->distanceJ};
    for (int i = 0; i < 4; ++i) SetDlgItemText(kCoordinateBoxes[i], *texts[i]);
    if (m_bShowXY)
        SetCoordinateLabels(TRUE);
    else
        ShowAsLatLong();
    CAPXFormView::ShowRecord(record);
    // OnGridType comes last, so its enabling and hiding for the selected type overrides the
    // enabling done above.
    OnGridType();
}

void CGridForm::OnGridType() {
    // Nothing changes without a current record. All geometry controls are shown first so that
    // leaving a location or population type brings them back.
    const CTDbfObj* record = GetCurrentRecord();
    if (record == nullptr) return;
    for (int id : kGeometryControls) Show(*this, id, true);
    const int kind = SelectedKind();
    if (kind == apx::cases::kContourGrid || IsPointSet(kind)) {
        // Contour, location and population grids take the type's own text as their fixed name.
        SetDlgItemText(IDC_GRID_ID, apx::cases::List(CodeListId::GridKinds).GetTextAt(kind));
        Enable(*this, IDC_GRID_ID, false);
        Enable(*this, IDC_GRID_NI, false);
        Enable(*this, IDC_GRID_NJ, false);
        if (IsPointSet(kind))
            for (int id : kGeometryControls) Show(*this, id, false);
    } else if (IsStandardOrDetailed(kind)) {
        Enable(*this, IDC_GRID_ID, true);
        Enable(*this, IDC_GRID_NI, true);
        Enable(*this, IDC_GRID_NJ, true);
        // A new record drops the fixed type name an earlier type choice may have given it; an
        // existing record keeps its name.
        if (record->GetFlags() & apx::core::kRecordNew) SetDlgItemText(IDC_GRID_ID, "");
    }
}

BOOL CGridForm::IsControlEnabled(CWnd* child, BOOL enable) {
    // This only narrows what the base form would enable. A disabled request and a null child pass
    // through unchanged, and ID, NI and NJ stay enabled only for standard and detailed grids.
    if (!enable || child == nullptr) return enable;
    const int id = child->GetDlgCtrlID();
    if (id == IDC_GRID_ID || id == IDC_GRID_NI || id == IDC_GRID_NJ)
        return IsStandardOrDetailed(SelectedKind());
    return TRUE;
}

void CGridForm::OnThreshold() {
    // A relative threshold uses the delta box and a fixed one the threshold box. Both keep their
    // texts while hidden, and ReadValues reads both.
    const bool relative = IsDlgButtonChecked(IDC_GRID_RELATIVE) != 0;
    Show(*this, IDC_GRID_THRESHOLD, !relative);
    Show(*this, IDC_GRID_DELTA, relative);
    Show(*this, IDC_GRID_DELTA_LABEL, relative);
}

void CGridForm::OnPercent() {
    Show(*this, IDC_GRID_HOURS, IsDlgButtonChecked(IDC_GRID_PERCENT) != 0);
}

// X/Y labels carry the study unit, e.g. "X (km)" in a metric study. Latitude/longitude labels
// carry none, and the distance labels then also read Lat and Long.
void CGridForm::SetCoordinateLabels(BOOL xy) {
    const char* unit = IsMetricUnits() ? " (km)" : " (nmi)";
    const auto label = [&](const char* axis, const char* latLong) {
        return xy ? CString(axis) + unit : CString(latLong);
    };
    SetDlgItemText(IDC_GRID_X_LABEL, label("X", "Lat"));
    SetDlgItemText(IDC_GRID_Y_LABEL, label("Y", "Long"));
    SetDlgItemText(IDC_GRID_DI_LABEL, label("I", "Lat"));
    SetDlgItemText(IDC_GRID_DJ_LABEL, label("J", "Long"));
}

void CGridForm::ShowAsLatLong() {
    const bool metric = IsMetricUnits();
    double shown[4];
    for (int i = 0; i < 4; ++i) {
        // The X/Y texts are saved before they are replaced, so that LatLongToXY can restore them
        // exactly when the display is left unchanged.
        m_xyBehind[i] = ControlText(*this, kCoordinateBoxes[i]);
        shown[i] = ToNmi(Number(m_xyBehind[i]), metric);
    }
    CString originLat, originLon, cornerLat, cornerLon;
    apx::core::StudyLatLongTexts(shown[0], shown[1], originLat, originLon);
    // The differences are taken between the origin and the far corner at origin plus distance;
    // e.g. an origin latitude of 40.000000 and a corner latitude of 40.250000 give "0.250000".
    apx::core::StudyLatLongTexts(shown[0] + shown[2], shown[1] + shown[3], cornerLat, cornerLon);
    m_shownLatLong[0] = originLat;
    m_shownLatLong[1] = originLon;
    m_shownLatLong[2] = Printf("%f", Number(cornerLat) - Number(originLat));
    m_shownLatLong[3] = Printf("%f", Number(cornerLon) - Number(originLon));
    for (int i = 0; i < 4; ++i) SetDlgItemText(kCoordinateBoxes[i], m_shownLatLong[i]);
    SetCoordinateLabels(FALSE);
}

int CGridForm::LatLongToXY(const CString (&latLong)[4], CString (&xy)[4]) const {
    bool unchanged = true;
    // Any box that differs from what ShowAsLatLong last wrote, even by one blank, forces a full
    // conversion.
    for (int i = 0; i < 4; ++i) unchanged = unchanged && latLong[i] == m_shownLatLong[i];
    if (unchanged) {
        for (int i = 0; i < 4; ++i) xy[i] = m_xyBehind[i];
        return 0;
    }
    const bool metric = IsMetricUnits();
    double lat = 0.0, lon = 0.0, x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    int failed = 0;
    if (!ParseDegrees(0, latLong[0], lat) || !ParseDegrees(1, latLong[1], lon) ||
        !PlaceLatLong(lat, lon, x0, y0))
        failed = apx::cases::kGridX;
    // The corner is the origin plus the typed differences; the distances come back as corner minus
    // origin in X/Y.
    if (!PlaceLatLong(lat + Number(latLong[2]), lon + Number(latLong[3]), x1, y1) && failed == 0)
        failed = apx::cases::kGridDistanceI;
    // All four texts are formatted with the origin format in the form's units, including failed
    // points, which come out as 0.
    xy[0] = OriginText(x0, metric);
    xy[1] = OriginText(y0, metric);
    xy[2] = OriginText(x1 - x0, metric);
    xy[3] = OriginText(y1 - y0, metric);
    return failed;
}

void CGridForm::OnShowLatLong() {
    // Ignored when the form already shows latitude/longitude, so a second conversion cannot
    // overwrite the saved X/Y texts.
    if (!m_bShowXY) return;
    ShowAsLatLong();
    m_bShowXY = FALSE;
}

void CGridForm::OnShowXY() {
    if (m_bShowXY) return;
    CString latLong[4], xy[4];
    for (int i = 0; i < 4; ++i) latLong[i] = ControlText(*this, kCoordinateBoxes[i]);
    LatLongToXY(latLong, xy);  // what the map cannot place shows as 0, 0
    for (int i = 0; i < 4; ++i) SetDlgItemText(kCoordinateBoxes[i], xy[i]);
    SetCoordinateLabels(TRUE);
    m_bShowXY = TRUE;
}

void CGridForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    out.Empty();
    // Only the record list gets text, the grid's identifier with its padding; any other control,
    // or a null record, gets an empty string.
    if (record != nullptr && controlId == kRecordList)
        out = static_cast<const CTGrid*>(record)->Id();
}

int CGridForm::ValidateRecord(CTDbfObj* record) {
    auto* grid = static_cast<CTGrid*>(record);
    // The checks run in order and stop at the first failing field: geometry, the other values, the
    // type selection, then the type rules, which also rewrite fields.
    if (const int field = ReadGeometry(*grid); field != 0) return field;
    if (const int field = ReadValues(*grid); field != 0) return field;
    const int kind = SelectedKind();
    if (kind < 0) return apx::cases::kGridType;
    // The type letter is written before the type rules run, so every return path after this keeps
    // it.
    grid->type = apx::cases::CodeAt(CodeListId::GridKinds, kind);
    return ApplyGridRules(*grid, kind);
}

// A copied grid is checked as one typed in the form: the table's checks, then the form's
// rules for its type; what fails is reported and not pasted.
BOOL CGridForm::PrepareRecordForPaste(CTDbfObj* record) {
    using namespace apx::cases;
    auto* grid = dynamic_cast<CTGrid*>(record);
    CAPXDoc* doc = GetEditableDoc();
    // Refused when there is no grid, no editable document, or no study location in that document.
    if (grid == nullptr || doc == nullptr || !(doc->GetLocationFlags() & apx::app::kLocationStudy))
        return FALSE;
    int field = 0;
    // The table check reports its own message id and field; the form's rules below report
    // IDS_VALID_VALUE_REQUIRED instead.
    if (const int id = grid->Validate(true, &field); id != 0) {
        doc->ShowRecordError(static_cast<unsigned>(id), grid, IDS_INPUT_ERROR, field, 0, 0);
        return FALSE;
    }
    // Screening grids come from the boundary file, never from this form.
    const int kind = IndexOfCode(CodeListId::GridKinds, grid->type);
    // A screening grid, or a type not in the list, is refused as a type error before the threshold
    // and the type rules are tried.
    const int invalid = kind < 0 || kind == kScreenGrid     ? kGridType
                        : RefusesThreshold(grid->threshold) ? kGridThreshold
                                                            : ApplyGridRules(*grid, kind);
    if (invalid != 0) {
        doc->ShowRecordError(IDS_VALID_VALUE_REQUIRED, grid, IDS_INPUT_ERROR, invalid, 0, 0);
        return FALSE;
    }
    // Only an accepted grid is marked as user data.
    grid->SetFlags(static_cast<std::uint8_t>(grid->GetFlags() | apx::core::kRecordUserData));
    return TRUE;
}

int CGridForm::ReadGeometry(CTGrid& grid) {
    using namespace apx::cases;
    CString id, coordinates[4];
    const int field = ReadBoxes({{IDC_GRID_ID, &id, kGridId},
                                 {IDC_GRID_X, &coordinates[0], kGridX},
                                 {IDC_GRID_Y, &coordinates[1], kGridY},
                                 {IDC_GRID_DI, &coordinates[2], kGridDistanceI},
                                 {IDC_GRID_DJ, &coordinates[3], kGridDistanceJ}});
    if (field != 0) return field;
    grid.SetId(id);
    // The button is read again here, so the stored entry mode follows what the form shows at save
    // time.
    m_bShowXY = IsDlgButtonChecked(IDC_GRID_XY) != 0;
    grid.xyEntry = YesNo(m_bShowXY ? 1 : 0);
    CString xy[4];
    if (m_bShowXY) {
        // Texts typed as X/Y are stored as they stand.
        for (int i = 0; i < 4; ++i) xy[i] = coordinates[i];
    } else if (const int unplaced = LatLongToXY(coordinates, xy); unplaced != 0) {
        // A position the study map cannot place is refused, not stored as the study origin.
        return unplaced;
    }
    grid.x = xy[0];
    grid.y = xy[1];
    grid.distanceI = xy[2];
    grid.distanceJ = xy[3];
    return 0;
}

int CGridForm::ReadValues(CTGrid& grid) {
    using namespace apx::cases;
    int field = ReadBoxes({{IDC_GRID_ANGLE, &grid.angle, kGridAngle},
                           {IDC_GRID_NI, &grid.countI, kGridCountI},
                           {IDC_GRID_NJ, &grid.countJ, kGridCountJ},
                           {IDC_GRID_THRESHOLD, &grid.threshold, kGridThreshold}});
    if (field != 0) return field;
    // The threshold is refused before the delta and hours boxes are read, so those fields keep
    // their previous texts.
    if (RefusesThreshold(grid.threshold)) return kGridThreshold;
    // Delta and hours are read whether or not their boxes are shown, so a hidden empty box still
    // fails with its field.
    field = ReadBoxes(
        {{IDC_GRID_DELTA, &grid.delta, kGridDelta}, {IDC_GRID_HOURS, &grid.time, kGridTime}});
    if (field != 0) return field;
    grid.percent = YesNo(IsDlgButtonChecked(IDC_GRID_PERCENT) != 0 ? 1 : 0);
    grid.relative = YesNo(IsDlgButtonChecked(IDC_GRID_RELATIVE) != 0 ? 1 : 0);
    return 0;
}

int CGridForm::ApplyGridRules(CTGrid& grid, int kind) {
    using namespace apx::cases;
    // In the grid's own units: a pasted grid holds the stored ones.
    const bool metric = grid.IsMetric();
    // A relative threshold without an ambient directory in the open study only brings up a
    // message; it does not fail validation.
    if (grid.relative == 'Y') {
        const StudyHeader* study = apx::app::OpenStudyHeader();
        if (study == nullptr || study->ambientDir.IsEmpty())
            AfxMessageBox(IDS_AMBIENT_DIR_MISSING, MB_OK | MB_ICONINFORMATION);
    }
    // Contour grids are always two by two. Location and population grids are a single point with
    // zero origin, zero distances and zero angle.
    if (kind == kContourGrid) grid.countI = grid.countJ = "  2";
    if (IsPointSet(kind)) {
        grid.x = grid.y = "  0.0";
        grid.countI = grid.countJ = "  1";
        grid.distanceI = grid.distanceJ = "  0.0";
        grid.angle = "  0.0";
    }
    // Points along an axis need a distance between them: the default one.
    const double defaultDistance =
        fmt::GridDistance().ConvertValue(fmt::GridDistance().GetDefault(), false, metric);
    if (Number(grid.countI) >= 2 && Number(grid.distanceI) == 0.0)
        grid.distanceI = DistanceText(defaultDistance, metric);
    if (Number(grid.countJ) >= 2 && Number(grid.distanceJ) == 0.0)
        grid.distanceJ = DistanceText(defaultDistance, metric);
    // A reserved name is normalized and reported as the ID field, and the origin nudge below is
    // then skipped.
    if (IsStandardOrDetailed(kind) && IsReservedName(grid.Id())) {
        AfxMessageBox(IDS_UNIQUE_GRID_NAME, MB_OK | MB_ICONEXCLAMATION);
        grid.Normalize(true);
        return kGridId;
    }
    // Point (1, 1) of the grid may not fall on the study origin itself.
    if (Number(grid.x) == -Number(grid.distanceI) && Number(grid.y) == -Number(grid.distanceJ) &&
        Number(grid.angle) == 0.0)
        grid.distanceJ = DistanceText(Number(grid.distanceJ) + 0.0001, metric);
    // Normalizing right-justifies every number to its field width and uppercases the letters.
    grid.Normalize(true);
    return 0;
}

int CGridForm::ReadBoxes(std::initializer_list<Box> boxes) const {
    // Boxes before the first empty one are already copied into their texts, and later ones are
    // left untouched; a box holding only blanks counts as empty.
    for (const Box& box : boxes) {
        *box.text = ControlText(*this, box.id);
        if (box.text->IsEmpty()) return box.field;
    }
    return 0;
}
