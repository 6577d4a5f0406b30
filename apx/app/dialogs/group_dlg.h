#pragma once
// CGroupDlg: Group Assignment on the list pair (template 195). The user picks an aircraft
// kind and a group name, presses Continue, moves the kind's aircraft without a group (left)
// and the group's aircraft (right) across, and applies the group with OK or Next Group
// (which starts over for another group). group.dbf is backed up as group.dbf1 when the
// dialog opens; Cancel puts it back and reloads the groups document from it.
#include <string>

#include "apx/app/dialogs/list_pair_dlg.h"

class CGroupsDoc;

class CGroupDlg : public CSysStudyListsDlg {
    DECLARE_DYNAMIC(CGroupDlg)
public:
    // `templateId` 0 selects template 106; the Setup command passes 195.
    CGroupDlg(CDocument* study, UINT templateId = 0, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // No OK command of the base: Enter presses the default button.
    void OnOK() override {}
    // Escape and the close box restore like Cancel.
    void OnCancel() override { OnCancelRestore(); }
    void GetTitleText(apx::core::CStringEx&) override {}
    void GetAvailableLabel(apx::core::CStringEx&) override {}
    void GetSelectedLabel(apx::core::CStringEx&) override {}

protected:
    void OnKindChanged();
    void OnContinue();
    void OnApplyAndClose();
    void OnNextGroup();
    void OnCancelRestore();
    DECLARE_MESSAGE_MAP()

private:
    // Deletes the chosen group's assignments of the chosen kind and adds one per entry of
    // the right list.
    void ApplyGroupAssignment();
    // Choosing (false): combos and Continue; assigning (true): lists, OK and Next Group.
    void EnterPhase(bool assigning);
    bool IsGroupPctFormOpen() const;
    void MakeBackup();
    void FillGroupNames();
    int SelectedKind() const;
    CString TypedGroupName() const;

    CGroupsDoc* m_groups = nullptr;
    std::string m_table;
    std::string m_backup;
    bool m_backupMade = false;
};
