#pragma once
// CScenarioParamForm: Output > Annualize Scenario, the annualization percentage and scale
// factor of each case of one scenario. OK checks that the percentages make 100 and
// re-annualizes the scenario's outputs; Cancel puts back what the table held when the window
// opened; the report buttons write and show the scenario's annualized operations.
#include "apx/app/views/apx_form_view.h"
#include "apx/core/tables/sorted_key_array.h"

class CScenarioParamForm : public CAPXFormView {
    DECLARE_DYNCREATE(CScenarioParamForm)
public:
    // Whether an input of the case changed since the scenario's last run, warning with the
    // file when `report` (run control's).
    using CaseChangeCheck = BOOL (*)(BOOL report, const CString& scenario, const CString& caseId);

    CScenarioParamForm();
    // The check used from now on; the one it replaces.
    static CaseChangeCheck SetCaseChangeCheck(CaseChangeCheck check);

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;

    // Commits the row on show, then checks every row's numbers and their sum: 1 passed, 0 failed.
    int CheckAnnualizationParameters();
    // Writes the scenario's annual_scen_ops_calc.dbf: 1 written, 0 not.
    int WriteAnnualizedOperations(const CString& scenario);
    // The scenario of the table (its folder's name).
    CString ScenarioId() const;

protected:
    void OnOk();
    void OnCancelParameters();
    void OnSummaryReport();
    void OnDetailedReport();
    DECLARE_MESSAGE_MAP()

private:
    struct SnapshotRow : apx::core::SortedKeyItem {
        explicit SnapshotRow(const char* key) : SortedKeyItem(key) {}
        float percentage = 0.0f;
        float scale = 1.0f;
        char useSwitch = 'Y';
    };

    void TakeSnapshot();
    // A row stored again with its numbers formatted afresh, without notifications.
    void RewriteRow(const CString& key, float percentage, float scale, char useSwitch);
    // Warns about the first case whose inputs changed since the scenario's last run.
    void WarnOfChangedCase(const CString& scenario);
    // 1 when the report of template `templateId` was opened.
    int OpenReport(UINT templateId);
    // Saves the table and closes it with this window.
    void SaveAndClose();

    apx::core::SortedKeyArray m_snapshot{10, true, 'S'};
};
