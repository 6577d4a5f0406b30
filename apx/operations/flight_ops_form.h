#pragma once
// CFlightOpsForm: the record form of the civil flight operations (dialog 118): the rows of
// one aircraft and runway end, each an operation, profile, track and the day, evening and
// night counts.
#include "apx/operations/ops_form.h"

class CFlightOpsForm : public COpsRwyForm {
    DECLARE_DYNCREATE(CFlightOpsForm)
public:
    static constexpr int kDayEdit = 486;
    static constexpr int kEveningEdit = 497;
    static constexpr int kNightEdit = 488;

    CFlightOpsForm();

    void OnInitialUpdate() override;
    void ShowRecord(CTDbfObj* record) override;
    int ValidateRecord(CTDbfObj* record) override;
    // The selected aircraft and runway (else the first), the form's operation and an empty
    // day count; none without an aircraft or runway end to name.
    CTDbfObj* NewRecordObject() override;
    BOOL IsRecordOfView(const CTDbfObj* record) override;
    BOOL PrepareRecordForPaste(CTDbfObj* record) override;
};
