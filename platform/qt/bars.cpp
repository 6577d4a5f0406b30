/*
 * Builds a toolbar's buttons and a status bar's panes from lists of command ids. Each bar keeps
 * parallel vectors indexed by position: ids with actions or labels, plus pane texts. An
 * ID_SEPARATOR entry holds a separator in the toolbar and the message pane in the status bar. A
 * button click goes to the frame as WM_COMMAND. Button states are refreshed by UpdateCmdUI, which
 * runs each button's update handlers through the target's chain, and the toolbar also calls it
 * whenever the pointer enters the bar. The status bar's UpdateCmdUI does the same for every pane
 * after the first, writing texts back through SetPaneText; Create must run first, since everything
 * else walks the vectors it fills.
 */
#include "platform/qt/bars.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

#include "platform/base/string_source.h"
#include "platform/qt/frame.h"
#include "platform/qt/images.h"
#include "platform/qt/qtutil.h"

namespace {

// A pane that no window updates is disabled and shows nothing: no text outlives the window
// that set it.
class PaneCmdUI : public CCmdUI {
public:
    PaneCmdUI(CStatusBar* bar, int index) : bar_(bar), index_(index) {}
    // Enabling leaves the pane's text as it is; disabling stores an empty text, which SetPaneText
    // shows as two blanks.
    void Enable(BOOL on) override {
        if (!on) bar_->SetPaneText(index_, "");
    }
    // Panes have no checked state, so a handler's SetCheck is dropped.
    void SetCheck(int) override {}
    void SetText(const char* text) override { bar_->SetPaneText(index_, text); }

private:
    // Not owned; the status bar makes these on the stack inside its own UpdateCmdUI, so the bar
    // outlives them.
    CStatusBar* bar_;
    int index_;
};

// Null and empty texts both show as two blanks, while SetPaneText stores the empty text, so
// GetPaneText returns what was set rather than the blanks.
QString shownPaneText(const char* text) {
    return text == nullptr || *text == '\0' ? QStringLiteral("  ") : toQ(text);
}

// A toolbar without the tool-tip style shows no tips.
class ToolTipFilter : public QObject {
public:
    // style_ points at the toolbar's m_style, so a later SetBarStyle applies at the next tip
    // request without reinstalling the filter.
    ToolTipFilter(QObject* parent, const DWORD* style) : QObject(parent), style_(style) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Returning true swallows the ToolTip event so no tip appears; every other event, and tips
        // while CBRS_TOOLTIPS is set, pass on.
        return e->type() == QEvent::ToolTip && !(*style_ & CBRS_TOOLTIPS);
    }

private:
    const DWORD* style_;
};

// The buttons show their commands' state when the pointer reaches them, as a menu's items
// do when it opens: a click never meets a state the last idle pass left behind.
class StateOnEnterFilter : public QObject {
public:
    StateOnEnterFilter(QObject* parent, CToolBar* bar, CFrameWnd* frame)
        : QObject(parent), bar_(bar), frame_(frame) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Returning false lets the bar still handle Enter itself.
        if (e->type() == QEvent::Enter) AfxDispatch([this] { bar_->UpdateCmdUI(frame_); });
        return false;
    }

private:
    CToolBar* bar_;
    CFrameWnd* frame_;
};

// Size of one picture in the bitmap strip and of the bar's icons; LoadBitmap steps along the strip
// by kButtonWidth.
constexpr int kButtonWidth = 16;
constexpr int kButtonHeight = 15;

}  // namespace

void CToolBar::Create(QToolBar* bar, CFrameWnd* frame, const UINT* ids, int count) {
    m_bar = bar;
    for (int i = 0; i < count; ++i) {
        const UINT id = ids[i];
        // Separators get an action too, so index i names the same entry in m_ids and m_actions.
        m_ids.push_back(id);
        if (id == ID_SEPARATOR) {
            m_actions.push_back(bar->addSeparator());
            continue;
        }
        // The string splits at its first newline: before it is the prompt, after it the tip.
        // Example: "Open a file\nOpen" gives prompt "Open a file" and tip "Open"; with no newline,
        // both are the whole string.
        const std::string s = apx::platform::loadString(id);
        const size_t nl = s.find('\n');
        const QString tip = toQ(nl == std::string::npos ? s.c_str() : s.c_str() + nl + 1);
        // A button whose tip is empty is labelled with its id number.
        QAction* a = bar->addAction(tip.isEmpty() ? QString::number(id) : tip);
        a->setToolTip(tip);
        a->setStatusTip(toQ(s.substr(0, nl).c_str()));
        a->setData(toQ(s.substr(0, nl).c_str()));  // the prompt, kept while fly-by is off
        // id is captured by value; the frame gets WM_COMMAND with the id in the low word and code
        // 0 in the high word.
        QObject::connect(a, &QAction::triggered, bar,
                         [frame, id] { AfxDispatch([&] { frame->SendMessage(WM_COMMAND, id); }); });
        m_actions.push_back(a);
        // The filter is parented to the button, so it goes with it; actions without a button
        // widget get none.
        if (QWidget* button = bar->widgetForAction(a))
            button->installEventFilter(new ToolTipFilter(button, &m_style));
    }
    bar->setIconSize(QSize(kButtonWidth, kButtonHeight));
    bar->installEventFilter(new StateOnEnterFilter(bar, this, frame));
}

BOOL CToolBar::LoadBitmap(UINT id) {
    // Pictures are taken left to right, one per non-separator button, and a button whose slice
    // would pass the strip's right edge keeps no icon. Example: a 40-pixel strip and three buttons
    // give pictures at x 0 and 16, and the third (x 32, needing 48) gets none; the call still
    // returns TRUE.
    const QPixmap strip = AfxLoadImage(ImageKind::Bitmap, id);
    if (strip.isNull()) return FALSE;
    int picture = 0;
    for (size_t i = 0; i < m_ids.size(); ++i) {
        if (m_ids[i] == ID_SEPARATOR) continue;
        const int x = picture++ * kButtonWidth;
        if (x + kButtonWidth <= strip.width())
            m_actions[i]->setIcon(QIcon(strip.copy(x, 0, kButtonWidth, kButtonHeight)));
    }
    return TRUE;
}

void CToolBar::SetBarStyle(DWORD style) {
    // Turning fly-by off clears the status tips; turning it on restores the prompt kept in each
    // action's data. Tool tips need nothing here, because the filters read m_style.
    m_style = style;
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] != ID_SEPARATOR)
            m_actions[i]->setStatusTip(style & CBRS_FLYBY ? m_actions[i]->data().toString()
                                                          : QString());
}

BOOL CToolBar::IsVisible() const { return m_bar != nullptr && !m_bar->isHidden(); }

void CToolBar::Show(BOOL show) {
    if (m_bar != nullptr) m_bar->setVisible(show != FALSE);
}

UINT CToolBar::GetItemID(int index) const {
    // Out-of-range indexes return 0, the same value as ID_SEPARATOR.
    return index >= 0 && index < GetCount() ? m_ids[static_cast<size_t>(index)] : 0;
}

QAction* CToolBar::GetAction(UINT id) const {
    // Separators never match, even for ID_SEPARATOR; the first button with the id wins.
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == id && id != ID_SEPARATOR) return m_actions[i];
    return nullptr;
}

void CActionCmdUI::Enable(BOOL on) { m_action->setEnabled(on != FALSE); }

void CActionCmdUI::SetCheck(int check) {
    // An action becomes checkable at its first SetCheck, and any nonzero check, indeterminate 2
    // included, shows as checked.
    m_action->setCheckable(true);
    m_action->setChecked(check != 0);
}

void CActionCmdUI::SetText(const char* text) {
    // Toolbar buttons are built with takesText false, so handler texts never relabel them.
    if (m_takesText) m_action->setText(toQ(text));
}

void CToolBar::UpdateCmdUI(CCmdTarget* target) {
    for (size_t i = 0; i < m_ids.size(); ++i) {
        if (m_ids[i] == ID_SEPARATOR) continue;
        CActionCmdUI ui(m_actions[i], false);
        ui.m_nID = m_ids[i];
        // m_nIndex is the position in the bar, separators counted.
        ui.m_nIndex = static_cast<UINT>(i);
        ui.DoUpdate(target, TRUE);
    }
}

void CStatusBar::Create(QStatusBar* bar, const UINT* ids, int count) {
    m_bar = bar;
    // The first pane stretches over the free width; the rest are sunken fixed panes on the right.
    // A pane starts with its id's string, and ID_SEPARATOR panes start empty.
    for (int i = 0; i < count; ++i) {
        auto* label = new QLabel(bar);
        const CString text =
            ids[i] == ID_SEPARATOR ? CString() : CString(apx::platform::loadString(ids[i]));
        m_ids.push_back(ids[i]);
        m_panes.push_back(label);
        m_texts.push_back(text);
        label->setText(shownPaneText(text));
        if (i == 0) {
            bar->addWidget(label, 1);
        } else {
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            bar->addPermanentWidget(label);
        }
    }
}

int CStatusBar::CommandToIndex(UINT id) const {
    // Returns the index of the first pane with the id, or -1.
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == id) return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int index) const {
    return index >= 0 && index < static_cast<int>(m_ids.size()) ? m_ids[static_cast<size_t>(index)]
                                                                : 0;
}

BOOL CStatusBar::SetPaneText(int index, const char* text, BOOL) {
    // The update flag is ignored; FALSE only for an index out of range.
    if (index < 0 || index >= static_cast<int>(m_panes.size())) return FALSE;
    QLabel* pane = m_panes[static_cast<size_t>(index)];
    m_texts[static_cast<size_t>(index)] = text != nullptr ? text : "";
    const QString shown = shownPaneText(text);
    // Only the fixed panes widen, to the text's width plus 6, and never shrink: a 50-pixel text
    // sets at least 56. Pane 0 stretches instead.
    if (index > 0) {
        const int needed = pane->fontMetrics().horizontalAdvance(shown) + 6;
        if (needed > pane->minimumWidth()) pane->setMinimumWidth(needed);
    }
    pane->setText(shown);
    return TRUE;
}

void CStatusBar::GetPaneText(int index, CString& text) const {
    text = index >= 0 && index < static_cast<int>(m_texts.size())
               ? m_texts[static_cast<size_t>(index)]
               : CString();
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT, int width) {
    // The style argument is ignored; width becomes the pane's minimum, which SetPaneText may later
    // raise.
    if (index < 0 || index >= static_cast<int>(m_panes.size())) return;
    m_ids[static_cast<size_t>(index)] = id;
    m_panes[static_cast<size_t>(index)]->setMinimumWidth(width);
}

int CStatusBar::GetPaneWidth(int index) const {
    // Reports the minimum width set by SetPaneInfo and SetPaneText, not the drawn width.
    return index >= 0 && index < static_cast<int>(m_panes.size())
               ? m_panes[static_cast<size_t>(index)]->minimumWidth()
               : 0;
}

BOOL CStatusBar::IsVisible() const { return m_bar != nullptr && !m_bar->isHidden(); }

void CStatusBar::Show(BOOL show) {
    if (m_bar != nullptr) m_bar->setVisible(show != FALSE);
}

void CStatusBar::UpdateCmdUI(CCmdTarget* target) {
    // Starts at 1, so no update handler touches the message pane.
    for (size_t i = 1; i < m_ids.size(); ++i) {
        PaneCmdUI ui(this, static_cast<int>(i));
        ui.m_nID = m_ids[i];
        ui.m_nIndex = static_cast<UINT>(i);
        ui.DoUpdate(target, TRUE);
    }
}
