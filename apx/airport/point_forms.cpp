/*
 * Drives the record forms of location points and population points. A shared Coordinates helper
 * moves a position between two edit boxes and their labels, showing either latitude/longitude or
 * study X/Y in km or nmi. ShowIdAndPosition fills the id and the position, and picks the display
 * from the record's coordinate letter. Validation reads the boxes field by field and returns the
 * number of the first field to report; ReadPosition writes the position and the letter only once
 * all of it reads. The X label's text, not the radio buttons, records what the edits currently
 * hold, so each click handler checks it before converting.
 */
#include "apx/airport/point_forms.h"

#include <cmath>
#include <cstdio>

#include "apx/airport/form_controls.h"
#include "apx/airport/layout_values.h"
#include "apx/airport/point_records.h"
#include "apx/airport/xy_text.h"
#include "apx/core/values/format_table.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

using apx::airport::ControlText;
using apx::airport::CTLocPt;
using apx::airport::CTPopPt;

namespace {

// ShowsXY compares the X label with this exact text, so SetLabels(false) must write it unchanged
// for the latitude/longitude state to be recognised.
constexpr const char* kLatitudeLabel = "Latitude";
constexpr const char* kLongitudeLabel = "Longitude";

// The "Coordinates" box of both forms: the two position edits under labels that say
// whether they hold latitude/longitude or study X/Y.
class Coordinates {
public:
    // Apart from the unit choice it holds nothing, and a fresh instance is built for each click,
    // show or read; every bit of state lives in the form's controls.
    Coordinates(CAPXFormView& form, bool metric) : m_form(form), m_metric(metric) {}

    // With `xy` false the labels name latitude and longitude; otherwise they name X and Y in km
    // when metric, nmi when not.
    void SetLabels(bool xy) {
        m_form.SetDlgItemText(IDC_PT_X_LABEL,
                              xy ? (m_metric ? "X (km)" : "X (nmi)") : kLatitudeLabel);
        m_form.SetDlgItemText(IDC_PT_Y_LABEL,
                              xy ? (m_metric ? "Y (km)" : "Y (nmi)") : kLongitudeLabel);
    }
    // True whenever the X label is anything but the latitude text, which covers both the km and
    // the nmi labels.
    bool ShowsXY() const {
        CString label;
        m_form.GetDlgItemText(IDC_PT_X_LABEL, label);
        return label != kLatitudeLabel;
    }
    void Check(bool xy) {
        m_form.CheckRadioButton(IDC_PT_SHOW_XY, IDC_PT_SHOW_LATLONG,
                                xy ? IDC_PT_SHOW_XY : IDC_PT_SHOW_LATLONG);
    }

    // A stored position, as X/Y when `xy` and the study map can place it.
    void Show(const CString& lat, const CString& lon, bool xy) {
        // The stored texts go in first because ToXY converts whatever the edits hold; if that
        // fails they stay as latitude/longitude, so the radio button and the labels fall back to
        // that display.
        SetTexts(lat, lon);
        const bool shown = xy && ToXY();
        Check(shown);
        if (!shown) SetLabels(false);
    }
    void Clear() {
        SetTexts("", "");
        SetLabels(false);
    }
    // The shown latitude/longitude as X/Y; false (unchanged) when the map cannot place it.
    bool ToXY() {
        CString x, y;
        // Both edits are read as latitude and longitude; on failure `x` and `y` are dropped and
        // the edits stay as they were.
        if (!apx::airport::LatLongToXY(ControlText(m_form, IDC_PT_X), ControlText(m_form, IDC_PT_Y),
                                       m_metric, x, y))
            return false;
        SetTexts(x, y);
        SetLabels(true);
        return true;
    }
    // The shown X/Y as latitude/longitude; a position off the map becomes the study origin.
    void ToLatLong() {
        double lat = 0.0, lon = 0.0;
        if (!apx::airport::XYToLatLong(ControlText(m_form, IDC_PT_X), ControlText(m_form, IDC_PT_Y),
                                       m_metric, lat, lon)) {
            lat = apx::core::StudyMap().OriginLatDegrees();
            lon = apx::core::StudyMap().OriginLonDegrees();
        }
        CString latText, lonText;
        // The same field formats whose widths limit the edits, so the converted texts fit the
        // boxes.
        apx::core::LatitudeFormat.Format(latText, lat, false);
        apx::core::LongitudeFormat.Format(lonText, lon, false);
        SetTexts(latText, lonText);
        SetLabels(false);
    }
    void OnXYClicked() {
        // When X/Y is already shown a second click converts nothing, since that would read X/Y
        // texts as latitude/longitude.
        if (ShowsXY()) return;
        if (!ToXY()) Check(false);  // not a position of the study: it stays as typed
    }
    void OnLatLongClicked() {
        // Only an X/Y display is converted; with latitude/longitude already shown the click leaves
        // the texts alone.
        if (ShowsXY()) ToLatLong();
    }

    // 0, or the field of an empty coordinate (`latField` for the first, the next for the second).
    int Required(int latField) const {
        // X is checked before Y, so with both empty the first field is reported; Required(3) gives
        // 3, or 4 when only Y is empty.
        if (ControlText(m_form, IDC_PT_X).IsEmpty()) return latField;
        if (ControlText(m_form, IDC_PT_Y).IsEmpty()) return latField + 1;
        return 0;
    }
    // The typed position into the record's texts and letter: 0, or the field to report.
    int Read(CString& latOut, CString& lonOut, char& letter, int latField) const {
        CString first = ControlText(m_form, IDC_PT_X), second = ControlText(m_form, IDC_PT_Y);
        // The radio button, not the label, decides how the typed texts are read; the letter
        // becomes YesNoLetter(1) for latitude/longitude and YesNoLetter(0) for X/Y.
        const bool latLong = m_form.IsDlgButtonChecked(IDC_PT_SHOW_LATLONG) != 0;
        letter = apx::airport::YesNoLetter(latLong ? 1 : 0);
        if (latLong) {
            // Latitude/longitude texts are taken as typed; their check is left to the record's own
            // validation.
            latOut = first;
            lonOut = second;
            return 0;
        }
        // A nonzero Parse result means the text is not a number in the form's units; the X box is
        // reported before the Y box.
        if (apx::core::RealFormat36.Parse(first, m_metric) != 0) return latField;
        if (apx::core::RealFormat36.Parse(second, m_metric) != 0) return latField + 1;
        // A position the study map cannot place is refused rather than stored as the origin.
        double lat = 0.0, lon = 0.0;
        if (!apx::airport::XYToLatLong(first, second, m_metric, lat, lon))
            return OffMapOnlyInY(first, second) ? latField + 1 : latField;
        // Degrees with six decimals, the default precision of "%f".
        latOut = Fixed(lat);
        lonOut = Fixed(lon);
        return 0;
    }

private:
    void SetTexts(const CString& first, const CString& second) {
        m_form.SetDlgItemText(IDC_PT_X, first);
        m_form.SetDlgItemText(IDC_PT_Y, second);
    }
    bool OffMapOnlyInY(const CString& x, const CString& y) const {
        constexpr double kMapLimitNmi = 999.0;
        return std::fabs(apx::airport::TypedNmi(x, m_metric)) < kMapLimitNmi &&
               std::fabs(apx::airport::TypedNmi(y, m_metric)) >= kMapLimitNmi;
    }
    static CString Fixed(double degrees) {
        char text[32];
        std::snprintf(text, sizeof text, "%f", degrees);
        return CString(text);
    }

    CAPXFormView& m_form;
    bool m_metric;
};

// The identifier typed (at most 255 characters) into the point; false when it is blank.
template <class Point>
bool ReadId(const CWnd& form, Point* point) {
    const CString id = ControlText(form, IDC_PT_ID);
    if (id.IsEmpty()) return false;
    // An id longer than 255 characters keeps only its first 255; a blank id leaves the point's id
    // untouched and the caller reports field 1.
    point->SetId(id.GetLength() > 255 ? id.Left(255) : id);
    return true;
}

// A point record's id and position in their boxes; the boxes emptied without one.
template <class Point>
void ShowIdAndPosition(CAPXFormView& form, const Point* point) {
    // Whether the X/Y labels say km or nmi follows the form's units at the moment of showing.
    Coordinates coordinates(form, form.IsMetricUnits() != FALSE);
    if (point == nullptr) {
        form.SetDlgItemText(IDC_PT_ID, "");
        coordinates.Clear();
        return;
    }
    form.SetDlgItemText(IDC_PT_ID, apx::airport::TrimmedRight(point->Id()));
    // Any letter other than YesNoLetter(1) asks for X/Y; Show still falls back to
    // latitude/longitude when the map cannot place the point.
    coordinates.Show(point->latitude, point->longitude,
                     point->coordLetter != apx::airport::YesNoLetter(1));
}

// The typed position into the point's texts and coordinate letter: 0, or the field to report.
template <class Point>
int ReadPosition(CAPXFormView& form, Point* point, int latField) {
    CString lat, lon;
    // Read fills locals only, so a refused position leaves the point's texts and letter as they
    // were.
    char letter = point->coordLetter;
    const Coordinates coordinates(form, form.IsMetricUnits() != FALSE);
    if (const int field = coordinates.Read(lat, lon, letter, latField); field != 0) return field;
    point->latitude = lat;
    point->longitude = lon;
    point->coordLetter = letter;
    return 0;
}

void LimitPositionTexts(CWnd& form) {
    // X/Y values use these same edits, so they are held to the latitude and longitude widths too.
    apx::airport::LimitText(form, IDC_PT_X, apx::core::LatitudeFormat.GetWidth());
    apx::airport::LimitText(form, IDC_PT_Y, apx::core::LongitudeFormat.GetWidth());
}

}  // namespace

// ---- CPointForm

BEGIN_MESSAGE_MAP(CPointForm, CAPXFormView)
ON_BN_CLICKED(IDC_PT_SHOW_XY, OnXYClicked)
ON_BN_CLICKED(IDC_PT_SHOW_LATLONG, OnLatLongClicked)
END_MESSAGE_MAP()

void CPointForm::OnInitialUpdate() {
    apx::airport::LimitText(*this, IDC_PT_ID, m_idWidth);
    LimitPositionTexts(*this);
    // Latitude/longitude is checked before the base update and before ShowRecord, which may switch
    // it to X/Y for the record shown.
    CheckRadioButton(IDC_PT_SHOW_XY, IDC_PT_SHOW_LATLONG, IDC_PT_SHOW_LATLONG);
    CAPXFormView::OnInitialUpdate();
    // Null makes each form's ShowRecord fall back to the document's current record, or clear the
    // boxes when there is none.
    ShowRecord(nullptr);
}

// IsMetricUnits is read on every click, so the labels and conversions follow the form's present
// units.
void CPointForm::OnXYClicked() { Coordinates(*this, IsMetricUnits()).OnXYClicked(); }

void CPointForm::OnLatLongClicked() { Coordinates(*this, IsMetricUnits()).OnLatLongClicked(); }

// ---- CLocPtForm

IMPLEMENT_DYNCREATE(CLocPtForm, CAPXFormView)

CLocPtForm::CLocPtForm() : CPointForm(IDD_LOC_PT_FORM, apx::airport::kLocPtIdWidth) {}

void CLocPtForm::OnInitialUpdate() {
    apx::airport::LimitText(*this, IDC_LOC_HEIGHT, apx::core::LongFormat7.GetWidth());
    SetFieldUnitsLabel(IDC_LOC_HEIGHT_LABEL, IsMetricUnits(), apx::core::LongFormat7);
    auto& categories = GetDlgItemAs<CComboBox>(IDC_LOC_CATEGORY);
    categories.ResetContent();
    const apx::core::CodeList& types = apx::airport::LocationTypeList();
    // The combo is filled before CPointForm::OnInitialUpdate because that ends in ShowRecord,
    // which selects the category by its index in this same list.
    for (int i = 0; i < types.GetCount(); ++i) categories.AddString(types.GetTextAt(i));
    CPointForm::OnInitialUpdate();
}

void CLocPtForm::ShowRecord(CTDbfObj* record) {
    // A null record means the document's current one; when both are null the form is emptied.
    auto* point = static_cast<CTLocPt*>(record != nullptr ? record : GetCurrentRecord());
    ShowIdAndPosition(*this, point);
    auto& categories = GetDlgItemAs<CComboBox>(IDC_LOC_CATEGORY);
    if (point == nullptr) {
        SetDlgItemText(IDC_LOC_HEIGHT, "");
        // With no record the first row is selected, matching the first code a new location point
        // gets.
        categories.SetCurSel(0);
        CAPXFormView::ShowRecord(record);
        return;
    }
    SetDlgItemText(IDC_LOC_HEIGHT, point->height);
    // The combo holds the list in list order, so the code's index in the list is its row.
    categories.SetCurSel(apx::airport::LocationTypeList().IndexOfCode(point->category));
    CAPXFormView::ShowRecord(record);
}

int CLocPtForm::ValidateRecord(CTDbfObj* record) {
    auto* point = static_cast<CTLocPt*>(record);
    // Field numbers returned: 1 id, 2 category, 3 and 4 position, 5 height; 0 when the record took
    // every value.
    if (!ReadId(*this, point)) return 1;
    const int category = GetComboCurSel(this, IDC_LOC_CATEGORY);
    if (category < 0) return 2;
    // The category is stored on the point even when a later field is refused.
    point->category = apx::airport::LocationTypeList().CodeAt(category);
    // Both coordinates must be non-empty before the height is looked at, so an empty position is
    // reported ahead of an empty height.
    if (const int field = Coordinates(*this, IsMetricUnits()).Required(3); field != 0) return field;
    const CString height = ControlText(*this, IDC_LOC_HEIGHT);
    if (height.IsEmpty()) return 5;
    // The height is stored only after the position reads, so a refused position leaves the
    // previous height on the point.
    if (const int field = ReadPosition(*this, point, 3); field != 0) return field;
    point->height = height;
    // The full normalization also justifies the latitude and longitude texts just written.
    point->Normalize(true);
    return 0;
}

// ---- CPopPtForm

IMPLEMENT_DYNCREATE(CPopPtForm, CAPXFormView)

CPopPtForm::CPopPtForm() : CPointForm(IDD_POP_PT_FORM, apx::airport::kPopPtIdWidth) {}

void CPopPtForm::OnInitialUpdate() {
    apx::airport::LimitText(*this, IDC_POP_POPULATION, apx::core::LongFormat10.GetWidth());
    apx::airport::LimitText(*this, IDC_POP_AREA, apx::core::RealFormat60.GetWidth());
    apx::airport::LimitText(*this, IDC_POP_LAND_USE, apx::airport::kLandUseWidth);
    CPointForm::OnInitialUpdate();
}

void CPopPtForm::ShowRecord(CTDbfObj* record) {
    auto* point = static_cast<CTPopPt*>(record != nullptr ? record : GetCurrentRecord());
    ShowIdAndPosition(*this, point);
    if (point == nullptr) {
        // With no record all three value boxes are emptied.
        for (int id : {IDC_POP_POPULATION, IDC_POP_AREA, IDC_POP_LAND_USE}) SetDlgItemText(id, "");
        CAPXFormView::ShowRecord(record);
        return;
    }
    SetDlgItemText(IDC_POP_POPULATION, point->population);
    SetDlgItemText(IDC_POP_AREA, point->area);
    SetDlgItemText(IDC_POP_LAND_USE, point->landUse);
    CAPXFormView::ShowRecord(record);
}

int CPopPtForm::ValidateRecord(CTDbfObj* record) {
    auto* point = static_cast<CTPopPt*>(record);
    if (!ReadId(*this, point)) return 1;
    // Field numbers returned: 1 id, 2 and 3 position, 4 population, 5 area, 6 land use.
    if (const int field = Coordinates(*this, IsMetricUnits()).Required(2); field != 0) return field;
    struct Box {
        int id;
        CString CTPopPt::*text;
        int field;
    };
    // Each entry pairs an edit control with the record member it fills and the field number
    // reported when that box is empty.
    const Box boxes[] = {{IDC_POP_POPULATION, &CTPopPt::population, 4},
                         {IDC_POP_AREA, &CTPopPt::area, 5},
                         {IDC_POP_LAND_USE, &CTPopPt::landUse, 6}};
    for (const Box& box : boxes) {
        const CString text = ControlText(*this, box.id);
        if (text.IsEmpty()) return box.field;
        // Each text is stored as soon as it passes, so an empty later box leaves the earlier ones
        // already written on the point.
        point->*box.text = text;
    }
    if (const int field = ReadPosition(*this, point, 2); field != 0) return field;
    // For population points the full normalization also pads and upper-cases the land use.
    point->Normalize(true);
    return 0;
}
