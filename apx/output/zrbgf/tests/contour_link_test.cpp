// Loading the contouring link: the codes and the message of a library that is missing or
// lacks a call, the calls reaching a loaded one, and the study's smoothing settings.
#include "apx/output/zrbgf/contour_link.h"

#include <gtest/gtest.h>

#include "platform/base/message_sink.h"
#include "platform/base/testing/temp_dir.h"

namespace {

// Sends shown messages to a scripted sink so that Texts lists them in order; TearDown detaches the
// sink before the fixture that owns it is destroyed.
class ContourLinkLoading : public ::testing::Test {
protected:
    void SetUp() override { apx::platform::setMessageSink(&sink); }
    void TearDown() override { apx::platform::setMessageSink(nullptr); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& m : sink.messages()) texts.push_back(m.text);
        return texts;
    }
    apx::platform::ScriptedMessageSink sink;
};

TEST_F(ContourLinkLoading, AMissingLibraryIsCodeOneAndOneLackingACallIsCodeTwo) {
    const auto empty = apx::testing::freshTestDir("contour_link", "empty");
    // A fresh empty folder holds no library, so dlopen fails and the code is 1.
    EXPECT_EQ(apx::zrbgf::LoadContourLinkFrom((empty / "libzontralk.so").string()), 1);
    // The library there loads but lacks a call, the one case in which TryLoad returns 2.
    EXPECT_EQ(apx::zrbgf::LoadContourLinkFrom(std::string(APX_BIN_DIR) +
                                              "/../tests/lacking_link/libzontralk.so"),
              2);
    // The absolute-path check refuses a bare name before dlopen, even if a library of that name
    // lies on the system paths.
    EXPECT_EQ(apx::zrbgf::LoadContourLinkFrom("libzontralk.so"), 1)
        << "never looked for along the library paths";
    // No OneContourLinkAttempt is alive, so each failure shows its own message.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Zontra DLL did not load, error code = 1",
                                                 "Zontra DLL did not load, error code = 2",
                                                 "Zontra DLL did not load, error code = 1"}));
}

// One command tries a library that does not load once and says so once, however often its
// outputs and windows ask; attempts within it add nothing; the next command tries afresh.
TEST_F(ContourLinkLoading, ACommandReportsALibraryThatDoesNotLoadOnce) {
    const std::string missing =
        (apx::testing::freshTestDir("contour_link", "command") / "libzontralk.so").string();
    const std::string lacking = std::string(APX_BIN_DIR) + "/../tests/lacking_link/libzontralk.so";
    {
        // Inside this span the first failure, code 1, is remembered: the lacking library is then
        // never opened and its call also answers 1.
        const apx::zrbgf::OneContourLinkAttempt command;
        EXPECT_EQ(apx::zrbgf::LoadContourLinkFrom(missing), 1);
        EXPECT_EQ(apx::zrbgf::LoadContourLinkFrom(lacking), 1) << "not tried again";
        // A nested attempt raises the count to two; failures stay remembered until both have ended
        // and the count falls back to 0.
        const apx::zrbgf::OneContourLinkAttempt window;
        EXPECT_EQ(apx::zrbgf::LoadContourLinkFrom(missing), 1);
    }
    // Outside the span the lacking library is really tried, giving 2, and each try adds a message:
    // one from inside the span, two from outside.
    EXPECT_EQ(apx::zrbgf::LoadContourLinkFrom(lacking), 2);
    EXPECT_EQ(apx::zrbgf::LoadContourLinkFrom(missing), 1) << "outside a command, every try";
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Zontra DLL did not load, error code = 1",
                                                 "Zontra DLL did not load, error code = 2",
                                                 "Zontra DLL did not load, error code = 1"}));
}

TEST_F(ContourLinkLoading, WithoutALibraryTheCallsReportAnError) {
    // The loaded flag is process-wide and never cleared, so once another test has loaded the link,
    // the unloaded path cannot be reached.
    if (apx::zrbgf::ContourLinkLoaded()) GTEST_SKIP() << "another test loaded the link";
    // An empty APX_HOME folder makes LoadContourLinkOnce look there and fail with code 1.
    setenv("APX_HOME", apx::testing::freshTestDir("contour_link", "home").c_str(), 1);
    EXPECT_EQ(LoadContourLinkOnce(), 1);
    unsetenv("APX_HOME");
    EXPECT_EQ(APX_Zontra_Link_HasErrorOccured(), 1);
    char text[64];
    // The buffer has room for more than 11 bytes; the size of 10 limits the copy to 10 characters
    // and the terminator.
    APX_Zontra_Link_GetErrorMessage(text, 10);
    EXPECT_STREQ(text, "Zontra DLL") << "at most 10 characters and a NUL";
}

TEST_F(ContourLinkLoading, TheProgramFoldersLibraryLoadsOnceAndAnswers) {
    // The test build is expected to place a working libzontralk.so in APX_BIN_DIR.
    setenv("APX_HOME", APX_BIN_DIR, 1);
    EXPECT_EQ(LoadContourLinkOnce(), 0);
    unsetenv("APX_HOME");
    EXPECT_EQ(LoadContourLinkOnce(), 0) << "loaded once, never again looked for";
    EXPECT_TRUE(Texts().empty());
    const auto missing = apx::testing::freshTestDir("contour_link", "calls") / "none.grd";
    // A grid file that does not exist sets the library's own error flag and message, showing that
    // calls reach the loaded library.
    APX_Zontra_Link_LoadZRBGFGrid(missing.c_str());
    EXPECT_EQ(APX_Zontra_Link_HasErrorOccured(), 1);
    char text[256];
    APX_Zontra_Link_GetErrorMessage(text, 255);
    EXPECT_EQ(std::string(text), "Cannot open ZRBGF file '" + missing.string() + "'");
    APX_Zontra_Link_ResetHasErrorOccured();
    EXPECT_EQ(APX_Zontra_Link_HasErrorOccured(), 0);
    // The failed load still returns 1 and shows its message, but the table and the loaded flag
    // from the earlier load stay as they were.
    EXPECT_EQ(apx::zrbgf::LoadContourLinkFrom("/nonexistent/libzontralk.so"), 1);
    EXPECT_TRUE(apx::zrbgf::ContourLinkLoaded()) << "a failed load keeps the link in use";
}

TEST_F(ContourLinkLoading, SmoothingOutOfRangeFallsBackToTheDefaultsWithAMessage) {
    struct Case {
        float tension, angle, length;
        bool kept;
    } const cases[] = {{0.1f, 1.f, 1.f, true},   {20.f, 45.f, 500.f, true},
                       {0.f, 5.f, 50.f, false},  {21.f, 5.f, 50.f, false},
                       {2.f, 0.5f, 50.f, false}, {2.f, 46.f, 50.f, false},
                       {2.f, 5.f, 0.f, false},   {2.f, 5.f, 501.f, false}};
    for (const Case& c : cases) {
        // Counting first lets each case require exactly one new message when it is rejected, and
        // none when it is kept.
        const size_t shown = sink.messages().size();
        const auto s = apx::zrbgf::GetContourSmoothing(c.tension, c.angle, c.length);
        const auto expected = c.kept ? std::make_tuple(c.tension, c.angle, c.length)
                                     : std::make_tuple(2.f, 5.f, 50.f);
        EXPECT_EQ(std::make_tuple(s.tension, s.maxAngle, s.minLength), expected)
            << c.tension << " " << c.angle;
        ASSERT_EQ(sink.messages().size(), shown + (c.kept ? 0 : 1));
        if (!c.kept) {
            EXPECT_EQ(sink.messages().back().text,
                      "Please set parameters for ZONTRA \nfrom Setup//Zontra-Parameters menu");
        }
    }
}

}  // namespace
