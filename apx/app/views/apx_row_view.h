#pragma once
// CAPXRowView: the read-only listing of a table, one line per record, drawn by the view:
// heading lines at the top, a caret line, a multiple selection (bit 0x80 of each row's
// flags), vertical scrolling by lines and horizontal scrolling by pixels, the record panes
// of the status bar, a font shared by every row view, copying the selected rows and
// printing through the document. The document renders headings and rows; the view owns the
// geometry, the selection and the scrolling.
//
// CStaticRowView reads a buffered result table's records straight from its file;
// CAPXRowViewQuoted lists the heading strings as heading lines (heading mode 2).
#include <functional>
#include <memory>
#include <vector>

#include "apx/app/documents/static_doc.h"
#include "platform/qt/drawnview.h"

class CCmdUI;
class CProfileMgr;

class CAPXRowView : public CDrawnView, public apx::app::TableDocView {
    DECLARE_DYNCREATE(CAPXRowView)
public:
    using CTDbfObj = apx::core::CTDbfObj;
    using ChangeHint = apx::app::ChangeHint;
    using Records = std::vector<CTDbfObj*>;

    // Lines drawn and scrolled at most, and the rows a view keeps below that.
    static constexpr int kMaxLines = 0x7FF0;
    static constexpr int kMaxRows = kMaxLines - 255;
    static constexpr unsigned kRowExportFormats = 7;
    // SelectLine's flag for the keys that move the caret by one line.
    static constexpr UINT kLineStepKey = 0x100;

    CAPXRowView();
    ~CAPXRowView() override;

    // ---- Framework
    BOOL Create(CFrameWnd* frame, CCreateContext* context) override;
    void OnInitialUpdate() override;
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override;
    void OnDraw(CDC* dc) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

    // ---- Table views
    Kind GetTableViewKind() const override { return kRowView; }
    BOOL IsViewMetric() const override { return IsMetricUnits(); }
    // All records: the document's (the view may hold fewer); visible: the rows; selected.
    ExportSource GetExportRecords(int range, Records& out) override;
    int GetPrintLayout() const override { return m_nHeadingMode; }
    BOOL GetPrintRecords(BOOL selection, Records& out) override;

    // ---- Own operations
    // Refills the rows from the document; the number of rows.
    virtual int LoadRows();
    // A reload (kind 6) lists the table again; other hints change nothing.
    BOOL OnDocHint(CView* sender, ChangeHint* hint) override;
    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;
    virtual void RecalcLayout();
    virtual BOOL IsMetricUnits() const;
    unsigned GetExportFormats() const override { return kRowExportFormats; }

    // Moves the caret to `line` and changes the selection as a click (mouse) or a key does;
    // flags: MK_SHIFT, MK_CONTROL, kLineStepKey.
    void SelectLine(int line, UINT flags, BOOL mouse);
    // state: 0 clear, 1 set, 2 toggle.
    void SetRowSelected(int row, int state);
    void SetHeadingMode(int mode, BOOL redraw);
    void MeasureLines(CDC* dc);
    void DrawLine(CDC* dc, int line, int firstColumn, int lastColumn);
    // 0: all three panes.
    void UpdatePanes(UINT pane);
    int GetSelectedRows(Records& out);
    // Lines with the headings; 0 for an unknown heading mode.
    int GetLineCount() const;
    void DeleteRows();

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    BOOL IsRowSelected(int row) const;
    int GetSelectedCount() const { return m_nSelectedCount; }
    int GetCaretLine() const { return m_nCaretLine; }
    int GetFirstVisibleLine() const { return m_nFirstVisible; }
    int GetLineHeight() const { return m_nLineHeight; }
    // The width of the widest line, its columns side by side.
    int GetLineWidth() const { return m_nLineWidth; }

    // ---- The font of every row view, kept in the profile under the class name.
    static void LoadFont(const CProfileMgr* profile);
    static void SaveFont(CProfileMgr* profile);
    static const LOGFONT& GetViewLogFont();
    // Gives every open row view this font.
    static void ApplyFont(const LOGFONT& font);
    // The font dialog of View > Fonts; FALSE when cancelled. Tests put their own in.
    using FontChooser = std::function<BOOL(CWnd* owner, LOGFONT& font)>;
    static FontChooser SetFontChooser(FontChooser chooser);

    // Window messages and commands.
    void OnKeyDown(UINT key, UINT keyFlags) override;
    void OnLButtonDown(UINT keyFlags, CPoint point) override;
    void OnVScroll(UINT code, UINT pos) override;
    void OnHScroll(UINT code, UINT pos) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnEditCopy();
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnViewFonts();

protected:
    CStaticDoc* GetTableDoc() const;
    int LastLine() const;
    void ScrollToLine(int first);
    void OnUpdatePane(CCmdUI* ui);
    void OnUpdateAlways(CCmdUI* ui);
    CString PaneText(UINT pane) const;

    int m_nLineWidth = 0;
    int m_nLineHeight = 1;
    int m_nCaretLine = 0;
    int m_nPrevCaretLine = -1;
    int m_nSelectedCount = 0;
    int m_nLastHeadingLine = 0;
    int m_nHeadingMode = 1;
    std::vector<CString> m_headings;
    std::vector<int> m_columnWidths;
    int m_nAveCharWidth = 1;
    int m_nLineStep = 1;
    int m_nHorzPage = 1;
    int m_nLinesPerPage = 1;
    int m_nHorzRange = 0;
    int m_nVertRange = 0;
    int m_nVertPos = 0;
    int m_nHorzPos = 0;
    int m_nFirstVisible = 0;
    int m_nLastVisible = 0;
    std::vector<std::unique_ptr<CTDbfObj>> m_rows;
    UINT m_nTemplateStringId = 0;

    DECLARE_MESSAGE_MAP()
};

// The row view of a buffered result table: its rows read straight from the file.
class CStaticRowView : public CAPXRowView {
    DECLARE_DYNCREATE(CStaticRowView)
public:
    int LoadRows() override;
};

// A row view whose heading lines are the heading strings themselves.
class CAPXRowViewQuoted : public CAPXRowView {
    DECLARE_DYNCREATE(CAPXRowViewQuoted)
public:
    CAPXRowViewQuoted() { m_nHeadingMode = 2; }
};
