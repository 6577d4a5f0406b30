// The helicopters the operations use: their records, noise identifiers, NPD curves
// (completed so that every operating mode a run needs has curves with both level rows),
// directivity, and their profiles with procedure steps.
#include "engines/flight/helicopter_input.h"

#include <cmath>
#include <string>

#include "engines/flight/aircraft.h"
#include "engines/flight/case.h"
#include "engines/flight/constants.h"
#include "engines/flight/enums.h"
#include "engines/flight/global.h"
#include "engines/flight/noise_records.h"
#include "engines/flight/phases.h"
#include "engines/flight/profiles.h"
#include "engines/flight/study.h"
#include "engines/flight/table_input.h"

namespace apx::flight {

namespace {
// Positions in the helicopter NPD mode list ADLGHIJVWYZBCEFX.
int modeIndex(char mode) {
    // Returns -1 for a mode not in the list.
    const size_t at = heloNpdOperationModes.codes().find(mode);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

void readNoiseGroupRecord(Study& study, const InputTable& table) {
    HeloNoiseGroup& group = study.heloNoiseGroups.findOrCreate(table.text(1));
    // The study's record came first and is kept.
    if (group.read) return;
    // Three speed classes, each with a spectral class id in fields 2 to 4 and a reference speed in
    // fields 5 to 7.
    for (size_t i = 0; i < 3; ++i) {
        const int field = 2 + static_cast<int>(i);
        group.spectralClasses[i] = &study.spectralClasses.findOrCreate(table.text(field));
        group.referenceSpeeds[i] = table.real(5 + static_cast<int>(i));
    }
    group.read = true;
}

// Only helicopters already in the study's aircraft list are read, and each only once. Unknown ids
// and aircraft that are not helicopters are skipped.
void readHelicopterRecord(Study& study, const InputTable& table) {
    Aircraft* h = study.aircraft.find(table.text(1));
    if (!h || !h->isHelicopter() || h->read) return;
    h->ownerCategory = table.code(3);
    h->engineType = table.code(4);
    h->rotorCount = table.integer(5);
    h->rotorDiameter = table.real(6);
    h->rotorSpeed = table.real(7);
    h->maxWeight = table.real(8);
    // The group is created if it is unseen. The reference speeds and spectral classes are copied
    // from it as they stand at this point, so groups must be read first.
    HeloNoiseGroup& group = study.heloNoiseGroups.findOrCreate(table.text(9));
    h->heloNoise = &group;
    h->referenceSpeeds = group.referenceSpeeds;
    h->heloSpectralClasses = group.spectralClasses;
    h->directivityId = table.text(10);
    h->hasWheels = table.code(11) == 'Y';
    for (size_t i = 0; i < 3; ++i) {
        const int at = static_cast<int>(i);
        h->bLeft[i] = table.real(12 + at);
        h->bCenter[i] = table.real(15 + at);
        h->bRight[i] = table.real(18 + at);
    }
    // Adjustments start at zero for every mode. Fields 21 to 26 then set V and W, Y and Z, E, F, B
    // and C in turn.
    h->npdAdjustments.fill(0.0);
    const char byField[6][2] = {{'V', 'W'}, {'Y', 'Z'}, {'E', 0}, {'F', 0}, {'B', 0}, {'C', 0}};
    for (int i = 0; i < 6; ++i)
        for (char mode : byField[i])
            if (mode) h->npdAdjustments[static_cast<size_t>(modeIndex(mode))] = table.real(21 + i);
    h->modelCode = 'I';
    h->read = true;
}

// Pairs the two types of one weighting: S with M, and E with P. Any other letter maps to E.
char partnerType(char type) {
    switch (type) {
        case 'S': return 'M';
        case 'M': return 'S';
        case 'E': return 'P';
        default: return 'E';
    }
}

// For example, type S, mode A and side L give "S-A-L".
std::string curveKey(char type, char mode, char side) {
    return std::string{type, '-', mode, '-', side};
}

// Fields 5 to 14 fill levels 1 to 10. Level 0 is level 1 plus nearStep, so 80 with a step of 10
// gives 90.
void readLevels(NpdLevels& levels, const InputTable& table, double nearStep) {
    for (int k = 1; k <= 10; ++k) levels[static_cast<size_t>(k)] = table.real(4 + k);
    levels[0] = levels[1] + nearStep;
}

// Records are skipped when their group is unknown or unread, or when their type, mode or side is
// not in its list.
void readNpdRecord(Study& study, const InputTable& table, Global& global) {
    HeloNoiseGroup* group = study.heloNoiseGroups.find(table.text(1));
    if (!group || !group->read) return;
    const bool typeOk = table.check(noiseMetricKinds, 2);
    const bool modeOk = table.check(heloStepTypes, 3);
    const bool sideOk = table.check(directivityPositions, 4);
    if (!typeOk || !modeOk || !sideOk) return;
    const char type = table.code(2);
    const char mode = table.code(3);
    const char side = table.code(4);
    // E and P form the perceived family (index 1, weighting P), and S and M the A-weighted one
    // (index 0).
    const bool perceived = type == 'E' || type == 'P';
    const char weighting = perceived ? 'P' : 'A';
    HeloNpdCurve* curve = nullptr;
    const int m = modeIndex(mode);
    if (m >= 0) {
        // A record first fills the curve holding its partner type for the same mode and side, so
        // exposure and maximum share one curve. Failing that it fills the curve of its own type,
        // and failing that a new one.
        if (SortedList<HeloNpdCurve>* list = &group->npdCurves(perceived ? 1 : 0, m)) {
            curve = list->find(curveKey(partnerType(type), mode, side));
            if (!curve) curve = list->find(curveKey(type, mode, side));
        }
    }
    if (!curve) curve = HeloNpdCurve::create(*group, curveKey(type, mode, side), weighting, mode, global);
    if (!curve) return;
    curve->side = side;
    // A level 0 of -99 marks levels not yet read, so the first record of each kind wins. Exposure
    // uses a near step of 10 and maximum a near step of 20.
    if ((type == 'S' || type == 'E') && curve->exposure[0] == -99)
        readLevels(curve->exposure, table, 10.0);
    if ((type == 'M' || type == 'P') && curve->maximum[0] == -99)
        readLevels(curve->maximum, table, 20.0);
}

void readDirectivityGroupRecord(Study& study, const InputTable& table) {
    study.directivityGroups.findOrCreate(table.text(1)).read = true;
}

// For example, id "D1", ground 'S' and mode 'G' give "D1SG".
std::string directivityKey(const std::string& id, char ground, char mode) {
    return id + ground + mode;
}

// source records which table the record came from: 'U' for the study table, 'S' for the system
// table, as readDirectivity passes them.
void readDirectivityRecord(Study& study, const InputTable& table, char source) {
    DirectivityGroup* group = study.directivityGroups.find(table.text(1));
    if (!group || !group->read) return;
    const bool groundOk = table.check(groundTypes, 2);
    const bool modeOk = table.check(heloStaticModes, 3);
    if (!groundOk || !modeOk) return;
    const std::string key = directivityKey(group->key, table.code(2), table.code(3));
    // The study's record came first and is kept.
    if (group->records.find(key)) return;
    Directivity& d = group->records.emplace(key);
    d.groundType = table.code(2);
    d.mode = table.code(3);
    d.source = source;
    // The 25 levels come from fields 4 to 28.
    for (size_t i = 0; i < 25; ++i) d.levels[i] = table.real(4 + static_cast<int>(i));
    d.read = true;
}

// The mode whose curves a missing mode borrows.
char sourceMode(char mode, bool hasWheels) {
    // A, D, L and any unlisted mode give '?'. X borrows from H when the helicopter has wheels,
    // else from I.
    switch (mode) {
        case 'B': case 'C': return 'A';
        case 'E': case 'F': return 'D';
        case 'G': return 'H';
        case 'H': return 'G';
        case 'I': case 'W': case 'Z': return 'J';
        case 'J': case 'V': case 'Y': return 'I';
        case 'X': return hasWheels ? 'H' : 'I';
        default: return '?';
    }
}

// Levels marked unread (-99 at index 0) stay unread, so the marker is never shifted.
void addLevels(NpdLevels& levels, double decibels) {
    if (levels[0] == -99) return;
    for (double& level : levels) level += decibels;
}

HeloNpdCurve& copyCurve(HeloNoiseGroup& group, SortedList<HeloNpdCurve>& list,
                        const HeloNpdCurve& from, char mode, char side, double adjustment) {
    // The copy keeps the source's type letter, key[0], under the new mode and side.
    HeloNpdCurve& copy = list.emplace<HeloNpdCurve>(curveKey(from.key[0], mode, side), group,
                                                    from.weighting, mode);
    copy.side = side;
    copy.exposure = from.exposure;
    copy.maximum = from.maximum;
    addLevels(copy.exposure, adjustment);
    addLevels(copy.maximum, adjustment);
    return copy;
}

// The speed class of a mode: 0 approach, 1 departure, 2 level, -1 static.
int speedClass(char mode) {
    switch (mode) {
        case 'A': case 'B': case 'C': return 0;
        case 'D': case 'E': case 'F': return 1;
        case 'L': case 'X': return 2;
        default: return -1;
    }
}

// Given exposure is first raised by c, a decibel term of the class reference speed times 0.00625,
// or zero for static modes. The missing family is then derived from c1 and c2 against the log
// distance, and c is removed again. So with only exposure given, exposure ends unchanged and
// maximum = exposure + c + c1 + c2·log distance. With both given, only exposure is touched and it
// ends unchanged.
void convertLevels(HeloNpdCurve& curve, const HeloNoiseGroup& group, double c1, double c2) {
    const int speedIndex = speedClass(curve.mode);
    const bool moving = speedIndex >= 0;
    const double c =
        moving ? toDecibels(group.referenceSpeeds[static_cast<size_t>(speedIndex)] * 0.00625) : 0.0;
    const bool exposureGiven = curve.exposure[0] != -99;
    const bool maximumGiven = curve.maximum[0] != -99;
    // A curve with neither family read is left as it is, still marked -99.
    if (!exposureGiven && !maximumGiven) return;
    for (size_t k = 0; k < 11; ++k) {
        double& e = curve.exposure[k];
        double& m = curve.maximum[k];
        const double logDistance = kNpdLogDistances[k];
        if (exposureGiven) e += c;
        if (!maximumGiven) {
            m = e + c1 + c2 * logDistance;
        } else if (!exposureGiven && moving) {
            e = m - c1 - c2 * logDistance;
        } else if (!exposureGiven) {
            // A static source heard for as long as a pass at 160 knots takes; decibels,
            // like every other level term here.
            const double seconds = kHalfPi * kNpdDistancesKft[k] * 1000.0 / (160.0 * kFpsPerKnot);
            e = m + 10.0 * std::log10(seconds);
        }
        e -= c;
    }
}
}  // namespace

// The study table is read before the system one, and the record readers skip keys already read, so
// the study's records win.
void readHeloNoiseGroups(Global& global, Study& study) {
    readRequiredStudyThenSystem(global, "helo_nois_grp.dbf",
                                [&](InputTable& table) { readNoiseGroupRecord(study, table); });
}

void readHelicopters(Global& global, Study& study) {
    const bool opened = readRequiredStudyThenSystem(
        global, "helicopter.dbf", [&](InputTable& table) { readHelicopterRecord(study, table); });
    // When neither table opens, nothing more is checked. Otherwise each helicopter the study names
    // that neither table held is reported as an error.
    if (!opened) return;
    for (const Aircraft& h : study.aircraft)
        if (h.isHelicopter() && !h.read) global.errorLine("Cannot find helicopter", h.key);
}

void readHeloNpdCurves(Global& global, Study& study) {
    const bool opened = readRequiredStudyThenSystem(global, "npd_helo.dbf", [&](InputTable& table) {
        readNpdRecord(study, table, global);
    });
    if (!opened) return;
    // Curves are completed only for the families that the study or some case needs.
    const std::array<bool, 3> needed = neededWeightings(study);
    for (Aircraft& h : study.aircraft)
        if (h.isHelicopter() && h.read) completeNpdCurves(h, needed);
}

std::array<bool, 3> neededWeightings(const Study& study) {
    std::array<bool, 3> needed = study.weightings;
    for (const Case& c : study.cases)
        for (size_t f = 0; f < 3; ++f)
            if (c.weightings[f]) needed[f] = true;
    return needed;
}

// In the first pass, for each needed family, every mode without curves borrows copies of its
// source mode's curves, adding the helicopter's adjustment for that mode. In the second pass,
// every curve in both families, read or copied, goes through convertLevels.
void completeNpdCurves(Aircraft& h, const std::array<bool, 3>& needed) {
    HeloNoiseGroup* g = h.heloNoise;
    if (!g || !g->read) return;
    const std::string& modes = heloNpdOperationModes.codes();
    struct Family {
        int index;
        double c1;
        double c2;
    };
    // carryOn is shared by both families. It turns false at the first missing mode that cannot
    // borrow: A, D, L, or a G/H or I/J pair with both missing. After that, later missing modes are
    // skipped, and a missing V returns from the function.
    bool carryOn = true;
    for (const Family& f : {Family{0, -7.19, -7.73}, Family{1, 1.12, -9.34}}) {
        auto has = [&](char mode) { return g->npdCurvesIfAny(f.index, modeIndex(mode)) != nullptr; };
        // An unneeded family is skipped entirely in this pass.
        for (int m = 0; needed[static_cast<size_t>(f.index)] && m < HeloNoiseGroup::kModes; ++m) {
            if (g->npdCurvesIfAny(f.index, m)) continue;
            const char mode = modes[static_cast<size_t>(m)];
            const bool noSource = mode == 'A' || mode == 'D' || mode == 'L' ||
                                  (mode == 'G' && !has('H')) || (mode == 'H' && !has('G')) ||
                                  (mode == 'I' && !has('J')) || (mode == 'J' && !has('I'));
            if (noSource) {
                carryOn = false;
                continue;
            }
            if (!carryOn) {
                if (mode == 'V') return;
                continue;
            }
            const SortedList<HeloNpdCurve>* from =
                g->npdCurvesIfAny(f.index, modeIndex(sourceMode(mode, h.hasWheels)));
            // A source mode with no curves leaves this mode empty.
            if (!from || from->empty()) continue;
            const double adjustment = h.npdAdjustments[static_cast<size_t>(m)];
            SortedList<HeloNpdCurve>& list = g->npdCurves(f.index, m);
            // Copies first: the list being filled never is the one read.
            std::vector<const HeloNpdCurve*> sources;
            for (const HeloNpdCurve& curve : *from) sources.push_back(&curve);
            for (size_t i = 0; i < sources.size(); ++i) {
                // For taxi mode X, the first source curve becomes the left-side curve. Copies of
                // it become C and R without adding the adjustment a second time. Later source
                // curves keep their own sides.
                const bool taxiFirst = mode == 'X' && i == 0;
                HeloNpdCurve& copy = copyCurve(*g, list, *sources[i], mode,
                                               taxiFirst ? 'L' : sources[i]->side, adjustment);
                if (taxiFirst) {
                    // The taxiing helicopter is heard alike from either side and below.
                    const HeloNpdCurve left = copy;
                    for (char side : {'C', 'R'}) copyCurve(*g, list, left, mode, side, 0.0);
                }
            }
        }
    }
    // Conversion runs on every family and mode that has curves, needed or not.
    for (const Family& f : {Family{0, -7.19, -7.73}, Family{1, 1.12, -9.34}})
        for (int m = 0; m < HeloNoiseGroup::kModes; ++m)
            if (SortedList<HeloNpdCurve>* list =
                    const_cast<SortedList<HeloNpdCurve>*>(g->npdCurvesIfAny(f.index, m)))
                for (HeloNpdCurve& curve : *list) convertLevels(curve, *g, f.c1, f.c2);
}

void readDirectivityGroups(Global& global, Study& study) {
    readRequiredStudyThenSystem(global, "direct_grp.dbf", [&](InputTable& table) {
        readDirectivityGroupRecord(study, table);
    });
}

void readDirectivity(Global& global, Study& study) {
    // Either directivity table alone is enough; the failure is reported only when neither opens.
    int opened = 0;
    for (int word : {Global::kStudyWord, Global::kSysDataWord}) {
        const char source = word == Global::kStudyWord ? 'U' : 'S';
        if (readTable(global, global.word(word), "directivity.dbf",
                      [&](InputTable& table) { readDirectivityRecord(study, table, source); }))
            ++opened;
    }
    if (opened == 0) {
        reportNeitherOpens(global, "directivity.dbf");
        return;
    }
    // Each read group then gets a record with source 'S' for each key it lacks among ground types
    // S and H and modes G to J, eight keys in all. These records get no levels and are not marked
    // read here.
    for (DirectivityGroup& group : study.directivityGroups) {
        if (!group.read) continue;
        for (char ground : {'S', 'H'})
            for (char mode : {'G', 'H', 'I', 'J'}) {
                const std::string key = directivityKey(group.key, ground, mode);
                if (group.records.find(key)) continue;
                Directivity& d = group.records.emplace(key);
                d.groundType = ground;
                d.mode = mode;
                d.source = 'S';
            }
    }
}

// Order matters. Noise groups come before helicopters, whose records copy group speeds and
// classes. Helicopters come before NPD curves, whose completion uses hasWheels and the
// adjustments. Directivity groups come before directivity records, which skip unread groups.
void readHelicopterInput(Global& global, Study& study) {
    readHeloNoiseGroups(global, study);
    readHelicopters(global, study);
    readHelicopterProfiles(global, study);
    readHelicopterSteps(global, study);
    readHeloNpdCurves(global, study);
    readDirectivityGroups(global, study);
    readDirectivity(global, study);
}

}  // namespace apx::flight
