// A case's flight-path file: the header, the airplane noise curves and operations, the
// helicopters and their operations, the grids and receiver points; and its readable dump
// beside it.
#include "engines/flight/flight_path_file.h"

#include <cmath>
#include <cstdio>

#include "engines/common/flight_pth_report.h"
#include "engines/common/study_limits.h"
#include "engines/flight/constants.h"
#include "engines/flight/folders.h"
#include "engines/flight/global.h"
#include "engines/flight/phases.h"
#include "engines/flight/study.h"

namespace apx::flight {

using apx::engines::PthGrid;
using apx::engines::PthHeader;
using apx::engines::PthLocPoint;
using apx::engines::PthNoiseCurve;
using apx::engines::PthPopPoint;
using apx::engines::PthScrPoint;

namespace {

// Weighting indices as npdCurvesIfAny takes them; the records mark them 'A' and 'P'.
constexpr int kAWeighted = 0;
constexpr int kPerceived = 1;
// Mode letters by mode index: mode 0 is written 'A', 1 'D' and 2 'X'.
constexpr const char* kNpdModes = "ADX";

bool isAirplaneOperation(const Operation& op) { return !op.aircraft->isHelicopter(); }

// Total curves of one weighting over all modes; a mode without a curve table adds nothing.
int curveCount(const NoiseGroup& group, int weighting) {
    int n = 0;
    for (int mode = 0; mode < NoiseGroup::kModes; ++mode)
        if (const auto* curves = group.npdCurvesIfAny(weighting, mode))
            n += static_cast<int>(curves->size());
    return n;
}

// Only these terrain options carry a no-data elevation; any other option writes -9999.
bool nodataApplies(char terrain) {
    return terrain == 'B' || terrain == 'E' || terrain == 'H' || terrain == 'I' || terrain == 'J';
}

// study.units 0 holds feet, which are cut toward zero in metres (1000 ft gives 304.8, written as
// 304); other units are written as they stand.
int32_t nodataMetres(const Study& study, const Case& c) {
    if (!nodataApplies(c.terrainOption)) return -9999;
    if (study.units != 0) return c.nodataElevation;
    return static_cast<int32_t>(std::trunc(c.nodataElevation * 0.3048));
}

void copyRunSettings(const Global& global, const Study& study, const Case& c, PthHeader& h) {
    h.aprt_lat = study.origin.lat;
    h.aprt_long = study.origin.lon;
    h.aprt_elev = static_cast<float>(study.airportElevation);
    h.aprt_temp = static_cast<float>(c.temperature);
    h.aprt_press = static_cast<float>(c.pressure);
    h.aprt_humidity = static_cast<float>(c.humidity);
    h.rs_refine = static_cast<int16_t>(c.refinement);
    h.rs_toler = static_cast<float>(c.tolerance);
    h.min_level = static_cast<float>(c.lowCutoff);
    h.max_level = static_cast<float>(c.highCutoff);
    h.run_type = c.runType;
    // Without a metric, the metric fields of the header keep their defaults.
    if (const Metric* metric = c.metric) {
        h.metric_id = metric->key;
        // Run type 'S' takes the frequency family from the metric; any other run type takes it
        // from the case.
        h.fq_type = c.runType == 'S' ? metric->family : c.noiseFamily;
        h.metric_type = metric->type;
        for (size_t k = 0; k < 3; ++k) h.metric_weight[k] = static_cast<float>(metric->weights[k]);
        h.metric_time = static_cast<float>(metric->timeConstant);
    }
    h.modify_npd = c.modifyNpd == 'Y' ? 1 : 0;
    h.do_terrain = c.terrainOption;
    h.ground_type = c.groundType;
    h.terrain_dir = global.terrainDir();
    h.nodata_terrain_elev = nodataMetres(study, c);
    h.ground_file = global.groundFile();
    h.ambient_file = global.ambientDir();
    h.boundary_file = global.boundaryFile();
    h.spectra_file = global.userSpectraPath();
    // Contour options other than N and Y are written as Y, and options A and C also set
    // use_boundary_file.
    const char contours = c.contourOption;
    h.do_contours = contours == 'N' || contours == 'Y' ? contours : 'Y';
    h.do_standard_grids = c.standardGrids ? 1 : 0;
    h.do_detailed_grids = c.detailedGrids ? 1 : 0;
    h.do_100_percent = c.hundredPercent ? 1 : 0;
    h.use_boundary_file = contours == 'A' || contours == 'C' ? 'Y' : 'N';
    for (size_t k = 0; k < h.do_metrics.size(); ++k) h.do_metrics[k] = c.metricSwitches[k] ? 1 : 0;
}

// The noise identifiers of the airplane operations, each identifier's curve places, and
// the counts of every section.
PthHeader buildPthHeader(PthWrite& out, Case& c, const std::string& caseFolder) {
    PthHeader h;
    // compute finds the case folder beside the file; a folder too long for the field is
    // left out rather than failing the whole run.
    h.case_id = caseFolder.substr(0, caseFolder.size() - 1);
    // substr drops the folder's trailing '/'; a name that reaches the field width is cleared, so
    // an empty case id is written instead.
    if (h.case_id.size() >= PthHeader::kCaseIdWidth) h.case_id.clear();
    copyRunSettings(out.global, out.study, c, h);
    // c.noiseGroups is rebuilt from the airplane operations, each group once by key, and its order
    // fixes the order of the noise records written later.
    c.noiseGroups.clear();
    for (Operation& op : c.operations) {
        if (!isAirplaneOperation(op)) continue;
        ++h.numb_apln_ops;
        if (NoiseGroup* group = op.aircraft->noiseGroup; group && !c.noiseGroups.find(group->key))
            c.noiseGroups.insert(*group);
    }
    h.numb_ngroup = static_cast<int16_t>(c.noiseGroups.size());
    int total = 0;
    for (const NoiseGroup& group : c.noiseGroups) {
        const int a = curveCount(group, kAWeighted);
        const int p = curveCount(group, kPerceived);
        // npdRanges is keyed by each group's address inside c.noiseGroups, so the ranges match
        // only while that list is left unchanged.
        NpdRange& range = out.npdRanges[&group];
        // Curves are placed group by group, A-weighted before perceived. A group of 3 A and 2 P
        // curves followed by one of 4 A gives the first firstA 0 and firstP 3, and the second
        // firstA 5. A weighting with no curves keeps first 0 and count 0.
        if (a > 0) range.firstA = static_cast<int16_t>(total);
        range.countA = static_cast<int16_t>(a);
        if (p > 0) range.firstP = static_cast<int16_t>(total + a);
        range.countP = static_cast<int16_t>(p);
        total += a + p;
    }
    h.numb_noise = static_cast<int16_t>(total);
    // Helicopter records cover every study helicopter, while helicopter operations are counted for
    // this case only.
    h.numb_helo = countHelicopters(out.study);
    h.numb_helo_ops = countHelicopterOperations(c);
    h.numb_grid = static_cast<int32_t>(c.grids.size());
    // A point section is counted only when the case asks for it, and then it holds all of the
    // study's points of that kind.
    if (c.populationPoints)
        h.numb_pop_pts = static_cast<int32_t>(out.study.populationPoints.size());
    if (c.locationPoints) h.numb_loc_pts = static_cast<int32_t>(out.study.locationPoints.size());
    if (c.ambientScreening) h.numb_scr_pts = static_cast<int32_t>(out.study.screeningPoints.size());
    return h;
}

PthNoiseCurve noiseCurveRecord(const NoiseGroup& group, const NpdCurve& curve, char family,
                               char mode) {
    PthNoiseCurve r;
    r.noise_id = group.key;
    r.fq_type = family;
    r.thrust = static_cast<float>(curve.thrust);
    r.op_type = mode;
    for (size_t k = 0; k < r.exposure.size(); ++k) {
        // Curve entry k + 1 fills file level k, so the curve tables are one level longer than the
        // record.
        r.exposure[k] = static_cast<float>(curve.exposure[k + 1]);  // the file has no 20 ft level
        r.maximum[k] = static_cast<float>(curve.maximum[k + 1]);
    }
    return r;
}

void writeNoiseAndOperations(PthWrite& out, Case& c) {
    // The order here (group, weighting, mode) is the one buildPthHeader counted in, so the record
    // positions match the ranges.
    for (const NoiseGroup& group : c.noiseGroups)
        for (int weighting : {kAWeighted, kPerceived})
            for (int mode = 0; mode < NoiseGroup::kModes; ++mode)
                if (const auto* curves = group.npdCurvesIfAny(weighting, mode))
                    for (const NpdCurve& curve : *curves)
                        out.file.write(noiseCurveRecord(
                            group, curve, weighting == kAWeighted ? 'A' : 'P', kNpdModes[mode]));
    // Operation records follow all noise records; only airplane operations are written here, since
    // helicopter ones are written by writeHelicopters.
    for (Operation& op : c.operations)
        if (isAirplaneOperation(op)) op.write_operation(out);
}

// The spacing of a contour grid written as a fixed grid, nautical miles.
double fixedGridSpacing(const Study& study, const Case& c, double lengthI) {
    if (c.gridSpacingSwitch) {
        const double cells = 1.0 + std::trunc(lengthI / 2.0);
        return lengthI / (cells * std::pow(2.0, c.refinement - 2));
    }
    // Otherwise the case's fixed spacing, in feet when study.units is 0 and in metres otherwise,
    // is turned into nautical miles.
    const double spacingFeet =
        study.units == 0 ? c.fixedGridSpacing : c.fixedGridSpacing * kFeetPerMetre;
    return spacingFeet * kNmiPerFoot;
}

PthGrid gridRecord(const Study& study, const Case& c, const Grid& grid) {
    PthGrid r;
    r.grid_id = grid.key;
    r.grid_type = grid.type;
    r.origin_x = feet(grid.origin.x);
    r.origin_y = feet(grid.origin.y);
    r.angle = static_cast<float>(grid.angle);
    r.delta_i = feet(grid.spacingI);
    r.delta_j = feet(grid.spacingJ);
    r.numb_i = static_cast<int16_t>(grid.countI);
    r.numb_j = static_cast<int16_t>(grid.countJ);
    r.ta_thresh = static_cast<float>(grid.timeAboveThreshold);
    r.do_ambient = grid.ambient ? 1 : 0;
    r.delta_amb = static_cast<float>(grid.ambientDelta);
    r.do_percent = grid.percent ? 1 : 0;
    r.ref_time = static_cast<float>(grid.referenceTime);
    r.numb_points = grid.countI * grid.countJ;
    // Contour options B and C write a contour grid as a fixed grid over the same lengths.
    const bool fixed = c.contourOption == 'B' || c.contourOption == 'C';
    if (fixed && grid.type == 'C') {
        const double lengthI = grid.spacingI * (grid.countI - 1);
        const double lengthJ = grid.spacingJ * (grid.countJ - 1);
        const double s = fixedGridSpacing(study, c, lengthI);
        r.grid_type = 'F';
        // Each count is the length over the spacing, truncated, plus the starting point: a 5 nmi
        // side at 0.5 nmi gives 10 + 1 = 11 points.
        r.numb_i = static_cast<int16_t>(std::trunc(lengthI / s) + 1);
        r.numb_j = static_cast<int16_t>(std::trunc(lengthJ / s) + 1);
        r.delta_i = r.delta_j = feet(s);
    }
    return r;
}

void writeGridsAndPoints(PthWrite& out, const Case& c) {
    const Study& study = out.study;
    for (const Grid& grid : c.grids) out.file.write(gridRecord(study, c, grid));
    // Points come from the study's lists in their order, and only for the kinds buildPthHeader
    // counted.
    if (c.populationPoints)
        for (const PopulationPoint& p : study.populationPoints)
            out.file.write(PthPopPoint{p.key, feet(p.position.x), feet(p.position.y)});
    if (c.locationPoints)
        for (const LocationPoint& p : study.locationPoints)
            out.file.write(PthLocPoint{p.key, feet(p.position.x), feet(p.position.y),
                                       static_cast<float>(p.height)});
    if (c.ambientScreening)
        for (const ScreeningPoint& p : study.screeningPoints)
            out.file.write(PthScrPoint{p.key, feet(p.position.x), feet(p.position.y)});
}

constexpr const char* kFlightPthName = "flight.pth";

// An open run folder gives the folder by its path; otherwise the folder is the message folder plus
// the case name and a trailing '/', which buildPthHeader drops from the case id.
std::string caseFolderInScenario(const Global& global, const Case& c) {
    if (c.runFolder.IsOpen()) return asFolderWord(c.runFolder.Path());
    return global.messageFolder() + c.name() + "/";
}

}  // namespace

std::string flightPthPath(const Global& global, const Case& c) {
    return caseFolderInScenario(global, c) + kFlightPthName;
}

void writeFlightPathFile(Global& global, Study& study, Case& c) {
    // An inactive case gets no file and no error line.
    if (!c.active) return;
    const std::string folder = caseFolderInScenario(global, c);
    const std::string path = folder + kFlightPthName;
    apx::engines::FlightPthWriter file;
    // Written by its name in the case's folder as the run opened it, never by path.
    if (!file.open(c.runFolder, kFlightPthName)) {
        global.errorLine("Cannot open", path);
        return;
    }
    std::printf("Writing %s\n", path.c_str());
    // Errors already on the Global are not held against this file; only fatal errors raised while
    // writing it make it abandoned.
    const bool fatalBefore = global.fatal();
    // npdRanges starts empty, and buildPthHeader fills it before any noise record is written.
    PthWrite out{file, c.bankAngle, global, study, {}};
    const PthHeader header = buildPthHeader(out, c, folder);
    // compute would refuse such a file; the run stops here, saying which value.
    if (const auto why = apx::engines::headerOutsideStudy(header)) {
        global.errorLine("Value no study can hold in case " + c.name() + ":", *why);
        file.abandon();
        return;
    }
    // The sections follow the header in the order the header counts them.
    file.write(header);
    writeNoiseAndOperations(out, c);
    writeHelicopters(out, c);
    writeGridsAndPoints(out, c);
    // A file with an error line of its own writing is not put in place as a good one.
    const bool wrote = file.error().empty();
    if (!wrote || (global.fatal() && !fatalBefore)) {
        if (!wrote) global.errorLine(file.message(), "");
        file.abandon();
        return;
    }
    // Only a file written without its own error and without new fatal errors reaches commit; a
    // failed commit becomes an error line.
    if (!file.commit()) global.errorLine(file.message(), "");
}

void writeFlightPathDump(Global&, Study&, Case& c, bool detail) {
    // The report reads flight.pth by name from the same run folder the writer used, and only for
    // active cases.
    if (c.active) apx::engines::writeFlightPthReport(c.runFolder, kFlightPthName, detail);
}

}  // namespace apx::flight
