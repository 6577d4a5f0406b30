#pragma once
// What the record forms of the operation tables of every aircraft family do alike. A family
// names its document and runway rows (using Doc, RwyRow); the rows, the aircraft and runway
// lists, the track code of an operation and the profile and aircraft documents are those of
// the document's family; the rest comes from OpsFormFamilyDefaults unless the family differs
// there.
// TOpsForm works one aircraft at a time and offers only the profiles the aircraft it stands
// for have for the chosen operation; TOpsRwyForm also works one runway end at a time,
// offers only the tracks of that runway and operation, and treats the overflight runway
// (always last in its list) as the one runway of overflights.
#include <vector>

#include "apx/app/views/apx_form_view.h"
#include "apx/operations/ops_profile_list_view.h"
#include "apx/operations/ops_rows.h"
#include "apx/res/ids.h"

class CComboBox;

namespace apx::operations {

// The civil operation list and aircraft combo texts cut to their first 12 characters.
struct OpsFormFamilyDefaults {
    static const core::CodeList& Operations() { return CivilOperationList(); }
    static CString AircraftOfText(const CString& text) { return StripToIdentifier(text); }
    // A track list holds the tracks of the selected runway for the form's operation.
    static constexpr bool kTracksOfOperation = true;
    // The document's tracks of the runway for the operation.
    template <class Doc>
    static void FillTracks(const Doc* doc, CComboBox* combo, const CString& runway, char code,
                           unsigned controlId);
};

template <class Family>
class TOpsForm : public CAPXFormView, public OpsProfileListView {
public:
    using Traits = Family;
    using Doc = typename Family::Doc;
    using DocFamily = typename Doc::Family;
    using Row = typename Doc::Row;

    static constexpr int kAircraftCombo = DocFamily::kAircraftCombo;
    static constexpr int kOperationCombo = IDC_OP_COMBO;

    explicit TOpsForm(UINT idTemplate) : CAPXFormView(idTemplate) {}

    // The current aircraft when the form's operation is `code`.
    virtual BOOL GetAircraftForOpType(CString& out, char code, BOOL* pIsSub) const;
    // The aircraft combo's selected text; false without a selection. pIsSub is false: only
    // the civil substitution entries (and groups) stand for other aircraft.
    virtual BOOL GetCurrentAircraft(CString& out, BOOL* pIsSub) const;
    // The code of the selected operation; 0 without one.
    virtual char GetOpCode() const;
    // An aircraft combo text reduced to the identifier it names, as the family reads its
    // texts.
    static CString StripToIdentifier(const CString& text) { return Family::AircraftOfText(text); }
    virtual int AircraftComboId() const { return kAircraftCombo; }
    virtual int ProfileComboId() const { return 673; }
    virtual void FillProfileList(int control);
    virtual void RefreshProfileSelection();
    virtual void EnableProfileControls();
    // Selects a code's entry of the operation combo.
    void SetOperationCombo(char code);
    // The profile list made of the profiles of these aircraft for the form's operation.
    void FillProfilesOf(int control, const std::vector<CString>& aircraft);

    // The documents' view of the profile list.
    std::vector<CString> AircraftShownFor(char code) const override;
    BOOL ReplaceProfileEntry(const char* oldText, const char* newText) override {
        return ReplaceComboString(ProfileComboId(), oldText, newText);
    }

    void OnInitialUpdate() override;
    void FillList(const CString* keyFilter) override;
    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;
    BOOL IsRecordOfView(const CTDbfObj* record) override;
    BOOL PrepareRecordForPaste(CTDbfObj* record) override;
    BOOL IsControlEnabled(CWnd* child, BOOL enable) override;
    void RevertRecord() override;
    // The aircraft list shows a row's aircraft, any other control the row's own text.
    void GetRecordText(CString& out, const CTDbfObj* record, int controlId) override;

protected:
    // The profile and aircraft documents are those of the form's document family.
    static const CStaticDoc* ProfileDoc();
    static bool IsProfileSender(const CDocument* sender);
    static bool IsAircraftSender(const CDocument* sender);
    Doc* FamilyDoc() const;
    // The identifier of the selected aircraft entry, read as the family reads its texts;
    // false without a selection.
    virtual bool CurrentAircraftId(CString& out) const;
    // The aircraft the selected entry stands for: the entry's own, unless the family's
    // entries stand for others.
    virtual std::vector<CString> CurrentAircraftIds() const;
    // Sets what the record list shows on the pattern; false when nothing is to be listed.
    virtual bool SetListPattern(Row& pattern);
    // Whether the profile document has a profile of an aircraft the current entry stands
    // for, for the row's operation.
    virtual bool CurrentAircraftHasProfile(const Row& row) const;
    // The combo's selected text; false without a selection.
    bool SelectedText(int id, CString& out) const;
    // Selects `text` in the combo, else the first entry.
    void SelectOrFirst(int id, const CString& text);
    // Refills a pick list from the related documents.
    virtual void FillPickList(int id);
    // Refills it keeping the selected entry (else the first).
    void RefillKeepingSelection(int id);
    // A profile replaced in its table (its operation changed, say): when the row on show
    // flies it, the operation and profile lists follow it; false otherwise.
    bool FollowReplacedProfile(const CTDbfObj& old, const CTDbfObj& replacement);

    void OnAircraftChange();
    void OnOperationChange();
    virtual void OnUpdateAddRecord(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()
};

template <class Family, class Base>
class TOpsRwyForm : public Base {
public:
    using Row = typename Base::Row;
    using RwyRow = typename Family::RwyRow;
    using CTDbfObj = core::CTDbfObj;
    using ChangeHint = app::ChangeHint;

    static constexpr int kRunwayCombo = Base::DocFamily::kRunwayCombo;
    static constexpr int kTrackCombo = IDC_TRACK_COMBO;

    explicit TOpsRwyForm(UINT idTemplate);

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
    // Track lists take the tracks of the selected runway (and operation, where the family
    // lists them by operation), profile lists the profiles of the selected operation.
    BOOL IsLookupControl(int id, const CTDbfObj* record) override;

    const CString& OverflightName() const { return m_overflightName; }
    const CString& OverflightRunway() const { return m_overflightRunway; }

protected:
    bool SetListPattern(Row& pattern) override;
    void FillPickList(int id) override;
    void OnRunwayChange();
    void OnUpdateAddRecord(CCmdUI* ui) override;
    DECLARE_MESSAGE_MAP()

private:
    CString m_overflightName;
    CString m_overflightRunway;
};

}  // namespace apx::operations
