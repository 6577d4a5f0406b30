#pragma once
// CAprtOpsForm: the record form of the airport operations (dialog 116): the rows of one
// aircraft of the chosen kind, each an operation and profile stage with the day, evening and
// night operations. The stage list offers the stages of the aircraft's profiles for the
// chosen operation.
#include "apx/app/views/apx_form_view.h"
#include "apx/res/ids.h"

class COpsAprtDoc;
namespace apx::operations {
class CTAprtOp;
}

class CAprtOpsForm : public CAPXFormView {
    DECLARE_DYNCREATE(CAprtOpsForm)
public:
    static constexpr int kAircraftCombo = IDC_APRT_ACFT;
    static constexpr int kOperationCombo = IDC_APRT_OP;
    static constexpr int kStageCombo = IDC_APRT_STAGE;
    static constexpr int kDayEdit = IDC_APRT_DAY;
    static constexpr int kEveningEdit = IDC_APRT_EVENING;
    static constexpr int kNightEdit = IDC_APRT_NIGHT;

    CAprtOpsForm();

    // The current aircraft when the form's operation is `code`.
    virtual BOOL GetAircraftForOpType(CString& out, char code, BOOL* pIsSub) const;
    // The aircraft combo's selected text; pIsSub when it names a substitution.
    virtual BOOL GetCurrentAircraft(CString& out, BOOL* pIsSub) const;
    // The selected operation's code in the list of the chosen kind; 0 without one.
    virtual char GetOpCode() const;
    // The selected kind: 0 civil, 1 military, 2 helicopter.
    int GetKind() const;

    void OnInitialUpdate() override;
    void FillList(const CString* keyFilter) override;
    void ShowRecord(CTDbfObj* record) override;
    int ValidateRecord(CTDbfObj* record) override;
    // The current aircraft and operation and an empty day count; none without an aircraft.
    CTDbfObj* NewRecordObject() override;
    void GetRecordText(CString& out, const CTDbfObj* record, int controlId) override;
    BOOL IsRecordOfView(const CTDbfObj* record) override;
    // Pasted rows never join this table.
    BOOL PrepareRecordForPaste(CTDbfObj*) override { return FALSE; }
    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;

protected:
    COpsAprtDoc* AprtDoc() const;
    bool SelectedText(int id, CString& out) const;
    void SelectOrFirst(int id, const CString& text);
    // The aircraft list's entry of the row's aircraft.
    void AircraftEntry(CString& out, const apx::operations::CTAprtOp& row) const;
    void FillAircraftList();
    void FillOperationList();
    void FillStageList();
    void OnAircraftChange();
    void OnOperationChange();
    void OnTypeChange();
    DECLARE_MESSAGE_MAP()
};
