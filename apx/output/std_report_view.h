#pragma once
// CStdReportView: a scenario's run-input report (report.txt) shown line by line in a
// scrolling window and printed page by page. It reads the file as it draws and never
// changes it. Lines are read in pieces of at most 254 characters, each piece a line of its
// own; the view counts them as it reads, so the scrolling and the pages always hold every
// line. On screen the text is in the fixed system font; printed in the report font, which
// all report views share and the profile keeps under the class name.
#include <cstdio>

#include "platform/base/wintypes.h"
#include "platform/qt/scrollview.h"

class CProfileMgr;

class CStdReportView : public CScrollView {
    DECLARE_DYNCREATE(CStdReportView)
public:
    CStdReportView();
    ~CStdReportView() override;

    void OnPrepareDC(CDC* dc, CPrintInfo* info) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    // The line height: the text height of the DC's font.
    virtual void UpdateLineHeight(CDC* dc);

    int GetLineCount() const { return m_lineCount; }
    int GetLinesPerPage() const { return m_linesPerPage; }
    // The report font's record, on the printing scale.
    static const LOGFONT& GetReportLogFont();

protected:
    void OnFilePrint();
    void OnFilePrintPreview();
    DECLARE_MESSAGE_MAP()

private:
    // Reads the report from its start: each piece of a line, without its line end, to
    // `line` with its number; the number of pieces.
    template <class Line>
    int ReadLines(Line&& line);

    int m_lineCount = 0;
    int m_lineHeight = 1;
    int m_linesPerPage = 0;
    std::FILE* m_file = nullptr;
};
