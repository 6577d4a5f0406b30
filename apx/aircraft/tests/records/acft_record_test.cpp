// The civil airplane records: key and text shaping, the checks of file rows and edited
// records, units, range texts, combo texts and the previous-layout identifiers.
#include "apx/aircraft/acft_record.h"

#include <gtest/gtest.h>

#include "apx/aircraft/previous_ids.h"
#include "apx/core/tests/record_test_support.h"
#include "apx/res/ids.h"

namespace {

using apx::aircraft::CAcft;
using apx::aircraft::CTAcft;
using namespace apx::core::testing::records;

// Airplane fills every required field, so each check case fails only on the field it changes. The
// lower-case noise identifier and bare thrust come back shaped, as the next test shows.
CTAcft Airplane(const char* id, std::uint8_t flags = kUser) {
    return Made<CTAcft>(flags, [id](CTAcft& acft) {
        acft.SetId(id);
        acft.description = "Test jet";
        acft.noiseId = "njsm1";
        acft.staticThrust = "9000";
    });
}

TEST(AcftRecord, DefaultsAndNormalizing) {
    // A defaulted record has a 40-wide description and seven code fields. Its numbers are zeros
    // right-aligned in widths of seven, five and six.
    const CTAcft defaulted(kUser, true);
    EXPECT_EQ(defaulted.description.Left(16), CString("Your description"));
    EXPECT_EQ(defaulted.description.GetLength(), 40);
    const char codes[] = {defaulted.weightClass, defaulted.owner,           defaulted.engineType,
                          defaulted.noiseStage,  defaulted.engines,         defaulted.thrustRestoration,
                          defaulted.coefficientType};
    EXPECT_EQ(std::string(codes, 7), "SCJ01NJ");
    EXPECT_STREQ(defaulted.takeoffWeight, "      0");
    EXPECT_STREQ(defaulted.landingDistance, "    0");
    EXPECT_STREQ(defaulted.staticThrust, "     0");

    CTAcft typed = Airplane(" b737 ");
    EXPECT_STREQ(typed.Id(), "B737        ");
    EXPECT_STREQ(typed.noiseId, "NJSM1       ");
    EXPECT_STREQ(typed.staticThrust, "  9000");
    EXPECT_STREQ(IndexKeyOf(typed), "B737        ");
    typed.SetId("");
    // An empty identifier gives an index key of twelve wildcard characters.
    EXPECT_EQ(IndexKeyOf(typed), CString(apx::core::kKeyWildcard, 12));
}

TEST(AcftRecord, ValidateNamesTheFirstBadField) {
    using Case = ChangeCase<CTAcft>;
    // Each case gives a label, a change, whether the record comes from a file, the expected
    // message, and the number of the field named. Field numbers are 1 for the identifier, 2
    // description, 5 engine type, 7 noise identifier, 8 engines, 10 takeoff weight, 12 landing
    // distance, 13 coefficient type and 14 static thrust. An engine type X passes when typed but
    // not when read from a file.
    const Case cases[] = {
        {"good", [](CTAcft&) {}, false, 0, 0},
        {"-none- in lower case", [](CTAcft& a) { a.SetId("-none-"), a.Normalize(true); }, false, IDS_VALUE_INVALID, 1},
        {"13-character key", [](CTAcft& a) { a.SetId("ABCDEFGHIJKLM"); }, false, IDS_LENGTH_INCORRECT, 1},
        {"40-character description", [](CTAcft& a) { a.description = CString('d', 40); }, false, 0, 0},
        {"41-character description", [](CTAcft& a) { a.description = CString('d', 41); }, false, IDS_VALUE_TOO_LONG, 2},
        {"short noise id", [](CTAcft& a) { a.noiseId = "N1"; }, false, IDS_LENGTH_INCORRECT, 7},
        {"engine type X in a file", [](CTAcft& a) { a.engineType = 'X'; }, true, IDS_VALUE_INVALID_TYPE, 5},
        {"five engines in a file", [](CTAcft& a) { a.engines = '5'; }, true, IDS_VALUE_INVALID_TYPE, 8},
        {"coefficient type in a file", [](CTAcft& a) { a.coefficientType = 'Q'; }, true, IDS_VALUE_INVALID_TYPE, 13},
        {"engine type X typed", [](CTAcft& a) { a.engineType = 'X'; }, false, 0, 0},
        {"empty static thrust", [](CTAcft& a) { a.staticThrust = "      "; }, false, IDS_VALUE_REQUIRED, 14},
        {"blank inside", [](CTAcft& a) { a.staticThrust = "1 2"; }, false, IDS_VALUE_BAD_FORMAT, 14},
        {"negative thrust", [](CTAcft& a) { a.staticThrust = "-1"; }, false, IDS_VALUE_BELOW_MINIMUM, 14},
        {"thrust above 500000", [](CTAcft& a) { a.staticThrust = "500001"; }, false, IDS_VALUE_ABOVE_MAXIMUM, 14},
        {"distance too long", [](CTAcft& a) { a.landingDistance = "123456"; }, false, IDS_VALUE_TOO_LONG, 12},
        {"takeoff weight letters", [](CTAcft& a) { a.takeoffWeight = "12a"; }, false, IDS_VALUE_BAD_FORMAT, 10},
    };
    ExpectChecks(Airplane("JETX"), cases);
}

TEST(AcftRecord, MetricRecordsConvertWeightsAndDistanceOnly) {
    CTAcft metric = Airplane("JETX", kUser | kMetric);
    metric.takeoffWeight = "4536";
    EXPECT_EQ(Check(metric, false), Failure{});  // just over 10000 lb
    // Only distance ranges convert: 20000 ft × 0.3048 = 6096 m. Thrust keeps 0 to 500000, and
    // field 3 has no range text.
    EXPECT_STREQ(metric.GetRangeText(12), "    0  and   6096");
    EXPECT_STREQ(metric.GetRangeText(14), "     0  and  500000");
    EXPECT_STREQ(metric.GetRangeText(3), "");
    EXPECT_STREQ(Airplane("JETX").GetRangeText(12), "    0  and  20000");

    CAcft stored(kUser | kMetric);
    stored.SetFromText(&metric);
    EXPECT_EQ(stored.takeoffWeight, 4536);
    EXPECT_EQ(stored.staticThrust, 9000);
    // The engine type text becomes the list position, 0 here.
    EXPECT_EQ(stored.engineType, 0);
    stored.landingDistance = 1000;
    stored.SetUnits(0);
    EXPECT_FALSE(stored.IsMetric());
    EXPECT_EQ(stored.takeoffWeight, 10000);
    // Switching to English units gives 4536 kg → 10000 lb and 1000 m / 0.3048 = 3280.8 → 3281 ft,
    // while thrust stays at 9000.
    EXPECT_EQ(stored.landingDistance, 3281);
    EXPECT_EQ(stored.staticThrust, 9000);

    CTAcft back(0, false);
    stored.engineType = 9;  // outside the list
    back.SetFromRecord(&stored);
    EXPECT_STREQ(back.takeoffWeight, "  10000");
    // An engine type outside the list comes back as '\0', and the text record keeps a pointer to
    // the record it came from.
    EXPECT_EQ(back.engineType, '\0');
    EXPECT_EQ(back.GetSource(), &stored);
}

TEST(AcftRecord, OperationComboTextCarriesTheSuffix) {
    CTAcft acft = Airplane("B737MAX8");
    // With 651 the combo text adds "(s)" after the 12-wide identifier; with 540 it does not.
    EXPECT_STREQ(ComboTextOf(acft, 651), "B737MAX8    (s)");
    EXPECT_STREQ(ComboTextOf(acft, 540), "B737MAX8    ");

    CTAcft chosen(kUser, false);
    chosen.SetKeyFromComboText("B737MAX8    (s)", 651);
    EXPECT_STREQ(chosen.Id(), "B737MAX8    ");
    chosen.SetKeyFromComboText("B737MAX8    ", 540);
    EXPECT_STREQ(chosen.Id(), "B737MAX8    ");
    // A text shorter than the twelve-character identifier leaves the key empty.
    chosen.SetKeyFromComboText("B737", 540);
    EXPECT_STREQ(chosen.Id(), "");
}

TEST(PreviousLayoutIds, OldSixCharacterTextsAreRenamed) {
    // Only six-character texts from the previous layout that match exactly, blanks included, are
    // renamed to current 12-wide identifiers; any other text comes back unchanged.
    EXPECT_STREQ(apx::aircraft::CurrentAircraftId("A300  "), "A300B4-203  ");
    EXPECT_STREQ(apx::aircraft::CurrentAircraftId("A33034"), "A330-343    ");
    // The raw text must match with its blanks: a 12-wide field is not renamed.
    EXPECT_STREQ(apx::aircraft::CurrentAircraftId("A300        "), "A300        ");
    EXPECT_STREQ(apx::aircraft::CurrentAircraftId("JETLG1"), "JETLG1");
}

}  // namespace
