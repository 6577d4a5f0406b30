#include "apx/operations/mil_flight_ops_form.h"

#include "apx/airport/track_record.h"
#include "apx/operations/flight_ops_form_base_impl.h"
#include "apx/operations/mil_flight_op_record.h"
#include "apx/operations/mil_ops_doc.h"
#include "apx/operations/ops_form_support.h"
#include "apx/profiles/profile_record.h"

namespace {
constexpr unsigned kNoMilAirplane = 12680;
}  // namespace

template class apx::operations::TFlightOpsForm<CMilOpsRwyForm, apx::operations::CTMilFlightOp>;

IMPLEMENT_DYNCREATE(CMilFlightOpsForm, CMilOpsRwyForm)

CMilFlightOpsForm::CMilFlightOpsForm() : TFlightOpsForm(IDD_MIL_FLIGHT_OPS_FORM, kNoMilAirplane) {}

bool CMilFlightOpsForm::RefillsListsFor(char shownBefore, const apx::operations::CTMilFlightOp& row) const {
    return shownBefore != row.opCode || apx::operations::ComboCount(this, ProfileComboId()) == 0;
}

BOOL CMilFlightOpsForm::IsLookupControl(int id, const CTDbfObj* record) {
    const auto control = static_cast<unsigned>(id);
    if (control >= apx::operations::kTrackSubCombo && control <= apx::operations::kTrackSubCombo + 2) {
        const auto* track = dynamic_cast<const apx::airport::CTTrack*>(record);
        CString runway;
        if (track == nullptr || !SelectedText(kRunwayCombo, runway)) return FALSE;
        return apx::operations::TrackOperation(track->operation) == apx::operations::TrackOperation(GetOpCode()) &&
               track->runway == runway;
    }
    if (control >= apx::operations::kProfileCombo && control <= apx::operations::kProfileCombo + 2) {
        const auto* profile = dynamic_cast<const apx::profiles::CTProfile*>(record);
        CString aircraft;
        return profile != nullptr && GetOpCode() != 0 && profile->opCode == GetOpCode() &&
               GetCurrentAircraft(aircraft) && profile->Aircraft() == StripToIdentifier(aircraft);
    }
    return TFlightOpsForm::IsLookupControl(id, record);
}
