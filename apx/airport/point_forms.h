#pragma once
// The record forms of location points (CLocPtForm, 155) and population points (CPopPtForm,
// 172). A point's position is shown and typed as latitude/longitude or as study X/Y; the
// radio buttons switch the display, and the record takes the choice when it is committed.
#include "apx/app/views/apx_form_view.h"

class CLocPtForm : public CAPXFormView {
    DECLARE_DYNCREATE(CLocPtForm)
public:
    CLocPtForm();

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;

protected:
    void OnXYClicked();
    void OnLatLongClicked();
    DECLARE_MESSAGE_MAP()
};

class CPopPtForm : public CAPXFormView {
    DECLARE_DYNCREATE(CPopPtForm)
public:
    CPopPtForm();

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;

protected:
    void OnXYClicked();
    void OnLatLongClicked();
    DECLARE_MESSAGE_MAP()
};
