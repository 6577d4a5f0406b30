/*
 * Checks the engine exit-code tables through exitCodes, exitByte, exitCodeFromByte and
 * exitMeaning. For each engine, every listed code must map to its own process exit byte and back
 * again. Each table must hold exactly the listed codes, a few codes must give fixed bytes, and
 * every code must have its own meaning text.
 */
#include <gtest/gtest.h>

#include <set>

#include "engines/common/exit_codes.h"

using namespace apx::engines;

// Two codes of one engine sharing a byte would make exitCodeFromByte ambiguous, and insert's
// second is false on a repeat. The set is rebuilt for each engine, so bytes only have to be
// distinct within one engine.
TEST(ExitCodes, EachEngineMapsOneToOneOntoExitBytes) {
    for (Engine e : {Engine::Flight, Engine::Compute}) {
        std::set<int> bytes;
        for (int code : exitCodes(e)) {
            int b = exitByte(code);
            EXPECT_TRUE(bytes.insert(b).second) << "byte " << b << " used twice";
            EXPECT_EQ(exitCodeFromByte(e, b), code);
        }
    }
}

// Comparing sets ignores order and would hide a duplicated code. A duplicate still fails the test
// above, because its byte repeats.
TEST(ExitCodes, TablesCoverEveryCodeOfBothEngines) {
    const std::set<int> flight(exitCodes(Engine::Flight).begin(), exitCodes(Engine::Flight).end());
    EXPECT_EQ(flight, (std::set<int>{0, 1, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10}));
    const std::set<int> compute(exitCodes(Engine::Compute).begin(),
                                exitCodes(Engine::Compute).end());
    const std::set<int> expected{18,  22,  29,  30,  31,   33,   34,   35,   37,    40,
                                 41,  42,  43,  44,  111,  112,  399,  404,  405,   2000,
                                 2001, 4004, 10100, 10200, 21000, 21001, 22000, 75300};
    EXPECT_EQ(compute, expected);
}

// Pins the byte of four codes. Byte 100 belongs to no flight code, so the lookup result converts
// to false.
TEST(ExitCodes, KnownBytes) {
    EXPECT_EQ(exitByte(flight_exit::kBadParameters), 255);
    EXPECT_EQ(exitByte(flight_exit::kWriteFlightPaths), 246);
    EXPECT_EQ(exitByte(compute_exit::kSuccess), 36);
    EXPECT_EQ(exitByte(compute_exit::kArgumentCount), 8);
    EXPECT_EQ(exitByte(compute_exit::kToken), 240);
    EXPECT_FALSE(exitCodeFromByte(Engine::Flight, 100));
}

// A code outside the table, such as 7 for the flight engine, gets the fixed fallback text. The
// loop demands that no listed code falls back to it.
TEST(ExitCodes, EveryCodeSaysWhatItMeans) {
    EXPECT_EQ(exitMeaning(Engine::Compute, compute_exit::kSuccess), "success");
    EXPECT_EQ(exitMeaning(Engine::Compute, compute_exit::kToken), "start token refused");
    EXPECT_EQ(exitMeaning(Engine::Flight, flight_exit::kWarnings), "success with warnings");
    EXPECT_EQ(exitMeaning(Engine::Flight, 7), "unknown exit code");
    for (Engine e : {Engine::Flight, Engine::Compute})
        for (int code : exitCodes(e)) EXPECT_NE(exitMeaning(e, code), "unknown exit code") << code;
}
