#pragma once
// The procedure steps of a QRV profile: its point table (distance, altitude, speed and
// operating-mode word per point) turned into the numbered steps of a helicopter profile,
// for approaches and departures, and for taxis (a departure and an approach walked in turn,
// or a taxi variant that holds both point tables).
#include <vector>

#include "apx/import/qrv_items.h"

namespace apx::import {

// The step numbers a profile has room for.
inline constexpr int kQrvMaxSteps = 99;

// One step, numbered by its place in the list (from 1); lengths in the study's unit.
struct QrvStep {
    char type = 'S';
    double duration = 1.0;
    double distance = 0.0;
    double altitude = 0.0;
    double speed = 0.0;
};

// The step type an operating-mode word gives; 0 for a word not in the table.
char QrvStepType(const CString& word);

// An approach or a departure profile.
std::vector<QrvStep> QrvProfileSteps(const QrvProfileItem& item, bool departure);
// A taxi: the departure's segments, then the approach's.
std::vector<QrvStep> QrvTaxiPairSteps(const QrvProfileItem& departure,
                                      const QrvProfileItem& approach);
// A taxi variant: the segments of its one point table.
std::vector<QrvStep> QrvTaxiVariantSteps(const QrvProfileItem& taxi);

}  // namespace apx::import
