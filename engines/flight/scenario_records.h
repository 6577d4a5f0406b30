#pragma once
// The run's metrics, a case's grids and the study's receiver points.
#include <string_view>

#include "engines/flight/case.h"
#include "engines/flight/geometry.h"
#include "engines/flight/named_record.h"
#include "engines/flight/sorted_list.h"

namespace apx::flight {

class Metric : public NamedRecord {
public:
    using NamedRecord::NamedRecord;
    bool read = false;
};

// A grid of receivers of one case.
class Grid : public NamedRecord {
public:
    Grid(std::string_view key, Case& owner, char type) : NamedRecord(key), owner(&owner), type(type) {}
    // A new grid enters its case's grid list.
    static Grid& create(Case& owner, std::string_view key, char type);

    Case* owner;
    GeoPoint origin;
    char type;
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
};

class LocationPoint : public ReceiverPoint {
public:
    using ReceiverPoint::ReceiverPoint;
};

class ScreeningPoint : public ReceiverPoint {
public:
    using ReceiverPoint::ReceiverPoint;
};

inline Grid& Grid::create(Case& owner, std::string_view key, char type) {
    return owner.grids.emplace<Grid>(key, owner, type);
}

}  // namespace apx::flight
