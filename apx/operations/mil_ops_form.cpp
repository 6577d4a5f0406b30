#include "apx/operations/mil_ops_form.h"

#include <algorithm>

#include "apx/aircraft/mil_acft_doc.h"
#include "apx/airport/track_record.h"
#include "apx/operations/mil_ops_doc.h"
#include "apx/operations/mil_ops_rows.h"
#include "apx/operations/ops_form_base_impl.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"

using apx::operations::CTDbfMilOps;

namespace apx::operations {

void MilOpsFormFamily::FillTracks(const CMilOpsDoc*, CComboBox* combo, const CString& runway,
                                  char code, unsigned controlId) {
    FillTrackCombo(combo, runway, code, controlId);
}

template class TOpsForm<MilOpsFormFamily>;
template class TOpsRwyForm<MilOpsFormFamily, CMilOpsForm>;

}  // namespace apx::operations

IMPLEMENT_DYNAMIC(CMilOpsForm, CAPXFormView)
IMPLEMENT_DYNAMIC(CMilOpsRwyForm, CMilOpsForm)

BEGIN_MESSAGE_MAP(CMilOpsForm, CAPXFormView)
ON_CBN_SELCHANGE(CMilOpsForm::kAircraftCombo, OnAircraftChange)
ON_CBN_SELCHANGE(CMilOpsForm::kOperationCombo, OnOperationChange)
ON_UPDATE_COMMAND_UI(ID_EDIT_ADD_RECORD, OnUpdateAddRecord)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMilOpsRwyForm, CMilOpsForm)
ON_CBN_SELCHANGE(CMilOpsRwyForm::kRunwayCombo, OnRunwayChange)
END_MESSAGE_MAP()

CMilOpsDoc* CMilOpsForm::MilOpsDoc() const { return FamilyDoc(); }

BOOL CMilOpsForm::GetAircraftForOpType(CString& out, char code) const {
    const char current = GetOpCode();
    if (current == 0 || current != code) return FALSE;
    return GetCurrentAircraft(out);
}

BOOL CMilOpsForm::GetCurrentAircraft(CString& out) const {
    return SelectedText(AircraftComboId(), out);
}

CString CMilOpsForm::StripToIdentifier(const CString& text) const {
    return apx::operations::MilAircraftFromComboText(text, IDC_OPS_ACFT_COMBO);
}

bool CMilOpsForm::CurrentAircraftId(CString& out) const {
    CString text;
    if (!GetCurrentAircraft(text)) return false;
    out = StripToIdentifier(text);
    return true;
}

std::vector<CString> CMilOpsForm::CurrentAircraftIds() const {
    CString id;
    if (!CurrentAircraftId(id)) return {};
    return {id};
}

void CMilOpsForm::GetRecordText(CString& out, const CTDbfObj* record, int controlId) {
    out.Empty();
    const auto* row = dynamic_cast<const CTDbfMilOps*>(record);
    if (row == nullptr) return;
    if (controlId == AircraftComboId())
        out = row->Aircraft();
    else
        row->GetComboText(out, static_cast<unsigned>(controlId));
}

BOOL CMilOpsRwyForm::IsLookupControl(int id, const CTDbfObj* record) {
    using namespace apx::operations;
    const auto control = static_cast<unsigned>(id);
    if (control >= kTrackSubCombo && control <= kTrackSubCombo + 2) {
        const auto* track = dynamic_cast<const apx::airport::CTTrack*>(record);
        CString runway;
        if (track == nullptr || !SelectedText(kRunwayCombo, runway)) return FALSE;
        return TrackOperation(track->operation) == TrackOperation(GetOpCode()) &&
               track->runway == runway;
    }
    if (control >= kProfileCombo && control <= kProfileCombo + 2) {
        const auto* profile = dynamic_cast<const apx::profiles::CTProfile*>(record);
        if (profile == nullptr || GetOpCode() == 0 || profile->opCode != GetOpCode()) return FALSE;
        const std::vector<CString> airplanes = CurrentAircraftIds();
        return std::any_of(airplanes.begin(), airplanes.end(), [&](const CString& id) {
            return AircraftId(id) == profile->Aircraft();
        });
    }
    return TOpsRwyForm::IsLookupControl(id, record);
}
