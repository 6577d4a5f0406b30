/*
 * Binds the runway and runway-end records to their dialog controls. ShowRecord copies a record's
 * texts into the boxes. ValidateRecord copies them back and returns the number of the first
 * required field left empty, or 0 when the record was filled. The read-only and enable hooks lock
 * the id, width, position and threshold boxes. CRwyForm hides the second id and the width for a
 * helipad and derives them on validation. CRwyEndForm asks the open runway document whether an end
 * is a helipad's, and a flag shared by all its forms picks X/Y or latitude/longitude text for the
 * position boxes, converted when the radio buttons change.
 */
#include "apx/airport/runway_forms.h"

#include <cstdlib>

#include "apx/airport/form_controls.h"
#include "apx/airport/layout_values.h"
#include "apx/airport/runway_docs.h"
#include "apx/airport/runway_record.h"
#include "apx/airport/rwy_end_record.h"
#include "apx/airport/xy_text.h"
#include "apx/core/tables/lat_long_fields.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/apx_map.h"
#include "apx/core/values/format_table.h"
#include "apx/res/ids.h"
#include "platform/qt/controls.h"

using apx::airport::ControlText;
using apx::airport::CTRunway;
using apx::airport::CTRwyEnd;
using apx::airport::LatLongToXY;
using apx::airport::TrimmedRight;
using apx::airport::TypedNmi;

// ---- CRwyForm

IMPLEMENT_DYNCREATE(CRwyForm, CLayoutForm)

BEGIN_MESSAGE_MAP(CRwyForm, CLayoutForm)
ON_BN_CLICKED(IDC_RWY_IS_RUNWAY, OnRunwayType)
ON_BN_CLICKED(IDC_RWY_IS_HELIPAD, OnRunwayType)
END_MESSAGE_MAP()

CRwyForm::CRwyForm() : CLayoutForm(IDD_RUNWAY_FORM) {}

void CRwyForm::OnInitialUpdate() {
    CLayoutForm::OnInitialUpdate();
    apx::airport::LimitText(*this, IDC_RWY_AIRPORT, apx::airport::kAirportIdWidth);
    apx::airport::LimitText(*this, IDC_RWY_END1, apx::airport::kEndIdWidth);
    apx::airport::LimitText(*this, IDC_RWY_END2, apx::airport::kEndIdWidth);
    apx::airport::LimitText(*this, IDC_RWY_WIDTH, apx::core::IntFormat4.GetWidth());
    SetFieldUnitsLabel(IDC_RWY_WIDTH_LABEL, IsMetricUnits(), apx::core::IntFormat4);
    // With no record passed, ShowRecord falls back to the current record and clears every box when
    // there is none.
    ShowRecord(nullptr);
}

// The return values are field numbers: 1 first id, 2 second id, 4 width; the airport (field 3) is
// optional.
int CRwyForm::ValidateRecord(CTDbfObj* record) {
    auto* runway = static_cast<CTRunway*>(record);
    // An empty airport box keeps the airport the record already has instead of refusing the
    // record.
    if (const CString airport = ControlText(*this, IDC_RWY_AIRPORT); !airport.IsEmpty()) runway->airport = airport;
    const CString first = ControlText(*this, IDC_RWY_END1);
    if (first.IsEmpty()) return 1;
    runway->SetFirstEnd(first);
    // Index 1 gives the runway letter and 0 the helipad letter, so IsHelipad below sees the choice
    // just made on the form.
    runway->type = apx::airport::YesNoLetter(IsDlgButtonChecked(IDC_RWY_IS_RUNWAY) ? 1 : 0);
    if (!runway->IsHelipad()) {
        const CString second = ControlText(*this, IDC_RWY_END2);
        if (second.IsEmpty()) return 2;
        const CString width = ControlText(*this, IDC_RWY_WIDTH);
        if (width.IsEmpty()) return 4;
        runway->secondEnd = second;
        runway->width = width;
    } else {
        // The name is normalized before the second id is derived from it, so the derived id
        // follows the stored form of the name rather than the raw typed text.
        runway->Normalize(false);
        runway->secondEnd = apx::airport::HelipadSecondId(runway->FirstEnd());
        // The width box is hidden for a helipad, so its width is the width format's minimum in the
        // form's units, whatever the box holds.
        apx::core::IntFormat4.Format(runway->width, apx::core::IntFormat4.GetMin(), IsMetricUnits());
    }
    runway->Normalize(true);
    return 0;
}

// A null record falls back to the current record, so callers can refresh the form without passing
// one.
void CRwyForm::ShowRecord(CTDbfObj* record) {
    const auto* runway = static_cast<const CTRunway*>(record != nullptr ? record : GetCurrentRecord());
    if (runway == nullptr) {
        for (int id : {IDC_RWY_END1, IDC_RWY_END2, IDC_RWY_AIRPORT, IDC_RWY_WIDTH}) SetDlgItemText(id, "");
        CLayoutForm::ShowRecord(record);
        return;
    }
    SetDlgItemText(IDC_RWY_END1, TrimmedRight(runway->FirstEnd()));
    SetDlgItemText(IDC_RWY_END2, TrimmedRight(runway->secondEnd));
    SetDlgItemText(IDC_RWY_AIRPORT, TrimmedRight(runway->airport));
    SetDlgItemText(IDC_RWY_WIDTH, runway->width);
    // Setting the radio button sends no click, so OnRunwayType is called directly to show or hide
    // the runway-only boxes.
    CheckRadioButton(IDC_RWY_IS_RUNWAY, IDC_RWY_IS_HELIPAD, runway->IsHelipad() ? IDC_RWY_IS_HELIPAD : IDC_RWY_IS_RUNWAY);
    OnRunwayType();
    CLayoutForm::ShowRecord(record);
    // A stored runway cannot become a helipad, nor the reverse.
    const bool isNew = (runway->GetFlags() & apx::core::kRecordNew) != 0;
    // Only a record still flagged new may switch type; a stored one has its type buttons disabled.
    apx::airport::EnableControl(*this, IDC_RWY_IS_RUNWAY, isNew);
    apx::airport::EnableControl(*this, IDC_RWY_IS_HELIPAD, isNew);
}

// Only the record list gets text; any other control id, or a null record, leaves the output empty.
void CRwyForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    out.Empty();
    const auto* runway = static_cast<const CTRunway*>(record);
    if (runway == nullptr || controlId != kRecordList) return;
    out = runway->FirstEnd();
    if (!runway->IsHelipad()) out += "-" + runway->secondEnd;
}

// The new record starts blank and typed as a runway, so the form opens with the second id and
// width boxes shown.
CStaticDoc::CTDbfObj* CRwyForm::NewRecordObject() {
    auto* runway = static_cast<CTRunway*>(CLayoutForm::NewRecordObject());
    if (runway == nullptr) return nullptr;
    runway->SetFirstEnd("");
    runway->secondEnd.Empty();
    runway->width.Empty();
    runway->type = apx::airport::YesNoLetter(1);
    return runway;
}

// While read-only, the ids and the width stay disabled even when the caller would enable them;
// every other control follows the request.
BOOL CRwyForm::IsControlEnabled(CWnd* child, BOOL enable) {
    if (!enable) return FALSE;
    const int id = child->GetDlgCtrlID();
    if (m_bReadOnly && apx::airport::IsOneOf(id, {IDC_RWY_END1, IDC_RWY_END2, IDC_RWY_WIDTH})) return FALSE;
    return TRUE;
}

// The boxes are re-enabled only if the form's controls are enabled at all, and edits are reverted
// only when read-only turns on, not on a repeated call.
void CRwyForm::SetReadOnly(BOOL on) {
    const BOOL was = m_bReadOnly;
    m_bReadOnly = on;
    for (int id : {IDC_RWY_END1, IDC_RWY_END2, IDC_RWY_WIDTH}) apx::airport::EnableControl(*this, id, !on && m_bControlsEnabled);
    if (on && !was) RevertRecord();
}

// Called on each type click and from ShowRecord; it only shows, hides and relabels and never
// changes the record.
void CRwyForm::OnRunwayType() {
    const bool runway = IsDlgButtonChecked(IDC_RWY_IS_RUNWAY) != 0;
    for (int id : {IDC_RWY_END2, IDC_RWY_WIDTH, IDC_RWY_END2_LABEL, IDC_RWY_WIDTH_LABEL}) apx::airport::ShowControl(*this, id, runway);
    SetDlgItemText(IDC_RWY_END1_LABEL, runway ? "Runway End #1" : "Helipad Name");
}

// ---- CRwyEndForm

namespace {

// The controls only a runway end has.
constexpr int kRunwayEndOnly[] = {IDC_END_APP_LABEL,  IDC_END_TKO_LABEL, IDC_END_GLIDE_LABEL, IDC_END_TCH_LABEL,
                                  IDC_END_WIND_LABEL, IDC_END_THRESHOLDS, IDC_END_APP,        IDC_END_TKO,
                                  IDC_END_GLIDE,      IDC_END_TCH,       IDC_END_WIND};

}  // namespace

// The runway-end form has no add, delete, cut or paste; ends are edited in place.
IMPLEMENT_DYNCREATE(CRwyEndForm, CAPXFormView)

BEGIN_MESSAGE_MAP(CRwyEndForm, CAPXFormView)
ON_BN_CLICKED(IDC_END_SHOW_XY, OnShowXY)
ON_BN_CLICKED(IDC_END_SHOW_LATLONG, OnShowLatLong)
END_MESSAGE_MAP()

CRwyEndForm::CRwyEndForm() : CAPXFormView(IDD_RWY_END_FORM) {}

void CRwyEndForm::OnInitialUpdate() {
    CAPXFormView::OnInitialUpdate();
    // The id box is never editable here, and IsControlEnabled also keeps it disabled.
    apx::airport::EnableControl(*this, IDC_END_ID, false);
    // The X and Y boxes also hold latitude and longitude texts when the position is shown that
    // way.
    apx::airport::LimitText(*this, IDC_END_X, apx::core::RealFormat36.GetWidth() + 2);
    apx::airport::LimitText(*this, IDC_END_Y, apx::core::RealFormat36.GetWidth() + 2);
    apx::airport::LimitText(*this, IDC_END_ELEV, apx::core::RealFormat17.GetWidth());
    apx::airport::LimitText(*this, IDC_END_APP, apx::core::IntFormat6.GetWidth());
    apx::airport::LimitText(*this, IDC_END_TKO, apx::core::IntFormat5.GetWidth());
    apx::airport::LimitText(*this, IDC_END_GLIDE, apx::core::RealFormat29.GetWidth());
    apx::airport::LimitText(*this, IDC_END_TCH, apx::core::RealFormat30.GetWidth());
    apx::airport::LimitText(*this, IDC_END_WIND, apx::core::RealFormat31.GetWidth());
    const BOOL metric = IsMetricUnits();
    SetFieldUnitsLabel(IDC_END_APP_LABEL, metric, apx::core::IntFormat6);
    SetFieldUnitsLabel(IDC_END_TKO_LABEL, metric, apx::core::IntFormat5);
    SetFieldUnitsLabel(IDC_END_TCH_LABEL, metric, apx::core::RealFormat30);
    SetFieldUnitsLabel(IDC_END_ELEV_LABEL, metric, apx::core::RealFormat17);
    // The shared display flag is reset for every runway-end form whenever one of them is
    // initialized.
    s_bShowXY = TRUE;
    ShowRecord(nullptr);
}

void CRwyEndForm::ShowRecord(CTDbfObj* record) {
    auto* end = static_cast<CTRwyEnd*>(record != nullptr ? record : GetCurrentRecord());
    if (end == nullptr) {
        for (int id : {IDC_END_ID, IDC_END_X, IDC_END_Y, IDC_END_ELEV, IDC_END_APP, IDC_END_TKO, IDC_END_GLIDE,
                       IDC_END_TCH, IDC_END_WIND})
            SetDlgItemText(id, "");
        CAPXFormView::ShowRecord(record);
        return;
    }
    const CString& id = end->Id();
    // The id must have at least kEndIdWidth characters; a last character '$' marks a helipad's
    // second id, and with no runway document open the end letter is left as it was.
    if (id.GetAt(apx::airport::kEndIdWidth - 1) == '$')
        end->endLetter = 'N';
    else if (const CRwyDoc* runways = CRwyDoc::GetOpen())
        end->endLetter = apx::airport::YesNoLetter(runways->IsHelipad(id) ? 0 : 1);

    SetDlgItemText(IDC_END_ID, TrimmedRight(id));
    SetDlgItemText(IDC_END_ELEV, end->elevation);
    SetDlgItemText(IDC_END_APP, end->approach);
    SetDlgItemText(IDC_END_TKO, end->takeoff);
    SetDlgItemText(IDC_END_GLIDE, end->glideSlope);
    SetDlgItemText(IDC_END_TCH, end->crossingHeight);
    SetDlgItemText(IDC_END_WIND, end->headwind);
    // The record's display letter decides the form and also overwrites the flag shared with the
    // other runway-end forms.
    s_bShowXY = end->displayLetter == apx::airport::YesNoLetter(1);
    CheckRadioButton(IDC_END_SHOW_XY, IDC_END_SHOW_LATLONG, s_bShowXY ? IDC_END_SHOW_XY : IDC_END_SHOW_LATLONG);
    // The stored X/Y texts go into the boxes first, because ShowAsLatLong converts whatever the
    // boxes hold.
    SetDlgItemText(IDC_END_X, end->x);
    SetDlgItemText(IDC_END_Y, end->y);
    if (s_bShowXY)
        SetPositionLabels(TRUE);
    else
        ShowAsLatLong();
    // A helipad's end ('N') hides the approach, takeoff, glide slope, crossing-height and headwind
    // controls.
    ShowRunwayEndControls(end->endLetter != 'N');
    CAPXFormView::ShowRecord(record);
}

// Returns 1 to 4 for an empty id, X, Y or elevation, 2 also for a latitude/longitude that cannot
// be placed, and the table field number (5 to 9) of the first empty runway-end box.
int CRwyEndForm::ValidateRecord(CTDbfObj* record) {
    auto* end = static_cast<CTRwyEnd*>(record);
    const int required[] = {IDC_END_ID, IDC_END_X, IDC_END_Y, IDC_END_ELEV};
    CString texts[4];
    for (int i = 0; i < 4; ++i) {
        texts[i] = ControlText(*this, required[i]);
        if (texts[i].IsEmpty()) return i + 1;
    }
    end->AssignKey(texts[0]);
    end->x = texts[1];
    end->y = texts[2];
    end->elevation = texts[3];
    s_bShowXY = IsDlgButtonChecked(IDC_END_SHOW_XY) != 0;
    // The record always stores X/Y; the display letter only records how the position was typed and
    // is shown.
    end->displayLetter = apx::airport::YesNoLetter(s_bShowXY ? 1 : 0);
    // A position the study map cannot place is refused, not stored as the origin.
    if (!s_bShowXY && !LatLongToXY(texts[1], texts[2], IsMetricUnits(), end->x, end->y)) return 2;

    if (end->endLetter != 'N') {
        struct Box {
            int id;
            CString CTRwyEnd::*text;
            int field;
        };
        // Boxes are checked in this order, so with approach and takeoff both empty field 6 is
        // reported, not 5.
        const Box boxes[] = {{IDC_END_APP, &CTRwyEnd::approach, 6},     {IDC_END_TKO, &CTRwyEnd::takeoff, 5},
                             {IDC_END_GLIDE, &CTRwyEnd::glideSlope, 7}, {IDC_END_TCH, &CTRwyEnd::crossingHeight, 8},
                             {IDC_END_WIND, &CTRwyEnd::headwind, 9}};
        for (const Box& box : boxes) {
            const CString text = ControlText(*this, box.id);
            if (text.IsEmpty()) return box.field;
            end->*box.text = text;
        }
    } else {
        // A helipad's end gets fixed zero values, because its boxes are hidden and their texts are
        // not read.
        end->takeoff = "0";
        end->approach = "0";
        end->glideSlope = ".0";
        end->crossingHeight = ".0";
        end->headwind = ".0";
    }
    end->Normalize(true);
    return 0;
}

// The id box is never enabled; while read-only, the position and threshold boxes stay disabled
// too.
BOOL CRwyEndForm::IsControlEnabled(CWnd* child, BOOL enable) {
    const int id = child->GetDlgCtrlID();
    if (!enable || id == IDC_END_ID) return FALSE;
    return !(m_bReadOnly && apx::airport::IsOneOf(id, {IDC_END_X, IDC_END_Y, IDC_END_APP, IDC_END_TKO}));
}

// As in CRwyForm, edits are reverted only when read-only turns on, and boxes are re-enabled only
// if the form's controls are enabled.
void CRwyEndForm::SetReadOnly(BOOL on) {
    const BOOL was = m_bReadOnly;
    m_bReadOnly = on;
    for (int id : {IDC_END_X, IDC_END_Y, IDC_END_APP, IDC_END_TKO})
        apx::airport::EnableControl(*this, id, !on && m_bControlsEnabled);
    if (on && !was) RevertRecord();
}

void CRwyEndForm::OnShowXY() {
    // A click on the already checked option changes nothing.
    if (s_bShowXY) return;
    if (!ShowAsXY()) {
        // Not a position of the study: it stays shown as typed.
        CheckRadioButton(IDC_END_SHOW_XY, IDC_END_SHOW_LATLONG, IDC_END_SHOW_LATLONG);
        return;
    }
    s_bShowXY = TRUE;
}

void CRwyEndForm::OnShowLatLong() {
    if (!s_bShowXY) return;
    ShowAsLatLong();
    s_bShowXY = FALSE;
}

void CRwyEndForm::SetPositionLabels(BOOL xy) {
    const bool metric = IsMetricUnits();
    SetDlgItemText(IDC_END_X_LABEL, xy ? (metric ? "X (km)" : "X (nmi)") : "Lat");
    SetDlgItemText(IDC_END_Y_LABEL, xy ? (metric ? "Y (km)" : "Y (nmi)") : "Long");
}

void CRwyEndForm::ShowRunwayEndControls(BOOL runwayEnd) {
    for (int id : kRunwayEndOnly) apx::airport::ShowControl(*this, id, runwayEnd);
    apx::airport::ShowControl(*this, IDC_END_IS_RUNWAY, runwayEnd);
    apx::airport::ShowControl(*this, IDC_END_IS_HELIPAD, !runwayEnd);
}

// TypedNmi reads each box with the form's metric setting before the study conversion turns X and Y
// into latitude and longitude texts.
void CRwyEndForm::ShowAsLatLong() {
    const bool metric = IsMetricUnits();
    CString lat, lon;
    apx::core::StudyLatLongTexts(TypedNmi(ControlText(*this, IDC_END_X), metric),
                                 TypedNmi(ControlText(*this, IDC_END_Y), metric), lat, lon);
    SetDlgItemText(IDC_END_X, lat);
    SetDlgItemText(IDC_END_Y, lon);
    SetPositionLabels(FALSE);
}

// On failure the boxes and labels are left as typed.
bool CRwyEndForm::ShowAsXY() {
    CString x, y;
    if (!LatLongToXY(ControlText(*this, IDC_END_X), ControlText(*this, IDC_END_Y), IsMetricUnits(), x, y)) return false;
    SetDlgItemText(IDC_END_X, x);
    SetDlgItemText(IDC_END_Y, y);
    SetPositionLabels(TRUE);
    return true;
}
