#pragma once
// CSysStudyListsDlg: the list-pair dialog (template 106 unless a subclass passes another).
// The left list holds what the study does not use, the right list what it uses; Include and
// Remove (or a double click) move the selected entries across. An entry moved right carries
// " (+)", one moved left " (-)"; moving it back drops the mark, so the marks alone record the
// user's changes. OK reads them into the selected and removed lists.
#include <vector>

#include "apx/core/text/string_ex.h"
#include "platform/qt/dialog.h"

class CDocument;
class CListBox;

class CSysStudyListsDlg : public CDialog {
    DECLARE_DYNAMIC(CSysStudyListsDlg)
public:
    // `templateId` 0 selects template 106.
    CSysStudyListsDlg(CDocument* doc, UINT templateId = 0, CWnd* parent = nullptr);

    intptr_t DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The window title and the labels over the left (648) and right (649) lists.
    virtual void GetTitleText(apx::core::CStringEx& text) = 0;
    virtual void GetAvailableLabel(apx::core::CStringEx& text) = 0;
    virtual void GetSelectedLabel(apx::core::CStringEx& text) = 0;

    // After IDOK: the entries moved into the right list, and those moved out of it.
    int GetSelectedCount() const { return static_cast<int>(m_selected.size()); }
    CString GetSelectedAt(int i) const { return m_selected.at(static_cast<size_t>(i)); }
    int GetRemovedCount() const { return static_cast<int>(m_removed.size()); }
    CString GetRemovedAt(int i) const { return m_removed.at(static_cast<size_t>(i)); }

    // Drops a trailing " (+)" or " (-)": 1, or 0 when the text carries neither.
    static int StripListMark(CString& text);

protected:
    void OnInclude();
    void OnRemove();
    // Centre, title and labels, focus on the left list.
    void InitTextsAndFocus();
    CListBox& AvailableList() const;
    CListBox& SelectedList() const;
    CDocument* GetDocument() const { return m_pDoc; }
    DECLARE_MESSAGE_MAP()

    std::vector<CString> m_removed;
    std::vector<CString> m_selected;

private:
    void MoveSelected(CListBox& from, CListBox& to, const char* mark);
    static void TakeMarked(CListBox& list, std::vector<CString>& out);

    CDocument* m_pDoc;
};
