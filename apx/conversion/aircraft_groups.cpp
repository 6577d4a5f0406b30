/*
 * Builds the aircraft-group lists for a study conversion in a fixed order, all into the shared
 * GroupLists. First come the program's default group assignments, kept only for aircraft in the
 * old or new study. Next, the previous study's civil aircraft table sets or adds each aircraft's
 * group. Each assignment is then re-keyed to its converted id in a by-group and a by-aircraft
 * list. Substitution groups come last, the study's own and then the standard ones, each flagged if
 * a member has a group with percentages. Later steps read lists the earlier ones filled, and any
 * table that cannot be opened stops the build with -99.
 */
#include "apx/conversion/aircraft_groups.h"

#include "apx/conversion/aircraft_id_clashes.h"
#include "apx/conversion/conversion_keys.h"
#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/conversion_text.h"
#include "apx/conversion/group_percent_keys.h"
#include "apx/conversion/standard_data_merge.h"
#include "apx/conversion/study_conversion_maps.h"
#include "apx/res/ids.h"

namespace apx::conversion {

namespace fs = std::filesystem;

namespace {

// Field number of the group in the previous study's civil aircraft table.
constexpr int kPreviousGroupField = 3;
// Field numbers of the equivalent aircraft in a substitution row, in member order.
constexpr int kEquivalentFields[] = {3, 5, 7, 9, 11};

class GroupListBuilder {
public:
    GroupListBuilder(const ConversionStepContext& context, GroupLists& groups)
        : m_context(context), m_groups(groups), m_old(context.oldHeader), m_new(context.newHeader) {}

    // AddConvertedAssignments reads AircraftGroups and GroupIdsSeen from the first two reads. The
    // substitution steps look up GroupsByAircraft from it, so moving a step earlier leaves those
    // lookups empty.
    int Run() {
        const ExtractedSystemTable defaults(m_context.folders.program, m_context.workFolder, IDR_DEFAULTGROUPID,
                                            ExtractedSystemTable::ErrorNames::kPath);
        // On -99, lists filled by the earlier steps stay as they are.
        if (!ReadRows(defaults.Path(), [&](const core::DbfFile& table) { AddDefaultGroup(table); })) return -99;
        const fs::path previous = StudyTablePaths(m_context.folders, kCivilAircraftTableName).oldTable;
        if (!ReadRows(previous, [&](const core::DbfFile& table) { AddPreviousGroup(table); })) return -99;
        AddConvertedAssignments();
        if (!ReadRows(m_context.folders.newStudy / kSubstitutionTableName,
                      [&](const core::DbfFile& table) { AddSubstitution(table, true); }))
            return -99;
        // A standard substitution is taken only when its id is among the new study's substitution
        // ids, and only its first member gets a group.
        if (!ReadRows(SystemDataFolder(m_context.folders.program) / kSubstitutionTableName, [&](const core::DbfFile& table) {
                if (HasKey(m_new.SubstitutionIds, FieldText(table, 1))) AddSubstitution(table, false);
            }))
            return -99;
        MarkUsedGroups();
        return 0;
    }

private:
    template <typename Row>
    static bool ReadRows(const fs::path& path, Row row) {
        core::DbfFile table;
        if (!table.Open(core::DbfFile::kRead, path.c_str())) {
            if (fs::exists(path)) ShowCannotOpen(path);
            return false;
        }
        while (table.ReadNext()) row(table);
        table.Close();
        return true;
    }

    const ConvListItem* Conversion(const std::string& id) const {
        return static_cast<const ConvListItem*>(
            m_context.lists.aircraft.AircraftConversionList.FindText(id.c_str()));
    }

    // Only the key matters: it makes HasKey find the group in GroupIdsSeen later.
    void SeeGroup(const std::string& group) { (new GroupListItem(group, m_groups.GroupIdsSeen))->group = "***"; }

    GroupListItem& AddAircraftGroup(const std::string& id, const std::string& group, bool military, bool civil) {
        auto* item = new GroupListItem(id, m_groups.AircraftGroups);
        item->aircraft = id;
        item->group = group;
        item->military = military;
        item->civil = civil;
        return *item;
    }

    // Skips groups with no percentages and aircraft in neither the old civil list nor the new
    // civil or military lists. For COM or GA, military means the conversion flags the aircraft to
    // military; otherwise it is civil. For MIL, civil means a flag to civil. Any other group is
    // marked neither.
    void AddDefaultGroup(const core::DbfFile& table) {
        const std::string id = FieldText(table, 1);
        const std::string group = FieldText(table, 2);
        if (!HasGroupPercents(m_groups.GroupPercentKeys, group)) return;
        if (!HasKey(m_old.CivilAircraftIds, id) && !HasKey(m_new.CivilAircraftIds, id) &&
            !HasKey(m_new.MilitaryAircraftIds, id))
            return;
        SeeGroup(group);
        const ConvListItem* conversion = Conversion(id);
        bool military = false;
        bool civil = false;
        if (group == "COM" || group == "GA") {
            military = conversion != nullptr && conversion->GetFlag(kConvToMilitary) != 0;
            civil = !military;
        } else if (group == "MIL") {
            civil = conversion != nullptr && conversion->GetFlag(kConvToCivil) != 0;
            military = !civil;
        }
        AddAircraftGroup(id, group, military, civil);
    }

    // An aircraft already assigned only gets this table's group, keeping its flags. A new one is
    // civil if civil in the new study. If it was civil only in the old study, it becomes military
    // or civil by the new military list. Otherwise it is military only if in the new military
    // list.
    void AddPreviousGroup(const core::DbfFile& table) {
        const std::string id = FieldText(table, 1);
        const std::string group = FieldText(table, kPreviousGroupField);
        SeeGroup(group);
        if (auto* known = static_cast<GroupListItem*>(m_groups.AircraftGroups.FindText(id.c_str()))) {
            known->group = group;
            return;
        }
        const bool newMilitary = HasKey(m_new.MilitaryAircraftIds, id);
        bool civil = HasKey(m_new.CivilAircraftIds, id);
        bool military = false;
        if (!civil && HasKey(m_old.CivilAircraftIds, id)) {
            military = newMilitary;
            civil = !newMilitary;
        } else if (!civil) {
            military = newMilitary;
        }
        AddAircraftGroup(id, group, military, civil);
    }

    // The conversion list's new id wins, then the last recorded aircraft change's new id. With
    // neither, the id is unchanged.
    std::string ConvertedId(const std::string& id) const {
        if (const ConvListItem* conversion = Conversion(id)) return conversion->GetSlot(kConvNewId);
        if (const ChangeItem* change = LastChangeOf(m_context.changes[kAircraftChanges], id.c_str()))
            return change->GetSlot(kChangeNewId);
        return id;
    }

    // Each entry gives two items with the same converted id, group and kind, one keyed by group
    // and one by aircraft. The kind is "M" for military, else "C" for civil, else empty.
    void AddConvertedAssignments() {
        const core::SortedKeyArray& assignments = m_groups.AircraftGroups;
        for (int i = 0; i < assignments.GetCount(); ++i) {
            const auto& entry = static_cast<const GroupListItem&>(*assignments.GetAt(i));
            if (!HasKey(m_groups.GroupIdsSeen, entry.group)) continue;
            const std::string id = ConvertedId(entry.aircraft);
            const std::string kind = entry.military ? "M" : entry.civil ? "C" : "";
            for (auto* item : {new GroupListItem(entry.group, m_groups.GroupsByGroup),
                               new GroupListItem(id, m_groups.GroupsByAircraft)}) {
                item->aircraft = id;
                item->group = entry.group;
                item->kind = kind;
            }
        }
    }

    // Gives an empty group when the aircraft has no converted assignment.
    std::string GroupOf(const std::string& id) const {
        const auto* item = static_cast<const GroupListItem*>(m_groups.GroupsByAircraft.FindText(id.c_str()));
        return item != nullptr ? item->group : std::string();
    }

    // The study's own substitutions look up every member's group, the standard ones the first.
    void AddSubstitution(const core::DbfFile& table, bool everyMember) {
        auto* item = new SubstitutionGroupItem(FieldText(table, 1), m_groups.SubstitutionGroups);
        // Members equal to kNoAircraft get no group lookup and keep an empty group.
        for (size_t i = 0; i < item->aircraft.size(); ++i) {
            item->aircraft[i] = FieldText(table, kEquivalentFields[i]);
            if (i == 0 || (everyMember && item->aircraft[i] != kNoAircraft)) item->groups[i] = GroupOf(item->aircraft[i]);
        }
    }

    // A substitution is used once any member has a converted assignment and that member's
    // looked-up group has percentages. The loop stops at the first such member.
    void MarkUsedGroups() {
        const core::SortedKeyArray& substitutions = m_groups.SubstitutionGroups;
        for (int i = 0; i < substitutions.GetCount(); ++i) {
            auto& item = static_cast<SubstitutionGroupItem&>(*substitutions.GetAt(i));
            for (size_t n = 0; n < item.aircraft.size() && !item.usedGroup; ++n)
                item.usedGroup = HasKey(m_groups.GroupsByAircraft, item.aircraft[n]) &&
                                 HasGroupPercents(m_groups.GroupPercentKeys, item.groups[n]);
        }
    }

    const ConversionStepContext& m_context;
    GroupLists& m_groups;
    const StudyConversionMaps& m_old;
    const StudyConversionMaps& m_new;
};

}  // namespace

// Returns 0 when every table was read, and -99 at the first one that could not be opened.
int BuildAircraftGroupLists(const ConversionStepContext& context, GroupLists& groups) {
    return GroupListBuilder(context, groups).Run();
}

}  // namespace apx::conversion
