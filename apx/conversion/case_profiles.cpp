/*
 * Brings a case's profile identifiers in line with the study's profile lists and adds the standard
 * profiles that airport operations now need. ConvertFlightOpProfiles and
 * ConvertGroupPercentProfiles rewrite a case table through CaseTableRewrite, copying each record
 * and replacing its profile field with the study profile found for it. ConvertGroupPercentProfiles
 * also fills `changes` with each group's old and new profile. AddStandardProfilesForAirportOps
 * reads `changes`, so it must run after that call. It appends rows to study tables through
 * StudyAppends and adds each appended profile to the study list.
 */
#include "apx/conversion/case_profiles.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "apx/conversion/aircraft_groups.h"
#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/conversion_text.h"
#include "apx/conversion/profile_lists.h"
#include "apx/core/text/general_helpers.h"
#include "platform/base/message_sink.h"

namespace apx::conversion {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAirportOpsTable = "ops_aprt.dbf";
// Field numbers are 1-based: the profile identifier is field 3 of a flight operation and field 5
// of a group percentage.
constexpr int kProfileField = 3;
constexpr int kGroupProfileField = 5;
// The number of fields copied into a profile row, a profile point row and a procedure step row.
constexpr int kProfileRowFields = 5;
constexpr int kPointRowFields = 10;
constexpr int kStepRowFields = 11;

// Returns null when the key is missing; the cast assumes the list holds ProfileListEntry objects.
const ProfileListEntry* FindProfile(const core::SortedKeyArray& list, const std::string& key) {
    return static_cast<const ProfileListEntry*>(list.FindText(key.c_str()));
}

const core::SortedKeyArray& StudyProfiles(const ConversionStepContext& context, bool civil) {
    const ProfileLists& lists = context.lists.profiles;
    return civil ? lists.StudyCivilProfiles : lists.StudyMilProfiles;
}

// The case table read and its replacement made from the template; the replacement is put in
// place only when it is written whole.
class CaseTableRewrite {
public:
    // The table read and the table written share one path, the case table of the new study; the
    // template gives the replacement its layout.
    explicit CaseTableRewrite(const TablePaths& paths)
        : m_path(paths.newTable), m_new(m_path), m_template(paths.templateTable) {}

    // The old table is opened first. When the replacement cannot be made, the old table is closed
    // again and the failure is reported against temp_<name> beside the table.
    bool Open() {
        if (!m_old.Open(core::DbfFile::kRead, m_path.c_str())) {
            ShowCannotOpen(m_path);
            return false;
        }
        if (m_new.Create(m_template)) return true;
        m_old.Close();
        ShowCannotOpen(m_path.parent_path() / ("temp_" + m_path.filename().string()));
        return false;
    }
    core::DbfFile& Old() { return m_old; }
    ConvertedTable& New() { return m_new; }
    const fs::path& Path() const { return m_path; }
    // The result is that of the replacement's close alone.
    bool Close() {
        m_old.Close();
        return m_new.Close();
    }
    // The case table stays as it was.
    void Discard() {
        m_old.Close();
        m_new.Discard();
    }

private:
    fs::path m_path;
    core::DbfFile m_old;
    ConvertedTable m_new;
    fs::path m_template;
};

// The identifier a substitution's operation takes: the first aircraft's; `mismatch` set when
// a later aircraft leads to another one.
std::string SubstitutionProfileId(const SubstitutionGroupItem& substitution, const core::SortedKeyArray& profiles,
                                  const std::string& operation, const std::string& id, const std::string& stage,
                                  bool& mismatch) {
    std::optional<std::string> reference;
    mismatch = false;
    // Placeholder and empty aircraft are skipped, and so is every aircraft after a mismatch. An
    // aircraft with no study profile counts as keeping the old id. For example, if the first
    // aircraft gives "P2" and the second has none and gives id "P1", mismatch is set and "P2" is
    // returned.
    for (const std::string& aircraft : substitution.aircraft) {
        if (aircraft == kNoAircraft || aircraft.empty() || mismatch) continue;
        const ProfileListEntry* profile = FindProfile(profiles, ProfileKey(aircraft, operation, id, stage));
        const std::string found = profile != nullptr ? profile->Slot(ProfileListEntry::kProfile) : id;
        if (!reference)
            reference = found;
        else if (found != *reference)
            mismatch = true;
    }
    // With no usable aircraft, the old identifier is kept.
    return reference.value_or(id);
}

void ShowSubstitutionWarning(const std::string& table) {
    platform::showMessage("One or more substitutions in \"" + table +
                              "\" do not contain matching profiles for all substituted APX standard aircraft."
                              " All aircraft representing a given substitution must have matching profiles"
                              " in order to run the APX.\nError information can be viewed in the version.txt file.\n",
                          "WARNING", MB_ICONEXCLAMATION | MB_TASKMODAL);
}

// An airport operation of the case: aircraft, operation and stage, in key order.
struct AirportOperation {
    std::string aircraft, operation, stage;
};

// When sorted, operations are ordered by the text key aircraft_operation_stage, and records with
// the same key stay in file order. Otherwise they keep file order. On an open failure a box is
// shown and nothing is returned.
std::optional<std::vector<AirportOperation>> ReadAirportOperations(const fs::path& path, bool sorted) {
    core::DbfFile table;
    if (!table.Open(core::DbfFile::kRead, path.c_str())) {
        ShowCannotOpen(path);
        return std::nullopt;
    }
    std::multimap<std::string, AirportOperation> byKey;
    std::vector<AirportOperation> inFileOrder;
    while (table.ReadNext()) {
        AirportOperation op{FieldText(table, 1), FieldText(table, 2), FieldText(table, 3)};
        byKey.emplace(op.aircraft + "_" + op.operation + "_" + op.stage, op);
        inFileOrder.push_back(std::move(op));
    }
    table.Close();
    if (!sorted) return inFileOrder;
    std::vector<AirportOperation> ordered;
    for (auto& [key, op] : byKey) ordered.push_back(op);
    return ordered;
}

// The group of the aircraft: its own group, else its conversion's, else that of the aircraft
// it was renamed from.
std::optional<std::string> GroupOf(const ConversionStepContext& context, const std::string& aircraft) {
    const ConverterLists& lists = context.lists;
    // The direct group lookup wins over the conversion list; slot 5 of a conversion entry is
    // returned as the group.
    if (const auto* item = static_cast<const GroupListItem*>(lists.groups.GroupsByAircraft.FindText(aircraft.c_str())))
        return item->group;
    const core::SortedKeyArray& conversions = lists.aircraft.AircraftConversionList;
    if (const auto* item = static_cast<const ConvListItem*>(conversions.FindText(aircraft.c_str())))
        return std::string(item->GetSlot(5));
    // For a renamed aircraft, the first entry whose new identifier matches, ignoring case,
    // decides, even when its standard identifier has no entry of its own.
    for (int i = 0; i < conversions.GetCount(); ++i) {
        const auto& item = static_cast<const ConvListItem&>(*conversions.GetAt(i));
        if (UpperCaseText(item.GetSlot(kConvNewId)) != UpperCaseText(aircraft)) continue;
        if (const auto* from = static_cast<const ConvListItem*>(conversions.FindText(item.GetSlot(kConvStandardId))))
            return std::string(from->GetSlot(5));
        return std::nullopt;
    }
    return std::nullopt;
}

// The aircraft whose standard rows the study's aircraft takes: the standard identifier of its
// conversion, else itself.
std::string StandardAircraftOf(const ConversionStepContext& context, const std::string& aircraft) {
    const core::SortedKeyArray& conversions = context.lists.aircraft.AircraftConversionList;
    // Ignoring case, the first conversion that renames to the aircraft gives its standard
    // identifier.
    for (int i = 0; i < conversions.GetCount(); ++i) {
        const auto& item = static_cast<const ConvListItem&>(*conversions.GetAt(i));
        if (UpperCaseText(item.GetSlot(kConvNewId)) == UpperCaseText(aircraft)) return item.GetSlot(kConvStandardId);
    }
    return aircraft;
}

// The study tables the call appends to, each opened the first time it is written.
class StudyAppends {
public:
    explicit StudyAppends(const ConversionStepContext& context) : m_context(context) {}
    // Each table is opened, or created from the program's template of the same name, the first
    // time it is asked for. It is then positioned at its end so new rows follow the existing ones.
    // A failure gives null.
    ConvertedTable* Table(const std::string& name) {
        auto& table = m_tables[name];
        if (table) return table.get();
        table = std::make_unique<ConvertedTable>(m_context.folders.newStudy / name);
        if (!table->OpenOrCreate(TemplateFolder(m_context.folders.program) / name)) return nullptr;
        table->File().SeekEnd();
        return table.get();
    }
    void Close() {
        for (auto& [name, table] : m_tables)
            if (table) table->Close();
    }

private:
    const ConversionStepContext& m_context;
    std::map<std::string, std::unique_ptr<ConvertedTable>> m_tables;
};

// Field k takes slot k-1 for k from 1 to `fields`. Fields 1 and 3 are then overwritten with the
// study's aircraft and the new profile identifier.
void AppendRow(ConvertedTable& table, const ProfileListEntry& row, int fields, const std::string& aircraft,
               const std::string& profileId) {
    core::DbfFile& file = table.File();
    file.BlankRecord();
    for (int k = 1; k <= fields; ++k) file.SetField(k, row.Slot(k - 1).c_str());
    file.SetField(1, aircraft.c_str());
    file.SetField(3, profileId.c_str());
    table.Append();
}

}  // namespace

bool ConvertFlightOpProfiles(const ConversionStepContext& context, bool civil, const std::string& caseName) {
    // Civil and military operations use separate tables and lists; substitutions are looked up
    // only for civil ones.
    const std::string table = civil ? "ops_flt.dbf" : "milops_flt.dbf";
    const auto paths = CaseTablePaths(context.folders, caseName, table);
    if (!paths) return false;
    CaseTableRewrite rewrite(*paths);
    if (!rewrite.Open()) return false;
    const core::SortedKeyArray& profiles = StudyProfiles(context, civil);
    const core::SortedKeyArray& substitutions = context.lists.groups.SubstitutionGroups;
    std::string text = LogBlockStart(rewrite.Path());
    std::string lastLogged = "NONE";
    bool warned = false;
    core::DbfFile& old = rewrite.Old();
    while (old.ReadNext()) {
        const std::string aircraft = FieldText(old, 1), operation = FieldText(old, 2), id = FieldText(old, 3),
                          stage = FieldText(old, 4);
        core::DbfFile& row = rewrite.New().File();
        row.BlankRecord();
        // Each record is copied whole before its profile field changes, so a record with no
        // matching profile keeps its old identifier.
        old.CopyRecordTo(row);
        const auto* substitution =
            civil ? static_cast<const SubstitutionGroupItem*>(substitutions.FindText(aircraft.c_str())) : nullptr;
        if (substitution == nullptr) {
            if (const ProfileListEntry* profile = FindProfile(profiles, ProfileKey(aircraft, operation, id, stage)))
                row.SetField(kProfileField, profile->Slot(ProfileListEntry::kProfile).c_str());
        } else {
            bool mismatch = false;
            row.SetField(kProfileField, SubstitutionProfileId(*substitution, profiles, operation, id, stage, mismatch).c_str());
            // The mismatch line is skipped only while the same aircraft repeats in consecutive
            // records. If the aircraft returns after another one, it is logged again.
            if (mismatch && aircraft != lastLogged) {
                text += "\tAll of the APX standard aircraft substituted for the '" + aircraft +
                        "' do not contain matching profiles.\n";
                lastLogged = aircraft;
            }
            // The box appears at most once per call, however many substitutions mismatch.
            if (mismatch && !warned) {
                ShowSubstitutionWarning(table);
                warned = true;
            }
        }
        rewrite.New().Append();
    }
    // The log block is written only after the replacement closes, so a failed close logs nothing.
    if (!rewrite.Close()) return false;
    context.log.Line(text.c_str());
    return true;
}

bool ConvertGroupPercentProfiles(const ConversionStepContext& context, bool civil, const std::string& caseName,
                                 core::SortedKeyArray& changes) {
    const auto paths = CaseTablePaths(context.folders, caseName, civil ? "grp_pct.dbf" : "mil_grp_pct.dbf");
    if (!paths) return false;
    CaseTableRewrite rewrite(*paths);
    if (!rewrite.Open()) return false;
    // The airport operations come from the same case folder, in key order. When they cannot be
    // read, the rewrite is discarded and the case table stays as it was.
    const auto operations = ReadAirportOperations(paths->newTable.parent_path() / kAirportOpsTable, true);
    if (!operations) {
        rewrite.Discard();
        return false;
    }
    // Gives the old table the new table's field names before records are copied between them.
    rewrite.New().File().CopyFieldNamesTo(rewrite.Old());
    const core::SortedKeyArray& profiles = StudyProfiles(context, civil);
    const core::SortedKeyArray& groups = context.lists.groups.GroupsByGroup;
    core::DbfFile& old = rewrite.Old();
    while (old.ReadNext()) {
        core::DbfFile& row = rewrite.New().File();
        row.BlankRecord();
        old.CopyRecordTo(row);
        const std::string group = FieldText(old, 1), id = FieldText(old, kGroupProfileField);
        for (const AirportOperation& op : *operations) {
            for (int i = 0; i < groups.GetCount(); ++i) {
                const auto& member = static_cast<const GroupListItem&>(*groups.GetAt(i));
                // A row matches when its group has the operation's aircraft as a member and the
                // study has a profile for that aircraft, operation, old id and stage.
                if (member.aircraft != op.aircraft || member.group != group) continue;
                const ProfileListEntry* profile = FindProfile(profiles, ProfileKey(op.aircraft, op.operation, id, op.stage));
                if (profile == nullptr) continue;
                const std::string& newId = profile->Slot(ProfileListEntry::kProfile);
                row.SetField(kGroupProfileField, newId.c_str());
                // Each match records the group's previous and new profile in `changes`, keyed by
                // group name.
                auto* change = new GroupListItem(group, changes);
                change->group = group;
                change->previousProfile = id;
                change->newProfile = newId;
                // This break ends only the member search. Later operations can match again,
                // overwriting field 5 and adding another change, so the last match in key order
                // sets the row.
                break;
            }
        }
        rewrite.New().Append();
    }
    // The count and the path are taken before Close.
    const int count = rewrite.New().Appended();
    const fs::path path = rewrite.Path();
    if (!rewrite.Close()) return false;
    context.log.Line((LogBlockStart(path) + CountLine(count, "\tNo Records converted.\n")).c_str());
    return true;
}

bool AddStandardProfilesForAirportOps(const ConversionStepContext& context, bool civil, const std::string& caseName,
                                      const core::SortedKeyArray& changes) {
    const auto paths = CaseTablePaths(context.folders, caseName, kAirportOpsTable);
    if (!paths) return false;
    // Airport operations are used in file order here.
    const auto operations = ReadAirportOperations(paths->newTable, false);
    if (!operations) return false;
    ProfileLists& lists = context.lists.profiles;
    core::SortedKeyArray& studyProfiles = civil ? lists.StudyCivilProfiles : lists.StudyMilProfiles;
    const core::SortedKeyArray& stdProfiles = civil ? lists.StdCivilProfiles : lists.StdMilProfiles;
    StudyAppends appends(context);
    bool whole = true;
    for (const AirportOperation& op : *operations) {
        const auto group = GroupOf(context, op.aircraft);
        // Operations with no group, or whose group had no profile change, are skipped.
        if (!group) continue;
        const auto* change = static_cast<const GroupListItem*>(changes.FindText(group->c_str()));
        if (change == nullptr) continue;
        const std::string studyKey = ProfileKey(op.aircraft, op.operation, change->previousProfile, op.stage);
        // A profile already in the study under the old identifier adds nothing. This also skips
        // repeats of an operation added earlier in this loop.
        if (FindProfile(studyProfiles, studyKey) != nullptr) continue;
        const std::string standardAircraft = StandardAircraftOf(context, op.aircraft);
        // Standard rows are looked up under the aircraft the study aircraft was converted from,
        // and written under the study aircraft.
        const std::string key = ProfileKey(standardAircraft, op.operation, change->previousProfile, op.stage);
        const ProfileListEntry* standard = FindProfile(stdProfiles, key);
        if (standard == nullptr) continue;
        ConvertedTable* profileTable = appends.Table(civil ? "profile.dbf" : "milprofile.dbf");
        // A table that cannot be opened stops the whole loop; the opened tables are still closed
        // and the call returns false.
        if (profileTable == nullptr) {
            whole = false;
            break;
        }
        AppendRow(*profileTable, *standard, kProfileRowFields, op.aircraft, change->newProfile);
        auto* added = new ProfileListEntry(studyKey.c_str());
        // The added entry is keyed by the old identifier and carries the new one in its profile
        // slot. Lookups by the old identifier, as in ConvertFlightOpProfiles, then find the new
        // one.
        studyProfiles.Add(added);
        for (int k = 0; k < kProfileRowFields; ++k) added->SetSlot(k, standard->Slot(k));
        added->SetSlot(ProfileListEntry::kAircraft, op.aircraft);
        added->SetSlot(ProfileListEntry::kProfile, change->newProfile);

        const std::string first = StepKey(standardAircraft, op.operation, change->previousProfile, op.stage, "1");
        const core::SortedKeyArray* steps = nullptr;
        std::string stepTable;
        int fields = kPointRowFields;
        // Military profiles take only profile points. Civil profiles take procedure steps (11
        // fields) when step 1 exists, else profile points (10 fields).
        if (!civil && FindProfile(lists.StdMilProfilePoints, first)) {
            steps = &lists.StdMilProfilePoints, stepTable = "milprof_pts.dbf";
        } else if (civil && FindProfile(lists.StdProcedureSteps, first)) {
            steps = &lists.StdProcedureSteps, stepTable = "procedur.dbf", fields = kStepRowFields;
        } else if (civil && FindProfile(lists.StdCivilProfilePoints, first)) {
            steps = &lists.StdCivilProfilePoints, stepTable = "prof_pts.dbf";
        }
        if (steps == nullptr) continue;
        ConvertedTable* target = appends.Table(stepTable);
        if (target == nullptr) {
            whole = false;
            break;
        }
        // Rows are numbered from 1 and copied until a number is missing. With steps 1, 2 and 3
        // present, three rows are appended; a gap stops the copy at the gap.
        for (int n = 1;; ++n) {
            const ProfileListEntry* row =
                FindProfile(*steps, StepKey(standardAircraft, op.operation, change->previousProfile, op.stage, std::to_string(n)));
            if (row == nullptr) break;
            AppendRow(*target, *row, fields, op.aircraft, change->newProfile);
        }
    }
    // Every table opened is closed, whether or not the loop ran to its end.
    appends.Close();
    return whole;
}

}  // namespace apx::conversion
