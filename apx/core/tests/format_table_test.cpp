/*
 * Checks every shared field format against a fixed table in which each row gives a format object,
 * the class it must be, its width, decimals, unit pair and limits written as text. ClassOf and
 * UnitsOf turn a format into the strings the table uses. The first test walks every row, parses
 * the limit texts with strtod and compares them through the integer or the real accessors,
 * depending on the format's dynamic type. The second test ties two real formats to the limits of
 * LongFormat8.
 */
#include "apx/core/values/format_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <typeinfo>

namespace apx::core {
namespace {

// typeid on a reference to a polymorphic type gives the most-derived type, so the match is exact.
// A class derived from one of these five is not taken for its base.
std::string ClassOf(const FieldFormat& f) {
    if (typeid(f) == typeid(IntFieldFormat)) return "IntFieldFormat";
    if (typeid(f) == typeid(LongFieldFormat)) return "LongFieldFormat";
    if (typeid(f) == typeid(RealFieldFormat)) return "RealFieldFormat";
    if (typeid(f) == typeid(RealTextFormat)) return "RealTextFormat";
    if (typeid(f) == typeid(LatLongFieldFormat)) return "LatLongFieldFormat";
    // Any other dynamic type gives "?", so a row that names a class fails for it.
    return "?";
}

// Gives "english/metric" abbreviations, such as "ft/m", by joining GetUnit(false) and
// GetUnit(true). "-" is returned only when both sides are kUnitNone.
std::string UnitsOf(const FieldFormat& f) {
    if (f.GetUnits().english == kUnitNone && f.GetUnits().metric == kUnitNone) return "-";
    return UnitAbbreviation(f.GetUnit(false)) + "/" + UnitAbbreviation(f.GetUnit(true));
}

// One expected line of the format table. The decimals are checked only on the real path, and the
// limits stay as text so that each is written with its decimals.
struct Row {
    const char* name;
    const FieldFormat* format;
    const char* cls;
    int width;
    int decimals;
    const char* units;
    // For example, "0.10" under two decimals; strtod turns it into a double before it is compared.
    const char* min;
    const char* max;
    const char* def;
};

// Every shared format as the table of formats lists it, limits written with its decimals.
const Row kRows[] = {
    {"IntFormat1", &IntFormat1, "IntFieldFormat", 2, 0, "-", "1", "99", "1"},
    {"IntFormat2", &IntFormat2, "IntFieldFormat", 3, 0, "-", "1", "999", "1"},
    {"IntFormat3", &IntFormat3, "IntFieldFormat", 3, 0, "-", "1", "999", "2"},
    {"IntFormat4", &IntFormat4, "IntFieldFormat", 3, 0, "ft/m", "0", "500", "150"},
    {"IntFormat5", &IntFormat5, "IntFieldFormat", 4, 0, "ft/m", "0", "9999", "0"},
    {"IntFormat6", &IntFormat6, "IntFieldFormat", 4, 0, "ft/m", "0", "9999", "0"},
    {"IntFormat7", &IntFormat7, "IntFieldFormat", 2, 0, "-", "4", "14", "8"},
    {"IntFormat8", &IntFormat8, "IntFieldFormat", 4, 0, "-", "-500", "9999", "0"},
    {"IntFormat9", &IntFormat9, "IntFieldFormat", 4, 0, "-", "0", "5000", "900"},
    {"IntFormat10", &IntFormat10, "IntFieldFormat", 3, 0, "-", "0", "999", "0"},
    {"IntFormat11", &IntFormat11, "IntFieldFormat", 3, 0, "-", "0", "999", "0"},
    {"IntFormat12", &IntFormat12, "IntFieldFormat", 5, 0, "ft/m", "-600", "30000", "0"},
    {"LongFormat1", &LongFormat1, "LongFieldFormat", 7, 0, "lb/kg", "0", "9999999", "0"},
    {"LongFormat2", &LongFormat2, "LongFieldFormat", 5, 0, "ft/m", "0", "20000", "0"},
    {"LongFormat3", &LongFormat3, "LongFieldFormat", 6, 0, "-", "0", "500000", "0"},
    {"LongFormat4", &LongFormat4, "LongFieldFormat", 6, 0, "-", "0", "999999", "0"},
    {"LongFormat5", &LongFormat5, "LongFieldFormat", 5, 0, "-", "0", "30000", "0"},
    {"LongFormat6", &LongFormat6, "LongFieldFormat", 6, 0, "-", "0", "999999", "0"},
    {"LongFormat7", &LongFormat7, "LongFieldFormat", 5, 0, "ft/m", "-9999", "60000", "0"},
    {"RealFormat1", &RealFormat1, "RealFieldFormat", 5, 1, "-", "0.0", "100.0", "0.0"},
    {"RealFormat2", &RealFormat2, "RealFieldFormat", 6, 2, "-", "0.00", "100.00", "0.00"},
    {"RealFormat3", &RealFormat3, "RealFieldFormat", 7, 3, "-", "0.000", "100.000", "0.000"},
    {"RealFormat4", &RealFormat4, "RealFieldFormat", 6, 2, "-", "0.10", "100.00", "100.00"},
    {"RealFormat5", &RealFormat5, "RealFieldFormat", 5, 1, "-", "0.1", "500.0", "0.1"},
    {"LongFormat8", &LongFormat8, "LongFieldFormat", 6, 0, "-", "1", "999999", "500"},
    {"LongFormat9", &LongFormat9, "LongFieldFormat", 6, 0, "-", "0", "999999", "0"},
    {"RealFormat6", &RealFormat6, "RealFieldFormat", 4, 2, "-", "0.00", "9.99", "1.00"},
    {"RealFormat7", &RealFormat7, "RealFieldFormat", 6, 2, "-", "0.00", "999.99", "100.00"},
    {"RealFormat8", &RealFormat8, "RealFieldFormat", 9, 2, "-", "0.00", "999999.00", "1.00"},
    {"RealFormat9", &RealFormat9, "RealFieldFormat", 5, 1, "-", "-99.9", "999.9", "0.0"},
    {"RealFormat10", &RealFormat10, "RealFieldFormat", 5, 1, "-", "-50.0", "999.9", "0.0"},
    {"RealFormat11", &RealFormat11, "RealFieldFormat", 6, 1, "-", "-99.9", "9999.9", "0.0"},
    {"RealFormat12", &RealFormat12, "RealFieldFormat", 5, 2, "-", "0.00", "99.99", "0.00"},
    {"RealFormat13", &RealFormat13, "RealFieldFormat", 6, 1, "ft/m", "-999.9", "9999.9", "0.0"},
    {"RealFormat14", &RealFormat14, "RealFieldFormat", 9, 1, "ft/m", "0.0", "9999999.9", "0.0"},
    {"RealFormat15", &RealFormat15, "RealFieldFormat", 10, 1, "ft/m", "-9999999.9", "9999999.9", "0.0"},
    {"RealFormat16", &RealFormat16, "RealFieldFormat", 7, 1, "ft/m", "-9999.0", "60000.0", "0.0"},
    {"RealFormat17", &RealFormat17, "RealFieldFormat", 6, 1, "ft/m", "-500.0", "9999.9", "0.0"},
    {"RealFormat18", &RealFormat18, "RealFieldFormat", 5, 1, "kt/km/h", "0.0", "600.0", "0.0"},
    {"RealFormat19", &RealFormat19, "RealFieldFormat", 4, 1, "-", "0.0", "90.0", "0.0"},
    {"RealFormat20", &RealFormat20, "RealFieldFormat", 6, 1, "fpm/m/min", "0.0", "9000.0", "1000.0"},
    {"RealFormat21", &RealFormat21, "RealFieldFormat", 9, 2, "-", "1.00", "999999.00", "500.00"},
    {"RealFormat22", &RealFormat22, "RealFieldFormat", 7, 1, "-", "0.0", "99999.9", "0.0"},
    {"RealFormat23", &RealFormat23, "RealFieldFormat", 8, 6, "-", "0.000000", "9.999999", "0.000000"},
    {"RealFormat24", &RealFormat24, "RealFieldFormat", 8, 1, "-", "0.0", "500000.0", "0.0"},
    {"RealFormat25", &RealFormat25, "RealFieldFormat", 10, 5, "-", "-2000.00000", "1000.00000", "0.00000"},
    {"RealTextFormat1", &RealTextFormat1, "RealTextFormat", 20, 5, "-", "-1000.00000", "2000.00000", "0.00000"},
    {"RealTextFormat2", &RealTextFormat2, "RealTextFormat", 20, 5, "-", "-100.00000", "100.00000", "0.00000"},
    {"RealTextFormat3", &RealTextFormat3, "RealTextFormat", 10, 3, "-", "-99999.900", "100000.000", "0.000"},
    {"RealFormat26", &RealFormat26, "RealFieldFormat", 9, 1, "-", "-500000.0", "500000.0", "0.0"},
    {"RealTextFormat4", &RealTextFormat4, "RealTextFormat", 12, 5, "-", "-99999.00000", "500000.00000", "0.00000"},
    {"RealTextFormat5", &RealTextFormat5, "RealTextFormat", 12, 5, "-", "-99999.00000", "500000.00000", "0.00000"},
    {"RealTextFormat6", &RealTextFormat6, "RealTextFormat", 12, 5, "-", "-99999.00000", "500000.00000", "0.00000"},
    {"RealTextFormat7", &RealTextFormat7, "RealTextFormat", 12, 5, "-", "-99999.00000", "500000.00000", "0.00000"},
    {"RealFormat27", &RealFormat27, "RealFieldFormat", 4, 2, "-", "0.00", "9.99", "0.90"},
    {"RealFormat28", &RealFormat28, "RealFieldFormat", 6, 1, "-", "0.0", "9999.9", "0.0"},
    {"RealFormat29", &RealFormat29, "RealFieldFormat", 3, 1, "-", "0.0", "9.9", "3.0"},
    {"RealFormat30", &RealFormat30, "RealFieldFormat", 5, 1, "ft/m", "0.0", "100.0", "50.0"},
    {"RealFormat31", &RealFormat31, "RealFieldFormat", 6, 1, "-", "-500.0", "500.0", "0.0"},
    {"RealFormat32", &RealFormat32, "RealFieldFormat", 8, 4, "nmi/km", "0.0000", "999.0000", "0.0000"},
    {"RealFormat33", &RealFormat33, "RealFieldFormat", 8, 4, "nmi/km", "0.0000", "999.0000", "16.0000"},
    {"RealFormat34", &RealFormat34, "RealFieldFormat", 5, 1, "-", "0.0", "360.0", "0.0"},
    {"RealFormat35", &RealFormat35, "RealFieldFormat", 5, 1, "-", "-90.0", "90.0", "0.0"},
    {"RealFormat36", &RealFormat36, "RealFieldFormat", 9, 4, "nmi/km", "-999.0000", "999.0000", "0.0000"},
    {"RealFormat37", &RealFormat37, "RealFieldFormat", 9, 4, "nmi/km", "-999.0000", "999.0000", "-8.0000"},
    {"RealFormat38", &RealFormat38, "RealFieldFormat", 11, 6, "-", "0.000000", "9999.999999", "0.000000"},
    {"RealFormat39", &RealFormat39, "RealFieldFormat", 5, 1, "-", "0.0", "359.9", "0.0"},
    {"RealFormat40", &RealFormat40, "RealFieldFormat", 7, 1, "-", "0.0", "86400.0", "1.0"},
    {"RealFormat41", &RealFormat41, "RealFieldFormat", 6, 2, "-", "0.00", "999.99", "1.00"},
    {"RealFormat42", &RealFormat42, "RealFieldFormat", 5, 1, "F/C", "-30.0", "120.0", "59.0"},
    {"RealFormat43", &RealFormat43, "RealFieldFormat", 6, 2, "in-Hg/mm-Hg", "27.00", "33.00", "29.92"},
    {"RealFormat44", &RealFormat44, "RealFieldFormat", 4, 1, "kt/km/h", "-9.9", "40.0", "8.0"},
    {"RealFormat45", &RealFormat45, "RealFieldFormat", 5, 1, "-", "0.0", "100.0", "70.0"},
    {"RealFormat46", &RealFormat46, "RealFieldFormat", 5, 2, "-", "0.01", "10.00", "0.25"},
    {"RealFormat47", &RealFormat47, "RealFieldFormat", 9, 1, "ft/m", "0.0", "9999999.0", "0.0"},
    {"RealFormat48", &RealFormat48, "RealFieldFormat", 9, 3, "-", "0.000", "99999.999", "0.000"},
    {"RealFormat49", &RealFormat49, "RealFieldFormat", 9, 2, "-", "0.00", "999999.99", "0.00"},
    {"RealFormat50", &RealFormat50, "RealFieldFormat", 9, 1, "-", "0.0", "9999999.9", "0.0"},
    {"RealFormat51", &RealFormat51, "RealFieldFormat", 5, 1, "-", "0.0", "150.0", "85.0"},
    {"RealFormat52", &RealFormat52, "RealFieldFormat", 6, 1, "-", "0.0", "1440.0", "55.0"},
    {"RealFormat53", &RealFormat53, "RealFieldFormat", 6, 1, "-", "1.0", "1440.0", "85.0"},
    {"RealFormat54", &RealFormat54, "RealFieldFormat", 7, 1, "ft/m", "1.0", "10000.0", "1000.0"},
    {"RealFormat55", &RealFormat55, "RealFieldFormat", 6, 1, "-", "-999.9", "1440.0", "55.0"},
    {"RealFormat56", &RealFormat56, "RealFieldFormat", 6, 1, "-", "-999.9", "1440.0", "85.0"},
    {"RealFormat57", &RealFormat57, "RealFieldFormat", 6, 1, "-", "0.1", "1440.0", "5.0"},
    {"RealFormat58", &RealFormat58, "RealFieldFormat", 5, 1, "-", "-10.0", "20.0", "0.0"},
    {"RealFormat59", &RealFormat59, "RealFieldFormat", 5, 2, "-", "0.01", "48.00", "24.00"},
    {"LatitudeFormat", &LatitudeFormat, "LatLongFieldFormat", 10, 6, "-", "-89.999999", "89.999999", "0.000000"},
    {"LongitudeFormat", &LongitudeFormat, "LatLongFieldFormat", 11, 6, "-", "-180.000000", "180.000000", "0.000000"},
    {"LongFormat10", &LongFormat10, "LongFieldFormat", 5, 0, "-", "0", "99999", "0"},
    {"RealFormat60", &RealFormat60, "RealFieldFormat", 8, 3, "-", "0.000", "9999.999", "0.000"},
    {"RealFormat61", &RealFormat61, "RealFieldFormat", 6, 1, "ft/m", "0.0", "1000.0", "0.0"},
    {"RealFormat62", &RealFormat62, "RealFieldFormat", 6, 1, "-", "0.0", "1000.0", "0.0"},
    {"LongFormat11", &LongFormat11, "LongFieldFormat", 7, 0, "lb/kg", "0", "1000000", "10000"},
    {"RealFormat63", &RealFormat63, "RealFieldFormat", 6, 1, "kt/km/h", "10.0", "250.0", "10.0"},
    {"RealFormat64", &RealFormat64, "RealFieldFormat", 10, 2, "-", "-99999.99", "9999.99", "0.00"},
    {"RealFormat65", &RealFormat65, "RealFieldFormat", 5, 1, "-", "-50.0", "50.0", "0.0"},
    {"RealFormat66", &RealFormat66, "RealFieldFormat", 6, 1, "-", "-180.0", "360.0", "0.0"},
    {"RealFormat67", &RealFormat67, "RealFieldFormat", 8, 4, "-", "0.0000", "999.9999", "100.0000"},
    {"RealFormat68", &RealFormat68, "RealFieldFormat", 6, 2, "-", "-99.00", "100.00", "0.00"},
    {"RealFormat69", &RealFormat69, "RealFieldFormat", 8, 4, "-", "0.0000", "100.0000", "1.0000"},
    {"RealFormat70", &RealFormat70, "RealFieldFormat", 7, 4, "-", "0.0001", "10.0000", "1.0000"},
};

// The count guards the table itself: a row dropped or added changes 102 and fails here before any
// row is checked.
TEST(FormatTableTest, EveryConstantHasItsWidthDecimalsUnitsAndLimits) {
    ASSERT_EQ(std::size(kRows), 102u);
    for (const Row& r : kRows) {
        // All rows share one loop, so the trace names the row in each failure message.
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ClassOf(*r.format), r.cls);
        EXPECT_EQ(r.format->GetWidth(), r.width);
        EXPECT_EQ(UnitsOf(*r.format), r.units);
        // Doubles are compared with EXPECT_EQ, so a limit passes only if the format holds exactly
        // the double that strtod makes from the text. For example, the default 29.92 must be the
        // nearest double to "29.92".
        const double min = std::strtod(r.min, nullptr), max = std::strtod(r.max, nullptr),
                     def = std::strtod(r.def, nullptr);
        // Every int value converts exactly to double, so comparing against the parsed limits is
        // exact. The decimals and half-unit columns are not checked for these rows.
        if (const auto* i = dynamic_cast<const IntFieldFormat*>(r.format)) {
            EXPECT_EQ(i->GetMin(), min);
            EXPECT_EQ(i->GetMax(), max);
            EXPECT_EQ(i->GetDefault(), def);
        } else {
            // A reference dynamic_cast throws std::bad_cast on a mismatch. Each row that is not an
            // IntFieldFormat must therefore be a RealFieldFormat or derive from it, or the test
            // ends with an exception.
            const auto& real = dynamic_cast<const RealFieldFormat&>(*r.format);
            EXPECT_EQ(real.GetDecimals(), r.decimals);
            EXPECT_EQ(real.GetMin(), min);
            EXPECT_EQ(real.GetMax(), max);
            EXPECT_EQ(real.GetDefault(), def);
            // The half unit is 0.5 with no decimals, and 0.5 / 10^d otherwise. For example, two
            // decimals give 0.005. The format must produce that very double.
            EXPECT_EQ(real.GetHalfUnit(), r.decimals == 0 ? 0.5 : 0.5 / std::pow(10.0, r.decimals));
        }
    }
}

// RealFormat8 takes only its maximum, 999999, from LongFormat8, while starting at 0.0 with a
// default of 1.0. RealFormat21 takes all three limits: 1, 999999 and 500.
TEST(FormatTableTest, ThrustFormatsDeriveFromTheirSources) {
    EXPECT_EQ(RealFormat8.GetMin(), 0.0);
    EXPECT_EQ(RealFormat8.GetMax(), LongFormat8.GetMax());
    EXPECT_EQ(RealFormat8.GetDefault(), 1.0);
    EXPECT_EQ(RealFormat21.GetMin(), LongFormat8.GetMin());
    EXPECT_EQ(RealFormat21.GetMax(), LongFormat8.GetMax());
    EXPECT_EQ(RealFormat21.GetDefault(), LongFormat8.GetDefault());
}

}  // namespace
}  // namespace apx::core
