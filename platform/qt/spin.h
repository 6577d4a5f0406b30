#pragma once
// CSpinButtonCtrl: the up-down arrows of a template's `updown` line. Its buddy is the
// control just before it in the template; with `setbuddyint` the arrows write the new
// position into the buddy as a number, and the position is read back from the buddy's text.
#include "platform/qt/dlgtemplate.h"
#include "platform/qt/wnd.h"

class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    void CreateFromTemplate(const DlgItemTemplate& item, CWnd* parent, const QRect& rect, bool owned);

    void SetRange32(int lower, int upper);
    void GetRange32(int& lower, int& upper) const;
    // The buddy's number; `error` becomes TRUE (and the last position is returned) when the
    // text is not a whole number within the range.
    int GetPos32(BOOL* error = nullptr) const;
    // Limited to the range; shown in the buddy when it takes numbers.
    int SetPos32(int pos);
    CWnd* GetBuddy() const { return m_buddy; }

    // A user's click on the up (+1) or down (-1) arrow.
    void Step(int delta);

private:
    CWnd* m_buddy = nullptr;
    bool m_setsBuddy = false;
    int m_lower = 0;
    int m_upper = 100;
    int m_pos = 0;
};
