#pragma once
// The Lat/Long Calculator (template 162): a modeless window that converts one point between
// study coordinates (X, Y east and north of an origin) and latitude/longitude through the
// study map about an origin the user may change. It starts on the open study's origin and
// reads and shows X and Y in the study's units (kilometres in a metric study). Input errors
// are boxes under "Calculator error"; a point the map refuses gives no result and no box.
// Cancel destroys the window, and the object deletes itself with it.
#include "apx/core/values/apx_map.h"
#include "platform/base/cstring.h"
#include "platform/qt/dialog.h"

class CLatLongCalcDlg : public CDialog {
    DECLARE_DYNAMIC(CLatLongCalcDlg)
public:
    // The open study's unit system (0 English, 1 metric) and origin are taken when the
    // window is made.
    explicit CLatLongCalcDlg(CWnd* parent);
    ~CLatLongCalcDlg() override;

    // Creates the window and shows it.
    BOOL CreateAndShow();
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void PostNcDestroy() override;

    // The opener's pointer to its last calculator, emptied when this one goes.
    void SetOpenSlot(CLatLongCalcDlg** slot) { m_pSlot = slot; }

protected:
    void OnXYToLatLong();
    void OnLatLongToXY();
    void OnOriginChange();
    DECLARE_MESSAGE_MAP()

private:
    // The origin edits checked and the map set about them; false after the box.
    bool ReadOrigin();
    // An X or Y edit in nautical miles; false after the box.
    bool ReadCoordinate(int id, const char* name, double& nmi);
    // A latitude or longitude edit in degrees; false after the box.
    bool ReadAngle(int id, const char* name, bool longitude, double& degrees);
    bool IsMetric() const { return m_units == 1; }

    apx::core::ApxMap m_map;
    CString m_originLat, m_originLon, m_x, m_y, m_lat, m_lon;
    int m_units = 0;
    CWnd* m_pParent;
    CLatLongCalcDlg** m_pSlot = nullptr;
};
