#pragma once
// The key index of a table document: a binary search tree of typed records ordered by their
// keys compared without regard to case, with exact lookup, search by a key pattern in which
// the key wildcard matches any character, listing in key order, and a rebuild into a
// balanced tree when a measure of degeneration, tested every 32 changes, calls for one.
// The tree owns its records.
#include <cstdint>
#include <vector>

#include "apx/core/tables/dbf_record.h"
#include "platform/base/cstring.h"

namespace apx::core {

// Keys compared byte by byte with letters as lower case: <0, 0 or >0.
int CompareKeys(const char* a, const char* b);
// The key up to its first wildcard; the result is that position, or the key's length.
int GetKeyPrefix(const CString& key, CString& prefix);
// Same length, and at every position a wildcard in the pattern or equal characters
// ignoring case. False for a null key.
bool MatchKeyPattern(const char* pattern, const char* key);
// Every character of the mask but the wildcard replaces the key's at its position.
void ApplyKeyMask(const CString& mask, CString& key);
// dst receives its own copy of src.
inline void CopyText(CString& dst, const CString& src) { dst = CString(src.str()); }

class RecordKeyTree {
public:
    static constexpr int kChangePeriod = 32;
    static constexpr int kMinRebuildSize = 32;
    static constexpr float kDefaultThreshold = 0.25f;
    // The threshold of the periodic test; bulk renames raise it to 2.0 for their duration.
    static float GetThreshold();
    static void SetThreshold(float threshold);

    RecordKeyTree() = default;
    ~RecordKeyTree() { DeleteAll(); }
    RecordKeyTree(const RecordKeyTree&) = delete;
    RecordKeyTree& operator=(const RecordKeyTree&) = delete;

    bool Lookup(const char* key, CDbfObj*& out) const;
    // The record, or null (tree unchanged) when its key is there already; the caller then
    // deletes the record.
    CDbfObj* Insert(CDbfObj* record);
    // Unlinks the record with this record's key and returns it, not deleted; null if none.
    CDbfObj* Remove(const CDbfObj* record);
    int GetAll(std::vector<CDbfObj*>& out) const;
    int FindMatches(const char* pattern, std::vector<CDbfObj*>& out) const;
    bool HasMatch(const char* pattern) const;
    void DeleteAll();
    void Rebalance(float threshold);

    int GetNodeCount() const { return m_nodeCount; }
    int GetChangeCount() const { return m_changeCount; }
    // The record at the top of the tree; null when empty.
    const CDbfObj* GetRootRecord() const;

private:
    struct Node;
    // The link that holds the node with this key, or the empty link where it would go.
    Node** FindLink(const char* key) const;
    void NoteChange();
    // In-order collection with pruning; with a null out it stops at the first match.
    void CollectMatches(Node* start, const char* pattern, std::vector<CDbfObj*>* out,
                        bool* found) const;
    Node* StartOfPrefix(const CString& prefix) const;
    static Node* BuildBalanced(std::vector<Node*>& nodes, int first, int last);

    int m_nodeCount = 0;
    int m_changeCount = 0;
    Node* m_root = nullptr;
};

}  // namespace apx::core
