#pragma once
// The rows that hang on copied records in the tables a paste copies along (an airplane's
// profiles, steps, flaps and thrust rows; a track's segments), read when the records were
// copied: a paste stores them as they were then, after a Cut deleted them or in another
// study, and never the rows another record of the same key has there.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apx/core/tables/dbf_record.h"

namespace apx::app {

class RecordFamily {
public:
    // The table of this document class was read (it may hold no row of the records).
    void AddTable(const std::string& docClass);
    // A row of the table, by its key as the table's index holds it; a key given again is
    // kept once. The row is linked to no stored record.
    void AddRow(const std::string& docClass, const std::string& key,
                std::unique_ptr<core::CTDbfObj> row);
    bool HoldsTable(const std::string& docClass) const;
    // The rows of the table whose keys match the key pattern, in key order.
    std::vector<const core::CTDbfObj*> Matching(const std::string& docClass,
                                                const char* pattern) const;
    void Clear() { m_tables.clear(); }

private:
    struct Ordered {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using Rows = std::map<std::string, std::unique_ptr<core::CTDbfObj>, Ordered>;
    std::map<std::string, Rows> m_tables;
};

}  // namespace apx::app
