#pragma once
// CStudyMetricForm: Setup > Noise Metrics. Standard metrics are shown read-only and can be
// neither deleted nor cut; the 10 log (T) box is offered for exposure metrics only.
#include "apx/app/views/apx_form_view.h"

class CStudyMetricForm : public CAPXFormView {
    DECLARE_DYNCREATE(CStudyMetricForm)
public:
    CStudyMetricForm();

    void OnInitialUpdate() override;
    void ShowRecord(CTDbfObj* record) override;
    int ValidateRecord(CTDbfObj* record) override;
    CTDbfObj* NewRecordObject() override;
    BOOL IsControlEnabled(CWnd* child, BOOL enable) override;

protected:
    void OnTypeChange();
    // Delete and Cut are refused while the record shown is standard data.
    void OnUpdateUserRecordCommand(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    void ShowTimeConstant(char type);
    static bool IsEditable(const CTDbfObj* record);
};
