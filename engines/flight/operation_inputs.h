#pragma once
// What a case's operations refer to before they become calculated operations: the study
// aircraft with their profile ids, substitutions, groups, track splits, and the operation
// records of the case tables.
#include <array>
#include <string>
#include <string_view>

#include "engines/flight/named_record.h"
#include "engines/flight/sorted_list.h"

namespace apx::flight {

class Case;
class AircraftGroup;
class ProfileId;
class StageKey;
class SubstitutionMember;
class SubTrack;
class GroupPercent;

// An aircraft of the study's lists in study.csv; kind 'C' civil, 'M' military, 'H' helicopter.
class AircraftId : public NamedRecord {
public:
    explicit AircraftId(std::string_view key, char kind = '?') : NamedRecord(key), kind(kind) {}

    char kind;
    AircraftGroup* group = nullptr;
    bool found = false;
    SortedList<ProfileId> profileIds{10, true};
};

// Operation and profile key, with the stages that exist for it.
class ProfileId : public NamedRecord {
public:
    using NamedRecord::NamedRecord;
    SortedList<StageKey> stages{10, true};
};

class StageKey : public NamedRecord {
public:
    using NamedRecord::NamedRecord;
};

class Substitution : public NamedRecord {
public:
    using NamedRecord::NamedRecord;
    std::string description = " ";
    double percentSum = 0.0;
    bool read = false;
    SortedList<SubstitutionMember> members{1, false};
};

// A member aircraft of a substitution; it has no key.
class SubstitutionMember : public NamedRecord {
public:
    SubstitutionMember(AircraftId& aircraft, double percent)
        : aircraft(&aircraft), percent(percent) {}
    AircraftId* aircraft;
    double percent;
};

class AircraftGroup : public NamedRecord {
public:
    using NamedRecord::NamedRecord;
    char kind = '?';
    SortedList<AircraftId> members{10, true};
};

// The sub-tracks of one track; keyed by runway, operation and track joined by '-'.
class TrackSplit : public NamedRecord {
public:
    TrackSplit(std::string_view key, std::string_view runwayId, std::string_view trackId)
        : NamedRecord(key), runwayId(runwayId), trackId(trackId) {}
    std::string runwayId;  // up to 8 characters
    std::string trackId;   // up to 8 characters
    double percentSum = 0.0;
    SortedList<SubTrack> subTracks{3, true};
};

class SubTrack : public NamedRecord {
public:
    SubTrack(std::string_view key, double percent) : NamedRecord(key), percent(percent) {}
    double percent;
};

// A group's percentages for one operation in a case; keyed by group and operation.
class GroupOperation : public NamedRecord {
public:
    GroupOperation(std::string_view key, Case& owner) : NamedRecord(key), owner(&owner) {}
    static GroupOperation& create(Case& owner, std::string_view key);

    Case* owner;
    AircraftGroup* group = nullptr;
    char operation = '?';
    // Day, evening and night.
    std::array<double, 3> periodSums{};
    SortedList<GroupPercent> rows{10, true};
};

// A row of a group-percent table: numbered "%05d" within its table.
class GroupPercent : public NamedRecord {
public:
    using NamedRecord::NamedRecord;
    TrackSplit* trackSplit = nullptr;
    std::string profileId;  // up to 8 characters
    // Day, evening and night.
    std::array<double, 3> percents{};
};

// A row of a case's operation table: numbered "%05d", naming a study aircraft or a
// substitution.
class OperationRow : public NamedRecord {
public:
    OperationRow(int number, Case& owner);

    // The aircraft's or substitution's key.
    const std::string& subjectKey() const;

    Case* owner;
    AircraftId* aircraft = nullptr;
    Substitution* substitution = nullptr;
    char operation = '?';
    std::string stage;
    // Day, evening and night.
    std::array<double, 3> counts{};
};

// A row of ops_aprt.dbf.
class AirportOperation : public OperationRow {
public:
    using OperationRow::OperationRow;
    // A new record enters its case's airport operations.
    static AirportOperation& create(Case& owner, int number);

    // "aircraft-operation name-stage", for messages.
    std::string identity() const;
};

// A row of a flight operation table.
class FlightOperationInput : public OperationRow {
public:
    using OperationRow::OperationRow;
    // A new record enters its case's flight operation records.
    static FlightOperationInput& create(Case& owner, int number);

    // "aircraft-operation name-profile-stage-runway-track", for messages.
    std::string identity() const;

    std::string profileId;  // up to 8 characters
    TrackSplit* trackSplit = nullptr;
};

// One aircraft, operation, profile, stage, runway, track and sub-track of a case, with
// its counts.
class CalculatedOperation : public NamedRecord {
public:
    using NamedRecord::NamedRecord;
    std::string aircraftId;
    char operation = '?';
    std::string profileId;
    std::string stage;
    std::string runwayId;
    std::string trackId;
    std::string subTrackId;
    std::string groupId;
    // Day, evening and night.
    std::array<double, 3> counts{};
    // Set when the row was first made from a flight operation.
    bool fromFlightOperation = false;
};

}  // namespace apx::flight
