#pragma once
// Test helpers for the graphics views' printed page: a fake printer, File > Print answered
// with a PDF file, the PDF rendered or read back with the poppler tools, and where the page's
// frame, drawing area and study points lie in a rendering.
#include <QColor>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/base/testing/temp_dir.h"
#include "platform/qt/afxdefs.h"
#include "platform/qt/print.h"
#include "platform/qt/testing/fwtest.h"

namespace graphtest {

// While it lives, the program's printer answers `caps`; afterwards it is a colour printer
// writing nowhere again.
class FakePrinter {
public:
    explicit FakePrinter(const CPrinterCaps& caps) { AfxSetPrinterCapsOverride(caps); }
    ~FakePrinter() {
        AfxSetPrinterCapsOverride(std::nullopt);
        AfxGetPrinter().setOutputFileName(QString());
        AfxGetPrinter().setColorMode(QPrinter::Color);
    }
    FakePrinter(const FakePrinter&) = delete;
    FakePrinter& operator=(const FakePrinter&) = delete;
};

// File > Print of the active view, its print dialog answered with a PDF file in `mode`.
inline bool PrintToPdf(const std::filesystem::path& pdf,
                       QPrinter::ColorMode mode = QPrinter::Color) {
    auto previous = AfxSetPrintDialogRunner([&](QPrinter& printer, CPrintInfo&) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        printer.setColorMode(mode);
        return TRUE;
    });
    const bool sent = fwtest::SendCommand(ID_FILE_PRINT);
    AfxSetPrintDialogRunner(std::move(previous));
    return sent;
}

// A tool's standard output.
inline QString RunTool(const char* tool, const QStringList& args) {
    QProcess process;
    process.start(tool, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString PdfText(const std::filesystem::path& pdf) {
    return RunTool("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
}

// The height in points of the first word `word` of the PDF's text, as pdftotext's word boxes
// give it; 0 when the word is not there.
inline double PdfWordHeight(const std::filesystem::path& pdf, const QString& word) {
    const QString boxes =
        RunTool("pdftotext", {"-bbox", QString::fromStdString(pdf.string()), "-"});
    const QRegularExpression box(
        "<word xMin=\"[-0-9.]+\" yMin=\"([-0-9.]+)\" xMax=\"[-0-9.]+\" yMax=\"([-0-9.]+)\">" +
        QRegularExpression::escape(word) + "</word>");
    const QRegularExpressionMatch found = box.match(boxes);
    return found.hasMatch() ? found.captured(2).toDouble() - found.captured(1).toDouble() : 0;
}

// The PDF's first page rendered at `dpi` in the test's own folder; a copy is kept as
// build/testtmp/<name>.png.
inline QImage RenderPage(const std::filesystem::path& pdf, const std::string& name, int dpi) {
    const std::filesystem::path png = apx::testing::freshTestDir("pages", name) / name;
    RunTool("pdftoppm",
            {"-png", "-r", QString::number(dpi), "-singlefile",
             QString::fromStdString(pdf.string()), QString::fromStdString(png.string())});
    apx::testing::keepCopy(png.string() + ".png", name + ".png");
    return QImage(QString::fromStdString(png.string() + ".png"));
}

// A piece of the PDF's first page rendered at `dpi` (`piece` in pixels of that resolution),
// written to `scratch`.png.
inline QImage RenderPiece(const std::filesystem::path& pdf, const QRect& piece, int dpi,
                          const std::filesystem::path& scratch) {
    RunTool("pdftoppm",
            {"-png", "-r", QString::number(dpi), "-x", QString::number(piece.x()), "-y",
             QString::number(piece.y()), "-W", QString::number(piece.width()), "-H",
             QString::number(piece.height()), "-singlefile", QString::fromStdString(pdf.string()),
             QString::fromStdString(scratch.string())});
    return QImage(QString::fromStdString(scratch.string() + ".png"));
}

inline bool Dark(const QImage& page, int x, int y) { return qGray(page.pixel(x, y)) < 64; }

// The page's black frame, found from the white margins inwards along the middle lines.
inline QRect FrameOf(const QImage& page) {
    const int mx = page.width() / 2, my = page.height() / 2;
    int left = 0, right = page.width() - 1, top = 0, bottom = page.height() - 1;
    while (left < mx && !Dark(page, left, my)) ++left;
    while (right > mx && !Dark(page, right, my)) --right;
    while (top < my && !Dark(page, mx, top)) ++top;
    while (bottom > my && !Dark(page, mx, bottom)) --bottom;
    return {QPoint(left, top), QPoint(right, bottom)};
}

// The top line of the title block, found upwards along the frame's left edge.
inline int TitleBlockTopOf(const QImage& page) {
    const QRect frame = FrameOf(page);
    const int x = frame.left() + 4;
    int top = frame.bottom() - 4;
    while (top > frame.top() && !Dark(page, x, top)) --top;
    return top;
}

// Inside the frame above the title block.
inline QRect DrawingAreaOf(const QImage& page) {
    const QRect frame = FrameOf(page);
    return {QPoint(frame.left() + 4, frame.top() + 4),
            QPoint(frame.right() - 4, TitleBlockTopOf(page) - 4)};
}

inline bool Near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
           std::abs(a.blue() - b.blue()) < 12;
}

inline int Count(const QImage& page, const QRect& area,
                 const std::function<bool(const QColor&)>& wanted) {
    int n = 0;
    const QRect inside = area.intersected(page.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += wanted(page.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// Where a study point (y north) shows on the page, its centre at the frame's centre.
struct PageMap {
    QPoint centre;
    double pixelsPerNmi;
    QRect Box(float x, float y, int radius = 2) const {
        const QPoint p(centre.x() + static_cast<int>(std::lround(x * pixelsPerNmi)),
                       centre.y() - static_cast<int>(std::lround(y * pixelsPerNmi)));
        return {p - QPoint(radius, radius), QSize(2 * radius + 1, 2 * radius + 1)};
    }
};

}  // namespace graphtest
