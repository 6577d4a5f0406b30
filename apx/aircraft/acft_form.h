#pragma once
// CAcftForm: the record form of the civil airplanes. Only the study's own airplanes are
// edited; the thrust coefficient type is chosen only while an airplane is new. The noise
// combo box lists the civil noise identifiers and follows their additions, deletions and
// renames.
#include "apx/app/views/apx_form_view.h"

class CAcftForm : public CAPXFormView {
    DECLARE_DYNCREATE(CAcftForm)
public:
    CAcftForm();

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    // Identifier, description, weights, distance and static thrust empty.
    CTDbfObj* NewRecordObject() override;
    BOOL PrepareRecordForPaste(CTDbfObj* record) override { return PrepareCopyAs(record); }
    // Refused (IDS_NO_NOISE_CURVES) while there is no noise identifier to choose.
    void AddRecord() override;
    // Hints of the noise identifier document are for the noise combo box.
    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;

protected:
    // A form of dialog `idd` whose owner category is always `fixedOwner` (shown disabled,
    // not read, stored on every commit); '\0': the owner is edited.
    CAcftForm(UINT idd, char fixedOwner);

private:
    bool IsOwnRecord(const CTDbfObj* record) const;

    char m_fixedOwner = '\0';
};
