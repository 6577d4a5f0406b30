#pragma once
// CListBox: the list-box rules the program relies on.
// - A sorted list inserts by one ordinal, case-insensitive compare (after equal texts);
//   InsertString at an index never sorts.
// - Selection and caret are separate; in a multi-selection list GetCurSel is the caret.
// - FindString is a case-insensitive prefix search that starts after the given row and
//   wraps (-1 searches from the top); an empty prefix matches the first row searched.
// - Item data moves with its row. Calls never notify; with the `notify` style a user's
//   selection change gives LBN_SELCHANGE and a double click LBN_DBLCLK.
#include "platform/qt/dlgtemplate.h"
#include "platform/qt/listtext.h"
#include "platform/qt/wnd.h"

class QListWidget;

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    void CreateFromTemplate(const DlgItemTemplate& item, CWnd* parent, const QRect& rect, bool owned);
    // The window text is kept apart from the items.
    void SetWindowText(const char* text) override { m_text = text; }
    void GetWindowText(CString& text) const override { text = m_text; }

    int GetCount() const;
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(UINT index);  // the remaining count, or LB_ERR
    void ResetContent();
    int GetText(int index, CString& text) const;  // length, or LB_ERR
    int GetTextLen(int index) const;

    DWORD_PTR GetItemData(int index) const;  // LB_ERR out of range
    int SetItemData(int index, DWORD_PTR data);
    void* GetItemDataPtr(int index) const;
    int SetItemDataPtr(int index, void* data);

    int GetCurSel() const;
    int SetCurSel(int select);  // single-selection lists; -1 clears and returns LB_ERR
    int GetSel(int index) const;
    int SetSel(int index, BOOL select = TRUE);  // multi-selection lists; -1 means all rows
    int GetSelCount() const;
    int GetSelItems(int maxItems, int* indexes) const;  // ascending
    int GetCaretIndex() const;
    int SetCaretIndex(int index, BOOL scroll = TRUE);
    int GetTopIndex() const;
    int SetTopIndex(int index);

    int FindString(int startAfter, const char* prefix) const;
    int FindStringExact(int startAfter, const char* text) const;
    int SelectString(int startAfter, const char* prefix);  // single-selection lists

    // Tab stops in dialog units for texts holding '\t'.
    BOOL SetTabStops(int count, const int* tabStops);
    void SetHorizontalExtent(int extent);

    BOOL IsMultiSelect() const { return m_multi; }

private:
    QListWidget* list() const;
    bool valid(int index) const { return index >= 0 && index < GetCount(); }
    CString rowText(int row) const;
    CString m_text;
    bool m_sorted = false;
    bool m_multi = false;
};
