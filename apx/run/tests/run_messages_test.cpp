// What the user is told of an engine's exit byte, and the run duration text.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>

#include "apx/core/text/error_report.h"
#include "apx/run/console_launch.h"
#include "apx/run/run_manager.h"
#include "platform/qt/testing/fwtest.h"

using apx::engines::Engine;
using apx::run::ComputeExitText;
using apx::run::EngineExitCode;
using apx::run::FlightExitText;

namespace {

int ExitStatus(int byte) { return (byte & 0xFF) << 8; }

std::string MessageFor(Engine engine, int status) {
    const int code = EngineExitCode(engine, status);
    return engine == Engine::Flight ? FlightExitText(code, "/studies/s1/SCEN1") : ComputeExitText(code);
}

TEST(EngineExit, BytesGiveTheEnginesMessages) {
    struct Case {
        Engine engine;
        int status;
        const char* text;
    };
    const Case cases[] = {
        {Engine::Flight, ExitStatus(0), "Flight paths calculated successfully."},
        {Engine::Flight, ExitStatus(255), "Incomplete parameter list for flight path calculations."},
        {Engine::Flight, ExitStatus(1),
         "Flight paths were calculated, but there were warning messages.\nSee /studies/s1/SCEN1 Error&Warning file."},
        {Engine::Flight, ExitStatus(254),
         "Could not initialize global data for flight path calculations.\nSee if the /studies/s1/SCEN1 "
         "Error&Warning file has more information."},
        {Engine::Flight, ExitStatus(246),  // -10, writing the flight paths
         "There were errors calculating flight paths.\nError information is in the /studies/s1/SCEN1 "
         "Error&Warning file."},
        {Engine::Flight, SIGKILL, "Internal error calculating flight paths."},
        {Engine::Flight, ExitStatus(77), "Internal error calculating flight paths."},
        {Engine::Compute, ExitStatus(8), "Not an authentic APX run.\n"},    // 21000
        {Engine::Compute, ExitStatus(240), "Not an authentic APX run.\n"},  // 22000
        {Engine::Compute, ExitStatus(30), "Error in compute.\n"},
        {Engine::Compute, ExitStatus(35), "Ambient file not found.\n"},
        {Engine::Compute, ExitStatus(18), "Error reading 3CD file.\n"},
        {Engine::Compute, ExitStatus(42), "Multi-config NPD file error.\n"},
        {Engine::Compute, ExitStatus(164), "Errors reading Ambient file.\n"},  // 4004
        {Engine::Compute, SIGKILL, "Error in compute.\n"},
        {Engine::Compute, ExitStatus(250), "Error in compute.\n"},  // none of compute's codes
    };
    // Each case's status is streamed with the failure, so a failing row can be told apart from the
    // others in the loop.
    for (const Case& c : cases) EXPECT_EQ(MessageFor(c.engine, c.status), c.text) << c.status;
    // EngineExitCode does not return the raw byte for compute, so a single byte's decoded value is
    // checked apart from the message table.
    EXPECT_EQ(EngineExitCode(Engine::Compute, ExitStatus(36)), 75300);
    // The value for a run that never started gets compute's general error text.
    EXPECT_EQ(ComputeExitText(apx::run::kNotStarted), "Error in compute.\n");
}

// Hours are zero-padded to three digits after a leading space, filling four places, and from 1000
// hours the number takes the whole width. Example: 3725 s is 1 h, 2 min, 5 s, giving " 001:02:05".
TEST(RunDuration, HoursTakeThreeDigitsInFourPlaces) {
    const struct {
        long long seconds;
        const char* text;
    } cases[] = {{3725, " 001:02:05"}, {0, " 000:00:00"}, {59, " 000:00:59"}, {3600 * 1234 + 61, "1234:01:01"},
                 {35999999, "9999:59:59"}};
    for (const auto& c : cases) {
        CString out;
        apx::run::RunManager::FormatRunDuration(c.seconds, out);
        EXPECT_EQ(out.str(), c.text);
    }
}

// 36000000 s is exactly 10000 hours, one second past the "9999:59:59" case. The call throws,
// leaves `out` as it was, and shows a single message.
TEST(RunDuration, TenThousandHoursIsASoftwareError) {
    fwtest::Script script;
    CString out = "kept";
    EXPECT_THROW(apx::run::RunManager::FormatRunDuration(36000000, out), apx::core::CSoftwareException);
    EXPECT_EQ(out.str(), "kept");
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "Software error: the run lasted 10000 hours or more ");
}

TEST(RunDuration, StartAfterEndIsASoftwareErrorAndNotTakenTimesChangeNothing) {
    fwtest::Script script;
    CString out = "kept";
    // A start later than the finish throws before anything is written to `out`.
    EXPECT_THROW(apx::run::RunManager::GetRunDuration(200, 100, out), apx::core::CSoftwareException);
    EXPECT_EQ(out.str(), "kept");
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "Software error: start time is later than finish time ");
    // A start of 0 counts as a time not taken, so `out` keeps "kept" and nothing is thrown.
    apx::run::RunManager::GetRunDuration(0, 100, out);
    // A date of 0 also leaves `out` unchanged.
    apx::run::RunManager::FormatRunDate(0, out);
    EXPECT_EQ(out.str(), "kept");
    // 3825 - 100 = 3725 s, so the text matches the first FormatRunDuration case.
    apx::run::RunManager::GetRunDuration(100, 3825, out);
    EXPECT_EQ(out.str(), " 001:02:05");
}

}  // namespace
