#pragma once
// CMilFlightOpsForm: the record form of the military flight operations (dialog 191): the
// rows of one military airplane and runway end, each an operation, military profile, track
// and the day, evening and night counts.
#include "apx/operations/mil_ops_form.h"

class CMilFlightOpsForm : public CMilOpsRwyForm {
    DECLARE_DYNCREATE(CMilFlightOpsForm)
public:
    static constexpr int kDayEdit = 486;
    static constexpr int kEveningEdit = 497;
    static constexpr int kNightEdit = 488;

    CMilFlightOpsForm();

    void OnInitialUpdate() override;
    void ShowRecord(CTDbfObj* record) override;
    int ValidateRecord(CTDbfObj* record) override;
    // The selected aircraft and runway (else the first), the form's operation and an empty
    // day count; none without a military airplane or runway end to name.
    CTDbfObj* NewRecordObject() override;
    BOOL IsLookupControl(int id, const CTDbfObj* record) override;
    BOOL IsRecordOfView(const CTDbfObj* record) override;
    BOOL PrepareRecordForPaste(CTDbfObj* record) override;
};
