#pragma once
// CHeloForm: the record form of the helicopters. Only the study's own helicopters are
// edited. The noise and directivity combo boxes list the identifiers of their documents and
// follow their additions, deletions and renames. The hidden model combo box stores nothing.
#include "apx/app/views/apx_form_view.h"

class CHeloForm : public CAPXFormView {
    DECLARE_DYNCREATE(CHeloForm)
public:
    CHeloForm();

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    BOOL PrepareRecordForPaste(CTDbfObj* record) override { return PrepareCopyAs(record); }
    // Hints of the identifier documents are for their combo boxes.
    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;
};
