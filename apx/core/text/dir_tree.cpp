/*
 * CDirTree mirrors a folder in memory: its path with a trailing separator, the child trees it
 * owns, and its file names. The tree is filled by AddDirPath, AddFilePath or Scan, then used to
 * create, copy, empty or remove those folders on disk. Name matching follows the drive's case
 * rule, found by the public constructor and handed down to every child. Depths are clamped to
 * 0..kMaxDepth: 1 means this folder only, and each level down passes one less. Disk changes check
 * that each folder lies inside the top folder of the call.
 */
#include "apx/core/text/dir_tree.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/safe_path.h"

namespace apx::core {
namespace {

// Negative depths become 0, which every operation refuses; depths above kMaxDepth are cut to it.
int clampDepth(int depth) { return std::clamp(depth, 0, CDirTree::kMaxDepth); }

// Folders and files are only changed inside `root`, resolving links on the way.
bool insideRoot(const CPathName& root, const CPathName& path) {
    return platform::isInside(root.SystemPath(), path.SystemPath());
}

// Creates `path` and, when needed, its missing parents, recording what it made.
bool ensureDirectory(const CPathName& path, std::vector<std::string>& made) {
    // A result of 1 means the folder already exists, and 0 ends in failure. Any other result leads
    // to an attempt to create it.
    int kind = path.IsDirectory();
    if (kind == 1) return true;
    if (kind == 0) return false;
    if (path.CreateDirectory()) {
        made.push_back(path.SystemPath());
        return true;
    }
    CPathName parent;
    // Parents are created only after a failure with ENOENT. Each made path is recorded after its
    // parents, so undoing the list in reverse removes children first.
    if (errno != ENOENT || !path.GetParent(parent) || !ensureDirectory(parent, made)) return false;
    if (!path.CreateDirectory()) return false;
    made.push_back(path.SystemPath());
    return true;
}

}  // namespace

// A path that is empty, or cannot be made absolute, leaves m_directory empty, and the other
// methods then refuse to work. If the drive's case rule cannot be told, names never match.
CDirTree::CDirTree(const char* directory) {
    CPathName path(directory);
    if (path.IsEmpty() || !path.MakeAbsolute()) return;
    path.AddTrailingSeparator();
    m_directory.AssignPath(path);
    CDrive drive(m_directory.GetData());
    int caseSensitive = drive.IsCaseSensitive(false);
    m_matchNames = caseSensitive >= 0;
    m_caseSensitive = caseSensitive != 0;
}

// Used for children. The path is taken as given and the matching flags are copied from the parent.
CDirTree::CDirTree(const std::string& directory, bool matchNames, bool caseSensitive)
    : m_matchNames(matchNames), m_caseSensitive(caseSensitive) {
    m_directory.Assign(directory.c_str());
}

void CDirTree::RemoveAll() {
    m_files.clear();
    m_subdirs.clear();
}

// With matching off, no two names are equal, so FindSubdir finds nothing and the Add methods
// always append.
bool CDirTree::SameName(const char* a, const char* b) const {
    if (!m_matchNames) return false;
    return m_caseSensitive ? std::strcmp(a, b) == 0 : ::strcasecmp(a, b) == 0;
}

// Compares the last component of each child's path with the name, in insertion order.
CDirTree* CDirTree::FindSubdir(const char* name) const {
    for (const auto& child : m_subdirs) {
        CFileName childName;
        CPathName(child->m_directory).GetFileName(childName);
        if (SameName(childName.GetData(), name)) return child.get();
    }
    return nullptr;
}

// With "/data/" and "runs", the child gets "/data/runs/". An existing child with that name is
// returned instead of a new one.
CDirTree* CDirTree::AddSubdir(const char* name) {
    CFileName valid;
    valid.Assign(name);
    // "." and ".." would lead out of this folder.
    if (valid.IsEmpty() || m_directory.IsEmpty() || !platform::isSafeChildName(valid.GetData())) return nullptr;
    if (CDirTree* existing = FindSubdir(valid.GetData())) return existing;
    std::string path = std::string(m_directory.GetData()) + valid.GetData() + "/";
    auto child = std::unique_ptr<CDirTree>(new CDirTree(path, m_matchNames, m_caseSensitive));
    // A child whose path did not take is dropped and null is returned.
    if (child->m_directory.IsEmpty()) return nullptr;
    m_subdirs.push_back(std::move(child));
    return m_subdirs.back().get();
}

// When an equal name is already listed, the new entry is discarded and the existing one returned.
CTableFileName* CDirTree::AddFile(const char* name) {
    auto file = std::make_unique<CTableFileName>(name);
    if (file->IsEmpty() || !platform::isSafeChildName(file->GetData())) return nullptr;
    for (const auto& existing : m_files)
        if (SameName(existing->GetData(), file->GetData())) return existing.get();
    m_files.push_back(std::move(file));
    return m_files.back().get();
}

// If the name is not found, child is null; erase_if then removes nothing, as no owned pointer is
// null.
void CDirTree::RemoveSubdir(const char* name) {
    CDirTree* child = FindSubdir(name);
    std::erase_if(m_subdirs, [child](const auto& c) { return c.get() == child; });
}

// Compares whole path components exactly, whatever the case rule. With the tree at "/a/b/",
// "/a/b/c/d" gives {"c","d"} and "/a/b" gives an empty list, meaning this node. A shorter path or
// a different path gives nullopt.
std::optional<std::vector<std::string>> CDirTree::ComponentsBelow(const CPathName& path) const {
    CPathName absolute(path);
    if (absolute.IsEmpty() || m_directory.IsEmpty() || !absolute.MakeAbsolute()) return std::nullopt;
    std::vector<std::string> mine, theirs;
    m_directory.GetTokens(mine);
    absolute.GetTokens(theirs);
    if (theirs.size() < mine.size()) return std::nullopt;
    for (size_t i = 0; i < mine.size(); ++i)
        if (mine[i] != theirs[i]) return std::nullopt;
    return std::vector<std::string>(theirs.begin() + static_cast<long>(mine.size()), theirs.end());
}

// Adds missing levels on the way down. A failure part way keeps the levels already added.
CDirTree* CDirTree::AddDirPath(const CPathName& directory) {
    auto below = ComponentsBelow(directory);
    if (!below) return nullptr;
    CDirTree* node = this;
    for (const auto& name : *below)
        if (!(node = node->AddSubdir(name.c_str()))) return nullptr;
    return node;
}

CTableFileName* CDirTree::AddFilePath(const CPathName& file) {
    CPathName parent;
    CFileName name;
    CPathName copy(file);
    if (!copy.GetParent(parent) || !copy.GetFileName(name)) return nullptr;
    CDirTree* node = AddDirPath(parent);
    return node ? node->AddFile(name.GetData()) : nullptr;
}

// Without descend, only this node or a direct child can be returned.
CDirTree* CDirTree::FindNode(const CPathName& directory, bool descend) {
    auto below = ComponentsBelow(directory);
    if (!below || (!descend && below->size() > 1)) return nullptr;
    CDirTree* node = this;
    for (const auto& name : *below)
        if (!(node = node->FindSubdir(name.c_str()))) return nullptr;
    return node;
}

// Removes the name from the tree only; the file on disk is not touched.
bool CDirTree::RemoveFilePath(const CPathName& file) {
    CPathName parent;
    CFileName name;
    CPathName copy(file);
    if (!copy.GetParent(parent) || !copy.GetFileName(name)) return false;
    CDirTree* node = FindNode(parent, true);
    if (!node) return false;
    auto& files = node->m_files;
    auto it = std::find_if(files.begin(), files.end(),
                           [&](const auto& f) { return node->SameName(f->GetData(), name.GetData()); });
    if (it == files.end()) return false;
    files.erase(it);
    return true;
}

// A tree without subfolders has depth 1 if it holds files and 0 if not. One subfolder holding
// files gives 2.
int CDirTree::GetDepth() const {
    if (m_subdirs.empty()) return m_files.empty() ? 0 : 1;
    int deepest = 0;
    for (const auto& child : m_subdirs) deepest = std::max(deepest, child->GetDepth());
    return 1 + deepest;
}

// The count includes each entry the Add methods returned, an entry already in the tree included.
unsigned CDirTree::Scan(unsigned flags, int depth, const char* pattern) {
    return ScanLevel(flags, clampDepth(depth), pattern, false);
}

unsigned CDirTree::ScanMakeWritable(unsigned flags, int depth, const char* pattern) {
    return ScanLevel(flags, clampDepth(depth), pattern, true);
}

unsigned CDirTree::ScanLevel(unsigned flags, int depth, const char* pattern, bool makeWritable) {
    if (depth <= 0 || m_directory.IsEmpty()) return 0;
    unsigned added = 0;
    auto take = [&](unsigned listFlags, bool directories) {
        std::vector<std::unique_ptr<CDirEntry>> entries;
        m_directory.ListDirectory(entries, listFlags, pattern);
        for (const auto& entry : entries) {
            // The access mode is changed on disk for every listed entry, before it is added.
            if (makeWritable) CPathName((std::string(m_directory.GetData()) + entry->name).c_str()).SetAccessMode(kAccessWritable);
            bool ok = directories ? AddSubdir(entry->name.c_str()) != nullptr : AddFile(entry->name.c_str()) != nullptr;
            added += ok;
        }
    };
    // Folders are listed first, so the recursion below also descends into folders just found. Each
    // listing masks out the other kind of entry.
    if (flags & kEntryDirectory) take(flags & ~kEntryFile, true);
    if (flags & kEntryFile) take(flags & ~kEntryDirectory, false);
    if (depth >= 2)
        for (const auto& child : m_subdirs) added += child->ScanLevel(flags, depth - 1, pattern, makeWritable);
    return added;
}

// Changes only the destination tree, not the disk. A failure part way leaves the names added so
// far.
bool CDirTree::CopyStructureTo(CDirTree& destination, int depth, bool withFiles) const {
    depth = clampDepth(depth);
    if (depth == 0 || destination.m_directory.IsEmpty()) return false;
    for (const auto& child : m_subdirs) {
        CFileName name;
        CPathName(child->m_directory).GetFileName(name);
        CDirTree* target = destination.AddSubdir(name.GetData());
        if (!target) return false;
        if (depth >= 2 && !child->CopyStructureTo(*target, depth - 1, withFiles)) return false;
    }
    if (withFiles)
        for (const auto& file : m_files)
            if (!destination.AddFile(file->GetData())) return false;
    return true;
}

// A failure removes the folders this call made, children first; folders that already existed are
// left alone.
bool CDirTree::CreateDirectories(int depth) {
    depth = clampDepth(depth);
    if (depth == 0 || m_directory.IsEmpty()) return false;
    std::vector<std::string> made;
    if (CreateAll(depth, made)) return true;
    // A failed call leaves no folder it made behind.
    for (auto it = made.rbegin(); it != made.rend(); ++it) CPathName(it->c_str()).RemoveDirectory();
    return false;
}

bool CDirTree::CreateAll(int depth, std::vector<std::string>& made) {
    if (!ensureDirectory(m_directory, made)) return false;
    if (depth >= 2)
        for (const auto& child : m_subdirs)
            if (!child->CreateAll(depth - 1, made)) return false;
    return true;
}

// Refuses a copy onto itself, whether the paths match as text or lead to the same folder. With the
// error code, a failed equivalence check counts as different, for instance when the destination
// does not exist yet.
bool CDirTree::CopyTo(CDirTree& destination, int depth, bool overwrite, bool forceWritable) {
    depth = clampDepth(depth);
    if (depth == 0 || m_directory.IsEmpty() || destination.m_directory.IsEmpty()) return false;
    std::error_code ec;
    if (m_directory.IsEqual(destination.m_directory.GetData()) ||
        std::filesystem::equivalent(m_directory.SystemPath(), destination.m_directory.SystemPath(), ec))
        return false;
    return CopyInto(destination, depth, overwrite, forceWritable, destination.m_directory);
}

// Each level creates the destination folder, checks it against the top destination, mirrors names
// and copies files. It then creates the child folders before going down.
bool CDirTree::CopyInto(CDirTree& destination, int depth, bool overwrite, bool force,
                        const CPathName& destinationRoot) {
    if (!destination.CreateDirectories(1) || !insideRoot(destinationRoot, destination.m_directory) ||
        !CopyStructureTo(destination, 1, true))
        return false;
    for (const auto& file : m_files) {
        CPathName source((std::string(m_directory.GetData()) + file->GetData()).c_str());
        CPathName target((std::string(destination.m_directory.GetData()) + file->GetData()).c_str());
        if (!source.CopyTo(target, overwrite, force)) return false;
    }
    for (const auto& child : destination.m_subdirs)
        if (!child->CreateDirectories(1)) return false;
    if (depth < 2) return true;
    for (const auto& child : m_subdirs) {
        CFileName name;
        CPathName(child->m_directory).GetFileName(name);
        CDirTree* target = destination.FindSubdir(name.GetData());
        if (!target || !child->CopyInto(*target, depth - 1, overwrite, force, destinationRoot)) return false;
    }
    return true;
}

bool CDirTree::DeleteFiles(int depth, bool force, const char* pattern) {
    depth = clampDepth(depth);
    // A null pattern deletes every listed file; a pattern is matched without regard to case.
    return depth > 0 && !m_directory.IsEmpty() && DeleteFilesBelow(depth, force, pattern, m_directory);
}

// Children are emptied before this folder, and the first failure stops the whole call.
bool CDirTree::DeleteFilesBelow(int depth, bool force, const char* pattern, const CPathName& root) {
    if (depth >= 2)
        for (const auto& child : m_subdirs)
            if (!child->DeleteFilesBelow(depth - 1, force, pattern, root)) return false;
    // A folder with no listed files needs no root check.
    if (m_files.empty()) return true;
    if (!insideRoot(root, m_directory)) return false;
    CStringEx wildcard;
    wildcard.Assign(pattern);
    for (const auto& file : m_files) {
        if (pattern && !file->MatchWildcard(wildcard, false)) continue;
        CPathName path((std::string(m_directory.GetData()) + file->GetData()).c_str());
        if (!path.DeleteFile(force)) return false;
    }
    return true;
}

bool CDirTree::RemoveDirectories(int depth, bool deleteFiles, bool force) {
    depth = clampDepth(depth);
    return depth > 0 && !m_directory.IsEmpty() && RemoveBelow(depth, deleteFiles, force, m_directory);
}

// Files go before subfolders and this folder goes last, so each folder is emptied before its own
// removal is tried.
bool CDirTree::RemoveBelow(int depth, bool deleteFiles, bool force, const CPathName& root) {
    if (!insideRoot(root, m_directory)) return false;
    if (deleteFiles && !DeleteFilesBelow(1, force, nullptr, root)) return false;
    if (depth >= 2)
        for (const auto& child : m_subdirs)
            if (!child->RemoveBelow(depth - 1, deleteFiles, force, root)) return false;
    return m_directory.RemoveDirectory();
}

}  // namespace apx::core
