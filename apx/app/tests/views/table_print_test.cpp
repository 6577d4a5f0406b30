// Printing tables: a row view's and a record form's records printed to PDF (pages read back
// with the poppler tools), blocks of columns across before pages down, the page geometry on
// a faked printer, a page range past the end, the preview, and the print settings kept.
#include <gtest/gtest.h>

#include <QFontDialog>
#include <QPrinter>
#include <QProcess>
#include <QWidget>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <regex>

#include "apx/app/documents/table_printing.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/profile_mgr.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/testing/pdf_pages.h"
#include "apx/app/views/apx_form_view.h"
#include "apx/app/views/apx_row_view.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/fontdlg.h"
#include "platform/qt/imagedc.h"
#include "platform/qt/print.h"
#include "platform/qt/printdlg.h"
#include "platform/qt/testing/fwtest.h"
#include "row_view_support.h"

namespace {

namespace fs = std::filesystem;
using apptest::PdfPageCount;
using apptest::PdfPageText;
using apptest::ToolOutput;
using apx::app::PrintSettings;

// True when part occurs anywhere in text. The PDF checks look for words, not exact layouts, since
// text read back from a page need not keep its spacing.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A print job on the program's printer, made a PDF file, whose print dialog of records is
// answered with OK: all pages, or the pages `from` to `to`, after `first` ran in it.
class PdfJob {
public:
    // Saves the shared printer's output format and file and switches it to PDF, then queues on the
    // script the answer to the next dialog. The answer names the PDF file, runs `first`, picks the
    // page range when `from` is nonzero by typing both numbers, and clicks OK. With `from` 0 the
    // dialog's own range, all pages, is printed and `to` is never typed.
    PdfJob(fwtest::Script& script, fs::path pdf, UINT from = 0, UINT to = 0,
           std::function<void(CDialog&)> first = nullptr) {
        QPrinter& printer = AfxGetPrinter();
        m_format = printer.outputFormat();
        m_file = printer.outputFileName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        script.OnDialog([from, to, first, pdf](CDialog& dlg) {
            // A different dialog fails the test but is still answered the same way, since EXPECT
            // does not stop the handler.
            EXPECT_EQ(dlg.GetTemplateId(), static_cast<UINT>(IDD_PRINT_RECORDS));
            // The user names the file, as the Printer... dialog lets him.
            AfxGetPrinter().setOutputFileName(QString::fromStdString(pdf.string()));
            if (first) first(dlg);
            if (from != 0) {
                fwtest::Click(&dlg, IDC_PRINT_PAGES);
                fwtest::Type(&dlg, IDC_PRINT_FROM, std::to_string(from).c_str());
                fwtest::Type(&dlg, IDC_PRINT_TO, std::to_string(to).c_str());
            }
            fwtest::Click(&dlg, IDOK);
        });
    }
    // Each test's block ends with this object, so the printer is put back before the PDF is read
    // and before any later test prints.
    ~PdfJob() {
        AfxGetPrinter().setOutputFileName(m_file);
        AfxGetPrinter().setOutputFormat(m_format);
    }

private:
    QPrinter::OutputFormat m_format;
    QString m_file;
};

class TablePrintTest : public ::testing::Test {
protected:
    // Runs the application on a copy of the demo study and zeroes the margins, so each test's page
    // geometry starts from no margins rather than from what a previous test or the profile left.
    void SetUp() override {
        ASSERT_TRUE(app.StartOnDemoCopy());
        PrintSettings::Get().margins = {};
    }
    // Zeroes the margins again and drops any override of the printer's capabilities, so neither
    // carries into the next test.
    void TearDown() override {
        PrintSettings::Get().margins = {};
        AfxSetPrinterCapsOverride(std::nullopt);
    }
    fs::path Pdf(const char* name) const { return app.Home().root / name; }
    apptest::AppDriver app;
};

// With zero records written, the print command must show no message and give a single page. That
// page still carries the column headings and the footer of title and page number, with no row of
// records.
TEST_F(TablePrintTest, ATableOfNoRecordsPrintsOnePageWithItsHeadingLineAndFooter) {
    rowtest::WriteTable(app.StudyCopy() / "ops_calc.dbf", 0);
    CAPXRowView* view = rowtest::OpenRowView(app.StudyCopy() / "ops_calc.dbf");
    ASSERT_NE(view, nullptr);
    const fs::path pdf = Pdf("empty.pdf");
    {
        fwtest::Script script;
        PdfJob job(script, pdf);
        EXPECT_TRUE(fwtest::SendCommand(ID_FILE_PRINT));
        EXPECT_TRUE(script.Texts().empty());
    }
    ASSERT_EQ(PdfPageCount(pdf), 1);
    const std::string text = PdfPageText(pdf, 1);
    EXPECT_TRUE(Has(text, "KEY") && Has(text, "NAME") && Has(text, "VALUE")) << text;
    const std::string title = view->GetDocument()->GetTitle().str();
    // The footer's two blanks come back from the PDF as one or more.
    EXPECT_TRUE(std::regex_search(text, std::regex(title + " +page 1"))) << text;
    EXPECT_FALSE(Has(text, "K000"));
}

// With 160 records in a wide table, a page is counted across if it shows the first records
// ("00001") and down if it shows the first block's heading ("A_FIELD"). Pages equal to across
// times down means a full grid. Page 2 holding "00001" without "A00001" means the next block of
// the same records comes before the next page down. For 3 blocks and 4 pages down that is 12
// pages, pages 1 to 3 with the first records.
TEST_F(TablePrintTest, AWideTablePrintsItsColumnBlocksAcrossBeforeDown) {
    rowtest::WriteWideTable(app.StudyCopy() / "ops_calc.dbf", 160);
    ASSERT_NE(rowtest::OpenRowView(app.StudyCopy() / "ops_calc.dbf"), nullptr);
    const fs::path pdf = Pdf("wide.pdf");
    {
        fwtest::Script script;
        PdfJob job(script, pdf);
        EXPECT_TRUE(fwtest::SendCommand(ID_FILE_PRINT));
    }
    const int pages = PdfPageCount(pdf);
    int across = 0;  // pages of the first records: one per column block
    int down = 0;    // pages of the first block: one per page down
    for (int page = 1; page <= pages; ++page) {
        const std::string text = PdfPageText(pdf, page);
        if (Has(text, "00001")) ++across;
        if (Has(text, "A_FIELD")) ++down;
        // Every page's footer carries its own number, so the numbering runs through the blocks in
        // print order.
        EXPECT_TRUE(Has(text, "page " + std::to_string(page))) << page;
    }
    EXPECT_GE(across, 2);
    EXPECT_GE(down, 2);
    EXPECT_EQ(pages, across * down);
    const std::string second = PdfPageText(pdf, 2);
    EXPECT_TRUE(Has(second, "00001") && !Has(second, "A00001")) << "page 2: the next columns of the first records";
    // Page 1 is rendered to a PNG at 60 dpi and kept as a copy to look at; the test checks only
    // that the image was made.
    const fs::path png = apx::testing::freshTestDir("table_print", "") / "table_print_page1";
    ToolOutput("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", QString::fromStdString(pdf.string()),
                     QString::fromStdString(png.string())});
    EXPECT_TRUE(fs::exists(png.string() + ".png"));
    apx::testing::keepCopy(png.string() + ".png", "table_print_page1.png");
}

// A DC of a faked printer, as the print loop measures with.
struct FakePrinterDC {
    // The image has the printable size at the caps' resolution and is marked as printing with
    // these caps. GetPrintableRect and BeginPrinting then measure on it as on a printer with that
    // sheet and those offsets.
    explicit FakePrinterDC(const CPrinterCaps& caps)
        : image(caps.dpiX, caps.dpiY, CRect(0, 0, caps.printableWidth, caps.printableHeight)), dc(image.DC()) {
        dc.SetPrinting(caps, FALSE);
    }
    // image must stay declared before dc: members are built in declaration order, and dc binds to
    // image's DC.
    CImageDC image;
    CDC& dc;
};

// A one-inch left margin with 100 unprintable pixels at 600 dpi lies 600 − 100 = 500 printable
// pixels in; a zero top margin gives 0. With zero margins and no offsets, each side gets half an
// inch, 300 pixels: 5100 − 300 = 4800 and 6600 − 300 = 6300. The caps of noPage give FALSE and
// leave the rectangle empty.
TEST_F(TablePrintTest, MarginsAreMeasuredFromTheSheetAndAPrinterWithoutOffsetsGetsHalfAnInch) {
    // Letter at 600 dpi: 5100 x 6600 pixels.
    FakePrinterDC offset({600, 600, 5100, 6600, 100, 100, 4900, 6400});
    PrintSettings::Get().margins = {1.0f, 0, 0, 0};
    CRect rect;
    ASSERT_TRUE(CStaticDoc::GetPrintableRect(&offset.dc, &rect));
    EXPECT_EQ(rect.left, 500) << "one inch from the sheet's edge, 100 pixels of it unprintable";
    EXPECT_EQ(rect.top, 0);

    PrintSettings::Get().margins = {};
    FakePrinterDC plain({600, 600, 5100, 6600, 0, 0, 5100, 6600});
    ASSERT_TRUE(CStaticDoc::GetPrintableRect(&plain.dc, &rect));
    EXPECT_EQ(rect, CRect(300, 300, 4800, 6300));

    FakePrinterDC noPage({600, 600, 0, 0, 0, 0, 5100, 6600});
    EXPECT_FALSE(CStaticDoc::GetPrintableRect(&noPage.dc, &rect));
    EXPECT_TRUE(rect.IsRectEmpty());
}

// One-inch left and top margins on offsets of 100 and 120 pixels put the first column at 600 − 100
// = 500 and the first line at 600 − 120 = 480. Three records take one page. DestroyPrintLayout
// frees the layout BeginPrinting left in info.
TEST_F(TablePrintTest, TheFirstColumnOfAJobStartsAtTheLeftMargin) {
    rowtest::WriteTable(app.StudyCopy() / "ops_calc.dbf", 3);
    CAPXRowView* view = rowtest::OpenRowView(app.StudyCopy() / "ops_calc.dbf");
    ASSERT_NE(view, nullptr);
    auto* doc = dynamic_cast<CStaticDoc*>(view->GetDocument());
    PrintSettings::Get().margins = {1.0f, 1.0f, 0, 0};
    FakePrinterDC printer({600, 600, 5100, 6600, 100, 120, 4900, 6360});
    CPrintInfo info;
    const apx::app::PrintLayout* job = doc->BeginPrinting(view, &printer.dc, &info);
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(info.m_bContinuePrinting);
    EXPECT_EQ(job->leftOffset, 500);
    EXPECT_EQ(job->topOffset, 480);
    EXPECT_EQ(info.GetMaxPage(), 1u);
    CStaticDoc::DestroyPrintLayout(&info);
}

// Pages 5 to 9 of a three-record table: printing shows the error and writes no file. A preview
// given the same range shows no message, keeps printing and narrows the range to page 1, the one
// page there is.
TEST_F(TablePrintTest, AFromPagePastTheEndPrintsNothingButThePreviewShowsTheCurrentPage) {
    rowtest::WriteTable(app.StudyCopy() / "ops_calc.dbf", 3);
    CAPXRowView* view = rowtest::OpenRowView(app.StudyCopy() / "ops_calc.dbf");
    ASSERT_NE(view, nullptr);
    const fs::path pdf = Pdf("none.pdf");
    {
        fwtest::Script script;
        PdfJob job(script, pdf, 5, 9);
        fwtest::SendCommand(ID_FILE_PRINT);
        EXPECT_EQ(script.Texts(), (std::vector<std::string>{"Print error|The 'from' page is too large."}));
    }
    EXPECT_FALSE(fs::exists(pdf));

    fwtest::Script script;
    FakePrinterDC printer({600, 600, 5100, 6600, 0, 0, 5100, 6600});
    CPrintInfo info;
    info.m_bPreview = TRUE;
    info.m_range = CPrintInfo::kPageNumbers;
    info.SetFromPage(5);
    info.SetToPage(9);
    dynamic_cast<CStaticDoc*>(view->GetDocument())->BeginPrinting(view, &printer.dc, &info);
    EXPECT_TRUE(info.m_bContinuePrinting);
    EXPECT_EQ(info.GetFromPage(), 1u);
    EXPECT_EQ(info.GetToPage(), 1u);
    EXPECT_TRUE(script.Texts().empty());
    CStaticDoc::DestroyPrintLayout(&info);
}

// The hook stands in for showing the preview window. It notes whether the main frame is in preview
// mode while the window exists, then closes it so the command returns. The hook it replaced is put
// back before the checks.
TEST_F(TablePrintTest, ThePreviewSetsTheMainFramesPreviewFlagWhileItIsOpen) {
    rowtest::WriteTable(app.StudyCopy() / "ops_calc.dbf", 3);
    ASSERT_NE(rowtest::OpenRowView(app.StudyCopy() / "ops_calc.dbf"), nullptr);
    BOOL whileOpen = FALSE;
    auto installed = AfxSetPreviewHook([&](QWidget* preview) {
        whileOpen = app.MainFrame()->IsPreviewMode();
        preview->close();
    });
    EXPECT_TRUE(fwtest::SendCommand(ID_FILE_PRINT_PREVIEW));
    AfxSetPreviewHook(std::move(installed));
    EXPECT_TRUE(whileOpen);
    EXPECT_FALSE(app.MainFrame()->IsPreviewMode());
}

// A record form opened from the case template prints its table's records: the heading, the text
// CASE1 and the footer of title and page 1. RunIdle first lets the pending idle work run.
TEST_F(TablePrintTest, ARecordFormPrintsTheRecordsOfItsTable) {
    CStaticDoc* doc = app.MainFrame()->OpenTableDocument(IDR_CASE_TEMPLATE, nullptr, TRUE);
    ASSERT_NE(doc, nullptr);
    fwtest::RunIdle();
    const fs::path pdf = Pdf("cases.pdf");
    {
        fwtest::Script script;
        PdfJob job(script, pdf);
        EXPECT_TRUE(fwtest::SendCommand(ID_FILE_PRINT));
    }
    ASSERT_GE(PdfPageCount(pdf), 1);
    const std::string text = PdfPageText(pdf, 1);
    EXPECT_TRUE(Has(text, "CASE")) << text;
    EXPECT_TRUE(Has(text, "CASE1")) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex(doc->GetTitle().str() + " +page 1"))) << text;
}

// The three handlers answer the dialogs in the order they open: the print dialog opens margins,
// then fonts from inside it, before its OK. The font dialog shows the stored height scaled from 96
// dpi to the screen's, and the chosen size is stored scaled back. At 120 dpi, −16 shows as −20,
// and 24 pixels is kept as −24 × 96 / 120 = −19.2, rounded to −19.
TEST_F(TablePrintTest, ThePrintDialogShowsThePrintFontAndMarginsAndKeepsTheirChanges) {
    rowtest::WriteTable(app.StudyCopy() / "ops_calc.dbf", 3);
    ASSERT_NE(rowtest::OpenRowView(app.StudyCopy() / "ops_calc.dbf"), nullptr);
    LOGFONT sans{};
    sans.lfHeight = -16;
    std::strcpy(sans.lfFaceName, "DejaVu Sans");
    ASSERT_TRUE(PrintSettings::Get().SetFont(sans));
    PrintSettings::Get().margins = {0.5f, 0, 0, 0};
    const int screenY = AfxScreenPixelsPerInch(true);
    const fs::path pdf = Pdf("serif.pdf");
    {
        fwtest::Script script;
        PdfJob job(script, pdf, 0, 0, [](CDialog& print) {
            fwtest::Click(&print, IDC_PRINT_MARGINS);
            fwtest::Click(&print, ID_VIEW_FONTS);
        });
        script.OnDialog([](CDialog& setup) {
            CString left;
            setup.GetDlgItemText(IDC_MARGIN_LEFT, left);
            EXPECT_STREQ(left, "0.5");
            fwtest::Type(&setup, IDC_MARGIN_LEFT, "1");
            fwtest::Click(&setup, IDOK);
        });
        script.OnDialog([&](CDialog& d) {
            auto& fonts = dynamic_cast<CFontDialog&>(d);
            EXPECT_STREQ(fonts.m_lf.lfFaceName, "DejaVu Sans");
            EXPECT_EQ(fonts.m_lf.lfHeight, static_cast<int>(std::lround(-16.0 * screenY / 96)));
            QFont serif("DejaVu Serif");
            serif.setPixelSize(24);
            qobject_cast<QFontDialog*>(fonts.GetWidget())->setCurrentFont(serif);
            fonts.OnOK();
        });
        EXPECT_TRUE(fwtest::SendCommand(ID_FILE_PRINT));
    }
    EXPECT_EQ(PrintSettings::Get().margins, (std::array<float, 4>{1.0f, 0, 0, 0}));
    EXPECT_STREQ(PrintSettings::Get().logFont.lfFaceName, "DejaVu Serif");
    EXPECT_EQ(PrintSettings::Get().logFont.lfHeight, static_cast<int>(std::lround(-24.0 * 96 / screenY)));
    // pdffonts lists the fonts embedded in the PDF, showing the job used the new print font.
    EXPECT_TRUE(Has(ToolOutput("pdffonts", {QString::fromStdString(pdf.string())}), "DejaVuSerif"));

    // Cancelled, the dialog prints nothing and changes nothing.
    const fs::path none = Pdf("cancelled.pdf");
    {
        // Without PdfJob the file is named directly. Escape on the print dialog, after its margins
        // dialog accepted 2, must leave no file and the margin at 1.
        fwtest::Script script;
        AfxGetPrinter().setOutputFileName(QString::fromStdString(none.string()));
        script.OnDialog([](CDialog& print) {
            fwtest::Click(&print, IDC_PRINT_MARGINS);
            fwtest::PressEscape(print);
        });
        script.OnDialog([](CDialog& setup) {
            fwtest::Type(&setup, IDC_MARGIN_LEFT, "2");
            fwtest::Click(&setup, IDOK);
        });
        fwtest::SendCommand(ID_FILE_PRINT);
        // The file name is cleared so later prints do not write to this path.
        AfxGetPrinter().setOutputFileName(QString());
    }
    EXPECT_FALSE(fs::exists(none));
    EXPECT_EQ(PrintSettings::Get().margins[0], 1.0f);
}

// On exit the margins are written as comma-separated inches in the section GetSectionName gives
// for 2, and the print font under "CStaticDoc".
TEST_F(TablePrintTest, ThePrintMarginsAreKeptInTheProfile) {
    PrintSettings::Get().margins = {1.0f, 0.5f, 0.25f, 0};
    app.App().ExitInstance();
    CProfileMgr profile(AfxProfilePath().GetString());
    CString section;
    CString margins;
    ASSERT_TRUE(profile.GetSectionName(section, 2));
    ASSERT_TRUE(profile.GetAppKeyString(section, "Margins", margins));
    EXPECT_STREQ(margins, "1,0.5,0.25,0");
    LOGFONT font;
    EXPECT_TRUE(profile.GetFontData("CStaticDoc", font));
}

}  // namespace
