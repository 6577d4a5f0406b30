/*
 * Runs the print dialog with a fixed page range and two side dialogs, Fonts... and Margins...,
 * whose results stay in the print dialog's public members for the caller to read. CPrintRangeDlg
 * sets the range before the base dialog runs and reads the Pages edits on OK. OnMargins hands
 * references to its margins and their flag to CPageSetupDlg, which writes them back on OK. Page
 * Setup converts inches to centimetres on entry, and back on OK, when the profile is metric.
 */
#include "apx/app/dialogs/print_dlg.h"

#include <cmath>
#include <cstdio>

#include "apx/app/frame/message_dlg.h"
#include "apx/app/study/study_doc.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"
#include "platform/qt/ddx.h"
#include "platform/qt/fontconv.h"
#include "platform/qt/fontdlg.h"

namespace apx::app {

constexpr float kCentimetresPerInch = 2.54f;
// The reciprocal of 2.54, so a margin shown as 1.27 cm is stored as 1.27 × 0.39370078 ≈ 0.5 inch.
constexpr float kInchesPerCentimetre = 0.39370078f;

}  // namespace apx::app

IMPLEMENT_DYNAMIC(CPrintRangeDlg, CPrintDialog)
IMPLEMENT_DYNAMIC(CPageSetupDlg, CDialog)

BEGIN_MESSAGE_MAP(CPrintRangeDlg, CPrintDialog)
ON_BN_CLICKED(ID_VIEW_FONTS, OnFonts)
ON_BN_CLICKED(IDC_PRINT_MARGINS, OnMargins)
END_MESSAGE_MAP()

CPrintRangeDlg::CPrintRangeDlg(CWnd* parent, UINT templateId)
    : CPrintDialog(FALSE, PD_PAGENUMS | PD_USEDEVMODECOPIES | PD_ENABLEPRINTTEMPLATE, parent) {
    m_pd.lpPrintTemplateName = templateId;
}

intptr_t CPrintRangeDlg::DoModal() {
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 100;
    m_pd.nFromPage = 1;
    m_pd.nToPage = 1;
    return CPrintDialog::DoModal();
}

BOOL CPrintRangeDlg::OnInitDialog() {
    CPrintDialog::OnInitDialog();
    CenterDialog(*this);
    CheckRadioButton(IDC_PRINT_ALL, IDC_PRINT_PAGES, IDC_PRINT_ALL);
    return TRUE;
}

void CPrintRangeDlg::OnOK() {
    CPrintDialog::OnOK();
    if (!PrintRange()) return;
    BOOL read = FALSE;
    const UINT first = GetDlgItemInt(IDC_PRINT_FROM, &read, FALSE);
    if (!read) return;
    const UINT last = GetDlgItemInt(IDC_PRINT_TO, &read, FALSE);
    m_firstPage = read ? static_cast<int>(first) : 0;
    if (read) m_lastPage = static_cast<int>(last);
}

BOOL CPrintRangeDlg::GetPageRange(int& first, int& last) const {
    if (!PrintRange()) {
        first = last = 0;
        return FALSE;
    }
    first = m_firstPage;
    last = m_lastPage;
    return TRUE;
}

// The font dialog works on the screen's scale: the font goes there and back.
void CPrintRangeDlg::OnFonts() {
    int printerX = 0;
    int printerY = 0;
    if (GetParent() == nullptr || !GetPrinterResolution(printerX, printerY)) return;
    const int screenX = AfxScreenPixelsPerInch(false);
    const int screenY = AfxScreenPixelsPerInch(true);
    LOGFONT font = AfxScaleLogFont(m_printFont, printerX, printerY, screenX, screenY);
    CFontDialog dlg(&font, CF_PRINTERFONTS | CF_SHOWHELP | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST, this);
    // Each run sets the flag afresh: cancelling the font dialog clears it even after an earlier
    // run was left with OK, and leaves m_printFont as that earlier run stored it.
    m_bFontsChanged = dlg.DoModal() == IDOK ? TRUE : FALSE;
    if (!m_bFontsChanged) return;
    m_printFont = AfxScaleLogFont(dlg.m_lf, screenX, screenY, printerX, printerY);
}

void CPrintRangeDlg::OnMargins() {
    // Page Setup gets references, so its OK writes straight into m_margins and m_bMarginsChanged.
    CPageSetupDlg dlg(m_margins, m_bMarginsChanged, this);
    dlg.DoModal();
}

CPageSetupDlg::CPageSetupDlg(apx::app::PrintMargins& margins, BOOL& marginsChanged, CWnd* parent)
    : CDialog(IDD_PAGE_SETUP, parent), m_target(margins), m_bChanged(marginsChanged),
      m_metric(CStudyDoc::IsMetricUnitsOption() != FALSE) {}

BOOL CPageSetupDlg::OnInitDialog() {
    // Margins are kept in inches; in metric the edits show them multiplied by 2.54, so 0.5 inch
    // shows as 1.27.
    const float scale = m_metric ? apx::app::kCentimetresPerInch : 1.0f;
    m_shown = {m_target.left * scale, m_target.top * scale, m_target.right * scale, m_target.bottom * scale};
    if (m_metric) SetDlgItemText(IDC_MARGIN_UNITS, "(centimtrs)");
    CenterDialog(*this);
    return CDialog::OnInitDialog();
}

void CPageSetupDlg::DoDataExchange(CDataExchange* dx) {
    // The limits are 3 and 4 inches; in centimetres they are 3 × 2.54 = 7.62 and 4 × 2.54 = 10.16.
    const float sides = m_metric ? 7.62f : 3.0f;
    const float ends = m_metric ? 10.16f : 4.0f;
    DDX_Text(dx, IDC_MARGIN_TOP, m_shown.top);
    DDV_MinMaxFloat(dx, m_shown.top, 0.0f, ends);
    DDX_Text(dx, IDC_MARGIN_BOTTOM, m_shown.bottom);
    DDV_MinMaxFloat(dx, m_shown.bottom, 0.0f, ends);
    DDX_Text(dx, IDC_MARGIN_LEFT, m_shown.left);
    DDV_MinMaxFloat(dx, m_shown.left, 0.0f, sides);
    DDX_Text(dx, IDC_MARGIN_RIGHT, m_shown.right);
    DDV_MinMaxFloat(dx, m_shown.right, 0.0f, sides);
}

void CPageSetupDlg::OnOK() {
    // A margin outside its range fails the exchange and leaves the dialog open with the target
    // untouched.
    if (!UpdateData(TRUE)) return;
    const float scale = m_metric ? apx::app::kInchesPerCentimetre : 1.0f;
    m_target = {m_shown.left * scale, m_shown.top * scale, m_shown.right * scale, m_shown.bottom * scale};
    m_bChanged = TRUE;
    EndDialog(IDOK);
}

void CPageSetupDlg::OnCancel() {
    // Cancel reports no change even when an earlier Page Setup from the same print dialog was left
    // with OK; the margins that run stored stay in place.
    m_bChanged = FALSE;
    CDialog::OnCancel();
}
