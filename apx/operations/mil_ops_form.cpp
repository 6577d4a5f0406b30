/*
 * Instantiates the military form templates once and fills track lists through FillTrackCombo.
 * CMilOpsRwyForm also narrows the profile lookup: a profile record can reach the three profile
 * controls only if it belongs to one of the current airplanes. Every other control and record goes
 * on to the base class unchanged.
 */
#include "apx/operations/mil_ops_form.h"

#include <algorithm>

#include "apx/aircraft/mil_acft_doc.h"
#include "apx/operations/mil_ops_doc.h"
#include "apx/operations/mil_ops_rows.h"
#include "apx/operations/ops_form_base_impl.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"

namespace apx::operations {

void MilOpsFormFamily::FillTracks(const CMilOpsDoc*, CComboBox* combo, const CString& runway,
                                  char code, unsigned controlId) {
    // The document argument is not used; the combo is filled from the runway, the operation code
    // and the control id alone.
    FillTrackCombo(combo, runway, code, controlId);
}

template class TOpsForm<MilOpsFormFamily>;
template class TOpsRwyForm<MilOpsFormFamily, CMilOpsForm>;

}  // namespace apx::operations

IMPLEMENT_DYNAMIC(CMilOpsForm, CAPXFormView)
IMPLEMENT_DYNAMIC(CMilOpsRwyForm, CMilOpsForm)

BOOL CMilOpsRwyForm::IsLookupControl(int id, const CTDbfObj* record) {
    using namespace apx::operations;
    const auto control = static_cast<unsigned>(id);
    const auto* profile = dynamic_cast<const apx::profiles::CTProfile*>(record);
    // This covers the three control ids from kProfileCombo to kProfileCombo + 2, and only records
    // that are profiles.
    if (control >= kProfileCombo && control <= kProfileCombo + 2 && profile != nullptr) {
        const std::vector<CString> airplanes = CurrentAircraftIds();
        const bool ofAirplane = std::any_of(
            airplanes.begin(), airplanes.end(),
            [&](const CString& airplane) { return AircraftId(airplane) == profile->Aircraft(); });
        // With no current airplanes, nothing matches, so every profile is refused. Example: if the
        // airplanes are A1 and A2, a profile of A3 is refused.
        if (!ofAirplane) return FALSE;
    }
    // A profile that passes the check, and any other control or record, still needs the base
    // class's approval.
    return TOpsRwyForm::IsLookupControl(id, record);
}
