// The airplanes the operations use, the noise identifiers they name and those
// identifiers' NPD curves, completed so that every needed curve has both level rows.
#include "engines/flight/aircraft_input.h"

#include <array>
#include <cmath>
#include <string>

#include "engines/flight/enums.h"
#include "engines/flight/constants.h"
#include "engines/flight/global.h"
#include "engines/flight/phases.h"
#include "engines/flight/study.h"
#include "engines/flight/table_input.h"

namespace apx::flight {

namespace {
// The two level families index the study's needed weightings and a noise group's curve lists.
// kApproach and kDepart are the first two positions in npdOperationModes' codes.
constexpr int kAWeighted = 0;
constexpr int kPerceived = 1;
constexpr int kApproach = 0;
constexpr int kDepart = 1;

// Reads `first`, then `second`, each in the study and the system folder; when none of the
// four opens, the error lines name `first` in both folders. False then.
bool readTablePair(Global& global, const char* first, const char* second, const RowReader& row) {
    // The two counts are added, so the pair succeeds when either table opened in either folder.
    const int opened =
        readStudyThenSystem(global, first, row) + readStudyThenSystem(global, second, row);
    if (opened == 0) reportNeitherOpens(global, first);
    return opened > 0;
}

void readAircraftRecord(Study& study, const InputTable& table) {
    Aircraft* aircraft = study.aircraft.find(table.text(1));
    // Only the first record for an airplane the study uses is taken. Unknown keys, helicopters and
    // aircraft already read are skipped, so the study folder's record, read first, wins over the
    // system folder's.
    if (!aircraft || aircraft->isHelicopter() || aircraft->read) return;
    aircraft->ownerCategory = table.code(4);
    aircraft->engineType = table.code(5);
    // The noise group is created when new. The find guard keeps the aircraft from entering that
    // group's list twice.
    NoiseGroup& group = study.noiseGroups.findOrCreate(table.text(7));
    aircraft->noiseGroup = &group;
    if (!group.aircraft.find(aircraft->key)) group.aircraft.insert(*aircraft);
    aircraft->engineCount = table.integer(8);
    aircraft->thrustRestoration = table.code(9);
    aircraft->thrustCoefficientType = table.code(13);
    aircraft->staticThrust = table.real(14);
    aircraft->read = true;
}

void readNoiseGroupRecord(Study& study, const InputTable& table) {
    NoiseGroup* group = study.noiseGroups.find(table.text(1));
    // Groups no aircraft named, or already read, are skipped; as with aircraft, the first record
    // read wins.
    if (!group || group->read) return;
    group->thrustType = table.code(2);
    group->modelType = table.code(3);
    table.check(noiseModels, 3);
    // Columns 4 to 6 name the group's three spectral classes, each created when new.
    for (int i = 0; i < 3; ++i)
        group->spectralClasses[static_cast<size_t>(i)] =
            &study.spectralClasses.findOrCreate(table.text(4 + i));
    group->read = true;
}

void readLevels(NpdLevels& levels, const InputTable& table, double nearStep) {
    // Columns 5 to 14 fill slots 1 to 10. Slot 0 is slot 1 raised by nearStep. For example, an
    // exposure row starting at 95 gives slot 0 the value 105.
    for (int k = 1; k <= 10; ++k) levels[static_cast<size_t>(k)] = table.real(4 + k);
    levels[0] = levels[1] + nearStep;
}

void readNpdRecord(Study& study, const InputTable& table) {
    NoiseGroup* group = study.noiseGroups.find(table.text(1));
    // Only groups whose record was read take curves, so readNoiseGroups must run before this.
    if (!group || !group->read) return;
    const bool typeOk = table.check(noiseMetricKinds, 2);
    const bool modeOk = table.check(npdOperationModes, 3);
    if (!typeOk || !modeOk) return;
    const char type = table.code(2);
    // 'E' and 'P' rows are the perceived family and every other code is A-weighted. 'S' and 'E'
    // carry exposure levels, 'M' and 'P' maximum levels.
    const int family = type == 'E' || type == 'P' ? kPerceived : kAWeighted;
    const int mode = static_cast<int>(npdOperationModes.codes().find(table.code(3)));
    const double thrust = table.real(4);
    SortedList<NpdCurve>& curves = group->npdCurves(family, mode);
    // Curves of one family and mode are keyed by thrust, so exposure and maximum rows at the same
    // thrust share one curve.
    NpdCurve* curve = curves.find(NpdCurve::keyOf(thrust));
    if (!curve) curve = &NpdCurve::create(*group, family, mode, thrust);
    // A level set already given (the study's) is kept.
    if ((type == 'S' || type == 'E') && curve->exposure[0] == -99)
        readLevels(curve->exposure, table, 10.0);
    if ((type == 'M' || type == 'P') && curve->maximum[0] == -99)
        readLevels(curve->maximum, table, 20.0);
}

// Exposure to maximum level: L_max = L_exp + C1 + C2 log10(d), by model and family.
struct Conversion {
    double c1;
    double c2;
};

Conversion conversionFor(char model, int family) {
    // Model 'N' has its own pair of constants for each family; every other model shares a second
    // pair.
    if (model == 'N') return family == kPerceived ? Conversion{2.508, -5.839} : Conversion{-7.481, -6.064};
    return family == kPerceived ? Conversion{1.12, -9.34} : Conversion{-7.19, -7.73};
}

// When maximum levels are missing they are derived from exposure. Only otherwise are missing
// exposure levels derived from maximum. A curve with both sets is left as read. For example, with
// a non-'N' model, A-weighted exposure 90 and a log distance of 3: 90 - 7.19 - 7.73 * 3 = 66.62.
void fillMissingLevels(NpdCurve& curve, Conversion conversion) {
    const bool noMaximum = curve.maximum[0] == -99;
    const bool noExposure = curve.exposure[0] == -99;
    for (size_t k = 0; k < 11; ++k) {
        const double logDistance = kNpdLogDistances[k];
        if (noMaximum)
            curve.maximum[k] = curve.exposure[k] + conversion.c1 + conversion.c2 * logDistance;
        else if (noExposure)
            curve.exposure[k] = curve.maximum[k] - conversion.c1 - conversion.c2 * logDistance;
    }
}
}  // namespace

void readAircraft(Global& global, Study& study) {
    const bool opened = readTablePair(global, "aircraft.dbf", "milacft.dbf",
                                      [&](InputTable& table) { readAircraftRecord(study, table); });
    if (!opened) return;
    // Only when a table opened are airplanes without a record reported.
    for (const Aircraft& aircraft : study.aircraft)
        if (!aircraft.isHelicopter() && !aircraft.read)
            global.errorLine("Cannot find record for aircraft", aircraft.key);
}

void readNoiseGroups(Global& global, Study& study) {
    const bool opened = readTablePair(global, "nois_grp.dbf", "milnois_grp.dbf",
                                      [&](InputTable& table) { readNoiseGroupRecord(study, table); });
    if (!opened) return;
    for (const NoiseGroup& group : study.noiseGroups)
        if (!group.read) global.errorLine("Cannot find record for noise group", group.key);
}

void readNpdCurves(Global& global, Study& study) {
    const bool opened = readTablePair(global, "npd_curv.dbf", "milnpd_curv.dbf",
                                      [&](InputTable& table) { readNpdRecord(study, table); });
    if (!opened) return;
    // The study needs a weighting when any case asks for it. Completion below depends on this.
    for (const Case& c : study.cases)
        for (size_t f = 0; f < 3; ++f)
            if (c.weightings[f]) study.weightings[f] = true;
    for (NoiseGroup& group : study.noiseGroups)
        if (group.read) group.completeNpdCurves(study.weightings, global);
}

// Approach (mode 0) is handled before depart (mode 1). Approach curves therefore have both level
// sets filled before any are copied to a missing depart list.
bool NoiseGroup::completeNpdCurves(const std::array<bool, 3>& needed, Global& global) {
    bool ok = true;
    for (int family : {kAWeighted, kPerceived}) {
        const bool isNeeded = needed[static_cast<size_t>(family)];
        const std::string subject = key + "-" + weightings.name(family);
        for (int mode = 0; mode < kModes; ++mode) {
            const bool approachOrDepart = mode == kApproach || mode == kDepart;
            if (const SortedList<NpdCurve>* curves = npdCurvesIfAny(family, mode)) {
                // A list of one curve is reported only when its family is needed and its mode is
                // approach or depart. Its levels are still filled.
                if (curves->size() < 2 && isNeeded && approachOrDepart) {
                    global.errorLine("There must be at least two NPD curves for",
                                     subject + "-" + npdOperationModes.name(mode));
                    ok = false;
                }
                for (NpdCurve& curve : *curves) fillMissingLevels(curve, conversionFor(modelType, family));
                continue;
            }
            // A missing list matters only for a needed family in the approach or depart mode.
            if (!isNeeded || !approachOrDepart) continue;
            const SortedList<NpdCurve>* approach = npdCurvesIfAny(family, kApproach);
            if (mode == kDepart && approach) {
                for (const NpdCurve& curve : *approach) {
                    // Each approach curve is copied at its own thrust into a new depart list. The
                    // list was found empty above, so create adds no duplicates.
                    NpdCurve& copy = NpdCurve::create(*this, family, kDepart, curve.thrust);
                    copy.exposure = curve.exposure;
                    copy.maximum = curve.maximum;
                }
                global.warningLine("Used approach NPD for missing depart NPD for", subject);
            } else {
                // Reached for a missing approach list, or for a missing depart list with no
                // approach list to borrow from.
                global.errorLine("Missing approach or depart NPD curves for", subject);
                ok = false;
            }
        }
    }
    return ok;
}

void readAircraftNoiseAndNpd(Global& global, Study& study) {
    // The order matters: aircraft records create the noise groups, and NPD rows need the groups
    // already read.
    readAircraft(global, study);
    readNoiseGroups(global, study);
    readNpdCurves(global, study);
}

}  // namespace apx::flight
