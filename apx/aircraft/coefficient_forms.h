#pragma once
// The record forms of the coefficient tables: flaps (CFlapForm, dialog 136), jet thrust
// (CJetThrustForm, 137), propeller thrust (CPropThrustForm, 138) and general thrust
// (CJetThrustGeneralForm, 167). Each lists the rows of the airplane chosen at the top;
// standard rows are shown read-only.
#include "apx/app/views/apx_form_view.h"

class CAirplaneCoefficientDoc;

// The airplane combo box and the list of its rows, shared by the four forms.
class CAirplaneRowsForm : public CAPXFormView {
    DECLARE_DYNAMIC(CAirplaneRowsForm)
public:
    CAirplaneRowsForm(UINT idTemplate, int airplaneCombo) : CAPXFormView(idTemplate), m_airplaneCombo(airplaneCombo) {}

    void OnInitialUpdate() override;
    void FillList(const CString* keyFilter) override;
    // After the values: the controls follow the row shown (standard rows read-only).
    void ShowRecord(CTDbfObj* record) override;
    void GetRecordText(CString& out, const CTDbfObj* record, int controlId) override;
    BOOL IsRecordOfView(const CTDbfObj* record) override;
    BOOL PrepareRecordForPaste(CTDbfObj* record) override;
    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;
    BOOL IsLookupControl(int id, const CTDbfObj* record) override;
    // With no airplane to choose, IDS_NO_CIVIL_AIRPLANE and no record.
    CTDbfObj* NewRecordObject() override;

    // The selected airplane, 12 characters; empty without one.
    CString SelectedAirplane() const;

protected:
    CAirplaneCoefficientDoc* CoefficientDoc() const;
    // The text of a row in the list.
    virtual CString RowText(const CTDbfObj* record) const = 0;
    // Rows the list may hold before Add Record is refused.
    virtual int MaxRows() const = 0;
    // The airplane combo box stays usable; the others only for user and new rows.
    BOOL IsControlEnabled(CWnd* child, BOOL enable) override;
    void OnAirplaneChange();
    void OnUpdateAddRecord(CCmdUI* ui);
    // Without a record: the code combo at its first entry, and an airplane chosen.
    void ShowFirstChoices(int codeCombo);
    // The first of T, C and N that no listed row uses; `fallback` when all three are used.
    template <class Row>
    char FirstUnusedSetting(char fallback) {
        std::vector<CTDbfObj*> rows;
        GetListRecords(rows);
        for (char code : {'T', 'C', 'N'}) {
            bool used = false;
            for (const CTDbfObj* row : rows)
                used = used || static_cast<const Row*>(row)->setting == code;
            if (!used) return code;
        }
        return fallback;
    }
    DECLARE_MESSAGE_MAP()

    int m_airplaneCombo;
};

class CJetThrustForm : public CAirplaneRowsForm {
    DECLARE_DYNCREATE(CJetThrustForm)
public:
    CJetThrustForm();

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    CTDbfObj* NewRecordObject() override;

protected:
    explicit CJetThrustForm(UINT idTemplate) : CAirplaneRowsForm(idTemplate, 615) {}
    CString RowText(const CTDbfObj* record) const override;
    int MaxRows() const override { return 7; }
    virtual const apx::core::CodeList& SettingList() const;
    virtual int LastValueField() const { return 7; }
};

class CJetThrustGeneralForm : public CJetThrustForm {
    DECLARE_DYNCREATE(CJetThrustGeneralForm)
public:
    CJetThrustGeneralForm();

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    CTDbfObj* NewRecordObject() override;

protected:
    explicit CJetThrustGeneralForm(UINT idTemplate) : CJetThrustForm(idTemplate) {}
    int MaxRows() const override { return 0; }
    const apx::core::CodeList& SettingList() const override;
    int LastValueField() const override { return 9; }
};

class CPropThrustForm : public CAirplaneRowsForm {
    DECLARE_DYNCREATE(CPropThrustForm)
public:
    CPropThrustForm();

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    CTDbfObj* NewRecordObject() override;

protected:
    CString RowText(const CTDbfObj* record) const override;
    int MaxRows() const override { return 2; }
};

class CFlapForm : public CAirplaneRowsForm {
    DECLARE_DYNCREATE(CFlapForm)
public:
    CFlapForm();

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    CTDbfObj* NewRecordObject() override;

protected:
    CString RowText(const CTDbfObj* record) const override;
    int MaxRows() const override { return 1 << 20; }
};
