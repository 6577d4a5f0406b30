#pragma once
// Noise identifiers of airplanes and helicopters with their NPD curves, spectral classes
// and helicopter directivity.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engines/flight/named_record.h"
#include "engines/flight/sorted_list.h"

namespace apx::flight {

class Aircraft;
class Global;
class NpdCurve;
class HeloNpdCurve;
class Directivity;

// NPD levels at the eleven distances; -99 means not given.
using NpdLevels = std::array<double, 11>;
inline constexpr NpdLevels kNoLevels = {-99, -99, -99, -99, -99, -99, -99, -99, -99, -99, -99};

class SpectralClass : public NamedRecord {
public:
    using NamedRecord::NamedRecord;
};

class NoiseGroup : public NamedRecord {
public:
    static constexpr int kWeightings = 3;  // A-weighted, perceived, C-weighted
    static constexpr int kModes = 3;       // approach, depart, afterburner

    using NamedRecord::NamedRecord;

    // The curve list of a weighting and NPD operation mode (indexes of their code lists),
    // made when its first curve arrives.
    SortedList<NpdCurve>& npdCurves(int weighting, int mode);
    // The list, or none while it has no curve.
    const SortedList<NpdCurve>* npdCurvesIfAny(int weighting, int mode) const;
    // Fills each curve's missing exposure or maximum levels, lends the approach curves to
    // a missing departure set, and reports too few curves for the families `needed`
    // (A-weighted, perceived). False when an error line was written.
    bool completeNpdCurves(const std::array<bool, 3>& needed, Global& global);

    SortedList<Aircraft> aircraft{10, true};
    // Approach, departure and afterburner.
    std::array<SpectralClass*, 3> spectralClasses{};
    char thrustType = '?';
    char modelType = '?';
    bool read = false;

private:
    std::array<std::array<std::optional<SortedList<NpdCurve>>, kModes>, kWeightings> curves_;
};

class NpdCurve : public NamedRecord {
public:
    NpdCurve(NoiseGroup& owner, char mode, double thrust)
        : NamedRecord(keyOf(thrust)), owner(&owner), mode(mode), thrust(thrust) {}
    // A new curve enters its group's list for its weighting and mode (code list indexes).
    static NpdCurve& create(NoiseGroup& owner, int weighting, int mode, double thrust);
    // The thrust as "%09.2f": zero-padded, so that text order is numeric order.
    static std::string keyOf(double thrust);

    NoiseGroup* owner;
    char mode;
    double thrust;
    NpdLevels exposure = kNoLevels;
    NpdLevels maximum = kNoLevels;
};

class HeloNoiseGroup : public NamedRecord {
public:
    static constexpr int kWeightings = 3;
    static constexpr int kModes = 16;  // the helicopter NPD operation modes

    using NamedRecord::NamedRecord;

    // The curve list of a weighting and helicopter NPD mode, made when needed.
    SortedList<HeloNpdCurve>& npdCurves(int weighting, int mode);
    const SortedList<HeloNpdCurve>* npdCurvesIfAny(int weighting, int mode) const;

    // Approach, departure and level.
    std::array<double, 3> referenceSpeeds{};  // knots
    std::array<SpectralClass*, 3> spectralClasses{};
    bool read = false;

private:
    std::array<std::array<std::optional<SortedList<HeloNpdCurve>>, kModes>, kWeightings> curves_;
};

class HeloNpdCurve : public NamedRecord {
public:
    HeloNpdCurve(std::string_view key, HeloNoiseGroup& owner, char weighting, char mode)
        : NamedRecord(key), owner(&owner), weighting(weighting), mode(mode) {}
    // A new curve enters its group's list for its weighting and mode (codes). The step-only
    // mode 'S' has no list: an error line, and no curve.
    static HeloNpdCurve* create(HeloNoiseGroup& owner, std::string_view key, char weighting,
                                char mode, Global& global);

    HeloNoiseGroup* owner;
    char weighting;
    char mode;
    char side = '?';  // L, C, R or S (static)
    NpdLevels exposure = kNoLevels;
    NpdLevels maximum = kNoLevels;
};

class DirectivityGroup : public NamedRecord {
public:
    using NamedRecord::NamedRecord;
    SortedList<Directivity> records{10, true};
    bool read = false;
};

class Directivity : public NamedRecord {
public:
    using NamedRecord::NamedRecord;
    char groundType = '?';
    char mode = '?';
    char source = '?';
    bool read = false;
    // Decibels at -180 to +180 degrees in steps of 15.
    std::array<double, 25> levels{};
};

}  // namespace apx::flight
