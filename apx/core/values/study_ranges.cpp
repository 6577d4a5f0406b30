#include "apx/core/values/study_ranges.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "apx/core/values/format_table.h"
#include "apx/core/values/units.h"

namespace apx::core {

namespace {

// The study check's centre: within 73 degrees of the equator.
constexpr double kCentreLatitudeLimit = 73.0;

// A bound moved out by half a unit of its last shown digit: computed from whole units, so
// that it is the nearest double to the decimal it stands for.
double BoundWithSlack(double bound, int decimals, double outward) {
    const double units = std::pow(10.0, decimals);
    return (std::round(bound * units) + 0.5 * outward) / units;
}

template <std::floating_point T>
std::string Shortest(T value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string ShownBound(double bound, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, bound);
    return text;
}

// A bound in feet as whole metres: whichever of cut toward zero and rounded reaches further.
double OuterMetres(double feet, bool low) {
    const double metres = ConvertUnits(feet, kUnitFt, kUnitM);
    const double cut = std::trunc(metres), rounded = RoundToDecimals(metres, 0);
    return low ? std::min(cut, rounded) : std::max(cut, rounded);
}

// The whole metres a metric study's form takes at a bound in feet: it converts what is typed
// to feet, rounded, before it tests the bound.
double MetricFormBound(int feet, bool low) {
    const auto inFeet = [](int metres) { return ConvertUnitsRounded(metres, kUnitM, kUnitFt); };
    int metres = static_cast<int>(std::lround(ConvertUnits(feet, kUnitFt, kUnitM)));
    const int outward = low ? -1 : 1;
    const auto taken = [&](int m) { return low ? inFeet(m) >= feet : inFeet(m) <= feet; };
    while (taken(metres + outward)) metres += outward;
    while (!taken(metres)) metres -= outward;
    return metres;
}

}  // namespace

StudyRange RangeOf(const FieldFormat& format) {
    if (const auto* real = dynamic_cast<const RealFieldFormat*>(&format))
        return {real->GetMin(), real->GetMax(), real->GetDecimals()};
    if (const auto* whole = dynamic_cast<const IntFieldFormat*>(&format))
        return {static_cast<double>(whole->GetMin()), static_cast<double>(whole->GetMax()), 0};
    return {};
}

template <std::floating_point T>
bool WithinStudyRange(T value, const StudyRange& r) {
    const T low = static_cast<T>(BoundWithSlack(r.low, r.decimals, -1));
    const T high = static_cast<T>(BoundWithSlack(r.high, r.decimals, +1));
    return value >= low && value <= high;
}

template <std::floating_point T>
std::optional<std::string> OutsideStudyRanges(const std::string& name, T value,
                                              std::span<const StudyRange> ranges) {
    // Most values read are within: the text is made only for one that is not.
    for (const StudyRange& r : ranges)
        if (WithinStudyRange(value, r)) return std::nullopt;
    std::string within;
    for (const StudyRange& r : ranges) {
        within += (within.empty() ? "" : " or ") + ShownBound(r.low, r.decimals);
        if (r.high != r.low) within += " to " + ShownBound(r.high, r.decimals);
    }
    return name + " " + Shortest(value) + " is not within " + within;
}

template bool WithinStudyRange(float, const StudyRange&);
template bool WithinStudyRange(double, const StudyRange&);
template std::optional<std::string> OutsideStudyRanges(const std::string&, float,
                                                       std::span<const StudyRange>);
template std::optional<std::string> OutsideStudyRanges(const std::string&, double,
                                                       std::span<const StudyRange>);

StudyRange StudyCentreLatitude() {
    return {-kCentreLatitudeLimit, kCentreLatitudeLimit, LatitudeFormat.GetDecimals()};
}

StudyRange StudyCentreLongitude() { return RangeOf(LongitudeFormat); }

StudyRange ScenarioRefinement() { return {0.0, static_cast<double>(IntFormat7.GetMax()), 0}; }

StudyRange ScenarioFillInElevation(bool metricStudy) {
    if (!metricStudy) return RangeOf(IntFormat12);
    return {MetricFormBound(IntFormat12.GetMin(), true),
            MetricFormBound(IntFormat12.GetMax(), false), 0};
}

std::span<const StudyRange> HeaderFillInElevation() {
    static const std::array<StudyRange, 2> ranges = {
        StudyRange{-9999.0, -9999.0, 0}, StudyRange{OuterMetres(IntFormat12.GetMin(), true),
                                                    OuterMetres(IntFormat12.GetMax(), false), 0}};
    return ranges;
}

}  // namespace apx::core
