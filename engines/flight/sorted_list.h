#pragma once
// The list that holds the flight engine's records: kept in key order (or in the order of
// insertion) and searched by key.
#include <cstddef>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engines/flight/named_record.h"

namespace apx::flight {

// Key types: 'S' text keys compared byte by byte as unsigned characters, 'L' whole-number
// and 'D' real keys compared by value. Returns <0, 0 or >0; any other key type gives -999,
// which never means equal.
int compareKeys(char keyType, std::string_view a, std::string_view b);

// Where a key was found, or the position at which it would be inserted.
struct KeySearch {
    bool found = false;
    size_t position = 0;
};

// Binary search over keys [0, count) of a list kept in key order; `keyAt(i)` gives the
// key at position i. With equal keys it lands on any one of them.
template <class KeyAt>
KeySearch searchKeys(char keyType, size_t count, std::string_view key, KeyAt keyAt) {
    size_t lo = 0, hi = count - 1;
    for (;;) {
        const size_t mid = (lo + hi) / 2;
        const int order = compareKeys(keyType, keyAt(mid), key);
        if (order == 0) return {true, mid};
        if (lo == hi) return {false, mid};
        if (order < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
}

template <class T>
class SortedList {
public:
    // A list with room for `capacity` records that grows by the same number when full.
    SortedList(int capacity, bool sorted, char keyType = 'S') { init(capacity, sorted, keyType); }
    SortedList(const SortedList&) = delete;
    SortedList& operator=(const SortedList&) = delete;
    SortedList(SortedList&&) noexcept = default;
    SortedList& operator=(SortedList&&) noexcept = default;

    void init(int capacity, bool sorted, char keyType) {
        items_.clear();
        capacity_ = capacity > 0 ? capacity : 0;
        growth_ = capacity_;
        sorted_ = sorted;
        keyType_ = keyType;
        items_.reserve(static_cast<size_t>(capacity_));
    }

    // Adds the record; a sorted list places it after every record whose key is not greater.
    void insert(std::shared_ptr<T> record) {
        if (!record) return;
        if (!record->hasKey()) sorted_ = false;  // for good: later inserts append
        if (items_.empty()) {
            place(0, std::move(record));
            return;
        }
        if (!sorted_ || compare(*items_.back(), record->key) <= 0) {
            place(items_.size(), std::move(record));
            return;
        }
        if (compare(*items_.front(), record->key) > 0) {
            place(0, std::move(record));
            return;
        }
        KeySearch at = search(record->key);
        if (at.found) {
            while (at.position < items_.size() && compare(*items_[at.position], record->key) == 0)
                ++at.position;
        }
        place(at.position, std::move(record));
    }
    // Adds a record that another list already holds.
    void insert(T& record) { insert(std::static_pointer_cast<T>(record.shared_from_this())); }

    // Places the record at `position` (later records move up); the list stops being sorted.
    bool insert_at(std::shared_ptr<T> record, int position) {
        if (!record || position < 0 || static_cast<size_t>(position) > items_.size()) return false;
        sorted_ = false;
        place(static_cast<size_t>(position), std::move(record));
        return true;
    }

    // Makes a record of kind U from `args` and adds it.
    template <class U = T, class... Args>
    U& emplace(Args&&... args) {
        auto record = std::make_shared<U>(std::forward<Args>(args)...);
        U& made = *record;
        insert(std::move(record));
        return made;
    }

    // The record with the key, or a new one made from the key and added.
    T& findOrCreate(std::string_view key) {
        if (T* found = find(key)) return *found;
        return emplace(key);
    }

    // The record with the key, or none. A missing key finds nothing.
    T* find(std::string_view key) const {
        if (items_.empty() || key.empty()) return nullptr;
        if (sorted_) {
            KeySearch at = search(key);
            return at.found ? items_[at.position].get() : nullptr;
        }
        for (const auto& record : items_)
            if (compare(*record, key) == 0) return record.get();
        return nullptr;
    }

    T* item(int index) const {
        return index >= 0 && static_cast<size_t>(index) < items_.size()
                   ? items_[static_cast<size_t>(index)].get()
                   : nullptr;
    }
    T* first() const { return items_.empty() ? nullptr : items_.front().get(); }
    T* last() const { return items_.empty() ? nullptr : items_.back().get(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    // Lets go of the record at `index` and closes the gap.
    bool remove_at(int index) {
        if (index < 0 || static_cast<size_t>(index) >= items_.size()) return false;
        items_.erase(items_.begin() + index);
        return true;
    }
    // Lets go of every record; the room stays until the list is taken down.
    void clear() { items_.clear(); }

    void set_sorted(bool sorted) { sorted_ = sorted; }
    bool sorted() const { return sorted_; }
    int capacity() const { return capacity_; }
    char keyType() const { return keyType_; }

    // Access for callers that know the record is there.
    T& operator[](size_t index) const { return *items_[index]; }
    T& front() const { return *items_.front(); }

    class iterator {
    public:
        using Inner = typename std::vector<std::shared_ptr<T>>::const_iterator;
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = T&;
        iterator() = default;
        explicit iterator(Inner at) : at_(at) {}
        T& operator*() const { return **at_; }
        T* operator->() const { return at_->get(); }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        iterator operator++(int) { return iterator(at_++); }
        bool operator==(const iterator&) const = default;

    private:
        Inner at_;
    };
    iterator begin() const { return iterator(items_.begin()); }
    iterator end() const { return iterator(items_.end()); }

private:
    int compare(const T& record, std::string_view key) const {
        return compareKeys(keyType_, record.key, key);
    }
    KeySearch search(std::string_view key) const {
        return searchKeys(keyType_, items_.size(), key,
                          [this](size_t i) -> std::string_view { return items_[i]->key; });
    }
    void place(size_t position, std::shared_ptr<T> record) {
        if (items_.size() == static_cast<size_t>(capacity_)) {
            capacity_ += growth_ > 0 ? growth_ : 1;
            items_.reserve(static_cast<size_t>(capacity_));
        }
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position), std::move(record));
    }

    std::vector<std::shared_ptr<T>> items_;
    int capacity_ = 0;
    int growth_ = 0;
    bool sorted_ = true;
    char keyType_ = 'S';
};

}  // namespace apx::flight
