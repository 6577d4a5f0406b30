// The cases' atmosphere and the scenario's run options; the metrics, receiver points and
// grids of the flight-path input, with the checks that run options and grids fit.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engines/flight/folders.h"
#include "engines/flight/global.h"
#include "engines/flight/phases.h"
#include "engines/flight/scenario_records.h"
#include "engines/flight/study.h"
#include "engines/flight/table_input.h"
#include "platform/base/file_lookup.h"

namespace apx::flight {

namespace {
// The standard metrics in the order of the scenario's metric switches.
constexpr std::array<const char*, 16> kStandardMetrics = {
    "DNL", "CNEL",   "LAEQ", "LAEQD", "LAEQN", "SEL",  "LAMAX", "TALA",
    "NEF", "WECPNL", "EPNL", "PNLTM", "TAPNL", "CEXP", "LCMAX", "TALC"};
// Switch positions: A-weighted DNL to TALA, perceived NEF to TAPNL, C-weighted CEXP to TALC.
constexpr int kFirstPerceivedSwitch = 8;
// The positions form half-open ranges: 0 to 7, 8 to 12 and 13 to 15, matching the sixteen entries
// above.
constexpr int kFirstCWeightedSwitch = 13;
constexpr std::array<int, 3> kTimeAboveSwitches = {7, 12, 15};  // TALA, TAPNL, TALC

// Only 'Y' counts as yes; blank and any other code count as no.
bool yes(const InputTable& table, int field) { return table.code(field) == 'Y'; }

// Drops the last character, the folder separator; for example, "BASE/" becomes "BASE". An empty
// word stays empty.
std::string withoutSeparator(const std::string& word) {
    return word.empty() ? word : word.substr(0, word.size() - 1);
}

// The scenario folder (mode F) or the first case's (modes P and O), as spelled on disk.
std::string scenarioFolder(const Global& global) {
    const std::string& study = global.word(Global::kStudyWord);
    const std::string& scenario = global.word(Global::kScenarioWord);
    // When no child folder matches, the study word and scenario word are joined as given.
    if (auto folder = findChildFolder(study, withoutSeparator(scenario)))
        return asFolderWord(*folder);
    return study + scenario;
}

void readCaseRecord(Global& global, Study& study, const InputTable& table) {
    // The key is the upper-cased name plus '/', the form of the cases' keys; rows for unknown
    // cases are ignored. The texts are cut to 80 and 15 characters.
    Case* c = study.cases.find(upperCase(table.text(1)) + "/");
    if (!c) return;
    c->text1 = table.text(2).substr(0, 80);
    c->text2 = table.text(3).substr(0, 15);
    c->temperature = table.real(4);
    c->pressure = table.real(5);
    c->modifyNpd = yes(table, 6) ? 'Y' : 'N';
    c->humidity = table.real(7);
    c->headwind = table.real(8);
    // In mode F a case becomes active only through the scenario record.
    if (global.mode() != 'F') c->active = true;
}

// Run types 'C' and 'A' both become 'S', and 'C' also turns on ambient screening. "SCREEN" is
// stored as the TAUD metric, and the metric is created here so that readMetrics can fill it. The
// switches take one field each from field 21.
void takeScenario(Study& study, Case& c, const InputTable& table) {
    const char runType = table.code(4);
    c.ambientScreening = runType == 'C';
    c.runType = runType == 'C' || runType == 'A' ? 'S' : runType;
    c.noiseFamily = table.code(5);
    std::string metric = table.text(6);
    if (metric == "SCREEN") metric = "TAUD";
    c.metric = &study.metrics.findOrCreate(metric);
    c.contourOption = table.code(7);
    c.standardGrids = yes(table, 8);
    c.detailedGrids = yes(table, 9);
    c.hundredPercent = yes(table, 10);
    c.populationPoints = yes(table, 11);
    c.locationPoints = yes(table, 12);
    c.refinement = table.integer(13);
    c.tolerance = table.real(14);
    c.lowCutoff = table.real(15);
    c.highCutoff = table.real(16);
    c.terrainOption = table.code(19);
    c.groundType = table.code(20);
    for (size_t i = 0; i < c.metricSwitches.size(); ++i)
        c.metricSwitches[i] = yes(table, 21 + static_cast<int>(i));
    c.nodataElevation = table.integer(37);
    c.bankAngle = yes(table, 39);
    c.gridSpacingSwitch = yes(table, 40);
    c.fixedGridSpacing = table.real(41);
    c.active = true;
}

// The first scenario record of the command line's scenario word, for every case.
void readScenario(Global& global, Study& study) {
    const std::string& wanted = global.word(Global::kScenarioWord);
    bool taken = false;
    readTable(global, global.word(Global::kStudyWord), "scenario.dbf", [&](InputTable& table) {
        // The scenario word ends in the separator, so '/' is appended before a case-insensitive
        // compare; taken keeps only the first match.
        if (taken || !apx::platform::equalsIgnoreCase(upperCase(table.text(1)) + "/", wanted))
            return;
        taken = true;
        for (Case& c : study.cases) takeScenario(study, c, table);
    });
}

// The checks run in order and report only the first failure. A missing scenario only warns, while
// a missing terrain folder or ground file also deactivates the case.
void checkCaseInputs(Global& global, const Study& study) {
    for (Case& c : study.cases) {
        // In modes P and O case.dbf makes a case valid, so only a case it does not list
        // gets this warning there.
        if (!c.active) {
            global.warningLine("Cannot find scenario", c.folder);
        } else if (c.terrainOption != 'N' && !study.terrainPresent) {
            global.errorLine("A directory containing terrain files is required for scenario",
                             c.name());
            c.active = false;
        } else if (c.groundType == 'F' && !study.groundPresent) {
            global.errorLine("A ground resistivity file is required for scenario", c.name());
            c.active = false;
        }
    }
}
}  // namespace

bool readCasesAndScenario(Global& global, Study& study) {
    const std::string& studyWord = global.word(Global::kStudyWord);
    const bool opened = readTable(global, studyWord, "case.dbf",
                                  [&](InputTable& table) { readCaseRecord(global, study, table); });
    if (!opened) {
        global.errorLine("Cannot open file", tablePath(studyWord, "case.dbf"));
        return false;
    }
    readScenario(global, study);
    checkCaseInputs(global, study);
    const bool anyValid =
        std::any_of(study.cases.begin(), study.cases.end(), [](const Case& c) { return c.active; });
    // Modes P and O go on even when no case is active.
    if (anyValid || global.mode() != 'F') return true;
    global.errorLine("Need a valid scenario to continue reading input data", "");
    return false;
}

// ---- Metrics

namespace {
// The first record for an id wins, so whichever table is read first defines that metric.
void readMetricRecord(Study& study, const InputTable& table) {
    Metric& metric = study.metrics.findOrCreate(table.text(1));
    if (metric.read) return;
    metric.type = table.code(2);
    metric.family = table.code(3);
    metric.weights = {table.real(4), table.real(5), table.real(6)};
    metric.timeConstant = table.real(7);
    metric.read = true;
}

// TAUD and -NONE- get fixed values over any table's values, but only when something has already
// created them, such as a scenario's metric.
void setFixedMetrics(Study& study) {
    if (Metric* taud = study.metrics.find("TAUD")) {
        taud->type = 'T';
        taud->family = 'A';
        taud->weights = {1.0, 1.0, 1.0};
        taud->timeConstant = 0.0;
        taud->read = true;
    }
    if (Metric* none = study.metrics.find("-NONE-")) {
        none->type = '-';
        none->weights = {0.0, 0.0, 0.0};
        none->timeConstant = 0.0;
        none->read = true;
    }
}

// The standard metrics first, in their order, then the others in identifier order; a
// metric no table gave is reported and left out.
void orderMetrics(Global& global, Study& study) {
    SortedList<Metric> ordered(15, false);
    for (const char* id : kStandardMetrics) {
        Metric* metric = study.metrics.find(id);
        if (metric && metric->read)
            ordered.insert(*metric);
        else
            global.errorLine("Cannot find a record for standard metric", id);
    }
    for (Metric& metric : study.metrics) {
        if (std::find(kStandardMetrics.begin(), kStandardMetrics.end(), metric.key) !=
            kStandardMetrics.end())
            continue;
        if (metric.read)
            ordered.insert(metric);
        else
            global.errorLine("Cannot find a record for noise metric", metric.key);
    }
    // A case must not keep a metric that is about to be let go.
    for (Case& c : study.cases)
        if (c.metric && !ordered.find(c.metric->key)) c.metric = nullptr;
    study.metrics = std::move(ordered);
}

// Maps 'A' to 0, 'P' to 1 and 'C' to 2; anything else, such as the '-' of -NONE-, gives -1 and
// sets no weighting.
int familyIndex(char family) {
    const std::string_view families = "APC";
    const size_t at = families.find(family);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Checks the half-open range of switches [first, end).
bool anySwitch(const Case& c, int first, int end) {
    return std::any_of(c.metricSwitches.begin() + first, c.metricSwitches.begin() + end,
                       [](bool on) { return on; });
}

// A single-metric run ('S') weights its metric's family and needs time-above data for a 'T'
// metric; the switches then add to this. For example, switch 12 (TAPNL) sets weightings[1] and
// needsTimeAbove.
void setCaseFamilies(Case& c) {
    c.weightings = {};
    c.needsTimeAbove = false;
    if (c.runType == 'S' && c.metric) {
        if (int f = familyIndex(c.metric->family); f >= 0)
            c.weightings[static_cast<size_t>(f)] = true;
        c.needsTimeAbove = c.metric->type == 'T';
    }
    for (int s : kTimeAboveSwitches)
        if (c.metricSwitches[static_cast<size_t>(s)]) c.needsTimeAbove = true;
    if (anySwitch(c, 0, kFirstPerceivedSwitch)) c.weightings[0] = true;
    if (anySwitch(c, kFirstPerceivedSwitch, kFirstCWeightedSwitch)) c.weightings[1] = true;
    if (anySwitch(c, kFirstCWeightedSwitch, 16)) c.weightings[2] = true;
}
}  // namespace

// The fixed metrics are set even when neither table opens. Ordering and families follow only when
// at least one table opened, and families are set for active cases only.
void readMetrics(Global& global, Study& study) {
    const int opened = readStudyThenSystem(
        global, "metric.dbf", [&](InputTable& table) { readMetricRecord(study, table); });
    setFixedMetrics(study);
    if (opened == 0) {
        reportNeitherOpens(global, "metric.dbf");
        return;
    }
    orderMetrics(global, study);
    for (Case& c : study.cases)
        if (c.active) setCaseFamilies(c);
}

// ---- Receiver points

namespace {
// Fills x, y from latitude and longitude by the map's forward projection.
GeoPoint pointAtLatLong(const Study& study, double lat, double lon) {
    GeoPoint point{0.0, 0.0, lat, lon};
    study.map.LatLongToXY(lat, lon, &point.x, &point.y, false);
    return point;
}

// Reads a point table once, when some valid case asks for it; a case that finds it
// missing reports it, and the next case that needs it tries again.
void readPointTable(Global& global, Study& study, const char* name, bool (*wanted)(const Case&),
                    const RowReader& row) {
    const std::string& studyWord = global.word(Global::kStudyWord);
    for (const Case& c : study.cases) {
        if (!c.active || !wanted(c)) continue;
        // Returns after the first successful read, so rows are never added twice.
        if (readTable(global, studyWord, name, row)) return;
        global.errorLine("Cannot open file", tablePath(studyWord, name));
        global.errorLine("-- this file is used in case", c.name());
    }
}
}  // namespace

void readPopulationPoints(Global& global, Study& study) {
    readPointTable(
        global, study, "pop_pts.dbf", [](const Case& c) { return c.populationPoints; },
        [&](InputTable& table) {
            auto& point = study.populationPoints.emplace(table.text(1));
            point.position = pointAtLatLong(study, table.real(2), table.real(3));
            point.population = table.integer(4);
            point.area = table.real(5);
            point.landUse = table.text(6);
        });
}

void readLocationPoints(Global& global, Study& study) {
    readPointTable(
        global, study, "loc_pts.dbf", [](const Case& c) { return c.locationPoints; },
        [&](InputTable& table) {
            auto& point = study.locationPoints.emplace(table.text(1));
            point.category = table.code(2);
            point.position = pointAtLatLong(study, table.real(3), table.real(4));
            point.height = table.real(5);
        });
}

// Only cases with ambient screening, that is run type 'C', ask for the screening points.
void readScreeningPoints(Global& global, Study& study) {
    readPointTable(
        global, study, "scr_pts.dbf", [](const Case& c) { return c.ambientScreening; },
        [&](InputTable& table) {
            auto& point = study.screeningPoints.emplace(table.text(1));
            point.position = pointAtLatLong(study, table.real(2), table.real(3));
        });
}

// ---- Grids

namespace {
// A grid type no case option names goes to no case.
bool wantsGridType(const Case& c, char type) {
    switch (type) {
        case 'C':
            return c.contourOption != 'N';
        case 'S':
            return c.standardGrids;
        case 'D':
            return c.detailedGrids;
        case 'P':
            return c.populationPoints;
        case 'L':
            return c.locationPoints;
        // The screening points' threshold, ambient switch, delta, percent and time.
        case 'A':
            return c.ambientScreening;
        default:
            return false;
    }
}

// The grid's name and type come from Grid::create; this fills fields 3 to 14.
void fillGrid(Grid& grid, const InputTable& table) {
    grid.origin.x = table.real(3);
    grid.origin.y = table.real(4);
    grid.angle = table.real(5);
    grid.spacingI = table.real(6);
    grid.spacingJ = table.real(7);
    grid.countI = table.integer(8);
    grid.countJ = table.integer(9);
    grid.timeAboveThreshold = table.real(10);
    grid.ambient = yes(table, 11);
    grid.ambientDelta = table.real(12);
    grid.percent = yes(table, 13);
    grid.referenceTime = table.real(14);
}

size_t gridsOfType(const Case& c, char type) {
    return static_cast<size_t>(std::count_if(c.grids.begin(), c.grids.end(),
                                             [type](const Grid& g) { return g.type == type; }));
}

// The ambient error is written once per case, at its first ambient grid, and only when time-above
// data is needed and no ambient file exists.
void checkGrids(Global& global, const Study& study, const Case& c, const std::string& scenario) {
    if (c.needsTimeAbove && !study.ambientPresent) {
        for (const Grid& grid : c.grids) {
            if (!grid.ambient) continue;
            global.errorLine(
                "An ambient noise file is required for for grid " + grid.key + " in scenario",
                scenario);
            break;
        }
    }
    struct Need {
        bool on;
        char type;
        bool exactlyOne;
        const char* text;
    };
    const Need needs[] = {
        {c.contourOption != 'N', 'C', true, "Need exactly one Contour grid for scenario"},
        {c.standardGrids, 'S', false, "Need at least one Standard grid for scenario"},
        {c.detailedGrids, 'D', false, "Need at least one Detailed grid for scenario"},
        {c.populationPoints, 'P', true, "Need exactly one Population grid for scenario"},
        {c.locationPoints, 'L', true, "Need exactly one Location grid for scenario"},
    };
    for (const Need& need : needs) {
        const size_t count = gridsOfType(c, need.type);
        // For example, a contour option with two Contour grids gives count 2, which is not 1, so
        // the error is written.
        if (need.on && (need.exactlyOne ? count != 1 : count == 0))
            global.errorLine(need.text, scenario);
    }
    if (c.populationPoints && study.populationPoints.empty())
        global.errorLine("Need at least one Population Point defined to run scenario", scenario);
    if (c.locationPoints && study.locationPoints.empty())
        global.errorLine("Need at least one Location Point defined to run scenario", scenario);
}
}  // namespace

// Each grid row goes to every active case that wants its type, so one record may create a grid in
// several cases. Rows count toward records even when no case takes them.
void readGrids(Global& global, Study& study) {
    const std::string folder = scenarioFolder(global);
    int records = 0;
    const bool opened = readTable(global, folder, "grid.dbf", [&](InputTable& table) {
        ++records;
        const char type = table.code(2);
        for (Case& c : study.cases) {
            if (!c.active || !wantsGridType(c, type)) continue;
            fillGrid(Grid::create(c, table.text(1), type), table);
        }
    });
    if (!opened) {
        // In mode P a missing grid.dbf is not reported.
        if (global.mode() != 'P')
            global.errorLine("Cannot open file", tablePath(folder, "grid.dbf"));
        return;
    }
    const std::string scenario = withoutSeparator(global.word(Global::kScenarioWord));
    if (records == 0) global.errorLine("There are no grids defined for scenario", scenario);
    // Grid needs are checked against the first case.
    if (!study.cases.empty()) checkGrids(global, study, study.cases.front(), scenario);
}

}  // namespace apx::flight
