#pragma once
// The "View Flight Operations" dialog: a case or scenario whose calculated operations flight
// computes afresh (and, for a scenario, sums over its cases into scen_ops_calc.dbf) before
// its records, summary or filtered records are shown; and the editing of the study's
// operations filter. The run driver uses the scenario sum as its check that every case of a
// scenario has operations.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/folder_handle.h"
#include "platform/qt/dialog.h"

class CStaticDoc;

class CCalcOpsDlg : public CDialog {
    DECLARE_DYNAMIC(CCalcOpsDlg)
public:
    // Loads the operations filter from the study (39 '*' when it has none).
    explicit CCalcOpsDlg(CWnd* parent = nullptr);
    // Stores the operations filter View Filter built into the study. Any other close, and the
    // run's check, leave the study's as it was (an empty one is not made 39 '*').
    ~CCalcOpsDlg() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;

    // Saves the study and has flight compute the selected case's, or every case of the
    // selected scenario's, calculated operations; a scenario's are then summed.
    BOOL ComputeCalcOps();
    // Sums the cases' calculated operations into the scenario's scen_ops_calc.dbf, written
    // in `scenarioFolder` (the scenario's folder as the caller opened it) by its name there;
    // each case's tables are read through its own folder in the study as the caller opened
    // it (`caseFolders`, in the order of `cases`). With bCheckOnly a case without operations
    // (none calculated, no run-ups) fails the sum after a message; the sums are written only
    // when every case passed.
    BOOL SumScenarioCalcOps(const CString& scenario, const std::vector<std::string>& cases,
                            BOOL bShowNote, BOOL bCheckOnly,
                            const apx::platform::FolderHandle& scenarioFolder,
                            const std::vector<apx::platform::FolderHandle>& caseFolders);

    // The case or scenario last chosen, blanks trimmed; emptied by Cancel.
    static CString& RememberedSelection();
    const CString& GetOperationsFilter() const { return m_filter; }

protected:
    void OnCompute() { OnViewButton(681); }
    void OnRecords() { OnViewButton(682); }
    void OnSummary() { OnViewButton(683); }
    void OnFilter() { OnViewButton(684); }
    void OnViewButton(int id);
    DECLARE_MESSAGE_MAP()

private:
    void FillSelectionList();
    void ShowFilter();
    CString FilterFromControls();
    // flight's mode O for one case: its exit code (its message shown for a failure).
    bool RunFlight(const CString& caseName);
    // Opens a table the computation has just written; a document already open on it reads
    // it again.
    static BOOL OpenComputedTable(const std::filesystem::path& table);

    CString m_filter;
    bool m_filterBuilt = false;
};

namespace apx::operations {

// The run driver's check of a scenario after flight computed its flight paths; the cases'
// tables are read through their folders and the sums go into the scenario folder, as the
// driver opened them.
bool CheckScenarioOperations(const CString& scenario, const std::vector<std::string>& cases,
                             const platform::FolderHandle& scenarioFolder,
                             const std::vector<platform::FolderHandle>& caseFolders);
// The View Calculated Flights dialog and views of the main frame's command.
int RunCalcOpsDialog(CString& chosen);
void ShowCalcOpsView(CStaticDoc& doc, int endCode);

}  // namespace apx::operations
