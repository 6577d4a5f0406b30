#pragma once
// CScenarioForm: Setup > Scenarios, a scenario's name, description and cases. Committing a
// scenario makes its folder, a folder per case and its scen_par.dbf with equal shares; a
// change of cases resets the shares and the contour options, leaves the scenario not run and
// may remove the outputs of a case that left it. The record itself changes only here.
#include <string>
#include <vector>

#include "apx/app/views/apx_form_view.h"

class CScenarioParamForm;
namespace apx::cases {
class CTScenario;
}

class CScenarioForm : public CAPXFormView {
    DECLARE_DYNCREATE(CScenarioForm)
public:
    // The answers of CaseChangeTest.
    enum CaseChange { kUnchanged = 0, kChanged = 1, kNoCase = 2 };
    // Stores a scenario's last-run date and run duration (run control's).
    using RunDateSaver = void (*)(const CString& scenario, const CString& date, const CString& duration);

    CScenarioForm();

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    CTDbfObj* NewRecordObject() override;
    // The question may be asked, but the record is committed only by CommitScenario.
    BOOL AskCommitIfChanged(const CTDbfObj* record, BOOL ask) override;
    BOOL IsControlEnabled(CWnd* child, BOOL enable) override;
    void DeleteRecords() override;
    void CutRecords() override {}
    void PasteRecords() override {}
    CTDbfObj* CommitRecordNow() override;
    void OnRecordListSelChange() override;
    // Changed cases are committed before the window closes; without a case it stays open.
    BOOL CommitBeforeClose() override;

    // Whether the cases listed differ from the scenario's table (or the scenario is new).
    int CaseChangeTest();
    // The scenario on show with its folders, cases and shares; false when it stopped.
    bool CommitScenario();

    // The equal share of n cases, to the percentage's 4 decimals (half away from zero).
    static double EqualShare(int n);
    static void SetRunDateSaver(RunDateSaver saver);

protected:
    void OnInclude();
    void OnRemove();
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CString> ListTexts(int id) const;
    void FillCaseList(int id, const std::vector<CString>& texts);
    // The stored cases of the study that neither list shows, added to the study cases.
    void AddOtherStudyCases();
    void MoveSelected(int from, int to);
    CString ShownIdentifier() const;
    CScenarioParamForm* FindParamForm(CDocument* params) const;

    // Steps of CommitScenario.
    bool PrepareScenarioFolder(const CString& id);
    void ResetChangedRows(CAPXDoc& params, const CString& id, const std::vector<CString>& others, double share);
    void AddMissingRows(CAPXDoc& params, const std::vector<CString>& inScenario, double share, double remainder);
    void RemoveCaseOutputs(const CString& id, const CString& caseId);
    void ResetRunOptions(const CString& id);
    void PrepareCaseFolders(const CString& id);
    void CommitDescriptionOnly(const CString& id);
    // The description on show into the record when it differs (ignoring case); whether it did.
    bool TakeShownDescription(apx::cases::CTScenario& record) const;
};
