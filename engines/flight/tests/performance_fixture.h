#pragma once
// An airplane with one profile and one computed profile, built in memory, for the thrust
// and procedure-step tests: steps are added as the step reader would make them.
#include <memory>
#include <string>

#include "engines/flight/aircraft.h"
#include "engines/flight/enums.h"
#include "engines/flight/noise_records.h"
#include "engines/flight/procedure_steps.h"
#include "engines/flight/table_input.h"
#include "engines/flight/tests/flight_input_fixture.h"

namespace apx::flight::test {

class PerformanceTest : public FlightInputTest {
protected:
    void SetUp() override {
        FlightInputTest::SetUp();
        study.airportElevation = 0.0;
        group = &study.noiseGroups.emplace("NG1");
        group->thrustType = 'L';
        jet = &airplane("JETSM1", 'J');
    }
    // A twin with 14000 lb of static thrust and the noise group.
    Aircraft& airplane(const char* id, char coefficients) {
        Aircraft& a = study.aircraft.emplace(id);
        a.noiseGroup = group;
        a.engineCount = 2;
        a.thrustRestoration = 'N';
        a.thrustCoefficientType = coefficients;
        a.staticThrust = 14000.0;
        return a;
    }
    // A procedural profile of `op` weighing `weight` pounds, with one computed profile on
    // a standard day at sea level.
    ComputedProfile& computed(Aircraft& a, char op, double weight = 72000.0,
                              double headwind = 8.0, double gradient = 0.0) {
        const std::string key = operationTypes.name_of(op) + "-STANDARD-1";
        Profile& p = Profile::create(a, key, op, "STANDARD", "1");
        p.weight = weight;
        p.mark = true;
        p.usesFixedPoints = '0';
        Case& c = firstCase();
        c.temperature = 59.0;
        c.pressure = 29.92;
        return ComputedProfile::create(p, "0 59.0 29.92 8.0", c, headwind, gradient);
    }
    FlapCoefficients& flaps(Aircraft& a, const char* id, double r, double cd, double b) {
        FlapCoefficients& f = FlapCoefficients::create(a, id);
        f.read = true;
        f.dragOverLift = r;
        f.speedCoefficient = cd;
        f.groundRoll = b;
        return f;
    }
    ThrustCoefficients& jetThrust(Aircraft& a, char setting, double e, double f, double ga,
                                  double gb, double h) {
        ThrustCoefficients& t =
            ThrustCoefficients::create(a, std::string("J-") + setting, 'J', setting);
        t.read = true;
        t.e = e;
        t.f = f;
        t.ga = ga;
        t.gb = gb;
        t.h = h;
        return t;
    }
    ThrustCoefficients& propThrust(Aircraft& a, char setting, double efficiency, double power) {
        ThrustCoefficients& t =
            ThrustCoefficients::create(a, std::string("P-") + setting, 'P', setting);
        t.read = true;
        t.efficiency = efficiency;
        t.netPower = power;
        return t;
    }
    // The test jet's coefficients that more than one suite flies with.
    FlapCoefficients& jetCleanFlaps() { return flaps(*jet, "ZERO", 0.065, 0.0, 0.0); }
    FlapCoefficients& jetLandingFlaps() { return flaps(*jet, "D-45", 0.13, 0.495, 0.0); }
    ThrustCoefficients& jetTakeoffThrust() {
        return jetThrust(*jet, 'T', 14000.0, -14.0, 0.15, -2.5e-6, -15.0);
    }
    ThrustCoefficients& jetClimbThrust() {
        return jetThrust(*jet, 'C', 10500.0, -11.0, 0.18, -3e-6, -12.0);
    }
    ThrustCoefficients& jetIdleThrust() {
        return jetThrust(*jet, 'I', 450.0, -0.5, 0.03, 0.0, -1.0);
    }
    // Appends a step of kind S to the profile, linked after its last step.
    template <class S>
    S& step(ComputedProfile& cp, char type, char setting, FlapCoefficients* flap,
            ThrustCoefficients* thrust, double a = 0.0, double b = 0.0, double c = 0.0) {
        Profile& p = *cp.owner;
        ProcedureStep* last = p.procedureSteps.empty() ? nullptr : p.procedureSteps.last();
        auto made = std::make_shared<S>(formatted("%02d", static_cast<int>(p.procedureSteps.size()) + 1));
        made->type = type;
        made->thrustSetting = setting;
        made->flap = flap;
        made->thrust = thrust;
        made->a = a;
        made->b = b;
        made->c = c;
        if (last) last->next = made.get();
        p.procedureSteps.insert(made);
        return *made;
    }

    NoiseGroup* group = nullptr;
    Aircraft* jet = nullptr;
};

}  // namespace apx::flight::test
