/*
 * Builds the converted study's header lists of aircraft, substitutions and helicopters. It draws
 * on the old header, the recorded change lists and the converted tables. LastChangeOf is the
 * shared lookup: it follows an identifier through a change list by each change's new identifier.
 * BuildNewAircraftLists fills the civil, military and substitution lists. DropRemovedSubstitutions
 * prunes the substitution list that BuildNewAircraftLists fills, so it has an effect only after
 * that call. ListStudyHelicopters reads the study's helicopter table and each case's helicopter
 * operations.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "apx/conversion/conversion_keys.h"
#include "apx/conversion/conversion_lists.h"
#include "apx/conversion/conversion_text.h"
#include "apx/conversion/study_conversion_maps.h"
#include "apx/conversion/table_conversion.h"
#include "apx/res/ids.h"

namespace apx::conversion {
namespace {

// A linear scan that compares each key as plain text.
bool Holds(const core::SortedKeyArray& list, const char* id) {
    for (int i = 0; i < list.GetCount(); ++i)
        if (std::string_view(list.GetAt(i)->TextKey()) == id) return true;
    return false;
}

// Adds an identifier without a duplicate check; callers that need one call Holds first.
void AddId(core::SortedKeyArray& list, const char* id) { new core::SortedKeyItem(id, &list); }

// Field 1 of every record of a table in the converted study; none when it cannot be read.
std::vector<std::string> FirstFields(const std::filesystem::path& table) {
    std::vector<std::string> ids;
    core::DbfFile file;
    if (!file.Open(core::DbfFile::kRead, table.c_str())) return ids;
    while (file.ReadNext())
        if (std::string id = FieldText(file, 1); !id.empty()) ids.push_back(std::move(id));
    file.Close();
    return ids;
}

bool IsStandardHelicopter(const core::SortedKeyArray& standard, const std::string& id) {
    for (int i = 0; i < standard.GetCount(); ++i) {
        const auto* item = static_cast<const ConvListItem*>(standard.GetAt(i));
        // A match needs both the identifier and the helicopter flag; items with no key are passed
        // over.
        if (item->TextKey() != nullptr && id == item->TextKey() &&
            item->GetFlag(kStdHelicopter) != 0)
            return true;
    }
    return false;
}

}  // namespace

const ChangeItem* LastChangeOf(const core::SortedKeyArray& changes, const char* id) {
    return static_cast<const ChangeItem*>(
        FollowRenameChain(changes, id, [](const core::SortedKeyItem& item) {
            // Each change names the next link of the chain through its new-identifier slot.
            return static_cast<const ChangeItem&>(item).GetSlot(kChangeNewId);
        }));
}

bool BuildNewAircraftLists(const ChangeLists& changes, const StudyConversionMaps& old,
                           StudyConversionMaps& converted) {
    const core::SortedKeyArray& aircraft = changes[kAircraftChanges];
    for (int i = 0; i < old.CivilAircraftIds.GetCount(); ++i) {
        const char* id = old.CivilAircraftIds.GetAt(i)->TextKey();
        const ChangeItem* change = LastChangeOf(aircraft, id);
        // An aircraft without changes stays civil under its own identifier.
        if (change == nullptr) {
            AddId(converted.CivilAircraftIds, id);
            continue;
        }
        // The first letter of the kind slot picks the list. Any other letter, including the one
        // from an empty slot, fails the build and leaves the lists partly filled.
        const char kind = change->GetSlot(kChangeKind)[0];
        if (kind != 'C' && kind != 'M') return false;
        AddId(kind == 'C' ? converted.CivilAircraftIds : converted.MilitaryAircraftIds,
              change->GetSlot(kChangeNewId));
    }
    // Substitutions are copied as they are. One with a change names, in its kind slot, the
    // aircraft it stands for, and that aircraft is made civil under its latest identifier.
    // Example: S1 standing for B7, which was renamed to B7X, adds B7X to the civil list once.
    for (int i = 0; i < old.SubstitutionIds.GetCount(); ++i) {
        const char* id = old.SubstitutionIds.GetAt(i)->TextKey();
        AddId(converted.SubstitutionIds, id);
        const ChangeItem* change = LastChangeOf(changes[kSubstitutionChanges], id);
        if (change == nullptr) continue;
        const char* standsFor = change->GetSlot(kChangeKind);
        const ChangeItem* renamed = LastChangeOf(aircraft, standsFor);
        const char* civil = renamed != nullptr ? renamed->GetSlot(kChangeNewId) : standsFor;
        if (!Holds(converted.CivilAircraftIds, civil)) AddId(converted.CivilAircraftIds, civil);
    }
    return true;
}

void DropRemovedSubstitutions(const ChangeLists& changes, const StudyConversionMaps& old,
                              StudyConversionMaps& converted) {
    for (int i = 0; i < old.SubstitutionIds.GetCount(); ++i) {
        const char* id = old.SubstitutionIds.GetAt(i)->TextKey();
        if (LastChangeOf(changes[kRemovedSubstitutions], id) == nullptr) continue;
        // Walks backwards so that RemoveAt does not shift an entry not yet checked; every copy of
        // the identifier is removed.
        for (int j = converted.SubstitutionIds.GetCount() - 1; j >= 0; --j)
            if (std::string_view(converted.SubstitutionIds.GetAt(j)->TextKey()) == id)
                converted.SubstitutionIds.RemoveAt(j);
    }
}

void ListStudyHelicopters(const ConversionFolders& folders, const core::SortedKeyArray& caseNames,
                          const StandardLists& standard, StudyConversionMaps& converted) {
    const std::string table = TemplateTableName(IDR_HELO_TEMPLATE);
    const std::vector<std::string> own = FirstFields(folders.newStudy / table);
    std::vector<std::string> ids = own;
    const std::string operations = TemplateTableName(IDR_HELICOPTER_FLIGHT_OPERATIONS);
    // A case whose paths cannot be built is skipped. An aircraft from an operation counts only if
    // it is in the study's own helicopter table or is a standard helicopter.
    for (int i = 0; i < caseNames.GetCount(); ++i)
        if (const auto paths = CaseTablePaths(folders, caseNames.GetAt(i)->TextKey(), operations))
            for (std::string& id : FirstFields(paths->newTable))
                if (std::ranges::find(own, id) != own.end() ||
                    IsStandardHelicopter(standard.StdAircraftList, id))
                    ids.push_back(std::move(id));
    // Identifiers that are seen twice, or are already listed, are added only once.
    for (const std::string& id : ids)
        if (!Holds(converted.HelicopterIds, id.c_str())) AddId(converted.HelicopterIds, id.c_str());
}

}  // namespace apx::conversion
