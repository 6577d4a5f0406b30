#pragma once
// Helicopter profile steps as the step table gives them, added to a profile in order.
#include <vector>

#include "engines/flight/helicopter_input.h"
#include "engines/flight/profiles.h"
#include "engines/flight/table_input.h"

namespace apx::flight::test {

struct HeloStep {
    char letter;
    double duration, distance, altitude, speed;
};

// Keys the steps "01", "02", ... in the order given.
inline void addHelicopterSteps(HelicopterProfile& p, const std::vector<HeloStep>& steps) {
    int n = 0;
    for (const HeloStep& s : steps)
        addHelicopterStep(p, formatted("%02d", ++n), s.letter, s.duration, s.distance, s.altitude,
                          s.speed);
}

}  // namespace apx::flight::test
