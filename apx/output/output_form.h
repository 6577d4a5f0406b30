#pragma once
// COutputSetupForm: Output > Output Setup. The pick lists offer only what the outputs
// processing can use: the study's metrics (with TAUD only when the study has an ambient
// file, and SCREEN), and for each scenario slot the scenarios run for the chosen metric,
// on a recursive grid when the type combines scenarios. Levels are kept to at most 50
// contours.
#include "apx/app/views/apx_form_view.h"

class COutputSetupForm : public CAPXFormView {
    DECLARE_DYNCREATE(COutputSetupForm)
public:
    COutputSetupForm();

    void OnInitialUpdate() override;
    BOOL OnLookupHint(CDocument* sender, apx::app::ChangeHint* hint) override;
    void ShowRecord(CTDbfObj* record) override;
    int ValidateRecord(CTDbfObj* record) override;
    CTDbfObj* NewRecordObject() override;
    BOOL AskCommitIfChanged(const CTDbfObj* record, BOOL ask) override;
    void DeleteRecords() override;

protected:
    void OnTypeChange();
    void OnMetricChange();
    DECLARE_MESSAGE_MAP()

private:
    void FillScenarioLists(const CString& metric);
    // The scenario lists filled again for the chosen metric, each keeping the scenario it
    // shows while that is still offered; one no longer offered leaves its list without a
    // choice, as a stored row naming it would.
    void RefreshScenarioLists();
    void ShowScenarioControls(int typeIndex);
    int SelectedType() const;
    CString SelectedMetric() const;
    // At most 50 contour levels: a higher highest level is lowered, with a warning.
    void CheckLevels(apx::core::CTDbfObj* record);
    // A OneScenario output's levels within its single-metric scenario's cutoffs when they
    // are in use: levels beyond them take the cutoffs, with a warning.
    void ClampToCutoffs(apx::core::CTDbfObj* record);

    bool m_bTaud = false;
};
