#include "study_limits.h"

#include <cmath>
#include <cstdio>

namespace apx::engines {

namespace {

// The study check's centre: within 73 degrees of the equator.
constexpr StudyRange kLatitude{-73.0, 73.0, 1e-9};
constexpr StudyRange kLongitude{-180.0, 180.0, 1e-9};
// The study setup's elevation, in feet (its metre range is the same converted).
constexpr StudyRange kElevationFeet{-500.0, 9999.9, 0.1};
// The case form's atmosphere as the case table holds it in every study: a metric study's
// form shows and takes degrees Celsius and millimetres of mercury but stores these units.
constexpr StudyRange kFahrenheit{-30.0, 120.0, 0.05};
constexpr StudyRange kInchesOfMercury{27.0, 33.0, 0.005};
constexpr StudyRange kHumidity{0.0, 100.0, 0.05};
// The metric form's time constant, 10 log T.
constexpr StudyRange kTimeConstant{0.0, 99.99, 0.005};

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

std::optional<std::string> outsideStudy(const char* name, double value,
                                        std::initializer_list<StudyRange> ranges) {
    std::string within;
    for (const StudyRange& r : ranges) {
        if (value >= r.low - r.slack && value <= r.high + r.slack) return std::nullopt;
        within += (within.empty() ? "" : " or ") + number(r.low) + " to " + number(r.high);
    }
    return std::string(name) + " " + number(value) + " is not within " + within;
}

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

std::optional<std::string> headerOutsideStudy(const PthHeader& h) {
    if (auto why = centreOutsideStudy(h.aprt_lat, h.aprt_long, h.aprt_elev)) return why;
    if (auto why = atmosphereOutsideStudy(h.aprt_temp, h.aprt_press, h.aprt_humidity)) return why;
    return outsideStudy("metric time constant", h.metric_time, {kTimeConstant});
}

}  // namespace apx::engines
