#pragma once
// The base of the layout forms the track editor makes read-only while it is open (runways,
// tracks, segments): Add, Delete, Cut and Paste do nothing, and are greyed, while editing is
// not allowed.
#include "apx/app/views/apx_form_view.h"

class CLayoutForm : public CAPXFormView {
    DECLARE_DYNAMIC(CLayoutForm)
public:
    explicit CLayoutForm(UINT idTemplate) : CAPXFormView(idTemplate) {}

    void AddRecord() override;
    void DeleteRecords() override;
    void CutRecords() override;
    void PasteRecords() override;

    // The track editor opened (on) or closed.
    virtual void SetReadOnly(BOOL on) = 0;
    BOOL IsReadOnly() const { return m_bReadOnly; }

protected:
    // Whether Add, Delete, Cut and Paste are offered beyond the base rules: by default while
    // not read-only.
    virtual bool EditingAllowed() const { return !m_bReadOnly; }
    // Whether Add does anything: as editing, unless a form says otherwise.
    virtual bool AddingAllowed() const { return EditingAllowed(); }
    void OnUpdateAddRecord(CCmdUI* ui);
    void OnUpdateEditRecords(CCmdUI* ui);
    void OnUpdatePasteRecords(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

    BOOL m_bReadOnly = FALSE;
};
