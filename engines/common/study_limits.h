#pragma once
// The values a study can hold, as the program's own forms and its study check accept them,
// for the engines that take them from files: flight from study.apx and the study's tables,
// compute from the flight-path header. A value outside them (infinite, not a number, or
// beyond any form's range) would end as a made-up level or an overflowing result field, so
// both engines refuse it.
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "engines/common/pth_records.h"

namespace apx::engines {

// The one study version the engines read: the program converts older studies first.
inline constexpr std::uint16_t kReadStudyVersion = 700;

// A closed range as a form shows it: its bounds with `decimals` digits after the point. A
// value that lies outside a bound by no more than half a unit of the last of those digits is
// taken, as the form takes it, and this slack is the same at both bounds.
struct StudyRange {
    double low = 0;
    double high = 0;
    int decimals = 0;
};

// Whether the value lies in the range. The bounds and their slack are taken in the value's
// own precision, so that a value stored as a float is judged alike at both bounds.
template <std::floating_point T>
bool withinStudyRange(T value, const StudyRange& range);

// Why the value lies in none of the ranges ("temperature 120.06 is not within -30.0 to
// 120.0"), or empty. The value is shown exactly, in the shortest form that reads back as the
// same value of its type; the bounds as the form shows them. A value that is not finite
// lies in none.
template <std::floating_point T>
std::optional<std::string> outsideStudy(const char* name, T value,
                                        std::initializer_list<StudyRange> ranges);

// The study centre in degrees and the airport elevation in feet.
std::optional<std::string> centreOutsideStudy(double latitude, double longitude,
                                              double elevationFeet);

// A case's temperature, pressure and humidity as its table holds them: degrees Fahrenheit,
// inches of mercury and percent, whatever the study's units.
std::optional<std::string> atmosphereOutsideStudy(double temperature, double pressure,
                                                  double humidity);

// The first header value no study can hold: the centre and elevation, the case's
// atmosphere, the scenario's refinement, tolerance, cut-offs and no-data terrain elevation,
// and the run metric's weights and time constant.
std::optional<std::string> headerOutsideStudy(const PthHeader& header);

}  // namespace apx::engines
