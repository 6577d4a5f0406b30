#pragma once
// Property sheets: a modal dialog with a tab per page over the pages, OK and Cancel (no
// Apply, no Help).
// - A page is a child template built when its tab is first shown: its controls do not
//   exist before, and its OnInitDialog runs then.
// - Leaving a page asks it first: OnKillActive returning FALSE keeps its tab current.
// - OnSetActive returning FALSE beeps and sends the sheet back to the page it came from.
// - OK asks the active page to let go first, then calls OnOK of every page built so far;
//   Cancel calls their OnCancel.
#include <vector>

#include "platform/qt/dialog.h"

class QTabBar;
class QStackedWidget;
class CPropertySheet;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    // The page's template (style child); its caption is the tab's text.
    explicit CPropertyPage(UINT idTemplate);

    // Default: accept. FALSE (with a beep) keeps the sheet on its current page.
    virtual BOOL OnSetActive() { return TRUE; }
    // Default: the page's values read back (UpdateData); FALSE keeps the user on the page.
    virtual BOOL OnKillActive() { return UpdateData(TRUE); }
    void OnOK() override {}
    void OnCancel() override {}

    // Whether the page's window and controls exist (the page was shown once).
    BOOL IsBuilt() const { return GetSafeHwnd() != 0; }
    CPropertySheet* GetSheet() const { return m_sheet; }

private:
    friend class CPropertySheet;
    BOOL BuildPage(CPropertySheet* sheet, QStackedWidget* host);
    CPropertySheet* m_sheet = nullptr;
};

class CPropertySheet : public CDialog {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    explicit CPropertySheet(const char* caption, CWnd* parent = nullptr);

    // Pages are not owned; they stay in the order added.
    void AddPage(CPropertyPage* page) { m_pages.push_back(page); }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const { return m_pages.at(static_cast<size_t>(index)); }
    int GetActiveIndex() const { return m_active; }
    CPropertyPage* GetActivePage() const { return m_active >= 0 ? GetPage(m_active) : nullptr; }
    // As a click on the tab would: FALSE when a page refused.
    BOOL SetActivePage(int index);
    // The tabs (tests click them as a user would).
    QTabBar* GetTabBar() const { return m_tabs; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL CreateDialogWindow(CWnd* owner) override;

private:
    // Called when the user picked another tab; reverts the tab bar when refused.
    void OnTabChanged(int index);
    // Shows the page, building it first; FALSE when it refused to become active.
    BOOL ShowPage(int index);
    void SelectTab(int index);

    CString m_caption;
    std::vector<CPropertyPage*> m_pages;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    int m_active = -1;
};
