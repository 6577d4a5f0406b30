#pragma once
// CRunStartDlg: Run > Run Start's choice of the scenarios to run, on the Scenarios
// document. OK records the run mode in the main frame, keeps for each chosen scenario the
// cases whose input changed since its last run (asking before running a scenario none of
// whose cases changed) and leaves the names of the scenarios to run for the run manager.
#include "apx/app/dialogs/list_pair_dlg.h"
#include "apx/run/run_manager.h"

class CScenarioDoc;

namespace apx::run {

class CRunStartDlg : public CSysStudyListsDlg, public RunStartChoice {
public:
    // `templateId` 0 selects the list-pair template; Run Start passes 174.
    CRunStartDlg(CScenarioDoc* scenarios, UINT templateId);

    intptr_t DoModal() override { return CSysStudyListsDlg::DoModal(); }
    std::vector<CString> SelectedScenarios() const override { return m_selected; }
    std::vector<LeftOutScenario> LeftOutScenarios() const override { return m_leftOut; }
    BOOL OnInitDialog() override;
    void OnOK() override;

    void GetTitleText(core::CStringEx& text) override;
    void GetAvailableLabel(core::CStringEx& text) override;
    void GetSelectedLabel(core::CStringEx& text) override;

    BOOL AreServersAvailable() const { return m_bServersAvailable; }

protected:
    void OnMultithreaded();
    void OnStandalone();
    void OnDistributed();
    DECLARE_MESSAGE_MAP()

private:
    // 1 when a run server of the profile is connected; says which are not.
    int CheckRunServers();
    // Why the scenario cannot be computed in parts or on run servers; null when it can.
    const char* ParallelRunExclusion(const CString& key) const;
    // For a mode that excludes (the note's opening words), deletes the excluded scenarios
    // from both lists and names them and why in the note under the lists; brings every other
    // scenario that is in neither list back to the left list. Null: nothing is excluded.
    void RefillForRunMode(const char* excludingMode);
    bool IsListed(const CString& key) const;
    // The study folder shared for the run servers and made writable; false ends the dialog.
    bool ShareStudyFolder();
    // Decides which cases of the chosen scenario to run; whether the scenario runs.
    bool ChooseCasesToRun(const CString& scenario);
    // The chosen scenario's scenario-parameter table, which lists its cases; null after the
    // scenario was left out, with why.
    CStaticDoc* ScenarioParams(const std::string& id);
    // Leaves the chosen scenario out of the run: `detail` for the message OK shows, `reason`
    // for the run's end; false.
    bool LeaveOut(const std::string& id, const std::string& detail, const std::string& reason);
    // Names every scenario left out and why, in one message.
    void ShowLeftOut() const;
    CScenarioDoc* Scenarios() const;

    std::vector<LeftOutScenario> m_leftOut;
    // The message's line for each scenario left out.
    std::vector<std::string> m_leftOutDetails;
    BOOL m_bServersAvailable = FALSE;
    // The note's height in the template, which a short note keeps.
    int m_noteHeight = 0;
};

}  // namespace apx::run
