#pragma once
// The ranges of the numbers a study holds, as the program's forms accept them, for the readers
// of a study's files outside the forms (the engines, the conversion). They are taken from the
// forms' own field formats, so that what a form stores and what a reader takes cannot drift
// apart. Qt-free.
#include <concepts>
#include <optional>
#include <span>
#include <string>

#include "apx/core/values/field_format.h"

namespace apx::core {

// A closed range as a form shows it: its bounds with `decimals` digits after the point. A
// value that lies outside a bound by no more than half a unit of the last of those digits is
// taken, as the form takes it, and this slack is the same at both bounds.
struct StudyRange {
    double low = 0;
    double high = 0;
    int decimals = 0;

    friend bool operator==(const StudyRange&, const StudyRange&) = default;
};

// A format's minimum and maximum (English units, as the tables hold them) with its decimals;
// a whole-number format has none.
StudyRange RangeOf(const FieldFormat& format);

// Whether the value lies in the range. The bounds and their slack are taken in the value's
// own precision, so that a value stored as a float is judged alike at both bounds.
template <std::floating_point T>
bool WithinStudyRange(T value, const StudyRange& range);

// Why the value lies in none of the ranges ("temperature 120.06 is not within -30.0 to
// 120.0"), or empty. The value is shown exactly, in the shortest form that reads back as the
// same value of its type; the bounds as the form shows them. A value that is not finite lies
// in none.
template <std::floating_point T>
std::optional<std::string> OutsideStudyRanges(const std::string& name, T value,
                                              std::span<const StudyRange> ranges);

// The study centre as the study check takes it, in the decimal degrees of the setup form.
StudyRange StudyCentreLatitude();
StudyRange StudyCentreLongitude();

// The scenario's refinement as the engines take it: the form's levels, and the blank of a
// scenario without recursive contours read as 0 (the noise engine raises what is below the
// form's lowest level to it).
StudyRange ScenarioRefinement();
// The scenario's fill-in elevation as its table holds it: as typed into the run options form,
// in the study's units: -600 to 30000 ft, or the whole metres a metric study's form takes
// (converted to feet and rounded, within those bounds).
StudyRange ScenarioFillInElevation(bool metricStudy);
// The fill-in elevation the flight-path header carries: -9999 without fill-in terrain, else
// whole metres, from a study in feet converted and cut toward zero, from one in metres as
// typed.
std::span<const StudyRange> HeaderFillInElevation();

}  // namespace apx::core
