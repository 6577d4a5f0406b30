#include "apx/conversion/conversion_keys.h"
#include "apx/conversion/conversion_lists.h"
#include "apx/conversion/study_conversion_maps.h"

namespace apx::conversion {
namespace {

bool Holds(const core::SortedKeyArray& list, const char* id) {
    for (int i = 0; i < list.GetCount(); ++i)
        if (std::string_view(list.GetAt(i)->TextKey()) == id) return true;
    return false;
}

void AddId(core::SortedKeyArray& list, const char* id) { new core::SortedKeyItem(id, &list); }

}  // namespace

const ChangeItem* LastChangeOf(const core::SortedKeyArray& changes, const char* id) {
    return static_cast<const ChangeItem*>(FollowRenameChain(changes, id, [](const core::SortedKeyItem& item) {
        return static_cast<const ChangeItem&>(item).GetSlot(kChangeNewId);
    }));
}

bool BuildNewAircraftLists(const ChangeLists& changes, const StudyConversionMaps& old, StudyConversionMaps& converted) {
    const core::SortedKeyArray& aircraft = changes[kAircraftChanges];
    for (int i = 0; i < old.CivilAircraftIds.GetCount(); ++i) {
        const char* id = old.CivilAircraftIds.GetAt(i)->TextKey();
        const ChangeItem* change = LastChangeOf(aircraft, id);
        if (change == nullptr) {
            AddId(converted.CivilAircraftIds, id);
            continue;
        }
        const char kind = change->GetSlot(kChangeKind)[0];
        if (kind != 'C' && kind != 'M') return false;
        AddId(kind == 'C' ? converted.CivilAircraftIds : converted.MilitaryAircraftIds, change->GetSlot(kChangeNewId));
    }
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
        for (int j = converted.SubstitutionIds.GetCount() - 1; j >= 0; --j)
            if (std::string_view(converted.SubstitutionIds.GetAt(j)->TextKey()) == id)
                converted.SubstitutionIds.RemoveAt(j);
    }
}

}  // namespace apx::conversion
