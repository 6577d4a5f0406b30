/*
 * Tests a start token that carries a name, a date and a time, enciphered with a key and written as
 * hex digits. buildStartToken makes it, decipherToken gives back its padded text,
 * flightTokenAccepted checks it against today's date, and readComputeToken recovers a path and
 * whether its date is today. Each test builds its own tokens, with the key tokenKey returns unless
 * a case gives another.
 */
#include "engines/common/start_token.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/base/testing/calendar_time.h"

using namespace apx::engines;

namespace {
// Calendar time for the given day, at noon unless an hour, minute or second is given.
std::tm day(int year, int month, int mday, int h = 12, int m = 0, int s = 0) {
    return apx::testing::calendarTime(year, month, mday, h, m, s);
}
// Read once before any test runs, so it is the default key unless APX_TOKEN_KEY is already set.
const std::string kKey = tokenKey();
}  // namespace

TEST(StartToken, PaddingAndLengths) {
    const std::tm now = day(2026, 12, 12, 9, 5, 7);
    // Empty name: 17 characters padded with 7 blanks to 24 bytes, 48 digits.
    std::string t = buildStartToken("", now, kKey);
    EXPECT_EQ(t.size(), 48u);
    // With no name, the date and time are joined by a blank and carry no asterisks.
    EXPECT_EQ(*decipherToken(t, 254, kKey), "12/12/26 09:05:07       ");
    // Six characters: 24 already, so 8 more blanks: 32 bytes, 64 digits.
    t = buildStartToken("CASE01", now, kKey);
    // Padding runs to the next multiple of 8 bytes and is never empty: 17 bytes take 7 blanks,
    // while 24 take a whole 8.
    EXPECT_EQ(t.size(), 64u);
    EXPECT_EQ(*decipherToken(t, 512, kKey), "CASE01*12/12/26*09:05:07        ");
    for (char c : t) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(c));
}

TEST(StartToken, DiffersBetweenSecondsAndKeys) {
    EXPECT_NE(buildStartToken("X", day(2026, 1, 2, 3, 4, 5), kKey),
              buildStartToken("X", day(2026, 1, 2, 3, 4, 6), kKey));
    const std::string other = "0000000000000000000000000000000000000000000000000000001";
    auto t = buildStartToken("", day(2026, 1, 2), other);
    // A token is accepted only with the key it was built with.
    EXPECT_TRUE(flightTokenAccepted(t, day(2026, 1, 2), other));
    EXPECT_FALSE(flightTokenAccepted(t, day(2026, 1, 2), kKey));
}

TEST(FlightToken, AcceptsOnlyTodaysDate) {
    const std::tm today = day(2026, 12, 12);
    EXPECT_TRUE(flightTokenAccepted(buildStartToken("", today, kKey), today, kKey));
    // The last second of the day before is refused, so the check is on the calendar date, not on a
    // span of hours.
    EXPECT_FALSE(
        flightTokenAccepted(buildStartToken("", day(2026, 12, 11, 23, 59, 59), kKey), today, kKey));
    EXPECT_FALSE(flightTokenAccepted(buildStartToken("", day(2025, 12, 12), kKey), today, kKey));
}

TEST(FlightToken, RefusesMalformedTokensWithoutCrashing) {
    const std::tm today = day(2026, 12, 12);
    std::string good = buildStartToken("", today, kKey);
    // 46 digits are 23 bytes, not whole 8-byte blocks; 256 zeros are whole blocks of hex, refused
    // for their length alone.
    const std::string cases[] = {"",
                                 "0",
                                 good.substr(0, 47),       // odd length
                                 good.substr(0, 46),       // not whole blocks
                                 "zz" + good.substr(2),    // not hex
                                 std::string(10000, 'a'),  // far too long
                                 std::string(256, '0'),    // over 254 digits
                                 std::string(good.size(), 'G')};
    for (const auto& c : cases) EXPECT_FALSE(flightTokenAccepted(c, today, kKey)) << c.size();
    // A fixed seed gives the same inputs on every run; only that nothing crashes is checked, so
    // the results are dropped.
    std::mt19937 rng(42);
    for (int i = 0; i < 2000; ++i) {
        std::string s(rng() % 300, ' ');
        for (char& ch : s) ch = static_cast<char>(rng() % 256);
        flightTokenAccepted(s, today, kKey);
        readComputeToken(s, today, kKey);
    }
}

TEST(ComputeToken, ReadsPathAndDateFromTheEnd) {
    const std::tm today = day(2026, 12, 12);
    const std::string path = "/home/a/study/SCEN1/CASE1/flight_03.pth";
    auto t = readComputeToken(buildStartToken(path, today, kKey), today, kKey);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->flightPathFile, path);
    EXPECT_TRUE(t->dateIsToday);
    auto y =
        readComputeToken(buildStartToken(path, day(2026, 12, 11, 23, 0, 0), kKey), today, kKey);
    ASSERT_TRUE(y);
    EXPECT_FALSE(y->dateIsToday);
    // A token with an empty name carries no path and is not read.
    EXPECT_FALSE(readComputeToken(buildStartToken("", today, kKey), today, kKey));
}

// A path as deep as the system opens (4 095 bytes) is carried whole: 4 095 + 18 = 4 113 bytes
// and 7 blanks, 4 120 bytes, 8 240 digits. A study 2 000 characters deep is well inside.
TEST(ComputeToken, CarriesEveryPathTheSystemOpens) {
    const std::tm today = day(2026, 12, 12);
    std::string deep;
    while (deep.size() < 2000) deep += "/d23456789";
    deep += "/SCEN1/CASE1/flight_03.pth";
    auto t = readComputeToken(buildStartToken(deep, today, kKey), today, kKey);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->flightPathFile, deep);
    EXPECT_TRUE(t->dateIsToday);

    const std::string longest = "/" + std::string(4090, 'c') + ".pth";
    ASSERT_EQ(longest.size(), 4095u);
    const std::string token = buildStartToken(longest, today, kKey);
    ASSERT_EQ(token.size(), 8240u);
    t = readComputeToken(token, today, kKey);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->flightPathFile, longest);
    // One block more is none the program makes.
    EXPECT_FALSE(readComputeToken(buildStartToken(longest + "/ccccccc", today, kKey), today, kKey));
}

TEST(TokenKey, EnvironmentOverridesTheDefault) {
    ASSERT_EQ(setenv("APX_TOKEN_KEY", "ABCDEF", 1), 0);
    EXPECT_EQ(tokenKey(), "ABCDEF");
    unsetenv("APX_TOKEN_KEY");
    // Without the variable, the default key of 55 characters comes back.
    EXPECT_EQ(tokenKey().size(), 55u);
    EXPECT_EQ(tokenKeyBytes(tokenKey()).size(), 56u);
}
