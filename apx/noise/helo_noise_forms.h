#pragma once
// The record forms of the helicopter noise data. The identifier forms (noise identifiers,
// directivity identifiers) edit only the study's own identifiers. The row forms (NPD curves,
// directivity rows) list the rows of the identifier chosen in their identifier combo box,
// which also gives new and pasted rows their identifier.
#include <vector>

#include "apx/app/views/apx_form_view.h"

namespace apx::noise {
struct KeyedRowLayout;
class CTKeyedRow;
}  // namespace apx::noise

// The identifier forms: the identifier edit is enabled, and Delete and Cut are offered,
// only for a user record.
class CHeloIdForm : public CAPXFormView {
    DECLARE_DYNAMIC(CHeloIdForm)
public:
    CHeloIdForm(UINT idTemplate, int idEdit) : CAPXFormView(idTemplate), m_idEdit(idEdit) {}

    void OnInitialUpdate() override;
    BOOL IsControlEnabled(CWnd* child, BOOL enable) override;
    BOOL PrepareRecordForPaste(CTDbfObj* record) override { return PrepareCopyAs(record); }

protected:
    bool IsCurrentUserData() const;
    // The identifier edit into the key: 1 when empty.
    int ReadIdentifier(CTDbfObj* record);
    void ShowIdentifier(const CTDbfObj* record);
    void OnUpdateUserRecordCommand(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

    int m_idEdit;
};

class CHNoiseGroupForm : public CHeloIdForm {
    DECLARE_DYNCREATE(CHNoiseGroupForm)
public:
    CHNoiseGroupForm();

    void OnInitialUpdate() override;
    // Edits 838, 837, 839, 840, 841, 842 into fields 2 to 7; an empty one gives its field.
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
};

class CDirectivGroupForm : public CHeloIdForm {
    DECLARE_DYNCREATE(CDirectivGroupForm)
public:
    CDirectivGroupForm();

    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
};

// The row forms.
class CHeloRowsForm : public CAPXFormView {
    DECLARE_DYNAMIC(CHeloRowsForm)
public:
    struct Controls {
        int idCombo;
        std::vector<int> letterCombos;  // one per letter field, in field order
        int firstValueEdit;             // the value edits follow in field order
    };
    CHeloRowsForm(UINT idTemplate, const apx::noise::KeyedRowLayout& layout, Controls controls);

    void OnInitialUpdate() override;
    // Without a filter: the rows of the selected identifier (none selected: an empty list).
    void FillList(const CString* keyFilter) override;
    // Only the identifier document's changes, for the identifier combo box.
    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    void GetRecordText(CString& out, const CTDbfObj* record, int controlId) override;
    // The identifier and the values empty (the identifier comes from the combo box).
    CTDbfObj* NewRecordObject() override;
    BOOL IsRecordOfView(const CTDbfObj* record) override;
    // In a study table with an identifier selected, a pasted row takes that identifier.
    BOOL PrepareRecordForPaste(CTDbfObj* record) override;

    CString SelectedIdentifier() const;

protected:
    // The text of a row in the record list.
    virtual CString RowText(const apx::noise::CTKeyedRow& row) const = 0;
    // Whether a record's controls are editable.
    virtual bool IsEditable(const CTDbfObj* record) const;
    // The letter combo boxes set to their first entry when no record is shown.
    virtual bool ResetsLetterCombo(int index) const;
    void OnIdentifierChange();
    void OnUpdateAddRecord(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

    const apx::noise::KeyedRowLayout& m_layout;
    Controls m_controls;
};

class CHNoiseForm : public CHeloRowsForm {
    DECLARE_DYNCREATE(CHNoiseForm)
public:
    CHNoiseForm();
    // None without an identifier to choose (IDS_NO_NOISE_GROUP).
    CTDbfObj* NewRecordObject() override;

protected:
    CString RowText(const apx::noise::CTKeyedRow& row) const override;
    DECLARE_MESSAGE_MAP()
};

class CDirectivForm : public CHeloRowsForm {
    DECLARE_DYNCREATE(CDirectivForm)
public:
    CDirectivForm();

protected:
    // "<ground type>-<mode>".
    CString RowText(const apx::noise::CTKeyedRow& row) const override;
    // A new row is editable too.
    bool IsEditable(const CTDbfObj* record) const override;
    bool ResetsLetterCombo(int index) const override { return index == 0; }
    DECLARE_MESSAGE_MAP()
};
