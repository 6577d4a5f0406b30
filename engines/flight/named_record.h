#pragma once
// The base of every record of the flight engine: a text key by which lists keep and find it.
#include <memory>
#include <string>
#include <string_view>

namespace apx::flight {

// Records are owned by the lists that hold them (shared ownership): a record lives while
// some list holds it, and taking it down lets go of every list it owns. Links between
// records that are not list holdings are plain pointers, so ownership never forms a cycle.
class NamedRecord : public std::enable_shared_from_this<NamedRecord> {
public:
    explicit NamedRecord(std::string_view key = {}) : key(key) {}
    NamedRecord(const NamedRecord&) = default;
    NamedRecord(NamedRecord&&) = default;
    NamedRecord& operator=(const NamedRecord&) = default;
    NamedRecord& operator=(NamedRecord&&) = default;
    virtual ~NamedRecord() = default;

    // Empty when the record was made from an empty or missing text: it has no key.
    std::string key;

    bool hasKey() const { return !key.empty(); }
};

}  // namespace apx::flight
