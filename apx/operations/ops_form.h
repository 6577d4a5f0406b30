#pragma once
// The record form bases of the civil operation tables. They work one aircraft (or
// substitution) at a time: COpsForm lists the rows of the chosen aircraft and offers only
// the profiles that aircraft has for the chosen operation; COpsRwyForm also works one
// runway end at a time, offers only the tracks of that runway and operation, and treats the
// overflight runway (always last in its list) as the one runway of overflights.
#include <vector>

#include "apx/app/views/apx_form_view.h"

class COpsDoc;
namespace apx::operations {
class CTDbfOps;
}

class COpsForm : public CAPXFormView {
    DECLARE_DYNAMIC(COpsForm)
public:
    static constexpr int kAircraftCombo = 651;
    static constexpr int kOperationCombo = 485;
    static constexpr int kOperationLabel = 635;
    static constexpr int kProfileLabel = 636;

    explicit COpsForm(UINT idTemplate) : CAPXFormView(idTemplate) {}

    // The current aircraft when the form's operation is `code`.
    virtual BOOL GetAircraftForOpType(CString& out, char code, BOOL* pIsSub) const;
    // The aircraft combo's selected text; pIsSub when it names a substitution.
    virtual BOOL GetCurrentAircraft(CString& out, BOOL* pIsSub) const;
    // The code of the selected operation; 0 without one.
    virtual char GetOpCode() const;
    virtual int ProfileComboId() const { return 673; }
    virtual void FillProfileList(int control);
    virtual void FillSubstitutionProfileList(int control);
    virtual void RefreshProfileSelection();
    virtual void EnableProfileControls();
    // Selects a code's entry of the operation combo.
    void SetOperationCombo(char code);

    void OnInitialUpdate() override;
    void FillList(const CString* keyFilter) override;
    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;
    // A substitution renamed (its entry replaced) or given other aircraft (its profiles).
    BOOL OnSubstitutionHint(CDocument* sender, ChangeHint* hint);
    // The profile list made of the profiles of these aircraft for the form's operation.
    void FillProfilesOf(int control, const std::vector<CString>& aircraft);
    void GetRecordText(CString& out, const CTDbfObj* record, int controlId) override;
    BOOL IsRecordOfView(const CTDbfObj* record) override;
    BOOL PrepareRecordForPaste(CTDbfObj* record) override;
    BOOL IsControlEnabled(CWnd* child, BOOL enable) override;
    void RevertRecord() override;

protected:
    COpsDoc* OpsDoc() const;
    // Sets what the record list shows on the pattern; false when nothing is to be listed.
    virtual bool SetListPattern(apx::operations::CTDbfOps& pattern);
    // Whether the profile document has a profile of the current aircraft (any of a
    // substitution's) for the row's operation.
    bool CurrentAircraftHasProfile(const apx::operations::CTDbfOps& row) const;
    // The combo's selected text; false without a selection.
    bool SelectedText(int id, CString& out) const;
    // Selects `text` in the combo, else the first entry.
    void SelectOrFirst(int id, const CString& text);
    // Refills a pick list from the related documents.
    virtual void FillPickList(int id);
    // Refills it keeping the selected entry (else the first).
    void RefillKeepingSelection(int id);

    void OnAircraftChange();
    void OnOperationChange();
    virtual void OnUpdateAddRecord(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()
};

class COpsRwyForm : public COpsForm {
    DECLARE_DYNAMIC(COpsRwyForm)
public:
    static constexpr int kRunwayCombo = 677;
    static constexpr int kTrackCombo = 679;
    static constexpr int kTrackLabel = 638;

    explicit COpsRwyForm(UINT idTemplate);

    virtual void FillTrackList(int control);
    void RefreshProfileSelection() override;
    void EnableProfileControls() override;
    // The overflight runway selected: OVF offered, selected and locked; else not offered.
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
    // Track lists take the tracks of the selected runway and operation, profile lists the
    // profiles of the selected operation.
    BOOL IsLookupControl(int id, const CTDbfObj* record) override;

    const CString& OverflightName() const { return m_overflightName; }
    const CString& OverflightRunway() const { return m_overflightRunway; }

protected:
    bool SetListPattern(apx::operations::CTDbfOps& pattern) override;
    void FillPickList(int id) override;
    void OnRunwayChange();
    void OnUpdateAddRecord(CCmdUI* ui) override;
    DECLARE_MESSAGE_MAP()

private:
    CString m_overflightName;
    CString m_overflightRunway;
};
