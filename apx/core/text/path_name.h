#pragma once
// Paths and the file-system calls made on them. Separator '/'; texts stored on other
// systems may use '\' and begin with a drive letter ("C:") or a network prefix ("//srv"):
// both are read, but such paths name nothing here, so file-system calls on them fail.
#include <sys/types.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apx/core/text/restricted_string.h"

namespace apx::core {

// Entry flags of file status and listings.
enum : uint16_t {
    kEntryExists = 1,
    kEntryDirectory = 2,
    kEntryFile = 4,
    kEntryReadable = 8,
    kEntryWritable = 16,
    kAccessReadOnly = kEntryExists | kEntryReadable,                    // 9
    kAccessWritable = kEntryExists | kEntryReadable | kEntryWritable,   // 25
};

struct CFileStat {
    uint16_t flags = 0;
    char driveLetter = 0;  // none on this system
    int64_t created = 0;   // seconds since the epoch
    int64_t accessed = 0;
    int64_t modified = 0;
    uint64_t size = 0;
};

struct CDirEntry {
    std::string name;
    uint16_t flags = 0;
    int64_t created = 0;
    int64_t accessed = 0;
    int64_t modified = 0;
    uint64_t size = 0;
};

// Extra open rules for CPathName::OpenStream on output.
enum : unsigned { kOpenNoCreate = 1, kOpenNoReplace = 2 };

class CPathName : public CPathBase {
public:
    static constexpr unsigned kMaxLength = 4095;

    CPathName() = default;
    CPathName(const char* text) { Assign(text); }
    // Copies the text without a validity test.
    explicit CPathName(const CStringEx& other) { CStringEx::Assign(other.GetData()); }
    CPathName(const CPathName& other) : CPathBase() { CStringEx::Assign(other.GetData()); }
    CPathName& operator=(const CPathName& other) {
        AssignPath(other);
        return *this;
    }

    // Overrides of the token list.
    CStringEx& Assign(const char* text) override;
    CStringEx& Append(const char* text) override;
    bool IsEqual(const char* text) const override;
    using CStringEx::IsEqual;
    unsigned GetMaxLength() const override { return kMaxLength; }
    CPathBase& AssignName(const CRestrictedString& name) override;
    CStringEx& AssignString(const CStringEx& other) override;
    char GetSeparator() const override { return '/'; }
    bool IsValidToken(const std::string& token, unsigned index) const override;
    bool IsValid(const char* text = nullptr) const override;

    virtual CPathName& AssignPath(const CPathName& other);
    virtual CPathName& AppendFileName(const CFileName& name);
    virtual CPathName& AppendPathName(const CPathName& other);
    virtual bool MakeAbsolute();
    virtual bool GetFileName(CStringEx& out);

    unsigned SetToCurrentDirectory();
    bool IsAnchored() const;
    void MakeFullPath(CPathName& out, const CPathName& baseDirectory) const;
    bool GetRoot(CPathName& out) const;
    void KeepCommonRoot(const CPathName& other);
    void RemoveCommonRoot(const CPathName& other);
    bool GetParent(CPathName& out) const;
    bool GetParentName(CStringEx& out) const;

    bool Exists() const;
    int IsDirectory() const;  // 1 directory, 0 file, -1 missing
    int IsFile() const;       // 1 file, 0 directory, -1 missing
    bool GetFileStat(CFileStat& out) const;
    int GetAccessMode() const;  // 0 missing, 9 read-only, 25 writable
    bool SetAccessMode(int mode) const;
    bool MoveTo(const CPathName& destination) const;
    bool CopyTo(const CPathName& destination, bool overwrite, bool forceWritable) const;
    bool DeleteFile(bool force) const;
    bool CreateDirectory() const;
    bool RemoveDirectory() const;
    uint64_t GetCompressedSize() const;
    unsigned ListDirectory(std::vector<std::unique_ptr<CDirEntry>>& entries, unsigned flags,
                           const char* pattern = "*") const;
    unsigned ListDirectoryNames(std::vector<std::string>& names, unsigned flags,
                                const char* pattern = "*") const;
    bool OpenStream(std::ifstream& stream, std::ios::openmode mode) const;
    bool OpenStream(std::ofstream& stream, std::ios::openmode mode, unsigned rules = 0) const;
    bool OpenOutput(std::ofstream& stream) const;

    // The text as the system takes it: without a trailing separator (the root stays "/").
    // Empty for stored paths with a drive or network prefix and for texts with wildcards.
    std::string SystemPath() const;

protected:
    unsigned PrefixLength(const char* text) const override;
};

// The current directory with a trailing separator; empty when it cannot be read.
std::string GetCurrentDirectoryPath();
// Drive letters do not exist here: always 0.
char GetCurrentDrive();

struct VolumeQuery {
    std::string rootPath;  // filled by the caller: any path on the volume
    uint32_t driveType = 0;
    std::string volumeName;
    std::string fileSystemName;
    uint32_t fileSystemFlags = 0;
    uint32_t maxComponentLength = 0;
    int64_t fileSystemMagic = 0;
};
bool QueryVolume(VolumeQuery& query);
// Sizes of the file system holding `path`, in MB; what an unprivileged user may still
// use counts as free.
bool GetDiskSpaceMB(const char* path, uint64_t& totalMB, uint64_t& freeMB);

// The drive of a path: a stored drive letter ("C:"), a network root ("//server"), or "/"
// for a path of this system, with the volume data of the file system the path lies on.
class CDrive : public CRestrictedString {
public:
    enum Flags : uint32_t {
        kVolumeRead = 1,
        kUnknownType = 2,
        kRemovable = 4,
        kRemote = 8,
        kCdRom = 16,
        kRamDisk = 32,
        kCaseSensitive = 64,
        kCasePreserved = 128,
    };

    CDrive() = default;
    explicit CDrive(const char* path);

    bool LoadString(unsigned stringId) override;
    CStringEx& AssignChar(char ch) override;
    CStringEx& Assign(const char* path) override;
    CStringEx& AddChar(char) override { return *this; }
    CStringEx& Append(const char*) override { return *this; }
    CStringEx& AppendString(const CStringEx&) override { return *this; }
    bool IsValid(const char* text = nullptr) const override;
    bool IsValidChar(char ch) const override;
    const char* GetInvalidChars() const override;

    bool ReadVolumeInfo();
    uint64_t GetFreeMegabytes(bool refresh);
    int IsCaseSensitive(bool refresh);  // 1, 0, or -1 when the volume cannot be read

    int GetFileSystemKind() const { return m_kind; }
    uint32_t GetFlags() const { return m_flags; }
    unsigned GetMaxComponentLength() const { return m_maxComponentLength; }
    const CStringEx& GetVolumeLabel() const { return m_label; }
    uint64_t GetTotalMegabytes() const { return m_totalMB; }
    bool IsLocalRoot() const { return IsEqual("/"); }

private:
    void Reset();

    int m_kind = 0;
    uint32_t m_flags = 0;
    unsigned m_maxComponentLength = 255;
    CStringEx m_label;
    uint64_t m_totalMB = 0;
    uint64_t m_freeMB = 0;
    std::string m_volumePath;  // where the volume of a local path is asked about
};

}  // namespace apx::core
