#pragma once
// What table printing keeps: the print font and margins of the whole program, and the
// layout of one print job (which records, the column blocks across the page, the records of
// each page down), kept as the job's user data.
#include <QFont>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apx/core/tables/dbf_record.h"
#include "platform/base/afxtypes.h"
#include "platform/base/wintypes.h"

class CView;
class CPrintInfo;

namespace apx::app {

struct PrintSettings {
    LOGFONT logFont{};
    QFont font;
    // Inches, left, top, right, bottom; 0: only the printer's own margin.
    std::array<float, 4> margins{};
    static PrintSettings& Get();
    // The font made from `lf`; FALSE keeps the one there was.
    BOOL SetFont(const LOGFONT& lf);
    // "l,t,r,b" with three significant digits; parsing takes only values above 0.
    std::string FormatMargins() const;
    void ParseMargins(const std::string& text);
};

// The program's print dialog of a table job, put into the job and run by the application;
// FALSE cancels the job. Without one the job runs the framework's print dialog.
using TablePrintDialog = std::function<BOOL(CView* view, CPrintInfo* info)>;
void SetTablePrintDialog(TablePrintDialog dialog);

// The fields and lines of one block of columns across the page.
struct PrintBlock {
    int firstField = 0;
    int firstLine = 0;
    int lastField = 0;
    int lastLine = 0;
};

struct PrintLayout {
    int layout = 1;
    std::vector<core::CTDbfObj*> records;
    // The records printed when the view gave none: the table's, made for the job.
    std::vector<std::unique_ptr<core::CTDbfObj>> owned;
    std::vector<int> widths;
    std::vector<PrintBlock> blocks;
    // Per page down: the record after its last one.
    std::vector<int> recordStarts;
    int leftOffset = 0;
    int topOffset = 0;
    // Lines of a page, the footer's included.
    int LinesPerPage() const { return blocks.empty() ? 0 : blocks.front().lastLine + 1; }
};

}  // namespace apx::app
