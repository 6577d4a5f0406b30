#pragma once
// Aircraft of the run (airplanes and helicopters) with their coefficient records.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engines/flight/named_record.h"
#include "engines/flight/sorted_list.h"

namespace apx::flight {

class Profile;
class HeloNoiseGroup;
class SpectralClass;
class NoiseGroup;
class FlapCoefficients;
class ThrustCoefficients;

class Aircraft : public NamedRecord {
public:
    // Kind 'H' makes a helicopter.
    explicit Aircraft(std::string_view key, char kind = '?') : NamedRecord(key), kind(kind) {}

    bool isHelicopter() const { return kind == 'H'; }

    char kind;
    bool read = false;
    // An airplane's record of aircraft.dbf or milacft.dbf.
    char ownerCategory = '?';  // 'C' commercial, 'G' general aviation, 'M' military
    char engineType = '?';     // 'J' jet, 'T' turboprop, 'P' piston
    NoiseGroup* noiseGroup = nullptr;
    int engineCount = 0;
    char thrustRestoration = '?';      // 'N' none
    char thrustCoefficientType = '?';  // 'J' jet, otherwise propeller or general
    double staticThrust = 0.0;         // pounds
    SortedList<Profile> profiles{10, true};
    SortedList<FlapCoefficients> flapCoefficients{8, true};
    SortedList<ThrustCoefficients> thrustCoefficients{8, true};
    // A helicopter's noise groups; none at first.
    std::array<HeloNoiseGroup*, 3> heloNoiseGroups{};
    // A helicopter's record of helicopter.dbf (owner category and engine type above).
    int rotorCount = 0;
    double rotorDiameter = 0.0;  // feet
    double rotorSpeed = 0.0;     // rpm
    double maxWeight = 0.0;      // pounds
    HeloNoiseGroup* heloNoise = nullptr;
    std::string directivityId;
    bool hasWheels = false;
    std::array<double, 3> bLeft{}, bCenter{}, bRight{};
    // Decibels added to curves lent to a mode, by helicopter NPD mode index.
    std::array<double, 16> npdAdjustments{};
    // Approach, departure and level, copied from the noise identifier.
    std::array<double, 3> referenceSpeeds{};  // knots
    std::array<SpectralClass*, 3> heloSpectralClasses{};
    char modelCode = '?';
};

class FlapCoefficients : public NamedRecord {
public:
    FlapCoefficients(std::string_view flapId, Aircraft& owner)
        : NamedRecord(flapId), owner(&owner) {}
    // A new record enters its aircraft's flap list.
    static FlapCoefficients& create(Aircraft& owner, std::string_view flapId);

    // "aircraft-flap id", for messages.
    std::string identity() const;

    Aircraft* owner;
    bool read = false;
    char operation = '?';
    double dragOverLift = 0.0;      // R
    double speedCoefficient = 0.0;  // C (takeoff) or D (landing): knots CAS per root pound
    double groundRoll = 0.0;        // B, takeoff ground roll
};

class ThrustCoefficients : public NamedRecord {
public:
    // Kind 'J' jet or 'P' propeller; the key is the pair of kind and setting codes.
    ThrustCoefficients(std::string_view key, Aircraft& owner, char kind, char thrustSetting)
        : NamedRecord(key), owner(&owner), kind(kind), thrustSetting(thrustSetting) {}
    // A new record enters its aircraft's thrust list.
    static ThrustCoefficients& create(Aircraft& owner, std::string_view key, char kind,
                                      char thrustSetting);

    // "aircraft-thrust setting name", for messages.
    std::string identity() const;

    Aircraft* owner;
    char kind;
    char thrustSetting;
    bool read = false;
    // Jet form: E + F V + Ga h + Gb h^2 + H T, and the set for high temperatures.
    double e = 0.0, f = 0.0, ga = 0.0, gb = 0.0, h = 0.0;
    std::shared_ptr<ThrustCoefficients> highTemperature;
    // Propeller form.
    double efficiency = 0.0;
    double netPower = 0.0;  // horsepower
};

}  // namespace apx::flight
