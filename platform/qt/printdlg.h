#pragma once
// Printing choices. CPrintDialog runs the program's print template (the range buttons
// 1056 all, 1057 selection or current page, 1058 pages with the from and to edits 1152 and
// 1153, the printer's name 1093 and the Printer... button 1024) as a modal CDialog; the
// Printer... button runs CPrinterChoiceDlg, a non-native QPrintDialog on the program's
// printer, which the job then prints on. Both go through the modal hook, so tests drive them.
#include <QPrinter>

#include "platform/qt/dialog.h"

// Flags of m_pd.Flags; the ones without a meaning here are accepted and ignored.
enum : DWORD {
    PD_ALLPAGES = 0x00000000,
    PD_SELECTION = 0x00000001,
    PD_PAGENUMS = 0x00000002,
    PD_NOSELECTION = 0x00000004,
    PD_NOPAGENUMS = 0x00000008,
    PD_ENABLEPRINTTEMPLATE = 0x00004000,  // the template m_pd.lpPrintTemplateName
    PD_USEDEVMODECOPIES = 0x00040000,
};

struct PRINTDLG {
    DWORD Flags = PD_ALLPAGES;
    WORD nFromPage = 0xFFFF;
    WORD nToPage = 0xFFFF;
    WORD nMinPage = 0;
    WORD nMaxPage = 0;
    UINT lpPrintTemplateName = 0;
};

// The controls of a print template.
enum : int {
    IDC_PRINT_ALL = 1056,
    IDC_PRINT_SELECTION = 1057,
    IDC_PRINT_PAGES = 1058,
    IDC_PRINT_FROM = 1152,
    IDC_PRINT_TO = 1153,
    IDC_PRINTER_NAME = 1093,
    IDC_PRINTER_CHOICE = 1024,
};

class CPrintDialog : public CDialog {
    DECLARE_DYNAMIC(CPrintDialog)
public:
    CPrintDialog(BOOL printSetupOnly, DWORD flags = PD_ALLPAGES, CWnd* parent = nullptr);

    // Runs the template m_pd.lpPrintTemplateName.
    intptr_t DoModal() override;
    // Shows the range of m_pd: the button of its flags, the from and to pages.
    BOOL OnInitDialog() override;
    // Takes the range; with Pages both pages must be numbers within nMinPage..nMaxPage
    // (the framework's range prompt otherwise, the dialog stays).
    void OnOK() override;

    BOOL PrintAll() const { return (m_pd.Flags & (PD_SELECTION | PD_PAGENUMS)) == 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
    int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }

    // The printer the dialog prints to: the program's.
    QPrinter& GetPrinter() { return m_printer; }
    // The current printer's logical pixels per inch; FALSE without a usable printer.
    virtual BOOL GetPrinterResolution(int& perInchX, int& perInchY);

    PRINTDLG m_pd;

protected:
    void OnPrinterChoice();
    void ShowPrinterName();
    DECLARE_MESSAGE_MAP()

private:
    QPrinter& m_printer;
};

// The printer choice behind Printer...: OK makes the chosen printer and its settings the
// printer's.
class CPrinterChoiceDlg : public CDialog {
    DECLARE_DYNAMIC(CPrinterChoiceDlg)
public:
    CPrinterChoiceDlg(QPrinter& printer, CWnd* parent);
    void OnOK() override;

protected:
    BOOL CreateDialogWindow(CWnd* owner) override;

private:
    QPrinter& m_printer;
};

// The screen's logical pixels per inch, across and down.
int AfxScreenPixelsPerInch(bool vertical);
