/*
 * Wraps a QComboBox so the program can drive it through CComboBox's list-box-style calls.
 * CreateFromTemplate builds the widget from a dialog template line, and every later call reaches
 * it through combo(), which casts the attached widget. Calls from code run under a QSignalBlocker,
 * so only a user's choice (CBN_SELCHANGE) and typing (CBN_EDITCHANGE) reach the parent through
 * notify. Each row keeps its item data under Qt::UserRole as a 64-bit number. For owner-drawn
 * drop-down lists, OwnerDrawComboWidget paints the closed field and OwnerDrawItemDelegate paints
 * the dropped rows; each hands a DRAWITEMSTRUCT to the box's DrawItem, and row heights come from
 * ItemHeight's one-time measure.
 */
#include "platform/qt/combobox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QValidator>

#include "platform/qt/listtext.h"
#include "platform/qt/qtutil.h"

namespace {

// The role that holds each row's item data. InsertString seeds it with 0, and GetItemData and
// SetItemData read and write it.
constexpr int kDataRole = Qt::UserRole;

// Looks up the framework object attached to the widget and has it notify its parent. A widget with
// no object is ignored.
void notify(const QWidget* w, int code) {
    if (CWnd* wnd = CWnd::FromWidget(w)) wnd->NotifyParent(code);
}

}  // namespace

// The dropped list of an owner-drawn box: each row measured and drawn by the box's object.
class OwnerDrawItemDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the combo, so Qt deletes it together with the widget.
    explicit OwnerDrawItemDelegate(QComboBox* combo) : QStyledItemDelegate(combo), m_combo(combo) {}
    // Every row gets the same height: the one ItemHeight measured or was set to. Before a box
    // object is attached, the font's line height is used; the width follows the view.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        CComboBox* box = Box();
        return {option.rect.width(), box != nullptr ? box->ItemHeight() : option.fontMetrics.height()};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        CComboBox* box = Box();
        if (box == nullptr) return;
        // Qt's view states become the owner-draw state bits that DrawItem receives.
        UINT state = 0;
        if (option.state & QStyle::State_Selected) state |= ODS_SELECTED;
        if (option.state & QStyle::State_HasFocus) state |= ODS_FOCUS;
        if (!(option.state & QStyle::State_Enabled)) state |= ODS_DISABLED;
        const QRect r = option.rect;
        // Qt rectangles include their right and bottom pixels, while CRect excludes them, hence
        // the +1. A 100-pixel row from x 0 to 99 becomes a CRect from 0 to 100.
        AfxDrawOwnerItem(*painter, CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), state, ODT_COMBOBOX,
                         box->GetDlgCtrlID(), box->GetSafeHwnd(), index.row(), box->GetItemData(index.row()),
                         [box](LPDRAWITEMSTRUCT dis) { AfxDispatch([&] { box->DrawItem(dis); }); });
    }

private:
    // The box's object now (a program's class may have taken the control over).
    CComboBox* Box() const { return dynamic_cast<CComboBox*>(CWnd::FromWidget(m_combo)); }
    QComboBox* m_combo;
};

// The closed box of an owner-drawn combo: the frame and arrow as the style draws them, the
// selection field drawn by the box's object.
class OwnerDrawComboWidget : public QComboBox {
public:
    // Each owner-drawn box installs its own delegate, so the dropped rows are painted by the box
    // object as well.
    explicit OwnerDrawComboWidget(QWidget* parent) : QComboBox(parent) { setItemDelegate(new OwnerDrawItemDelegate(this)); }
    // A height set for the selection field with SetItemHeight(-1, ...) overrides the style's hint,
    // plus 6 pixels. For example, a field of 20 gives a box 26 high.
    QSize sizeHint() const override {
        QSize size = QComboBox::sizeHint();
        if (const CComboBox* box = Box(); box != nullptr && box->m_fieldHeight > 0)
            size.setHeight(box->m_fieldHeight + 6);
        return size;
    }

protected:
    // Without a box object, nothing is painted at all, not even the frame.
    void paintEvent(QPaintEvent*) override {
        CComboBox* box = Box();
        if (box == nullptr) return;
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // Clearing the text keeps the style from drawing the current entry, so only the frame and
        // arrow come out and the field is left to DrawItem.
        option.currentText.clear();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        // The field is the rectangle the style leaves inside the frame. Drawing is clipped to it
        // so that DrawItem cannot paint over the arrow.
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        const int row = currentIndex();
        // ODS_COMBOBOXEDIT marks this as the closed field rather than a list row, and focus is
        // shown as selected.
        UINT state = ODS_COMBOBOXEDIT;
        if (hasFocus()) state |= ODS_SELECTED | ODS_FOCUS;
        if (!isEnabled()) state |= ODS_DISABLED;
        painter.setClipRect(field);
        // With no current entry, the row passes as (UINT)-1 and the item data as 0; GetItemData is
        // never asked for row -1.
        AfxDrawOwnerItem(painter, CRect(field.left(), field.top(), field.right() + 1, field.bottom() + 1), state,
                         ODT_COMBOBOX, box->GetDlgCtrlID(), box->GetSafeHwnd(), static_cast<UINT>(row),
                         row >= 0 ? box->GetItemData(row) : 0,
                         [box](LPDRAWITEMSTRUCT dis) { AfxDispatch([&] { box->DrawItem(dis); }); });
    }

private:
    CComboBox* Box() const { return dynamic_cast<CComboBox*>(CWnd::FromWidget(this)); }
};

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

void CComboBox::TakeControlState(CWnd& from) {
    // The static_cast relies on from being a CComboBox. Copying the creation flags and heights
    // makes a replacing object behave like the one that built the widget.
    const auto& box = static_cast<const CComboBox&>(from);
    m_sorted = box.m_sorted;
    m_editable = box.m_editable;
    m_ownerDraw = box.m_ownerDraw;
    m_itemHeight = box.m_itemHeight;
    m_fieldHeight = box.m_fieldHeight;
}

void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    // The default measure forwards WM_MEASUREITEM with the control ID to the parent. Without a
    // parent, mis keeps the height it was given.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_MEASUREITEM, GetDlgCtrlID(), reinterpret_cast<LPARAM>(mis));
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    // The default draw forwards WM_DRAWITEM with the control ID to the parent; without a parent,
    // nothing is drawn.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_DRAWITEM, GetDlgCtrlID(), reinterpret_cast<LPARAM>(dis));
}

int CComboBox::ItemHeight() {
    // The height is measured lazily on first use and then cached; -1 means not yet measured.
    // SetItemHeight with an index of 0 or more fills the cache, so no measure happens then.
    if (m_itemHeight < 0) {
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_COMBOBOX;
        mis.CtlID = static_cast<UINT>(GetDlgCtrlID());
        // The starting height, which the measure may change, is the combo's font line height, or
        // 16 before a widget exists.
        mis.itemHeight = combo() != nullptr ? static_cast<UINT>(combo()->fontMetrics().height()) : 16;
        AfxDispatch([&] { MeasureItem(&mis); });
        m_itemHeight = static_cast<int>(mis.itemHeight);
    }
    return m_itemHeight;
}

int CComboBox::SetItemHeight(int index, UINT height) {
    // Heights outside 1 to 255 are rejected with CB_ERR, and both stored heights stay as they
    // were.
    if (height == 0 || height > 255) return CB_ERR;
    if (index < 0) {
        m_fieldHeight = static_cast<int>(height);
        // Fixing the widget to its new size hint makes the field height take effect. An
        // owner-drawn widget's hint is then the field height plus 6.
        if (combo()) combo()->setFixedHeight(combo()->sizeHint().height());
    } else {
        // Any index of 0 or more sets the one height that all rows share.
        m_itemHeight = static_cast<int>(height);
    }
    return 0;
}

int CComboBox::GetItemHeight(int index) const {
    // With no set height, this falls back to the widget's current height or the font height, and
    // to CB_ERR when there is no widget.
    if (index < 0) return m_fieldHeight > 0 ? m_fieldHeight : (combo() ? combo()->height() : CB_ERR);
    return m_itemHeight > 0 ? m_itemHeight : (combo() ? combo()->fontMetrics().height() : CB_ERR);
}

void CComboBox::CreateFromTemplate(const DlgItemTemplate& item, CWnd* parent, const QRect& rect,
                                   bool owned) {
    QWidget* pw = parent != nullptr ? parent->GetClientWidget() : nullptr;
    // Only a drop-down list style gets owner drawing. An owner-drawn editable box is built as a
    // plain QComboBox.
    m_ownerDraw = item.Has(TPL_OWNERDRAWFIXED) && item.Has(TPL_DROPDOWNLIST);
    QComboBox* w = m_ownerDraw ? new OwnerDrawComboWidget(pw) : new QComboBox(pw);
    m_sorted = item.Has(TPL_SORT);
    // Any style other than drop-down list is treated as editable.
    m_editable = !item.Has(TPL_DROPDOWNLIST);
    if (m_editable) {
        // Qt would add typed texts to the list and complete them.
        w->setEditable(true);
        w->setInsertPolicy(QComboBox::NoInsert);
        w->setCompleter(nullptr);
        // textEdited fires only for the user's edits, not for setText, so SetWindowText never
        // raises CBN_EDITCHANGE.
        QObject::connect(w->lineEdit(), &QLineEdit::textEdited, w, [w] { notify(w, CBN_EDITCHANGE); });
    }
    // activated fires only on a user's choice, not on setCurrentIndex, so selecting from code
    // never notifies.
    QObject::connect(w, &QComboBox::activated, w, [w] { notify(w, CBN_SELCHANGE); });
    // The closed box's own height is taken from the style's hint.
    const int closed = w->sizeHint().height();
    const int row = std::max(1, w->fontMetrics().height());
    // The template rectangle's height is meant for the dropped list, so what is left after the
    // closed box, divided by one row, gives the number of visible rows. For example, 150 pixels
    // with a 24-pixel closed box and 16-pixel rows gives (150 - 24) / 16 = 7 rows; the minimum is
    // 1.
    w->setMaxVisibleItems(std::max(1, (rect.height() - closed) / row));
    // The widget itself is only as tall as the closed box.
    w->setGeometry(rect.x(), rect.y(), rect.width(), closed);
    AttachWidget(w, parent, item.id, owned);
}

// This is null until CreateFromTemplate has attached a widget. Callers check for that, or go
// through valid, which then sees 0 rows.
QComboBox* CComboBox::combo() const { return static_cast<QComboBox*>(GetWidget()); }

void CComboBox::SetWindowText(const char* text) {
    // Drop-down lists ignore the call, since their text is the selected entry. Signals are
    // blocked, so no notification results.
    if (combo() && m_editable) {
        const QSignalBlocker block(combo());
        combo()->lineEdit()->setText(toQ(text));
    }
}

void CComboBox::GetWindowText(CString& text) const {
    // An editable box reports its edit text, which may match no row; a drop-down list reports its
    // current entry's text.
    text = combo() ? fromQ(m_editable ? combo()->lineEdit()->text() : combo()->currentText()) : CString();
}

int CComboBox::GetCount() const { return combo() ? combo()->count() : 0; }

CString CComboBox::rowText(int row) const {
    CString text;
    GetLBText(row, text);
    return text;
}

int CComboBox::AddString(const char* text) {
    // A sorted box finds the position among the current rows by comparing their texts, while an
    // unsorted box appends.
    const int at = m_sorted ? AfxSortedListPosition(GetCount(), text, [this](int row) { return rowText(row); })
                            : GetCount();
    return InsertString(at, text);
}

int CComboBox::AddString(const std::string& text, long itemData) {
    const int at = AddString(text.c_str());
    // Item data is set only when the insert succeeded.
    if (at >= 0) SetItemData(at, static_cast<DWORD_PTR>(itemData));
    return at;
}

int CComboBox::InsertString(int index, const char* text) {
    if (!combo()) return CB_ERR;
    // An index of -1 means append, and so does an index equal to the count. Other negative values,
    // or indexes past the end, give CB_ERR.
    if (index == -1) index = GetCount();
    if (index < 0 || index > GetCount()) return CB_ERR;
    const QSignalBlocker block(combo());
    const bool wasEmpty = GetCount() == 0;
    // The edit text is saved because clearing the current index below could change it.
    const QString editText = m_editable ? combo()->lineEdit()->text() : QString();
    // New rows start with item data 0 under kDataRole.
    combo()->insertItem(index, toQ(text), QVariant::fromValue<qulonglong>(0));
    // Qt selects the first entry of a box that was empty; the framework selects nothing.
    if (wasEmpty) {
        combo()->setCurrentIndex(-1);
        if (m_editable) combo()->lineEdit()->setText(editText);
    }
    return index;
}

int CComboBox::DeleteString(UINT index) {
    const int row = static_cast<int>(index);
    if (!valid(row)) return CB_ERR;
    const QSignalBlocker block(combo());
    // The check happens before removing the row, because the removal shifts the indexes.
    const bool wasSelected = combo()->currentIndex() == row;
    combo()->removeItem(row);
    // Removing the current row would let Qt move the selection to a neighbour; instead the box
    // ends with no selection.
    if (wasSelected) combo()->setCurrentIndex(-1);
    // This returns the number of rows left, for example 3 after deleting one of 4.
    return GetCount();
}

void CComboBox::ResetContent() {
    if (!combo()) return;
    const QSignalBlocker block(combo());
    combo()->clear();
    // The edit text is separate from the rows, so editable boxes clear it too.
    if (m_editable) combo()->lineEdit()->clear();
}

int CComboBox::GetLBText(int index, CString& text) const {
    if (!valid(index)) return CB_ERR;
    text = fromQ(combo()->itemText(index));
    // This returns the length of the copied text, not the index.
    return text.GetLength();
}

int CComboBox::GetLBTextLen(int index) const {
    CString text;
    return GetLBText(index, text);
}

DWORD_PTR CComboBox::GetItemData(int index) const {
    // An out-of-range index returns CB_ERR cast to DWORD_PTR, which cannot be told apart from
    // stored data of the same value.
    if (!valid(index)) return static_cast<DWORD_PTR>(CB_ERR);
    return static_cast<DWORD_PTR>(combo()->itemData(index, kDataRole).toULongLong());
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
    if (!valid(index)) return CB_ERR;
    const QSignalBlocker block(combo());
    combo()->setItemData(index, QVariant::fromValue<qulonglong>(data), kDataRole);
    return 0;
}

void* CComboBox::GetItemDataPtr(int index) const {
    // An out-of-range index returns the pointer value -1, matching the error value of GetItemData.
    return valid(index) ? reinterpret_cast<void*>(GetItemData(index)) : reinterpret_cast<void*>(-1);
}

int CComboBox::SetItemDataPtr(int index, void* data) {
    return SetItemData(index, reinterpret_cast<DWORD_PTR>(data));
}

int CComboBox::GetCurSel() const { return combo() ? combo()->currentIndex() : CB_ERR; }

int CComboBox::SetCurSel(int select) {
    if (!combo()) return CB_ERR;
    const QSignalBlocker block(combo());
    // -1 clears the selection but still returns CB_ERR; any other invalid index changes nothing.
    if (!valid(select)) {
        if (select == -1) combo()->setCurrentIndex(-1);
        return CB_ERR;
    }
    combo()->setCurrentIndex(select);
    return select;
}

int CComboBox::FindString(int startAfter, const char* prefix) const {
    // This is a prefix search through the shared list search, reading each row's text. startAfter
    // is passed on as given.
    return AfxFindListText(GetCount(), startAfter, prefix, false, [this](int row) { return rowText(row); });
}

int CComboBox::FindStringExact(int startAfter, const char* text) const {
    return AfxFindListText(GetCount(), startAfter, text, true, [this](int row) { return rowText(row); });
}

int CComboBox::SelectString(int startAfter, const char* prefix) {
    const int row = FindString(startAfter, prefix);
    // The found row is selected without any notification. When nothing matches, it returns CB_ERR
    // and leaves the selection unchanged.
    return row == CB_ERR ? CB_ERR : SetCurSel(row);
}

BOOL CComboBox::LimitText(int maxChars) {
    // A drop-down list has no edit, so the call returns FALSE.
    if (!combo() || !m_editable) return FALSE;
    QLineEdit* edit = combo()->lineEdit();
    const QValidator* old = edit->validator();
    // The new validator is installed before the old one is deleted, so the edit never holds a
    // deleted one. A value of 0 or less removes the limit.
    edit->setValidator(maxChars > 0 ? new LengthLimitValidator(edit, maxChars) : nullptr);
    delete old;
    return TRUE;
}
