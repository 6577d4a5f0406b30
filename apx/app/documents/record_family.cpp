/*
 * Stores copied rows by document class, each class's rows in a map ordered by CompareKeys, and
 * answers key-pattern queries over them. The family owns every row through unique_ptr until Clear
 * or its destruction.
 */
#include "apx/app/documents/record_family.h"

#include "apx/core/tables/record_key_tree.h"

namespace apx::app {

// The index's order: letters compared as lower case.
bool RecordFamily::Ordered::operator()(const std::string& a, const std::string& b) const {
    return core::CompareKeys(a.c_str(), b.c_str()) < 0;
}

// operator[] makes an empty row map, so HoldsTable is true for this class even if no row is added.
void RecordFamily::AddTable(const std::string& docClass) { m_tables[docClass]; }

void RecordFamily::AddRow(const std::string& docClass, const std::string& key,
                          std::unique_ptr<core::CTDbfObj> row) {
    // When the key is already present, emplace keeps the earlier row and the new one is destroyed.
    m_tables[docClass].emplace(key, std::move(row));
}

bool RecordFamily::HoldsTable(const std::string& docClass) const {
    return m_tables.count(docClass) != 0;
}

std::vector<const core::CTDbfObj*> RecordFamily::Matching(const std::string& docClass,
                                                          const char* pattern) const {
    std::vector<const core::CTDbfObj*> rows;
    const auto table = m_tables.find(docClass);
    // An unknown class or a null pattern gives an empty list.
    if (table == m_tables.end() || pattern == nullptr) return rows;
    for (const auto& [key, row] : table->second)
        if (core::MatchKeyPattern(pattern, key.c_str())) rows.push_back(row.get());
    return rows;
}

}  // namespace apx::app
