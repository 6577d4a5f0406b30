#pragma once
// The previous version stored the jet and general thrust coefficients in exponent notation;
// the current layout holds them in fixed notation in fields of a set width. Each coefficient
// keeps as many decimals as its exponent calls for; a text too long for its field is cut to
// the field, and one whose integer part does not fit is set to the nearest end of the
// field's range. Every such value is listed in the conversion log.
#include <string>

namespace apx::conversion {

struct ConversionStepContext;

// A coefficient field of the thrust tables with its field format.
struct ThrustCoefficient {
    int field;
    const char* label;  // as the log names it
    int width;
    int decimals;
    double minimum;
    double maximum;
};

// The values of one table cut so far, with their log lines.
struct ThrustCuts {
    int count = 0;
    std::string log;
};

// The fixed-notation text of a stored coefficient, right-aligned to the field's width. A
// text ending in an exponent (e+05, e-07) keeps the decimals of the field plus or minus the
// exponent (six when that is below zero); any other text takes the field's decimals. A cut
// or clamped value is counted and logged. A blank text stays blank.
std::string FormatThrustCoefficient(const ThrustCoefficient& coefficient, const std::string& aircraftId,
                                    const std::string& text, ThrustCuts& cuts);

// Whether the table holds coefficients in exponent notation: thr_jet.dbf or thr_gnrl.dbf.
bool HoldsThrustCoefficients(const std::string& table);

// thr_jet.dbf (GA, GB and H) or any other thrust table (also K1a or K2 and K1b or K3) of the
// new study rewritten with its coefficients in fixed notation, the other fields copied by
// name. When a value was cut: one box for the table, then the table's path and the cut
// values in the log. False when the table cannot be read ('Cannot open "<path>".') or
// written anew ('Cannot copy "<path>" to new directory.', or the write error); the table
// then stays as it was.
bool TruncateThrustCoefficients(const ConversionStepContext& context, const std::string& table);

}  // namespace apx::conversion
