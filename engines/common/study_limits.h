#pragma once
// The values a study can hold, as the program's own forms and its study check accept them,
// for the engines that take them from files: flight from study.apx and the study's tables,
// compute from the flight-path header. A value outside them (infinite, not a number, or
// beyond any form's range) would end as a made-up level or an overflowing result field, so
// both engines refuse it. The ranges are the forms' own (apx/core/values/study_ranges.h).
#include <cstdint>
#include <optional>
#include <string>

#include "engines/common/pth_records.h"

namespace apx::engines {

// The one study version the engines read: the program converts older studies first.
inline constexpr std::uint16_t kReadStudyVersion = 700;

// Why a value lies outside what a study holds ("latitude 90 is not within -73.000000 to
// 73.000000"), or empty: the study centre in degrees and the airport elevation in feet.
std::optional<std::string> centreOutsideStudy(double latitude, double longitude,
                                              double elevationFeet);

// The first header value no study can hold: the centre and elevation, the case's
// atmosphere, the scenario's refinement, tolerance, cut-offs and no-data terrain elevation,
// and the run metric's weights and time constant.
std::optional<std::string> headerOutsideStudy(const PthHeader& header);

}  // namespace apx::engines
