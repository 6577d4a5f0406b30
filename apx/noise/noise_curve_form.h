#pragma once
// CNoiseCurveForm: the record form of the civil NPD curves. It shows the curves of the
// noise identifier chosen in its identifier combo box; the thrust is shown and checked in
// the identifier's thrust type, and only the study's own curves are deleted or cut.
#include "apx/app/views/apx_form_view.h"
#include "apx/noise/npd_codes.h"

class CNoiseCurveForm : public CAPXFormView {
    DECLARE_DYNCREATE(CNoiseCurveForm)
public:
    CNoiseCurveForm();

    void OnInitialUpdate() override;
    void FillList(const CString* keyFilter) override;
    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    BOOL ReplaceComboString(int id, const char* oldText, const char* newText) override;
    void GetRecordText(CString& out, const CTDbfObj* record, int controlId) override;
    CTDbfObj* NewRecordObject() override;
    BOOL IsRecordOfView(const CTDbfObj* record) override;
    BOOL PrepareRecordForPaste(CTDbfObj* record) override;
    BOOL AskCommitIfChanged(const CTDbfObj* record, BOOL ask) override;

    // "Thrust Setting (<type>)"; without a valid type, that of the chosen identifier.
    void SetThrustLabel(int thrustType);

protected:
    // The military twin: its dialog and family.
    CNoiseCurveForm(UINT dialogId, apx::noise::NpdFamily family);
    void OnNoiseChange();
    void OnUpdateUserRecordCommand(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    // The chosen identifier (empty without one) and its thrust type (pounds without one).
    CString SelectedId() const;
    int SelectedThrustType() const;
    // Chooses the first identifier when none is chosen.
    void SelectFirstId();

    apx::noise::NpdFamily m_family;
};
