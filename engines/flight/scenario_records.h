#pragma once
// The run's metrics, a case's grids and the study's receiver points.
#include <array>
#include <string>
#include <string_view>

#include "engines/flight/case.h"
#include "engines/flight/geometry.h"
#include "engines/flight/named_record.h"
#include "engines/flight/sorted_list.h"

namespace apx::flight {

class Metric : public NamedRecord {
public:
    using NamedRecord::NamedRecord;
    // 'E' exposure, 'M' maximum level, 'T' time above, '-' for -NONE-.
    char type = '?';
    // 'A' A-weighted, 'P' perceived, 'C' C-weighted.
    char family = '?';
    // Day, evening and night.
    std::array<double, 3> weights{};
    double timeConstant = 0.0;  // dB
    bool read = false;
};

// A grid of receivers of one case.
class Grid : public NamedRecord {
public:
    Grid(std::string_view key, Case& owner, char type) : NamedRecord(key), owner(&owner), type(type) {}
    // A new grid enters its case's grid list.
    static Grid& create(Case& owner, std::string_view key, char type);

    Case* owner;
    GeoPoint origin;  // study coordinates, nautical miles
    char type;
    double angle = 0.0;  // degrees counterclockwise from the x axis
    double spacingI = 0.0;
    double spacingJ = 0.0;
    int countI = 0;
    int countJ = 0;
    double timeAboveThreshold = 0.0;  // dB
    bool ambient = false;
    double ambientDelta = 0.0;  // dB
    bool percent = false;
    double referenceTime = 0.0;  // hours
};

// A named receiver point of the study.
class ReceiverPoint : public NamedRecord {
public:
    using NamedRecord::NamedRecord;
    GeoPoint position;
};

class PopulationPoint : public ReceiverPoint {
public:
    using ReceiverPoint::ReceiverPoint;
    int population = 0;
    double area = 0.0;
    std::string landUse;
};

class LocationPoint : public ReceiverPoint {
public:
    using ReceiverPoint::ReceiverPoint;
    char category = '?';
    double height = 0.0;
};

class ScreeningPoint : public ReceiverPoint {
public:
    using ReceiverPoint::ReceiverPoint;
};

inline Grid& Grid::create(Case& owner, std::string_view key, char type) {
    return owner.grids.emplace<Grid>(key, owner, type);
}

}  // namespace apx::flight
