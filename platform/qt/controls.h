#pragma once
// Static texts, buttons and edits. Calls from code never notify the parent; only user
// actions do (BN_CLICKED on a click, also on an already checked radio button). EN_CHANGE
// is the one exception: an edit reports programmatic changes too.
#include <cstdint>

#include "platform/qt/dlgtemplate.h"
#include "platform/qt/ownerdraw.h"
#include "platform/qt/wnd.h"

class QButtonGroup;

// Standard icons a static shows: 0 none, else one of the IDI_ numbers.
using HICON = std::uintptr_t;
enum : HICON { IDI_HAND = 32513, IDI_QUESTION = 32514, IDI_EXCLAMATION = 32515, IDI_ASTERISK = 32516 };

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    // Framework use: builds the widget for a template line at a pixel rectangle.
    void CreateFromTemplate(const DlgItemTemplate& item, CWnd* parent, const QRect& rect, bool owned);
    void SetWindowText(const char* text) override;
    void GetWindowText(CString& text) const override;
    HICON SetIcon(HICON icon);
    HICON GetIcon() const { return m_icon; }

private:
    CString m_text;
    HICON m_icon = 0;
    bool m_noPrefix = false;
};

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    void CreateFromTemplate(const DlgItemTemplate& item, CWnd* parent, const QRect& rect, bool owned);
    void SetWindowText(const char* text) override;
    void GetWindowText(CString& text) const override;
    int GetCheck() const;
    void SetCheck(int check);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Framework use: the radio group this button belongs to (template group run).
    void SetRadioGroup(QButtonGroup* group) { m_group = group; }
    QButtonGroup* GetRadioGroup() const { return m_group; }
    bool IsRadio() const;
    bool IsDefault() const;
    // A push button of template style OWNERDRAW is drawn whole by DrawItem: selected while
    // pressed, with the focus, or disabled.
    BOOL IsOwnerDrawn() const { return m_ownerDraw; }
    virtual void DrawItem(LPDRAWITEMSTRUCT dis);

protected:
    void TakeControlState(CWnd& from) override;

private:
    bool m_ownerDraw = false;
    CString m_text;
    DlgItemKind m_kind = DlgItemKind::PushButton;
    QButtonGroup* m_group = nullptr;
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    void CreateFromTemplate(const DlgItemTemplate& item, CWnd* parent, const QRect& rect, bool owned);
    // A multi-line edit takes and gives lines separated by CR LF.
    void SetWindowText(const char* text) override;
    void GetWindowText(CString& text) const override;
    // Limits typing and pasting only; SetWindowText may show a longer text. 0: no limit.
    void LimitText(int maxChars = 0);
    int GetLimitText() const { return m_limit; }
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(const char* text, BOOL canUndo = FALSE);
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    BOOL IsMultiLine() const { return m_multiLine; }
    // Whether the user changed the text since the program last set it.
    BOOL GetModify() const;
    void SetModify(BOOL modified = TRUE);

private:
    bool m_multiLine = false;
    bool m_settingText = false;
    int m_limit = 0;
};
