/*
 * Registers the runtime classes of the profile documents, forms, charts and graph-selection
 * dialogs, then installs two callbacks in shared code: the frame's profile-graphs handler and the
 * test that checks user profiles against the standard identifiers. RunProfileGraphs turns the
 * frame's aircraft kind into a graph family and shows the graphs of the given points document.
 */
#include "apx/profiles/profile_classes.h"

#include "apx/app/frame/frame_operations.h"
#include "apx/profiles/calc_profile_pt_doc.h"
#include "apx/profiles/helo_proc_step_doc.h"
#include "apx/profiles/helo_proc_step_form.h"
#include "apx/profiles/helo_profile_doc.h"
#include "apx/profiles/helo_profile_form.h"
#include "apx/profiles/proc_step_doc.h"
#include "apx/profiles/proc_step_form.h"
#include "apx/profiles/profile_chart.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_form.h"
#include "apx/profiles/profile_graph_dlg.h"
#include "apx/profiles/profile_point_doc.h"
#include "apx/profiles/profile_point_form.h"
#include "apx/profiles/profile_record.h"
#include "apx/profiles/standard_profile_ids.h"

namespace apx::profiles {
namespace {

// Takes the frame's handler signature. Military and helicopter kinds pick their own graph family,
// and every other kind falls to the civil family.
void RunProfileGraphs(CStaticDoc& points, app::FrameOperations::AircraftKind kind) {
    using Kind = app::FrameOperations::AircraftKind;
    ShowProfileGraphs(points, kind == Kind::Military     ? GraphFamily::Military
                              : kind == Kind::Helicopter ? GraphFamily::Helicopter
                                                         : GraphFamily::Civil);
}

}  // namespace

void RegisterProfileClasses() {
    // Every document, form, chart and dialog class of the profile families is in this one list,
    // including the abstract chart base whose kinds derive from it.
    AfxRegisterClasses({RUNTIME_CLASS(CProfDoc), RUNTIME_CLASS(CProfForm), RUNTIME_CLASS(CProfilePtDoc),
                        RUNTIME_CLASS(CProfilePtForm), RUNTIME_CLASS(CMilProfDoc), RUNTIME_CLASS(CMilProfForm),
                        RUNTIME_CLASS(CMilProfilePtDoc), RUNTIME_CLASS(CMilProfilePtForm),
                        RUNTIME_CLASS(CProcStepDoc), RUNTIME_CLASS(CProcStepForm), RUNTIME_CLASS(CHProfDoc),
                        RUNTIME_CLASS(CHProfForm), RUNTIME_CLASS(CHProcStepDoc), RUNTIME_CLASS(CHProcStepForm),
                        RUNTIME_CLASS(CCalcProfilePtDoc), RUNTIME_CLASS(CFxProfChart), RUNTIME_CLASS(CProfThrustChart),
                        RUNTIME_CLASS(CProfAltitudeChart), RUNTIME_CLASS(CProfSpeedChart),
                        RUNTIME_CLASS(CHeloOpModeChart), RUNTIME_CLASS(CProfGraphsSelectDlg),
                        RUNTIME_CLASS(CMilProfGraphsSelectDlg), RUNTIME_CLASS(CHeloProfGraphsSelectDlg),
                        RUNTIME_CLASS(CProfileRowDoc), RUNTIME_CLASS(CProfileRowForm)});
    // From here on, the frame's profile-graphs command ends in RunProfileGraphs with the frame's
    // aircraft kind.
    app::FrameOperations::SetProfileGraphsHandler(RunProfileGraphs);
    // Profile identifiers are checked against the standard set through IsStandardProfileId from
    // here on.
    SetStandardPairTest(IsStandardProfileId);
}

}  // namespace apx::profiles
