// Expansion of a case's operations into calculated operations, on records made by the test.
#include "engines/flight/calculated_operations.h"

#include <gtest/gtest.h>

#include "engines/flight/tests/input_fixture.h"

using namespace apx::flight;
using namespace apx::flight::test;

namespace {
// A mode O run on a bare study, with the records the expansion reads made by hand.
class Expansion : public ::testing::Test {
protected:
    Expansion() : folder_(), run_(folder_.dir, {"O", "CASE1"}) {}

    void SetUp() override {
        // Stops the test before any records are made if the run could not get ready, and prints
        // its console text.
        ASSERT_TRUE(run_.ready()) << run_.console();
        // The test at the end of the file leaves this flag unset, and there the expansion fails
        // and writes nothing.
        caseRecord().active = true;
    }

    Study& study() { return run_.study(); }
    Case& caseRecord() { return run_.firstCase(); }

    AircraftId& aircraft(const std::string& id, const std::string& group = {}) {
        // A named group is looked up first and made only when absent, so aircraft naming the same
        // group share one record. With no group the aircraft has none, which the expected rows
        // show as ---.
        AircraftId& a = study().acftIdList.emplace(id, 'C');
        if (!group.empty()) {
            AircraftGroup* g = study().groups.find(group);
            a.group = g ? g : &study().groups.emplace(group);
        }
        return a;
    }
    TrackSplit& track(const std::string& runway, char op, const std::string& id,
                      const std::vector<std::pair<std::string, double>>& subTracks) {
        // The split is keyed runway-operation-id, so RW09, 'D', T1 gives RW09-D-T1. Each pair adds
        // a sub-track with its percent of the split's operations.
        TrackSplit& split =
            study().trackSplits.emplace(runway + "-" + std::string(1, op) + "-" + id, runway, id);
        for (auto& [sub, percent] : subTracks) split.subTracks.emplace(sub, percent);
        return split;
    }
    // A flight operation of an aircraft, or of a substitution when `a` is none.
    FlightOperationInput& flight(AircraftId* a, Substitution* sub, char op, TrackSplit& split,
                                 std::array<double, 3> counts) {
        // Each new row is numbered one past the rows the case already holds, so rows made in turn
        // get 1, 2, 3. Profile and stage are fixed to STANDARD and 1, which the expected rows
        // echo.
        FlightOperationInput& row = FlightOperationInput::create(
            caseRecord(), static_cast<int>(caseRecord().flightOperationInputs.size()) + 1);
        row.aircraft = a;
        // The substitution test passes a null aircraft and sets only this.
        row.substitution = sub;
        row.operation = op;
        row.profileId = "STANDARD";
        row.stage = "1";
        row.trackSplit = &split;
        row.counts = counts;
        return row;
    }
    AirportOperation& airport(AircraftId& a, char op, std::array<double, 3> counts) {
        // Numbered the same way as flight rows, but counted over airport operations alone.
        AirportOperation& row = AirportOperation::create(
            caseRecord(), static_cast<int>(caseRecord().airportOperations.size()) + 1);
        row.aircraft = &a;
        row.operation = op;
        row.stage = "1";
        row.counts = counts;
        return row;
    }
    GroupOperation& groupOperation(const std::string& group, char op) {
        // The key is group-operation, as G-D. The group is found, not made, so it is null unless
        // aircraft() created it earlier.
        GroupOperation& g = GroupOperation::create(caseRecord(), group + "-" + std::string(1, op));
        g.operation = op;
        g.group = study().groups.find(group);
        return g;
    }
    void percent(GroupOperation& g, TrackSplit& split, std::array<double, 3> percents) {
        // Each percent row takes the next five-digit key (00001, 00002, ...). Its percents give,
        // per count, the share of the group's operations sent to the split.
        GroupPercent& row = g.rows.emplace(formattedNumber(g.rows.size() + 1));
        row.trackSplit = &split;
        row.profileId = "STANDARD";
        row.percents = percents;
    }
    static std::string formattedNumber(size_t n) {
        char text[16];
        std::snprintf(text, sizeof text, "%05zu", n);
        return text;
    }

    // Expands and writes; the rows of ops_calc.dbf and the messages of the run.
    std::vector<std::string> expand(std::string& messages) {
        // The expansion consumes its inputs: after the call both the case's flight operation
        // inputs and its calculated operations are empty. The rows are therefore read back from
        // the written table.
        EXPECT_TRUE(computeCaseOperations(run_.global, study(), caseRecord()));
        EXPECT_TRUE(caseRecord().flightOperationInputs.empty());
        EXPECT_TRUE(caseRecord().calculatedOperations.empty());
        // Each row comes back as fields joined by |: aircraft, operation, profile, stage, runway,
        // track, sub-track, group and the three counts.
        auto rows = tableRows(folder_.dir / "CASE1" / "ops_calc.dbf");
        // finish() ends the run and hands back its messages, so errors and warnings are checked
        // only after the table has been read.
        messages = run_.finish();
        return rows;
    }

    // Declared before run_, so it is built first and its dir exists when run_ is made. Members are
    // built in declaration order, whatever the constructor's list says.
    StudyFolder folder_;
    InputRun run_;
};
}  // namespace

TEST_F(Expansion, AirportOperationSpreadByGroupAndSubTrackPercents) {
    // Day counts: 10 × 70 % to T1 × 60 % to sub-track 0 gives 4.2, and × 40 % gives 2.8; 10 × 30 %
    // to T2 × 100 % gives 3.0. The second counts, 2 × 50 % split the same ways, give 0.6, 0.4 and
    // 1.0. The third count is 0 throughout.
    AircraftId& a = aircraft("A", "G");
    TrackSplit& t1 = track("RW09", 'D', "T1", {{"0", 60}, {"1", 40}});
    TrackSplit& t2 = track("RW27", 'D', "T2", {{"0", 100}});
    GroupOperation& g = groupOperation("G", 'D');
    percent(g, t1, {70, 50, 100});
    percent(g, t2, {30, 50, 0});
    airport(a, 'D', {10, 2, 0});
    std::string messages;
    EXPECT_EQ(expand(messages),
              (std::vector<std::string>{"A|D|STANDARD|1|RW09|T1|0|G|4.200000|0.600000|0.000000",
                                        "A|D|STANDARD|1|RW09|T1|1|G|2.800000|0.400000|0.000000",
                                        "A|D|STANDARD|1|RW27|T2|0|G|3.000000|1.000000|0.000000"}));
    EXPECT_FALSE(contains(messages, "E> "));
}

TEST_F(Expansion, SubstitutionMembersKeepTheirOwnGroups) {
    // BIG takes 60 % of the 5, 1 and 0.5 operations (3, 0.6, 0.3) and SMALL takes 40 % (2, 0.4,
    // 0.2). Each row carries its own member's group, HEAVY or --- for none, not a group of the
    // substitution.
    AircraftId& big = aircraft("BIG", "HEAVY");
    AircraftId& small = aircraft("SMALL");
    Substitution& sub = study().substitutions.emplace("MIX");
    sub.members.emplace<SubstitutionMember>(big, 60.0);
    sub.members.emplace<SubstitutionMember>(small, 40.0);
    TrackSplit& t = track("RW09", 'A', "A1", {{"0", 100}});
    flight(nullptr, &sub, 'A', t, {5, 1, 0.5});
    std::string messages;
    EXPECT_EQ(
        expand(messages),
        (std::vector<std::string>{"BIG|A|STANDARD|1|RW09|A1|0|HEAVY|3.000000|0.600000|0.300000",
                                  "SMALL|A|STANDARD|1|RW09|A1|0|---|2.000000|0.400000|0.200000"}));
}

TEST_F(Expansion, BothKindsOfInputOnOneRowAddUpWithAWarningPerContribution) {
    // Each sub-track gets 1 from the flight row (2 × 50 %) and 2 from the airport row (4 × 100 % ×
    // 50 %), which makes 3. Each of the two keys draws on both kinds, hence two warnings.
    AircraftId& a = aircraft("A", "G");
    TrackSplit& t = track("RW09", 'D', "T1", {{"0", 50}, {"1", 50}});
    flight(&a, nullptr, 'D', t, {2, 0, 0});
    GroupOperation& g = groupOperation("G", 'D');
    percent(g, t, {100, 100, 100});
    airport(a, 'D', {4, 0, 0});
    std::string messages;
    EXPECT_EQ(expand(messages),
              (std::vector<std::string>{"A|D|STANDARD|1|RW09|T1|0|G|3.000000|0.000000|0.000000",
                                        "A|D|STANDARD|1|RW09|T1|1|G|3.000000|0.000000|0.000000"}));
    EXPECT_EQ(countOf(messages, "w  Operation A-D-STANDARD-1-RW09-T1-"), 2) << messages;
    EXPECT_TRUE(contains(messages,
                         "w  Operation A-D-STANDARD-1-RW09-T1-0 was generated using both "
                         "ops_flt and ops_aprt/grp_pct records in case CASE1\n"));
}

TEST_F(Expansion, CaseWithoutOperationsGetsAnEmptyTable) {
    std::string messages;
    // A case with no operations still writes the table, just with no rows.
    EXPECT_TRUE(expand(messages).empty());
    EXPECT_TRUE(fs::exists(folder_.dir / "CASE1" / "ops_calc.dbf"));
}

// Each operation that cannot be expanded is named, and a table short of them does not pass
// for the case's operations: the earlier one stays.
TEST_F(Expansion, MissingGroupsAreErrorsAndTheEarlierTableStays) {
    const fs::path table = folder_.dir / "CASE1" / "ops_calc.dbf";
    writeText(table, "the earlier table");
    // B has no group, so its airport operation cannot be spread, and G has no G-A group operation
    // for A's arrival. Each failure gets its own error, and the table written earlier is left
    // untouched.
    AircraftId& grouped = aircraft("A", "G");
    AircraftId& loose = aircraft("B");
    TrackSplit& t = track("RW09", 'D', "T1", {{"0", 100}});
    flight(&loose, nullptr, 'D', t, {1, 0, 0});
    airport(loose, 'D', {1, 0, 0});
    airport(grouped, 'A', {1, 0, 0});
    std::string messages;
    expand(messages);
    EXPECT_EQ(readText(table), "the earlier table");
    EXPECT_TRUE(contains(messages, "E> There is no group for aircraft B\n")) << messages;
    EXPECT_TRUE(
        contains(messages, "E> Cannot find group percents for group-operation G-A in case CASE1\n"))
        << messages;
}

TEST_F(Expansion, ValuesTheTableCannotHoldAreRefusedAsErrorsAndTheEarlierTableStays) {
    const fs::path table = folder_.dir / "CASE1" / "ops_calc.dbf";
    writeText(table, "the earlier table");
    AircraftId& a = aircraft("A");
    // Two sub-track ids that share their first character would merge in a one-character field.
    TrackSplit& t = track("RW09", 'D', "T1", {{"1", 50}, {"10", 50}});
    // Sub-tracks 1 and 10 would each get 1 of the 2 operations, but 10 cannot be written to the
    // sub-track field.
    flight(&a, nullptr, 'D', t, {2, 0, 0});
    TrackSplit& busy = track("RW27", 'D', "T2", {{"0", 100}});
    // 20000 day operations on one row do not fit the day count field.
    flight(&a, nullptr, 'D', busy, {20000, 0, 0});
    std::string messages;
    expand(messages);
    // No stars and no cut digits stand for a count, and no table short of rows for the case's
    // operations: the earlier one stays as it was.
    EXPECT_EQ(readText(table), "the earlier table");
    // No temporary file is left in the case folder after the refused write.
    for (const auto& entry : fs::directory_iterator(folder_.dir / "CASE1"))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    EXPECT_TRUE(contains(messages, "E> Text 10 too wide for field SUB of ")) << messages;
    EXPECT_TRUE(contains(messages, "for operation A-D-STANDARD-1-RW09-T1-10\n")) << messages;
    EXPECT_TRUE(contains(messages, "E> Count 20000 does not fit field DAY of ")) << messages;
    EXPECT_TRUE(contains(messages, "for operation A-D-STANDARD-1-RW27-T2-0\n")) << messages;
    // The overflowing count is reported as a count error, not as text that is too wide.
    EXPECT_FALSE(contains(messages, "too wide for field DAY")) << messages;
}

// No fixture is used here, so the case is never marked active. The expansion returns false and no
// table file appears.
TEST(ExpansionOfInvalidCase, WritesNothing) {
    StudyFolder folder;
    InputRun run(folder.dir, {"O", "CASE1"});
    ASSERT_TRUE(run.ready());
    EXPECT_FALSE(computeCaseOperations(run.global, run.study(), run.firstCase()));
    EXPECT_FALSE(fs::exists(folder.dir / "CASE1" / "ops_calc.dbf"));
}
