#pragma once
// CRunupForm: the record form of the civil run-ups (dialog 119); CMilRunupForm the military
// one (dialog 192). The list shows the run-ups of the airplane chosen at the top; the thrust
// is typed in the unit of that airplane's noise identifier, which the thrust label names.
#include "apx/app/views/apx_form_view.h"
#include "apx/noise/npd_codes.h"

class CRunupDoc;

class CRunupForm : public CAPXFormView {
    DECLARE_DYNCREATE(CRunupForm)
public:
    static constexpr int kAircraftCombo = 484;
    static constexpr int kIdEdit = 492;
    static constexpr int kXEdit = 493;
    static constexpr int kYEdit = 494;
    static constexpr int kHeadingEdit = 643;
    static constexpr int kThrustEdit = 495;
    static constexpr int kDurationEdit = 496;
    static constexpr int kDayEdit = 486;
    static constexpr int kEveningEdit = 497;
    static constexpr int kNightEdit = 488;
    static constexpr int kThrustLabel = 620;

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
