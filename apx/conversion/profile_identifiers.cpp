/*
 * Renames study profiles whose identifier is reserved or is listed for the same aircraft in the
 * standard-profile-id change list, both in the profile lists and in the step and point tables.
 * ProfileRenamer holds one pass's state. Collides tests an identifier; NewId asks once, through
 * the shared lists, whether to rename automatically, then builds a free "_U" identifier or asks
 * for one per aircraft and identifier. RenameStandardProfileIds changes only the civil profile
 * list. ConvertProfileStepTable reads a table into its step list, renames colliding rows and their
 * profiles, and then rewrites the table profile by profile.
 */
#include "apx/conversion/profile_identifiers.h"

#include <array>
#include <map>
#include <optional>

#include "apx/conversion/conversion_errors.h"
#include "apx/conversion/conversion_keys.h"
#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/conversion_text.h"
#include "apx/conversion/free_identifiers.h"
#include "apx/conversion/profile_lists.h"
#include "apx/core/text/general_helpers.h"
#include "platform/base/message_sink.h"

namespace apx::conversion {

namespace fs = std::filesystem;

namespace {

// Compared without regard to case, so "icao_a" collides too.
constexpr std::array<const char*, 4> kReservedProfileIds = {"STANDARD", "ICAO_A", "ICAO_B",
                                                            "NOISEMAP"};
constexpr const char* kProfileSuffix = "_U";
// At most six characters of the old identifier come before the suffix: "APPROACH1" becomes
// "APPROA_U", and "ab" becomes "AB_U".
constexpr size_t kKeptCharacters = 6;
constexpr const char* kProcedureTable = "procedur.dbf";
// Field counts of a profile-point row and of a procedure-step row.
constexpr int kPointSlots = 10;
constexpr int kStepSlots = 11;

// An exact match only; any other code gives an empty word in the question.
std::string OperationWord(const std::string& operation) {
    static const std::map<std::string, std::string> words = {{"A", "Approach "},
                                                             {"D", "Departure "},
                                                             {"V", "Overflight "},
                                                             {"T", "Touch-and-go "},
                                                             {"F", "Circuit "}};
    const auto word = words.find(operation);
    return word == words.end() ? "" : word->second;
}

std::string AutomaticProfileId(const std::string& id) {
    return UpperCaseText((id.size() > kKeptCharacters ? id.substr(0, kKeptCharacters) : id) +
                         kProfileSuffix);
}

ProfileListEntry& EntryAt(const core::SortedKeyArray& list, int i) {
    return static_cast<ProfileListEntry&>(*list.GetAt(i));
}

ProfileListEntry* FindEntry(const core::SortedKeyArray& list, const std::string& key) {
    return static_cast<ProfileListEntry*>(list.FindText(key.c_str()));
}

// The new identifiers of one pass: the collision test, the question, and the answers given
// in this pass by aircraft and old identifier.
class ProfileRenamer {
public:
    ProfileRenamer(const ConversionStepContext& context, std::string table)
        : m_context(context), m_profiles(context.lists.profiles), m_table(std::move(table)) {}

    // Tests the reserved names first, then every change-list entry. An entry matches when its text
    // key equals the aircraft and its kChangeNewId slot equals the id, both ignoring case; a null
    // key compares as empty.
    bool Collides(const std::string& aircraft, const std::string& id) const {
        for (const char* reserved : kReservedProfileIds)
            if (CompareNoCase(id, reserved)) return true;
        const core::SortedKeyArray& ids = m_context.changes[kStdProfileIds];
        for (int i = 0; i < ids.GetCount(); ++i) {
            const auto& item = static_cast<const ChangeItem&>(*ids.GetAt(i));
            if (CompareNoCase(item.TextKey() != nullptr ? item.TextKey() : "", aircraft) &&
                CompareNoCase(item.GetSlot(kChangeNewId), id))
                return true;
        }
        return false;
    }

    std::string NewId(const std::string& aircraft, const std::string& operation,
                      const std::string& id) {
        // AskOnce clears the shared flag, so the question comes up at most once, even across
        // passes, and its answer sets AutoRenameProfiles.
        AskOnce(aircraft, operation, id);
        // Automatic mode skips the remembered answers: every collision computes its free
        // identifier again.
        if (m_context.lists.AutoRenameProfiles == 1) return FreeAutomaticId(aircraft, id);
        // Rows of one profile get the same typed answer, for example under "B737_STANDARD". The
        // key keeps the case as read, so "std" and "STD" are asked for separately.
        const std::string memoryKey = aircraft + "_" + id;
        if (const auto answer = m_answers.find(memoryKey); answer != m_answers.end())
            return answer->second;
        // Says what the dialog after it is for; the profile is renamed all the same.
        ConversionErrors::ShowNotice(
            "The profile identifier \"" + id + "\" for the aircraft \"" + aircraft +
                "\" matches a standard profile identifer. Select \"OK\" to rename the "
                "identifer.",
            "ERROR", MB_ICONEXCLAMATION | MB_TASKMODAL);
        std::optional<std::string> typed;
        // With no identifier source, or when no identifier is given, the automatic identifier is
        // used.
        if (m_context.identifiers != nullptr)
            typed = m_context.identifiers->AskProfileId(m_profiles.StdCivilProfiles,
                                                        m_profiles.StudyCivilProfiles);
        // A typed identifier is only upper-cased.
        const std::string newId = typed ? UpperCaseText(*typed) : FreeAutomaticId(aircraft, id);
        m_answers[memoryKey] = newId;
        return newId;
    }

private:
    static bool CompareNoCase(const std::string& a, const std::string& b) {
        return UpperCaseText(a) == UpperCaseText(b);
    }

    void AskOnce(const std::string& aircraft, const std::string& operation, const std::string& id) {
        ConverterLists& lists = m_context.lists;
        // Only the value 1 asks; any other value leaves AutoRenameProfiles as it is.
        if (lists.AskBeforeProfileRename != 1) return;
        // Cleared before the box, so no later collision asks again, in this pass or in a later one
        // that shares the lists.
        lists.AskBeforeProfileRename = 0;
        const std::string text =
            "The \"" + OperationWord(operation) + "\" profile \"" + id + "\" for the \"" +
            aircraft +
            "\" matches a standard APX profile identifier.\n"
            "Would you like APX to rename this and all other matching profile identifiers in \"" +
            m_table +
            "\" ?\n"
            "By selecting YES, APX will automatically rename all matching identifiers.\n"
            "By selecting NO, you will be prompted to enter a new identifier each time it is "
            "necessary.\n"
            "Renaming and inserting standard profile steps may cause some profiles to be unusable. "
            " Please check the "
            "profiles to assure that they are correct.";
        // YES gives 1, which renames all later collisions automatically; NO gives 0, which asks
        // for each identifier.
        lists.AutoRenameProfiles =
            platform::showMessage(text, "WARNING", MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL) ==
                    IDYES
                ? 1
                : 0;
    }

    // The automatic identifier, with digits before its suffix when the aircraft already flies
    // a profile of that name that was not renamed from `id`.
    std::string FreeAutomaticId(const std::string& aircraft, const std::string& id) const {
        // With the old identifier upper-cased, a profile already renamed from this identifier does
        // not make a name taken. All rows of one profile therefore reach the same automatic
        // identifier.
        const std::string previous = UpperCaseText(id);
        return FreeName(
            AutomaticProfileId(id), std::string(kProfileSuffix).size(),
            [&](const std::string& name) {
                return Collides(aircraft, name) ||
                       UsedByAircraft(m_profiles.StudyCivilProfiles, aircraft, name, previous) ||
                       UsedByAircraft(m_profiles.StudyMilProfiles, aircraft, name, previous);
            });
    }

    // Scans the whole list. An entry counts only when its aircraft and profile match, ignoring
    // case, and it was not renamed from `previous`; an entry never renamed holds "NONE".
    static bool UsedByAircraft(const core::SortedKeyArray& list, const std::string& aircraft,
                               const std::string& name, const std::string& previous) {
        for (int i = 0; i < list.GetCount(); ++i) {
            const ProfileListEntry& entry = EntryAt(list, i);
            if (CompareNoCase(entry.Slot(ProfileListEntry::kAircraft), aircraft) &&
                CompareNoCase(entry.Slot(ProfileListEntry::kProfile), name) &&
                entry.PreviousProfileId() != previous)
                return true;
        }
        return false;
    }

    const ConversionStepContext& m_context;
    // The profile lists inside the context's lists, used for the question and for the free-name
    // test.
    ProfileLists& m_profiles;
    std::string m_table;
    // Answers typed in this pass only; each new renamer starts empty.
    std::map<std::string, std::string> m_answers;
};

// The lists one table pass reads and writes.
struct StepTableLists {
    core::SortedKeyArray& steps;
    core::SortedKeyArray& profiles;
    const core::SortedKeyArray& stdProfiles;
    const core::SortedKeyArray& stdSteps;
};

// A procedure table always uses the civil profile lists, whatever `civil` says.
StepTableLists ListsOf(ProfileLists& lists, bool civil, bool procedural) {
    if (procedural)
        return {lists.StudyProcedureSteps, lists.StudyCivilProfiles, lists.StdCivilProfiles,
                lists.StdProcedureSteps};
    if (civil)
        return {lists.StudyCivilProfilePoints, lists.StudyCivilProfiles, lists.StdCivilProfiles,
                lists.StdCivilProfilePoints};
    return {lists.StudyMilProfilePoints, lists.StudyMilProfiles, lists.StdMilProfiles,
            lists.StdMilProfilePoints};
}

// Every row of the study table into the step list, renamed where it collides; a profile
// the study lacks but the standard data hold is added under the new identifier.
bool ReadStepRows(const fs::path& path, int fields, StepTableLists lists, ProfileRenamer& renamer) {
    core::DbfFile table;
    if (!table.Open(core::DbfFile::kRead, path.c_str())) {
        // A table that does not exist fails without a message; the box appears only for a file
        // that exists but cannot be read.
        if (fs::exists(path)) ShowCannotOpen(path);
        return false;
    }
    while (table.ReadNext()) {
        const std::string aircraft = FieldText(table, 1), operation = FieldText(table, 2),
                          id = FieldText(table, 3), stage = FieldText(table, 4);
        // Each row is added under a step key built from its old identifier, before the collision
        // test, so WriteProfileRows finds it later through the profile's previous identifier.
        ProfileListEntry& row = AddProfileEntry(
            lists.steps, StepKey(aircraft, operation, id, stage, FieldText(table, 5)), table,
            fields);
        if (!renamer.Collides(aircraft, id)) continue;
        const std::string newId = renamer.NewId(aircraft, operation, id);
        const std::string key = ProfileKey(aircraft, operation, id, stage);
        // Only the row's profile slot changes; its key keeps the old identifier.
        row.SetSlot(ProfileListEntry::kProfile, newId);
        // Later rows of the same profile find it again. In automatic mode they get the same
        // identifier, because FreeAutomaticId ignores entries renamed from this identifier.
        if (ProfileListEntry* profile = FindEntry(lists.profiles, key)) {
            profile->SetSlot(ProfileListEntry::kProfile, newId);
            profile->SetPreviousProfileId(UpperCaseText(id));
        } else if (const ProfileListEntry* standard = FindEntry(lists.stdProfiles, key)) {
            auto* added = new ProfileListEntry(key.c_str());
            lists.profiles.Add(added);
            for (int k = 0; k < ProfileListEntry::kSlots; ++k) added->SetSlot(k, standard->Slot(k));
            added->SetSlot(ProfileListEntry::kProfile, newId);
            added->SetPreviousProfileId(UpperCaseText(id));
        }
    }
    table.Close();
    return true;
}

void WriteStepRow(ConvertedTable& table, const ProfileListEntry& row, int fields,
                  const std::string* profileId) {
    core::DbfFile& file = table.File();
    // Blanked first, so fields past `fields` stay empty.
    file.BlankRecord();
    for (int k = 1; k <= fields; ++k) file.SetField(k, row.Slot(k - 1).c_str());
    // Field 3 is the profile identifier. It is overridden only for standard rows; study rows
    // already carry the new identifier in their slot.
    if (profileId != nullptr) file.SetField(3, profileId->c_str());
    table.Append();
}

// A profile's rows by number up to the first missing one; a former standard profile takes
// the standard row where the study has none, under its new identifier.
void WriteProfileRows(ConvertedTable& table, const ProfileListEntry& profile, int fields,
                      const StepTableLists& lists) {
    // Rows are keyed by the identifier they had when read, so a renamed profile looks them up by
    // its previous identifier.
    const std::string& previous = profile.PreviousProfileId();
    const std::string id = previous != ProfileListEntry::kOwnIdentifier
                               ? previous
                               : profile.Slot(ProfileListEntry::kProfile);
    const std::string& aircraft = profile.Slot(ProfileListEntry::kAircraft);
    const std::string& operation = profile.Slot(ProfileListEntry::kOperation);
    const std::string& stage = profile.Slot(ProfileListEntry::kStage);
    // Tested with the old identifier, so only a profile that was a standard one falls back to
    // standard rows.
    const bool standard =
        FindEntry(lists.stdProfiles, ProfileKey(aircraft, operation, id, stage)) != nullptr;
    // Numbers are matched as the text of std::to_string(n) and run from 1 until neither list has a
    // row. Study rows 1 and 2 plus standard row 3 give three rows; a gap at 2 stops after row 1,
    // even when row 3 exists.
    for (int n = 1;; ++n) {
        const std::string key = StepKey(aircraft, operation, id, stage, std::to_string(n));
        if (const ProfileListEntry* row = FindEntry(lists.steps, key)) {
            WriteStepRow(table, *row, fields, nullptr);
            continue;
        }
        const ProfileListEntry* stdRow = standard ? FindEntry(lists.stdSteps, key) : nullptr;
        if (stdRow == nullptr) return;
        WriteStepRow(table, *stdRow, fields, &profile.Slot(ProfileListEntry::kProfile));
    }
}

}  // namespace

// Each colliding civil study profile is renamed in place and marked with its old identifier. No
// table is written, which is why the log says no records.
bool RenameStandardProfileIds(const ConversionStepContext& context, const std::string& table) {
    ProfileRenamer renamer(context, table);
    const core::SortedKeyArray& profiles = context.lists.profiles.StudyCivilProfiles;
    for (int i = 0; i < profiles.GetCount(); ++i) {
        ProfileListEntry& entry = EntryAt(profiles, i);
        const std::string aircraft = entry.Slot(ProfileListEntry::kAircraft);
        const std::string id = entry.Slot(ProfileListEntry::kProfile);
        if (!renamer.Collides(aircraft, id)) continue;
        const std::string newId =
            renamer.NewId(aircraft, entry.Slot(ProfileListEntry::kOperation), id);
        // Stored upper-cased, which is how ReadStepRows and UsedByAircraft compare it.
        entry.SetPreviousProfileId(UpperCaseText(id));
        entry.SetSlot(ProfileListEntry::kProfile, newId);
    }
    context.log.Line("\tNo records converted.\n");
    return true;
}

bool ConvertProfileStepTable(const ConversionStepContext& context, bool civil,
                             const std::string& table) {
    // An exact, case-sensitive match of the name picks the procedure-step layout and lists.
    const bool procedural = table == kProcedureTable;
    const int fields = procedural ? kStepSlots : kPointSlots;
    const StepTableLists lists = ListsOf(context.lists.profiles, civil, procedural);
    const fs::path path = context.folders.newStudy / table;
    // A new renamer, so typed answers are not shared with other passes, while the automatic-or-ask
    // choice in the lists is.
    ProfileRenamer renamer(context, table);
    if (!ReadStepRows(path, fields, lists, renamer)) return false;
    // The table is written from the lists, so rows whose profile is not in the profile list are
    // not written back.
    ConvertedTable rewritten(path);
    // The template gives the field layout; on failure the message names "temp_" plus the table
    // name in the study folder.
    if (!rewritten.Create(TemplateFolder(context.folders.program) / table)) {
        ShowCannotOpen(path.parent_path() / ("temp_" + table));
        return false;
    }
    for (int i = 0; i < lists.profiles.GetCount(); ++i)
        WriteProfileRows(rewritten, EntryAt(lists.profiles, i), fields, lists);
    // Taken before Close: the rows appended in this pass.
    const int count = rewritten.Appended();
    if (!rewritten.Close()) return false;
    context.log.Line((LogBlockStart(path) + CountLine(count, "\tNo records converted.\n")).c_str());
    return true;
}

}  // namespace apx::conversion
