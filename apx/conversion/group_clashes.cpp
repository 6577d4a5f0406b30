/*
 * Finds aircraft groups that hold both military ("M") and civil ("C") members and moves the
 * military members into a new group. Run walks GroupsByGroup once per group name, skipping groups
 * without percentages. ExamineGroup scans GroupsByAircraft for members whose kind differs from the
 * first entry's. The first move in a group picks the new name and records it in GroupIdsSeen,
 * RenamedGroups and GroupPercentKeys. Later moves in that group read it back through m_decided.
 * Each moved aircraft takes its new identifier from the conversion or change lists, and every
 * change is added to one log text.
 */
#include <optional>

#include "apx/conversion/aircraft_groups.h"
#include "apx/conversion/conversion_keys.h"
#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/conversion_text.h"
#include "apx/conversion/free_identifiers.h"
#include "apx/conversion/group_percent_keys.h"
#include "apx/conversion/standard_data_merge.h"
#include "apx/res/ids.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"

namespace apx::conversion {

namespace {

// The suffix is 3 characters, which matches the suffixLength of 3 that AskNewGroup passes to
// FreeName.
constexpr const char* kMilitaryGroupSuffix = "_M7";

class GroupClashResolver {
public:
    GroupClashResolver(const ConversionStepContext& context, GroupLists& groups)
        : m_context(context), m_groups(groups) {}

    int Run() {
        std::string text = "The following changes were made to aircraft group identifiers:\n ";
        // A group can appear in several GroupsByGroup entries; this set makes sure each group is
        // examined once.
        core::SortedKeyArray examined;
        const core::SortedKeyArray& byGroup = m_groups.GroupsByGroup;
        for (int i = 0; i < byGroup.GetCount(); ++i) {
            const auto& reference = static_cast<const GroupListItem&>(*byGroup.GetAt(i));
            const std::string group = reference.group;
            if (HasKey(examined, group) || !HasGroupPercents(m_groups.GroupPercentKeys, group)) continue;
            AddKey(examined, group);
            // Reset for each group, so the first move in a new group asks for its own new name.
            m_decided = false;
            ExamineGroup(group, reference.kind, text);
        }
        if (m_moves == 0) text += "\tNone.\n";
        m_context.log.Line(text.c_str());
        return 0;
    }

private:
    GroupListItem& Member(int i) const { return static_cast<GroupListItem&>(*m_groups.GroupsByAircraft.GetAt(i)); }

    void ExamineGroup(const std::string& group, const std::string& kind, std::string& text) {
        const int count = m_groups.GroupsByAircraft.GetCount();
        for (int i = 0; i < count; ++i) {
            GroupListItem& member = Member(i);
            // Either branch moves only "M" members. A civil reference moves each military member
            // it meets. A military reference meets a civil member and then moves every military
            // member of the group. Once a member is moved its group is no longer `group`, so it is
            // never moved twice.
            if (member.group != group || member.kind == kind) continue;
            if (member.kind == "M") {
                MoveMember(member, group, text);
            } else if (member.kind == "C") {
                for (int j = 0; j < count; ++j)
                    if (Member(j).group == group && Member(j).kind == "M") MoveMember(Member(j), group, text);
            }
        }
    }

    void MoveMember(GroupListItem& member, const std::string& group, std::string& text) {
        // The aircraft is renamed before the group is resolved, so the log shows the identifier
        // change first and the move uses the new identifier.
        RenameAircraft(member, text);
        std::string newGroup;
        if (m_decided) {
            const auto* renamed = static_cast<const GroupListItem*>(m_groups.RenamedGroups.FindText(group.c_str()));
            // With no renamed entry the member keeps its group; only the aircraft rename above has
            // taken effect.
            if (renamed == nullptr) return;
            newGroup = renamed->newGroup;
        } else {
            newGroup = AskNewGroup(group);
            RecordNewGroup(group, newGroup, member.aircraft);
            // The move is recorded before m_decided is set, so later members of the group find the
            // name in RenamedGroups.
            m_decided = true;
        }
        text += "\tThe identifier '" + member.aircraft + "' has moved from group '" + group + "' to group '" + newGroup + ".\n";
        member.group = newGroup;
        ++m_moves;
    }

    void RenameAircraft(GroupListItem& member, std::string& text) const {
        std::string newId;
        const auto* conversion = static_cast<const ConvListItem*>(
            m_context.lists.aircraft.AircraftConversionList.FindText(member.aircraft.c_str()));
        // The aircraft conversion list takes precedence; the last aircraft change is used only
        // when the aircraft has no conversion entry. With neither, the aircraft keeps its
        // identifier and nothing is logged.
        if (conversion != nullptr)
            newId = conversion->GetSlot(kConvNewId);
        else if (const ChangeItem* change = LastChangeOf(m_context.changes[kAircraftChanges], member.aircraft.c_str()))
            newId = change->GetSlot(kChangeNewId);
        else
            return;
        text += "\tThe identifier '" + member.aircraft + "' was changed to '" + newId + ".\n";
        member.aircraft = newId;
    }

    std::string AskNewGroup(const std::string& group) const {
        // Group "ABCDEFGHIJKL" gives "ABCDEFGHI_M7". If GroupIdsSeen already has that, the next
        // try is "ABCDEFGH2_M7", and so on.
        const std::string automatic = FreeName(AutomaticName(group, kMilitaryGroupSuffix), 3, [&](const std::string& id) {
            return HasKey(m_groups.GroupIdsSeen, id);
        });
        const std::string question =
            "The group identifier '" + group +
            "' was assigned to both military and civil aircraft, and therefore, it must be renamed.\n"
            "Would you like APX to rename this group?"
            "By selecting YES, APX will automatically rename all matching identifiers.\n"
            "By selecting NO, you will be prompted to enter a new identifier each time it is necessary.";
        // Any answer other than IDNO, including Yes, takes the automatic name.
        if (platform::showMessage(question, platform::loadString(IDS_APP_TITLE), MB_YESNO | MB_ICONSTOP) != IDNO)
            return automatic;
        std::optional<std::string> answer;
        if (m_context.identifiers != nullptr) answer = m_context.identifiers->AskGroupId(m_groups.GroupIdsSeen);
        // Without an identifier source, or when it gives no answer, the automatic name is used; a
        // typed name is upper-cased.
        return UpperCaseText(answer.value_or(automatic));
    }

    // The new group is seen, renames the old one, and has percentages wherever the old one has.
    void RecordNewGroup(const std::string& group, const std::string& newGroup, const std::string& aircraft) {
        (new GroupListItem(newGroup, m_groups.GroupIdsSeen))->previousGroup = group;
        (new GroupListItem(group, m_groups.RenamedGroups))->newGroup = newGroup;
        (new GroupListItem(newGroup, m_groups.GroupPercentKeys))->aircraft = aircraft;
        // The new group gets a percentage key in each case where the old group has one, so the
        // later percentage checks keep its aircraft and airport operations.
        const core::SortedKeyArray& cases = m_context.caseNames;
        for (int i = 0; i < cases.GetCount(); ++i) {
            const std::string caseName = cases.GetAt(i)->TextKey();
            if (HasGroupPercentsInCase(m_groups.GroupPercentKeys, group, caseName))
                AddGroupPercentKeys(m_groups.GroupPercentKeys, newGroup, caseName);
        }
    }

    const ConversionStepContext& m_context;
    GroupLists& m_groups;
    bool m_decided = false;
    int m_moves = 0;
};

}  // namespace

int ResolveGroupClashes(const ConversionStepContext& context, GroupLists& groups) {
    // A fresh resolver is used for each call, so m_decided and m_moves start cleared. The result
    // is always 0.
    return GroupClashResolver(context, groups).Run();
}

}  // namespace apx::conversion
