// One segment at one receiver, as the receiver computation evaluates it: the geometry and
// closest point, the exposure and maximum NPD levels, the energy fraction and the segment
// level adjustments. Receivers sweep a square around a climbing departure segment so that
// every geometry branch (behind, beside, beyond) is taken.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engines/compute/constants.h"
#include "engines/compute/geometry.h"
#include "engines/compute/npd_lookup.h"
#include "engines/compute/segment_adjustments.h"

namespace {

using namespace apx::compute;

// 3 approach and 4 departure curves falling 6 dB per doubling of distance.
NpdData curves() {
    // Every entry of data.families gets the same table, so the lookup returns these levels
    // whichever family the benchmark asks for.
    NpdData data;
    const float thrusts[] = {2000, 6000, 10000, 12000, 16000, 20000, 24000};
    for (NpdCurveTable& t : data.families) {
        t.approach = {0, 3};
        // The seven thrust columns split three to approach and four to departure, with none left
        // for the third kind.
        t.departure = {3, 4};
        t.third = {7, 0};
        for (std::size_t c = 0; c < 7; ++c) {
            t.thrust[c] = thrusts[c];
            // The level drops 20 dB per decade of distance, about 6 dB per doubling, and rises 2
            // dB per thrust column; column 6 reads 112 dB at the first distance and 92 dB at ten
            // times that distance.
            for (std::size_t r = 0; r < kNpdDistanceCount; ++r)
                t.levels[r][c] = 100.0f + 2.0f * static_cast<float>(c) -
                                 20.0f * (kNpdLogDistances[r] - kNpdLogDistances[0]);
        }
    }
    return data;
}

// The segment starts 500 high, climbs at 5 degrees along x for 6000 and ends near x 5977 and
// height 1023; thrust falls from 21000 to 19500 along it.
SegmentState climbingSegment() {
    SegmentState s;
    s.start = {0, 0, 500};
    const double climb = std::sin(5 * kDegToRad);
    s.direction = {std::cos(5 * kDegToRad), 0, climb};
    s.length = 6000;
    s.thrustStart = 21000;
    s.thrustChange = -1500;
    s.speedStart = 160;
    s.speedChange = 20;
    s.kindCode = 2;
    s.heading = 90;
    s.npdMode = 'D';
    return s;
}

std::vector<Point3> receivers() {
    std::vector<Point3> points;
    // A 16 x 16 square at 1000 spacing reaches x from -4000 to 11000 and y from -8000 to 7000, so
    // receivers lie behind the segment start, beside it and beyond its end near 5977.
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            points.push_back({-4000.0f + 1000.0f * static_cast<float>(i),
                              -8000.0f + 1000.0f * static_cast<float>(j), 0});
    return points;
}

void SegmentAtReceiver(benchmark::State& state) {
    const NpdData data = curves();
    const std::vector<Point3> points = receivers();
    SegmentState segment = climbingSegment();
    ComputeOperation operation;
    operation.typeCode = kTypeDeparture;
    operation.engineType = 'J';
    operation.installation = 'W';
    const GeometrySettings geometrySettings;
    AdjustmentSettings adjustmentSettings;
    SegmentReceiverValues values;
    NpdLookupValues lookup;
    lookup.levelOffset = 0.07;
    std::size_t next = 0;
    for (auto _ : state) {
        const Point3& receiver = points[next];
        // The receivers are taken in turn and wrap to the first after the 256th, so every geometry
        // branch recurs across iterations.
        next = next + 1 == points.size() ? 0 : next + 1;
        // The calls run in this order because later ones read what earlier ones leave in segment
        // and values, such as the exposure and slant distances and the side.
        segmentGeometry(segment, receiver, operation, geometrySettings, values);
        double elevation = 0;
        closestPointValues(segment, elevation, 0, geometrySettings);
        const double exposure =
            npdLookup(data, operation, kFamilySel, segment.exposureDistance, segment, lookup);
        const double maximum = npdLookup(data, operation, kFamilyLamax,
                                         std::log10(segment.slantDistance), segment, lookup);
        noiseFraction(segment, exposure, maximum, operation.typeCode, kFamilySel, values);
        // These settings are copied each pass because they come from this receiver's lookup and
        // geometry.
        adjustmentSettings.referenceSpeed = lookup.referenceSpeed;
        adjustmentSettings.side = values.side;
        segmentAdjustments(segment, operation, elevation, receiver, 'A', adjustmentSettings,
                           nullptr);
        benchmark::DoNotOptimize(segmentEnergy(segment, exposure, 1.0));
    }
    // One item is one segment-receiver pair.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SegmentAtReceiver);

}  // namespace
