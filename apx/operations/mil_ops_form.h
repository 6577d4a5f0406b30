#pragma once
// The record form bases of the military operation tables. They work one military airplane
// (or group) at a time: CMilOpsForm lists its rows and offers only the military profiles
// it has for the chosen operation; CMilOpsRwyForm also works one runway end at a time,
// offers only the tracks of that runway and operation, and treats the overflight runway
// (always last in its list) as the one runway of overflights.
#include "apx/app/views/apx_form_view.h"

class CMilOpsDoc;
namespace apx::operations {
class CTDbfMilOps;
}

class CMilOpsForm : public CAPXFormView {
    DECLARE_DYNAMIC(CMilOpsForm)
public:
    static constexpr int kAircraftCombo = 651;
    static constexpr int kOperationCombo = 485;
    static constexpr int kProfileLabel = 636;

    explicit CMilOpsForm(UINT idTemplate) : CAPXFormView(idTemplate) {}

    // The current aircraft when the form's operation is `code`.
    virtual BOOL GetAircraftForOpType(CString& out, char code) const;
    // The aircraft combo's selected text, a bare identifier.
    virtual BOOL GetCurrentAircraft(CString& out) const;
    // The code of the selected operation; 0 without one.
    virtual char GetOpCode() const;
    virtual CString StripToIdentifier(const CString& text) const;
    virtual int AircraftComboId() const { return kAircraftCombo; }
    virtual int ProfileComboId() const { return 673; }
    virtual void FillProfileList(int control);
    virtual void RefreshProfileSelection();
    virtual void EnableProfileControls();
    void SetOperationCombo(char code);

    void OnInitialUpdate() override;
    void FillList(const CString* keyFilter) override;
    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;
    void GetRecordText(CString& out, const CTDbfObj* record, int controlId) override;
    BOOL IsRecordOfView(const CTDbfObj* record) override;
    BOOL PrepareRecordForPaste(CTDbfObj* record) override;
    BOOL IsControlEnabled(CWnd* child, BOOL enable) override;
    void RevertRecord() override;

protected:
    CMilOpsDoc* MilOpsDoc() const;
    // Sets what the record list shows on the pattern; false when nothing is to be listed.
    virtual bool SetListPattern(apx::operations::CTDbfMilOps& pattern);
    // Whether the military profile document has a profile of the current aircraft for the
    // row's operation.
    virtual bool CurrentAircraftHasProfile(const apx::operations::CTDbfMilOps& row) const;
    bool SelectedText(int id, CString& out) const;
    void SelectOrFirst(int id, const CString& text);
    virtual void FillPickList(int id);
    void RefillKeepingSelection(int id);
    // The military profile document adds the aircraft's profiles for the operation.
    void AddProfilesOf(CComboBox* combo, const CString& aircraft, char code, int control);

    void OnAircraftChange();
    void OnOperationChange();
    virtual void OnUpdateAddRecord(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()
};

class CMilOpsRwyForm : public CMilOpsForm {
    DECLARE_DYNAMIC(CMilOpsRwyForm)
public:
    static constexpr int kRunwayCombo = 677;
    static constexpr int kTrackCombo = 679;
    static constexpr int kTrackLabel = 638;

    explicit CMilOpsRwyForm(UINT idTemplate);

    virtual void FillTrackList(int control);
    void RefreshProfileSelection() override;
    void EnableProfileControls() override;
    void ApplyOverflight();
    bool IsOverflightSelected() const;

    void OnInitialUpdate() override;
    void FillList(const CString* keyFilter) override;
    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;
    BOOL ReplaceComboString(int id, const char* oldText, const char* newText) override;
    void GetRecordText(CString& out, const CTDbfObj* record, int controlId) override;
    BOOL IsRecordOfView(const CTDbfObj* record) override;
    BOOL PrepareRecordForPaste(CTDbfObj* record) override;
    BOOL IsControlEnabled(CWnd* child, BOOL enable) override;

    const CString& OverflightName() const { return m_overflightName; }
    const CString& OverflightRunway() const { return m_overflightRunway; }

protected:
    bool SetListPattern(apx::operations::CTDbfMilOps& pattern) override;
    void FillPickList(int id) override;
    void OnRunwayChange();
    void OnUpdateAddRecord(CCmdUI* ui) override;
    DECLARE_MESSAGE_MAP()

private:
    CString m_overflightName;
    CString m_overflightRunway;
};
