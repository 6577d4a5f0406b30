#pragma once
// CCaseForm: Setup > Cases, one case at a time with its airport weather. A stored case keeps
// its identifier (it names the case folder), the humidity is shown only while the NPD curves
// are to be modified, and a case that a scenario uses cannot be deleted here.
#include "apx/app/views/apx_form_view.h"

class CCaseForm : public CAPXFormView {
    DECLARE_DYNCREATE(CCaseForm)
public:
    CCaseForm();

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    CTDbfObj* NewRecordObject() override;
    BOOL IsControlEnabled(CWnd* child, BOOL enable) override;
    void DeleteRecords() override;
    void CutRecords() override {}
    void PasteRecords() override {}

    // The scenario that lists the case (identifier without trailing blanks), empty when none.
    static CString FindScenarioOfCase(const CString& caseId);

protected:
    void OnModifyNpdClicked();
    DECLARE_MESSAGE_MAP()

private:
    void ShowHumidity(bool show);
};
