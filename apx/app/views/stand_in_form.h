#pragma once
// Stand-in record forms. Until a family's form is linked into the program, each form class
// of the template table is a generic record form under that class name, made from its
// table's fields: the record list on the left and, per field, a label and an edit. It
// refuses a number that does not fit its field's width and decimals (and an empty first
// field of a table identified by it) and pastes nothing. Over a family's own document,
// whose records it cannot fill, it shows the records read-only.
#include "apx/app/views/apx_form_view.h"
#include "platform/base/resources.h"

class CStandInForm : public CAPXFormView {
    DECLARE_DYNAMIC(CStandInForm)
public:
    CStandInForm();

    // The edit of field n (from 1).
    static int FieldControlId(int field) { return kRecordList + field; }

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    // The first field without its blanks; rows of a table not identified by its first field
    // add their number.
    void GetRecordText(CString& out, const CTDbfObj* record, int controlId) override;
    BOOL IsControlEnabled(CWnd* child, BOOL enable) override;

protected:
    const DlgTemplate* GetFormTemplate(CCreateContext* context) override;

private:
    // The field as the file holds it: right-aligned numbers, padded texts; false when the
    // text does not fit the field.
    bool FieldText(int field, const CString& typed, CString& out) const;
    bool IsEditable() const;

    DlgTemplate m_template;
};

namespace apx::app {

// Registers a stand-in for each form class of the template table that no library has
// registered; called after every library's registration. Calling it again changes nothing.
void RegisterStandInForms();
bool IsStandInForm(const CRuntimeClass* cls);

}  // namespace apx::app
