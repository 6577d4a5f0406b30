#pragma once
// The program's print dialog and Page Setup. CPrintRangeDlg runs print template 143
// (report pages) or 144 (table records) with the pages 1 to 100 and reports the chosen
// range; its Fonts... button changes the print font on the printer's scale and, on 144,
// Margins... runs Page Setup. The program's own print font and margins, kept in the
// profile, are the table printing's print settings.
#include "platform/base/wintypes.h"
#include "platform/qt/printdlg.h"


namespace apx::app {

// Margins in inches beyond the printer's own: left, top, right, bottom.
struct PrintMargins {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

}  // namespace apx::app

class CPrintRangeDlg : public CPrintDialog {
    DECLARE_DYNAMIC(CPrintRangeDlg)
public:
    // `templateId`: 143 or 144.
    CPrintRangeDlg(CWnd* parent, UINT templateId);

    intptr_t DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // TRUE with the pages when Pages was chosen; else FALSE with both 0.
    BOOL GetPageRange(int& first, int& last) const;

    // The print font, on the printer's scale; the Fonts... button changes it.
    LOGFONT m_printFont;
    BOOL m_bFontsChanged = FALSE;
    // The margins Page Setup shows and changes, and whether it was left with OK.
    apx::app::PrintMargins m_margins;
    BOOL m_bMarginsChanged = FALSE;

protected:
    void OnFonts();
    void OnMargins();
    DECLARE_MESSAGE_MAP()

private:
    int m_firstPage = 0;
    int m_lastPage = 0;
};

// Page Setup (dialog 146): the margins of a print dialog, in centimetres when the
// profile's Units option is metric. Top and bottom 0 to 4 inches, left and right 0 to 3.
class CPageSetupDlg : public CDialog {
    DECLARE_DYNAMIC(CPageSetupDlg)
public:
    CPageSetupDlg(apx::app::PrintMargins& margins, BOOL& marginsChanged, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* dx) override;

private:
    apx::app::PrintMargins& m_target;
    BOOL& m_bChanged;
    bool m_metric;
    apx::app::PrintMargins m_shown;  // in the shown unit
};
