/*
 * Runs the Print Scale dialog. RunPrintScaleDlg loads six caller-held settings into the dialog's
 * members. DoDataExchange moves those members to and from the controls and checks the paper
 * length. Only after OK are the edited values written back through the caller's references.
 */
#include "graph/output/print_scale_dlg.h"

#include "graph/res/graph_ids.h"
#include "platform/qt/ddx.h"

IMPLEMENT_DYNAMIC(CPrintScaleDlg, CDialog)

CPrintScaleDlg::CPrintScaleDlg(CWnd* parent) : CDialog(IDD_PRINT_SCALE, parent) {}

void CPrintScaleDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Radio(dx, IDC_PS_INCH, m_nPaperUnit);
    DDX_Text(dx, IDC_PS_PAPER_LENGTH, m_fPaperLength);
    // A paper length outside 0 to kMaxPaperLength fails this check, so an out-of-range entry does
    // not get through the exchange.
    DDV_MinMaxFloat(dx, m_fPaperLength, 0.0F, graph::kMaxPaperLength);
    DDX_Radio(dx, IDC_PS_NMI, m_nWorldUnit);
    DDX_Check(dx, IDC_PS_ENABLE, m_bScaled);
    DDX_Text(dx, IDC_PS_AREA_WIDTH, m_fAreaWidth);
    DDX_Text(dx, IDC_PS_AREA_LENGTH, m_fAreaLength);
}

namespace graph {

BOOL RunPrintScaleDlg(std::int16_t& paperUnit, float& paperLength, std::int16_t& worldUnit, std::int32_t& scaled,
                      float& areaWidth, float& areaLength) {
    CPrintScaleDlg dlg;
    dlg.m_nPaperUnit = paperUnit == 0 ? 0 : 1;  // any other word means centimetres
    dlg.m_fPaperLength = paperLength;
    dlg.m_nWorldUnit = worldUnit;
    dlg.m_bScaled = scaled != 0;
    dlg.m_fAreaWidth = areaWidth;
    dlg.m_fAreaLength = areaLength;
    // After Cancel the function returns before any write-back, so the caller's six variables keep
    // the values they came in with.
    if (dlg.DoModal() != IDOK) return FALSE;
    paperUnit = static_cast<std::int16_t>(dlg.m_nPaperUnit);
    paperLength = dlg.m_fPaperLength;
    worldUnit = static_cast<std::int16_t>(dlg.m_nWorldUnit);
    // The BOOL check state goes straight into the 32-bit switch, so an unchecked box stores zero
    // and a checked one a nonzero value.
    scaled = dlg.m_bScaled;
    areaWidth = dlg.m_fAreaWidth;
    areaLength = dlg.m_fAreaLength;
    return TRUE;
}

}  // namespace graph
