/*
 * Defines the members of the group percents form template, which ties a group list, the family's
 * site list, the base form's operation and track lists, a group profile list and three percent
 * edits to one row type. OnInitialUpdate fills the group list before the base form initializes.
 * ShowRecord pushes a row into the controls, and ValidateRecord reads them back in key order,
 * returning the number of the failing field. NewRecordObject seeds a row from the current
 * selections, and OnLookupHint keeps the group and profile lists current when the groups document
 * changes.
 */
#pragma once
// The members of the group percents form template; included where a family instantiates it.
#include "apx/app/documents/groups_doc.h"
#include "apx/app/views/template_message_map.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/flight_op_fields.h"
#include "apx/operations/group_pct_form_base.h"
#include "apx/operations/group_pct_row.h"
#include "apx/operations/ops_form_support.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

namespace apx::operations {

namespace group_pct_form {
// Each percent of a new row starts from this text, so a new row gives its whole share to its route
// in every period.
inline constexpr const char* kFullShare = "100";
}  // namespace group_pct_form

// A selection change in the group list goes to OnGroupChange; every other message falls through to
// the base form's map.
BEGIN_TEMPLATE_MESSAGE_MAP((class Base, class Family), (TGroupPctForm<Base, Family>), (Base))
ON_CBN_SELCHANGE(kGroupCombo, OnGroupChange)
END_MESSAGE_MAP()

template <class Base, class Family>
std::vector<CString> TGroupPctForm<Base, Family>::CurrentAircraftIds() const {
    // Only families that name a GroupDoc read the group's aircraft from it; the civil family falls
    // back on the base form's list.
    if constexpr (requires { typename Family::GroupDoc; }) {
        CString group;
        std::vector<CString> aircraft;
        const auto* doc = dynamic_cast<const typename Family::GroupDoc*>(this->GetDocument());
        // Without that document or a selected group, the list comes back empty.
        if (doc != nullptr && this->GetCurrentAircraft(group, nullptr))
            doc->GetGroupAircraft(aircraft, group);
        return aircraft;
    } else {
        return Base::CurrentAircraftIds();
    }
}

template <class Base, class Family>
void TGroupPctForm<Base, Family>::OnInitialUpdate() {
    // Each percent edit is limited to the width of the percent format.
    for (int id : kPercentEdits)
        this->template GetDlgItemAs<CEdit>(id).LimitText(PercentFormat().GetWidth());
    auto& groups = this->template GetDlgItemAs<CComboBox>(kGroupCombo);
    if (auto* doc = GroupPctDoc()) doc->FillKeyCombo(&groups, nullptr, kGroupCombo);
    // The first group is selected, or none when the list is empty, before the base form
    // initializes.
    groups.SetCurSel(groups.GetCount() > 0 ? 0 : -1);
    Base::OnInitialUpdate();
    // ShowRecord calls ApplyOverflight only for a row, so when there is no current record it is
    // called here.
    if (this->GetCurrentRecord() == nullptr) this->ApplyOverflight();
}

template <class Base, class Family>
void TGroupPctForm<Base, Family>::ShowRecord(CTDbfObj* record) {
    // A null argument shows the current record; no record, or one not of the family's row type,
    // blanks the key and percent controls.
    auto* row = dynamic_cast<Row*>(record != nullptr ? record : this->GetCurrentRecord());
    if (row == nullptr) {
        ShowNoPeriodRow(this,
                        {kGroupCombo, kGroupProfileCombo, static_cast<int>(Base::kTrackCombo)},
                        kPercentEdits);
        CAPXFormView::ShowRecord(record);
        this->EnableProfileControls();
        return;
    }
    auto& sites = this->template GetDlgItemAs<CComboBox>(Family::kSiteCombo);
    // FindStringExact gives -1 for an unlisted runway, which leaves the site list without a
    // selection.
    sites.SetCurSel(sites.FindStringExact(-1, row->runway));
    // The operation before the change is kept so the profile and track lists are refilled only
    // when the row's operation differs or the profile list is still empty.
    const char before = this->GetOpCode();
    CAPXFormView::ShowRecord(record);
    this->ApplyOverflight();
    this->SetOperationCombo(row->opCode);
    if (this->GetOpCode() != before ||
        this->template GetDlgItemAs<CComboBox>(kGroupProfileCombo).GetCount() == 0) {
        this->FillProfileList(kGroupProfileCombo);
        this->FillTrackList(Base::kTrackCombo);
    }
    this->SelectOrFirst(kGroupProfileCombo, row->profile);
    this->SelectOrFirst(Base::kTrackCombo, row->track);
    this->EnableProfileControls();
    ShowPeriodTexts(this, kPercentEdits, row->day, row->evening, row->night);
}

template <class Base, class Family>
int TGroupPctForm<Base, Family>::ValidateRecord(CTDbfObj* record) {
    // The caller must pass a row of the family's type, because this cast is not checked.
    auto* row = static_cast<Row*>(record);
    CString text;
    // A missing selection returns the number of that key part: 1 group, 2 runway, 3 operation, 4
    // track, 5 profile; percent errors report from field 6 on.
    if (!this->SelectedText(kGroupCombo, text)) return 1;
    row->SetAircraft(text);
    if (!this->SelectedText(Family::kSiteCombo, text)) return 2;
    row->runway = text;
    const char code = this->GetOpCode();
    // A code of 0 means no operation is selected.
    if (code == 0) return 3;
    row->opCode = code;
    if (!this->SelectedText(Base::kTrackCombo, text)) return 4;
    row->track = text;
    if (!this->SelectedText(kGroupProfileCombo, text)) return 5;
    row->profile = text;
    if (const int field = ReadPeriodTexts(this, kPercentEdits, row->day, row->evening, row->night,
                                          kGroupPctDayField))
        return field;
    // Fields are assigned as they are read, so a failed check leaves the row partly filled and not
    // normalized.
    row->Normalize(true);
    return 0;
}

template <class Base, class Family>
core::CTDbfObj* TGroupPctForm<Base, Family>::NewRecordObject() {
    const auto& groups = this->template GetDlgItemAs<CComboBox>(kGroupCombo);
    const auto& sites = this->template GetDlgItemAs<CComboBox>(Family::kSiteCombo);
    const CStaticDoc* doc = this->GetTableDoc();
    // A new row needs both a group and a site; when both lists are empty, the message names the
    // missing group.
    if (groups.GetCount() == 0 || sites.GetCount() == 0) {
        if (doc != nullptr)
            doc->ShowDocError(groups.GetCount() == 0 ? Family::kNoGroup : IDS_NO_RUNWAY_END,
                              IDS_INPUT_ERROR, nullptr);
        return nullptr;
    }
    // The base form creates the row; one of another type yields none.
    auto* row = dynamic_cast<Row*>(CAPXFormView::NewRecordObject());
    if (row == nullptr) return nullptr;
    row->SetAircraft(SelectedOrFirstEntry(groups));
    row->runway = SelectedOrFirstEntry(sites);
    // Without a selected operation, the row keeps the code the base form gave it.
    if (const char code = this->GetOpCode(); code != 0) row->opCode = code;
    // The track is blanks at the full track id width, so the user must still pick a track.
    row->track = CString(' ', kTrackIdWidth);
    row->day = row->evening = row->night = group_pct_form::kFullShare;
    return row;
}

template <class Base, class Family>
void TGroupPctForm<Base, Family>::GetRecordText(CString& out, const CTDbfObj* record,
                                                int controlId) {
    const auto* row = dynamic_cast<const Row*>(record);
    // Both the group list and the family's aircraft list show the row's group, since the key text
    // that names an aircraft elsewhere names a group here.
    if (row != nullptr && (controlId == kGroupCombo || controlId == Family::kAircraftCombo))
        out = row->Group();
    else
        Base::GetRecordText(out, record, controlId);
}

template <class Base, class Family>
BOOL TGroupPctForm<Base, Family>::IsLookupControl(int id, const CTDbfObj* record) {
    // The group list is a lookup control in addition to those the base form names.
    return id == kGroupCombo ? TRUE : Base::IsLookupControl(id, record);
}

template <class Base, class Family>
BOOL TGroupPctForm<Base, Family>::IsRecordOfView(const CTDbfObj* record) {
    // A record belongs to the form only if it is the family's row type and the base form also
    // accepts it.
    return dynamic_cast<const Row*>(record) != nullptr && Base::IsRecordOfView(record);
}

template <class Base, class Family>
BOOL TGroupPctForm<Base, Family>::PrepareRecordForPaste(CTDbfObj* record) {
    // Pasting follows the same rule: the family's row type, and then the base form's own
    // preparation.
    return dynamic_cast<const Row*>(record) != nullptr && Base::PrepareRecordForPaste(record);
}

template <class Base, class Family>
BOOL TGroupPctForm<Base, Family>::OnLookupHint(CDocument* sender, ChangeHint* hint) {
    // Only hints from the groups document are handled here; all others go to the base form.
    if (dynamic_cast<CGroupsDoc*>(sender) == nullptr) return Base::OnLookupHint(sender, hint);
    CString selected;
    // The selection is saved before the list changes, so it can be restored, or the first group
    // chosen if it is gone.
    this->SelectedText(kGroupCombo, selected);
    auto& groups = this->template GetDlgItemAs<CComboBox>(kGroupCombo);
    // A deletion hint that carries a row of the family removes just that group's entry; any other
    // hint refills the whole list from the document.
    const auto* gone = hint != nullptr && hint->kind == ChangeHint::kDeleted
                           ? dynamic_cast<const Row*>(hint->record)
                           : nullptr;
    if (gone != nullptr) {
        // The group's last aircraft is still stored while the deletion is passed on.
        const int at = groups.FindStringExact(-1, gone->Group());
        if (at >= 0) groups.DeleteString(static_cast<UINT>(at));
    } else if (auto* doc = GroupPctDoc()) {
        doc->FillKeyCombo(&groups, nullptr, kGroupCombo);
    }
    this->SelectOrFirst(kGroupCombo, selected);
    CString profile;
    this->SelectedText(kGroupProfileCombo, profile);
    // The profile list is rebuilt because the group's aircraft may have changed, and the earlier
    // profile is kept when it is still offered.
    this->FillProfileList(kGroupProfileCombo);
    this->SelectOrFirst(kGroupProfileCombo, profile);
    this->EnableProfileControls();
    // TRUE is returned for every hint from the groups document.
    return TRUE;
}

template <class Base, class Family>
void TGroupPctForm<Base, Family>::OnGroupChange() {
    // The group change goes through the base lookup handling before the profile controls are
    // enabled for the new group.
    this->OnLookupComboChange(kGroupCombo, TRUE);
    this->EnableProfileControls();
}

}  // namespace apx::operations
