#pragma once
// CHProcStepForm: the record form of the helicopter procedure steps (dialog 184). It lists
// the steps of the profile chosen at the top (helicopter, then profile), offers the step
// types the profile's operation allows and shows only the parameters of the chosen type.
#include "apx/profiles/profile_row_form.h"

class CHProcStepForm : public CProfileRowForm {
    DECLARE_DYNCREATE(CHProcStepForm)
public:
    CHProcStepForm();

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    // The next number after the highest listed, at most 99; the chosen step type.
    CTDbfObj* NewRecordObject() override;
    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;
    BOOL OnDocHint(CView* sender, ChangeHint* hint) override;
    BOOL IsControlEnabled(CWnd* child, BOOL enable) override;

    CString SelectedHelicopter() const;

protected:
    CString SelectedOwner() const override { return SelectedHelicopter(); }
    std::unique_ptr<apx::profiles::CTProfileRow> NewKeyRow() const override;
    // The helicopter list holds the keys as they are.
    CString OwnerShown(const apx::profiles::CTProfileRow& row) const override;
    void OnHelicopterChanged();
    void OnProfileChanged();
    void OnStepTypeChanged();
    void OnUpdateEditCommand(CCmdUI* ui) override;
    DECLARE_MESSAGE_MAP()

private:
    void FillHelicopterCombo();
    void FillProfileCombo();
    // The step types of the shown step's operation, else the chosen profile's, else DEP; the
    // shown step's type selected.
    void FillStepTypeCombo(const CTDbfObj* record);
    // The step-type index chosen in the combo; -1 without one.
    int SelectedStepType() const;
    void ShowParams(int stepType);
};
