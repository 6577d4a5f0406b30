#pragma once
// The record forms of a case's group percents, one template over the family's runway form:
// CGroupPctForm (dialog 117), CHGroupPctForm (dialog 202, its runway list the helipads) and
// CMilGroupPctForm (dialog 203). Each group list offers the groups of its family, and the
// selected group always stands for several aircraft.
#include "apx/operations/group_pct_form_base.h"
#include "apx/operations/helo_ops_form.h"
#include "apx/operations/mil_ops_form.h"
#include "apx/operations/ops_form.h"
#include "apx/res/ids.h"

class CHGroupPctDoc;
class CMilGroupPctDoc;

namespace apx::operations {
class CTGroupPct;
class CTHGroupPct;
class CTMilGroupPct;

struct CivilGroupPctFormFamily : GroupPctFormTraits<CTGroupPct, COpsDoc> {
    static constexpr UINT kDialog = IDD_GROUP_PCT_FORM;
    static constexpr int kSiteCombo = IDC_GRPPCT_RWY;
    // "There is no Civil Airplane for this record."
    static constexpr unsigned kNoGroup = IDS_NO_CIVIL_AIRPLANE;
};
struct HeloGroupPctFormFamily : GroupPctFormTraits<CTHGroupPct, CHOpsDoc> {
    static constexpr UINT kDialog = IDD_HELO_GROUP_PCT_FORM;
    static constexpr int kSiteCombo = COpsHelipadForm::kHelipadCombo;
    static constexpr int kAircraftCombo = CHOpsForm::kHelicopterCombo;
    // "There is no Helicopter for this record."
    static constexpr unsigned kNoGroup = IDS_NO_HELICOPTER;
    using GroupDoc = CHGroupPctDoc;
};
struct MilGroupPctFormFamily : GroupPctFormTraits<CTMilGroupPct, CMilOpsDoc> {
    static constexpr UINT kDialog = IDD_MIL_GROUP_PCT_FORM;
    static constexpr int kSiteCombo = IDC_MILGRP_RWY;
    // "There is no Military Airplane for this record."
    static constexpr unsigned kNoGroup = IDS_NO_MIL_AIRPLANE;
    using GroupDoc = CMilGroupPctDoc;
};
extern template class TGroupPctForm<COpsRwyForm, CivilGroupPctFormFamily>;
extern template class TGroupPctForm<COpsHelipadForm, HeloGroupPctFormFamily>;
extern template class TGroupPctForm<CMilOpsRwyForm, MilGroupPctFormFamily>;
}  // namespace apx::operations

class CGroupPctForm
    : public apx::operations::TGroupPctForm<COpsRwyForm, apx::operations::CivilGroupPctFormFamily> {
    DECLARE_DYNCREATE(CGroupPctForm)
};

class CHGroupPctForm
    : public apx::operations::TGroupPctForm<COpsHelipadForm,
                                            apx::operations::HeloGroupPctFormFamily> {
    DECLARE_DYNCREATE(CHGroupPctForm)
};

class CMilGroupPctForm
    : public apx::operations::TGroupPctForm<CMilOpsRwyForm,
                                            apx::operations::MilGroupPctFormFamily> {
    DECLARE_DYNCREATE(CMilGroupPctForm)
};
