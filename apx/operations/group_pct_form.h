#pragma once
// CGroupPctForm: the record form of the civil group percents (dialog 117): the rows of one
// group and runway end, each an operation, profile and track with the day, evening and
// night percents of the group's operations that fly them. The profile list offers the
// profiles of every aircraft of the group.
#include "apx/operations/ops_form.h"

class CGroupPctForm : public COpsRwyForm {
    DECLARE_DYNCREATE(CGroupPctForm)
public:
    static constexpr int kGroupCombo = 626;
    static constexpr int kGroupProfileCombo = 674;
    static constexpr int kDayEdit = 660;
    static constexpr int kEveningEdit = 661;
    static constexpr int kNightEdit = 662;

    CGroupPctForm();

    int ProfileComboId() const override { return kGroupProfileCombo; }
    void FillProfileList(int control) override;
    // The selected group, which always stands for several aircraft.
    BOOL GetCurrentAircraft(CString& out, BOOL* pIsSub) const override;

    void OnInitialUpdate() override;
    void ShowRecord(CTDbfObj* record) override;
    int ValidateRecord(CTDbfObj* record) override;
    // The selected group and runway (else the first), the form's operation, a blank track and
    // percents of 100; none without a group or runway end to name.
    CTDbfObj* NewRecordObject() override;
    void GetRecordText(CString& out, const CTDbfObj* record, int controlId) override;
    BOOL IsLookupControl(int id, const CTDbfObj* record) override;
    BOOL IsRecordOfView(const CTDbfObj* record) override;
    BOOL PrepareRecordForPaste(CTDbfObj* record) override;
    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;

protected:
    void OnGroupChange();
    DECLARE_MESSAGE_MAP()
};
