#pragma once
// The record forms of location points (CLocPtForm, 155) and population points (CPopPtForm,
// 172). A point's position is shown and typed as latitude/longitude or as study X/Y; the
// radio buttons switch the display, and the record takes the choice when it is committed.
#include "apx/app/views/apx_form_view.h"

// What both point forms share: the id and position boxes, and the radio buttons that switch
// the position's display.
class CPointForm : public CAPXFormView {
protected:
    CPointForm(UINT idd, int idWidth) : CAPXFormView(idd), m_idWidth(idWidth) {}

    // The id and position limits, latitude/longitude shown, then the base's update and no
    // record; a form sets its own boxes first.
    void OnInitialUpdate() override;
    void OnXYClicked();
    void OnLatLongClicked();
    DECLARE_MESSAGE_MAP()

private:
    int m_idWidth;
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
