#pragma once
// The contour smoothing the study's settings give (ZONTRA_TENSION, ZONTRA_DEGREES,
// ZONTRA_METERS), checked as the contouring link wants it.
#include "apx/app/study/study_header.h"
#include "apx/output/zrbgf/contour_link.h"

namespace apx::app {

inline zrbgf::ContourSmoothing GetContourSmoothing(const StudyHeader& header) {
    return zrbgf::GetContourSmoothing(header.contourTension, header.contourDegrees, header.contourMeters);
}

}  // namespace apx::app
