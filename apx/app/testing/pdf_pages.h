// Printed PDFs read back with the poppler tools (pdfinfo, pdftotext).
#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>

namespace apptest {

// What a poppler tool writes to its standard output (waits up to a minute).
std::string ToolOutput(const QString& program, const QStringList& args);

// Pages of the PDF, or -1 when pdfinfo cannot tell.
int PdfPageCount(const std::filesystem::path& pdf);

// The PDF's title as pdfinfo reads it, empty without one.
std::string PdfTitle(const std::filesystem::path& pdf);

// One page's text laid out as printed.
std::string PdfPageText(const std::filesystem::path& pdf, int page);

}  // namespace apptest
