#pragma once
// The values a study can hold, as the program's own forms and its study check accept them,
// for the engines that take them from files: flight from study.apx and the study's tables,
// compute from the flight-path header. A value outside them (infinite, not a number, or
// beyond any form's range) would end as a made-up level or an overflowing result field, so
// both engines refuse it.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "engines/common/pth_records.h"

namespace apx::engines {

// The one study version the engines read: the program converts older studies first.
inline constexpr std::uint16_t kReadStudyVersion = 700;

// A closed range as a form states it; `slack` covers the rounding of the value written in
// the form's decimals and in the other unit system.
struct StudyRange {
    double low = 0;
    double high = 0;
    double slack = 0;
};

// Why the value lies in none of the ranges ("temperature 3e+38 is not within -30 to 120"),
// or empty. A value that is not finite lies in none.
std::optional<std::string> outsideStudy(const char* name, double value,
                                        std::initializer_list<StudyRange> ranges);

// The study centre in degrees and the airport elevation in feet.
std::optional<std::string> centreOutsideStudy(double latitude, double longitude,
                                              double elevationFeet);

// A case's temperature, pressure and humidity as its table holds them: degrees Fahrenheit,
// inches of mercury and percent, whatever the study's units.
std::optional<std::string> atmosphereOutsideStudy(double temperature, double pressure,
                                                  double humidity);

// The first header value no study can hold: the centre and elevation, the case's
// temperature, pressure and humidity, and the run metric's time constant.
std::optional<std::string> headerOutsideStudy(const PthHeader& header);

}  // namespace apx::engines
