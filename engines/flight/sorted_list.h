#pragma once
// The list that holds the flight engine's records: kept in key order (or in the order of
// insertion) and searched by key. Records that arrive out of key order wait in a search tree
// and are merged in when the list is next read in order, so that building a large list costs
// n log n rather than a move of the records behind each new one.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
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
        pending_ = Pending(KeyOrder{keyType});
        capacity_ = capacity > 0 ? capacity : 0;
        growth_ = capacity_;
        sorted_ = sorted;
        inKeyOrder_ = true;
        keyType_ = keyType;
        items_.reserve(static_cast<size_t>(capacity_));
    }

    // Adds the record; a sorted list places it after every record whose key is not greater.
    void insert(std::shared_ptr<T> record) {
        if (!record) return;
        if (!record->hasKey()) {
            settle();
            sorted_ = false;  // for good: later inserts append
        }
        makeRoom();
        if (defers()) {
            // A record that belongs at the end goes there; one that belongs before waits to
            // be merged in, which keeps equal keys in the order they came.
            if (pending_.empty() && (items_.empty() || compare(*items_.back(), record->key) <= 0))
                items_.push_back(std::move(record));
            else
                pending_.insert(std::move(record));
            return;
        }
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(insertPosition(record->key)),
                      std::move(record));
    }
    // Adds a record that another list already holds.
    void insert(T& record) { insert(std::static_pointer_cast<T>(record.shared_from_this())); }

    // Places the record at `position` (later records move up); the list stops being sorted.
    bool insert_at(std::shared_ptr<T> record, int position) {
        if (!record || position < 0 || static_cast<size_t>(position) > size()) return false;
        settle();
        sorted_ = false;
        makeRoom();
        items_.insert(items_.begin() + position, std::move(record));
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

    // The record with the key, or none. A missing key finds nothing; with equal keys a
    // sorted list gives the one its search lands on.
    T* find(std::string_view key) const {
        if (empty() || key.empty()) return nullptr;
        if (!pending_.empty()) {
            if (const auto held = soleHolder(key)) return *held;
            settle();  // equal keys: the search lands as it would on the whole list
        }
        if (sorted_) {
            KeySearch at = search(key);
            return at.found ? items_[at.position].get() : nullptr;
        }
        for (const auto& record : items_)
            if (compare(*record, key) == 0) return record.get();
        return nullptr;
    }

    T* item(int index) const {
        settle();
        return index >= 0 && static_cast<size_t>(index) < items_.size()
                   ? items_[static_cast<size_t>(index)].get()
                   : nullptr;
    }
    T* first() const { return empty() ? nullptr : &front(); }
    T* last() const {
        settle();
        return items_.empty() ? nullptr : items_.back().get();
    }
    size_t size() const { return items_.size() + pending_.size(); }
    bool empty() const { return items_.empty() && pending_.empty(); }

    // Lets go of the record at `index` and closes the gap.
    bool remove_at(int index) {
        settle();
        if (index < 0 || static_cast<size_t>(index) >= items_.size()) return false;
        items_.erase(items_.begin() + index);
        return true;
    }
    // Lets go of every record; the room stays until the list is taken down.
    void clear() {
        items_.clear();
        pending_.clear();
    }

    void set_sorted(bool sorted) {
        settle();
        // Records added while the list was unsorted may stand out of key order.
        if (sorted && !sorted_)
            inKeyOrder_ = std::is_sorted(items_.begin(), items_.end(), KeyOrder{keyType_});
        sorted_ = sorted;
    }
    bool sorted() const { return sorted_; }
    int capacity() const { return capacity_; }
    char keyType() const { return keyType_; }

    // Access for callers that know the record is there.
    T& operator[](size_t index) const {
        settle();
        return *items_[index];
    }
    T& front() const {
        settle();
        return *items_.front();
    }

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
    iterator begin() const {
        settle();
        return iterator(items_.begin());
    }
    iterator end() const {
        settle();
        return iterator(items_.end());
    }

private:
    // Key order for the records that wait to be merged in; searched by key as well.
    struct KeyOrder {
        using is_transparent = void;
        char keyType = 'S';
        bool operator()(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) const {
            return compareKeys(keyType, a->key, b->key) < 0;
        }
        bool operator()(const std::shared_ptr<T>& a, std::string_view b) const {
            return compareKeys(keyType, a->key, b) < 0;
        }
        bool operator()(std::string_view a, const std::shared_ptr<T>& b) const {
            return compareKeys(keyType, a, b->key) < 0;
        }
    };
    // A multiset keeps equal keys in the order they were inserted.
    using Pending = std::multiset<std::shared_ptr<T>, KeyOrder>;

    int compare(const T& record, std::string_view key) const {
        return compareKeys(keyType_, record.key, key);
    }
    KeySearch search(std::string_view key) const {
        return searchKeys(keyType_, items_.size(), key,
                          [this](size_t i) -> std::string_view { return items_[i]->key; });
    }

    // Whether inserts may wait to be merged: the list is sorted, its records stand in key
    // order, and its key type orders every pair of keys consistently (a real key may be
    // "nan", which equals every number).
    bool defers() const { return sorted_ && inKeyOrder_ && (keyType_ == 'S' || keyType_ == 'L'); }

    // Where a record with `key` enters the records in place: after every record whose key is
    // not greater, as a search of a list in key order finds it; at the end of an unsorted
    // list.
    size_t insertPosition(std::string_view key) const {
        if (items_.empty() || !sorted_ || compare(*items_.back(), key) <= 0) return items_.size();
        if (compare(*items_.front(), key) > 0) return 0;
        KeySearch at = search(key);
        if (at.found) {
            while (at.position < items_.size() && compare(*items_[at.position], key) == 0)
                ++at.position;
        }
        return at.position;
    }

    // The one record with `key` among those in place and those waiting; none when no record
    // or more than one has it.
    std::optional<T*> soleHolder(std::string_view key) const {
        const auto [from, to] = pending_.equal_range(key);
        const size_t waiting = from == to ? 0 : (std::next(from) == to ? 1 : 2);
        KeySearch at = items_.empty() ? KeySearch{} : search(key);
        const bool twiceInPlace =
            at.found &&
            ((at.position > 0 && compare(*items_[at.position - 1], key) == 0) ||
             (at.position + 1 < items_.size() && compare(*items_[at.position + 1], key) == 0));
        const size_t held = waiting + (at.found ? (twiceInPlace ? 2 : 1) : 0);
        if (held == 0) return nullptr;
        if (held > 1) return std::nullopt;
        return at.found ? items_[at.position].get() : from->get();
    }

    // Merges the waiting records in: each after the records in place with an equal key, as
    // inserting them one by one would have placed them.
    void settle() const {
        if (pending_.empty()) return;
        std::vector<std::shared_ptr<T>> merged;
        merged.reserve(std::max(items_.capacity(), size()));
        std::merge(std::make_move_iterator(items_.begin()), std::make_move_iterator(items_.end()),
                   pending_.begin(), pending_.end(), std::back_inserter(merged),
                   KeyOrder{keyType_});
        items_.swap(merged);
        pending_.clear();
    }

    // The room the list counts: it grows by its first size when full. The records
    // themselves live in storage that grows geometrically.
    void makeRoom() {
        if (size() == static_cast<size_t>(capacity_)) capacity_ += growth_ > 0 ? growth_ : 1;
    }

    // The records in list order, but for those that wait in `pending_` to be merged in
    // (only while the list defers its inserts). Merging changes nothing a caller sees.
    mutable std::vector<std::shared_ptr<T>> items_;
    mutable Pending pending_{KeyOrder{}};
    int capacity_ = 0;
    int growth_ = 0;
    bool sorted_ = true;
    bool inKeyOrder_ = true;
    char keyType_ = 'S';
};

}  // namespace apx::flight
