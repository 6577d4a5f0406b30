/*
 * Items keep an optional key string, holding either text or the raw bytes of a double or 32-bit
 * integer. Each array an item sits in holds one reference to it. Add finds the insert position
 * with quick checks against the last and first slots, then binary search, and InsertAt shifts the
 * later slots up. Every removal releases a reference, and the release that reaches zero deletes
 * the item. Find uses binary search only while the array stays sorted and scans linearly
 * otherwise.
 */
#include "apx/core/tables/sorted_key_array.h"

#include <algorithm>
#include <cstring>

namespace apx::core {
namespace {

template <typename T>
int CompareValues(const void* a, const void* b) {
    T x, y;
    // Copying out avoids reading a double or integer from string bytes that may not be aligned for
    // it.
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x < y ? -1 : (y < x ? 1 : 0);
}

}  // namespace

SortedKeyItem::SortedKeyItem(const char* text) { SetTextKey(text); }

SortedKeyItem::SortedKeyItem(const char* text, SortedKeyArray* array) : SortedKeyItem(text) {
    array->Add(this);
}

void SortedKeyItem::SetTextKey(const char* text) {
    // An empty text is treated the same as null: no key.
    if (text == nullptr || *text == '\0') m_key.reset();
    else m_key.emplace(text);
}

void SortedKeyItem::SetDoubleKey(double key) {
    m_key.emplace(reinterpret_cast<const char*>(&key), sizeof key);
}

void SortedKeyItem::SetLongKey(std::int32_t key) {
    m_key.emplace(reinterpret_cast<const char*>(&key), sizeof key);
}

int SortedKeyItem::Compare(const void* key, char type) const {
    // The type is checked before the key, so an unknown type gives -999 even for a keyless item.
    if (type != 'D' && type != 'L' && type != 'S') return -999;
    if (!m_key) return -1;
    switch (type) {
    case 'D': return CompareValues<double>(m_key->data(), key);
    case 'L': return CompareValues<std::int32_t>(m_key->data(), key);
    default: {
        const int c = std::strcmp(m_key->c_str(), static_cast<const char*>(key));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
}

void SortedKeyItem::Release(SortedKeyItem* item) {
    // The guard keeps the count from wrapping. An item never added (count 0) is deleted by its
    // first release.
    if (item->m_refCount > 0) --item->m_refCount;
    if (item->m_refCount == 0) delete item;
}

// A negative grow-by becomes 0, and the initial capacity equals the grow-by.
SortedKeyArray::SortedKeyArray(int growBy, bool bSorted, char keyType)
    : m_slots(static_cast<std::size_t>(std::max(growBy, 0)), nullptr),
      m_growBy(std::max(growBy, 0)),
      m_sorted(bSorted),
      m_keyType(keyType) {}

int SortedKeyArray::Add(SortedKeyItem* item) {
    if (item->Key() == nullptr) m_sorted = false;
    item->AddRef();
    int pos = m_count;
    if (m_sorted && m_count > 0) {
        const void* key = item->Key();
        // A positive result means the last item's key is above the new one. A key equal to or
        // above the last one is appended, which keeps equal keys in arrival order.
        if (m_slots[m_count - 1]->Compare(key, m_keyType) > 0) {
            if (m_slots[0]->Compare(key, m_keyType) > 0) {
                pos = 0;
            } else if (BinarySearch(key, 0, m_count - 1, &pos) != nullptr) {
                // Equal keys keep their order of arrival.
                while (pos < m_count && m_slots[pos]->Compare(key, m_keyType) == 0) ++pos;
            }
        }
    }
    InsertAt(pos, item);
    return m_count;
}

void SortedKeyArray::InsertAt(int index, SortedKeyItem* item) {
    if (index < 0 || index > m_count) return;
    Grow();
    // Grow has just made sure there is a slot past the count to shift into.
    std::move_backward(m_slots.begin() + index, m_slots.begin() + m_count,
                       m_slots.begin() + m_count + 1);
    m_slots[index] = item;
    ++m_count;
}

int SortedKeyArray::Grow() {
    const int old = GetCapacity();
    if (m_count == old) {
        // A freed array has grow-by 0; it still must make room rather than overrun.
        m_slots.resize(static_cast<std::size_t>(old + std::max(m_growBy, 1)), nullptr);
    }
    return old;
}

// The range must hold sorted slots with lo <= hi. A negative comparison means the slot's key is
// below the key, so the search goes right. When the key is missing and slot hi is above it, *pPos
// ends on the first slot above the key.
SortedKeyItem* SortedKeyArray::BinarySearch(const void* key, int lo, int hi, int* pPos) const {
    for (;;) {
        const int mid = (lo + hi) / 2;
        *pPos = mid;
        const int c = m_slots[mid]->Compare(key, m_keyType);
        if (c == 0) return m_slots[mid];
        if (lo >= hi) return nullptr;
        if (c < 0) lo = mid + 1;
        else hi = mid;
    }
}

SortedKeyItem* SortedKeyArray::Find(const void* key) const {
    if (m_count == 0 || key == nullptr) return nullptr;
    if (!m_sorted) {
        for (int i = 0; i < m_count; ++i)
            if (m_slots[i]->Compare(key, m_keyType) == 0) return m_slots[i];
        return nullptr;
    }
    // The middle slot is probed first and decides which half to search. A lone slot that differs
    // ends the search at once.
    const int mid = (m_count - 1) / 2;
    const int c = m_slots[mid]->Compare(key, m_keyType);
    if (c == 0) return m_slots[mid];
    if (m_count == 1) return nullptr;
    int pos = 0;
    return c < 0 ? BinarySearch(key, mid + 1, m_count - 1, &pos)
                 : BinarySearch(key, 0, mid, &pos);
}

SortedKeyItem* SortedKeyArray::GetAt(int i) const {
    return i >= 0 && i < m_count ? m_slots[i] : nullptr;
}

// Matches by pointer identity, not by key.
int SortedKeyArray::IndexOf(const SortedKeyItem* item) const {
    for (int i = 0; i < m_count; ++i)
        if (m_slots[i] == item) return i;
    return -1;
}

bool SortedKeyArray::Remove(SortedKeyItem* item) { return RemoveAt(IndexOf(item)); }

bool SortedKeyArray::RemoveAt(int i) {
    if (i < 0 || i >= m_count) return false;
    SortedKeyItem* item = m_slots[i];
    std::move(m_slots.begin() + i + 1, m_slots.begin() + m_count, m_slots.begin() + i);
    // Clearing the vacated slot keeps the slots beyond the count null.
    m_slots[--m_count] = nullptr;
    SortedKeyItem::Release(item);
    return true;
}

void SortedKeyArray::ReleaseItems() {
    // Detach first: releasing may delete items that hold arrays of their own.
    std::vector<SortedKeyItem*> items(m_slots.begin(), m_slots.begin() + m_count);
    std::fill(m_slots.begin(), m_slots.end(), nullptr);
    m_count = 0;
    for (SortedKeyItem* item : items) SortedKeyItem::Release(item);
}

void SortedKeyArray::RemoveAll() { ReleaseItems(); }

void SortedKeyArray::Free() {
    ReleaseItems();
    m_slots.clear();
    m_slots.shrink_to_fit();
    // A grow-by of 0 still lets Grow add one slot at a time.
    m_growBy = 0;
}

}  // namespace apx::core
