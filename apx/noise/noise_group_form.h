#pragma once
// CNoiseGroupForm: the record form of the civil noise identifiers. Only the study's own
// identifiers are edited; a committed identifier keeps its thrust setting type. A class
// number that no standard entry carries is shown as a user entry and kept on commit.
#include "apx/app/views/apx_form_view.h"
#include "apx/noise/npd_codes.h"

class CNoiseGroupForm : public CAPXFormView {
    DECLARE_DYNCREATE(CNoiseGroupForm)
public:
    CNoiseGroupForm();

    void OnInitialUpdate() override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    // The new record's key is empty, not the placeholder.
    CTDbfObj* NewRecordObject() override;
    BOOL PrepareRecordForPaste(CTDbfObj* record) override { return PrepareCopyAs(record); }
    BOOL IsControlEnabled(CWnd* child, BOOL enable) override;

protected:
    // The military twin: its dialog and family. Its identifiers may leave both the approach
    // and the departure class at "000_None".
    CNoiseGroupForm(UINT dialogId, apx::noise::NpdFamily family);
    void OnUpdateUserRecordCommand(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    // Selects the entry of `number` in a class combo; with none, the first entry for a new
    // record, else the user entry `userText` (appended, after the previous one is removed)
    // or, without a user text, the last entry.
    void SelectClass(int id, int number, bool isNew, const char* userText);
    // The class text of a class combo's selection, or the record's own for the user entry
    // (none without a user text); false without a selection.
    bool ReadClass(int id, const char* userText, CString& text);
    bool IsCurrentUserData() const;

    apx::noise::NpdFamily m_family;
};
