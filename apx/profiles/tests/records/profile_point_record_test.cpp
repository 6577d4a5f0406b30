// The fixed-point rows: the order of the checks with the field they name, the distance sign
// rules of each operation, the thrust checked in the airplane's unit from the form only,
// the reserved identifiers, the units and the identifiers of the previous layout.
#include "apx/profiles/profile_point_record.h"

#include <gtest/gtest.h>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tests/record_test_support.h"
#include "apx/profiles/profile_record.h"
#include "apx/profiles/tests/records/point_test_support.h"
#include "apx/res/ids.h"

namespace {

using namespace apx::core::testing::records;
using apx::profiles::CProfilePt;
using apx::profiles::CTProfilePt;

// Default texts of a user approach point of profile USERAPP; each case overrides only the fields
// it exercises, so an expected message can be traced to the one text that was changed.
struct PointSpec {
    char op = 'A';
    const char* number = "1";
    const char* distance = "-5000.0";
    const char* altitude = "300.0";
    const char* speed = "120.0";
    const char* thrust = "50.00";
    char thrustType = 'X';
    char mode = 'A';
    const char* profile = "USERAPP";
};

// Builds a point through the shared Made helper with the given flags (a user row by default),
// always on aircraft PISTN1 at stage '1'.
CTProfilePt Point(const PointSpec& s, std::uint8_t flags = kUser) {
    return Made<CTProfilePt>(flags, [&](CTProfilePt& point) {
        profiletest::SetProfileKeyParts(point, "PISTN1", s.op, s.profile, '1');
        point.pointNumber = s.number;
        profiletest::SetPointTexts(point, s.distance, s.altitude, s.speed, s.thrust, s.mode);
        point.thrustType = s.thrustType;
    });
}

TEST(ProfilePointRecord, TheKeyAddsTheRightJustifiedPointNumberToTheProfileKey) {
    CTProfilePt point = Point({.number = "7"});
    const CString key = KeyOf(point);
    // Aircraft padded to 12 characters, then the operation, the identifier padded to 8 ("USERAPP
    // "), the stage, and the point number right-justified to 3 ("  7").
    EXPECT_EQ(key, "PISTN1      AUSERAPP 1  7");
    EXPECT_EQ(point.ProfileKey(), "PISTN1      AUSERAPP 1");
    // A profile pattern fills the 3 point-number characters with 0x1f; an airplane pattern fills
    // all 13 after the aircraft (1 operation + 8 identifier + 1 stage + 3 number).
    EXPECT_EQ(IndexKeyOf(CTProfilePt::ProfilePattern(point.ProfileKey())),
              CString("PISTN1      AUSERAPP 1") + CString('\x1f', 3));
    EXPECT_EQ(IndexKeyOf(CTProfilePt::AirplanePattern("PISTN1")),
              CString("PISTN1      ") + CString('\x1f', 13));
    // Reading the key back keeps the number as padded in the key, not as typed.
    CTProfilePt back(kUser, false);
    EXPECT_TRUE(back.SetKey(key, false));
    EXPECT_EQ(back.pointNumber, "  7");
}

TEST(ProfilePointRecord, ChecksRunInOrderAndNameTheirField) {
    struct Case {
        PointSpec spec;
        bool fromFile;
        // A message of 0 means the point passes; field is the number Validate reports for the
        // failing text (2 operation, 5 number, 6 distance, 7 altitude, 8 speed, 10 mode) and stays
        // 0 on success.
        int message, field;
    };
    const Case cases[] = {
        // The distance of the first approach point must be negative; later points may be 0.
        {{.number = "1", .distance = "0"}, false, IDS_FIRST_APPROACH_POINT, 6},
        {{.number = "2", .distance = "0"}, false, 0, 0},
        {{.op = 'T', .number = "1", .distance = "-100.0"}, false, 0, 0},
        {{.op = 'D', .distance = "-0.1", .mode = 'D'}, false, IDS_NEGATIVE_DEPARTURE, 6},
        {{.op = 'V', .distance = "0.0", .mode = 'D'}, false, 0, 0},
        {{.op = 'F', .distance = "-1", .mode = 'D'}, true, IDS_NEGATIVE_DEPARTURE, 6},
        // The length check comes before the range check.
        {{.number = "1000"}, false, IDS_VALUE_TOO_LONG, 5},
        {{.number = "1 2"}, false, IDS_VALUE_BAD_FORMAT, 5},
        {{.number = "0"}, false, IDS_VALUE_BELOW_MINIMUM, 5},
        {{.altitude = "60001.0"}, false, IDS_VALUE_ABOVE_MAXIMUM, 7},
        {{.speed = "600.1"}, false, IDS_VALUE_ABOVE_MAXIMUM, 8},
        {{.speed = ""}, false, IDS_VALUE_REQUIRED, 8},
        // A bad operation from a table is refused before any other check; the form does
        // not look at it there.
        {{.op = 'X', .number = "1000"}, true, IDS_BAD_OPERATION, 2},
        {{.mode = 'Q'}, true, IDS_VALUE_INVALID_TYPE, 10},
    };
    for (const Case& c : cases) {
        CTProfilePt point = Point(c.spec);
        // The invalid codes are written again after Point so they reach Validate unchanged.
        if (c.spec.op == 'X') point.opCode = 'X';
        if (c.spec.mode == 'Q') point.opMode = 'Q';
        int field = 0;
        EXPECT_EQ(point.Validate(c.fromFile, &field), c.message)
            << c.spec.op << " #" << c.spec.number << " d=" << c.spec.distance;
        EXPECT_EQ(field, c.field) << c.spec.op << " #" << c.spec.number;
    }
}

TEST(ProfilePointRecord, ThrustIsCheckedInTheAirplanesUnitFromTheFormOnly) {
    struct Case {
        const char* thrust;
        char type;
        bool fromFile;
        int message;
        // Null where the stored text is not compared because the check fails.
        const char* stored;
    };
    const Case cases[] = {
        {"0.05", 'P', false, IDS_VALUE_BELOW_MINIMUM, nullptr},  // below 0.1 percent
        {"0.05", 'P', true, 0, "     0.05"},   // the "other" format takes it
        {"85.0", 'P', false, 0, "    85.00"},
        {"0.5", 'L', false, IDS_VALUE_BELOW_MINIMUM, nullptr},  // pounds start at 1
        {"5000.50", 'L', false, 0, "  5000.50"},
        {"1000000", 'X', false, IDS_VALUE_ABOVE_MAXIMUM, nullptr},
        {"", 'X', true, IDS_VALUE_REQUIRED, nullptr},
    };
    for (const Case& c : cases) {
        // Point number 2 keeps the first-approach distance rule out of these cases.
        CTProfilePt point = Point({.number = "2", .thrust = c.thrust, .thrustType = c.type});
        int field = 0;
        EXPECT_EQ(point.Validate(c.fromFile, &field), c.message) << c.thrust << c.type;
        // Every thrust failure names field 9.
        if (c.message != 0) {
            EXPECT_EQ(field, 9);
        }
        if (c.stored != nullptr) {
            // Accepted thrust is stored right-justified in 9 characters with two decimals: "85.0"
            // becomes "    85.00".
            EXPECT_EQ(point.thrust, c.stored) << c.thrust << c.type;
        }
    }
}

TEST(ProfilePointRecord, AUserPointOfAReservedProfileIsRenamedAStandardOneIsNot) {
    // A user point whose profile is reserved is upper-cased and its eighth character becomes '*':
    // "standard" gives "STANDAR*", while the shorter "icao_a" is padded to 8 before it ("ICAO_A*
    // ").
    CTProfilePt user = Point({.number = "2", .profile = "standard"});
    EXPECT_EQ(user.Validate(false, nullptr), 0);
    EXPECT_EQ(user.profileId, "STANDAR*");
    CTProfilePt icao = Point({.number = "2", .profile = "icao_a"});
    EXPECT_EQ(icao.Validate(false, nullptr), 0);
    EXPECT_EQ(icao.profileId, "ICAO_A* ");
    // Flags 0 read from a table keep the reserved name unchanged; Validate also accepts a null
    // field pointer.
    CTProfilePt standard = Point({.number = "2", .profile = "STANDARD"}, 0);
    EXPECT_EQ(standard.Validate(true, nullptr), 0);
    EXPECT_EQ(standard.profileId, "STANDARD");
}

TEST(ProfilePointRecord, MetricTextsAreStoredInFeetAndKnots) {
    CTProfilePt point = Point({.number = "2", .distance = "1000.0", .altitude = "300.0", .speed = "100.0"},
                              kUser | kMetric);
    ASSERT_EQ(point.Validate(false, nullptr), 0);
    CProfilePt stored(kUser);
    stored.SetFromText(&point);
    // Units 0 stores the texts in feet and knots: 300 / 0.3048 = 984.25 ft, 1000 m = 3280.84 ft,
    // 100 km/h / 1.852 = 53.996 kn.
    stored.SetUnits(0);
    EXPECT_NEAR(stored.altitude, 984.25, 0.01);  // 300 m
    EXPECT_NEAR(stored.distance, 3280.84, 0.01);
    EXPECT_NEAR(stored.speed, 53.996, 0.01);  // 100 km/h
    CTProfilePt shown(kUser, false);
    // Passing false writes the altitude back to one decimal in a 7-character text.
    stored.CopyToText(&shown, false);
    EXPECT_EQ(shown.altitude, "  984.3");
    // A metric approach point 1 at -30.5 m passes as an English one does.
    CTProfilePt first = Point({.number = "1", .distance = "-30.5"}, kUser | kMetric);
    EXPECT_EQ(first.Validate(false, nullptr), 0);
}

TEST(ProfilePointRecord, ComboTextsOfTheProfileList) {
    CTProfilePt point = Point({});
    // The operation as a three-letter word, a dash, the identifier as stored and the stage.
    EXPECT_EQ(ComboTextOf(point, apx::profiles::kProfileCombo), "APP-USERAPP 1");
    CTProfilePt back(kUser, false);
    back.SetKeyFromComboText("DEP-STANDARD2", apx::profiles::kProfileCombo);
    profiletest::ExpectProfileKeyParts(back, 'D', "STANDARD", '2');
}

}  // namespace
