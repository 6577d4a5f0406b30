#pragma once
// CListCtrl: a report list view (rows of texts under column headings), and CProgressCtrl:
// a progress bar with a range, a step and a position. Calls never notify the parent.
#include <vector>

#include "platform/qt/dlgtemplate.h"
#include "platform/qt/wnd.h"

class QProgressBar;
class QTreeWidget;

// Column formats.
enum : int { LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2 };

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    void CreateFromTemplate(const DlgItemTemplate& item, CWnd* parent, const QRect& rect, bool owned);

    // The new column's index, or -1; a width of -1 keeps the default.
    int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT, int width = -1);
    int GetColumnCount() const;
    CString GetColumnHeading(int column) const;
    int GetColumnWidth(int column) const;

    int GetItemCount() const;
    // Inserts a row whose first column holds text (at the end when index is past it); its
    // index, or -1.
    int InsertItem(int index, const char* text);
    BOOL SetItemText(int item, int subItem, const char* text);
    CString GetItemText(int item, int subItem) const;
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();

private:
    QTreeWidget* tree() const;
    bool validRow(int item) const { return item >= 0 && item < GetItemCount(); }
    bool validColumn(int column) const { return column >= 0 && column < GetColumnCount(); }
    int m_columns = 0;
    std::vector<int> m_formats;
};

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    void CreateFromTemplate(const DlgItemTemplate& item, CWnd* parent, const QRect& rect, bool owned);

    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    // Each returns the previous value; positions outside the range are clamped to it.
    int SetPos(int pos);
    int GetPos() const;
    int SetStep(int step);
    int StepIt();
    int OffsetPos(int offset);

private:
    QProgressBar* bar() const;
    int m_step = 10;
};
