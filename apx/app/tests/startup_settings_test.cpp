// The autosave setting and the recent-study list read at start-up.
#include "apx/app/startup_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "apx/app/testing/app_driver.h"

using apx::app::ApplyBackupInterval;
using apx::app::AutosaveSetting;
using apx::app::RecentStudyList;

// Each value is read as "enabled,minutes": the first part turns autosave on only when it is
// neither empty nor begins with '0', and minutes are clamped to 1..59, while a missing, zero or
// non-numeric second part keeps the default 10.
TEST(BackupInterval, ValuesFromTheProfile) {
    struct Case {
        const char* value;
        bool enabled;
        int minutes;
    } const cases[] = {
        {"1,75", true, 59},  // limited to 59
        {"0,5", false, 5},   // off, interval kept
        {"1,0", true, 10},   // zero keeps the default
        {"1,-3", true, 1},   // limited to 1
        {"1,30", true, 30},
        {",20", false, 20},  // empty first part: off
        {"1", true, 10},     // no second part
        {"07,8", false, 8},  // begins with '0'
        {"1,x", true, 10},   // not a number
    };
    for (const Case& c : cases) {
        // A fresh setting per case, so no case inherits the previous one's minutes.
        AutosaveSetting s;
        ApplyBackupInterval(s, c.value);
        EXPECT_EQ(s.enabled, c.enabled) << c.value;
        EXPECT_EQ(s.minutes, c.minutes) << c.value;
    }
    // FormatBackupInterval writes the same "enabled,minutes" text that ApplyBackupInterval reads,
    // so {false, 5} gives "0,5".
    AutosaveSetting off{false, 5};
    EXPECT_EQ(apx::app::FormatBackupInterval(off), "0,5");
}

// Each test gets a scratch home with seven real studies a to g; "gone" is never created, so it
// stands for a study that no longer exists.
class RecentStudies : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = apptest::UseScratchHome("home");
        for (const char* s : {"a", "b", "c", "d", "e", "f", "g"}) {
            std::filesystem::create_directories(home_.root / s);
            std::ofstream(home_.root / s / "study.apx") << "x";
        }
    }
    std::string study(const char* name) const { return (home_.root / name / "study.apx").string(); }
    // Serves the map as the profile: a key that is not in the map reads as absent, just as in a
    // profile without that key.
    void load(const std::map<std::string, std::string>& keys) {
        list_.Load([&](const std::string& key) -> std::optional<std::string> {
            auto it = keys.find(key);
            if (it == keys.end()) return std::nullopt;
            return it->second;
        });
    }
    // Reads every slot, unused ones as empty strings; the expected vectors below hold six.
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (int i = 0; i < RecentStudyList::kCount; ++i) out.push_back(list_.Entry(i));
        return out;
    }
    apptest::ScratchHome home_;
    RecentStudyList list_;
};

// Key 1 is trimmed to a; key 2 is dropped because its file is missing; key 4 repeats a and is
// dropped; the survivors close up as a, b, c.
TEST_F(RecentStudies, LoadDropsMissingAndRepeatedStudies) {
    const std::string gone = (home_.root / "gone" / "study.apx").string();
    load({{"1", " " + study("a") + " "}, {"2", gone}, {"3", study("b")}, {"4", study("a")}, {"5", study("c")}});
    EXPECT_EQ(entries(), (std::vector<std::string>{study("a"), study("b"), study("c"), "", "", ""}));
}

// An empty key 1 keeps slot 0 empty, and earlier studies start at slot 1.
TEST_F(RecentStudies, EmptyFirstKeyMeansNoStudyWasOpen) {
    load({{"1", ""}, {"2", study("a")}, {"3", study("b")}});
    EXPECT_EQ(entries(), (std::vector<std::string>{"", study("a"), study("b"), "", "", ""}));
    std::string out;
    ASSERT_TRUE(list_.GetRecentStudy(1, out));
    EXPECT_EQ(out, study("a"));  // the most recent earlier study while none is open
}

TEST_F(RecentStudies, OpenAndCloseMoveTheEntries) {
    load({{"1", study("a")}, {"2", study("b")}, {"3", study("c")}});
    std::string out;
    ASSERT_TRUE(list_.GetRecentStudy(1, out));
    EXPECT_EQ(out, study("a"));  // the open study while one is open

    // c moves to the front and its old third slot goes, so a and b shift down one.
    list_.UpdateRecentStudyList(study("c"));  // an older one opened: its old copy goes
    EXPECT_EQ(entries(), (std::vector<std::string>{study("c"), study("a"), study("b"), "", "", ""}));

    // Closing pushes an empty slot 0 in front of the rest.
    list_.UpdateRecentStudyList("");  // closed
    EXPECT_EQ(entries(), (std::vector<std::string>{"", study("c"), study("a"), study("b"), "", ""}));

    // Both the empty slot and a's old copy go, leaving a, c, b.
    list_.UpdateRecentStudyList(study("a"));  // reopened from the list: the gap closes
    EXPECT_EQ(entries(), (std::vector<std::string>{study("a"), study("c"), study("b"), "", "", ""}));

    // A path with no file behind it leaves the list as it was.
    list_.UpdateRecentStudyList((home_.root / "gone" / "study.apx").string());  // no such file
    EXPECT_EQ(list_.Entry(0), study("a"));
}

TEST_F(RecentStudies, TheOldestFallsOffAFullList) {
    load({{"1", study("a")}, {"2", study("b")}, {"3", study("c")}, {"4", study("d")}, {"5", study("e")},
          {"6", study("f")}});
    // With all six slots full, g enters at the front and f, the oldest, drops off.
    list_.UpdateRecentStudyList(study("g"));
    EXPECT_EQ(entries(),
              (std::vector<std::string>{study("g"), study("a"), study("b"), study("c"), study("d"), study("e")}));
}
