#pragma once
// CProfForm: the record form of the civil profile identifiers (dialog 131). It lists the
// profiles of the airplane chosen at the top; the operation can be chosen only for a record
// not yet committed, and standard profiles are shown read-only.
#include "apx/app/views/apx_form_view.h"
#include "apx/core/values/code_list.h"
#include "apx/noise/npd_codes.h"

class CProfForm : public CAPXFormView {
    DECLARE_DYNCREATE(CProfForm)
public:
    CProfForm();

    void OnInitialUpdate() override;
    void FillList(const CString* keyFilter) override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    void GetRecordText(CString& out, const CTDbfObj* record, int controlId) override;
    // With no airplane chosen, IDS_NO_CIVIL_AIRPLANE and no record; else a "User" profile of that airplane.
    CTDbfObj* NewRecordObject() override;
    BOOL IsRecordOfView(const CTDbfObj* record) override;
    BOOL PrepareRecordForPaste(CTDbfObj* record) override;
    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;
    BOOL IsControlEnabled(CWnd* child, BOOL enable) override;

    // The chosen airplane, 12 characters; empty without one.
    CString SelectedAirplane() const;

protected:
    // A form of the same kind for another aircraft family: its dialog and aircraft combo.
    CProfForm(UINT dialogId, int aircraftCombo);
    // The family's aircraft: the combo's entries, its document, the message for a profile
    // without one, and the operations its profiles fly.
    virtual void FillAircraftCombo();
    virtual bool IsAircraftDocument(const CDocument* doc) const;
    virtual unsigned NoAircraftMessage() const;
    virtual const apx::core::CodeList& Operations() const;

    // The family of the form's document.
    apx::noise::NpdFamily Family() const;
    void OnAirplaneChange();
    // Add Record needs an airplane to add to.
    void OnUpdateAddRecord(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    void SelectStage(char stage);

    int m_aircraftCombo;
};

// The record form of the military profile identifiers (dialog 189).
class CMilProfForm : public CProfForm {
    DECLARE_DYNCREATE(CMilProfForm)
public:
    CMilProfForm();
};
