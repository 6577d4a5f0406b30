#pragma once
// What every airplane procedure step works with while it computes its two points on one
// computed profile: the point before it, the aircraft's numbers, its coefficients, the
// atmosphere, its messages, and the start, floor and finishing rules the step kinds share.
#include <string>
#include <string_view>

#include "engines/flight/atmosphere.h"
#include "engines/flight/profiles.h"

namespace apx::flight {

class Aircraft;

// "Profile %s step %d:" (label, position of the step in its profile from 1) with the message
// as detail: an error line, and a warning line.
void stepError(Global& global, const ProcedureStep& step, const ComputedProfile& profile,
               std::string_view message);
void stepWarning(Global& global, const ProcedureStep& step, const ComputedProfile& profile,
                 std::string_view message);

// Where a level or descend step starts: at the point before it when there is one.
struct StepStart {
    double distance = 0.0;  // feet
    double altitude = 0.0;  // feet
    double speed = 0.0;     // knots CAS
};

class StepRun {
public:
    StepRun(ProcedureStep& step, ComputedProfile& profile, Global& global);

    // The last point of the profile when the step starts; none for a first step.
    const ProfilePoint* pp0() const { return pp0_; }
    const ProcedureStep* next() const { return step_.next; }
    const Profile& owner() const { return *profile_.owner; }
    char operation() const { return profile_.owner->operation; }
    double weight() const { return profile_.owner->weight; }
    int engines() const;
    double headwind() const { return profile_.headwind; }
    double gradient() const { return profile_.gradient; }
    // The step's flap coefficients: R, C or D, B (0 without a record).
    double dragOverLift() const;
    double speedCoefficient() const;
    double groundRoll() const;

    Atmosphere atAirport(double height) const { return Atmosphere::at_airport(profile_, height); }
    // Corrected net thrust of the step's thrust coefficients, or of `other`'s.
    double thrust(double speed, const Atmosphere& atmosphere) const;
    double thrustOf(const ProcedureStep& other, double speed, const Atmosphere& atmosphere) const;
    double engineOut(double speed, const Atmosphere& atmosphere) const;
    // The step's thrust coefficients exist and are of the idle-approach setting.
    bool hasIdleThrust() const;
    // The step's thrust setting is one of the coefficient settings T, C, N, H and Q.
    bool coefficientSetting() const;

    // An error line; false, to end the step with.
    bool error(std::string_view message) const;
    void warning(std::string_view message) const;

    // Start of a level or descend step of start altitude `altitude` and speed `speed`
    // (knots CAS): the point before it when there is one, with the warnings `altitudeReset`
    // ("%.0f" twice) and `speedReset` ("%.1f" twice) where they differ.
    StepStart start(double altitude, double speed, const char* altitudeReset,
                    const char* speedReset) const;
    // A thrust below 1 pound becomes 1 with the warning.
    void floorThrust(ProfilePoint& point, const char* warning) const;

    // Appends the step's two points (named, typed and with the thrust-setting code left as
    // given); an error when a value cannot be computed (infinite or not a number).
    bool finish(ProfilePoint first, ProfilePoint second) const;

private:
    ProcedureStep& step_;
    ComputedProfile& profile_;
    Global& global_;
    const ProfilePoint* pp0_;
};

// The acceleration-distance factor 0.95 k² / (2 g) (feet per knot squared).
extern const double kAccelerationFactor;
inline constexpr double kGravity = 32.17;  // feet per second squared
// The smallest climb or descent angle the steps accept, as sine.
extern const double kSinHalfDegree;

}  // namespace apx::flight
