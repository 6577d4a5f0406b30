#pragma once
// CGroupPctForm: the record form of the civil group percents (dialog 117); its group list
// offers the groups of civil airplanes.
#include "apx/operations/group_pct_form_base.h"
#include "apx/operations/ops_form.h"
#include "apx/res/ids.h"

namespace apx::operations {
class CTGroupPct;

struct CivilGroupPctFormFamily {
    using Row = CTGroupPct;
    using Doc = COpsDoc;
    static constexpr int kSiteCombo = IDC_GRPPCT_RWY;
    static constexpr int kAircraftCombo = IDC_OPS_ACFT_COMBO;
    static constexpr unsigned kNoGroup =
        IDS_NO_CIVIL_AIRPLANE;  // "There is no Civil Airplane for this record."
};
extern template class TGroupPctForm<COpsRwyForm, CivilGroupPctFormFamily>;
}  // namespace apx::operations

class CGroupPctForm
    : public apx::operations::TGroupPctForm<COpsRwyForm, apx::operations::CivilGroupPctFormFamily> {
    DECLARE_DYNCREATE(CGroupPctForm)
public:
    CGroupPctForm();

    // The selected group, which always stands for several aircraft.
    BOOL GetCurrentAircraft(CString& out, BOOL* pIsSub) const override;
};
