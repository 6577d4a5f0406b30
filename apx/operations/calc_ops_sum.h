#pragma once
// A scenario's calculated operations summed over its cases by operation (aircraft, operation,
// profile, stage, runway end, track and sub-track; the group is not part of it), and the
// table of the sums written whole from its template or not at all.
#include <array>
#include <filesystem>
#include <map>
#include <string>

#include "platform/base/folder_handle.h"

namespace apx::operations {

// Fields 1 to 8 of a calculated operation, trimmed of blanks.
using CalcOpTexts = std::array<std::string, 8>;

struct CalcOpsSumEntry {
    CalcOpTexts texts;  // those of the first record met with the key
    double day = 0.0, evening = 0.0, night = 0.0;
};

class CalcOpsSum {
public:
    // "%s_%s_%s_%s_%s_%s_%s" of the seven key texts.
    static std::string SumKey(const CalcOpTexts& texts);

    void Add(const CalcOpTexts& texts, double day, double evening, double night);
    // Adds every record not marked deleted of the table `name` of a case's folder, read
    // through the open folder (a link in its place is refused): the records read, -1 when it
    // cannot be opened.
    int AddTable(const platform::FolderHandle& folder, const std::string& name);
    // In ascending sum-key order (byte order, case-sensitive).
    const std::map<std::string, CalcOpsSumEntry>& Entries() const { return m_entries; }

    // A new table `name` of the open folder with the layout of `templ`, one record per sum,
    // written and put in place relative to the folder: empty, or the message of the failure
    // (the table is then as it was).
    std::string WriteTable(const std::filesystem::path& templ, const platform::FolderHandle& folder,
                           const std::string& name) const;

private:
    std::map<std::string, CalcOpsSumEntry> m_entries;
};

// The records not marked deleted of the table `name` of an open folder, read through it (a
// link in its place is refused); -1 when it cannot be opened, `why` then saying why
// (DbfFile::RefusalText).
int CountTableRecords(const platform::FolderHandle& folder, const std::string& name,
                      std::string* why = nullptr);

}  // namespace apx::operations
