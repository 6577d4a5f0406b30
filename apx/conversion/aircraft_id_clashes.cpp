/*
 * Finds the identifiers of an old study's aircraft or substitution table that clash with standard
 * aircraft, and decides a new identifier for each one. ResolveStandardAircraftClashes runs a fresh
 * ClashResolver in three passes. Pass 1 reads the old table record by record. Pass 2, for the
 * aircraft table only, renames civil aircraft whose names match removed standard aircraft. Pass 3
 * maps removed substitutions to their replacements. Each decision becomes an
 * AircraftConversionList item keyed by the old identifier, and later passes and steps look there
 * to skip identifiers already handled; the new header's aircraft lists are changed to match, and
 * all renames go into one log block.
 */
#include "apx/conversion/aircraft_id_clashes.h"

#include <optional>

#include "apx/conversion/conversion_keys.h"
#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/conversion_text.h"
#include "apx/conversion/free_identifiers.h"
#include "apx/conversion/noise_tables.h"
#include "apx/conversion/study_conversion_maps.h"
#include "apx/res/ids.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"

namespace apx::conversion {

namespace fs = std::filesystem;

namespace {

// The suffixes AutomaticName appends to proposals: _U for aircraft, _H for helicopters and _N for
// noise identifiers. kSuffixLength is passed to FreeName along with them.
constexpr const char* kAircraftSuffix = "_U";
constexpr const char* kHelicopterSuffix = "_H";
constexpr const char* kNoiseSuffix = "_N";
constexpr size_t kSuffixLength = 2;
// The old aircraft table's field holding the noise identifier; substitution records have no such
// field, so an empty one is passed for them.
constexpr int kOldNoiseIdField = 8;
// Indexes into the lists' deleted array: the removed civil and the removed military standard
// identifiers.
constexpr int kRemovedCivil = 0;
constexpr int kRemovedMilitary = 1;

const char* const kMatchesStandard = " matches a standard identifier in the APX database.\n";
const char* const kRenameChoices =
    "By selecting YES, APX will automatically rename all matching identifiers.\n"
    "By selecting NO, you will be prompted to enter a new identifier each time it is necessary.";

// The plain boxes of this step, captioned with the program's title.
bool AskYesNo(const std::string& text) {
    return platform::showMessage(text, platform::loadString(IDS_APP_TITLE), MB_YESNO | MB_ICONERROR) == IDYES;
}
void Notify(const std::string& text) {
    platform::showMessage(text, platform::loadString(IDS_APP_TITLE), MB_OK | MB_ICONERROR);
}

// Looks up the list's text key and returns null when it is absent; the cast assumes the list holds
// only ConvListItem entries.
ConvListItem* FindConversion(const core::SortedKeyArray& list, const std::string& id) {
    return static_cast<ConvListItem*>(list.FindText(id.c_str()));
}

// One call of the step: the old table read record by record, then the header's lists for
// removed standard identifiers; the lists of the context filled.
class ClashResolver {
public:
    // Any table name other than the substitution table's is handled as the aircraft table: its
    // noise field is read and pass 2 runs.
    ClashResolver(const ConversionStepContext& context, const std::string& table)
        : m_context(context), m_lists(context.lists), m_new(context.newHeader), m_table(table),
          m_substitutions(table == kSubstitutionTableName) {}

    int Run() {
        const fs::path path = StudyTablePaths(m_context.folders, m_table).oldTable;
        core::DbfFile old;
        // When -99 is returned here, nothing in the lists or the header has been changed yet.
        if (!OpenOrReport(old, core::DbfFile::kRead, path)) {
            return -99;
        }
        m_text = "The following identifiers were changed in '" + m_table + "':\n";
        // Pass 1 must finish before passes 2 and 3, because both skip identifiers it already put
        // into AircraftConversionList, and pass 3 reads the renamed flags it set.
        while (old.ReadNext())
            ResolveRecord(FieldText(old, 1), m_substitutions ? std::string() : FieldText(old, kOldNoiseIdField));
        old.Close();
        if (!m_substitutions) RenameRemovedStandardIds();
        // Pass 3 runs for both tables; on the substitution call, substitutions that pass 3 already
        // mapped during the aircraft call are found in AircraftConversionList and skipped.
        ReplaceRemovedSubstitutions();
        // m_counted counts the lines from LogChange and pass 3; the noise rename line written by
        // GiveCivilNoiseId always follows a LogChange for the same record.
        if (m_counted == 0) m_text += "\tNone.\n";
        m_context.log.Line(m_text.c_str());
        return 0;
    }

private:
    // Pass 1: one record of the old table.
    void ResolveRecord(const std::string& id, const std::string& noiseId) {
        // The name the record will have after the standard change list is applied; this is the
        // name that must not collide with a standard aircraft.
        const std::string candidate = Candidate(id);
        const auto* standard =
            static_cast<const ConvListItem*>(m_context.standard.StdAircraftList.FindText(candidate.c_str()));
        // When no standard aircraft has that name there is no clash and nothing is recorded.
        if (standard == nullptr) return;
        // Identifiers that earlier matching found to be the same aircraft as the standard one keep
        // their name; StdEqualAircraft is searched by the candidate, StdDataMatches by the old
        // identifier.
        if (HasKey(m_lists.matches.StdEqualAircraft, candidate) || HasKey(m_lists.matches.StdDataMatches, id)) return;
        // Only substitutions of a civil standard aircraft are offered the change into a study
        // aircraft; answering NO falls through to renaming.
        if (m_substitutions && standard->GetFlag(kStdCivil) != 0 && AskToMakeAircraft(id)) {
            MakeAircraftOfSubstitution(id, candidate);
            return;
        }
        const std::string newId = NewIdentifier(id, *standard);
        ConvListItem* conversion = AddConversion(id, newId);
        conversion->SetFlag(m_substitutions ? kConvRenamedSubstitution : kConvRenamedAircraft, 1);
        // This item is keyed by the new identifier, unlike the conversion item, which is keyed by
        // the old one.
        auto* change = new ConvListItem(newId.c_str(), m_lists.SubstitutionChanges);
        LogChange(id, newId);
        // Removed for either table, so the standard name does not stay in the new study's civil
        // aircraft list.
        RemoveKey(m_new.CivilAircraftIds, candidate);
        if (m_substitutions) {
            conversion->SetFlag(kConvIsSubstitution, 1);
            AddKey(m_new.SubstitutionIds, newId);
            RemoveKey(m_new.SubstitutionIds, candidate);
            return;
        }
        // Aircraft only: the noise identifier decides whether the new identifier goes to the
        // military or the civil list.
        SortByNoise(noiseId, candidate, newId, *standard, *conversion, *change);
    }

    std::string Candidate(const std::string& id) const {
        // Uses the newest entry of the aircraft change list for id, or id itself when there is
        // none. A substitution that the list renames to id plus _H keeps id: if the list renames
        // S1 to S1_H, substitution S1 is checked as S1.
        const ChangeItem* change = LastChangeOf(m_context.changes[kAircraftChanges], id.c_str());
        if (change == nullptr) return id;
        const std::string renamed = change->GetSlot(kChangeNewId);
        return m_substitutions && renamed == id + kHelicopterSuffix ? id : renamed;
    }

    bool AskToMakeAircraft(const std::string& id) const {
        return AskYesNo("The substitution " + id + " matches a standard aircraft identifier in the APX database.\n" +
                        "A new APX aircraft with the same name will be added to this study and the substitution "
                        "will be removed.\n"
                        "If you select 'Yes': User defined profiles will no longer be valid for the new aircraft.\n"
                        "You must create a new profile using the \"Aircraft\\Civil Airplanes\\Profile Identifiers\" "
                        "menu item.");
    }

    // The substitution becomes a civil aircraft of the same name; its record is dropped.
    void MakeAircraftOfSubstitution(const std::string& id, const std::string& candidate) {
        // When the candidate is not among the old header's substitutions, nothing is recorded and
        // the record is neither renamed nor converted. Otherwise the identifier keeps its name,
        // and kConvBecameAircraft makes AircraftTableConverter::KeepRecord drop the substitution
        // record when that table is copied.
        StudyConversionMaps& old = m_context.oldHeader;
        if (!HasKey(old.SubstitutionIds, candidate)) return;
        AddKeyOnce(m_new.CivilAircraftIds, candidate);
        RemoveKey(m_new.SubstitutionIds, candidate);
        RemoveKey(old.SubstitutionIds, candidate);
        ConvListItem* conversion = AddConversion(id, id);
        conversion->SetFlag(kConvToCivil, 1);
        conversion->SetFlag(kConvBecameAircraft, 1);
    }

    // Automatic, or asked for after the user's choice.
    std::string NewIdentifier(const std::string& id, const ConvListItem& standard) {
        // For the aircraft table, the first clash asks once; the answer is stored in
        // AutoRenameProfiles, with aircraftQuestionAsked set, and decides every later clash in the
        // table and in pass 2. For substitutions the question is asked each time; NO also clears
        // the stored choice, while YES leaves it unchanged.
        bool automatic = m_lists.AutoRenameProfiles == 1;
        if (!m_substitutions && m_lists.aircraftQuestionAsked == 0) {
            automatic = AskYesNo("The identifier " + id + kMatchesStandard +
                                 "Would you like APX to rename this and any other identifiers that match standard "
                                 "identifiers in " + m_table + "?\n" + kRenameChoices);
            m_lists.AutoRenameProfiles = automatic ? 1 : 0;
            m_lists.aircraftQuestionAsked = 1;
        } else if (m_substitutions) {
            automatic = AskYesNo("The identifier " + id + kMatchesStandard +
                                 "Would you like APX to rename this substitution?\n" + kRenameChoices);
            if (!automatic) m_lists.AutoRenameProfiles = 0;
        }
        // Automatic names carry _H when the standard aircraft is a helicopter and _U otherwise,
        // and are made free of every taken aircraft identifier.
        if (automatic)
            return FreeAircraftId(AutomaticName(id, standard.GetFlag(kStdHelicopter) != 0 ? kHelicopterSuffix
                                                                                          : kAircraftSuffix));
        return AskAircraftId(id);
    }

    // The dialog's answer, or its proposal when cancelled (kept free of every taken name).
    std::string AskAircraftId(const std::string& id) {
        // The dialog's proposal always uses _U, even for helicopters. Without a dialog
        // (identifiers null) or without an answer, the proposal is made free and used; a typed
        // answer is upper-cased and used as it stands.
        const std::string proposal = AutomaticName(id, kAircraftSuffix);
        std::optional<std::string> answer;
        if (m_context.identifiers != nullptr)
            answer = m_context.identifiers->AskAircraftId(proposal, m_context.standard.StdAircraftList, m_new);
        return answer ? UpperCaseText(*answer) : FreeAircraftId(proposal);
    }

    std::string FreeAircraftId(const std::string& name) const {
        return FreeName(name, kSuffixLength, [this](const std::string& id) { return AircraftIdTaken(id); });
    }

    // A standard identifier, one of the new study's, or one this conversion gave.
    bool AircraftIdTaken(const std::string& id) const {
        if (HasKey(m_context.standard.StdAircraftList, id)) return true;
        for (const core::SortedKeyArray* list :
             {&m_new.CivilAircraftIds, &m_new.MilitaryAircraftIds, &m_new.SubstitutionIds, &m_new.HelicopterIds})
            if (HasKey(*list, id)) return true;
        // AircraftConversionList is keyed by old identifiers, so the new identifiers given so far
        // are found by a linear scan of the kConvNewId slots.
        const core::SortedKeyArray& given = m_lists.aircraft.AircraftConversionList;
        for (int i = 0; i < given.GetCount(); ++i)
            if (id == static_cast<const ConvListItem*>(given.GetAt(i))->GetSlot(kConvNewId)) return true;
        return false;
    }

    // Where the renamed aircraft goes, by the kind of its noise identifier.
    void SortByNoise(const std::string& oldNoiseId, const std::string& candidate, const std::string& newId,
                     const ConvListItem& standard, ConvListItem& conversion, ConvListItem& change) {
        // Takes the noise identifier as renamed by the newest NPD change, then classes it by the
        // standard noise lists or by the flags of the study's renamed noise identifiers; it can be
        // both military and civil.
        std::string noiseId = oldNoiseId;
        if (const ChangeItem* renamed = LastChangeOf(m_context.changes[kNpdChanges], noiseId.c_str()))
            noiseId = renamed->GetSlot(kChangeNewId);
        const auto* study = static_cast<const ConvPairItem*>(m_lists.RenamedNoiseIds.FindText(noiseId.c_str()));
        const bool military = HasKey(m_context.standard.StdMilNoiseIds, noiseId) ||
                              (study != nullptr && study->GetFlag(kNoiseMilitary) != 0);
        const bool civil = HasKey(m_context.standard.StdCivilNoiseIds, noiseId) ||
                           (study != nullptr && study->GetFlag(kNoiseCivil) != 0);
        const bool militaryAirplane = standard.GetFlag(kStdMilitary) != 0;
        // A noise identifier of neither kind leaves the conversion without a table flag and the
        // new identifier in no aircraft list; ResolveRecord has already taken the candidate out of
        // the civil list.
        if (!military && !civil) return;
        // The target is military only when both the noise identifier and the standard aircraft are
        // military. For example, a military noise identifier on a civil standard aircraft goes
        // civil and gets a civil copy of its noise data.
        const int target = military && militaryAirplane ? kConvToMilitary : kConvToCivil;
        conversion.SetFlag(target, 1);
        change.SetFlag(target, 1);
        if (target == kConvToMilitary) {
            AddKey(m_new.MilitaryAircraftIds, newId);
            RemoveKey(m_new.MilitaryAircraftIds, candidate);
            RemoveKey(m_new.CivilAircraftIds, candidate);
            return;
        }
        // Here military means a civil standard aircraft with military noise data; a military
        // standard aircraft with only civil noise data instead marks the candidate in
        // SubstitutedAircraft.
        if (military) {
            GiveCivilNoiseId(conversion.GetSlot(kConvStandardId), noiseId, newId);
        } else if (militaryAirplane) {
            AddKey(m_lists.aircraft.SubstitutedAircraft, candidate);
        }
        RemoveKey(m_new.CivilAircraftIds, candidate);
        AddKey(m_new.CivilAircraftIds, newId);
        // The candidate stays in the military list when the noise identifier is military.
        if (!military) RemoveKey(m_new.MilitaryAircraftIds, candidate);
    }

    // A civil aircraft of a military noise identifier gets a civil copy of its noise data.
    void GiveCivilNoiseId(const std::string& id, const std::string& noiseId, const std::string& newId) {
        Notify("The noise identifier for this aircraft is of type \"NOISEMAP\".\n"
               "Please select OK to rename the identifier. The associated\n"
               "records will be written to npd_curv.dbf and nois_grp.dbf.");
        // The noise dialog is not given the _N proposal; without an answer, the proposal is made
        // free of standard and study noise identifiers.
        const std::string proposal = AutomaticName(noiseId, kNoiseSuffix);
        std::optional<std::string> answer;
        if (m_context.identifiers != nullptr)
            answer = m_context.identifiers->AskNoiseId(m_context.standard, m_lists.RenamedNoiseIds);
        const std::string newNoiseId = answer ? UpperCaseText(*answer) : FreeNoiseId(proposal);
        m_text += "\tThe noise identifier '" + noiseId + "' was renamed '" + newNoiseId + "' for the identifier '" +
                  newId + "'.\n";
        // The old aircraft identifier held in kConvStandardId keys this item;
        // AircraftTableConverter::BringNoiseIdForward reads it to write the new noise identifier
        // into the civil aircraft record.
        auto* added = new ConvPairItem(id.c_str(), m_lists.StdIdsAdded);
        added->SetSlot(kAddedNoiseId, newNoiseId.c_str());
        added->SetSlot(kAddedMilitaryNoiseId, noiseId.c_str());
        added->SetFlag(1, 1);
        added->SetFlag(kAddedTakesNoiseId, 1);
        // Registering the new noise identifier keeps FreeNoiseId from handing it out again and
        // lets SortByNoise class it as civil.
        auto* renamed = new ConvPairItem(newNoiseId.c_str(), m_lists.RenamedNoiseIds);
        renamed->SetSlot(kCopiedNoiseId, noiseId.c_str());
        renamed->SetFlag(kNoiseCivil, 1);
        renamed->SetFlag(kNoiseToBeCopied, 1);
    }

    std::string FreeNoiseId(const std::string& name) const {
        const StandardLists& standard = m_context.standard;
        return FreeName(name, kSuffixLength, [&](const std::string& id) {
            return HasKey(standard.StdCivilNoiseIds, id) || HasKey(standard.StdMilNoiseIds, id) ||
                   HasKey(m_lists.RenamedNoiseIds, id);
        });
    }

    // Pass 2: the study's civil aircraft whose identifiers named standard aircraft since removed.
    void RenameRemovedStandardIds() {
        // Walks the old header's civil aircraft; one named in either removed list and not already
        // converted by pass 1 gets a new name.
        const core::SortedKeyArray& studyIds = m_context.oldHeader.CivilAircraftIds;
        for (int i = 0; i < studyIds.GetCount(); ++i) {
            const std::string id = studyIds.GetAt(i)->TextKey() != nullptr ? studyIds.GetAt(i)->TextKey() : "";
            const bool civil = HasKey(m_lists.deleted[kRemovedCivil], id);
            const bool military = HasKey(m_lists.deleted[kRemovedMilitary], id);
            if (HasKey(m_lists.aircraft.AircraftConversionList, id) || (!civil && !military)) continue;
            std::string newId;
            // Uses the choice stored by pass 1's question, or the value the lists already held if
            // no clash asked it.
            if (m_lists.AutoRenameProfiles == 1) {
                newId = FreeAircraftId(AutomaticName(id, kAircraftSuffix, true));
            } else {
                Notify("The identifier " + id + kMatchesStandard + "Select OK to rename the identifier.");
                newId = AskAircraftId(id);
            }
            auto* conversion = AddConversion(id, newId);
            conversion->SetFlag(kConvReplacedRemoved, 1);
            // An identifier in both removed lists is moved in both the military and the civil
            // list, and its conversion carries both flags.
            if (military) MoveId(m_new.MilitaryAircraftIds, id, newId, *conversion, kConvToMilitary);
            if (civil) MoveId(m_new.CivilAircraftIds, id, newId, *conversion, kConvToCivil);
            LogChange(id, newId);
        }
    }

    void MoveId(core::SortedKeyArray& list, const std::string& id, const std::string& newId, ConvListItem& conversion,
                int flag) {
        conversion.SetFlag(flag, 1);
        RemoveKey(list, id);
        AddKey(list, newId);
    }

    // Pass 3: the study's substitutions the standard data removed, replaced by an aircraft.
    void ReplaceRemovedSubstitutions() {
        // Maps each old substitution not yet converted to the replacement identifier named by the
        // removed-substitution change list; substitutions without such a change are left alone.
        const core::SortedKeyArray& studyIds = m_context.oldHeader.SubstitutionIds;
        for (int i = 0; i < studyIds.GetCount(); ++i) {
            const char* key = studyIds.GetAt(i)->TextKey();
            const std::string id = key != nullptr ? key : "";
            if (HasKey(m_lists.aircraft.AircraftConversionList, id)) continue;
            const ChangeItem* removed = LastChangeOf(m_context.changes[kRemovedSubstitutions], id.c_str());
            if (removed == nullptr) continue;
            const std::string replacement = removed->GetSlot(kChangeNewId);
            // When the replacement is a standard name that pass 1 renamed away from a study
            // aircraft, the substitution follows that aircraft's new name and is flagged as a
            // substitution only.
            if (const std::optional<std::string> renamed = RenamedReplacement(replacement)) {
                m_text += "\tThe identifier '" + id + "' is a deleted substitution.\n\tIt was replaced with '" +
                          replacement + "' which was renamed '" + *renamed + "'.\n";
                ++m_counted;
                AddConversion(id, *renamed)->SetFlag(kConvIsSubstitution, 1);
                AddKeyOnce(m_new.CivilAircraftIds, *renamed);
                continue;
            }
            // Otherwise the replacement identifier itself is used and added once to the civil
            // list.
            auto* conversion = AddConversion(id, replacement);
            conversion->SetFlag(kConvIsSubstitution, 1);
            conversion->SetFlag(kConvReplacedRemoved, 1);
            m_text += "\tThe identifier '" + id + "' was replaced with '" + replacement + "'.\n";
            ++m_counted;
            AddKeyOnce(m_new.CivilAircraftIds, replacement);
        }
    }

    // The name a clash gave the aircraft the change list renames to `replacement`.
    std::optional<std::string> RenamedReplacement(const std::string& replacement) const {
        // Scans every aircraft change whose new identifier is the replacement and returns the new
        // name of the first one whose old identifier pass 1 renamed. For example, if the changes
        // rename A to B and pass 1 renamed the study's A because B is standard, a removed
        // substitution replaced by B takes A's new name.
        const core::SortedKeyArray& changes = m_context.changes[kAircraftChanges];
        for (int i = 0; i < changes.GetCount(); ++i) {
            const auto* change = static_cast<const ChangeItem*>(changes.GetAt(i));
            if (change->TextKey() == nullptr || replacement != change->GetSlot(kChangeNewId)) continue;
            const ConvListItem* conversion = FindConversion(m_lists.aircraft.AircraftConversionList, change->TextKey());
            if (conversion != nullptr && conversion->GetFlag(kConvRenamedAircraft) != 0)
                return std::string(conversion->GetSlot(kConvNewId));
        }
        return std::nullopt;
    }

    ConvListItem* AddConversion(const std::string& id, const std::string& newId) {
        // Keyed by the old identifier, which kConvStandardId also holds; later lookups by that
        // identifier, here and in the table converters, find this item.
        auto* conversion = new ConvListItem(id.c_str(), m_lists.aircraft.AircraftConversionList);
        conversion->SetSlot(kConvStandardId, id.c_str());
        conversion->SetSlot(kConvNewId, newId.c_str());
        return conversion;
    }

    void LogChange(const std::string& id, const std::string& newId) {
        m_text += "\tThe identifier '" + id + "' was changed to '" + newId + "'.\n";
        ++m_counted;
    }

    const ConversionStepContext& m_context;
    ConverterLists& m_lists;
    StudyConversionMaps& m_new;
    std::string m_table;
    bool m_substitutions;
    std::string m_text;
    int m_counted = 0;
};

}  // namespace

int ResolveStandardAircraftClashes(const ConversionStepContext& context, const std::string& table) {
    // State that must last between the aircraft call and the substitution call is kept in the
    // context's lists, not in the resolver.
    return ClashResolver(context, table).Run();
}

}  // namespace apx::conversion
