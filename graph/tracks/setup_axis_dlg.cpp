/*
 * Edits the graph view's axis settings: the dot-grid interval and subdivisions, the ring interval
 * and count, the grid and ring switches and a window scale. RunSetupAxisDlg copies the settings
 * into the dialog in the display unit and copies them back in nautical miles only on OK.
 * CGraphView::RunAxisSetup runs it and then rebuilds the visible window around the point that was
 * at the centre of the client area.
 */
#include "graph/tracks/setup_axis_dlg.h"

#include <string>

#include "graph/res/graph_ids.h"
#include "graph/tracks/graph_view.h"
#include "platform/qt/combobox.h"
#include "platform/qt/ddx.h"

namespace {
// The count combos list 0 up to these limits, so a line's index is its count.
constexpr float kAxisKmPerNmi = 1.852F;
constexpr int kMaxRingCount = 14;
constexpr int kMaxDotSubdiv = 5;

void FillAxisCounts(CComboBox& box, int last, int selected) {
    for (int n = 0; n <= last; ++n) box.AddString(std::to_string(n).c_str());
    box.SetCurSel(selected);
}
}  // namespace

IMPLEMENT_DYNAMIC(CSetupAxisDlg, CDialog)

BEGIN_MESSAGE_MAP(CSetupAxisDlg, CDialog)
ON_CBN_SELCHANGE(IDC_AXIS_DOT_SUBDIV, OnDotSubdivChanged)
ON_CBN_SELCHANGE(IDC_AXIS_RING_COUNT, OnRingCountChanged)
END_MESSAGE_MAP()

CSetupAxisDlg::CSetupAxisDlg(CWnd* parent) : CDialog(IDD_SETUP_AXIS, parent) {}

BOOL CSetupAxisDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    FillAxisCounts(GetDlgItemAs<CComboBox>(IDC_AXIS_RING_COUNT), kMaxRingCount, m_nRingCount);
    FillAxisCounts(GetDlgItemAs<CComboBox>(IDC_AXIS_DOT_SUBDIV), kMaxDotSubdiv, m_nDotSubdiv);
    m_strDotUnit = m_strRingUnit = m_nUnit == 1 ? "km" : "nmi";
    UpdateData(FALSE);
    return TRUE;
}

void CSetupAxisDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_AXIS_DOT_INTERVAL, m_fDotInterval);
    // The range checks apply to the value as shown, in km or nmi.
    DDV_MinMaxFloat(dx, m_fDotInterval, 0.1F, 120.0F);
    DDX_Text(dx, IDC_AXIS_RING_INTERVAL, m_fRingInterval);
    DDV_MinMaxFloat(dx, m_fRingInterval, 0.1F, 120.0F);
    DDX_Text(dx, IDC_AXIS_DOT_UNIT, m_strDotUnit);
    DDX_Text(dx, IDC_AXIS_RING_UNIT, m_strRingUnit);
    DDX_Check(dx, IDC_AXIS_FULL_SCREEN, m_bFullScreen);
    DDX_Check(dx, IDC_AXIS_RINGS, m_bRings);
    DDX_Check(dx, IDC_AXIS_SCALED, m_bScaled);
    DDX_Text(dx, IDC_AXIS_SCALE, m_nScale);
}

void CSetupAxisDlg::OnDotSubdivChanged() {
    // The selected line's index is the subdivision count.
    m_nDotSubdiv =
        static_cast<unsigned char>(GetDlgItemAs<CComboBox>(IDC_AXIS_DOT_SUBDIV).GetCurSel());
}

void CSetupAxisDlg::OnRingCountChanged() {
    m_nRingCount =
        static_cast<unsigned char>(GetDlgItemAs<CComboBox>(IDC_AXIS_RING_COUNT).GetCurSel());
}

namespace graph {

BOOL RunSetupAxisDlg(float* dotInterval, BYTE* dotSubdiv, float* ringInterval, BYTE* ringCount,
                     BOOL* rings, BOOL* fullGrid, int unit, int* scale, BOOL* scaled) {
    CSetupAxisDlg dlg;
    // Values are shown multiplied by 1.852 in km: a 5 nmi interval shows as 9.26 and is divided
    // back on OK.
    const float shown = unit == 1 ? kAxisKmPerNmi : 1.0F;
    dlg.m_fDotInterval = *dotInterval * shown;
    dlg.m_nDotSubdiv = *dotSubdiv;
    dlg.m_fRingInterval = *ringInterval * shown;
    dlg.m_nRingCount = *ringCount;
    dlg.m_bRings = *rings;
    dlg.m_bFullScreen = *fullGrid;
    dlg.m_nUnit = unit;
    dlg.m_nScale = *scale;
    // Cancel leaves every output as it was; *scaled is only ever written here, never read in.
    if (dlg.DoModal() != IDOK) return FALSE;
    *dotInterval = dlg.m_fDotInterval / shown;
    *dotSubdiv = dlg.m_nDotSubdiv;
    *ringInterval = dlg.m_fRingInterval / shown;
    *ringCount = dlg.m_nRingCount;
    *rings = dlg.m_bRings;
    *fullGrid = dlg.m_bFullScreen;
    *scale = dlg.m_nScale;
    *scaled = dlg.m_bScaled;
    return TRUE;
}

}  // namespace graph

namespace {

// Scale values of the Setup Axis dialog are window widths in nmi times this.
constexpr float kAxisScalePerNmi = 3000.0F;
// The inverse of kAxisScalePerNmi, turning a scale back into a width in nmi.
constexpr float kAxisNmiPerScale = 0.00033333333F;

// The low edge of a span centred on `middle`, shifted back inside +-limit/2, its size kept:
// by its low edge first, then by its high edge, which wins for a span wider than the limits.
float FitSpan(float middle, float size, float limit) {
    // With limit 100, middle 45 and size 20, the low edge 35 puts the high edge at 55, past 50, so
    // the low edge moves to 30.
    float low = middle - size / 2;
    if (low < -limit / 2) low = -limit / 2;
    if (low + size > limit / 2) low = limit / 2 - size;
    return low;
}

}  // namespace

BOOL CGraphView::RunAxisSetup(bool kilometres) {
    // Taken before the dialog changes m_fDotInterval, so the dot spacing's old pixel width can be
    // kept.
    const int oldPixels = Global2ScreenUnit(m_fDotInterval);
    // A 10 nmi wide window gives a scale of 30000.
    int scale = static_cast<int>((m_fXMax - m_fXMin) * kAxisScalePerNmi);
    BOOL fixedScale = FALSE;
    if (!graph::RunSetupAxisDlg(&m_fDotInterval, &m_nDotSubdiv, &m_fRingInterval, &m_nRingCount,
                                &m_bRings, &m_bFullGrid, kilometres ? 1 : 0, &scale, &fixedScale))
        return FALSE;
    CRect client;
    GetClientRect(&client);
    const CPoint scroll = GetScrollPosition();
    // The centre is taken in the old extents, before they are replaced below.
    const FPOINT centre =
        Screen2Global(CPoint(scroll.x + client.right / 2, scroll.y + client.bottom / 2));
    // Without a fixed scale, the new dot interval keeps the old pixel spacing. For example, an old
    // interval of 50 pixels, a background 1000 pixels wide and a new interval of 2 nmi give a
    // width of 40 nmi.
    const float width =
        fixedScale || oldPixels <= 0
            ? static_cast<float>(scale) * kAxisNmiPerScale
            : m_fDotInterval * static_cast<float>(m_nBkWidth) / static_cast<float>(oldPixels);
    // The height keeps the background's aspect ratio.
    const float height = width * static_cast<float>(m_nBkHeight) / static_cast<float>(m_nBkWidth);
    m_fXMin = FitSpan(centre.x, width, m_fLimitWidth);
    m_fXMax = m_fXMin + width;
    m_fYMin = FitSpan(centre.y, height, m_fLimitHeight);
    m_fYMax = m_fYMin + height;
    // Scrolls to the middle of the background.
    ScrollToPosition(CPoint((m_nBkWidth - client.right) / 2, (m_nBkHeight - client.bottom) / 2));
    return TRUE;
}
