#pragma once
// CHGroupPctForm: the record form of the helicopter group percents (dialog 202): the rows of
// one helicopter group and helipad, each an operation, profile and track with the day,
// evening and night percents of the group's operations that fly them. The profile list
// offers the profiles of every helicopter of the group.
#include "apx/operations/helo_ops_form.h"

class CHGroupPctForm : public COpsHelipadForm {
    DECLARE_DYNCREATE(CHGroupPctForm)
public:
    static constexpr int kGroupCombo = 626;
    static constexpr int kGroupProfileCombo = 674;
    static constexpr int kDayEdit = 660;
    static constexpr int kEveningEdit = 661;
    static constexpr int kNightEdit = 662;

    CHGroupPctForm();

    int ProfileComboId() const override { return kGroupProfileCombo; }
    void FillProfileList(int control) override;
    // The selected group, which always stands for several helicopters.
    BOOL GetCurrentAircraft(CString& out, BOOL* pIsSub) const override;
    // The helicopters of the selected group.
    std::vector<CString> CurrentHelicopters() const override;

    void OnInitialUpdate() override;
    void ShowRecord(CTDbfObj* record) override;
    int ValidateRecord(CTDbfObj* record) override;
    // The selected group and helipad (else the first), the form's operation, a blank track
    // and percents of 100; none without a group or helipad to name.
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
