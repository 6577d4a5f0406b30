#include "platform/qt/dialog.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <algorithm>
#include <vector>

#include "platform/qt/dialogwidget.h"
#include "platform/qt/dlgtemplate.h"
#include "platform/qt/qtutil.h"
#include "platform/qt/winapp.h"

namespace {

CDialog::ModalHook& modalHook() {
    static CDialog::ModalHook hook;
    return hook;
}

// Drops user input aimed at the windows that own a running modal dialog, as the owner is
// disabled without greying; one filter serves nested loops. The windows an owner has that are
// no dialogs (a bar floated off it, a popup) wait with it; its dialogs, the modal one and
// modeless ones such as a run's status window, stay usable.
class OwnerInputBlocker : public QObject {
public:
    static OwnerInputBlocker& instance() {
        static auto* b = new OwnerInputBlocker;
        return *b;
    }
    void push(QWidget* window) {
        if (blocked_.empty()) qApp->installEventFilter(this);
        blocked_.push_back(window);
    }
    void pop() {
        blocked_.pop_back();
        if (blocked_.empty()) qApp->removeEventFilter(this);
    }
    bool isBlocked(const QWidget* w) const {
        for (w = w != nullptr ? w->window() : nullptr; w != nullptr;) {
            if (std::find(blocked_.begin(), blocked_.end(), w) != blocked_.end()) return true;
            if (w->windowType() == Qt::Dialog || w->windowType() == Qt::Sheet) return false;
            const QWidget* owner = w->parentWidget();
            w = owner != nullptr ? owner->window() : nullptr;
        }
        return false;
    }

protected:
    bool eventFilter(QObject* target, QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::Shortcut:
            case QEvent::ShortcutOverride:
                return inBlockedWindow(target);
            case QEvent::Close:
                // The window system's close (close box, Alt+F4) waits as the window's input
                // does; a close the program itself asks for is the program's to refuse.
                if (!e->spontaneous() || !isBlockedWindow(target)) return false;
                e->ignore();
                return true;
            default:
                return false;
        }
    }

private:
    bool isBlockedWindow(QObject* target) const {
        auto* w = qobject_cast<QWidget*>(target);
        return w != nullptr && w->isWindow() && isBlocked(w);
    }
    // A key reaches a window's accelerators as an event to their actions, not to a widget of
    // the window: an action belongs to the window of the widget it was made for or is shown
    // in. A window left active behind an invisible modal wait would take its keys otherwise.
    bool inBlockedWindow(QObject* target) const {
        if (auto* action = qobject_cast<QAction*>(target))
            for (QObject* shown : action->associatedObjects())
                if (isBlocked(qobject_cast<QWidget*>(shown))) return true;
        for (QObject* o = target; o != nullptr; o = o->parent())
            if (auto* w = qobject_cast<QWidget*>(o)) return isBlocked(w);
        return false;
    }

    std::vector<QWidget*> blocked_;
};

}  // namespace

class ModalLoop : public QEventLoop {};

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT idTemplate, CWnd* parent) : m_idTemplate(idTemplate), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::SetModalHook(ModalHook hook) { modalHook() = std::move(hook); }

bool CDialog::WaitsBehindModal(const CWnd& window) {
    return OwnerInputBlocker::instance().isBlocked(window.GetWidget());
}

QWidget* CDialog::OwnerWindow(CWnd* owner) {
    if (owner == nullptr) owner = AfxGetMainWnd();
    return owner != nullptr && owner->GetWidget() ? owner->GetWidget()->window() : nullptr;
}

void CDialog::AttachDialogWidget(QWidget* widget, CWnd* owner) {
    AttachWidget(widget, nullptr, 0, false);
    m_pParent = owner != nullptr ? owner : AfxGetMainWnd();
}

BOOL CDialog::CreateDialogWindow(CWnd* owner) {
    const DlgTemplate* tpl = FindDialogTemplate(m_idTemplate);
    if (tpl == nullptr) return FALSE;
    QWidget* ownerWidget = OwnerWindow(owner);
    Qt::WindowFlags flags = Qt::Dialog;
    if (!(tpl->style & TPL_CAPTION)) flags |= Qt::FramelessWindowHint;
    auto* w = new FrameworkDialogWidget<QDialog>(ownerWidget, flags);
    w->setWindowTitle(toQ(tpl->caption));
    AttachDialogWidget(w, owner);
    AfxCreateTemplateControls(this, *tpl);
    const QRect r = AfxTemplateUnits(*tpl).ToPixels(tpl->x, tpl->y, tpl->cx, tpl->cy);
    w->resize(r.size());
    // A dialog opens centred on the window it belongs to.
    if (ownerWidget != nullptr) {
        QRect placed(QPoint(0, 0), r.size());
        placed.moveCenter(ownerWidget->frameGeometry().center());
        w->move(placed.topLeft());
    }
    return TRUE;
}

intptr_t CDialog::DoModal() {
    if (!CreateDialogWindow(m_pParentWnd)) return -1;
    m_inModal = true;
    m_ended = false;
    m_result = IDCANCEL;
    AfxDispatch([this] { OnInitDialog(); });
    QWidget* w = GetWidget();
    if (!m_ended && w != nullptr) {
        if (w->width() > 0 && w->height() > 0) w->show();
        if (modalHook()) AfxDispatch([this] { modalHook()(*this); });
        if (!m_ended) {
            QWidget* owner = w->parentWidget() != nullptr ? w->parentWidget()->window() : nullptr;
            if (owner != nullptr) OwnerInputBlocker::instance().push(owner);
            ModalLoop loop;
            m_loop = &loop;
            loop.exec(QEventLoop::DialogExec);
            m_loop = nullptr;
            if (owner != nullptr) OwnerInputBlocker::instance().pop();
        }
    }
    m_inModal = false;
    DestroyWindow();
    return m_result;
}

BOOL CDialog::Create(UINT idTemplate, CWnd* parent) {
    m_idTemplate = idTemplate;
    if (parent != nullptr) m_pParentWnd = parent;
    if (!CreateDialogWindow(m_pParentWnd)) return FALSE;
    AfxDispatch([this] { OnInitDialog(); });
    return TRUE;
}

void CDialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    if (m_loop != nullptr) m_loop->exit();
    if (QWidget* w = GetWidget()) w->hide();
}
