#pragma once
// dBase tables opened by path, for code that works on tables without a table document: read
// record by record or by index, fields taken and set as text, integers or reals. Mode 2
// keeps the old table as a backup and writes it anew; mode 3 makes a new table with another
// table's header. Every mode that writes works on a temporary copy that replaces the table
// at Close only when every byte was written.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "apx/core/tables/dbf_header.h"
#include "apx/core/text/safe_file.h"
#include "platform/base/cstring.h"

namespace apx::core {

// While one lives on a thread, every table that thread opens for reading or updating must hold
// numbers in its number fields: a field that is not blank and holds no whole finite number (a
// NUL inside it included), a field without decimals that holds no whole number ("2.6", "1e1"),
// or a number its field cannot hold printed with its decimals, makes the table damaged, named
// by its record and field. For readers that must never turn damage into numbers.
class DbfNumbersChecked {
public:
    DbfNumbersChecked();
    ~DbfNumbersChecked();
    DbfNumbersChecked(const DbfNumbersChecked&) = delete;
    DbfNumbersChecked& operator=(const DbfNumbersChecked&) = delete;
    static bool Active();
};

class DbfFile {
public:
    enum Mode : int { kRead = 0, kUpdate = 1, kRewrite = 2, kCreate = 3 };

    DbfFile() = default;
    ~DbfFile() { Close(); }
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;

    // The table at path (found in any case). Mode 3 writes the new table newPath (an existing
    // file of that name in any case, else the name in lower case). Reading and updating
    // refuse a table whose header counts other than the records the file holds, or whose
    // header is of another size than its fields need, and while numbers are checked one that
    // holds no number where a number belongs, after the damaged-table message.
    bool Open(int mode, const char* path, const char* newPath = nullptr);
    // Mode 3 into an open folder: the new table `name` (an existing file of that name in any
    // case, else the name in lower case) is written and put in place relative to the folder.
    bool Create(const char* templatePath, const platform::FolderHandle& folder,
                const std::string& name);
    // The same with the layout of `layout`, a table open for reading, which the table owns
    // from then on.
    bool Create(std::FILE* layout, const platform::FolderHandle& folder, const std::string& name);
    // Reads the table from `file`, open for reading (a private copy of a table, or one opened
    // through its folder), from its start; the table owns the file from then on. `name` names the
    // table in messages.
    bool OpenCopy(std::FILE* file, const std::string& name);
    // Reads the table `name` of an open folder (found in any letter case) through the folder: a
    // link in its place is refused. `status` says how the file opened (Opened when it is a file
    // that is no table it can read).
    bool OpenIn(const platform::FolderHandle& folder, const std::string& name,
                platform::InputStatus* status = nullptr);
    // Why the last OpenIn refused the table, as a sentence naming it ("'…/grid.dbf' is not a
    // regular file."); empty when the table is missing or its own message said why (damaged).
    std::string RefusalText() const;
    // The last Open refused the table as damaged (its message shown).
    bool IsDamaged() const { return m_damaged; }
    // Later Opens read only a regular file that the path itself names: a link, a pipe or a
    // device in its place is refused. For tables that others may have written.
    void RefuseLinks() { m_refuseLinks = true; }
    // The last Open refused what it found as not a regular file.
    bool IsNotRegular() const { return m_notRegular; }
    // The last Open found an empty file; nothing was shown.
    bool IsEmptyFile() const { return m_emptyFile; }
    // Writes the record count and one end mark after the records it counts (records past a
    // count that was lowered are dropped) and puts the table in place. False when a write
    // failed: the table on disk is then the one before Open.
    bool Close();
    // Closes without writing: a table being written is dropped and the one before stays.
    void Discard() { Forget(); }

    bool SetRecordCount(int n);
    int GetRecordCount() const { return static_cast<int>(m_header.recordCount); }
    int GetFieldCount() const { return m_header.fieldCount; }
    int GetFieldLength(int n) const;
    int GetRecordSize() const { return m_header.recordSize; }
    const DbfFieldDescriptor* GetFieldDescriptor(int n) const { return m_header.GetField(n); }
    const std::string& GetPath() const { return m_name; }
    // The record buffer, record size bytes, the deletion mark first.
    const char* GetHeaderRecord() const { return m_header.RecordData(); }

    void Rewind();
    void SeekEnd();
    bool ReadNext();
    // The next record not marked deleted; false after the last.
    bool ReadNextLive();
    bool ReadRecord(int i);
    void BlankRecord() { m_header.BlankRecord(); }
    // Writes the record buffer after the last record and counts it.
    bool AppendRecord();
    bool WriteRecord(int i);
    // Appends `source`'s current record, whose layout is this table's.
    bool AppendRecordOf(const DbfFile& source);

    void GetField(int n, CString& out) const { out = m_header.GetFieldText(n); }
    // Field n's whole text, shown, when a NUL byte lies inside it (DbfHeader::GetFieldCutByNul).
    std::optional<std::string> GetFieldCutByNul(int n) const {
        return m_header.GetFieldCutByNul(n);
    }
    // The same for a field read as a number whatever its type (DbfHeader::GetNumberCutByNul).
    std::optional<std::string> GetNumberCutByNul(int n) const {
        return m_header.GetNumberCutByNul(n);
    }
    void GetFieldChar(int n, char* out) const { *out = m_header.GetFieldChar(n); }
    void GetFieldLong(int n, std::int32_t* out) const;
    void GetFieldDouble(int n, double* out) const;

    void SetField(int n, const char* text) { m_header.SetFieldText(n, text); }
    void SetFieldChar(int n, char c);
    void SetFieldInt(int n, int v);
    void SetFieldDouble(int n, double v);
    // Whether SetFieldDouble would store `v` whole: finite and, printed with the field's
    // decimals, no wider than the field.
    bool HoldsNumber(int n, double v) const;

    bool CopyFieldNamesTo(DbfFile& other) const;
    bool CopyRecordTo(DbfFile& dest) const;

private:
    // The header of the table just opened, checked against the file; false (closed) when
    // it does not hold.
    bool TakeHeader(int mode);
    // With the layout just read, the new table `name` of `folder` begun.
    bool StartIn(const platform::FolderHandle& folder, const std::string& name);
    bool ReadHeader();
    // The file holds the records the header counts, no more and no less (the end mark
    // aside); else the damaged-table message is shown.
    bool HoldsItsRecords() const;
    // Every number field of every record is blank or a number the field holds (read from
    // the records, then back before the first); else the damaged-table message is shown.
    bool HoldsItsNumbers();
    // Why the current record's field n is no number it holds; empty when it is one.
    std::string NumberFault(int n) const;
    bool StartNewTable(const std::filesystem::path& target, bool bBackup);
    bool StartWriting(std::unique_ptr<SafeFileWriter> writer);
    // The file ends after the records counted, with the end mark.
    bool EndAfterRecords();
    bool WriteNewHeader();
    bool WriteBytes(const void* data, std::size_t n);
    bool SeekTo(std::int64_t position);
    std::int64_t RecordPosition(int i) const;
    // Stores a number printed for the field, right-justified, its first width characters.
    void SetFieldNumber(int n, const char* printed);
    void Forget();

    int m_mode = kRead;
    std::string m_name;
    std::FILE* m_file = nullptr;
    std::unique_ptr<SafeFileWriter> m_writer;  // the copy written in modes 1 to 3
    bool m_writeFailed = false;
    // What the stream did last: a read after a read, or a write after a write, goes on
    // from where it is; stdio wants a seek only where reading and writing meet.
    enum class Io : std::uint8_t { None, Read, Write };
    Io m_lastIo = Io::None;
    bool Continue(Io io);
    bool m_damaged = false;
    bool m_refuseLinks = false;
    bool m_notRegular = false;
    bool m_emptyFile = false;
    // How the file of the last OpenIn opened.
    platform::InputStatus m_openStatus = platform::InputStatus::Opened;
    std::int32_t m_current = 0;
    DbfHeader m_header;
};

}  // namespace apx::core
