#pragma once
// CRunupForm: the record form of the civil run-ups (dialog 119); CMilRunupForm the military
// one (dialog 192). The list shows the run-ups of the airplane chosen at the top; the thrust
// is typed in the unit of that airplane's noise identifier, which the thrust label names.
#include "apx/app/views/apx_form_view.h"
#include "apx/noise/npd_codes.h"
#include "apx/res/ids.h"

class CRunupDoc;

class CRunupForm : public CAPXFormView {
    DECLARE_DYNCREATE(CRunupForm)
public:
    static constexpr int kAircraftCombo = IDC_ACFT_COMBO;
    static constexpr int kThrustEdit = IDC_RUNUP_THRUST;
    static constexpr int kDayEdit = IDC_DAY_OPS;
    static constexpr int kEveningEdit = IDC_EVENING_OPS;
    static constexpr int kNightEdit = IDC_NIGHT_OPS;
    static constexpr int kThrustLabel = IDC_RUNUP_THRUST_LABEL;

    CRunupForm();

    void OnInitialUpdate() override;
    void FillList(const CString* keyFilter) override;
    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    // The chosen airplane and its thrust type; none without an airplane in the study.
    CTDbfObj* NewRecordObject() override;
    void GetRecordText(CString& out, const CTDbfObj* record, int controlId) override;
    BOOL IsRecordOfView(const CTDbfObj* record) override;
    BOOL IsLookupControl(int id, const CTDbfObj* record) override;
    // Only a run-up of the form's family whose airplane has the chosen one's thrust type.
    BOOL PrepareRecordForPaste(CTDbfObj* record) override;
    // Compares the thrust as it would be stored.
    BOOL AskCommitIfChanged(const CTDbfObj* record, BOOL ask) override;

    // The thrust-type index of the chosen airplane (255 when unknown); -1 with none chosen.
    int SelectedThrustType() const;

protected:
    explicit CRunupForm(UINT dialogId);
    CRunupDoc* RunupDoc() const;
    apx::noise::NpdFamily Family() const;
    void UpdateThrustControls();
    void OnAircraftChange();
    DECLARE_MESSAGE_MAP()

private:
    void FillAircraftCombo();
    CString SelectedAircraft() const;
};

class CMilRunupForm : public CRunupForm {
    DECLARE_DYNCREATE(CMilRunupForm)
public:
    CMilRunupForm();
};
