// The states and counties of the census processors: the installed lists, county names that
// contain one another, state names that contain one another, and lines that do not read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apx/import/census_states.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Returns the first state whose abbreviation equals the given text, or nullptr when none does; the
// search is linear over every slot, empty ones included.
const CensusStateObj* Named(const CensusStates& states, const char* abbreviation) {
    for (const CensusStateObj& state : states)
        if (std::string(state.abbreviation) == abbreviation) return &state;
    return nullptr;
}

TEST(CensusStates, TheInstalledListsHoldEveryStateAndTheTestedCounties) {
    CensusStates states;
    std::string missing;
    ASSERT_TRUE(apx::import::ReadCensusStates(APX_BIN_DIR, states, missing));
    int filled = 0;
    // Counts only the slots that are not empty, since a line that does not read leaves its slot
    // empty (see states[1] below).
    for (const CensusStateObj& state : states) filled += state.IsEmpty() ? 0 : 1;
    EXPECT_EQ(filled, 52);  // the 50 states, the District of Columbia and Puerto Rico
    const CensusStateObj* pa = Named(states, "PA");
    ASSERT_NE(pa, nullptr);
    EXPECT_EQ(pa->code, 42);
    EXPECT_STREQ(pa->name, "Pennsylvania");
    ASSERT_EQ(pa->counties.size(), 67u);
    // A county entry keeps its line from fipscode.dat with "*" and the state code appended, here
    // 42 for Pennsylvania.
    EXPECT_EQ(pa->counties[0], "001  Adams County*42");
    EXPECT_EQ(apx::import::CensusCountyName(pa->counties[66]), "York County");
    // The leading three digits are the county code, so "133  York County*42" gives 133 and the
    // name "York County".
    EXPECT_EQ(apx::import::CensusCountyCode(pa->counties[66]), 133);
    ASSERT_NE(Named(states, "NJ"), nullptr);
    EXPECT_EQ(Named(states, "NJ")->counties.size(), 21u);
    EXPECT_STREQ(Named(states, "DC")->name, "District of Columbia");
}

class CensusFixture : public ::testing::Test {
protected:
    // The state file uses CRLF line ends and holds one unreadable line; the county file holds a
    // blank line and lists West Virginia before Virginia, so a name that contains another is met
    // first.
    void SetUp() override {
        program = apx::testing::freshTestDir("census_states", "program");
        fs::create_directories(program / "process" / "census");
        // States fill their slots by line position: GA at 0, the bad line at 1, VA at 2 and WV at
        // 3.
        std::ofstream(program / "process" / "census" / "fipstate.dat")
            << "13, GA, Georgia *\r\nnot a state line\r\n51, VA, Virginia *\r\n54, WV, West Virginia\r\n";
        std::ofstream(program / "process" / "census" / "fipscode.dat")
            << "13, Georgia *\n061  Clay County\n063  Clayton County\n\n"
               "54, West Virginia *\n015  Clay County\n"
               "51, Virginia *\n001  Accomack County\n";
    }
    fs::path program;
};

TEST_F(CensusFixture, ReadsTheStatesAndTheirCounties) {
    CensusStates states;
    std::string missing;
    ASSERT_TRUE(apx::import::ReadCensusStates(program.string(), states, missing));
    EXPECT_TRUE(states[1].IsEmpty());  // the line that does not read
    EXPECT_STREQ(states[3].name, "West Virginia");  // the line end without "*" ends the name
    // West Virginia's counties stay its own, though its name holds "Virginia".
    EXPECT_EQ(Named(states, "WV")->counties, std::vector<std::string>{"015  Clay County*54"});
    EXPECT_EQ(Named(states, "VA")->counties, std::vector<std::string>{"001  Accomack County*51"});
    EXPECT_EQ(Named(states, "GA")->counties.size(), 2u);
}

TEST_F(CensusFixture, ACountyNameTakesOnlyThatCounty) {
    CensusStates states;
    std::string missing;
    ASSERT_TRUE(apx::import::ReadCensusStates(program.string(), states, missing));
    // Each line is TGR, the two-digit state code and the three-digit county code, so Clay County
    // /GA gives 13 and 061, and "Clay County" must not also take Clayton's 063.
    EXPECT_EQ(apx::import::TigerFileLines({"Clay County /GA", "Clay County /WV"}, states, "/tiger/"),
              (std::vector<std::string>{"TIGER-FILE, \"/tiger/TGR13061.RT1\"\n", "TIGER-FILE, \"/tiger/TGR54015.RT1\"\n"}));
    EXPECT_EQ(apx::import::TigerFileLines({"Clayton County /GA"}, states, "/t/"),
              std::vector<std::string>{"TIGER-FILE, \"/t/TGR13063.RT1\"\n"});
}

TEST_F(CensusFixture, AMissingFileIsNamed) {
    CensusStates states;
    std::string missing;
    fs::remove(program / "process" / "census" / "fipscode.dat");
    EXPECT_FALSE(apx::import::ReadCensusStates(program.string(), states, missing));
    // The missing file is named relative to the program folder with backslashes.
    EXPECT_EQ(missing, "process\\census\\fipscode.dat");
    fs::remove(program / "process" / "census" / "fipstate.dat");
    EXPECT_FALSE(apx::import::ReadCensusStates(program.string(), states, missing));
    // With both files gone, fipstate.dat is the one named, so it is checked before fipscode.dat.
    EXPECT_EQ(missing, "process\\census\\fipstate.dat");
}

}  // namespace
