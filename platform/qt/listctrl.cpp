/*
 * Wraps a QTreeWidget as a flat report list and a QProgressBar as a progress bar; each is built
 * from a dialog template and handed to its parent through AttachWidget. The list keeps its own
 * column count and column formats, so every row added later gets each column's alignment. Columns
 * can only be appended, and a row can be inserted only once there is a column. The progress bar
 * keeps the step itself, reads positions through GetPos, clamps SetPos to the range, and has
 * StepIt wrap to the lower bound.
 */
#include "platform/qt/listctrl.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QTreeWidget>
#include <algorithm>

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

namespace {

Qt::Alignment Alignment(int format) {
    // Only the low two bits pick the alignment: format 1 gives right, 2 gives center, and 3, which
    // has no name, falls through to left.
    switch (format & 3) {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

// ---- CListCtrl

void CListCtrl::CreateFromTemplate(const DlgItemTemplate& item, CWnd* parent, const QRect& rect, bool owned) {
    // A tree with no root decoration or expansion acts as a flat, read-only, single-selection
    // list. It starts with zero columns until InsertColumn adds them.
    auto* w = new QTreeWidget(parent != nullptr ? parent->GetClientWidget() : nullptr);
    w->setRootIsDecorated(false);
    w->setItemsExpandable(false);
    w->setUniformRowHeights(true);
    w->setColumnCount(0);
    w->header()->setStretchLastSection(false);
    w->header()->setSectionsMovable(false);
    w->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w->setSelectionMode(QAbstractItemView::SingleSelection);
    w->setFrameShape(item.Has(TPL_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    w->setGeometry(rect);
    AttachWidget(w, parent, item.id, owned);
}

QTreeWidget* CListCtrl::tree() const { return static_cast<QTreeWidget*>(GetWidget()); }

int CListCtrl::InsertColumn(int column, const char* heading, int format, int width) {
    QTreeWidget* t = tree();
    if (t == nullptr || column < 0) return -1;
    // Columns are only appended by the program; a later index appends.
    column = std::min(column, m_columns);
    if (column != m_columns) return -1;
    ++m_columns;
    t->setColumnCount(m_columns);
    QTreeWidgetItem* header = t->headerItem();
    header->setText(column, QString::fromLatin1(heading != nullptr ? heading : ""));
    header->setTextAlignment(column, Alignment(format));
    // Rows that already exist take the new column's alignment, so text set in that column later
    // lines up with its heading.
    for (int row = 0; row < t->topLevelItemCount(); ++row)
        t->topLevelItem(row)->setTextAlignment(column, Alignment(format));
    // Position c in m_formats holds column c's format; InsertItem reads it for every column of a
    // new row.
    m_formats.push_back(format);
    if (width >= 0) t->setColumnWidth(column, width);
    return column;
}

int CListCtrl::GetColumnCount() const { return m_columns; }

CString CListCtrl::GetColumnHeading(int column) const {
    if (!validColumn(column)) return CString();
    return CString(tree()->headerItem()->text(column).toLatin1().constData());
}

int CListCtrl::GetColumnWidth(int column) const { return validColumn(column) ? tree()->columnWidth(column) : 0; }

int CListCtrl::GetItemCount() const { return tree() != nullptr ? tree()->topLevelItemCount() : 0; }

int CListCtrl::InsertItem(int index, const char* text) {
    QTreeWidget* t = tree();
    // A row needs at least one column to hold its text. An index past the end is clamped so the
    // row is appended.
    if (t == nullptr || index < 0 || m_columns == 0) return -1;
    index = std::min(index, GetItemCount());
    auto* row = new QTreeWidgetItem;
    for (int c = 0; c < m_columns; ++c)
        row->setTextAlignment(c, Alignment(m_formats[static_cast<size_t>(c)]));
    row->setText(0, QString::fromLatin1(text != nullptr ? text : ""));
    t->insertTopLevelItem(index, row);
    return index;
}

BOOL CListCtrl::SetItemText(int item, int subItem, const char* text) {
    if (!validRow(item) || !validColumn(subItem)) return FALSE;
    tree()->topLevelItem(item)->setText(subItem, QString::fromLatin1(text != nullptr ? text : ""));
    return TRUE;
}

CString CListCtrl::GetItemText(int item, int subItem) const {
    if (!validRow(item) || !validColumn(subItem)) return CString();
    return CString(tree()->topLevelItem(item)->text(subItem).toLatin1().constData());
}

BOOL CListCtrl::DeleteItem(int item) {
    if (!validRow(item)) return FALSE;
    // takeTopLevelItem only detaches the row from the tree, so the row must be deleted here.
    delete tree()->takeTopLevelItem(item);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
    if (tree() == nullptr) return FALSE;
    // Only rows are removed; the column count, headings and m_formats stay.
    tree()->clear();
    return TRUE;
}

// ---- CProgressCtrl

void CProgressCtrl::CreateFromTemplate(const DlgItemTemplate& item, CWnd* parent, const QRect& rect, bool owned) {
    auto* w = new QProgressBar(parent != nullptr ? parent->GetClientWidget() : nullptr);
    w->setRange(0, 100);
    w->setValue(0);
    w->setTextVisible(false);
    w->setGeometry(rect);
    AttachWidget(w, parent, item.id, owned);
}

QProgressBar* CProgressCtrl::bar() const { return static_cast<QProgressBar*>(GetWidget()); }

void CProgressCtrl::SetRange32(int lower, int upper) {
    if (bar() == nullptr) return;
    // An upper bound below the lower one collapses the range: SetRange32(10, 5) gives 10..10. The
    // current position is then clamped into the new range.
    bar()->setRange(lower, std::max(lower, upper));
    bar()->setValue(std::clamp(GetPos(), bar()->minimum(), bar()->maximum()));
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
    lower = bar() != nullptr ? bar()->minimum() : 0;
    upper = bar() != nullptr ? bar()->maximum() : 0;
}

int CProgressCtrl::SetPos(int pos) {
    if (bar() == nullptr) return 0;
    // The previous position is read before the change, because the caller gets it back.
    const int previous = GetPos();
    bar()->setValue(std::clamp(pos, bar()->minimum(), bar()->maximum()));
    return previous;
}

// A fresh bar reads -1 in Qt until a value is set; the position is then the lower bound.
int CProgressCtrl::GetPos() const {
    if (bar() == nullptr) return 0;
    return bar()->value() < bar()->minimum() ? bar()->minimum() : bar()->value();
}

int CProgressCtrl::SetStep(int step) {
    const int previous = m_step;
    m_step = step;
    return previous;
}

int CProgressCtrl::StepIt() {
    if (bar() == nullptr) return 0;
    const int previous = GetPos();
    // Past the upper bound the bar starts again from the lower one.
    int next = previous + m_step;
    // With range 0..100, step 10 and position 95, next is 105, which is past 100, so the bar goes
    // to 0.
    if (next > bar()->maximum()) next = bar()->minimum();
    bar()->setValue(next);
    return previous;
}

// The offset is added to the current position, and SetPos clamps the sum into the range and
// returns the old position.
int CProgressCtrl::OffsetPos(int offset) { return SetPos(GetPos() + offset); }
