#pragma once
// The profile family of a conversion held in lists: the rows of the standard and of the
// study's profile, procedure-step and profile-point tables, keyed by aircraft, operation,
// profile and stage (and step or point number). The profile steps rename in the lists; the
// profile tables are written back from them.
#include <array>
#include <filesystem>
#include <string>

#include "apx/core/tables/dbf_file.h"
#include "apx/core/tables/sorted_key_array.h"
#include "apx/import/process_line.h"

namespace apx::conversion {

// One row of a profile, step or point table. Slot k holds field k+1 as read (blanks at both
// ends removed, a longer text kept whole).
class ProfileListEntry : public core::SortedKeyItem {
public:
    static constexpr int kSlots = 11;
    // Slots of every row.
    static constexpr int kAircraft = 0, kOperation = 1, kProfile = 2, kStage = 3, kNumber = 4;
    static constexpr const char* kOwnIdentifier = "NONE";

    explicit ProfileListEntry(const char* key) : SortedKeyItem(key) {}

    const std::string& Slot(int k) const { return m_slots.at(static_cast<size_t>(k)); }
    void SetSlot(int k, std::string text) { m_slots.at(static_cast<size_t>(k)) = std::move(text); }
    // "NONE", or the identifier (upper case) the row had before renaming.
    const std::string& PreviousProfileId() const { return m_previous; }
    void SetPreviousProfileId(std::string id) { m_previous = std::move(id); }

private:
    std::array<std::string, kSlots> m_slots;
    std::string m_previous = kOwnIdentifier;
};

// Keys of the family, upper-cased: fields 1 to 4 for a profile, fields 1 to 5 for a step or
// point (the number as read, or counted).
std::string ProfileKey(const std::string& aircraft, const std::string& operation, const std::string& profile,
                       const std::string& stage);
std::string StepKey(const std::string& aircraft, const std::string& operation, const std::string& profile,
                    const std::string& stage, const std::string& number);

// A new entry under `key`, added to `list`, its slots 0 to n-1 the table's fields 1 to n.
ProfileListEntry& AddProfileEntry(core::SortedKeyArray& list, const std::string& key, const core::DbfFile& row,
                                  int fields);

struct ProfileLists {
    core::SortedKeyArray StdCivilProfiles;
    core::SortedKeyArray StdMilProfiles;
    core::SortedKeyArray StdProcedureSteps;
    core::SortedKeyArray StdCivilProfilePoints;
    core::SortedKeyArray StdMilProfilePoints;
    core::SortedKeyArray StudyCivilProfiles;
    core::SortedKeyArray StudyMilProfiles;
    core::SortedKeyArray StudyProcedureSteps;
    core::SortedKeyArray StudyCivilProfilePoints;
    core::SortedKeyArray StudyMilProfilePoints;
};

// The standard rows of profile.dbf (civil) or milprofile.dbf, then the new study's. False
// after 'Cannot open "<path>"' for a table that cannot be read; a failed standard table skips
// the study's.
bool LoadProfileTable(const std::filesystem::path& newStudy, bool civil, const std::filesystem::path& programFolder,
                      ProfileLists& lists);
// Civil: the standard procedure steps and profile points; military: the standard military
// profile points, which must follow a standard military profile group by group: reading stops
// (false) after the first row that follows a group without one; the last group is not tested.
// False after 'Cannot open "<path>"' as above; a failed procedure table skips the points.
bool LoadStandardStepsAndPoints(bool civil, const std::filesystem::path& programFolder, ProfileLists& lists);
// The study's profile.dbf (civil) or milprofile.dbf made anew from the template and the
// study's list, logging every changed (aircraft, profile) once. False after 'Cannot open
// "<path>"' when the table cannot be made, or when it cannot be written whole.
bool WriteProfileTable(const std::filesystem::path& programFolder, const import::ProcessLog& log,
                       const std::filesystem::path& newStudy, bool civil, const ProfileLists& lists);

}  // namespace apx::conversion
