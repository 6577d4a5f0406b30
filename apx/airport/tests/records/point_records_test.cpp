// The location- and population-point records: their checks and the fields they name, the
// compare that ignores how a point is shown, units of the height, and the acceptance box of
// the user-data merge (its half-widths, its open edges and the 180th meridian).
#include "apx/airport/point_records.h"

#include <gtest/gtest.h>

#include <cmath>

#include "apx/airport/acceptance_box.h"
#include "apx/core/tests/record_test_support.h"
#include "apx/res/ids.h"

namespace airporttest {
namespace {

using apx::airport::AcceptanceBox;
using apx::airport::CLocPt;
using apx::airport::CPopPt;
using apx::airport::CTLocPt;
using apx::airport::CTPopPt;
using namespace apx::core::testing::records;

// Record positions are held in radians, so degree values are scaled by this factor before any
// compare.
constexpr double kDeg = M_PI / 180.0;

// School builds a valid location point. Normalize(true) pads each text to its field width, giving
// for example " 39.766667" and "  120".
CTLocPt School(const char* id = "SCHL01") {
    CTLocPt point(kUser, true);
    point.SetId(id);
    point.latitude = "39.766667";
    point.longitude = "-98.456645";
    point.height = "120";
    point.Normalize(true);
    return point;
}

TEST(LocPtRecord, ANewPointIsASchoolShownAsLatitudeAndLongitude) {
    const CTLocPt point(kUser, true);
    EXPECT_STREQ(point.Id(), "-NONE-");
    EXPECT_EQ(point.category, 'S');
    EXPECT_EQ(point.coordLetter, 'Y');
    // With no study open, a new point is placed at the map origin of 0, 0.
    EXPECT_STREQ(point.latitude, "  0.000000");  // no study: the origin is 0, 0
    EXPECT_STREQ(point.longitude, "   0.000000");
    EXPECT_STREQ(point.height, "    0");
}

// Field numbers count from 1: id 1, category 2, latitude 3, longitude 4, height 5, display letter
// 6. An expected id of 0 with field 0 means the check passes.
TEST(LocPtRecord, ChecksNameTheirFields) {
    // The full check is made on rows read from a file, the short one on records added or
    // updated.
    using Case = ChangeCase<CTLocPt>;
    // Each case gives a label, a change, true for the full check, and the expected message id and
    // field. The category is tested only by the full check and the id length only by the short
    // one.
    const Case cases[] = {
        {"category Z, full check", [](CTLocPt& p) { p.category = 'Z'; }, true,
         IDS_VALUE_INVALID_TYPE, 2},
        {"category Z, short check", [](CTLocPt& p) { p.category = 'Z'; }, false, 0, 0},
        {"seven-letter id, short check", [](CTLocPt& p) { p.SetId("SCHOOL1"); }, false,
         IDS_LENGTH_INCORRECT, 1},
        {"seven-letter id, full check", [](CTLocPt& p) { p.SetId("SCHOOL1"); }, true, 0, 0},
        {"latitude 90", [](CTLocPt& p) { p.latitude = "90.000000"; }, true, IDS_VALUE_ABOVE_MAXIMUM,
         3},
        {"longitude 181", [](CTLocPt& p) { p.longitude = "181.000000"; }, false,
         IDS_VALUE_ABOVE_MAXIMUM, 4},
        {"height 60001", [](CTLocPt& p) { p.height = "60001"; }, true, IDS_VALUE_ABOVE_MAXIMUM, 5},
        {"coordinate letter X", [](CTLocPt& p) { p.coordLetter = 'X'; }, false,
         IDS_VALUE_INVALID_TYPE, 6},
    };
    ExpectChecks(School(), cases);
}

// No field of either point gives a range text, in either unit system: a refused value is
// named as it stands.
TEST(LocPtRecord, NoFieldOfAPointHasARangeText) {
    // Both English and metric flag sets are tried, since a range text could depend on the units.
    for (const std::uint8_t flags : {kUser, static_cast<std::uint8_t>(kUser | kMetric)}) {
        const CTLocPt location(flags, true);
        const CTPopPt population(flags, true);
        for (int field = 1; field <= 7; ++field) {
            EXPECT_STREQ(location.GetRangeText(field), "") << field;
            EXPECT_STREQ(population.GetRangeText(field), "") << field;
        }
    }
}

TEST(LocPtRecord, ALetterOutsideTheListKeepsIndexMinusOne) {
    CTLocPt point = School();
    point.category = 'Z';
    CLocPt typed(kUser);
    typed.SetFromText(&point);
    // A category letter not in the list becomes index −1 in the typed record.
    EXPECT_EQ(typed.category, -1);
    CTLocPt back(kUser, false);
    back.SetFromRecord(&typed);
    // Index −1 maps back to no letter at all, not to the 'Z' that was read.
    EXPECT_EQ(back.category, '\0');
}

TEST(LocPtRecord, ShowingAPointOtherwiseIsNoChange) {
    const CTLocPt shown = School();
    CTLocPt asXY = School();
    asXY.coordLetter = 'N';
    // IsEqual ignores the display letter, so showing a point as X/Y is not a change. A different
    // height is.
    EXPECT_TRUE(shown.IsEqual(&asXY));
    asXY.height = "  121";
    EXPECT_FALSE(shown.IsEqual(&asXY));
}

TEST(LocPtRecord, TheTypedRecordKeepsThePositionAndConvertsTheHeight) {
    const CTLocPt point = School();
    CLocPt typed(kUser);
    typed.SetFromText(&point);
    EXPECT_EQ(typed.category, 0);
    EXPECT_NEAR(typed.position.Latitude(), 39.766667 * kDeg, 1e-9);
    EXPECT_NEAR(typed.position.Longitude(), -98.456645 * kDeg, 1e-9);
    typed.SetUnits(1);
    // 120 ft × 0.3048 = 36.576 m, rounded to 37.
    EXPECT_EQ(typed.height, 37);  // 120 ft = 36.576 m
    // Setting the units already in force leaves the value as it is.
    typed.SetUnits(1);
    EXPECT_EQ(typed.height, 37);
    typed.SetUnits(0);
    // 37 m / 0.3048 = 121.39 ft, rounded to 121, so the round trip gains a foot.
    EXPECT_EQ(typed.height, 121);  // 37 m = 121.39 ft
    CTLocPt back(kUser, false);
    back.SetFromRecord(&typed);
    EXPECT_STREQ(back.latitude, " 39.766667");
    EXPECT_STREQ(back.longitude, " -98.456645");
    EXPECT_STREQ(back.height, "  121");
    // The text record gets back the 'Y' of latitude/longitude display, and each field is padded to
    // its width.
    EXPECT_EQ(back.coordLetter, 'Y');
}

TEST(PopPtRecord, ChecksNameTheirFields) {
    // Each case gives a label, a change, and the message id and field expected from the short
    // check.
    struct Case {
        const char* what;
        void (*change)(CTPopPt&);
        int id;
        int field;
    };
    const Case cases[] = {
        {"sixteen-letter id", [](CTPopPt& p) { p.SetId("TOWN-WEST-CENTRE"); }, IDS_LENGTH_INCORRECT,
         1},
        {"land use of four", [](CTPopPt& p) { p.landUse = "RESI"; }, IDS_LENGTH_INCORRECT, 6},
        {"both too long: the land use",
         [](CTPopPt& p) { p.SetId("TOWN-WEST-CENTRE"), p.landUse = "RESI"; }, IDS_LENGTH_INCORRECT,
         6},
        {"latitude -90, below the range", [](CTPopPt& p) { p.latitude = "-90.000000"; },
         IDS_VALUE_BELOW_MINIMUM, 2},
        {"longitude text", [](CTPopPt& p) { p.longitude = "east"; }, IDS_VALUE_BAD_FORMAT, 3},
        {"population 100000", [](CTPopPt& p) { p.population = "100000"; }, IDS_VALUE_TOO_LONG, 4},
        {"negative area", [](CTPopPt& p) { p.area = "-1.000"; }, IDS_VALUE_BELOW_MINIMUM, 5},
        {"coordinate letter", [](CTPopPt& p) { p.coordLetter = 'Q'; }, IDS_VALUE_INVALID_TYPE, 7},
    };
    for (const Case& c : cases) {
        CTPopPt point(apx::core::kRecordUserData, true);
        point.SetId("TOWN-WEST");
        point.Normalize(true);
        c.change(point);
        EXPECT_EQ(Check(point, false), (Failure{c.id, c.field})) << c.what;
    }
}

TEST(PopPtRecord, ANewPointHoldsNoPopulationAndLandUseXXX) {
    CTPopPt point(kUser, true);
    EXPECT_STREQ(point.Id(), "-NONE-         ");
    EXPECT_STREQ(point.landUse, "XXX");
    EXPECT_STREQ(point.population, "    0");
    EXPECT_STREQ(point.area, "   0.000");
    // Normalize right-aligns "6.5" in the 8-character area without reformatting it to three
    // decimals, and upper-cases and pads the land use to 3.
    point.area = "6.5";
    point.landUse = "re";
    point.Normalize(true);
    EXPECT_STREQ(point.area, "     6.5");
    EXPECT_STREQ(point.landUse, "RE ");
    CPopPt typed(kUser);
    typed.SetFromText(&point);
    EXPECT_FLOAT_EQ(typed.area, 6.5f);
    EXPECT_STREQ(typed.landUse, "RE ");
}

TEST(AcceptanceBox, HalfWidthsAtTheEquatorAndAt60Degrees) {
    AcceptanceBox box;
    // 29 nmi on a 3440 nmi sphere is 0.0084302 rad, or 0.483017°, applied each way.
    box.SetAbout(0.0, 0.0);
    // 29 nmi on a sphere of 3440 nmi: 0.483017 degrees each way.
    EXPECT_NEAR(box.Upper().Latitude() / kDeg, 0.483017, 1e-6);
    EXPECT_NEAR(box.Upper().Longitude() / kDeg, 0.483017, 1e-6);
    EXPECT_NEAR(box.Lower().Longitude() / kDeg, -0.483017, 1e-6);
    EXPECT_TRUE(box.Contains(0.48 * kDeg, 0.0));
    EXPECT_FALSE(box.Contains(0.49 * kDeg, 0.0));

    // At latitude 60°, the longitude half-width is 0.2415°, half the equator's 0.483017°. 10.24°
    // lies inside the box and 10.25° outside.
    box.SetAbout(60.0 * kDeg, 10.0 * kDeg);
    EXPECT_NEAR((box.Upper().Longitude() - 10.0 * kDeg) / kDeg, 0.2415, 1e-4);
    EXPECT_NEAR((10.0 * kDeg - box.Lower().Longitude()) / kDeg, 0.2415, 1e-4);
    EXPECT_TRUE(box.Contains(60.0 * kDeg, 10.24 * kDeg));
    EXPECT_FALSE(box.Contains(60.0 * kDeg, 10.25 * kDeg));
}

TEST(AcceptanceBox, APointOnAnEdgeIsNotInside) {
    AcceptanceBox box;
    box.SetAbout(0.0, 0.0);
    // The edges are open: a point exactly on any of the four bounds is outside.
    EXPECT_FALSE(box.Contains(box.Upper().Latitude(), 0.0));
    EXPECT_FALSE(box.Contains(box.Lower().Latitude(), 0.0));
    EXPECT_FALSE(box.Contains(0.0, box.Upper().Longitude()));
    EXPECT_FALSE(box.Contains(0.0, box.Lower().Longitude()));
    // The next representable value inward from the upper edge is inside.
    EXPECT_TRUE(box.Contains(std::nextafter(box.Upper().Latitude(), 0.0), 0.0));
}

TEST(AcceptanceBox, AStudyBesideThe180thMeridianTakesItsNeighbours) {
    AcceptanceBox box;
    // 179.9° + 0.483° = 180.383°, so the upper longitude folds to −179.617°.
    box.SetAbout(0.0, 179.9 * kDeg);
    EXPECT_LT(box.Upper().Longitude(), 0.0);  // folded
    // The box takes −179.9° across the meridian and 179.8° on its own side.
    EXPECT_TRUE(box.Contains(0.0, -179.9 * kDeg));
    EXPECT_TRUE(box.Contains(0.0, 179.8 * kDeg));
    // −179.0° lies past the folded edge at −179.617°, and 179.0° lies below the lower edge at
    // 179.417°. The origin meridian is far outside.
    EXPECT_FALSE(box.Contains(0.0, -179.0 * kDeg));
    EXPECT_FALSE(box.Contains(0.0, 179.0 * kDeg));
    EXPECT_FALSE(box.Contains(0.0, 0.0));
}

}  // namespace
}  // namespace airporttest
