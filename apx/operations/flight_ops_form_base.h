#pragma once
// What the record forms of the civil and military flight operations do alike: the rows of
// one aircraft and runway end, each an operation, profile, track and the day, evening and
// night counts.
#include "apx/app/views/apx_form_view.h"
#include "apx/res/ids.h"

namespace apx::operations {

template <class Base, class Row>
class TFlightOpsForm : public Base {
public:
    using CTDbfObj = core::CTDbfObj;
    static constexpr int kDayEdit = IDC_DAY_OPS;
    static constexpr int kEveningEdit = IDC_EVENING_OPS;
    static constexpr int kNightEdit = IDC_NIGHT_OPS;
    static constexpr int kCountEdits[] = {kDayEdit, kEveningEdit, kNightEdit};

    // `noAirplaneId`: the message of a new row with no aircraft to name.
    TFlightOpsForm(UINT idTemplate, unsigned noAirplaneId) : Base(idTemplate), m_noAirplaneId(noAirplaneId) {}

    void OnInitialUpdate() override;
    void ShowRecord(CTDbfObj* record) override;
    int ValidateRecord(CTDbfObj* record) override;
    // The selected aircraft and runway (else the first), the form's operation and an empty
    // day count; none without an aircraft or runway end to name.
    CTDbfObj* NewRecordObject() override;
    BOOL IsRecordOfView(const CTDbfObj* record) override;
    BOOL PrepareRecordForPaste(CTDbfObj* record) override;

protected:
    // Whether showing a row refills the profile and track lists, given the operation shown
    // before it: every row does, unless the family says otherwise.
    virtual bool RefillsListsFor(char /*shownBefore*/, const Row& /*row*/) const { return true; }

private:
    unsigned m_noAirplaneId;
};

}  // namespace apx::operations
