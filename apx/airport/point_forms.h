#pragma once
// The record forms of location points (CLocPtForm, 155) and population points (CPopPtForm,
// 172). A point's position is shown and typed as latitude/longitude or as study X/Y; the
// radio buttons switch the display, and the record takes the choice when it is committed.
#include "apx/app/views/apx_form_view.h"

// What both point forms share: the radio buttons that switch the position's display.
class CPointForm : public CAPXFormView {
protected:
    explicit CPointForm(UINT idd) : CAPXFormView(idd) {}

    void OnXYClicked();
    void OnLatLongClicked();
    DECLARE_MESSAGE_MAP()
};

class CLocPtForm : public CPointForm {
    DECLARE_DYNCREATE(CLocPtForm)
public:
    CLocPtForm();

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
};

class CPopPtForm : public CPointForm {
    DECLARE_DYNCREATE(CPopPtForm)
public:
    CPopPtForm();

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
};
