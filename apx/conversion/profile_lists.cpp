/*
 * Loads the profile, procedure-step and profile-point tables of the standard data and of the study
 * into keyed lists, and writes a study profile table back from its list. LoadRows reads each row
 * into a ProfileListEntry under an upper-cased profile or step key; an optional accept functor can
 * stop the reading. Military standard points are checked against StdMilProfiles, so
 * LoadProfileTable must fill that list before LoadStandardStepsAndPoints runs for the military
 * kind. WriteProfileTable logs each renamed profile once for each aircraft and new identifier.
 */
#include "apx/conversion/profile_lists.h"

#include <algorithm>
#include <set>

#include "apx/conversion/conversion_keys.h"
#include "apx/conversion/conversion_text.h"
#include "apx/conversion/table_conversion.h"
#include "apx/res/ids.h"

namespace apx::conversion {

namespace fs = std::filesystem;

namespace {

// Field counts: 5 for profile rows, 11 for procedure steps and 10 for profile points, so none
// exceeds ProfileListEntry::kSlots.
constexpr int kProfileFields = 5;
constexpr int kStepFields = 11;
constexpr int kPointFields = 10;

// Fields 1 to 5: aircraft, operation, profile, stage and number.
std::string RowStepKey(const core::DbfFile& row) {
    return StepKey(FieldText(row, 1), FieldText(row, 2), FieldText(row, 3), FieldText(row, 4), FieldText(row, 5));
}

std::string RowProfileKey(const core::DbfFile& row) {
    return ProfileKey(FieldText(row, 1), FieldText(row, 2), FieldText(row, 3), FieldText(row, 4));
}

// Every row of the table into the list under its key. `accept` sees each row after it was
// added and may stop the reading (false).
template <class Accept>
bool LoadRows(const fs::path& path, core::SortedKeyArray& list, int fields, bool stepKey, Accept accept) {
    core::DbfFile table;
    if (!table.Open(core::DbfFile::kRead, path.c_str())) {
        ShowCannotOpen(path);
        return false;
    }
    bool whole = true;
    // The row that fails `accept` has already been added, so the list keeps it, and the result is
    // false.
    while (whole && table.ReadNext()) {
        AddProfileEntry(list, stepKey ? RowStepKey(table) : RowProfileKey(table), table, fields);
        whole = accept(table);
    }
    table.Close();
    return whole;
}

bool LoadRows(const fs::path& path, core::SortedKeyArray& list, int fields, bool stepKey) {
    return LoadRows(path, list, fields, stepKey, [](const core::DbfFile&) { return true; });
}

// The standard military points group by group: a row that starts another group ends the
// one before, whose profile must be a standard military profile.
class MilitaryPointGroups {
public:
    explicit MilitaryPointGroups(const core::SortedKeyArray& profiles) : m_profiles(profiles) {}
    // False only when this row starts a new group and the group before it is not in the profile
    // list. With groups A, A, B and A missing, reading stops after the first B row, which stays in
    // the list.
    bool operator()(const core::DbfFile& row) {
        const std::string group = RowProfileKey(row);
        // An empty m_group marks the first row, which always passes.
        const bool previousKnown = m_group.empty() || group == m_group || m_profiles.FindText(m_group.c_str()) != nullptr;
        m_group = group;
        return previousKnown;
    }

private:
    const core::SortedKeyArray& m_profiles;
    std::string m_group;
};

std::string ProfileTableName(bool civil) {
    return TemplateTableName(civil ? IDR_CIVIL_PROFILE_IDENTIFIERS : IDR_MIL_PROFILE_TEMPLATE);
}

}  // namespace

std::string ProfileKey(const std::string& aircraft, const std::string& operation, const std::string& profile,
                       const std::string& stage) {
    // Both the lists and the lookups use these functions, so matching ignores case.
    return UpperCaseText(JoinKey({aircraft, operation, profile, stage}));
}

std::string StepKey(const std::string& aircraft, const std::string& operation, const std::string& profile,
                    const std::string& stage, const std::string& number) {
    return UpperCaseText(JoinKey({aircraft, operation, profile, stage, number}));
}

ProfileListEntry& AddProfileEntry(core::SortedKeyArray& list, const std::string& key, const core::DbfFile& row,
                                  int fields) {
    auto* entry = new ProfileListEntry(key.c_str());
    list.Add(entry);
    // Fields beyond kSlots are ignored; slots past `fields` keep empty strings.
    for (int k = 0; k < std::min(fields, ProfileListEntry::kSlots); ++k) entry->SetSlot(k, FieldText(row, k + 1));
    return *entry;
}

bool LoadProfileTable(const fs::path& newStudy, bool civil, const fs::path& programFolder, ProfileLists& lists) {
    const std::string table = ProfileTableName(civil);
    // The standard table comes first; a failure returns before the study table is read.
    if (!LoadRows(SystemDataFolder(programFolder) / table, civil ? lists.StdCivilProfiles : lists.StdMilProfiles,
                  kProfileFields, false))
        return false;
    return LoadRows(newStudy / table, civil ? lists.StudyCivilProfiles : lists.StudyMilProfiles, kProfileFields,
                    false);
}

bool LoadStandardStepsAndPoints(bool civil, const fs::path& programFolder, ProfileLists& lists) {
    const fs::path folder = SystemDataFolder(programFolder);
    // Procedure steps come first; `&&` skips the points when they fail.
    if (civil)
        return LoadRows(folder / TemplateTableName(IDR_CIVIL_PROCEDURAL_PROFILES), lists.StdProcedureSteps,
                        kStepFields, true) &&
               LoadRows(folder / TemplateTableName(IDR_CIVIL_FIXED_POINT_PROFILES), lists.StdCivilProfilePoints,
                        kPointFields, true);
    // StdMilProfiles must already be loaded, or every group after the first fails the test.
    return LoadRows(folder / TemplateTableName(IDR_MIL_POINT_TEMPLATE), lists.StdMilProfilePoints, kPointFields, true,
                    MilitaryPointGroups(lists.StdMilProfiles));
}

bool WriteProfileTable(const fs::path& programFolder, const import::ProcessLog& log, const fs::path& newStudy,
                       bool civil, const ProfileLists& lists) {
    const std::string table = ProfileTableName(civil);
    ConvertedTable study(newStudy / table);
    if (!study.Create(TemplateFolder(programFolder) / table)) {
        ShowCannotOpen(study.Path());
        return false;
    }
    std::string text = LogBlockStart(study.Path());
    // Holds pairs of aircraft and new identifier. A pair is recorded before the rename test, so
    // the first entry of a pair decides whether that pair is logged.
    std::set<std::string> pairsSeen;
    int changes = 0;
    const core::SortedKeyArray& entries = civil ? lists.StudyCivilProfiles : lists.StudyMilProfiles;
    for (int i = 0; i < entries.GetCount(); ++i) {
        const auto& entry = static_cast<const ProfileListEntry&>(*entries.GetAt(i));
        study.File().BlankRecord();
        // Only the five profile fields are written.
        for (int k = 0; k < kProfileFields; ++k) study.File().SetField(k + 1, entry.Slot(k).c_str());
        study.Append();
        const std::string& aircraft = entry.Slot(ProfileListEntry::kAircraft);
        const std::string& profile = entry.Slot(ProfileListEntry::kProfile);
        if (!pairsSeen.insert(JoinKey({aircraft, profile})).second) continue;
        if (entry.PreviousProfileId() == ProfileListEntry::kOwnIdentifier) continue;
        text += "\tThe profile identifier '" + entry.PreviousProfileId() + "' associated with the '" + aircraft +
                "' was changed to '" + profile + "'.\n";
        ++changes;
    }
    // Closed before the log is written; a failed close still logs the block but returns false.
    const bool written = study.Close();
    text += CountLine(changes, "\tNo records converted.\n");
    log.Line(text.c_str());
    return written;
}

}  // namespace apx::conversion
