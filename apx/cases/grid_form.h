#pragma once
// CGridForm: Run > Grid Setup, a scenario's receiver grids one record at a time. The grid
// type decides which geometry a grid has and whether its name is fixed; the origin and the
// distances are shown and typed as study X/Y in the study's units or as latitude and
// longitude with their differences, converted through the study map.
#include <initializer_list>

#include "apx/app/views/apx_form_view.h"

namespace apx::cases {
class CTGrid;
}

class CGridForm : public CAPXFormView {
    DECLARE_DYNCREATE(CGridForm)
public:
    CGridForm();

    void OnInitialUpdate() override;
    void ShowRecord(CTDbfObj* record) override;
    // 0, or the field whose box gave nothing usable (IDS_VALID_VALUE_REQUIRED through the base
    // form).
    int ValidateRecord(CTDbfObj* record) override;
    // The list shows the identifier; combo boxes nothing.
    void GetRecordText(CString& out, const CTDbfObj* record, int controlId) override;
    BOOL IsControlEnabled(CWnd* child, BOOL enable) override;
    // Grids copied from this or another scenario's table, checked as typed ones.
    BOOL PrepareRecordForPaste(CTDbfObj* record) override;

    // Whether the form shows the origin and distances as X/Y (else as latitude/longitude).
    BOOL IsShowingXY() const { return m_bShowXY; }

protected:
    void OnGridType();
    void OnThreshold();
    void OnPercent();
    void OnShowXY();
    void OnShowLatLong();
    DECLARE_MESSAGE_MAP()

private:
    // The grid type list's index of the combo's selection; -1 without one.
    int SelectedKind() const;
    void SetCoordinateLabels(BOOL xy);
    // The X/Y texts of the four coordinate boxes as latitude, longitude and their differences.
    void ShowAsLatLong();
    // Latitude/longitude texts as X, Y, distance I and distance J texts in the form's units;
    // 0, or the field of the first point the study map cannot place. The texts last shown
    // give back the X/Y they were made from.
    int LatLongToXY(const CString (&latLong)[4], CString (&xy)[4]) const;

    // The steps of reading the controls: 0, or the field to report.
    int ReadGeometry(apx::cases::CTGrid& grid);
    int ReadValues(apx::cases::CTGrid& grid);
    // What the grid's type asks of it, and the names and points it may not have.
    int ApplyGridRules(apx::cases::CTGrid& grid, int kind);
    // Each box's text into its field's text, in order; the field of the first empty box.
    struct Box {
        int id;
        CString* text;
        int field;
    };
    int ReadBoxes(std::initializer_list<Box> boxes) const;

    BOOL m_bShowXY = TRUE;
    // The latitude/longitude texts last shown and the X/Y texts they were made from: six
    // decimals of a degree are coarser than the fourth decimal of a kilometre, so only what
    // the user changed is converted back.
    CString m_shownLatLong[4];
    CString m_xyBehind[4];
};
