#pragma once
// Toolbar and status bar described by command ids. Button tips and pane texts come from
// the string table: a command's string is "prompt\ntip"; a pane's string its first text.
// The toolbar's pictures come from a bitmap resource, a strip of 16x15 buttons.
// SetPaneText widens a pane to fit and never narrows it; an empty text shows two blanks.
#include <vector>

#include "platform/qt/afxdefs.h"

#include "platform/qt/cmdtarget.h"

class QToolBar;
class QStatusBar;
class QLabel;
class QAction;
class CFrameWnd;

// Control-bar styles: tool tips and the prompt in the status bar while the pointer is
// over a button (fly-by).
enum : DWORD { CBRS_TOOLTIPS = 0x0010, CBRS_FLYBY = 0x0020 };

// Framework use: the update view of a command's action, a toolbar button or a menu item.
// Only a menu item takes the text an update handler sets.
class CActionCmdUI : public CCmdUI {
public:
    CActionCmdUI(QAction* action, bool takesText) : m_action(action), m_takesText(takesText) {}
    void Enable(BOOL on) override;
    void SetCheck(int check) override;
    void SetText(const char* text) override;

private:
    QAction* m_action;
    bool m_takesText;
};

class CToolBar {
public:
    // Framework use: builds the buttons into `bar`; each triggers `frame`'s routing.
    void Create(QToolBar* bar, CFrameWnd* frame, const UINT* ids, int count);
    int GetCount() const { return static_cast<int>(m_ids.size()); }
    UINT GetItemID(int index) const;
    QAction* GetAction(UINT id) const;
    // The buttons' pictures, in button order, from the strip of bitmap `id`; FALSE when
    // there is no such bitmap.
    BOOL LoadBitmap(UINT id);
    DWORD GetBarStyle() const { return m_style; }
    void SetBarStyle(DWORD style);
    // Its own visibility, whatever the frame's.
    BOOL IsVisible() const;
    void Show(BOOL show);
    // Runs the update handlers of every button through `target`'s chain.
    void UpdateCmdUI(CCmdTarget* target);
    QToolBar* GetBar() const { return m_bar; }

private:
    QToolBar* m_bar = nullptr;
    std::vector<UINT> m_ids;
    std::vector<QAction*> m_actions;
    DWORD m_style = CBRS_TOOLTIPS | CBRS_FLYBY;
};

class CStatusBar {
public:
    // Pane 0 (ID_SEPARATOR) is the message pane; the others show their id's string.
    void Create(QStatusBar* bar, const UINT* ids, int count);
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    BOOL SetPaneText(int index, const char* text, BOOL update = TRUE);
    void GetPaneText(int index, CString& text) const;
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    int GetPaneWidth(int index) const;
    void UpdateCmdUI(CCmdTarget* target);
    BOOL IsVisible() const;
    void Show(BOOL show);

private:
    QStatusBar* m_bar = nullptr;
    std::vector<UINT> m_ids;
    std::vector<QLabel*> m_panes;
    std::vector<CString> m_texts;
};
