/*
 * Runs the poppler command-line tools as child processes and picks values out of their standard
 * output. ToolOutput is the only process runner. PdfPageCount and PdfTitle parse pdfinfo's "Key:
 * value" lines, and PdfPageText asks pdftotext for one page written to standard output ("-").
 */
#include "apx/app/testing/pdf_pages.h"

#include <QProcess>
#include <QStringList>
#include <cstdlib>

namespace apptest {

std::string ToolOutput(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // A tool that runs past 60 seconds, or fails to start, gives this marker text. The parsers
    // find no key in it, so the page count becomes -1 and the title empty.
    if (!p.waitForFinished(60000)) return "<did not end>";
    return p.readAllStandardOutput().toStdString();
}

int PdfPageCount(const std::filesystem::path& pdf) {
    const std::string info = ToolOutput("pdfinfo", {QString::fromStdString(pdf.string())});
    const std::size_t at = info.find("Pages:");
    // atoi skips the spaces after the six-character "Pages:" key and stops at the newline; "Pages:
    // 3\n" gives 3.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::string PdfTitle(const std::filesystem::path& pdf) {
    const std::string info = ToolOutput("pdfinfo", {QString::fromStdString(pdf.string())});
    const std::size_t at = info.find("Title:");
    if (at == std::string::npos) return {};
    const std::size_t start = info.find_first_not_of(' ', at + 6);
    // The search starts at the key, so this is the newline of the title's own line; a title of
    // only spaces puts start past end and returns empty.
    const std::size_t end = info.find('\n', at);
    return start == std::string::npos || start >= end ? std::string()
                                                      : info.substr(start, end - start);
}

std::string PdfPageText(const std::filesystem::path& pdf, int page) {
    const QString n = QString::number(page);
    return ToolOutput("pdftotext", {"-layout", "-f", n, "-l", n, QString::fromStdString(pdf.string()), "-"});
}

}  // namespace apptest
