#pragma once
// CProfilePtForm: the record form of the civil fixed-point profiles (dialog 132). It lists
// the points of the profile chosen at the top (airplane, then profile). The thrust is typed
// for Approach and Depart, and chosen among the airplane's level/afterburner NPD thrusts
// for Level/Afterburner; it is checked in the unit of the airplane's noise identifier.
#include "apx/noise/npd_codes.h"
#include "apx/profiles/profile_row_form.h"

class CProfDoc;

class CProfilePtForm : public CProfileRowForm {
    DECLARE_DYNCREATE(CProfilePtForm)
public:
    CProfilePtForm();

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    void GetRecordText(CString& out, const CTDbfObj* record, int controlId) override;
    // The next number after the highest listed, at most 999.
    CTDbfObj* NewRecordObject() override;
    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;
    // A reload of the table refills the profile list, keeping the chosen profile.
    BOOL OnDocHint(CView* sender, ChangeHint* hint) override;
    BOOL IsControlEnabled(CWnd* child, BOOL enable) override;

    CString SelectedAirplane() const;
    // The thrust-type index the airplane's entry carries (null: the chosen one); -1 when
    // the airplane is not listed.
    int GetSelectedThrustType(const char* airplane = nullptr) const;

protected:
    explicit CProfilePtForm(unsigned dialogId);
    apx::noise::NpdFamily Family() const;
    CString SelectedOwner() const override { return SelectedAirplane(); }
    std::unique_ptr<apx::profiles::CTProfileRow> NewKeyRow() const override;
    // A pasted point keeps its thrust unit: the airplanes' units must agree.
    bool PasteSuitsOwner(const apx::profiles::CTProfileRow& row) const override;
    void OnAircraftChanged();
    void OnProfileChanged();
    void OnOpModeChanged();
    void OnUpdateEditCommand(CCmdUI* ui) override;
    DECLARE_MESSAGE_MAP()

private:
    CProfDoc* Profiles() const;
    void FillAirplaneCombo();
    void FillProfileCombo();
    // Refilled with the chosen profile kept (the first when it is gone).
    void RefillProfileCombo();
    void FillThrustCombo();
    // The thrust place follows the chosen mode: the edit for Approach and Depart, the list
    // for Level/Afterburner.
    void UpdateOpModeControls(const CTDbfObj* point);
    void UpdateThrustUnit();
};

// The record form of the military fixed-point profiles (dialog 190).
class CMilProfilePtForm : public CProfilePtForm {
    DECLARE_DYNCREATE(CMilProfilePtForm)
public:
    CMilProfilePtForm();
};
