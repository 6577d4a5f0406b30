#pragma once
// The previous layout named each aircraft's group in the aircraft row; the converted study
// keeps group assignments in a table of its own and one kind of aircraft per group. These
// lists gather every assignment of the study with the aircraft's kind, and the groups of the
// aircraft each substitution stands for; no table is written.
#include <array>
#include <string>

#include "apx/core/tables/sorted_key_array.h"

namespace apx::conversion {

struct ConversionStepContext;

// An entry of the group lists; each list says what its key is.
class GroupListItem : public core::SortedKeyItem {
public:
    GroupListItem(const std::string& key, core::SortedKeyArray& list) : SortedKeyItem(key.c_str(), &list) {}

    std::string aircraft;
    std::string group;
    std::string previousGroup;
    std::string kind;  // "M", "C" or empty
    std::string newGroup;
    std::string previousProfile;
    std::string newProfile;
    bool military = false;
    bool civil = false;
};

// A substitution with the aircraft it stands for and their groups ("-NONE-": an empty place).
class SubstitutionGroupItem : public core::SortedKeyItem {
public:
    SubstitutionGroupItem(const std::string& key, core::SortedKeyArray& list) : SortedKeyItem(key.c_str(), &list) {}

    std::array<std::string, 5> aircraft;
    std::array<std::string, 5> groups;
    bool usedGroup = false;
};

inline constexpr const char* kNoAircraft = "-NONE-";

struct GroupLists {
    // Group identifiers the cases' group percentages use (read here).
    core::SortedKeyArray GroupPercentKeys;
    // One entry per assignment met, by group identifier, group "***".
    core::SortedKeyArray GroupIdsSeen;
    // By previous aircraft identifier: aircraft, group, kind flags.
    core::SortedKeyArray AircraftGroups;
    // By group and by converted aircraft identifier: converted aircraft, group, kind letter.
    core::SortedKeyArray GroupsByGroup;
    core::SortedKeyArray GroupsByAircraft;
    core::SortedKeyArray SubstitutionGroups;
    // By clashing group: the new group its military members moved to.
    core::SortedKeyArray RenamedGroups;
};

// Fills the group lists from the default groups of the system data, the previous aircraft
// table and the substitution tables. 0, or -99 when a table cannot be read ('Cannot open
// "<path>"' when it exists); the lists keep what was added before.
int BuildAircraftGroupLists(const ConversionStepContext& context, GroupLists& groups);

// Every group with percentages whose members differ in kind gives its military members to a
// new group, named automatically (at most 9 characters of the group and "_M7", free of the
// groups met) or by the user; the new group has percentages in every case the old one has.
// One log block. Always 0.
int ResolveGroupClashes(const ConversionStepContext& context, GroupLists& groups);

}  // namespace apx::conversion
