#include "platform/qt/combobox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QValidator>

#include "platform/qt/listtext.h"
#include "platform/qt/qtutil.h"

namespace {

constexpr int kDataRole = Qt::UserRole;

void notify(const QWidget* w, int code) {
    if (CWnd* wnd = CWnd::FromWidget(w)) wnd->NotifyParent(code);
}

}  // namespace

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

void CComboBox::CreateFromTemplate(const DlgItemTemplate& item, CWnd* parent, const QRect& rect,
                                   bool owned) {
    auto* w = new QComboBox(parent != nullptr ? parent->GetClientWidget() : nullptr);
    m_sorted = item.Has(TPL_SORT);
    m_editable = !item.Has(TPL_DROPDOWNLIST);
    if (m_editable) {
        // Qt would add typed texts to the list and complete them.
        w->setEditable(true);
        w->setInsertPolicy(QComboBox::NoInsert);
        w->setCompleter(nullptr);
        QObject::connect(w->lineEdit(), &QLineEdit::textEdited, w, [w] { notify(w, CBN_EDITCHANGE); });
    }
    QObject::connect(w, &QComboBox::activated, w, [w] { notify(w, CBN_SELCHANGE); });
    const int closed = w->sizeHint().height();
    const int row = std::max(1, w->fontMetrics().height());
    w->setMaxVisibleItems(std::max(1, (rect.height() - closed) / row));
    w->setGeometry(rect.x(), rect.y(), rect.width(), closed);
    AttachWidget(w, parent, item.id, owned);
}

QComboBox* CComboBox::combo() const { return static_cast<QComboBox*>(GetWidget()); }

void CComboBox::SetWindowText(const char* text) {
    if (combo() && m_editable) {
        const QSignalBlocker block(combo());
        combo()->lineEdit()->setText(toQ(text));
    }
}

void CComboBox::GetWindowText(CString& text) const {
    text = combo() ? fromQ(m_editable ? combo()->lineEdit()->text() : combo()->currentText()) : CString();
}

int CComboBox::GetCount() const { return combo() ? combo()->count() : 0; }

CString CComboBox::rowText(int row) const {
    CString text;
    GetLBText(row, text);
    return text;
}

int CComboBox::AddString(const char* text) {
    const int at = m_sorted ? AfxSortedListPosition(GetCount(), text, [this](int row) { return rowText(row); })
                            : GetCount();
    return InsertString(at, text);
}

int CComboBox::AddString(const std::string& text, long itemData) {
    const int at = AddString(text.c_str());
    if (at >= 0) SetItemData(at, static_cast<DWORD_PTR>(itemData));
    return at;
}

int CComboBox::InsertString(int index, const char* text) {
    if (!combo()) return CB_ERR;
    if (index == -1) index = GetCount();
    if (index < 0 || index > GetCount()) return CB_ERR;
    const QSignalBlocker block(combo());
    const bool wasEmpty = GetCount() == 0;
    const QString editText = m_editable ? combo()->lineEdit()->text() : QString();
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
    const bool wasSelected = combo()->currentIndex() == row;
    combo()->removeItem(row);
    if (wasSelected) combo()->setCurrentIndex(-1);
    return GetCount();
}

void CComboBox::ResetContent() {
    if (!combo()) return;
    const QSignalBlocker block(combo());
    combo()->clear();
    if (m_editable) combo()->lineEdit()->clear();
}

int CComboBox::GetLBText(int index, CString& text) const {
    if (!valid(index)) return CB_ERR;
    text = fromQ(combo()->itemText(index));
    return text.GetLength();
}

int CComboBox::GetLBTextLen(int index) const {
    CString text;
    return GetLBText(index, text);
}

DWORD_PTR CComboBox::GetItemData(int index) const {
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
    return valid(index) ? reinterpret_cast<void*>(GetItemData(index)) : reinterpret_cast<void*>(-1);
}

int CComboBox::SetItemDataPtr(int index, void* data) {
    return SetItemData(index, reinterpret_cast<DWORD_PTR>(data));
}

int CComboBox::GetCurSel() const { return combo() ? combo()->currentIndex() : CB_ERR; }

int CComboBox::SetCurSel(int select) {
    if (!combo()) return CB_ERR;
    const QSignalBlocker block(combo());
    if (!valid(select)) {
        if (select == -1) combo()->setCurrentIndex(-1);
        return CB_ERR;
    }
    combo()->setCurrentIndex(select);
    return select;
}

int CComboBox::FindString(int startAfter, const char* prefix) const {
    return AfxFindListText(GetCount(), startAfter, prefix, false, [this](int row) { return rowText(row); });
}

int CComboBox::FindStringExact(int startAfter, const char* text) const {
    return AfxFindListText(GetCount(), startAfter, text, true, [this](int row) { return rowText(row); });
}

int CComboBox::SelectString(int startAfter, const char* prefix) {
    const int row = FindString(startAfter, prefix);
    return row == CB_ERR ? CB_ERR : SetCurSel(row);
}

BOOL CComboBox::LimitText(int maxChars) {
    if (!combo() || !m_editable) return FALSE;
    QLineEdit* edit = combo()->lineEdit();
    const QValidator* old = edit->validator();
    edit->setValidator(maxChars > 0 ? new LengthLimitValidator(edit, maxChars) : nullptr);
    delete old;
    return TRUE;
}
