#pragma once
// The item types of a study conversion's lists and the standard lists it builds from the
// system data: every standard aircraft identifier with its family, and the standard
// military and civil noise identifiers.
#include <array>
#include <cstdint>
#include <filesystem>

#include "apx/core/tables/sorted_key_array.h"

namespace apx::conversion {

// Identifiers of up to 12 characters.
inline constexpr int kIdWidth = 12;

// An item with identifier slots and byte flags, whose meaning each list gives. It files
// itself in its list at construction (after the items of an equal key; no key for an empty
// text, which leaves the list unsorted); an equal key already there is not looked for.
template <int Slots, int Flags>
class ConvItem : public core::SortedKeyItem {
public:
    ConvItem(const char* key, core::SortedKeyArray& list) : SortedKeyItem(key, &list) {}

    // Slot 1 to Slots; empty outside them.
    const char* GetSlot(int n) const { return InRange(n, Slots) ? m_slots[Index(n)].data() : ""; }
    // The identifier cut to 12 characters.
    void SetSlot(int n, const char* id) {
        if (!InRange(n, Slots)) return;
            // g++ 12 at -O2 reads a pair item's slot through the five-slot item's code and finds
            // it outside the object (-Warray-bounds); n is checked against Slots above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
        auto& slot = m_slots[Index(n)];
        slot.fill('\0');
        for (int i = 0; i < kIdWidth && id != nullptr && id[i] != '\0'; ++i)
            slot[static_cast<size_t>(i)] = id[i];
#pragma GCC diagnostic pop
    }
    // Flag 1 to Flags; 0 outside them.
    std::uint8_t GetFlag(int n) const { return InRange(n, Flags) ? m_flags[Index(n)] : 0; }
    void SetFlag(int n, std::uint8_t value) {
        if (InRange(n, Flags)) m_flags[Index(n)] = value;
    }

private:
    static bool InRange(int n, int count) { return n >= 1 && n <= count; }
    static size_t Index(int n) { return static_cast<size_t>(n - 1); }

    std::array<std::array<char, kIdWidth + 1>, Slots> m_slots{};
    std::array<std::uint8_t, Flags> m_flags{};
};

using ConvListItem = ConvItem<5, 8>;
using ConvPairItem = ConvItem<2, 4>;

// The flag a standard aircraft item has set (to 1): its system table.
enum StdAircraftFamily : int {
    kStdMilitary = 1,
    kStdCivil = 2,
    kStdHelicopter = 3,
    kStdSubstitution = 4
};

struct StandardLists {
    core::SortedKeyArray StdAircraftList;
    core::SortedKeyArray StdMilNoiseIds;
    core::SortedKeyArray StdCivilNoiseIds;
};

// Fills the three lists from the program's system data: one item per record of aircraft.dbf,
// acft_sub.dbf, milacft.dbf and helicopter.dbf (so an identifier of two tables has two
// items), then of milnois_grp.dbf and nois_grp.dbf. False after 'Cannot open "<path>"' when
// a table cannot be opened; the lists keep what was read before.
bool BuildStandardLists(const std::filesystem::path& programFolder, StandardLists& lists);

}  // namespace apx::conversion

namespace apx::conversion {

// A row of a system change table: keyed by its field 1, its fields 2, 3 and 4 in slots 1 to 3.
using ChangeItem = ConvItem<3, 1>;
// Slots of a change item in the aircraft and substitution change tables.
inline constexpr int kChangeNewId = 2;
inline constexpr int kChangeKind = 3;

// The seven change lists of the system data, in table order.
enum ChangeListIndex : int {
    kAircraftChanges = 0,
    kSubstitutionChanges = 1,
    kNpdChanges = 2,
    kNoiseIdChanges = 3,
    kRemovedSubstitutions = 4,
    kStdProfileIds = 6
};
struct ChangeLists {
    std::array<core::SortedKeyArray, 7> lists;
    core::SortedKeyArray& operator[](int i) { return lists[static_cast<size_t>(i)]; }
    const core::SortedKeyArray& operator[](int i) const { return lists[static_cast<size_t>(i)]; }
};

// The last item of the rename chain of `id` in a change list, whose slot kChangeNewId is
// the identifier `id` ends up with; null when the list has no item for it.
const ChangeItem* LastChangeOf(const core::SortedKeyArray& changes, const char* id);

class StudyConversionMaps;
// The aircraft lists of the new header from those of the old one through the change lists:
// civil aircraft renamed, moved to the military list by an entry of kind 'M', substitutions
// kept with the aircraft they stand for added to the civil list. False when an entry names
// a kind other than 'C' or 'M'.
bool BuildNewAircraftLists(const ChangeLists& changes, const StudyConversionMaps& old,
                           StudyConversionMaps& converted);
struct ConversionFolders;
// The helicopter list of the new header, which the previous header had none of: every
// helicopter of the converted study's helicopter table, and every one its cases' helicopter
// operations name that this table or the standard data hold, each once.
void ListStudyHelicopters(const ConversionFolders& folders, const core::SortedKeyArray& caseNames,
                          const StandardLists& standard, StudyConversionMaps& converted);
// The substitutions the system data removed taken off the new header's list.
void DropRemovedSubstitutions(const ChangeLists& changes, const StudyConversionMaps& old,
                              StudyConversionMaps& converted);

}  // namespace apx::conversion
