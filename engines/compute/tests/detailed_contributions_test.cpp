// The operations' contributions at detailed-grid points: the share ranking and the shares
// of time-above, audibility and maximum metrics.
#include "engines/compute/detailed_contributions.h"

#include <gtest/gtest.h>

#include <vector>

#include "engines/compute/receiver_noise.h"

using namespace apx::compute;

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
    // CEXP in an audibility run: the operation's value as percent of the audibility period
    // (here the total flight time of 200 s), over the receiver's 50 percent.
    ContributionFixture f({{1, 0, 0}, {1, 0, 0}});
    f.engine.selection.switches[14] = 1;
    f.engine.selection.familyCode = 9;
    f.engine.ambient.metric.audibilityMode = kAudibilityDetectability;
    const double energies[] = {80, 150};
    for (const double total : {200.0, 0.0}) {
        DetailedContributions d = f.contributions();
        for (std::size_t i = 0; i < 2; ++i) {
            d.startOperation(f.operations[i]);
            d.addExposure(14, {14}, energies[i]);
            d.finishOperation();
        }
        d.setAudibility({total, 50, 50});
        d.takeShares(14, 1);
        const auto& r = d.records();
        if (total > 0) {
            EXPECT_DOUBLE_EQ(r[0].shares[14], 80.0);
            EXPECT_DOUBLE_EQ(r[1].shares[14], 100.0);
        } else {
            EXPECT_EQ(r[0].shares[14], 0.0);
            EXPECT_EQ(r[1].shares[14], 0.0);
        }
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
