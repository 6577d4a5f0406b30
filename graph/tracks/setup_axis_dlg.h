#pragma once
// Setup Axis: the dot grid, the range rings and the map scale of a graphics view. The
// callers hold the intervals in nautical miles; with unit 1 the dialog shows kilometres.
#include "platform/qt/dialog.h"

class CSetupAxisDlg : public CDialog {
    DECLARE_DYNAMIC(CSetupAxisDlg)
public:
    explicit CSetupAxisDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    float m_fDotInterval = 0;
    float m_fRingInterval = 0;
    CString m_strDotUnit;
    CString m_strRingUnit;
    BOOL m_bFullScreen = FALSE;
    BOOL m_bRings = FALSE;
    BOOL m_bScaled = FALSE;
    int m_nScale = 50000;
    unsigned char m_nRingCount = 0;
    unsigned char m_nDotSubdiv = 0;
    int m_nUnit = 0;  // 1 kilometres, otherwise nautical miles

protected:
    void OnDotSubdivChanged();
    void OnRingCountChanged();
    DECLARE_MESSAGE_MAP()
};

namespace graph {

// Runs the dialog over a view's grid settings; TRUE after OK, when all nine values are
// written back (intervals in nautical miles), FALSE after Cancel, when none is.
BOOL RunSetupAxisDlg(float* dotInterval, BYTE* dotSubdiv, float* ringInterval, BYTE* ringCount, BOOL* rings,
                     BOOL* fullGrid, int unit, int* scale, BOOL* scaled);

}  // namespace graph
