/*
 * Wraps a QListWidget as the list box control: CreateFromTemplate builds the widget from the
 * template's style flags, and the other methods read or change its rows, selection, caret and
 * scroll position by index, answering LB_ERR for a row that does not exist or a call the selection
 * mode does not allow. Each row keeps a 64-bit data value under kDataRole. Calls from code block
 * the widget's signals, so only user input reaches FwListWidget's LBN_SELCHANGE and LBN_DBLCLK
 * notifications, sent only when the template asks for them. TabStopDelegate draws and measures
 * rows with tabs in columns.
 */
#include "platform/qt/listbox.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <algorithm>
#include <vector>

#include "platform/qt/qtutil.h"

namespace {

constexpr int kDataRole = Qt::UserRole;

// Notifies once per user action that changed the selection or the caret; calls from
// code run with the widget's signals blocked and so never set the flag.
class FwListWidget : public QListWidget {
public:
    // Both a selection change and a caret move mark the action as a change; track reads and resets
    // the mark.
    explicit FwListWidget(QWidget* parent) : QListWidget(parent) {
        connect(this, &QListWidget::itemSelectionChanged, this, [this] { changed_ = true; });
        connect(this, &QListWidget::currentRowChanged, this, [this] { changed_ = true; });
    }
    // Set from TPL_NOTIFY; while false, nothing is sent.
    bool notifies = false;

protected:
    // Each input handler runs through track, so one click or key press sends at most one
    // LBN_SELCHANGE however many signals it raises.
    void mousePressEvent(QMouseEvent* e) override {
        track([&] { QListWidget::mousePressEvent(e); });
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        track([&] { QListWidget::mouseMoveEvent(e); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        track([&] { QListWidget::mouseReleaseEvent(e); });
    }
    void keyPressEvent(QKeyEvent* e) override {
        track([&] { QListWidget::keyPressEvent(e); });
    }
    // The second press of a double click is no new selection: only LBN_DBLCLK.
    void mouseDoubleClickEvent(QMouseEvent*) override { send(LBN_DBLCLK); }

private:
    // The flag is cleared before the base handler so a change from earlier, untracked activity is
    // not counted, and cleared after so none carries over.
    template <class F>
    void track(F&& base) {
        changed_ = false;
        base();
        if (changed_) send(LBN_SELCHANGE);
        changed_ = false;
    }
    // A widget not attached to a CWnd sends nothing.
    void send(int code) {
        if (!notifies) return;
        if (CWnd* wnd = CWnd::FromWidget(this)) wnd->NotifyParent(code);
    }
    bool changed_ = false;
};

// Draws texts with '\t' in columns at the list's tab stops (dialog units). A row is as wide
// as its columns, and at least the list's horizontal extent, so the list scrolls to all.
class TabStopDelegate : public QStyledItemDelegate {
public:
    TabStopDelegate(QObject* parent, std::vector<int> stops, int extent)
        : QStyledItemDelegate(parent), stops_(std::move(stops)), extent_(extent) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.contains('\t')) return QStyledItemDelegate::paint(painter, option, index);
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The style draws background, selection and focus with the text removed; the columns are
        // then drawn over them in the selected or normal text colour.
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QStringList parts = text.split('\t');
        painter->save();
        painter->setPen(opt.palette.color(
            opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const std::vector<int> starts = columnStarts(opt.font, parts);
        for (int i = 0; i < parts.size(); ++i) {
            // Each column starts at the row's left edge plus the margin and its tab position, and
            // is clipped at the row's right edge.
            const int x = opt.rect.left() + kMargin + starts[static_cast<size_t>(i)];
            painter->drawText(QRect(x, opt.rect.top(), opt.rect.right() - x, opt.rect.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, parts[i]);
        }
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.contains('\t')) {
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            const QStringList parts = text.split('\t');
            // A tabbed row's width is the start of its last column plus that column's text, with
            // the margin on both sides.
            const int last = columnStarts(opt.font, parts).back() +
                             QFontMetrics(opt.font).horizontalAdvance(parts.back());
            size.setWidth(2 * kMargin + last);
        }
        size.setWidth(std::max(size.width(), extent_));
        return size;
    }
    int extent() const { return extent_; }
    void setExtent(int extent) {
        extent_ = extent;
        emit sizeHintChanged(QModelIndex());  // the list lays its rows out again
    }

private:
    static constexpr int kMargin = 2;

    // Where each column starts, from the text's left edge.
    std::vector<int> columnStarts(const QFont& font, const QStringList& parts) const {
        const QFontMetrics metrics(font);
        std::vector<int> widths;
        for (const QString& part : parts) widths.push_back(metrics.horizontalAdvance(part));
        const DlgUnits du = DlgUnits::ForFont(font);
        // The stops come from tabPixels for each tab index n, in pixels of this font's dialog
        // units.
        return AfxTabbedColumnStarts(widths, [&](int n) { return tabPixels(n, du); });
    }
    // Stop n in dialog units: with no stops 32, 64, 96; with one stop of 20 it is 20, 40, 60 (a
    // single stop of 0 counts as 1); with stops {10, 50} it is 10, 50, then 82, 114, each 32 past
    // the one before. With du.bx of 8, 32 units are 32 * 8 / 4 = 64 pixels.
    int tabPixels(int n, const DlgUnits& du) const {
        // One stop repeats at that interval; without stops every 32 units.
        int dlu = 0;
        if (stops_.size() <= 1)
            dlu = std::max(1, stops_.empty() ? 32 : stops_[0]) * (n + 1);
        else
            dlu = n < static_cast<int>(stops_.size())
                      ? stops_[static_cast<size_t>(n)]
                      : stops_.back() + 32 * (n + 1 - static_cast<int>(stops_.size()));
        return dlu * du.bx / 4;
    }
    std::vector<int> stops_;
    int extent_;
};

}  // namespace

// Case-insensitive comparison by strcasecmp: "abc" and "ABC" compare equal.
int AfxCompareListText(const char* a, const char* b) { return ::strcasecmp(a, b); }

// An index with no row gives an empty text, as GetText leaves it untouched.
CString CListBox::rowText(int row) const {
    CString text;
    GetText(row, text);
    return text;
}

IMPLEMENT_DYNAMIC(CListBox, CWnd)

void CListBox::CreateFromTemplate(const DlgItemTemplate& item, CWnd* parent, const QRect& rect,
                                  bool owned) {
    // The widget lives in the parent's client widget, or has no parent when there is none.
    auto* w = new FwListWidget(parent != nullptr ? parent->GetClientWidget() : nullptr);
    m_sorted = item.Has(TPL_SORT);
    // Both multi-select styles use the multi-selection calls; when both flags are set, extended
    // selection wins.
    m_multi = item.Has(TPL_EXTENDEDSEL) || item.Has(TPL_MULTIPLESEL);
    w->notifies = item.Has(TPL_NOTIFY);
    w->setSelectionMode(item.Has(TPL_EXTENDEDSEL)   ? QAbstractItemView::ExtendedSelection
                        : item.Has(TPL_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                    : QAbstractItemView::SingleSelection);
    w->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w->setFrameShape(item.Has(TPL_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    w->setHorizontalScrollBarPolicy(item.Has(TPL_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                          : Qt::ScrollBarAlwaysOff);
    w->setUniformItemSizes(true);
    // Tabbed drawing starts with the template's stops and no horizontal extent.
    if (item.Has(TPL_USETABSTOPS) || !item.tabs.empty())
        w->setItemDelegate(new TabStopDelegate(w, item.tabs, 0));
    w->setGeometry(rect);
    AttachWidget(w, parent, item.id, owned);
    m_text = item.text;
}

// Null when no widget is attached, which GetCount answers with 0 rows.
QListWidget* CListBox::list() const { return static_cast<QListWidget*>(GetWidget()); }

int CListBox::GetCount() const { return list() ? list()->count() : 0; }

int CListBox::AddString(const char* text) {
    // A sorted list finds the row from the existing row texts; others append.
    const int at =
        m_sorted ? AfxSortedListPosition(GetCount(), text, [this](int row) { return rowText(row); })
                 : GetCount();
    return InsertString(at, text);
}

int CListBox::InsertString(int index, const char* text) {
    if (!list()) return LB_ERR;
    // -1 appends, and so does an index equal to the count; beyond that is LB_ERR. The new row's
    // data is 0 and no LBN_SELCHANGE follows.
    if (index == -1) index = GetCount();
    if (index < 0 || index > GetCount()) return LB_ERR;
    const QSignalBlocker block(list());
    auto* item = new QListWidgetItem(toQ(text));
    item->setData(kDataRole, QVariant::fromValue<qulonglong>(0));
    list()->insertItem(index, item);
    return index;
}

int CListBox::DeleteString(UINT index) {
    if (!valid(static_cast<int>(index))) return LB_ERR;
    const QSignalBlocker block(list());
    delete list()->takeItem(static_cast<int>(index));
    // The number of rows left: deleting from 3 rows answers 2.
    return GetCount();
}

void CListBox::ResetContent() {
    if (!list()) return;
    const QSignalBlocker block(list());
    list()->clear();
}

int CListBox::GetText(int index, CString& text) const {
    if (!valid(index)) return LB_ERR;
    text = fromQ(list()->item(index)->text());
    return text.GetLength();
}

// The length of the row's text, or LB_ERR when there is no such row.
int CListBox::GetTextLen(int index) const {
    CString text;
    return GetText(index, text);
}

DWORD_PTR CListBox::GetItemData(int index) const {
    if (!valid(index)) return static_cast<DWORD_PTR>(LB_ERR);
    return static_cast<DWORD_PTR>(list()->item(index)->data(kDataRole).toULongLong());
}

int CListBox::SetItemData(int index, DWORD_PTR data) {
    if (!valid(index)) return LB_ERR;
    const QSignalBlocker block(list());
    list()->item(index)->setData(kDataRole, QVariant::fromValue<qulonglong>(data));
    return 0;
}

void* CListBox::GetItemDataPtr(int index) const {
    // A missing row gives the pointer value -1 rather than the item data.
    return valid(index) ? reinterpret_cast<void*>(GetItemData(index)) : reinterpret_cast<void*>(-1);
}

int CListBox::SetItemDataPtr(int index, void* data) {
    return SetItemData(index, reinterpret_cast<DWORD_PTR>(data));
}

int CListBox::GetCurSel() const {
    if (GetCount() == 0) return LB_ERR;
    // In a multi-selection list the caret row stands for the current selection.
    if (m_multi) return GetCaretIndex();
    const auto rows = list()->selectionModel()->selectedRows();
    return rows.isEmpty() ? LB_ERR : rows.first().row();
}

int CListBox::SetCurSel(int select) {
    if (!list() || m_multi) return LB_ERR;
    const QSignalBlocker block(list());
    // -1 clears the selection; the answer is then LB_ERR.
    if (select == -1) {
        list()->clearSelection();
        return LB_ERR;
    }
    if (!valid(select)) return LB_ERR;
    // ClearAndSelect makes the row the caret and the only selected row, scrolled into view,
    // without a notification.
    list()->selectionModel()->setCurrentIndex(list()->model()->index(select, 0),
                                              QItemSelectionModel::ClearAndSelect);
    list()->scrollToItem(list()->item(select));
    return select;
}

int CListBox::GetSel(int index) const {
    if (!valid(index)) return LB_ERR;
    return list()->item(index)->isSelected() ? 1 : 0;
}

int CListBox::SetSel(int index, BOOL select) {
    // Only multi-selection lists; index -1 selects or deselects every row.
    if (!list() || !m_multi) return LB_ERR;
    if (index != -1 && !valid(index)) return LB_ERR;
    const QSignalBlocker block(list());
    const auto flag = select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    if (index == -1) {
        if (GetCount() > 0)
            list()->selectionModel()->select(
                QItemSelection(list()->model()->index(0, 0),
                               list()->model()->index(GetCount() - 1, 0)),
                flag);
    } else {
        list()->selectionModel()->select(list()->model()->index(index, 0), flag);
    }
    return 0;
}

int CListBox::GetSelCount() const {
    if (!list() || !m_multi) return LB_ERR;
    return static_cast<int>(list()->selectionModel()->selectedRows().size());
}

int CListBox::GetSelItems(int maxItems, int* indexes) const {
    if (!list() || !m_multi) return LB_ERR;
    int n = 0;
    // Fills at most maxItems indexes in ascending row order; indexes must have room for that many.
    for (int row = 0; row < GetCount() && n < maxItems; ++row)
        if (list()->item(row)->isSelected()) indexes[n++] = row;
    return n;
}

int CListBox::GetCaretIndex() const {
    if (GetCount() == 0) return LB_ERR;
    const int row = list()->currentRow();
    // With rows but no caret, row 0 counts as the caret.
    return row < 0 ? 0 : row;
}

int CListBox::SetCaretIndex(int index, BOOL scroll) {
    if (!valid(index)) return LB_ERR;
    const QSignalBlocker block(list());
    // NoUpdate moves the caret without changing which rows are selected.
    list()->selectionModel()->setCurrentIndex(list()->model()->index(index, 0),
                                              QItemSelectionModel::NoUpdate);
    if (scroll) list()->scrollToItem(list()->item(index));
    return 0;
}

int CListBox::GetTopIndex() const {
    if (GetCount() == 0) return 0;
    // The row under the viewport's point (1, 1) is the top one; none there answers 0.
    const QModelIndex top = list()->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

int CListBox::SetTopIndex(int index) {
    if (!valid(index)) return LB_ERR;
    list()->scrollToItem(list()->item(index), QAbstractItemView::PositionAtTop);
    return 0;
}

int CListBox::FindString(int startAfter, const char* prefix) const {
    return AfxFindListText(GetCount(), startAfter, prefix, false,
                           [this](int row) { return rowText(row); });
}

int CListBox::FindStringExact(int startAfter, const char* text) const {
    return AfxFindListText(GetCount(), startAfter, text, true,
                           [this](int row) { return rowText(row); });
}

int CListBox::SelectString(int startAfter, const char* prefix) {
    const int row = FindString(startAfter, prefix);
    // Not available in multi-selection lists, and SetCurSel selects without a notification.
    if (row == LB_ERR || m_multi) return LB_ERR;
    return SetCurSel(row);
}

BOOL CListBox::SetTabStops(int count, const int* tabStops) {
    if (!list()) return FALSE;
    // A negative count gives no stops.
    std::vector<int> stops(tabStops, tabStops + std::max(count, 0));
    QAbstractItemDelegate* old = list()->itemDelegate();
    const auto* tabbed = dynamic_cast<TabStopDelegate*>(old);
    list()->setItemDelegate(
        new TabStopDelegate(list(), std::move(stops), tabbed != nullptr ? tabbed->extent() : 0));
    // Only a delegate the list owns is removed, and only later through deleteLater, after it has
    // been replaced.
    if (old != nullptr && old->parent() == list()) old->deleteLater();
    return TRUE;
}

// Qt sizes the scrollable width from the rows themselves, a tabbed row by its columns and at
// least the extent; the bar appears when needed.
void CListBox::SetHorizontalExtent(int extent) {
    // Without a tab-stop delegate only the scroll bar policy changes.
    if (!list()) return;
    list()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (auto* tabbed = dynamic_cast<TabStopDelegate*>(list()->itemDelegate()))
        tabbed->setExtent(extent);
}
