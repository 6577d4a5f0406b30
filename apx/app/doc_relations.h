#pragma once
// How every table depends on the others: the table that owns its records (parent), the
// tables it refers to and that are opened before it (servers), the tables that refer to it
// or that it owns and that are closed before it (clients, children), and the folders in
// which it may live (level flags). Classes are named, so that a relation can name a table
// family that is not linked into the program.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace apx::app {

// Level flags of a relation.
inline constexpr std::uint8_t kLevelStudy = 0x01;     // study folder or below
inline constexpr std::uint8_t kLevelStandard = 0x02;  // standard copy in the system data
inline constexpr std::uint8_t kLevelCase = 0x04;
inline constexpr std::uint8_t kLevelScenario = 0x08;  // scenario or output level
inline constexpr std::uint8_t kLevelUser = 0x80;      // user data

// The kinds by which related tables are collected.
enum RelationKind { kRelationParent = 0, kRelationServers = 1, kRelationChildren = 2, kRelationClients = 3 };

struct DocRelation {
    std::string docClass;
    std::string parent;  // empty: none
    std::vector<std::string> servers;
    std::vector<std::string> clients;
    std::vector<std::string> children;
    std::uint8_t levelFlags = 0;

    // The classes of one kind (servers, children or clients; the parent for kind 0).
    std::vector<std::string> ClassesOf(int kind) const;
};

// One row of the relation table; lists are comma-separated class names.
struct DocRelationRow {
    const char* docClass;
    const char* tableFile;
    const char* parent;
    const char* servers;
    const char* clients;
    const char* children;
    std::uint8_t levelFlags;
};

inline constexpr int kDocRelationCount = 58;
extern const std::array<DocRelationRow, kDocRelationCount> kDocRelationRows;

DocRelation MakeRelation(const DocRelationRow& row);
// The row of a document class, or null.
const DocRelationRow* FindRelationRow(const std::string& docClass);

// Table file name (exact case, as in the template strings) -> relation, in registration order.
class DocRelationMap {
public:
    void Add(const std::string& tableFile, DocRelation relation);
    const DocRelation* Find(const std::string& tableFile) const;
    // The first relation of that document class, with its table file when asked.
    const DocRelation* FindByClass(const std::string& docClass, std::string* tableFile = nullptr) const;
    int GetCount() const { return static_cast<int>(m_relations.size()); }
    const std::vector<std::pair<std::string, DocRelation>>& All() const { return m_relations; }
    void Clear() { m_relations.clear(); }

private:
    std::vector<std::pair<std::string, DocRelation>> m_relations;
};

}  // namespace apx::app
