// The profile file: values and names survive a round trip through our own reader.
#include "apx/app/profile_mgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/testing/temp_dir.h"

namespace {

class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        // A configuration folder not made yet.
        dir = apx::testing::freshTestDir("profile", "") / "config";
        // The folders above the file do not exist yet, so writing must create them.
        path = (dir / "apx" / "apx.ini").string();
    }
    std::string FileText() const {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir;
    std::string path;
};

TEST_F(Profile, PathFollowsXdgConfigHome) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The old values are copied into strings because a later setenv may overwrite the storage that
    // getenv's pointer refers to.
    const std::string saved = old != nullptr ? old : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    // XDG_CONFIG_HOME, when set, is the base; without it the base is $HOME/.config.
    EXPECT_STREQ(AfxProfilePath(), "/tmp/cfg/apx/apx.ini");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/someone", 1);
    EXPECT_STREQ(AfxProfilePath(), "/home/someone/.config/apx/apx.ini");
    // The tests after this one keep the process's own home.
    if (oldHome != nullptr) setenv("HOME", savedHome.c_str(), 1);
    if (old != nullptr) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST_F(Profile, ValuesWithCommasAndKeysWithBlanksSurviveARoundTrip) {
    {
        // The manager lives in its own block, so Flush has written the file before FileText reads
        // it.
        CProfileMgr profile(path.c_str());
        EXPECT_TRUE(profile.WriteAppKeyString("Options", "Backup Interval", "1,48"));
        EXPECT_TRUE(profile.WriteAppKeyString("Options", "Record Delete", "1"));
        EXPECT_TRUE(profile.WriteAppKeyString("Print Margins", "Margins", "0.5,0.5,0.75,1"));
        EXPECT_TRUE(profile.WriteAppKeyString("Window Layout", "CToolBar", ""));
        EXPECT_TRUE(profile.WriteAppKeyInt("Recent Study List", "1", 42));
        EXPECT_TRUE(profile.Flush());
    }
    // Keys are written as they were given, blanks included, in "key=value" lines.
    EXPECT_NE(FileText().find("Record Delete=1\n"), std::string::npos) << FileText();
    EXPECT_NE(FileText().find("Backup Interval=1,48\n"), std::string::npos);
    const CProfileMgr profile(path.c_str());
    const std::pair<const char*, const char*> cases[] = {
        {"Backup Interval", "1,48"}, {"record delete", "1"}, {"RECORD DELETE", "1"}};
    for (const auto& [key, value] : cases) {
        CString out;
        EXPECT_TRUE(profile.GetAppKeyString("options", key, out)) << key;
        EXPECT_STREQ(out, value);
    }
    CString margins, empty("unchanged");
    EXPECT_TRUE(profile.GetAppKeyString("Print Margins", "Margins", margins));
    EXPECT_STREQ(margins, "0.5,0.5,0.75,1");
    // An empty value still counts as present; the call returns true and sets the output to "".
    EXPECT_TRUE(profile.GetAppKeyString("Window Layout", "CToolBar", empty)) << "empty is present";
    EXPECT_STREQ(empty, "");
    int n = 0;
    EXPECT_TRUE(profile.GetAppKeyInt("Recent Study List", "1", n));
    EXPECT_EQ(n, 42);
}

TEST_F(Profile, MissingItemsLeaveTheValueUnchanged) {
    CProfileMgr profile(path.c_str());
    profile.WriteAppKeyString("Options", "A", "1");
    CString text("kept");
    int n = 7;
    // A missing key or a missing section returns false and leaves the output as it was.
    EXPECT_FALSE(profile.GetAppKeyString("Options", "B", text));
    EXPECT_FALSE(profile.GetAppKeyString("Nowhere", "A", text));
    EXPECT_FALSE(profile.GetAppKeyInt("Options", "B", n));
    EXPECT_STREQ(text, "kept");
    EXPECT_EQ(n, 7);
    LOGFONT font;
    font.lfHeight = 99;
    // A missing font entry returns false and leaves the LOGFONT untouched.
    EXPECT_FALSE(profile.GetFontData("CAPXRowView", font));
    EXPECT_EQ(font.lfHeight, 99);
}

TEST_F(Profile, CommaPartsNumberedNamesFontsAndPlacements) {
    const std::tuple<const char*, int, BOOL, const char*> parts[] = {
        {"1,48", 0, TRUE, "1"}, {"1,48", 1, TRUE, "48"}, {"1,48", 2, FALSE, ""},
        {"", 0, TRUE, ""},      {"a,,c", 1, TRUE, ""},   {"a,,c", -1, FALSE, ""}};
    for (const auto& [text, i, found, part] : parts) {
        CString out;
        EXPECT_EQ(CProfileMgr::ExtractSubString(out, text, i), found) << text << " " << i;
        if (found) {
            EXPECT_STREQ(out, part);
        }
    }
    CProfileMgr profile(path.c_str());
    CString name;
    // Nothing has been written to this path yet, yet section 3 is "Options", section 5 is missing
    // and key 6 is present.
    EXPECT_TRUE(profile.GetSectionName(name, 3));
    EXPECT_STREQ(name, "Options");
    EXPECT_FALSE(profile.GetSectionName(name, 5));
    EXPECT_TRUE(profile.GetKeyName(name, 6));
    LOGFONT font;
    font.lfHeight = -13;
    font.lfWeight = 700;
    font.lfItalic = 1;
    // The face name holds a comma and a blank, to show that the font record keeps them on a round
    // trip.
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Sans, Bold");
    EXPECT_TRUE(profile.WriteFontData("CStaticDoc", font));
    WINDOWPLACEMENT wp;
    wp.showCmd = SW_SHOWMAXIMIZED;
    wp.rcNormalPosition = CRect(10, 20, 810, 620);
    EXPECT_TRUE(profile.WriteWndPosData("CMainFrame", "extra, text", wp, nullptr));

    const CProfileMgr again(path.c_str());
    LOGFONT read;
    ASSERT_TRUE(again.GetFontData("CStaticDoc", read));
    EXPECT_EQ(read.lfHeight, -13);
    EXPECT_EQ(read.lfWeight, 700);
    EXPECT_EQ(read.lfItalic, 1);
    EXPECT_STREQ(read.lfFaceName, "Sans, Bold");
    WINDOWPLACEMENT back;
    CString extra;
    // The lookup in lower case finds the "CMainFrame" entry. The extra text comes back whole,
    // comma and all.
    ASSERT_TRUE(again.GetWndPosData("cmainframe", extra, back, nullptr));
    // The cast matches showCmd's unsigned 32-bit type.
    EXPECT_EQ(back.showCmd, static_cast<std::uint32_t>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(back.rcNormalPosition, CRect(10, 20, 810, 620));
    EXPECT_STREQ(extra, "extra, text");
}

}  // namespace
