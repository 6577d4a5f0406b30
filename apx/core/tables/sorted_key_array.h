#pragma once
// The lightweight ordered index: a growable array of pointers to reference-counted items,
// each owning a key that is a double ('D'), a 32-bit integer ('L') or a text ('S'). Kept in
// ascending key order with binary search, or in insertion order when unsorted. An item may
// sit in several arrays; each array holds one reference and the array that releases the
// last one deletes the item. Items must therefore be made with new.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace apx::core {

class SortedKeyArray;

class SortedKeyItem {
public:
    // No key, reference count 0.
    SortedKeyItem() = default;
    // The key is an owned copy of the text; no key for a null or empty text.
    explicit SortedKeyItem(const char* text);
    // As above, then added to the array (which takes the first reference).
    SortedKeyItem(const char* text, SortedKeyArray* array);
    // Derived items (nested items, grid records, converter rows) are deleted through this.
    virtual ~SortedKeyItem() = default;

    SortedKeyItem(const SortedKeyItem&) = delete;
    SortedKeyItem& operator=(const SortedKeyItem&) = delete;

    // The key in the machine's binary form (a NUL-terminated text for 'S'); null: no key.
    const void* Key() const { return m_key ? m_key->data() : nullptr; }
    const char* TextKey() const { return m_key ? m_key->c_str() : nullptr; }
    void SetTextKey(const char* text);
    void SetDoubleKey(double key);
    void SetLongKey(std::int32_t key);
    void ClearKey() { m_key.reset(); }

    // This item's key against key: -1, 0 or 1; -999 for an unknown key type. An item
    // without a key sorts before every key.
    int Compare(const void* key, char type) const;

    unsigned GetRefCount() const { return m_refCount; }

private:
    friend class SortedKeyArray;
    void AddRef() { ++m_refCount; }
    // Drops one reference and deletes the item when none is left.
    static void Release(SortedKeyItem* item);

    std::optional<std::string> m_key;
    // Wider than a byte: an item held by more than 255 arrays must not be freed early.
    std::uint32_t m_refCount = 0;
};

class SortedKeyArray {
public:
    explicit SortedKeyArray(int growBy = 10, bool bSorted = true, char keyType = 'S');
    ~SortedKeyArray() { Free(); }

    SortedKeyArray(const SortedKeyArray&) = delete;
    SortedKeyArray& operator=(const SortedKeyArray&) = delete;

    // Takes a reference and inserts in key order after equal keys (or appends when
    // unsorted). An item without a key makes the array unsorted for good. Returns the count.
    int Add(SortedKeyItem* item);
    // Stores the item at index, moving later slots up; takes no reference (Add does).
    // Grows when full; an index outside 0..count is refused.
    void InsertAt(int index, SortedKeyItem* item);
    // When full, adds grow-by slots. Returns the old capacity.
    int Grow();

    SortedKeyItem* Find(const void* key) const;
    SortedKeyItem* FindText(const char* text) const { return Find(text); }
    SortedKeyItem* BinarySearch(const void* key, int lo, int hi, int* pPos) const;

    SortedKeyItem* GetAt(int i) const;
    int GetCount() const { return m_count; }
    int GetCapacity() const { return static_cast<int>(m_slots.size()); }
    int GetGrowBy() const { return m_growBy; }
    bool IsSorted() const { return m_sorted; }
    char GetKeyType() const { return m_keyType; }
    int IndexOf(const SortedKeyItem* item) const;

    bool Remove(SortedKeyItem* item);
    bool RemoveAt(int i);
    // Releases every item; the slots stay.
    void RemoveAll();
    // Releases every item and frees the slots; capacity, grow-by and count become 0.
    void Free();

private:
    void ReleaseItems();

    std::vector<SortedKeyItem*> m_slots;  // capacity slots; those beyond the count are null
    int m_growBy;
    int m_count = 0;
    bool m_sorted;
    char m_keyType;
};

// An item carrying an inner array of plain items, released with the item.
class NestedKeyItem : public SortedKeyItem {
public:
    explicit NestedKeyItem(const char* text, int innerGrowBy = 10, bool innerSorted = true,
                           char innerKeyType = 'S')
        : SortedKeyItem(text), m_inner(innerGrowBy, innerSorted, innerKeyType) {}

    SortedKeyArray& Inner() { return m_inner; }
    const SortedKeyArray& Inner() const { return m_inner; }

private:
    SortedKeyArray m_inner;
};

}  // namespace apx::core
