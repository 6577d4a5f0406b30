/*
 * Sends Add, Delete, Cut and Paste through EditingAllowed or AddingAllowed before the base view
 * acts. While editing is not allowed, the matching commands are greyed.
 */
#include "apx/airport/layout_form.h"

#include "apx/res/ids.h"

IMPLEMENT_DYNAMIC(CLayoutForm, CAPXFormView)

BEGIN_MESSAGE_MAP(CLayoutForm, CAPXFormView)
ON_UPDATE_COMMAND_UI(ID_EDIT_ADD_RECORD, OnUpdateAddRecord)
ON_UPDATE_COMMAND_UI(ID_EDIT_DELETE_RECORDS, OnUpdateEditRecords)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditRecords)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdatePasteRecords)
END_MESSAGE_MAP()

void CLayoutForm::AddRecord() {
    if (AddingAllowed()) CAPXFormView::AddRecord();
}

void CLayoutForm::DeleteRecords() {
    if (EditingAllowed()) CAPXFormView::DeleteRecords();
}

void CLayoutForm::CutRecords() {
    if (EditingAllowed()) CAPXFormView::CutRecords();
}

void CLayoutForm::PasteRecords() {
    if (EditingAllowed()) CAPXFormView::PasteRecords();
}

// The Add command's state follows EditingAllowed; AddingAllowed only gates the action in
// AddRecord.
void CLayoutForm::OnUpdateAddRecord(CCmdUI* ui) { ui->Enable(EditingAllowed()); }

// When editing is allowed, the base's record-command rule decides the state.
void CLayoutForm::OnUpdateEditRecords(CCmdUI* ui) {
    if (EditingAllowed())
        OnUpdateRecordCommand(ui);
    else
        ui->Enable(FALSE);
}

void CLayoutForm::OnUpdatePasteRecords(CCmdUI* ui) {
    if (EditingAllowed())
        OnUpdatePaste(ui);
    else
        ui->Enable(FALSE);
}
