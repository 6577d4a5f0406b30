// The run-input report's view: its lines counted as it reads them, its pages on a faked
// printer printed to PDF (read back with the poppler tools), and the report font chosen in
// the print dialog kept in the profile.
#include <gtest/gtest.h>

#include <QFontDialog>
#include <QPrinter>
#include <QProcess>
#include <cstdio>
#include <fstream>

#include "apx/app/frame/main_frame.h"
#include "apx/app/testing/pdf_pages.h"
#include "apx/app/profile_mgr.h"
#include "apx/app/study_app.h"
#include "apx/output/std_report_doc.h"
#include "apx/output/std_report_view.h"
#include "apx/output/tests/output_test_support.h"
#include "apx/res/ids.h"
#include "platform/qt/dialog.h"
#include "platform/qt/fontconv.h"
#include "platform/qt/fontdlg.h"
#include "platform/qt/imagedc.h"
#include "platform/qt/print.h"
#include "platform/qt/printdlg.h"
#include "platform/qt/testing/fwtest.h"

namespace outputtest {
namespace {

namespace fs = std::filesystem;
using apptest::PdfPageCount;
using apptest::PdfPageText;
using apptest::ToolOutput;

// "LINE 001" to "LINE <count>", CR LF after each.
std::string NumberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "LINE %03d\r\n", i);
        text += line;
    }
    return text;
}

class ReportView : public DemoStudyTest {
protected:
    void TearDown() override {
        AfxSetPrinterCapsOverride(std::nullopt);
        AfxGetPrinter().setOutputFileName(QString());
        AfxGetPrinter().setOutputFormat(QPrinter::NativeFormat);
    }
    // SCEN1's report.txt with these bytes, opened as it stands (the question answered No).
    CStdReportView* OpenReport(const std::string& bytes) {
        const fs::path path = Study() / "SCEN1" / "report.txt";
        std::ofstream(path, std::ios::binary) << bytes;
        script_.Answer(IDNO);
        if (app_.OpenDocument(IDR_CASE_INPUT_REPORT, path.string().c_str()) == nullptr) return nullptr;
        CMDIChildWnd* child = app_.MainFrame()->MDIGetActive();
        return child != nullptr ? dynamic_cast<CStdReportView*>(child->GetActiveView()) : nullptr;
    }
    // A printer of 96 dots per inch whose printable area holds `lines` lines of the report font.
    static void FakePrinterOfLines(int lines) {
        CPrinterCaps caps;
        caps.physicalWidth = 816;
        caps.physicalHeight = 1056;
        caps.offsetX = caps.offsetY = 10;
        CImageDC measuring(96, 96, CRect(0, 0, 100, 100));
        measuring.DC().SetPrinting(caps, FALSE);
        measuring.DC().SelectFont(AfxFontFromLogFont(CStdReportView::GetReportLogFont()));
        TEXTMETRIC tm;
        ASSERT_TRUE(measuring.DC().GetTextMetrics(&tm));
        caps.printableWidth = 796;
        caps.printableHeight = lines * tm.tmHeight + tm.tmHeight / 2;
        ASSERT_LT(caps.printableHeight + 10, caps.physicalHeight) << "a smaller report font";
        AfxSetPrinterCapsOverride(caps);
    }
    // File > Print to `pdf`, the print dialog answered by `answer` (OK by default), a dialog
    // it opens by `inner`.
    void PrintTo(const fs::path& pdf, std::function<void(CDialog&)> answer = nullptr,
                 std::function<void(CDialog&)> inner = nullptr) {
        AfxGetPrinter().setOutputFormat(QPrinter::PdfFormat);
        script_.OnDialog([answer, pdf](CDialog& dlg) {
            EXPECT_EQ(dlg.GetTemplateId(), static_cast<UINT>(IDD_PRINT_PAGES));
            // The user names the file, as the Printer... dialog lets him.
            AfxGetPrinter().setOutputFileName(QString::fromStdString(pdf.string()));
            if (answer) answer(dlg);
            fwtest::Click(&dlg, IDOK);
        });
        if (inner) script_.OnDialog(inner);
        EXPECT_TRUE(fwtest::SendCommand(ID_FILE_PRINT));
    }
};

TEST_F(ReportView, ALineLongerThan254CharactersIsTwoLines) {
    ASSERT_TRUE(Start());
    // 300 characters read as 254 and 46; a last line without a line end is a line too.
    CStdReportView* view = OpenReport(std::string(300, 'x') + "\r\nSECOND\r\nLAST");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetLineCount(), 4);
    EXPECT_EQ(dynamic_cast<CStdReportDoc*>(view->GetDocument())->GetLineCount(), 4);
}

TEST_F(ReportView, OneHundredThirtyLinesAtSixtyAPagePrintAsThreePages) {
    ASSERT_TRUE(Start());
    CStdReportView* view = OpenReport(NumberedLines(130));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetLineCount(), 130);
    FakePrinterOfLines(60);
    const fs::path pdf = app_.Home().root / "report.pdf";
    PrintTo(pdf);
    EXPECT_EQ(view->GetLinesPerPage(), 60);
    ASSERT_EQ(PdfPageCount(pdf), 3) << "pages 1 to 999 asked for";
    const std::string first = PdfPageText(pdf, 1), second = PdfPageText(pdf, 2), last = PdfPageText(pdf, 3);
    EXPECT_NE(first.find("LINE 001"), std::string::npos);
    EXPECT_NE(first.find("LINE 060"), std::string::npos);
    EXPECT_NE(second.find("LINE 061"), std::string::npos);
    EXPECT_NE(second.find("LINE 120"), std::string::npos);
    EXPECT_NE(last.find("LINE 121"), std::string::npos);
    EXPECT_NE(last.find("LINE 130"), std::string::npos) << "the last line on the last page";

    // Pages 2 to 2 only.
    const fs::path one = app_.Home().root / "page2.pdf";
    PrintTo(one, [](CDialog& dlg) {
        fwtest::Click(&dlg, IDC_PRINT_PAGES);
        fwtest::Type(&dlg, IDC_PRINT_FROM, "2");
        fwtest::Type(&dlg, IDC_PRINT_TO, "2");
    });
    ASSERT_EQ(PdfPageCount(one), 1) << testing::PrintToString(script_.Texts());
    EXPECT_NE(PdfPageText(one, 1).find("LINE 061"), std::string::npos);
    fwtest::SavePng(*app_.MainFrame(), "report_view");
}

TEST_F(ReportView, AFontChosenForPrintingIsKeptUnderTheViewsName) {
    ASSERT_TRUE(Start());
    ASSERT_NE(OpenReport(NumberedLines(10)), nullptr);
    const fs::path pdf = app_.Home().root / "serif.pdf";
    PrintTo(pdf, [](CDialog& dlg) { fwtest::Click(&dlg, ID_VIEW_FONTS); },
            [](CDialog& d) {
                auto& fonts = dynamic_cast<CFontDialog&>(d);
                QFont serif("DejaVu Serif");
                serif.setPixelSize(14);
                qobject_cast<QFontDialog*>(fonts.GetWidget())->setCurrentFont(serif);
                fonts.OnOK();
            });
    EXPECT_STREQ(CStdReportView::GetReportLogFont().lfFaceName, "DejaVu Serif");
    EXPECT_NE(ToolOutput("pdffonts", {QString::fromStdString(pdf.string())}).find("DejaVuSerif"), std::string::npos);

    app_.App().ExitInstance();
    CProfileMgr profile(AfxProfilePath().GetString());
    LOGFONT kept{};
    ASSERT_TRUE(profile.GetFontData("CStdReportView", kept));
    EXPECT_STREQ(kept.lfFaceName, "DejaVu Serif");
}

}  // namespace
}  // namespace outputtest
