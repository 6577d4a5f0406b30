/*
 * Builds a run's settings from the flight-path header, then lays the research options over them.
 * makeRunSettings copies the header fields, sets a time constant for each metric slot and, for
 * contour runs, fills in the contour settings. applyResearchOptions must come after it, because it
 * replaces the ground type, ground file and metric, and it decides the audibility mode and the
 * first ground model.
 */
#include "run_settings.h"

#include <algorithm>
#include <cmath>

namespace apx::compute {

namespace {

std::array<float, kMetricSlots> metricTimeConstants(float runMetricTime) {
    // Slots not set here stay 0. Slot 13 takes the header's own metric time.
    std::array<float, kMetricSlots> c{};
    c[0] = c[1] = c[4] = 49.37f;  // DNL, LAEQ, CNEL
    c[2] = 47.32f;                // LAEQD
    c[3] = 45.11f;                // LAEQN
    c[7] = 88.0f;                 // NEF
    c[8] = 39.37f;                // WECPNL
    c[13] = runMetricTime;        // the run's own metric
    return c;
}

// Thresholds by refinement level: the window around [min, max] halves with every level.
void makeThresholds(ContourSettings& contour) {
    // The thresholds are sized refinementLevels+1 so they can be indexed by level; levels below 4
    // keep 0. Level 4 has a step of 10/2 = 5 and level 5 a step of 2.5, each applied on both sides
    // of [min, max].
    const auto n = static_cast<std::size_t>(contour.refinementLevels) + 1;
    contour.lowerThresholds.assign(n, 0.0f);
    contour.upperThresholds.assign(n, 0.0f);
    for (int level = 4; level <= contour.refinementLevels; ++level) {
        const auto step = static_cast<float>(10.0 / std::pow(2.0, level - 3));
        contour.lowerThresholds[static_cast<std::size_t>(level)] = contour.minLevel - step;
        contour.upperThresholds[static_cast<std::size_t>(level)] = contour.maxLevel + step;
    }
}

// Type C gives code 4, type P gives code 1, and anything else gives 0.
int weightingCodeOf(char fqType) {
    if (fqType == 'C') return 4;
    if (fqType == 'P') return 1;
    return 0;
}

ContourSettings contourSettings(const engines::PthHeader& header) {
    ContourSettings contour;
    contour.active = true;
    contour.refinementLevels = std::max<int>(header.rs_refine, 4);
    contour.tolerance = header.rs_toler;
    // The flight-path reader refuses levels beyond kMaxRefinementLevel, so the count of
    // 2^(levels - 2) + 1 is at most 4097.
    const int levels = std::min<int>(contour.refinementLevels, engines::kMaxRefinementLevel);
    // With 6 levels, this gives 2^4+1 = 17 index points per edge.
    contour.indexPointsPerEdge = static_cast<int>((int64_t{1} << (levels - 2)) + 1);
    contour.perOperationPacking = true;
    contour.minLevel = header.min_level;
    contour.maxLevel = header.max_level;
    // Contour-only runs keep the header's levels and get no thresholds. Other runs widen the
    // levels by 10 on each side before the thresholds are made.
    if (isContourOnlyRun(header)) {
        contour.weightingCode = weightingCodeOf(header.fq_type);
        return contour;
    }
    contour.minLevel -= 10;
    contour.maxLevel += 10;
    makeThresholds(contour);
    return contour;
}

}  // namespace

bool isContourOnlyRun(const engines::PthHeader& header) {
    return header.do_contours == 'Y' && header.run_type != 'S';
}

RunSettings makeRunSettings(const engines::PthHeader& header) {
    RunSettings s;
    s.operationCount = header.numb_apln_ops + header.numb_helo_ops;
    s.airportLatitude = header.aprt_lat;
    s.airportLongitude = header.aprt_long;
    s.airportElevation = header.aprt_elev;
    s.airportTemperature = header.aprt_temp;
    s.airportPressure = header.aprt_press;
    s.airportHumidity = header.aprt_humidity;
    s.modifyNpd = header.modify_npd == 1;
    s.groundType = header.ground_type;
    s.groundFile = header.ground_file;
    s.do100Percent = header.do_100_percent == 1;
    s.noGround = header.ground_type == 'N';
    s.userSpectraPath = header.spectra_file;
    s.metricId = header.metric_id;
    s.metricTimeConstants = metricTimeConstants(header.metric_time);
    s.firstHelicopterCutoff = header.numb_noise;
    s.contourOnly = isContourOnlyRun(header);
    if (header.do_contours == 'Y') s.contour = contourSettings(header);
    return s;
}

void applyResearchOptions(RunSettings& settings, const ResearchOptions& options) {
    settings.researchResult = options.status;
    settings.groundType = options.groundType;
    settings.groundFile = options.groundFile;
    settings.metricId = options.metricId;
    // The audibility mode and the ground model starting at 0 both need research ground. The ground
    // model also needs ground type F, S or H; otherwise it starts at kNoGroundModel.
    settings.audibilityMode = settings.researchGround() ? options.audibilityMode : kAudibilityNone;
    const char g = settings.groundType;
    settings.groundModelStart =
        settings.researchGround() && (g == 'F' || g == 'S' || g == 'H') ? 0 : kNoGroundModel;
}

}  // namespace apx::compute
