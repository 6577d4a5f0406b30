/*
 * Test helpers that drive the framework's windows as a user would: clicks and typing go through
 * QTest to the controls' widgets, menus are opened by emitting aboutToShow so their update
 * handlers run, and mouse events are sent straight to a view's client widget or to the window
 * holding the capture. A helper that cannot find what it needs reports it with ADD_FAILURE and
 * returns an empty or false result instead of aborting the test. Window pictures are saved as PNG
 * under APX_TEST_TMP with a drawn caption and, on request, the shown tool tip. Script installs a
 * message sink and a modal-dialog hook for its lifetime.
 */
#include "platform/qt/testing/fwtest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolTip>
#include <cstdio>

#include "platform/qt/bars.h"
#include "platform/qt/combobox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/filedlg.h"
#include "platform/qt/frame.h"
#include "platform/qt/listbox.h"
#include "platform/qt/mouse.h"
#include "platform/qt/qtutil.h"
#include "platform/qt/winapp.h"

namespace {

// The widget of control `id`, of Qt class W; fails the test (and gives null) otherwise.
template <class W>
W* widgetOf(CWnd* parent, int id) {
    // A null parent counts as a missing control.
    CWnd* item = parent != nullptr ? parent->GetDlgItem(id) : nullptr;
    if (item == nullptr) {
        ADD_FAILURE() << "no control " << id;
        return nullptr;
    }
    // With W = QWidget any control that has a widget passes; a control without one fails as the
    // wrong class.
    auto* w = qobject_cast<W*>(item->GetWidget());
    if (w == nullptr)
        ADD_FAILURE() << "control " << id << " is not a " << W::staticMetaObject.className();
    return w;
}

CFrameWnd* mainFrame() { return dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); }

// A user types into the active window: the control's window becomes active first.
void activate(QWidget* w) {
    QWidget* window = w->window();
    // An already active window returns at once, so only the first call has to wait.
    if (window->isActiveWindow()) return;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) ADD_FAILURE() << "the window did not become active";
}

// A top-level window's caption as a window manager draws it (offscreen has none): its icon
// and title over the window's own picture.
QImage WithCaption(const QWidget& w, const QImage& content) {
    // Caption height in pixels: the image grows by this much and the window's picture is drawn
    // beneath it.
    constexpr int kCaption = 24;
    QImage image(content.width(), content.height() + kCaption, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient shade(0, 0, image.width(), 0);
    shade.setColorAt(0, QColor(0x0A, 0x24, 0x6A));
    shade.setColorAt(1, QColor(0xA6, 0xCA, 0xF0));
    painter.fillRect(0, 0, image.width(), kCaption, shade);
    // The title starts 4 pixels in, or 24 when the 16-pixel icon is drawn first.
    int x = 4;
    if (!w.windowIcon().isNull()) {
        painter.drawPixmap(x, 4, w.windowIcon().pixmap(16, 16));
        x += 20;
    }
    QFont font = w.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(x, 0, image.width() - x, kCaption), Qt::AlignVCenter | Qt::AlignLeft,
                     w.windowTitle());
    painter.drawImage(0, kCaption, content);
    return image;
}

}  // namespace

namespace fwtest {

void Click(CWnd* parent, int id, Qt::KeyboardModifiers mods) {
    if (auto* w = widgetOf<QWidget>(parent, id))
        QTest::mouseClick(w, Qt::LeftButton, mods, w->rect().center());
}

void Type(CWnd* parent, int id, const char* text) {
    QWidget* target = widgetOf<QWidget>(parent, id);
    if (target == nullptr) return;
    // An editable combo box is typed into through its line edit; a non-editable one has none,
    // which is reported below.
    if (auto* combo = qobject_cast<QComboBox*>(target)) target = combo->lineEdit();
    if (target == nullptr) return ADD_FAILURE() << "control " << id << " takes no typing";
    activate(target);
    target->setFocus(Qt::TabFocusReason);
    // Selecting everything first makes the typed text replace the old contents instead of adding
    // to them.
    if (auto* line = qobject_cast<QLineEdit*>(target))
        line->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(target))
        plain->selectAll();
    else
        return ADD_FAILURE() << "control " << id << " takes no typing";
    QTest::keyClicks(target, toQ(text));
}

void PressTab(CWnd* parent) {
    QWidget* focus = QApplication::focusWidget();
    // Goes to whichever widget has focus, falling back to the parent's widget when none does.
    QTest::keyClick(focus != nullptr ? focus : parent->GetWidget(), Qt::Key_Tab);
}

// A combo box gets its index set and activated emitted, as a pick in its dropped list would; a
// list gets a real click on the matching row. Only an exact text match counts.
void Select(CWnd* parent, int id, const char* text) {
    CWnd* item = parent != nullptr ? parent->GetDlgItem(id) : nullptr;
    if (item == nullptr) return ADD_FAILURE() << "no control " << id;
    if (auto* combo = qobject_cast<QComboBox*>(item->GetWidget())) {
        const int row = combo->findText(toQ(text), Qt::MatchExactly);
        if (row < 0) return ADD_FAILURE() << "combo box " << id << " has no entry '" << text << "'";
        combo->setFocus(Qt::MouseFocusReason);
        combo->setCurrentIndex(row);
        Q_EMIT combo->activated(row);  // what a user's choice in the dropped list gives
        return;
    }
    if (auto* list = qobject_cast<QListWidget*>(item->GetWidget())) {
        const auto found = list->findItems(toQ(text), Qt::MatchExactly);
        if (found.isEmpty())
            return ADD_FAILURE() << "list " << id << " has no row '" << text << "'";
        return ClickRow(parent, id, list->row(found.first()));
    }
    ADD_FAILURE() << "control " << id << " is neither a combo box nor a list";
}

void ClickRow(CWnd* parent, int id, int row, Qt::KeyboardModifiers mods) {
    auto* list = widgetOf<QListWidget>(parent, id);
    if (list == nullptr) return;
    const QRect r = list->visualItemRect(list->item(row));
    // Clicked on the viewport, the widget that receives mouse events for the rows, at the row's
    // centre.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, r.center());
}

void DoubleClickRow(CWnd* parent, int id, int row) {
    auto* list = widgetOf<QListWidget>(parent, id);
    if (list == nullptr) return;
    const QRect r = list->visualItemRect(list->item(row));
    // A single click comes first, so the row is already current when the double click arrives.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// Takes an index rather than text and passes it to setCurrentIndex unchecked.
void ChooseEntry(CWnd* parent, int id, int index) {
    auto* combo = widgetOf<QComboBox>(parent, id);
    if (combo == nullptr) return;
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

std::vector<std::string> ListRows(CWnd* parent, int id) {
    std::vector<std::string> rows;
    // The widget check only reports a wrong control kind; the rows are read through CListBox, as
    // the program itself sees them.
    if (widgetOf<QListWidget>(parent, id) == nullptr) return rows;
    const auto& list = parent->GetDlgItemAs<CListBox>(id);
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        rows.push_back(text.str());
    }
    return rows;
}

std::vector<std::string> ComboEntries(CWnd* parent, int id) {
    std::vector<std::string> entries;
    if (widgetOf<QComboBox>(parent, id) == nullptr) return entries;
    const auto& combo = parent->GetDlgItemAs<CComboBox>(id);
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        entries.push_back(text.str());
    }
    return entries;
}

bool SendCommand(UINT id) {
    CWnd* main = AfxGetMainWnd();
    if (main == nullptr) {
        ADD_FAILURE() << "no main window for command " << id;
        return false;
    }
    // True when the main window's handling of WM_COMMAND returned nonzero.
    return main->SendMessage(WM_COMMAND, id) != 0;
}

bool IsEnabled(UINT id, CCmdTarget* target) {
    // Records only Enable; `enabled` starts TRUE and changes only if a handler calls Enable during
    // DoUpdate.
    struct Probe : CCmdUI {
        BOOL enabled = TRUE;
        void Enable(BOOL on) override { enabled = on; }
        void SetCheck(int) override {}
        void SetText(const char*) override {}
    } probe;
    probe.m_nID = id;
    probe.DoUpdate(target != nullptr ? target : AfxGetMainWnd(), TRUE);
    return probe.enabled != FALSE;
}

void RunIdle() {
    // Runs the application's idle handler once with count 0; without an application it does
    // nothing.
    if (CWinApp* app = AfxGetApp()) app->OnIdle(0);
}

CString PaneText(UINT paneId) {
    CFrameWnd* frame = mainFrame();
    CStatusBar* bar = frame != nullptr ? frame->GetStatusBar() : nullptr;
    const int index = bar != nullptr ? bar->CommandToIndex(paneId) : -1;
    // A missing frame, status bar or pane are all reported the same way.
    if (index < 0) {
        ADD_FAILURE() << "no status pane " << paneId;
        return CString();
    }
    CString text;
    bar->GetPaneText(index, text);
    return text;
}

std::vector<std::string> MenuBar() {
    std::vector<std::string> out;
    CFrameWnd* frame = mainFrame();
    auto* window = frame != nullptr ? qobject_cast<QMainWindow*>(frame->GetWidget()) : nullptr;
    if (window == nullptr) {
        ADD_FAILURE() << "no main window";
        return out;
    }
    for (QAction* a : window->menuBar()->actions()) out.push_back(fromQ(a->text()).str());
    return out;
}

namespace {

// The items of a popup as a user opening it sees them.
std::vector<std::string> ShownItems(QMenu* popup) {
    // Separators read "-", checked items start with "[x] ", submenus end with " >" and disabled
    // items with " (disabled)"; a checked, disabled Grid reads "[x] Grid (disabled)".
    std::vector<std::string> out;
    Q_EMIT popup->aboutToShow();  // what opening it does: the update handlers run
    for (QAction* a : popup->actions()) {
        if (a->isSeparator()) {
            out.push_back("-");
            continue;
        }
        std::string item = (a->isChecked() ? "[x] " : "") + fromQ(a->text()).str();
        if (a->menu() != nullptr) item += " >";
        if (!a->isEnabled()) item += " (disabled)";
        out.push_back(item);
    }
    return out;
}

QMenu* MenuBarPopup(const char* caption) {
    CFrameWnd* frame = mainFrame();
    auto* window = frame != nullptr ? qobject_cast<QMainWindow*>(frame->GetWidget()) : nullptr;
    QMenu* popup = nullptr;
    // Only actions that own a popup are compared; when several share the caption the last one
    // wins.
    if (window != nullptr)
        for (QAction* a : window->menuBar()->actions())
            if (a->menu() != nullptr && a->text() == toQ(caption)) popup = a->menu();
    if (popup == nullptr) ADD_FAILURE() << "no menu '" << caption << "' in the menu bar";
    return popup;
}

}  // namespace

std::vector<std::string> ListBoxItems(const CListBox& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        items.push_back(text.str());
    }
    return items;
}

std::vector<std::string> MenuItems(const char* caption) {
    QMenu* popup = MenuBarPopup(caption);
    return popup != nullptr ? ShownItems(popup) : std::vector<std::string>();
}

std::vector<std::string> MenuItems(const char* caption, const char* submenu) {
    QMenu* popup = MenuBarPopup(caption);
    if (popup == nullptr) return {};
    // The top menu is shown first so its update handlers can fill or enable the submenu before it
    // is searched.
    Q_EMIT popup->aboutToShow();
    for (QAction* a : popup->actions())
        if (a->menu() != nullptr && a->text() == toQ(submenu)) return ShownItems(a->menu());
    ADD_FAILURE() << "no submenu '" << submenu << "' in menu '" << caption << "'";
    return {};
}

bool ChooseMenuItem(const char* caption, const char* item) {
    QMenu* popup = MenuBarPopup(caption);
    if (popup == nullptr) return false;
    Q_EMIT popup->aboutToShow();
    // The first plain item with exactly this text is used; a disabled item is not triggered and
    // gives false like a missing one.
    for (QAction* a : popup->actions())
        if (!a->isSeparator() && a->menu() == nullptr && a->text() == toQ(item)) {
            if (!a->isEnabled()) return false;
            a->trigger();
            return true;
        }
    return false;
}

bool FireTimer(CWnd& window, UINT_PTR id) {
    return AfxFireTimer(window.GetSafeHwnd(), id) != FALSE;
}

int TimerPeriod(CWnd& window, UINT_PTR id) { return AfxTimerPeriod(window.GetSafeHwnd(), id); }

namespace {

// The shown tool tip's window (a top-level window of its own); null when none is shown.
QWidget* shownToolTip() {
    // QTipLabel is Qt's class for the tool tip window, found among the top-level widgets by class
    // name.
    if (!QToolTip::isVisible()) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QTipLabel")) return w;
    return nullptr;
}

// Returns the saved path, or an empty string when the window has no widget, the picture is empty,
// or saving or renaming fails.
QString savePng(CWnd& window, const std::string& name, bool withToolTip) {
    QWidget* w = window.GetWidget();
    if (w == nullptr) return {};
    QCoreApplication::processEvents();  // pending layouts and paints first
    QImage image = w->grab().toImage();
    if (QWidget* tip = withToolTip ? shownToolTip() : nullptr) {
        QPainter painter(&image);
        // The tip's global position is mapped into the window so it lands where it shows on
        // screen; parts outside the window are cut off.
        painter.drawImage(w->mapFromGlobal(tip->pos()), tip->grab().toImage());
    }
    // A window without a caption bar (a frameless pop-up) is drawn without one.
    if (w->isWindow() && !(w->windowFlags() & Qt::FramelessWindowHint) && !image.isNull())
        image = WithCaption(*w, image);
    QDir().mkpath(APX_TEST_TMP);
    const QString path = QString(APX_TEST_TMP) + "/" + QString::fromStdString(name) + ".png";
    // Put in place whole: runs side by side replace the picture but never mix it.
    const QString temp = path + ".pid" + QString::number(QCoreApplication::applicationPid());
    if (image.isNull() || !image.save(temp, "PNG")) return QString();
    return std::rename(temp.toLocal8Bit().constData(), path.toLocal8Bit().constData()) == 0
               ? path
               : QString();
}

}  // namespace

QString SavePng(CWnd& window, const std::string& name) { return savePng(window, name, false); }

QRect VisibleMdiArea() {
    auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    QMdiArea* area = frame != nullptr ? frame->GetMdiArea() : nullptr;
    // In the viewport's own coordinates, which sub-window geometries use; empty when the main
    // window is not an MDI frame.
    return area != nullptr ? QRect(QPoint(0, 0), area->viewport()->size()) : QRect();
}

bool IsInsideMdiArea(CWnd& childFrame) {
    const QWidget* sub = childFrame.GetWidget();
    return sub != nullptr && !VisibleMdiArea().isEmpty() &&
           VisibleMdiArea().contains(sub->geometry());
}

// Measures how much of the title bar strip stays uncovered from its left end: each visible
// sub-window above it that overlaps the strip cuts it off at that window's left edge. Example: a
// bar from x 10 to 209 under a window starting at x 110 becomes 10..109, width 100; a window
// starting at or left of 10 hides it all and gives 0.
int ShownTitleBarWidth(CWnd& childFrame) {
    auto* sub = qobject_cast<QMdiSubWindow*>(childFrame.GetWidget());
    if (sub == nullptr || sub->isHidden()) return 0;
    // The bar: the frame's top margin, above its contents.
    QRect bar =
        QRect(sub->pos(), QSize(sub->width(), sub->contentsMargins().top())) & VisibleMdiArea();
    // StackingOrder lists the topmost window last, so the windows after this one lie above it.
    const QList<QMdiSubWindow*> stack = sub->mdiArea()->subWindowList(QMdiArea::StackingOrder);
    for (qsizetype i = stack.indexOf(sub) + 1; i < stack.size() && !bar.isEmpty(); ++i) {
        const QRect above = stack[i]->geometry();
        if (stack[i]->isHidden() || !above.intersects(bar)) continue;
        // What shows from the left end up to the window above.
        bar.setRight(above.left() > bar.left() ? above.left() - 1 : bar.left() - 1);
    }
    return bar.isEmpty() ? 0 : bar.width();
}

QString SavePngWithToolTip(CWnd& window, const std::string& name) {
    return savePng(window, name, true);
}

void RestMouse(QWidget* widget, const QPoint& pos) {
    if (widget == nullptr) {
        ADD_FAILURE() << "no window to rest the mouse on";
        return;
    }
    // The events go to the deepest child at that point, with the point mapped into its
    // coordinates.
    QWidget* target = widget->childAt(pos) != nullptr ? widget->childAt(pos) : widget;
    const QPoint local = target->mapFrom(widget, pos);
    QTest::mouseMove(target, local);
    // Sends the tool tip event a resting pointer would trigger, at once instead of after the usual
    // delay.
    QHelpEvent rest(QEvent::ToolTip, local, target->mapToGlobal(local));
    QApplication::sendEvent(target, &rest);
}

QString ToolTipText() { return shownToolTip() != nullptr ? QToolTip::text() : QString(); }

namespace {

// Buttons held between calls, so a move between a press and a release carries them as a real drag
// does.
Qt::MouseButtons g_held;

QWidget* clientOf(CWnd& view) {
    QWidget* client = view.GetClientWidget();
    if (client == nullptr) ADD_FAILURE() << "the view has no window";
    return client;
}

// Delivers a mouse event at a client point of `view`: to the window with the capture if
// there is one, else to the view when the point lies inside it.
void sendMouse(CWnd& view, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
               Qt::KeyboardModifiers mods) {
    QWidget* client = clientOf(view);
    if (client == nullptr) return;
    const QPoint global = client->mapToGlobal(at);
    QWidget* target = client;
    // With a capture the event goes there even from outside the client area; without one, points
    // outside it are dropped.
    if (CWnd* captured = AfxGetCapture();
        captured != nullptr && captured->GetClientWidget() != nullptr)
        target = captured->GetClientWidget();
    else if (!client->rect().contains(at))
        return;
    // A double click counts as a press; the following release clears the button.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) g_held |= button;
    if (type == QEvent::MouseButtonRelease) g_held &= ~Qt::MouseButtons(button);
    // The position is mapped from the global point, so it is relative to the target even when that
    // is not the view.
    QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, g_held,
                      mods);
    QApplication::sendEvent(target, &event);
}

}  // namespace

void MousePress(CWnd& view, const QPoint& at, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    // Pressing first makes the window active, as a user's click would.
    if (QWidget* client = clientOf(view)) activate(client);
    sendMouse(view, QEvent::MouseButtonPress, at, button, mods);
}

void MouseRelease(CWnd& view, const QPoint& at, Qt::MouseButton button,
                  Qt::KeyboardModifiers mods) {
    sendMouse(view, QEvent::MouseButtonRelease, at, button, mods);
}

void MouseDoubleClick(CWnd& view, const QPoint& at, Qt::KeyboardModifiers mods) {
    // Sends the four events a real double click gives; the first press also activates the window.
    MousePress(view, at, Qt::LeftButton, mods);
    MouseRelease(view, at, Qt::LeftButton, mods);
    sendMouse(view, QEvent::MouseButtonDblClick, at, Qt::LeftButton, mods);
    MouseRelease(view, at, Qt::LeftButton, mods);
}

void MouseMove(CWnd& view, const QPoint& at, Qt::KeyboardModifiers mods) {
    sendMouse(view, QEvent::MouseMove, at, Qt::NoButton, mods);
}

void TypeChars(CWnd& view, const char* text) {
    // Keys go to the view's widget, not its client widget, after giving it focus.
    QWidget* w = view.GetWidget();
    if (w == nullptr) return ADD_FAILURE() << "the view has no window";
    w->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(w, toQ(text));
}

QCursor CursorOf(CWnd& view) {
    QWidget* client = clientOf(view);
    // A default cursor is returned after the failure is reported.
    return client != nullptr ? client->cursor() : QCursor();
}

CPoint PointerPos() {
    CPoint p;
    GetCursorPos(&p);
    return p;
}

// The current sink is kept so the destructor can restore it. Each modal dialog shown while the
// Script lives takes the next queued action in order; with none left, the dialog is a test failure
// and ends with IDCANCEL.
Script::Script() : m_previous(&apx::platform::messageSink()) {
    apx::platform::setMessageSink(&m_sink);
    CDialog::SetModalHook([this](CDialog& dlg) {
        if (m_dialogs.empty()) {
            ADD_FAILURE() << "unexpected modal dialog " << dlg.GetTemplateId();
            return dlg.EndDialog(IDCANCEL);
        }
        // The action leaves the queue before it runs, so a dialog it opens gets the next one.
        const std::function<void(CDialog&)> action = std::move(m_dialogs.front());
        m_dialogs.pop_front();
        action(dlg);
    });
}

Script::~Script() {
    // The hook is cleared, not set back to any earlier one.
    CDialog::SetModalHook(nullptr);
    apx::platform::setMessageSink(m_previous);
}

std::vector<std::string> Script::Texts() const {
    std::vector<std::string> out;
    // Each message as caption|text, in the order the sink holds them.
    for (const auto& m : m_sink.messages()) out.push_back(m.caption + "|" + m.text);
    return out;
}

Script& Script::Answer(int button) {
    m_sink.answer(button);
    return *this;
}

Script& Script::OnDialog(std::function<void(CDialog&)> action) {
    m_dialogs.push_back(std::move(action));
    return *this;
}

void ChooseFile(CDialog& dlg, const char* path) {
    // The framework's own file dialog, recognised by its file-name control, is typed into and
    // confirmed; any other dialog must be a Qt file dialog, which is given the path and accepted.
    if (dynamic_cast<CFileDialog*>(&dlg) != nullptr && dlg.GetDlgItem(IDC_FILE_NAME) != nullptr) {
        Type(&dlg, IDC_FILE_NAME, path);
        Click(&dlg, IDOK);
        return;
    }
    auto* files = qobject_cast<QFileDialog*>(dlg.GetWidget());
    if (files == nullptr) return ADD_FAILURE() << "not a file dialog";
    files->selectFile(toQ(path));
    QMetaObject::invokeMethod(files, "accept");  // what the Open button does
}

void OpenFolder(CDialog& dlg, const char* folder) {
    auto* files = dynamic_cast<CFileDialog*>(&dlg);
    if (files == nullptr || files->GetDlgItem(IDC_FOLDER_LIST) == nullptr)
        return ADD_FAILURE() << "no folder list";
    if (!files->ChangeFolder(folder)) ADD_FAILURE() << folder << " is no folder";
}

void ChooseFolder(CDialog& dlg, const char* folder) {
    // A Qt file dialog takes the folder like a file; the framework's dialog opens the folder and
    // is then confirmed.
    if (qobject_cast<QFileDialog*>(dlg.GetWidget()) != nullptr) return ChooseFile(dlg, folder);
    OpenFolder(dlg, folder);
    Click(&dlg, IDOK);
}

void PressEscape(CDialog& dlg) {
    if (dlg.GetWidget() == nullptr) return ADD_FAILURE() << "the dialog has no window";
    // Sent to the dialog's widget itself, not to the child that has focus.
    QTest::keyClick(dlg.GetWidget(), Qt::Key_Escape);
}

}  // namespace fwtest
