// The ranges a study's numbers may take, as the forms take them: half a unit of the last shown
// digit beyond either bound, alike for floats and doubles; the scenario's values held in forms
// of their own; and the table entries the engines look up.
#include "apx/core/values/study_ranges.h"

#include <gtest/gtest.h>

#include <vector>

#include "apx/core/values/format_table.h"
#include "apx/core/values/study_table_fields.h"

using namespace apx::core;

namespace {
std::optional<std::string> Outside(const std::string& name, double value,
                                   std::vector<StudyRange> ranges) {
    return OutsideStudyRanges(name, value, std::span<const StudyRange>(ranges));
}
}  // namespace

// One rule at both bounds: a value is taken when it lies outside a bound by no more than
// half a unit of the bound's last shown digit, whether it comes as a float (the flight-path
// header) or as a double (a table's text), and the refusal shows the value exactly.
TEST(StudyRanges, HalfAUnitOfTheLastShownDigitAtBothBounds) {
    const StudyRange temperature = RangeOf(RealFormat42);  // the case form's -30.0 to 120.0
    const StudyRange elevation = RangeOf(RealFormat17);    // -500.0 to 9999.9
    const StudyRange pressure = RangeOf(RealFormat43);     // 27.00 to 33.00
    ASSERT_EQ(temperature, (StudyRange{-30.0, 120.0, 1}));
    ASSERT_EQ(elevation, (StudyRange{-500.0, 9999.9, 1}));
    ASSERT_EQ(pressure, (StudyRange{27.0, 33.0, 2}));
    const struct {
        const char* name;
        const StudyRange& range;
        double value;
        bool held;
    } cases[] = {
        {"temperature low bound", temperature, -30.0, true},
        {"temperature high bound", temperature, 120.0, true},
        {"temperature half a tenth below", temperature, -30.05, true},
        {"temperature half a tenth above", temperature, 120.05, true},
        {"temperature a hundredth more below", temperature, -30.06, false},
        {"temperature a hundredth more above", temperature, 120.06, false},
        {"elevation half a tenth below", elevation, -500.05, true},
        {"elevation half a tenth above", elevation, 9999.95, true},
        {"elevation a tenth below", elevation, -500.1, false},
        {"elevation a tenth above", elevation, 10000.0, false},
        {"pressure half a hundredth below", pressure, 26.995, true},
        {"pressure half a hundredth above", pressure, 33.005, true},
        {"pressure a thousandth more below", pressure, 26.994, false},
        {"pressure a thousandth more above", pressure, 33.006, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WithinStudyRange(c.value, c.range), c.held) << "as a double";
        EXPECT_EQ(WithinStudyRange(static_cast<float>(c.value), c.range), c.held) << "as a float";
    }
    // The value as it was stored, in the fewest digits that read back as it: a float from
    // the header as the float, a double from a table as the double.
    const std::vector<StudyRange> temperatures = {temperature};
    EXPECT_EQ(OutsideStudyRanges("temperature", 120.06f, std::span<const StudyRange>(temperatures))
                  .value_or(""),
              "temperature 120.06 is not within -30.0 to 120.0");
    EXPECT_EQ(Outside("temperature", 120.06, {temperature}).value_or(""),
              "temperature 120.06 is not within -30.0 to 120.0");
    EXPECT_EQ(Outside("elevation", 10000.000000001, {elevation}).value_or(""),
              "elevation 10000.000000001 is not within -500.0 to 9999.9");
    EXPECT_EQ(Outside("latitude", 73.0000005000001, {StudyCentreLatitude()}).value_or(""),
              "latitude 73.0000005000001 is not within -73.000000 to 73.000000");
    EXPECT_EQ(Outside("latitude", 73.0000005, {StudyCentreLatitude()}), std::nullopt);
    EXPECT_EQ(Outside("count", -1.0, {RangeOf(IntFormat3)}).value_or(""),
              "count -1 is not within 1 to 999");
}

// The scenario table holds the fill-in elevation as the run options form takes it, in the
// study's units: -600 to 30000 ft, or in metres what the form, converting to feet and rounding,
// takes: -183 m (-600.4 ft) to 9144 m (30000.0 ft), not -184 m (-603.7 ft) or 9145 m
// (30003.3 ft). The flight-path header carries whole metres: -600 ft cut toward zero is
// -182 m, and -9999 without fill-in terrain.
TEST(StudyRanges, TheFillInElevationIsHeldInTheStudysUnitsAndCarriedInMetres) {
    EXPECT_EQ(ScenarioFillInElevation(false), (StudyRange{-600.0, 30000.0, 0}));
    EXPECT_EQ(ScenarioFillInElevation(true), (StudyRange{-183.0, 9144.0, 0}));
    const StudyTableField* table = FindStudyTableForm("scenario.dbf")->Field(37);
    ASSERT_NE(table, nullptr);
    const auto outside = [&](bool metric, double value) {
        return OutsideStudyRanges("FILL_ELEV", value, table->RangesIn(metric)).value_or("");
    };
    EXPECT_EQ(outside(false, 30000.0), "");
    EXPECT_EQ(outside(false, -600.0), "");
    EXPECT_EQ(outside(false, 30001.0), "FILL_ELEV 30001 is not within -600 to 30000");
    EXPECT_EQ(outside(false, -9999.0), "FILL_ELEV -9999 is not within -600 to 30000");
    EXPECT_EQ(outside(true, 9144.0), "");
    EXPECT_EQ(outside(true, -183.0), "");
    EXPECT_EQ(outside(true, 9145.0), "FILL_ELEV 9145 is not within -183 to 9144");
    EXPECT_EQ(outside(true, -184.0), "FILL_ELEV -184 is not within -183 to 9144");

    const auto header = HeaderFillInElevation();
    ASSERT_EQ(header.size(), 2u);
    EXPECT_EQ(header[0], (StudyRange{-9999.0, -9999.0, 0}));
    EXPECT_EQ(header[1], (StudyRange{-183.0, 9144.0, 0}));
    EXPECT_EQ(OutsideStudyRanges("fill-in", -600.0, header).value_or(""),
              "fill-in -600 is not within -9999 or -183 to 9144");
    EXPECT_EQ(OutsideStudyRanges("fill-in", -9999.0, header), std::nullopt);
    EXPECT_EQ(ScenarioRefinement(), (StudyRange{0.0, 14.0, 0}));
}

// Tables are found by file name in any case; a field whose form chooses its format by the
// record's kind takes any of them; the system's result tables have none.
TEST(StudyRanges, TablesAreFoundByNameAndKindChosenFieldsTakeEachFormat) {
    const StudyTableForm* flights = FindStudyTableForm("OPS_FLT.DBF");
    ASSERT_NE(flights, nullptr);
    ASSERT_NE(flights->Field(7), nullptr);
    EXPECT_EQ(flights->Field(7)->ranges, (std::vector<StudyRange>{RangeOf(RealFormat38)}));
    EXPECT_EQ(flights->Field(1), nullptr);
    EXPECT_EQ(FindStudyTableForm("grid_std.dbf"), nullptr);

    const StudyTableField* first = FindStudyTableForm("trk_segs.dbf")->Field(7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(OutsideStudyRanges("PARAM1", -999.0, first->ranges), std::nullopt);  // a point
    EXPECT_EQ(OutsideStudyRanges("PARAM1", 359.0, first->ranges), std::nullopt);   // an angle
    EXPECT_NE(OutsideStudyRanges("PARAM1", 9999.9999, first->ranges), std::nullopt);
}
