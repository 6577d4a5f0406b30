#include "engines/flight/enums.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engines/flight/global.h"
#include "engines/flight/study.h"
#include "engines/flight/tests/input_fixture.h"

using namespace apx::flight;
using namespace apx::flight::test;

namespace {

class EnumRun : public OneCaseRun {
protected:
    // The error lines written so far.
    std::vector<std::string> errorLines() const {
        // Keeps only the lines that start with "E> " (rfind at position 0 tests the prefix), so
        // other output never reaches the comparison.
        std::istringstream text(errorText());
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
            if (line.rfind("E> ", 0) == 0) lines.push_back(line);
        return lines;
    }
};

}  // namespace

TEST(Enum, EveryListNamesEachCode) {
    struct List {
        const Enum& list;
        int count;
    };
    // Each count must match how many codes the list holds; the failure message prints the list's
    // codes.
    const List lists[] = {
        {operationTypes, 5},
        {noiseMetricKinds, 4},
        {weightings, 3},
        {npdOperationModes, 3},
        {noiseModels, 2},
        {metricFamilies, 3},
        {timePeriods, 3},
        {gridTypes, 5},
        {thrustSettings, 18},
        {heloOperationTypes, 4},
        {directivityPositions, 4},
        {standardOrUser, 2},
        {groundTypes, 2},
        {heloStaticModes, 4},
        {heloNpdOperationModes, 16},
        {heloStepTypes, 17},
    };
    for (const List& l : lists) {
        EXPECT_EQ(l.list.count(), l.count) << l.list.codes();
        EXPECT_NE(l.list.name(l.count - 1), "???") << l.list.codes();
        EXPECT_EQ(l.list.name(l.count), "???") << l.list.codes();
    }
}

TEST_F(EnumRun, CodesPairWithNames) {
    struct Case {
        const Enum& list;
        char code;
        int index;
        const char* name;
    };
    const Case cases[] = {
        {operationTypes, 'A', 0, "APP"},
        {operationTypes, 'V', 4, "OVF"},
        {weightings, 'C', 2, "Cweighted"},
        {noiseModels, 'N', 1, "NoisemapModel"},
        {thrustSettings, 'T', 0, "MaxTakeoff"},
        {thrustSettings, 'L', 16, "NormalThrust"},
        {thrustSettings, ' ', 17, "Blank"},
        {heloOperationTypes, 'X', 2, "TAX"},
        {heloNpdOperationModes, 'W', 8, "DepVert.OutGE"},
        {heloNpdOperationModes, 'X', 15, "Taxi"},
        {heloStepTypes, 'W', 8, "VertAscentOutGE"},
        {heloStepTypes, 'S', 16, "StartAltitude"},
    };
    for (const Case& c : cases) {
        // Each case is checked both ways, code to index and index to code, and the code must pass
        // check() without writing any error line.
        EXPECT_EQ(c.list.index(c.code, global), c.index) << c.name;
        EXPECT_EQ(c.list.character(c.index, global), c.code) << c.name;
        EXPECT_EQ(c.list.name(c.index), c.name);
        EXPECT_EQ(c.list.name_of(c.code), c.name);
        EXPECT_TRUE(c.list.check(c.code, 1, 0, "t.dbf", global)) << c.name;
    }
    EXPECT_TRUE(errorLines().empty());
    EXPECT_FALSE(global.fatal());
}

TEST_F(EnumRun, BadCodesGiveErrorLines) {
    EXPECT_EQ(operationTypes.index('v', global), 0);  // codes are case-sensitive
    EXPECT_EQ(operationTypes.character(5, global), '?');
    EXPECT_EQ(operationTypes.character(-1, global), '?');
    // The record argument 6 appears as "record 7" in the error line, while field 3 appears as
    // given.
    EXPECT_FALSE(operationTypes.check('Q', 3, 6, "/study/case1/ops_flt.dbf", global));
    EXPECT_EQ(heloNpdOperationModes.index('S', global), 0);
    const std::vector<std::string> expected = {
        "E> Bad character 'v' input to Enum::index()",
        "E> Bad index input to Enum::character()",
        "E> Bad index input to Enum::character()",
        "E> Bad character 'Q' in record 7 field 3 in file /study/case1/ops_flt.dbf",
        "E> Bad character 'S' input to Enum::index()",
    };
    EXPECT_EQ(errorLines(), expected);
    // Any of these errors sets fatal on the shared Global.
    EXPECT_TRUE(global.fatal());
}

TEST(Enum, MissingNamesAndIndexesAnswerWithoutMessages) {
    EXPECT_EQ(operationTypes.name_of('X'), "???");
    EXPECT_EQ(operationTypes.name_of('d'), "???");
    EXPECT_EQ(operationTypes.name(-1), "???");
    EXPECT_EQ(heloNpdOperationModes.name_of('S'), "???");
}

TEST(Enum, NamesSplitAtAnyRunOfCommasAndBlanks) {
    // Leading, doubled and trailing separators are skipped, so three codes still get exactly three
    // names.
    const Enum wrapped("ABC", "  First,,Second ,  ,Third,  ");
    EXPECT_EQ(wrapped.name(0), "First");
    EXPECT_EQ(wrapped.name(1), "Second");
    EXPECT_EQ(wrapped.name(2), "Third");
    const Enum short_names("ABC", "OnlyOne");
    EXPECT_EQ(short_names.name(1), "???");
}
