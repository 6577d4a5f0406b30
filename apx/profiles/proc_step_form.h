#pragma once
// CProcStepForm: the record form of the civil procedure steps (dialog 142). It lists the
// steps of the profile chosen at the top (airplane, then profile) by number. The step type
// list offers the types of the profile's operation; the flap and thrust lists and the three
// parameters show, hide and caption themselves by the step, operation and thrust types.
#include "apx/profiles/profile_row_form.h"

class CProcStepForm : public CProfileRowForm {
    DECLARE_DYNCREATE(CProcStepForm)
public:
    CProcStepForm();

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    void GetRecordText(CString& out, const CTDbfObj* record, int controlId) override;
    // The next number after the highest listed, at most 99.
    CTDbfObj* NewRecordObject() override;
    // Profiles and airplanes enter, leave or are renamed in their lists one entry at a time;
    // the lists and the shown step follow when the chosen entry is concerned.
    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;
    // A reload refills the profile list, keeping the chosen profile, and the choices.
    BOOL OnDocHint(CView* sender, ChangeHint* hint) override;
    BOOL IsControlEnabled(CWnd* child, BOOL enable) override;
    // The airplane's thrust unit riding along and a thrust's layout are no change.
    BOOL AskCommitIfChanged(const CTDbfObj* record, BOOL ask) override;

    CString SelectedAirplane() const;
    // The NPD thrust-setting type of the chosen airplane (or of `airplane`); -1 when none.
    int GetSelectedNpdType(const char* airplane = nullptr) const;
    // The parameter captions and units for an operation, step type and row.
    void ShowStepParams(int opType, int stepType, const CTDbfObj* record);
    void SetParamCaption(int labelId, unsigned captionId, int param);

protected:
    CString SelectedOwner() const override { return SelectedAirplane(); }
    std::unique_ptr<apx::profiles::CTProfileRow> NewKeyRow() const override;
    // A pasted step keeps its thrust unit: the airplanes' units must agree.
    bool PasteSuitsOwner(const apx::profiles::CTProfileRow& row) const override;
    void OnAircraftChanged();
    void OnProfileChanged();
    void OnStepTypeChanged();
    void OnThrustTypeChanged();
    void OnUpdateEditCommand(CCmdUI* ui) override;
    DECLARE_MESSAGE_MAP()

private:
    void FillAirplaneCombo();
    void FillProfileCombo();
    void FillFlapCombo(const CTDbfObj* record);
    void FillStepTypeCombo(const CTDbfObj* record);
    void FillThrustCombo(const CTDbfObj* record);
    void RefillChoices(const CTDbfObj* record);
    // The list, the choices and the shown step after the chosen airplane or profile changed.
    void RefreshChosen();
    void ProfileEntryChanged(const ChangeHint& hint);
    void AirplaneEntryChanged(const ChangeHint& hint);
    int SelectedOpType() const;
    int SelectedStepType() const;
    int SelectedThrustType() const;
};
