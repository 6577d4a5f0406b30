#pragma once
// CHeloOpsForm: the record form of the helicopter flight operations (dialog 185): the rows
// of one helicopter and helipad, each an operation, profile, track and the day, evening and
// night counts.
#include "apx/operations/helo_ops_form.h"

class CHeloOpsForm : public COpsHelipadForm {
    DECLARE_DYNCREATE(CHeloOpsForm)
public:
    static constexpr int kDayEdit = 486;
    static constexpr int kEveningEdit = 497;
    static constexpr int kNightEdit = 488;

    CHeloOpsForm();

    void OnInitialUpdate() override;
    void ShowRecord(CTDbfObj* record) override;
    int ValidateRecord(CTDbfObj* record) override;
    // The selected helicopter and helipad (else the first), the form's operation and an
    // empty day count; none without a helicopter or helipad to name.
    CTDbfObj* NewRecordObject() override;
    BOOL IsRecordOfView(const CTDbfObj* record) override;
    BOOL PrepareRecordForPaste(CTDbfObj* record) override;
};
