#include "study_limits.h"

#include <span>

#include "apx/core/values/format_table.h"
#include "apx/core/values/study_ranges.h"

namespace apx::engines {

namespace {

using core::RangeOf;
using core::StudyRange;

template <std::floating_point T>
std::optional<std::string> outside(const char* name, T value, const StudyRange& range) {
    return core::OutsideStudyRanges(name, value, std::span<const StudyRange>(&range, 1));
}

template <std::floating_point T>
std::optional<std::string> outside(const char* name, T value, const core::FieldFormat& format) {
    return outside(name, value, RangeOf(format));
}

// The study setup's elevation, in feet (its metre range is the same converted).
const core::FieldFormat& kElevation = core::RealFormat17;
// The case form's atmosphere as the case table holds it in every study: a metric study's
// form shows and takes degrees Celsius and millimetres of mercury but stores these units.
const core::FieldFormat& kTemperature = core::RealFormat42;
const core::FieldFormat& kPressure = core::RealFormat43;
const core::FieldFormat& kHumidity = core::RealFormat45;

// The elevation in the precision it comes in: a double from study.apx, a float from the
// flight-path header.
template <std::floating_point T>
std::optional<std::string> centre(double latitude, double longitude, T elevation) {
    if (auto why = outside("latitude", latitude, core::StudyCentreLatitude())) return why;
    if (auto why = outside("longitude", longitude, core::StudyCentreLongitude())) return why;
    return outside("elevation", elevation, kElevation);
}

std::optional<std::string> atmosphere(float temperature, float pressure, float humidity) {
    if (auto why = outside("temperature", temperature, kTemperature)) return why;
    if (auto why = outside("pressure", pressure, kPressure)) return why;
    return outside("humidity", humidity, kHumidity);
}

// The scenario form's contouring values, and the fill-in elevation as the header carries it.
std::optional<std::string> scenarioOutsideStudy(const PthHeader& h) {
    if (auto why =
            outside("refinement", static_cast<double>(h.rs_refine), core::ScenarioRefinement()))
        return why;
    if (auto why = outside("tolerance", h.rs_toler, core::RealFormat46)) return why;
    if (auto why = outside("low cut-off", h.min_level, core::RealFormat52)) return why;
    if (auto why = outside("high cut-off", h.max_level, core::RealFormat53)) return why;
    return core::OutsideStudyRanges("no-data terrain elevation",
                                    static_cast<double>(h.nodata_terrain_elev),
                                    core::HeaderFillInElevation());
}

// The metric form's multipliers and time constant, 10 log T.
std::optional<std::string> metricOutsideStudy(const PthHeader& h) {
    const char* const weights[] = {"metric day weight", "metric evening weight",
                                   "metric night weight"};
    for (std::size_t k = 0; k < h.metric_weight.size(); ++k)
        if (auto why = outside(weights[k], h.metric_weight[k], core::RealFormat41)) return why;
    return outside("metric time constant", h.metric_time, core::RealFormat12);
}

}  // namespace

std::optional<std::string> centreOutsideStudy(double latitude, double longitude,
                                              double elevationFeet) {
    return centre(latitude, longitude, elevationFeet);
}

std::optional<std::string> headerOutsideStudy(const PthHeader& h) {
    if (auto why = centre(h.aprt_lat, h.aprt_long, h.aprt_elev)) return why;
    if (auto why = atmosphere(h.aprt_temp, h.aprt_press, h.aprt_humidity)) return why;
    if (auto why = scenarioOutsideStudy(h)) return why;
    return metricOutsideStudy(h);
}

}  // namespace apx::engines
