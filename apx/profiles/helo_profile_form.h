#pragma once
// CHProfForm: the record form of the helicopter profile identifiers (dialog 183). It is the
// civil profile form for the helicopter chosen at the top, with the directivity and track
// switches and the four headings; only the headings the operation uses are shown (a
// wheeled helicopter taxis on the ground headings alone).
#include <array>

#include "apx/profiles/profile_form.h"

class CHProfForm : public CProfForm {
    DECLARE_DYNCREATE(CHProfForm)
public:
    CHProfForm();

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    // A "User" profile of the chosen helicopter, both switches on and the headings 0.
    CTDbfObj* NewRecordObject() override;

    // Whether each heading (takeoff ground, takeoff hover, landing ground, landing hover) is
    // shown for an operation (index in the helicopter operations) of a helicopter.
    static std::array<bool, 4> VisibleHeadings(int operation, bool hasWheels);

protected:
    void FillAircraftCombo() override;
    bool IsAircraftDocument(const CDocument* doc) const override;
    unsigned NoAircraftMessage() const override;
    const apx::core::CodeList& Operations() const override;

    void OnOperationChange();
    DECLARE_MESSAGE_MAP()

private:
    bool SelectedHasWheels() const;
    void ShowHeadings(int operation);
};
