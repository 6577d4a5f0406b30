#pragma once
// What the record forms of the group percents tables do alike, whichever family of groups
// they name: the rows of one group and runway end (or helipad), each an operation, profile
// and track with the day, evening and night percents of the group's operations that fly
// them. The profile list offers the profiles of every aircraft of the group. A family gives:
//   using Row, Doc;                       // the text row and the bases' document
//   static constexpr int kSiteCombo;      // the runway (or helipad) list
//   static constexpr int kAircraftCombo;  // the bases' aircraft list, read as the group
//                                         // (GroupPctFormTraits gives the civil one)
//   static constexpr unsigned kNoGroup;   // the message of a new row without a group
//   static constexpr UINT kDialog;        // the form's dialog
//   using GroupDoc;                       // the group percents document, where the
//                                         // bases do not reach the group's aircraft
#include <vector>

#include "apx/app/views/apx_form_view.h"
#include "apx/res/ids.h"

namespace apx::operations {

// The bases' aircraft list read as the group, unless the family names another.
template <class RowT, class DocT>
struct GroupPctFormTraits {
    using Row = RowT;
    using Doc = DocT;
    static constexpr int kAircraftCombo = IDC_OPS_ACFT_COMBO;
};

template <class Base, class Family>
class TGroupPctForm : public Base {
public:
    using Row = typename Family::Row;
    using CTDbfObj = core::CTDbfObj;
    using ChangeHint = app::ChangeHint;

    static constexpr int kGroupCombo = IDC_GROUP_COMBO;
    static constexpr int kGroupProfileCombo = IDC_GROUP_PROFILE_COMBO;
    static constexpr int kDayEdit = IDC_DAY_PERCENT;
    static constexpr int kEveningEdit = IDC_EVENING_PERCENT;
    static constexpr int kNightEdit = IDC_NIGHT_PERCENT;
    static constexpr int kPercentEdits[] = {kDayEdit, kEveningEdit, kNightEdit};

    TGroupPctForm() : Base(Family::kDialog) {}

    // The selected group, which always stands for several aircraft.
    BOOL GetCurrentAircraft(CString& out, BOOL* pIsSub) const override {
        if (pIsSub != nullptr) *pIsSub = TRUE;
        return this->SelectedText(kGroupCombo, out) ? TRUE : FALSE;
    }
    int ProfileComboId() const override { return kGroupProfileCombo; }
    // Whichever profile list is asked for, the group's.
    void FillProfileList(int) override { Base::FillProfileList(kGroupProfileCombo); }

    void OnInitialUpdate() override;
    void ShowRecord(CTDbfObj* record) override;
    int ValidateRecord(CTDbfObj* record) override;
    // The selected group and runway (else the first), the form's operation, a blank track and
    // percents of 100; none without a group or runway end to name.
    CTDbfObj* NewRecordObject() override;
    void GetRecordText(CString& out, const CTDbfObj* record, int controlId) override;
    BOOL IsLookupControl(int id, const CTDbfObj* record) override;
    BOOL IsRecordOfView(const CTDbfObj* record) override;
    BOOL PrepareRecordForPaste(CTDbfObj* record) override;
    // The group assignment's hints refill the group list, or drop a group that lost its
    // last aircraft, and refill the profile list.
    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;

protected:
    typename Family::Doc* GroupPctDoc() const {
        return dynamic_cast<typename Family::Doc*>(this->GetDocument());
    }
    // The aircraft of the selected group, from the family's group document; the civil bases
    // reach them through the substitution operations the civil group document answers.
    std::vector<CString> CurrentAircraftIds() const override;
    void OnGroupChange();
    DECLARE_MESSAGE_MAP()
};

}  // namespace apx::operations
