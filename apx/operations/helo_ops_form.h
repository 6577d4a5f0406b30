#pragma once
// The record form bases of the helicopter operation tables. They work one helicopter (or
// group) at a time: CHOpsForm lists its rows and offers only the profiles it has for the
// chosen helicopter operation; COpsHelipadForm also works one helipad at a time, offers
// only the tracks of that helipad and operation, and treats the overflight helipad (always
// last in its list) as the one helipad of overflights.
#include <vector>

#include "apx/app/views/apx_form_view.h"

class CHOpsDoc;
namespace apx::operations {
class CTDbfOps;
}

class CHOpsForm : public CAPXFormView {
    DECLARE_DYNAMIC(CHOpsForm)
public:
    static constexpr int kHelicopterCombo = 871;
    static constexpr int kOperationCombo = 485;
    static constexpr int kProfileLabel = 636;

    explicit CHOpsForm(UINT idTemplate) : CAPXFormView(idTemplate) {}

    // The current helicopter when the form's operation is `code`.
    virtual BOOL GetAircraftForOpType(CString& out, char code, BOOL* pIsSub) const;
    // The helicopter combo's selected text; never a substitution.
    virtual BOOL GetCurrentAircraft(CString& out, BOOL* pIsSub) const;
    // A helicopter combo text of exactly 12 characters; any other gives no identifier.
    static CString StripToIdentifier(const CString& text);
    // The code of the selected helicopter operation; 0 without one.
    virtual char GetOpCode() const;
    virtual int ProfileComboId() const { return 673; }
    virtual void FillProfileList(int control);
    virtual void RefreshProfileSelection();
    virtual void EnableProfileControls();
    // Selects a code's entry of the operation combo.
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
    CHOpsDoc* OpsDoc() const;
    // Sets what the record list shows on the pattern; false when nothing is to be listed.
    virtual bool SetListPattern(apx::operations::CTDbfOps& pattern);
    // The helicopters the form's current key stands for: the selected one, or a group's.
    virtual std::vector<CString> CurrentHelicopters() const;
    // The profile list made of the profiles of these helicopters for the form's operation.
    void FillProfilesOf(int control, const std::vector<CString>& helicopters);
    bool SelectedText(int id, CString& out) const;
    void SelectOrFirst(int id, const CString& text);
    virtual void FillPickList(int id);
    void RefillKeepingSelection(int id);

    void OnHelicopterChange();
    void OnOperationChange();
    virtual void OnUpdateAddRecord(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()
};

class COpsHelipadForm : public CHOpsForm {
    DECLARE_DYNAMIC(COpsHelipadForm)
public:
    static constexpr int kHelipadCombo = 884;
    static constexpr int kTrackCombo = 679;
    static constexpr int kTrackLabel = 638;

    explicit COpsHelipadForm(UINT idTemplate);

    virtual void FillTrackList(int control);
    void RefreshProfileSelection() override;
    void EnableProfileControls() override;
    // The overflight helipad selected: OVF offered, selected and locked; else not offered.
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
    // Track lists take the tracks of the selected helipad, profile lists the profiles of the
    // selected operation.
    BOOL IsLookupControl(int id, const CTDbfObj* record) override;

    const CString& OverflightName() const { return m_overflightName; }
    const CString& OverflightHelipad() const { return m_overflightHelipad; }

protected:
    bool SetListPattern(apx::operations::CTDbfOps& pattern) override;
    void FillPickList(int id) override;
    // Fills the helipad combo, the overflight helipad last, and selects the first.
    void FillHelipads();
    void OnHelipadChange();
    void OnUpdateAddRecord(CCmdUI* ui) override;
    DECLARE_MESSAGE_MAP()

private:
    CString m_overflightName;
    CString m_overflightHelipad;
};
