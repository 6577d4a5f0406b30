#include "engines/flight/enums.h"

#include <gtest/gtest.h>

using namespace apx::flight;

namespace {

struct Line {
    std::string text, detail;
    bool operator==(const Line&) const = default;
};

// Collects the error lines a code list reports.
struct ErrorLines {
    std::vector<Line> lines;
    ErrorLine sink() {
        return [this](std::string_view t, std::string_view d) {
            lines.push_back({std::string(t), std::string(d)});
        };
    }
};

}  // namespace

TEST(Enum, EveryListNamesEachCode) {
    struct List {
        const Enum& list;
        int count;
    };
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

TEST(Enum, CodesPairWithNames) {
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
        ErrorLines errors;
        EXPECT_EQ(c.list.index(c.code, errors.sink()), c.index) << c.name;
        EXPECT_EQ(c.list.character(c.index, errors.sink()), c.code) << c.name;
        EXPECT_EQ(c.list.name(c.index), c.name);
        EXPECT_EQ(c.list.name_of(c.code), c.name);
        EXPECT_TRUE(c.list.check(c.code, 1, 0, "t.dbf", errors.sink())) << c.name;
        EXPECT_TRUE(errors.lines.empty()) << c.name;
    }
}

TEST(Enum, BadCodesGiveErrorLines) {
    ErrorLines errors;
    EXPECT_EQ(operationTypes.index('v', errors.sink()), 0);  // codes are case-sensitive
    EXPECT_EQ(operationTypes.character(5, errors.sink()), '?');
    EXPECT_EQ(operationTypes.character(-1, errors.sink()), '?');
    EXPECT_FALSE(operationTypes.check('Q', 3, 6, "/study/case1/ops_flt.dbf", errors.sink()));
    EXPECT_EQ(heloNpdOperationModes.index('S', errors.sink()), 0);
    const std::vector<Line> expected = {
        {"Bad character 'v' input to Enum::index()", ""},
        {"Bad index input to Enum::character()", ""},
        {"Bad index input to Enum::character()", ""},
        {"Bad character 'Q' in record 7 field 3 in file", "/study/case1/ops_flt.dbf"},
        {"Bad character 'S' input to Enum::index()", ""},
    };
    EXPECT_EQ(errors.lines, expected);
}

TEST(Enum, MissingNamesAndIndexesAnswerWithoutMessages) {
    EXPECT_EQ(operationTypes.name_of('X'), "???");
    EXPECT_EQ(operationTypes.name_of('d'), "???");
    EXPECT_EQ(operationTypes.name(-1), "???");
    EXPECT_EQ(heloNpdOperationModes.name_of('S'), "???");
}

TEST(Enum, NamesSplitAtAnyRunOfCommasAndBlanks) {
    const Enum wrapped("ABC", "  First,,Second ,  ,Third,  ");
    EXPECT_EQ(wrapped.name(0), "First");
    EXPECT_EQ(wrapped.name(1), "Second");
    EXPECT_EQ(wrapped.name(2), "Third");
    const Enum short_names("ABC", "OnlyOne");
    EXPECT_EQ(short_names.name(1), "???");
}
