// The operations' contributions at detailed-grid points: the share ranking, the shares of
// time-above and audibility metrics, and the detailed-grid rows of the built program for
// the level flyover.
#include "engines/compute/detailed_contributions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engines/compute/receiver_noise.h"
#include "engines/compute/tests/flyover_case.h"
#include "engines/compute/tests/test_files.h"

using namespace apx::compute;
using namespace apx::compute::testing;

namespace {

std::vector<std::size_t> orderOf(const std::vector<RankedShare>& rows) {
    std::vector<std::size_t> order;
    for (const RankedShare& r : rows) order.push_back(r.operation);
    return order;
}

}  // namespace

TEST(ShareRanking, LargestFirstUntilNinetySevenPercent) {
    const struct {
        const char* name;
        std::vector<double> shares;
        bool maximum, all;
        std::vector<std::size_t> order;
        std::vector<double> written;
    } cases[] = {
        {"60/30/5/5 reach 100 only with the fourth", {5, 60, 5, 30}, false, false,
         {1, 3, 2, 0}, {60, 30, 5, 5}},
        {"60/38/2 stop at 98", {2, 38, 60}, false, false, {2, 1}, {60, 38}},
        {"equal shares: the later operation first", {50, 50}, false, false, {1, 0}, {50, 50}},
        {"nothing anywhere writes nothing", {0, 0, 0}, false, false, {}, {}},
        {"nothing anywhere, every operation with the switch", {0, 0}, false, true, {1, 0},
         {0, 0}},
        {"the switch goes on past 97", {2, 38, 60}, false, true, {2, 1, 0}, {60, 38, 2}},
        {"a maximum: only the operation that sets it", {50, 100, 30}, true, false, {1}, {100}},
        {"a maximum with the switch: the others follow at 0", {50, 100, 30}, true, true,
         {1, 2, 0}, {100, 0, 0}},
        {"values marked -99 have no share to rank", {-99, -99}, false, true, {}, {}},
    };
    for (const auto& c : cases) {
        std::vector<double> shares = c.shares;
        const auto rows = rankShares(shares, c.maximum, c.all);
        EXPECT_EQ(orderOf(rows), c.order) << c.name;
        std::vector<double> written;
        for (const RankedShare& r : rows) written.push_back(r.share);
        EXPECT_EQ(written, c.written) << c.name;
    }
}

namespace {

// Operations with counts and weights only, and the engine settings the shares read.
struct ContributionFixture {
    std::vector<ComputeOperation> operations;
    ReceiverEngine engine;
    std::array<float, kMetricSlots> normalisers{};

    explicit ContributionFixture(const std::vector<std::array<float, 3>>& counts) {
        engine.selection.clear();
        for (const auto& c : counts) {
            ComputeOperation& op = operations.emplace_back();
            op.fullPath = std::make_unique<OperationPath>();
            op.fullPath->counts = c;
            op.fullPath->weights.fill(c[0] + c[1] + c[2]);
            op.fullPath->runMetricWeight = c[0] + c[1] + c[2];
            op.fullPath->segments.resize(1);
        }
    }
    DetailedContributions contributions() {
        return DetailedContributions(operations, engine, normalisers);
    }
};

}  // namespace

TEST(DetailedContributions, TimeAboveValuesArePercentOfThePeriodAndSharesOfTheRawValue) {
    // TALA switched on and the run metric of the TALA family; 144 and 36 minutes above
    // the threshold in a 24-hour period are 10 and 2.5 percent of it.
    ContributionFixture f({{2, 0, 0}, {0, 0, 0}});
    f.engine.selection.switches[5] = 1;
    f.engine.selection.familyCode = 5;
    f.engine.ambient.timeAbove.periodHours = 24;
    f.engine.ambient.timeAbove.periodSwitch = true;
    DetailedContributions d = f.contributions();
    const double minutes[] = {144, 36};
    for (std::size_t i = 0; i < 2; ++i) {
        d.startOperation(f.operations[i]);
        d.addMinutesAbove(5, minutes[i]);
        d.addMinutesAbove(kRunMetric, minutes[i]);
        d.finishOperation();
    }
    d.takeShares(5, 12.5);           // the receiver's raw percent
    d.takeRunShares(12.5, 12.5);     // the run value, converted back to 180 minutes
    const auto& r = d.records();
    EXPECT_DOUBLE_EQ(r[0].values[5], 10.0);
    EXPECT_DOUBLE_EQ(r[1].values[5], 2.5);
    EXPECT_DOUBLE_EQ(r[0].shares[5], 80.0);
    EXPECT_DOUBLE_EQ(r[1].shares[5], 20.0);
    EXPECT_DOUBLE_EQ(r[0].perEvent[5], 5.0);
    EXPECT_DOUBLE_EQ(r[0].perEvent[kRunMetric], 72.0);  // minutes, taken before the percent
    // Flown zero times: no value per event rather than a division by zero.
    EXPECT_EQ(r[1].perEvent[5], 0.0);
    EXPECT_DOUBLE_EQ(r[0].shares[kRunMetric], 80.0);
    EXPECT_DOUBLE_EQ(r[0].values[kRunMetric], 10.0);

    // Beyond 99 hours every value per operation is marked.
    f.engine.ambient.timeAbove.periodHours = 100;
    DetailedContributions marked = f.contributions();
    marked.startOperation(f.operations[0]);
    marked.addMinutesAbove(5, 144);
    marked.finishOperation();
    EXPECT_EQ(marked.records()[0].values[5], kNoValue);
    EXPECT_EQ(marked.records()[0].values[16], kNoValue);
}

TEST(DetailedContributions, AudibleSharesAreLimitedAndDefinedWithoutAnyFlightTime) {
    // An audibility run: LAMAX holds each operation's detected seconds, shared as percent
    // of the audibility period (here the total flight time of 200 s) over the receiver's
    // 50 percent, limited to 100; CEXP keeps its energies and shares them as energies.
    ContributionFixture f({{1, 0, 0}, {1, 0, 0}});
    f.engine.selection.switches[9] = 1;
    f.engine.selection.switches[14] = 1;
    f.engine.selection.familyCode = 9;
    f.engine.ambient.metric.audibilityMode = kAudibilityDetectability;
    const double seconds[] = {80, 150};
    const double energies[] = {1e8, 3e8};
    for (const double total : {200.0, 0.0}) {
        DetailedContributions d = f.contributions();
        for (std::size_t i = 0; i < 2; ++i) {
            d.startOperation(f.operations[i]);
            d.addModeAudibleTime(seconds[i]);
            d.addExposure(14, {14}, energies[i]);
            d.finishOperation();
        }
        d.setAudibility({total, 50, 50});
        d.takeShares(9, 50);
        d.takeShares(14, 4e8);
        const auto& r = d.records();
        if (total > 0) {
            EXPECT_DOUBLE_EQ(r[0].shares[9], 80.0);
            EXPECT_DOUBLE_EQ(r[1].shares[9], 100.0);
        } else {
            EXPECT_EQ(r[0].shares[9], 0.0);
            EXPECT_EQ(r[1].shares[9], 0.0);
        }
        EXPECT_DOUBLE_EQ(r[0].shares[14], 25.0);
        EXPECT_DOUBLE_EQ(r[1].shares[14], 75.0);
    }
}

TEST(DetailedContributions, AnOperationFlownZeroTimesHasNoShareOfTheMaximum) {
    // The unflown operation passes closer and is louder, but sets no maximum at the
    // receiver; a share of it would rank it above the operation that did.
    ContributionFixture f({{1, 0, 0}, {0, 0, 0}});
    f.engine.selection.switches[9] = 1;
    DetailedContributions d = f.contributions();
    const double maxima[] = {1e8, 1e9};
    for (std::size_t i = 0; i < 2; ++i) {
        d.startOperation(f.operations[i]);
        d.raiseMaximum(9, maxima[i], maxima[i]);
        d.finishOperation();
    }
    d.takeShares(9, 1e8);
    EXPECT_DOUBLE_EQ(d.records()[0].shares[9], 100.0);
    EXPECT_EQ(d.records()[1].shares[9], 0.0);
}

namespace {

// The flyover case with only its detailed grid, without the 100-percent switch.
pthtest::PthFile detailedFlyover() {
    pthtest::PthFile f = flyoverCase();
    f.header.do_100_percent = 0;
    f.grids = {{"D1", 'D', 0, 0, 0, 1000, 1000, 1, 1, 65, 0, 0, 0, 24, 1}};
    f.clearPoints();
    return f;
}

// A second flyover operation of its own aircraft, counts and height.
pthtest::PthOperationRecords secondFlyover(const pthtest::PthFile& f, const char* aircraft,
                                           std::array<float, 3> counts, float height) {
    pthtest::PthOperationRecords op = f.operations.at(0);
    op.op.acft_id = aircraft;
    op.op.numb_ops = counts;
    for (auto& s : op.segments) s.z = height;
    return op;
}

std::vector<Row> detailedRows(const pthtest::PthFile& f) {
    const fs::path dir = freshFolder();
    EXPECT_EQ(runCompute(writeCase(f, dir)), 36);
    return rowsOf(dir / "grid_dtl.dbf");
}

// Metric, aircraft and share of each row.
std::vector<std::string> summaryOf(const std::vector<Row>& rows) {
    std::vector<std::string> out;
    for (const Row& r : rows) out.push_back(r[0] + " " + r[4] + " " + r[19]);
    return out;
}

constexpr double kHandSel1 = 89.073493;  // one event, from the flyover's hand computation

}  // namespace

TEST(DetailedGridRows, OneOperationHasOneFullShareRowPerMetric) {
    const auto rows = detailedRows(detailedFlyover());
    // DNL, LAMAX and SEL by metric code, then the run metric (DNL).
    EXPECT_EQ(summaryOf(rows), (std::vector<std::string>{"DNL ACFT1 100.000", "LAMAX ACFT1 100.000",
                                                         "SEL ACFT1 100.000", "DNL ACFT1 100.000"}));
    ASSERT_EQ(rows.size(), 4u);
    // Who, where and the closest approach: straight below the level path at 1000 ft.
    EXPECT_EQ((Row(rows[0].begin() + 1, rows[0].begin() + 11)),
              (Row{"D1", "1", "1", "ACFT1", "D", "STANDARD", "1", "RW09", "D1", "0"}));
    EXPECT_NEAR(number(rows[0], 12), 1000, 0.05);
    EXPECT_NEAR(number(rows[0], 13), 1000, 0.05);
    EXPECT_NEAR(number(rows[0], 14), 90, 0.005);
    EXPECT_NEAR(number(rows[0], 15), 160, 0.05);
    EXPECT_NEAR(number(rows[0], 16), 22000, 0.005);
    // Equivalent operations, single event and all events (2 day and 1 night event).
    const struct {
        double equivalent, single, all;
    } expected[] = {{12, kHandSel1 - 49.37, kHandDnl},
                    {1, kHandLamax, kHandLamax},
                    {3, kHandSel1, kHandSel},
                    {12, kHandSel1 - 49.37, kHandDnl}};
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_NEAR(number(rows[k], 17), expected[k].equivalent, 1e-6) << k;
        EXPECT_NEAR(number(rows[k], 18), expected[k].single, kStoredLevel) << k;
        EXPECT_NEAR(number(rows[k], 19), expected[k].all, kStoredLevel) << k;
    }
}

TEST(DetailedGridRows, SharesOfTwoOperations) {
    // Two operations on the same path: 12 and 1 weighted DNL events, 3 and 1 SEL events,
    // equal maxima: 12/13 and 1/13 of DNL at three decimals.
    pthtest::PthFile f = detailedFlyover();
    f.operations.push_back(secondFlyover(f, "ACFT2", {1, 0, 0}, 1000));
    EXPECT_EQ(summaryOf(detailedRows(f)),
              (std::vector<std::string>{"DNL ACFT1 92.308", "DNL ACFT2 7.692", "LAMAX ACFT2 100.000",
                                        "SEL ACFT1 75.000", "SEL ACFT2 25.000", "DNL ACFT1 92.308",
                                        "DNL ACFT2 7.692"}));

    // ACFT2 three times higher: the 100-percent switch lists it after the maximum at 0.
    f.header.do_100_percent = 1;
    f.operations.back() = secondFlyover(f, "ACFT2", {1, 0, 0}, 3000);
    const auto rows = detailedRows(f);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(summaryOf({rows[2], rows[3]}),
              (std::vector<std::string>{"LAMAX ACFT1 100.000", "LAMAX ACFT2 0.000"}));
    EXPECT_NEAR(number(rows[3], 12), 3000, 0.05);
    EXPECT_LT(number(rows[3], 19), kHandLamax - 5);
}

TEST(DetailedGridRows, NoNoiseWritesNoShareAndNeverANumberThatIsNone) {
    // Flown zero times: nothing at the receiver, so no row; with the 100-percent switch
    // every metric lists the operation at 0 percent.
    for (const char all : {0, 1}) {
        pthtest::PthFile f = detailedFlyover();
        f.header.do_100_percent = all;
        f.operations[0].op.numb_ops = {0, 0, 0};
        f.operations.push_back(secondFlyover(f, "ACFT2", {0, 0, 0}, 500));
        const auto rows = detailedRows(f);
        EXPECT_EQ(rows.size(), all ? 8u : 0u);
        for (const Row& r : rows) {
            EXPECT_DOUBLE_EQ(number(r, 20), 0.0) << r[0] << " " << r[4];
            for (int field = 12; field <= 20; ++field)
                EXPECT_TRUE(std::isfinite(number(r, field))) << field << " " << r[0];
        }
    }
}

TEST(DetailedGridRows, ARunupRowNamesItsPadAndHasNoSpeed) {
    pthtest::PthFile f = detailedFlyover();
    auto& runup = f.operations[0];
    runup.op.op_type = 'R';
    runup.runup = {"PAD1", 0, 0, 90, 22000, 120, apx::engines::kEmissionsRunup};
    f.grids[0].origin_x = 10;
    f.grids[0].origin_y = 1000;
    const auto rows = detailedRows(f);
    ASSERT_EQ(rows.size(), 4u);
    for (const Row& r : rows) {
        EXPECT_EQ((Row(r.begin() + 4, r.begin() + 11)),
                  (Row{"ACFT1", "R", "PAD1", "-", "--------", "--------", "-"}));
        EXPECT_NEAR(number(r, 12), 1000, 1);
        EXPECT_DOUBLE_EQ(number(r, 15), 0.0);
        EXPECT_NEAR(number(r, 16), 22000, 0.005);
        EXPECT_DOUBLE_EQ(number(r, 20), 100.0);
    }
}

TEST(DetailedGridRows, TimeAboveSharesFollowTheMinutesOfEachOperation) {
    // TALA above the grid's 65 dB: the same minutes per event for both operations, 3 and 1
    // events.
    pthtest::PthFile f = detailedFlyover();
    f.header.do_metrics = {};
    f.header.do_metrics[apx::engines::kSwitchTala] = 1;
    f.operations.push_back(secondFlyover(f, "ACFT2", {1, 0, 0}, 1000));
    const auto rows = detailedRows(f);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(summaryOf({rows[0], rows[1]}),
              (std::vector<std::string>{"TALA ACFT1 75.000", "TALA ACFT2 25.000"}));
    const double perEvent = number(rows[1], 18);
    EXPECT_GT(perEvent, 0.0);
    EXPECT_NEAR(number(rows[0], 18), perEvent, 0.006);
    // Three times the stored one: the stored value's rounding three times, and its own.
    EXPECT_NEAR(number(rows[0], 19), 3 * perEvent, 4 * kStoredLevel);
    EXPECT_NEAR(number(rows[1], 19), perEvent, 0.006);
}
