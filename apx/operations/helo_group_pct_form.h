#pragma once
// CHGroupPctForm: the record form of the helicopter group percents (dialog 202); its group
// list offers the groups of helicopters, its runway list the helipads.
#include <vector>

#include "apx/operations/group_pct_form_base.h"
#include "apx/operations/helo_ops_form.h"
#include "apx/res/ids.h"

namespace apx::operations {
class CTHGroupPct;

struct HeloGroupPctFormFamily {
    using Row = CTHGroupPct;
    using Doc = CHOpsDoc;
    static constexpr int kSiteCombo = COpsHelipadForm::kHelipadCombo;
    static constexpr int kAircraftCombo = CHOpsForm::kHelicopterCombo;
    static constexpr unsigned kNoGroup =
        IDS_NO_HELICOPTER;  // "There is no Helicopter for this record."
};
extern template class TGroupPctForm<COpsHelipadForm, HeloGroupPctFormFamily>;
}  // namespace apx::operations

class CHGroupPctForm
    : public apx::operations::TGroupPctForm<COpsHelipadForm,
                                            apx::operations::HeloGroupPctFormFamily> {
    DECLARE_DYNCREATE(CHGroupPctForm)
public:
    CHGroupPctForm();

    // The selected group, which always stands for several helicopters.
    BOOL GetCurrentAircraft(CString& out, BOOL* pIsSub) const override;
    // The helicopters of the selected group.
    std::vector<CString> CurrentHelicopters() const override;
};
