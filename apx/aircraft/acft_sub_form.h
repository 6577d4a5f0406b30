#pragma once
// CAcftSubForm: the record form of the substitutions. The equivalent airplanes are chosen
// in one drop-down list made at run time: it stands over the equivalent edit that has the
// focus, lists the study's civil airplanes with "-NONE-" last, and leaves its choice in the
// edit when it moves on. Only the study's own substitutions are edited.
#include "apx/app/views/apx_form_view.h"
#include "apx/res/ids.h"

class CComboBox;

class CAcftSubForm : public CAPXFormView {
    DECLARE_DYNCREATE(CAcftSubForm)
public:
    CAcftSubForm();

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    // The first airplane at 100.0, no identifier and no description.
    CTDbfObj* NewRecordObject() override;
    // Copies keep their equivalents; no identifier is asked for outside the study.
    BOOL PrepareRecordForPaste(CTDbfObj* record) override;
    // Refused (IDS_NO_CIVIL_AIRPLANE) while there is no civil airplane to choose.
    void AddRecord() override;
    // "-NONE-" stays the last entry of the equivalent combo box.
    BOOL ReplaceComboString(int id, const char* oldText, const char* newText) override;

    // The equivalent edit the combo box stands over (0: none).
    int ComboEdit() const { return m_comboEdit; }
    // Moves the combo box over equivalent edit `editId`, leaving its choice in the last one.
    void MoveComboTo(int editId);
    CComboBox* EquivalentCombo() const { return m_combo; }

protected:
    void OnEquivalentFocus(UINT id);
    void OnEquivalent1Focus() { OnEquivalentFocus(IDC_SUB_ACFT1); }
    void OnEquivalent2Focus() { OnEquivalentFocus(IDC_SUB_ACFT1 + 1); }
    void OnEquivalent3Focus() { OnEquivalentFocus(IDC_SUB_ACFT1 + 2); }
    void OnEquivalent4Focus() { OnEquivalentFocus(IDC_SUB_ACFT1 + 3); }
    void OnEquivalent5Focus() { OnEquivalentFocus(IDC_SUB_ACFT1 + 4); }
    void OnUpdateAddRecord(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    // The equivalent text of edit `editId`: the combo's choice where the combo stands.
    CString EquivalentText(int editId) const;
    void SelectEquivalent(const CString& id);

    CComboBox* m_combo = nullptr;
    int m_comboEdit = 0;
};
