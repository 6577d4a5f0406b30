#pragma once
// What the run options form's files share: the run types and the control groups that are
// shown, hidden and checked together.
#include "apx/res/ids.h"

namespace apx::cases::runopt {

// Indexes of the run type list ("SCA").
enum RunType { kSingleMetric = 0, kAmbientScreening = 1, kAudibility = 2 };

// The formats the terrain letters tell apart: 3CD/3TX, GridFloat and DEM.
enum TerrainFormat { k3cd = 0, kGridFloat = 1, kDem = 2 };
inline constexpr int kTerrainFormatCount = 3;

// The extra metric boxes in the order of fields 21 to 36 (the system metric list's order).
inline constexpr int kMetricBoxes[] = {IDC_RUNOPT_DNL,   IDC_RUNOPT_CNEL,   IDC_RUNOPT_LAEQ,  IDC_RUNOPT_LAEQD,
                                       IDC_RUNOPT_LAEQN, IDC_RUNOPT_SEL,    IDC_RUNOPT_LAMAX, IDC_RUNOPT_TALA,
                                       IDC_RUNOPT_NEF,   IDC_RUNOPT_WECPNL, IDC_RUNOPT_EPNL,  IDC_RUNOPT_PNLTM,
                                       IDC_RUNOPT_TAPNL, IDC_RUNOPT_CEXP,   IDC_RUNOPT_LCMAX, IDC_RUNOPT_TALC};

// Everything "Do Contours" shows and hides.
inline constexpr int kContourGroup[] = {
    IDC_RUNOPT_CONTOUR_GROUP, IDC_RUNOPT_REFINEMENT_LABEL, IDC_RUNOPT_REFINEMENT, IDC_RUNOPT_TOLERANCE_LABEL,
    IDC_RUNOPT_TOLERANCE,     IDC_RUNOPT_LOW_LABEL,        IDC_RUNOPT_LOW,        IDC_RUNOPT_HIGH_LABEL,
    IDC_RUNOPT_HIGH,          IDC_RUNOPT_POINTS_LABEL,     IDC_RUNOPT_POINTS,     IDC_RUNOPT_SPACING_LABEL,
    IDC_RUNOPT_SPACING,       IDC_RUNOPT_SPACING_FT,       IDC_RUNOPT_SPACING_M,  IDC_RUNOPT_RECURSIVE,
    IDC_RUNOPT_FIXED_GRID,    IDC_RUNOPT_REFINEMENT_BY,    IDC_RUNOPT_SPACING_BY, IDC_RUNOPT_BOUNDARY};

}  // namespace apx::cases::runopt
