#pragma once
// CMilGroupPctForm: the record form of the military group percents (dialog 203); its group
// list offers the groups of military airplanes, and a group stands for its airplanes when
// profiles are offered and rows pasted.
#include <vector>

#include "apx/operations/group_pct_form_base.h"
#include "apx/operations/mil_ops_form.h"
#include "apx/res/ids.h"

namespace apx::operations {
class CTMilGroupPct;

struct MilGroupPctFormFamily {
    using Row = CTMilGroupPct;
    using Doc = CMilOpsDoc;
    static constexpr int kSiteCombo = IDC_MILGRP_RWY;
    static constexpr int kAircraftCombo = IDC_OPS_ACFT_COMBO;
    static constexpr unsigned kNoGroup =
        IDS_NO_MIL_AIRPLANE;  // "There is no Military Airplane for this record."
};
extern template class TGroupPctForm<CMilOpsRwyForm, MilGroupPctFormFamily>;
}  // namespace apx::operations

class CMilGroupPctForm
    : public apx::operations::TGroupPctForm<CMilOpsRwyForm,
                                            apx::operations::MilGroupPctFormFamily> {
    DECLARE_DYNCREATE(CMilGroupPctForm)
public:
    CMilGroupPctForm();

    // The selected group.
    BOOL GetCurrentAircraft(CString& out) const override;

protected:
    // The military airplanes of the selected group.
    std::vector<CString> CurrentAircraftIds() const override;
};
