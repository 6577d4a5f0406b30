#pragma once
// The form-test driver: acts on the program's windows offscreen as a user would, and
// reads what they show. Controls are found by id in their window (a dialog, a form view);
// a missing control or one of another kind fails the test. Test programs made with
// apx_add_tests(QT ...) or apx_add_form_tests (cmake/ApxHelpers.cmake) run on one offscreen
// QApplication; the application itself is started by apx/app/testing/app_driver.h.
//
//   fwtest::Script script;                       // boxes and modal dialogs answered
//   script.Answer(IDYES).OnDialog([](CDialog& d) { fwtest::Click(&d, IDOK); });
//   fwtest::Type(view, IDC_NAME, "B737");       // focus, select all, type
//   fwtest::SendCommand(ID_COMMIT);              // through the main frame's routing
//   fwtest::RunIdle();
//   EXPECT_EQ(fwtest::PaneText(ID_RECORD_STATE), "Modified");
//   EXPECT_EQ(fwtest::MenuItems("&File")[0], "&New Study...\tCtrl+N");
//   fwtest::SavePng(*frame, "my_form");          // build/testtmp/my_form.png
//   fwtest::MousePress(*view, {10, 10});         // a view's client point
//   fwtest::MouseMove(*view, {-5, 10});          // beyond the client area: only a captured view
#include <QCursor>
#include <QRect>
#include <QString>
#include <QTest>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/message_sink.h"
#include "platform/qt/wnd.h"

class CDialog;
class CListBox;

namespace fwtest {

// ---- Acting on controls of `parent` by id.

// Clicks the middle of a control: a push button, check box or radio button.
void Click(CWnd* parent, int id, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Gives an edit (or an editable combo box) the focus, selects its text and types `text`
// key by key, so typing limits and change notifications act as for a user.
void Type(CWnd* parent, int id, const char* text);
// Moves the focus on with Tab, as a user leaving a field does (kill-focus notifications).
void PressTab(CWnd* parent);
// Chooses the entry with exactly this text in a combo box, or clicks that row of a list.
void Select(CWnd* parent, int id, const char* text);
// Clicks (or double-clicks) row `row` of a list box.
void ClickRow(CWnd* parent, int id, int row, Qt::KeyboardModifiers mods = Qt::NoModifier);
void DoubleClickRow(CWnd* parent, int id, int row);
// Chooses entry `index` of a combo box as a user picking it from the dropped list does.
void ChooseEntry(CWnd* parent, int id, int index);
// The rows of a list box as it shows them.
std::vector<std::string> ListRows(CWnd* parent, int id);
// The entries of a combo box's list, in its order.
std::vector<std::string> ComboEntries(CWnd* parent, int id);

// ---- The program as a whole.

// Sends a command through the main frame's routing (active view, its document, the
// child frame, the main frame, the application); whether someone handled it.
bool SendCommand(UINT id);
// One idle pass: the update handlers of the toolbar and the status panes.
void RunIdle();
// Whether the update handlers reached from `target` (the main frame when null) enable the
// command; a command nobody handles is disabled.
bool IsEnabled(UINT id, CCmdTarget* target = nullptr);
// The text of the main frame's status pane with that id (after RunIdle).
CString PaneText(UINT paneId);
// The main frame's menu bar as shown: the popups' captions in order.
std::vector<std::string> MenuBar();
// The items of the shown popup with this caption, as a user opening it sees them (update
// handlers run first): "-" for a separator, "[x] " before a checked item, " (disabled)"
// after a greyed one; a submenu as its caption followed by " >".
std::vector<std::string> MenuItems(const char* caption);
// The same for the submenu with caption `submenu` of that popup.
std::vector<std::string> MenuItems(const char* caption, const char* submenu);
// Opens the popup with this caption as a user does and chooses its item shown as `item`
// (as MenuItems lists it, without the marks); false when there is none or it is greyed.
bool ChooseMenuItem(const char* caption, const char* item);
// The texts of a list box's items, in order.
std::vector<std::string> ListBoxItems(const CListBox& list);
// One tick of a window's running timer now; false when it does not run.
bool FireTimer(CWnd& window, UINT_PTR id);
// The period in ms of a window's running timer, 0 when it does not run.
int TimerPeriod(CWnd& window, UINT_PTR id);
// The visible part of the main window's MDI area, in the coordinates of its child frames.
QRect VisibleMdiArea();
// Whether a child frame lies wholly inside that visible part.
bool IsInsideMdiArea(CWnd& childFrame);
// How wide a child frame's title bar shows: the part inside the visible MDI area that no
// window above it covers, from the bar's left end (its icon and caption); 0 when hidden.
int ShownTitleBarWidth(CWnd& childFrame);
// Renders a window to build/testtmp/<name>.png; the path written, empty on failure.
QString SavePng(CWnd& window, const std::string& name);
// The same with the tool tip that is shown drawn where it lies over the window.
QString SavePngWithToolTip(CWnd& window, const std::string& name);

// ---- The mouse.

// The mouse moves to `pos` of `widget` and rests there: the window under it is asked for
// its tool tip, as Qt asks after a pause.
void RestMouse(QWidget* widget, const QPoint& pos);
// The tool tip shown now; empty when none is.
QString ToolTipText();

// A view's client area (the window it draws in, GetClientWidget), at client points. A point
// beyond the area reaches the view only while it has the capture, as for a user; the
// window with the capture gets every message. Buttons pressed stay held for the moves that
// follow until released.
void MousePress(CWnd& view, const QPoint& at, Qt::MouseButton button = Qt::LeftButton,
                Qt::KeyboardModifiers mods = Qt::NoModifier);
void MouseRelease(CWnd& view, const QPoint& at, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers mods = Qt::NoModifier);
// Press, release, double click, release, as the platform reports a double click.
void MouseDoubleClick(CWnd& view, const QPoint& at, Qt::KeyboardModifiers mods = Qt::NoModifier);
void MouseMove(CWnd& view, const QPoint& at, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Character keys typed into the view.
void TypeChars(CWnd& view, const char* text);
// The cursor shown over the view's client area.
QCursor CursorOf(CWnd& view);
// Where the program last put or saw the pointer (screen coordinates).
CPoint PointerPos();

// ---- Modal dialogs and message boxes.

// While it lives, message boxes are recorded and answered from Answer() (then by their
// default button), and each modal dialog runs the next OnDialog() action once it is up.
// A modal dialog without an action fails the test and is cancelled.
class Script {
public:
    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    Script& Answer(int button);
    Script& OnDialog(std::function<void(CDialog&)> action);
    const std::vector<apx::platform::ScriptedMessageSink::Message>& Messages() const {
        return m_sink.messages();
    }
    // The boxes shown so far as "caption|text".
    std::vector<std::string> Texts() const;

private:
    apx::platform::ScriptedMessageSink m_sink;
    apx::platform::MessageSink* m_previous;
    std::deque<std::function<void(CDialog&)>> m_dialogs;
};

// On a running file dialog: types `path` as the file name and presses Open (OK).
void ChooseFile(CDialog& dlg, const char* path);
// On a running dialog with a folder list: makes `folder` current, as double clicks through
// the list would.
void OpenFolder(CDialog& dlg, const char* folder);
// Opens `folder` and presses OK: the folder choice of a folder dialog.
void ChooseFolder(CDialog& dlg, const char* folder);
// Presses Escape in a running dialog.
void PressEscape(CDialog& dlg);

}  // namespace fwtest
