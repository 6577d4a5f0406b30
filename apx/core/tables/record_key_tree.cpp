/*
 * A binary search tree of record pointers ordered by case-blind key comparison. FindLink returns
 * either the link holding an equal key or the empty link where that key would hang, and Lookup,
 * Insert and Remove all go through it. Every insert or removal counts as a change, and each 32nd
 * change asks Rebalance for a rebuild; all trees share the threshold for that test. Pattern
 * searches start at the topmost node carrying the pattern's fixed prefix and walk in key order
 * from there. DeleteAll, which the destructor calls, deletes the records as well as the nodes.
 */
#include "apx/core/tables/record_key_tree.h"

#include <cctype>
#include <cstring>

namespace apx::core {
namespace {

// One value for every tree in the process, not one per tree.
float g_threshold = RecordKeyTree::kDefaultThreshold;

// The cast avoids passing a negative char to tolower.
int Lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

// The first n characters compared without regard to case.
int CompareKeysN(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const int d = Lower(a[i]) - Lower(b[i]);
        // Stopping at a NUL in `a` (with d == 0, so `b` ends there too) keeps the loop from
        // reading past either text.
        if (d != 0 || a[i] == '\0') return d;
    }
    return 0;
}

// An empty pattern also counts as all wildcards.
bool IsAllWildcards(const char* pattern) {
    for (const char* p = pattern; *p; ++p)
        if (*p != kKeyWildcard) return false;
    return true;
}

}  // namespace

struct RecordKeyTree::Node {
    CDbfObj* record;
    Node* left = nullptr;
    Node* right = nullptr;
    const char* Key() const { return record->GetKey(); }
};

// Counting the terminator makes a proper prefix sort lower: "AB" before "ABC".
int CompareKeys(const char* a, const char* b) {
    return CompareKeysN(a, b, std::strlen(a) + 1);
}

// Find gives -1 when there is no wildcard, so the whole key is the prefix. "AB" followed by two
// wildcards gives "AB" and 2.
int GetKeyPrefix(const CString& key, CString& prefix) {
    const int end = key.Find(kKeyWildcard);
    const int length = end < 0 ? key.GetLength() : end;
    prefix = key.Left(length);
    return length;
}

bool MatchKeyPattern(const char* pattern, const char* key) {
    // The tree holds keys unique ignoring case, so a pattern matches in either case.
    if (key == nullptr || std::strlen(pattern) != std::strlen(key)) return false;
    for (; *pattern; ++pattern, ++key)
        if (*pattern != kKeyWildcard && Lower(*pattern) != Lower(*key)) return false;
    return true;
}

// Mask positions beyond the key's length are ignored, and the key's length never changes.
void ApplyKeyMask(const CString& mask, CString& key) {
    for (int i = 0; i < key.GetLength() && i < mask.GetLength(); ++i)
        if (mask[i] != kKeyWildcard) key.SetAt(i, mask[i]);
}

float RecordKeyTree::GetThreshold() { return g_threshold; }
void RecordKeyTree::SetThreshold(float threshold) { g_threshold = threshold; }

// The const_cast lets this const search hand Insert and Remove a writable link. A negative
// comparison means the node's key is lower, so the search goes right.
RecordKeyTree::Node** RecordKeyTree::FindLink(const char* key) const {
    Node** link = const_cast<Node**>(&m_root);
    while (*link != nullptr) {
        const int c = CompareKeys((*link)->Key(), key);
        if (c == 0) break;
        link = c < 0 ? &(*link)->right : &(*link)->left;
    }
    return link;
}

bool RecordKeyTree::Lookup(const char* key, CDbfObj*& out) const {
    Node* node = *FindLink(key);
    out = node ? node->record : nullptr;
    return node != nullptr;
}

// Keys differing only in case collide, so "abc" is refused when "ABC" is present.
CDbfObj* RecordKeyTree::Insert(CDbfObj* record) {
    Node** link = FindLink(record->GetKey());
    if (*link != nullptr) return nullptr;
    *link = new Node{record};
    ++m_nodeCount;
    NoteChange();
    return record;
}

// Finds the node by key, so the record returned may be a different object from the argument.
CDbfObj* RecordKeyTree::Remove(const CDbfObj* record) {
    Node** link = FindLink(record->GetKey());
    Node* node = *link;
    if (node == nullptr) return nullptr;
    CDbfObj* removed = node->record;
    if (node->left == nullptr) {
        *link = node->right;
    } else if (node->right == nullptr) {
        *link = node->left;
    } else {
        // The in-order successor gives its record to this node and goes in its place.
        Node** successorLink = &node->right;
        while ((*successorLink)->left != nullptr) successorLink = &(*successorLink)->left;
        Node* successor = *successorLink;
        node->record = successor->record;
        *successorLink = successor->right;
        // From here `node` names the unlinked successor, so the delete below frees it. The
        // original node stays in the tree holding the successor's record.
        node = successor;
    }
    delete node;
    --m_nodeCount;
    NoteChange();
    return removed;
}

// Rebalance may decline. The count is reset only when it rebuilds, so the next test comes 32
// changes later either way.
void RecordKeyTree::NoteChange() {
    ++m_changeCount;
    if (m_changeCount % kChangePeriod == 0) Rebalance(g_threshold);
}

// An explicit stack gives ascending key order without recursion, which matters because a
// degenerate tree can be as deep as its node count.
int RecordKeyTree::GetAll(std::vector<CDbfObj*>& out) const {
    out.clear();
    out.reserve(static_cast<std::size_t>(m_nodeCount));
    std::vector<Node*> stack;
    for (Node* node = m_root; node != nullptr || !stack.empty();) {
        for (; node != nullptr; node = node->left) stack.push_back(node);
        node = stack.back();
        stack.pop_back();
        out.push_back(node->record);
        node = node->right;
    }
    return static_cast<int>(out.size());
}

// The keys sharing a prefix form one contiguous range, so the first node met inside that range is
// their common ancestor and its subtree holds them all. The result is null when no key has the
// prefix.
RecordKeyTree::Node* RecordKeyTree::StartOfPrefix(const CString& prefix) const {
    const auto length = static_cast<std::size_t>(prefix.GetLength());
    Node* node = m_root;
    while (node != nullptr) {
        const int c = CompareKeysN(prefix, node->Key(), length);
        if (c == 0) return node;
        node = c > 0 ? node->right : node->left;
    }
    return nullptr;
}

void RecordKeyTree::CollectMatches(Node* start, const char* pattern, std::vector<CDbfObj*>* out,
                                   bool* found) const {
    const std::size_t patternLength = std::strlen(pattern);
    const char* firstWildcard = std::strchr(pattern, kKeyWildcard);
    const std::size_t fixedRun = firstWildcard ? firstWildcard - pattern : patternLength;
    auto sameLength = [&](const Node* n) { return std::strlen(n->Key()) == patternLength; };
    // Pruning: lower keys can only match when the pattern is not above this key; higher
    // ones only when the key's leading characters are not above the pattern's fixed run.
    auto visitLeft = [&](const Node* n) {
        return sameLength(n) && CompareKeys(pattern, n->Key()) <= 0;
    };
    auto visitRight = [&](const Node* n) {
        return sameLength(n) && CompareKeysN(pattern, n->Key(), fixedRun) >= 0;
    };
    std::vector<Node*> stack;
    for (Node* node = start; node != nullptr || !stack.empty();) {
        for (; node != nullptr; node = visitLeft(node) ? node->left : nullptr)
            stack.push_back(node);
        node = stack.back();
        stack.pop_back();
        const bool matched = MatchKeyPattern(pattern, node->Key());
        if (matched) {
            *found = true;
            if (out == nullptr) return;
            out->push_back(node->record);
        }
        // After a match the right side is always walked. With a null out, the walk ends at the
        // first match.
        node = matched || visitRight(node) ? node->right : nullptr;
    }
}

int RecordKeyTree::FindMatches(const char* pattern, std::vector<CDbfObj*>& out) const {
    out.clear();
    // This returns every record whatever its key length, unlike the matching below, which needs
    // equal lengths.
    if (IsAllWildcards(pattern)) return GetAll(out);
    CString prefix;
    GetKeyPrefix(pattern, prefix);
    // A pattern that starts with a wildcard searches from the root. A null start leaves the walk
    // empty.
    Node* start = prefix.IsEmpty() ? m_root : StartOfPrefix(prefix);
    bool found = false;
    CollectMatches(start, pattern, &out, &found);
    return static_cast<int>(out.size());
}

// Unlike FindMatches, an all-wildcard pattern is matched here, so it is true only when some key
// has the pattern's length.
bool RecordKeyTree::HasMatch(const char* pattern) const {
    CString prefix;
    GetKeyPrefix(pattern, prefix);
    Node* start = prefix.IsEmpty() ? m_root : StartOfPrefix(prefix);
    bool found = false;
    CollectMatches(start, pattern, nullptr, &found);
    return found;
}

void RecordKeyTree::DeleteAll() {
    std::vector<Node*> stack;
    if (m_root != nullptr) stack.push_back(m_root);
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        if (node->left) stack.push_back(node->left);
        if (node->right) stack.push_back(node->right);
        delete node->record;
        delete node;
    }
    m_root = nullptr;
    m_nodeCount = 0;
    m_changeCount = 0;
}

// The middle of each range becomes the subtree root. For 7 nodes, index 3 is the root with
// children at indices 1 and 5.
RecordKeyTree::Node* RecordKeyTree::BuildBalanced(std::vector<Node*>& nodes, int first, int last) {
    if (first > last) return nullptr;
    const int mid = (first + last) / 2;
    Node* node = nodes[static_cast<std::size_t>(mid)];
    node->left = BuildBalanced(nodes, first, mid - 1);
    node->right = BuildBalanced(nodes, mid + 1, last);
    return node;
}

void RecordKeyTree::Rebalance(float threshold) {
    const int n = m_nodeCount;
    // Trees under 32 nodes are never rebuilt, whatever the threshold.
    if (n < kMinRebuildSize) return;
    std::vector<Node*> nodes;
    nodes.reserve(static_cast<std::size_t>(n));
    std::vector<Node*> stack;
    int oneChild = 0;
    for (Node* node = m_root; node != nullptr || !stack.empty();) {
        for (; node != nullptr; node = node->left) stack.push_back(node);
        node = stack.back();
        stack.pop_back();
        nodes.push_back(node);
        if ((node->left == nullptr) != (node->right == nullptr)) ++oneChild;
        node = node->right;
    }
    // c: the nodes beyond the largest complete tree (2^k - 1 nodes) that n can fill.
    int c = n;
    // For n = 40, subtracting 1, 2, 4, 8 and 16 leaves c = 9; the next power, 32, is above 9, so
    // the loop stops.
    for (int power = 1; c >= power; power *= 2) c -= power;
    // With n = 40, c = 9 and 14 one-child nodes, r = (14 - 4) / 31 ≈ 0.32, which reaches 0.25 and
    // causes a rebuild. Since at most n - 1 nodes have one child, r stays under 1.5, so a
    // threshold of 2.0 never rebuilds.
    const float r = static_cast<float>(oneChild - c / 2) / static_cast<float>(n - c);
    if (threshold > r) return;
    m_root = BuildBalanced(nodes, 0, n - 1);
    // Only a rebuild restarts the change count.
    m_changeCount = 0;
}

const CDbfObj* RecordKeyTree::GetRootRecord() const { return m_root ? m_root->record : nullptr; }

}  // namespace apx::core
