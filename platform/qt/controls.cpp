/*
 * Builds the Qt widgets behind CStatic, CButton and CEdit from dialog template lines and maps the
 * framework calls onto them. Each CreateFromTemplate picks a widget class from the item's kind and
 * style bits, sets its geometry, attaches it with AttachWidget, and then applies the template text
 * through SetWindowText. Clicks, edits and focus changes reach the parent through notify. Button
 * calls from code emit nothing, while an edit's textChanged also reports text set from code after
 * creation. The helper widgets add rules Qt lacks: buttons that keep their check on a click,
 * owner-drawn push buttons, and edits that report focus and enforce a length limit.
 */
#include "platform/qt/controls.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextDocument>
#include <QTextOption>
#include <QValidator>

#include "platform/qt/qtutil.h"

namespace {

// Looks up the framework object attached to the widget and has it notify its parent. A widget with
// no object is ignored.
void notify(const QWidget* w, int code) {
    if (CWnd* wnd = CWnd::FromWidget(w)) wnd->NotifyParent(code);
}

// Controls go into the parent's client widget; without a parent, the widget has no parent at all.
QWidget* parentWidgetOf(CWnd* parent) { return parent != nullptr ? parent->GetClientWidget() : nullptr; }

// Non-automatic check boxes and radio buttons keep their state on a click; the
// program sets it in its click handler.
template <class Base>
class FwButton : public Base {
public:
    // automatic selects whether a click toggles the check as Qt normally does.
    FwButton(QWidget* parent, bool automatic) : Base(parent), automatic_(automatic) {}

protected:
    // Qt calls nextCheckState on a click to toggle the state. Skipping it leaves the state as it
    // was, while clicked is still emitted, so the program's handler decides.
    void nextCheckState() override {
        if (automatic_) Base::nextCheckState();
    }

private:
    bool automatic_;
};

// A push button the program draws.
class OwnerDrawButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override {
        // The button's object now (a program's class may have taken the control over).
        auto* button = dynamic_cast<CButton*>(CWnd::FromWidget(this));
        // Without a framework object, nothing is painted.
        if (button == nullptr) return;
        QPainter painter(this);
        UINT state = 0;
        // A pressed button is reported as selected.
        if (isDown()) state |= ODS_SELECTED;
        if (hasFocus()) state |= ODS_FOCUS;
        if (!isEnabled()) state |= ODS_DISABLED;
        // The whole button from (0,0) to (width, height) is drawn, with an item index and item
        // data of 0.
        AfxDrawOwnerItem(painter, CRect(0, 0, width(), height()), state, ODT_BUTTON, button->GetDlgCtrlID(),
                         button->GetSafeHwnd(), 0, 0,
                         [button](LPDRAWITEMSTRUCT dis) { AfxDispatch([&] { button->DrawItem(dis); }); });
    }
};

// An edit control that tells its parent when it gains and loses the focus.
template <class Base>
class FocusNotifyingEdit : public Base {
public:
    using Base::Base;

protected:
    void focusInEvent(QFocusEvent* e) override {
        // The base handler runs first, so the edit already has or has lost the focus when the
        // parent hears of it.
        Base::focusInEvent(e);
        notify(this, EN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* e) override {
        Base::focusOutEvent(e);
        notify(this, EN_KILLFOCUS);
    }
};

using FwLineEdit = FocusNotifyingEdit<QLineEdit>;

// A multi-line edit that also enforces limit, counted in characters; a limit of 0 or less means no
// limit.
class FwTextEdit : public FocusNotifyingEdit<QPlainTextEdit> {
public:
    using FocusNotifyingEdit::FocusNotifyingEdit;
    int limit = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // A key adds text if it produces characters, is not Backspace or Delete, and does not
        // replace a selection. At the limit, such keys are swallowed and EN_MAXTEXT is sent. For
        // example, with a limit of 10 and 10 characters, typing a is blocked, but with a selection
        // it goes through.
        const bool adds = !e->text().isEmpty() && e->key() != Qt::Key_Backspace &&
                          e->key() != Qt::Key_Delete && !textCursor().hasSelection();
        if (limit > 0 && adds && toPlainText().size() >= limit) {
            notify(this, EN_MAXTEXT);
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
    void insertFromMimeData(const QMimeData* source) override {
        if (limit <= 0) return QPlainTextEdit::insertFromMimeData(source);
        // The selected text counts as free room, because the paste replaces it. With a limit of
        // 10, 8 characters and 3 selected, there is room for 5, so a 7-character paste inserts its
        // first 5 and sends EN_MAXTEXT.
        const int room = limit - static_cast<int>(toPlainText().size()) +
                         static_cast<int>(textCursor().selectedText().size());
        // With no room left, nothing is inserted, but EN_MAXTEXT is still sent below.
        if (room > 0) insertPlainText(source->text().left(room));
        if (room < source->text().size()) notify(this, EN_MAXTEXT);
    }
};

Qt::Alignment staticAlignment(const DlgItemTemplate& item) {
    // The CText kind or CENTER style centres the text, and is checked before RText or RIGHT. Every
    // text sticks to the top.
    if (item.kind == DlgItemKind::CText || item.Has(TPL_CENTER)) return Qt::AlignHCenter | Qt::AlignTop;
    if (item.kind == DlgItemKind::RText || item.Has(TPL_RIGHT)) return Qt::AlignRight | Qt::AlignTop;
    return Qt::AlignLeft | Qt::AlignTop;
}

QPixmap iconPixmap(HICON icon, const QSize& size) {
    // Any icon not listed, IDI_ASTERISK included, shows the information pixmap.
    QStyle::StandardPixmap sp = QStyle::SP_MessageBoxInformation;
    switch (icon) {
    case IDI_HAND: sp = QStyle::SP_MessageBoxCritical; break;
    case IDI_QUESTION: sp = QStyle::SP_MessageBoxQuestion; break;
    case IDI_EXCLAMATION: sp = QStyle::SP_MessageBoxWarning; break;
    default: break;
    }
    return QApplication::style()->standardIcon(sp).pixmap(size);
}

}  // namespace

// ---- CStatic

IMPLEMENT_DYNAMIC(CStatic, CWnd)

void CStatic::CreateFromTemplate(const DlgItemTemplate& item, CWnd* parent, const QRect& rect,
                                 bool owned) {
    QWidget* w = nullptr;
    // This is stored so that SetWindowText knows whether the text passes through AfxStripPrefix.
    m_noPrefix = item.Has(TPL_NOPREFIX);
    if (item.kind == DlgItemKind::GroupBox) {
        auto* box = new QGroupBox(parentWidgetOf(parent));
        // A frame never takes clicks from the controls it surrounds.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        w = box;
    } else {
        auto* label = new QLabel(parentWidgetOf(parent));
        // Plain text ensures template text is never read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(staticAlignment(item));
        if (item.Has(TPL_BORDER)) label->setFrameStyle(QFrame::Box | QFrame::Plain);
        w = label;
    }
    w->setGeometry(rect);
    AttachWidget(w, parent, item.id, owned);
    // The text is set after attaching, so it takes the same path as every later SetWindowText.
    SetWindowText(item.text);
}

void CStatic::SetWindowText(const char* text) {
    // The raw text is kept for GetWindowText and for SetIcon(0). Unless the template had NOPREFIX,
    // what is shown is the result of AfxStripPrefix.
    m_text = text;
    const QString shown = toQ(m_noPrefix ? text : AfxStripPrefix(text).GetString());
    // A label that shows an icon keeps showing it; the new text is stored only.
    if (auto* box = qobject_cast<QGroupBox*>(GetWidget()))
        box->setTitle(shown);
    else if (auto* label = qobject_cast<QLabel*>(GetWidget()); label && m_icon == 0)
        label->setText(shown);
}

void CStatic::GetWindowText(CString& text) const { text = m_text; }

HICON CStatic::SetIcon(HICON icon) {
    const HICON old = m_icon;
    m_icon = icon;
    // An icon replaces the label's content with a pixmap scaled to the label's current size.
    // Clearing it puts the stored text back.
    if (auto* label = qobject_cast<QLabel*>(GetWidget())) {
        if (icon != 0)
            label->setPixmap(iconPixmap(icon, label->size()));
        else
            label->setText(toQ(m_text));
    }
    return old;
}

// ---- CButton

IMPLEMENT_DYNAMIC(CButton, CWnd)

void CButton::CreateFromTemplate(const DlgItemTemplate& item, CWnd* parent, const QRect& rect,
                                 bool owned) {
    // The kind is kept for IsRadio and TakeControlState.
    m_kind = item.kind;
    QWidget* pw = parentWidgetOf(parent);
    QAbstractButton* b = nullptr;
    switch (item.kind) {
    // The plain kinds keep their state on a click, while the Auto kinds toggle.
    case DlgItemKind::CheckBox: b = new FwButton<QCheckBox>(pw, false); break;
    case DlgItemKind::AutoCheckBox: b = new FwButton<QCheckBox>(pw, true); break;
    case DlgItemKind::RadioButton: b = new FwButton<QRadioButton>(pw, false); break;
    case DlgItemKind::AutoRadioButton: b = new FwButton<QRadioButton>(pw, true); break;
    // Every other kind becomes a push button, and only these can be owner-drawn.
    default: {
        m_ownerDraw = item.Has(TPL_OWNERDRAW);
        auto* push = m_ownerDraw ? new OwnerDrawButton(pw) : new QPushButton(pw);
        // Every push button is auto-default, but only DEFPUSHBUTTON starts as the default.
        push->setAutoDefault(true);
        push->setDefault(item.kind == DlgItemKind::DefPushButton);
        b = push;
        break;
    }
    }
    // Radio groups are the template's group runs, not Qt's sibling exclusivity.
    b->setAutoExclusive(false);
    b->setGeometry(rect);
    // clicked fires for user clicks, even on an already checked radio button, and not for
    // setChecked, so only users raise BN_CLICKED.
    QObject::connect(b, &QAbstractButton::clicked, b, [b] { notify(b, BN_CLICKED); });
    AttachWidget(b, parent, item.id, owned);
    SetWindowText(item.text);
}

bool CButton::IsRadio() const {
    return m_kind == DlgItemKind::RadioButton || m_kind == DlgItemKind::AutoRadioButton;
}

bool CButton::IsDefault() const {
    auto* push = qobject_cast<QPushButton*>(GetWidget());
    // Check boxes and radio buttons are never the default.
    return push != nullptr && push->isDefault();
}

void CButton::SetWindowText(const char* text) {
    // The text is stored exactly as given and returned by GetWindowText.
    m_text = text;
    if (auto* b = qobject_cast<QAbstractButton*>(GetWidget())) b->setText(toQ(text));
}

void CButton::GetWindowText(CString& text) const { text = m_text; }

int CButton::GetCheck() const {
    auto* b = qobject_cast<QAbstractButton*>(GetWidget());
    // Only checked or unchecked is reported; a missing widget reads as unchecked.
    return b != nullptr && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
    auto* b = qobject_cast<QAbstractButton*>(GetWidget());
    // Push buttons and missing widgets ignore the call.
    if (b == nullptr || !b->isCheckable()) return;
    // Blocking the button's signals means setting the check emits nothing from it.
    const QSignalBlocker block(b);
    // Code may clear every radio button of a group, which an exclusive group forbids.
    const bool exclusive = m_group != nullptr && m_group->exclusive();
    if (exclusive) m_group->setExclusive(false);
    // Any value other than BST_CHECKED unchecks the button.
    b->setChecked(check == BST_CHECKED);
    if (exclusive) m_group->setExclusive(true);
}

void CButton::TakeControlState(CWnd& from) {
    // The static_cast relies on from being a CButton. It copies what CreateFromTemplate and
    // SetRadioGroup stored.
    const auto& button = static_cast<const CButton&>(from);
    m_ownerDraw = button.m_ownerDraw;
    m_text = button.m_text;
    m_kind = button.m_kind;
    m_group = button.m_group;
}

void CButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    // The default draw forwards WM_DRAWITEM with the control ID to the parent; without a parent,
    // nothing is drawn.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_DRAWITEM, GetDlgCtrlID(), reinterpret_cast<LPARAM>(dis));
}

LRESULT CButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Check messages are answered here, so a sent BM_GETCHECK or BM_SETCHECK reaches GetCheck or
    // SetCheck. Every other message goes to CWnd.
    if (message == BM_GETCHECK) return GetCheck();
    if (message == BM_SETCHECK) {
        SetCheck(static_cast<int>(wParam));
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- CEdit

IMPLEMENT_DYNAMIC(CEdit, CWnd)

void CEdit::CreateFromTemplate(const DlgItemTemplate& item, CWnd* parent, const QRect& rect,
                               bool owned) {
    m_multiLine = item.Has(TPL_MULTILINE);
    QWidget* w = nullptr;
    if (m_multiLine) {
        auto* text = new FwTextEdit(parentWidgetOf(parent));
        text->setReadOnly(item.Has(TPL_READONLY));
        // Tab moves the focus instead of inserting a tab character.
        text->setTabChangesFocus(true);
        if (item.Has(TPL_CENTER)) {
            QTextOption option = text->document()->defaultTextOption();
            option.setAlignment(Qt::AlignHCenter);
            text->document()->setDefaultTextOption(option);
        }
        // textChanged also fires for SetWindowText, so text changes from code raise EN_CHANGE too.
        QObject::connect(text, &QPlainTextEdit::textChanged, text, [text] { notify(text, EN_CHANGE); });
        w = text;
    } else {
        auto* line = new FwLineEdit(parentWidgetOf(parent));
        line->setReadOnly(item.Has(TPL_READONLY));
        // A single-line edit gets a frame only with the BORDER style.
        line->setFrame(item.Has(TPL_BORDER));
        if (item.Has(TPL_CENTER)) line->setAlignment(Qt::AlignHCenter);
        QObject::connect(line, &QLineEdit::textChanged, line, [line] { notify(line, EN_CHANGE); });
        w = line;
    }
    w->setGeometry(rect);
    AttachWidget(w, parent, item.id, owned);
    // Blocking signals keeps the template text from raising EN_CHANGE.
    const QSignalBlocker block(w);
    SetWindowText(item.text);
}

void CEdit::SetWindowText(const char* text) {
    // A text the program sets is no change of the user's.
    m_settingText = true;
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) {
        line->setText(toQ(text));
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(GetWidget())) {
        CString lf(text);
        // The program's CR LF line breaks become LF for Qt, and GetWindowText turns them back. For
        // example, a\r\nb is 3 characters in the widget and 4 outside.
        lf.Replace("\r\n", "\n");
        multi->setPlainText(toQ(lf));
        // The multi-line document's modified flag is reset here, while QLineEdit::setText resets
        // the line edit's flag itself.
        multi->document()->setModified(false);
    }
    m_settingText = false;
}

BOOL CEdit::GetModify() const {
    // While SetWindowText runs, for example in an EN_CHANGE handler it triggers, the text counts
    // as unmodified.
    if (m_settingText) return FALSE;
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) return line->isModified() ? TRUE : FALSE;
    if (auto* multi = qobject_cast<QPlainTextEdit*>(GetWidget())) return multi->document()->isModified() ? TRUE : FALSE;
    return FALSE;
}

void CEdit::SetModify(BOOL modified) {
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget()))
        line->setModified(modified != FALSE);
    else if (auto* multi = qobject_cast<QPlainTextEdit*>(GetWidget()))
        multi->document()->setModified(modified != FALSE);
}

void CEdit::GetWindowText(CString& text) const {
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) {
        text = fromQ(line->text());
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(GetWidget())) {
        text = fromQ(multi->toPlainText());
        text.Replace("\n", "\r\n");
    } else {
        text.Empty();
    }
}

void CEdit::LimitText(int maxChars) {
    // The limit is stored even when there is no widget, for GetLimitText.
    m_limit = maxChars;
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) {
        // The old validator is deleted and a new one installed; a limit of 0 or less leaves none.
        delete line->validator();
        line->setValidator(maxChars > 0 ? new LengthLimitValidator(line, maxChars) : nullptr);
    } else if (auto* multi = dynamic_cast<FwTextEdit*>(GetWidget())) {
        multi->limit = maxChars;
    }
}

void CEdit::SetSel(int start, int end, BOOL) {
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) {
        const int n = static_cast<int>(line->text().size());
        // A negative start removes the selection. An end below 0 or past the text selects up to
        // the end, so for hello, SetSel(1, -1) selects ello. Multi-line edits ignore the call.
        if (start < 0) {
            line->deselect();
            return;
        }
        if (end < 0 || end > n) end = n;
        line->setSelection(start, end - start);
    }
}

void CEdit::GetSel(int& start, int& end) const {
    start = end = 0;
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) {
        // Without a selection, both ends sit at the cursor. Multi-line edits report 0, 0.
        start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        end = line->hasSelectedText() ? line->selectionEnd() : start;
    }
}

void CEdit::ReplaceSel(const char* text, BOOL) {
    // Inserts at the cursor, replacing any selection; the undo flag is ignored.
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget()))
        line->insert(toQ(text));
    else if (auto* multi = qobject_cast<QPlainTextEdit*>(GetWidget()))
        multi->insertPlainText(toQ(text));
}

BOOL CEdit::SetReadOnly(BOOL readOnly) {
    // This returns TRUE even when there is no widget.
    if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) line->setReadOnly(readOnly != FALSE);
    if (auto* multi = qobject_cast<QPlainTextEdit*>(GetWidget())) multi->setReadOnly(readOnly != FALSE);
    return TRUE;
}
