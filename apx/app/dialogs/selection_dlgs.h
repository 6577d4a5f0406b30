#pragma once
// The dialogs that ask which cases, scenarios or outputs a command works on.
// - CMulSelListsDlg (template 126) lists keys of a table for a multiple choice; OK without
//   a choice reminds and stays open. Its four kinds differ in title, prompt and list.
// - CScenarioSelDlg (template 215) asks for one scenario, in mode 1 only among the
//   scenarios that have been run.
// - CCaseCopyDlg (156) and CScenarioCopyDlg (225): modeless, they ask for the record to copy
//   and the new name and hand both to the table's copy operation; they delete themselves.
#include <functional>
#include <vector>

#include "platform/qt/dialog.h"

class CListBox;
class CStaticDoc;

class CMulSelListsDlg : public CDialog {
    DECLARE_DYNAMIC(CMulSelListsDlg)
public:
    CMulSelListsDlg();
    ~CMulSelListsDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // After IDOK: the chosen keys as listed (blank padded), in list order.
    int GetSelectedCount() const { return static_cast<int>(m_names.size()); }
    CString GetSelectedAt(int i) const { return m_names.at(static_cast<size_t>(i)); }

protected:
    // The window title, the prompt over the list, and the list's keys.
    virtual CString GetTitle() const = 0;
    virtual CString GetPrompt() const;
    virtual void FillList(CListBox& list) = 0;
    CListBox& List() const;

private:
    std::vector<CString> m_names;
};

// Cases of `doc` that the study's case table holds.
class CCasesSelDlg : public CMulSelListsDlg {
    DECLARE_DYNAMIC(CCasesSelDlg)
public:
    explicit CCasesSelDlg(CStaticDoc* doc) : m_pDoc(doc) {}

protected:
    CString GetTitle() const override;
    void FillList(CListBox& list) override;

private:
    CStaticDoc* m_pDoc;
};

// Every key of the output-setup table.
class COutsSelDlg : public CMulSelListsDlg {
    DECLARE_DYNAMIC(COutsSelDlg)
public:
    explicit COutsSelDlg(CStaticDoc* doc) : m_pDoc(doc) {}

protected:
    CString GetTitle() const override;
    void FillList(CListBox& list) override;

private:
    CStaticDoc* m_pDoc;
};

// Every key of the Scenarios table, "Select a scenario".
class CMultiScenarioSelDlg : public CMulSelListsDlg {
    DECLARE_DYNAMIC(CMultiScenarioSelDlg)
public:
    explicit CMultiScenarioSelDlg(CStaticDoc* doc) : m_pDoc(doc) {}

protected:
    CString GetTitle() const override { return "Scenario Select"; }
    CString GetPrompt() const override { return "Select a scenario"; }
    void FillList(CListBox& list) override;

private:
    CStaticDoc* m_pDoc;
};

// Every key of the given table under "Scenario Select" (Run > Grid Setup).
class CScenCasesSelDlg : public CMulSelListsDlg {
    DECLARE_DYNAMIC(CScenCasesSelDlg)
public:
    explicit CScenCasesSelDlg(CStaticDoc* doc) : m_pDoc(doc) {}

protected:
    CString GetTitle() const override { return "Scenario Select"; }
    void FillList(CListBox& list) override;

private:
    CStaticDoc* m_pDoc;
};

class CScenarioSelDlg : public CDialog {
    DECLARE_DYNAMIC(CScenarioSelDlg)
public:
    static constexpr int kEveryScenario = 0;
    static constexpr int kRunScenarios = 1;
    // The table is not kept: the dialog opens the Scenarios table itself.
    CScenarioSelDlg(CStaticDoc* table, int mode);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // After IDOK: the scenario chosen, without trailing blanks.
    CString GetChosenName() const { return m_chosen; }

private:
    CString m_chosen;
    int m_mode;
};

// The base of the two copy dialogs.
class CRecordCopyDlg : public CDialog {
    DECLARE_DYNAMIC(CRecordCopyDlg)
public:
    // The copy itself: (source, new name) -> 0 or the failure's message id.
    using CopyOperation = std::function<unsigned(const char* source, const char* newName)>;

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void PostNcDestroy() override;

    ~CRecordCopyDlg() override;
    // The opener's pointer to this dialog, emptied when the dialog goes.
    void SetOpenSlot(CRecordCopyDlg** slot) { m_pSlot = slot; }

    const CString& GetSourceName() const { return m_source; }
    const CString& GetNewName() const { return m_newName; }

protected:
    CRecordCopyDlg(UINT templateId, UINT tableTemplate, CWnd* parent, CopyOperation copy);
    void OnCopy();
    void OnSelectionChange();
    // The warning when no new name was entered.
    virtual void WarnMissingName() = 0;
    DECLARE_MESSAGE_MAP()

private:
    void FillList();

    UINT m_tableTemplate;
    CopyOperation m_copy;
    CRecordCopyDlg** m_pSlot = nullptr;
    CString m_source;
    CString m_newName;
};

class CCaseCopyDlg : public CRecordCopyDlg {
    DECLARE_DYNAMIC(CCaseCopyDlg)
public:
    CCaseCopyDlg(CWnd* parent, CopyOperation copy);

protected:
    void WarnMissingName() override;
};

class CScenarioCopyDlg : public CRecordCopyDlg {
    DECLARE_DYNAMIC(CScenarioCopyDlg)
public:
    CScenarioCopyDlg(CWnd* parent, CopyOperation copy);

protected:
    void WarnMissingName() override;
};
