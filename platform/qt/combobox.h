#pragma once
// CComboBox: drop-down lists and editable drop-downs with the rules the program relies on:
// sorted insertion with the list boxes' compare, insertion at an index, no selection (-1)
// after filling until code selects, deleting the selected entry leaves no selection,
// prefix and exact searches as for list boxes, item data as numbers or pointers.
// CBN_SELCHANGE only for a user's choice, CBN_EDITCHANGE only for typing.
// The core's code lists fill it through their combo interface.
#include "platform/base/combo_filler.h"
#include "platform/qt/dlgtemplate.h"
#include "platform/qt/ownerdraw.h"
#include "platform/qt/wnd.h"

class QComboBox;

class CComboBox : public CWnd, public apx::platform::ComboFiller {
    DECLARE_DYNAMIC(CComboBox)
public:
    // The template height is the dropped list's height; the closed box takes the font's.
    void CreateFromTemplate(const DlgItemTemplate& item, CWnd* parent, const QRect& rect, bool owned);
    // An editable box's edit text; a drop-down list shows its selected entry.
    void SetWindowText(const char* text) override;
    void GetWindowText(CString& text) const override;

    int GetCount() const override;
    int AddString(const char* text);
    // The code lists' entry: the text, with the choice index as item data.
    int AddString(const std::string& text, long itemData) override;
    int InsertString(int index, const char* text);
    int DeleteString(UINT index);  // the remaining count, or CB_ERR
    void ResetContent() override;
    int GetLBText(int index, CString& text) const;  // length, or CB_ERR
    int GetLBTextLen(int index) const;

    DWORD_PTR GetItemData(int index) const;  // CB_ERR out of range
    int SetItemData(int index, DWORD_PTR data);  // CB_ERR out of range, -1 included
    void* GetItemDataPtr(int index) const;
    int SetItemDataPtr(int index, void* data);

    int GetCurSel() const;
    int SetCurSel(int select);  // -1 clears (and returns CB_ERR)
    int FindString(int startAfter, const char* prefix) const;
    int FindStringExact(int startAfter, const char* text) const;
    int SelectString(int startAfter, const char* prefix);

    BOOL LimitText(int maxChars);
    BOOL IsEditable() const { return m_editable; }

    // Owner-drawn boxes (template style OWNERDRAWFIXED): every item has the height measured
    // once (or set), and DrawItem draws the items and the selection field.
    BOOL IsOwnerDrawn() const { return m_ownerDraw; }
    virtual void MeasureItem(LPMEASUREITEMSTRUCT mis);
    virtual void DrawItem(LPDRAWITEMSTRUCT dis);
    // Index -1: the selection field.
    int SetItemHeight(int index, UINT height);
    int GetItemHeight(int index) const;

protected:
    void TakeControlState(CWnd& from) override;

private:
    friend class OwnerDrawComboWidget;
    friend class OwnerDrawItemDelegate;
    int ItemHeight();
    bool m_ownerDraw = false;
    int m_itemHeight = -1;   // not measured yet
    int m_fieldHeight = -1;  // the closed box's own
    QComboBox* combo() const;
    bool valid(int index) const { return index >= 0 && index < GetCount(); }
    CString rowText(int row) const;
    bool m_sorted = false;
    bool m_editable = false;
};
