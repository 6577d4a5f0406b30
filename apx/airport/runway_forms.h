#pragma once
// The record forms of runways and helipads (CRwyForm) and of runway ends and helipads
// (CRwyEndForm). A runway's type is chosen only while it is new; a helipad's second id and
// width follow from its name. Runway ends are only edited: they come and go with their
// runways, and their position is shown and typed as X/Y or as latitude/longitude. While the
// track editor is open both forms are read-only in what it draws.
#include "apx/airport/layout_form.h"

class CRwyForm : public CLayoutForm {
    DECLARE_DYNCREATE(CRwyForm)
public:
    CRwyForm();

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    // "09L     -27R     " for a runway, the name alone for a helipad.
    void GetRecordText(CString& out, const CTDbfObj* record, int controlId) override;
    CTDbfObj* NewRecordObject() override;
    BOOL IsControlEnabled(CWnd* child, BOOL enable) override;

    // On: the ids and the width cannot be edited and uncommitted edits are dropped.
    void SetReadOnly(BOOL on) override;

protected:
    void OnRunwayType();
    DECLARE_MESSAGE_MAP()
};

class CRwyEndForm : public CAPXFormView {
    DECLARE_DYNCREATE(CRwyEndForm)
public:
    CRwyEndForm();

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    BOOL IsControlEnabled(CWnd* child, BOOL enable) override;
    void AddRecord() override {}
    void DeleteRecords() override {}
    void CutRecords() override {}
    void PasteRecords() override {}

    // On: the position and the displaced thresholds cannot be edited; edits are dropped.
    void SetReadOnly(BOOL on);
    BOOL IsReadOnly() const { return m_bReadOnly; }

protected:
    void OnShowXY();
    void OnShowLatLong();
    DECLARE_MESSAGE_MAP()

private:
    void SetPositionLabels(BOOL xy);
    void ShowRunwayEndControls(BOOL runwayEnd);
    // The position boxes' X/Y texts (form units) as latitude and longitude; and back, false
    // when the study map cannot place them.
    void ShowAsLatLong();
    bool ShowAsXY();

    BOOL m_bReadOnly = FALSE;
    // Whether the position is shown as X/Y: one setting for every runway-end form.
    static inline BOOL s_bShowXY = TRUE;
};
