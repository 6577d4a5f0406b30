#include "study_limits.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace apx::engines {

namespace {

// The study check's centre: within 73 degrees of the equator, in the six decimals of the
// program's decimal degrees.
constexpr StudyRange kLatitude{-73.0, 73.0, 6};
constexpr StudyRange kLongitude{-180.0, 180.0, 6};
// The study setup's elevation, in feet (its metre range is the same converted).
constexpr StudyRange kElevationFeet{-500.0, 9999.9, 1};
// The case form's atmosphere as the case table holds it in every study: a metric study's
// form shows and takes degrees Celsius and millimetres of mercury but stores these units.
constexpr StudyRange kFahrenheit{-30.0, 120.0, 1};
constexpr StudyRange kInchesOfMercury{27.0, 33.0, 2};
constexpr StudyRange kHumidity{0.0, 100.0, 1};
// The scenario form's contouring values. Refinement levels below the form's 4 are raised to
// 4 by the noise engine; a blank field reads 0.
constexpr StudyRange kRefinement{0.0, kMaxRefinementLevel, 0};
constexpr StudyRange kTolerance{0.01, 10.0, 2};
constexpr StudyRange kLowCutoff{0.0, 1440.0, 1};
constexpr StudyRange kHighCutoff{1.0, 1440.0, 1};
// The scenario form's fill-in elevation, -600 to 30000 ft, as metres: converted and cut
// toward zero from feet, or as a metric study's form rounds its limits; -9999 without
// fill-in terrain.
constexpr StudyRange kNoFillIn{-9999.0, -9999.0, 0};
constexpr StudyRange kFillInMetres{-183.0, 9144.0, 0};
// The metric form's multipliers and time constant, 10 log T.
constexpr StudyRange kMultiplier{0.0, 999.99, 2};
constexpr StudyRange kTimeConstant{0.0, 99.99, 2};

double unitsOfLastDigit(int decimals) { return std::pow(10.0, decimals); }

// A bound moved out by half a unit of its last shown digit: computed from whole units, so
// that it is the nearest double to the decimal it stands for.
double boundWithSlack(double bound, int decimals, double outward) {
    const double units = unitsOfLastDigit(decimals);
    return (std::round(bound * units) + 0.5 * outward) / units;
}

template <std::floating_point T>
std::string shortest(T value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string shownBound(double bound, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, bound);
    return text;
}

}  // namespace

template <std::floating_point T>
bool withinStudyRange(T value, const StudyRange& r) {
    const T low = static_cast<T>(boundWithSlack(r.low, r.decimals, -1));
    const T high = static_cast<T>(boundWithSlack(r.high, r.decimals, +1));
    return value >= low && value <= high;
}

template <std::floating_point T>
std::optional<std::string> outsideStudy(const char* name, T value,
                                        std::initializer_list<StudyRange> ranges) {
    std::string within;
    for (const StudyRange& r : ranges) {
        if (withinStudyRange(value, r)) return std::nullopt;
        within += (within.empty() ? "" : " or ") + shownBound(r.low, r.decimals);
        if (r.high != r.low) within += " to " + shownBound(r.high, r.decimals);
    }
    return std::string(name) + " " + shortest(value) + " is not within " + within;
}

template bool withinStudyRange(float, const StudyRange&);
template bool withinStudyRange(double, const StudyRange&);
template std::optional<std::string> outsideStudy(const char*, float,
                                                 std::initializer_list<StudyRange>);
template std::optional<std::string> outsideStudy(const char*, double,
                                                 std::initializer_list<StudyRange>);

std::optional<std::string> centreOutsideStudy(double latitude, double longitude,
                                              double elevationFeet) {
    if (auto why = outsideStudy("latitude", latitude, {kLatitude})) return why;
    if (auto why = outsideStudy("longitude", longitude, {kLongitude})) return why;
    return outsideStudy("elevation", elevationFeet, {kElevationFeet});
}

std::optional<std::string> atmosphereOutsideStudy(double temperature, double pressure,
                                                  double humidity) {
    if (auto why = outsideStudy("temperature", temperature, {kFahrenheit})) return why;
    if (auto why = outsideStudy("pressure", pressure, {kInchesOfMercury})) return why;
    return outsideStudy("humidity", humidity, {kHumidity});
}

namespace {

std::optional<std::string> atmosphereOutsideStudy(const PthHeader& h) {
    if (auto why = outsideStudy("temperature", h.aprt_temp, {kFahrenheit})) return why;
    if (auto why = outsideStudy("pressure", h.aprt_press, {kInchesOfMercury})) return why;
    return outsideStudy("humidity", h.aprt_humidity, {kHumidity});
}

std::optional<std::string> scenarioOutsideStudy(const PthHeader& h) {
    if (auto why = outsideStudy("refinement", static_cast<double>(h.rs_refine), {kRefinement}))
        return why;
    if (auto why = outsideStudy("tolerance", h.rs_toler, {kTolerance})) return why;
    if (auto why = outsideStudy("low cut-off", h.min_level, {kLowCutoff})) return why;
    if (auto why = outsideStudy("high cut-off", h.max_level, {kHighCutoff})) return why;
    return outsideStudy("no-data terrain elevation", static_cast<double>(h.nodata_terrain_elev),
                        {kNoFillIn, kFillInMetres});
}

std::optional<std::string> metricOutsideStudy(const PthHeader& h) {
    const char* const weights[] = {"metric day weight", "metric evening weight",
                                   "metric night weight"};
    for (std::size_t k = 0; k < h.metric_weight.size(); ++k)
        if (auto why = outsideStudy(weights[k], h.metric_weight[k], {kMultiplier})) return why;
    return outsideStudy("metric time constant", h.metric_time, {kTimeConstant});
}

}  // namespace

std::optional<std::string> headerOutsideStudy(const PthHeader& h) {
    if (auto why = outsideStudy("latitude", h.aprt_lat, {kLatitude})) return why;
    if (auto why = outsideStudy("longitude", h.aprt_long, {kLongitude})) return why;
    if (auto why = outsideStudy("elevation", h.aprt_elev, {kElevationFeet})) return why;
    if (auto why = atmosphereOutsideStudy(h)) return why;
    if (auto why = scenarioOutsideStudy(h)) return why;
    return metricOutsideStudy(h);
}

}  // namespace apx::engines
