#pragma once
// CDirTree: an in-memory picture of a folder with its subfolders and files, used to copy,
// create, clear and remove whole folder structures. Every walk takes a depth (1: this node
// only) and never goes deeper than 10 levels. Nothing is deleted or written outside the
// folder of the node an operation was called on, and no walk follows a symbolic link.
#include <memory>
#include <vector>

#include "apx/core/text/path_name.h"

namespace apx::core {

class CDirTree {
public:
    static constexpr int kMaxDepth = 10;

    explicit CDirTree(const char* directory);
    explicit CDirTree(const CPathName& directory) : CDirTree(directory.GetData()) {}
    CDirTree(const CDirTree&) = delete;
    CDirTree& operator=(const CDirTree&) = delete;
    ~CDirTree() { RemoveAll(); }

    void RemoveAll();
    CDirTree* AddSubdir(const char* name);
    CTableFileName* AddFile(const char* name);
    void RemoveSubdir(const char* name);
    CDirTree* AddDirPath(const CPathName& directory);
    CTableFileName* AddFilePath(const CPathName& file);
    CDirTree* FindNode(const CPathName& directory, bool descend);
    bool RemoveFilePath(const CPathName& file);
    int GetDepth() const;

    // Flags as CPathName::ListDirectory takes them; returns the number of entries added.
    unsigned Scan(unsigned flags, int depth, const char* pattern = "*");
    unsigned ScanMakeWritable(unsigned flags, int depth, const char* pattern = "*");
    bool CopyStructureTo(CDirTree& destination, int depth, bool withFiles) const;
    bool CreateDirectories(int depth);
    bool CopyTo(CDirTree& destination, int depth, bool overwrite, bool forceWritable);
    bool DeleteFiles(int depth, bool force, const char* pattern = nullptr);
    bool RemoveDirectories(int depth, bool deleteFiles, bool force);

    const CPathName& GetDirectory() const { return m_directory; }
    const std::vector<std::unique_ptr<CDirTree>>& GetSubdirs() const { return m_subdirs; }
    const std::vector<std::unique_ptr<CTableFileName>>& GetFiles() const { return m_files; }

private:
    CDirTree(const std::string& directory, bool matchNames, bool caseSensitive);
    bool SameName(const char* a, const char* b) const;
    CDirTree* FindSubdir(const char* name) const;
    // Components of `path` below this node; empty when it is outside.
    std::optional<std::vector<std::string>> ComponentsBelow(const CPathName& path) const;
    unsigned ScanLevel(unsigned flags, int depth, const char* pattern, bool makeWritable);
    bool CreateAll(int depth, std::vector<std::string>& made);
    bool CopyInto(CDirTree& destination, int depth, bool overwrite, bool force,
                  const CPathName& destinationRoot);
    bool DeleteFilesBelow(int depth, bool force, const char* pattern, const CPathName& root);
    bool RemoveBelow(int depth, bool deleteFiles, bool force, const CPathName& root);

    std::vector<std::unique_ptr<CDirTree>> m_subdirs;
    std::vector<std::unique_ptr<CTableFileName>> m_files;
    CPathName m_directory;
    // Names are found again only where the volume tells how to compare them.
    bool m_matchNames = false;
    bool m_caseSensitive = true;
};

}  // namespace apx::core
