/*
 * Shows and takes back the print range of m_pd in the program's print template, as a modal
 * CDialog. OnInitDialog copies m_pd's flags and pages into the range buttons and edits, and OnOK
 * checks them and writes them back before ending the dialog. The QPrinter is the program's printer
 * from AfxGetPrinter, held by reference. When CPrinterChoiceDlg changes that printer, the job
 * prints on the new one, and ShowPrinterName refreshes the label. PrintDialogWidget sends Qt's OK
 * to the CDialog's OnOK, so the dialog decides when it closes.
 */
#include "platform/qt/printdlg.h"

#include <QGuiApplication>
#include <QPrintDialog>
#include <QScreen>
#include <string>

#include "platform/qt/ddx.h"
#include "platform/qt/dialogwidget.h"
#include "platform/qt/print.h"
#include "platform/qt/qtutil.h"

namespace {

// Qt's OK button reaches accept; the override hands it to the owning CDialog's OnOK and does not
// run the base accept directly.
class PrintDialogWidget : public FrameworkDialogWidget<QPrintDialog> {
public:
    using FrameworkDialogWidget::FrameworkDialogWidget;
    void accept() override {
        dispatchToDialog([](CDialog& dlg) { dlg.OnOK(); });
    }
};

}  // namespace

IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)
IMPLEMENT_DYNAMIC(CPrinterChoiceDlg, CDialog)

BEGIN_MESSAGE_MAP(CPrintDialog, CDialog)
ON_BN_CLICKED(IDC_PRINTER_CHOICE, OnPrinterChoice)
END_MESSAGE_MAP()

CPrintDialog::CPrintDialog(BOOL /*printSetupOnly*/, DWORD flags, CWnd* parent)
    : CDialog(0, parent), m_printer(AfxGetPrinter()) {
    m_pd.Flags = flags;
}

// CDialog::DoModal builds the dialog from m_idTemplate, so the template named in m_pd must be
// copied there first.
intptr_t CPrintDialog::DoModal() {
    m_idTemplate = m_pd.lpPrintTemplateName;
    return CDialog::DoModal();
}

BOOL CPrintDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // Pages wins when both range flags are set; with neither flag set, All is checked.
    const int checked = PrintRange() ? IDC_PRINT_PAGES : PrintSelection() ? IDC_PRINT_SELECTION : IDC_PRINT_ALL;
    CheckRadioButton(IDC_PRINT_ALL, IDC_PRINT_PAGES, checked);
    // A template may lack the selection button, hence the null check.
    if (GetDlgItem(IDC_PRINT_SELECTION) != nullptr && (m_pd.Flags & PD_NOSELECTION))
        GetDlgItem(IDC_PRINT_SELECTION)->EnableWindow(FALSE);
    // 0xFFFF is the PRINTDLG default, and with it the edit keeps the template's text; nFromPage 3
    // shows "3".
    if (m_pd.nFromPage != 0xFFFF) SetDlgItemInt(IDC_PRINT_FROM, m_pd.nFromPage, FALSE);
    if (m_pd.nToPage != 0xFFFF) SetDlgItemInt(IDC_PRINT_TO, m_pd.nToPage, FALSE);
    ShowPrinterName();
    return TRUE;
}

void CPrintDialog::OnOK() {
    const int checked = GetCheckedRadioButton(IDC_PRINT_ALL, IDC_PRINT_PAGES);
    // Both pages are read and checked before m_pd changes. With nMinPage 1 and nMaxPage 5, from 2
    // and to 7 fail on the second check, and m_pd keeps its old pages.
    if (checked == IDC_PRINT_PAGES) {
        CDataExchange dx(this, TRUE);
        try {
            UINT from = 0;
            UINT to = 0;
            DDX_Text(&dx, IDC_PRINT_FROM, from);
            DDV_MinMaxUInt(&dx, from, m_pd.nMinPage, m_pd.nMaxPage);
            DDX_Text(&dx, IDC_PRINT_TO, to);
            DDV_MinMaxUInt(&dx, to, m_pd.nMinPage, m_pd.nMaxPage);
            // Both values lie within nMinPage..nMaxPage, which are WORDs, so the narrowing keeps
            // them.
            m_pd.nFromPage = static_cast<WORD>(from);
            m_pd.nToPage = static_cast<WORD>(to);
        } catch (const CUserException&) {
            // A DDV failure has already prompted; returning without EndDialog keeps the dialog
            // open.
            return;
        }
    }
    // Both range flags are cleared first so an earlier choice cannot survive: Selection followed
    // by All leaves neither flag, and PrintAll answers TRUE.
    m_pd.Flags &= ~static_cast<DWORD>(PD_SELECTION | PD_PAGENUMS);
    if (checked == IDC_PRINT_PAGES) m_pd.Flags |= PD_PAGENUMS;
    if (checked == IDC_PRINT_SELECTION) m_pd.Flags |= PD_SELECTION;
    EndDialog(IDOK);
}

void CPrintDialog::OnPrinterChoice() {
    CPrinterChoiceDlg choice(m_printer, this);
    // The choice dialog edits the same QPrinter, so only an OK changes what the label should show.
    if (choice.DoModal() == IDOK) ShowPrinterName();
}

// A PDF job names its file.
void CPrintDialog::ShowPrinterName() {
    CWnd* label = GetDlgItem(IDC_PRINTER_NAME);
    if (label == nullptr) return;
    // An empty printer name also counts as file output.
    const bool file =
        m_printer.outputFormat() == QPrinter::PdfFormat || m_printer.printerName().isEmpty();
    const QString path = m_printer.outputFileName();
    const QString name = !file            ? m_printer.printerName()
                         : path.isEmpty() ? QStringLiteral("(PDF file)")
                                          : path;
    label->SetWindowText(fromQ(ElidedPath(label->GetWidget(), name)));
}

BOOL CPrintDialog::GetPrinterResolution(int& perInchX, int& perInchY) {
    // On an invalid printer the outputs are left untouched. A zero DPI still writes them but
    // answers FALSE.
    if (!m_printer.isValid()) return FALSE;
    perInchX = m_printer.logicalDpiX();
    perInchY = m_printer.logicalDpiY();
    return perInchX > 0 && perInchY > 0;
}

CPrinterChoiceDlg::CPrinterChoiceDlg(QPrinter& printer, CWnd* parent) : CDialog(0, parent), m_printer(printer) {}

BOOL CPrinterChoiceDlg::CreateDialogWindow(CWnd* owner) {
    auto* w = new PrintDialogWidget(&m_printer, OwnerWindow(owner));
    // The option lets the chooser offer output to a file as well as printers.
    w->setOption(QAbstractPrintDialog::PrintToFile, true);
    w->setWindowTitle("Printer");
    AttachDialogWidget(w, owner);
    return TRUE;
}

void CPrinterChoiceDlg::OnOK() {
    // Qt's own accept writes the choice into the printer; the loop ends through EndDialog.
    if (auto* w = qobject_cast<QPrintDialog*>(GetWidget())) w->QPrintDialog::accept();
    EndDialog(IDOK);
}

int AfxScreenPixelsPerInch(bool vertical) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the answer is 96; fractional logical DPI is truncated.
    if (screen == nullptr) return 96;
    return static_cast<int>(vertical ? screen->logicalDotsPerInchY() : screen->logicalDotsPerInchX());
}
