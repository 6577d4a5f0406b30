#pragma once
// The system-data archive: the master copy of the standard and conversion tables, a
// compressed pax archive whose entries each carry a check code as the extended attribute
// "apx.code". Start-up proves it complete; tables are extracted from it into a writable
// data folder, never into the program folder. Qt-free.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace apx::app {

inline constexpr const char* kCheckCodeAttribute = "apx.code";

// Message ids the extraction returns.

// The template string ids of the archived tables, in archive order.
const std::vector<unsigned>& SystemFileIds();
int GetArchiveEntryCount();  // 55

// Fills the name table from the string table; TRUE when all 55 names were found.
bool LoadSystemFileNames();
int FindSystemFileIndex(unsigned id);  // 0-based position or -1
bool GetSystemFileName(std::string& out, unsigned id);
unsigned FindSystemFileId(const std::string& name);  // 0 when none (case ignored)
// The check code expected for a table: depends on its template id and the archive's
// string id only; 0 for an id that does not count.
int32_t GetExpectedFileCode(unsigned id);

// One entry of an archive as read from its directory.
struct ArchiveEntryInfo {
    std::string name;
    int32_t code = 0;  // the stored check code; 0 when missing or empty
};

class CSystemDataArchive {
public:
    // The archive folder (with a trailing '/'), or empty before SetDirectory.
    const std::string& GetDirectory() const { return m_folder; }
    std::string GetArchivePath() const;

    bool SetDirectory(const std::string& folder, bool checkArchive, std::ostream* log);
    // An empty folder text means the archive's own folder.
    bool CheckDirectory(const std::string* folder, bool checkArchive, std::ostream* log) const;
    // Where a null target extracts to: the data folder's sys_data, with a trailing '/' (the
    // program folder is read-only).
    static std::string DefaultTargetDirectory();
    // out = the target with a trailing '/'; null: the default data folder's sys_data.
    bool SetTargetDirectory(std::string& out, const std::string* target, std::ostream* log) const;

    // 0 or a message id. A null target extracts into the writable data folder.
    int ExtractSystemFile(unsigned id, const std::string* target, const char* extension) const;
    int ExtractSystemFileByName(const std::string& name, const std::string* target,
                                const char* extension) const;
    bool DearchiveSystemFiles(std::ostream& log, const std::string* target) const;
    bool VerifySystemArchive(std::ostream* log) const;

    // The archive's entries in stored order; false when it cannot be read.
    bool ReadDirectory(std::vector<ArchiveEntryInfo>& out) const;

private:
    std::string m_folder;
};

// The application's archive object.
CSystemDataArchive& SystemDataArchive();

// Writes an archive: one entry per (name, file) with the given stored code. Used by the
// build tool and by tests; throws std::runtime_error naming the failing file.
struct ArchiveSource {
    std::string name;
    std::string file;
    int32_t code = 0;
};
void WriteSystemArchive(const std::string& path, const std::vector<ArchiveSource>& sources);

}  // namespace apx::app
