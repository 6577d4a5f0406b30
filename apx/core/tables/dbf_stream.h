#pragma once
// The table stream through which the table documents read a dBase table's header, check its
// fields and read and write its records, over a byte stream that its owner opens and
// closes. The text records turn its result codes into questions; its only own message
// refuses a table whose header counts other than the records the file holds.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "apx/core/tables/dbf_header.h"
#include "apx/core/tables/table_byte_stream.h"
#include "apx/core/values/field_format.h"
#include "platform/base/cstring.h"
#include "platform/base/folder_handle.h"

namespace apx::core {

// What names a table in messages: the table document that reads or writes it.
class DbfStreamOwner {
public:
    virtual ~DbfStreamOwner() = default;
    virtual CString GetTitle() const = 0;
    // The table's file, for the messages that name it; empty when unknown.
    virtual CString GetTablePath() const { return CString(); }
};

// Results of ReadRecord and WriteRecord.
inline constexpr int kDbfRecordOk = 0;
inline constexpr int kDbfRecordEnd = 1;
inline constexpr int kDbfRecordRetry = 2;  // repositioned at the record's start
inline constexpr int kDbfRecordFatal = 4;

// Message ids of the table checks and saves.

class DbfStream {
public:
    DbfStream() = default;
    explicit DbfStream(TableByteStream* stream, const char* name = nullptr);
    virtual ~DbfStream() = default;
    DbfStream(const DbfStream&) = delete;
    DbfStream& operator=(const DbfStream&) = delete;

    void Attach(DbfStreamOwner* owner, TableByteStream* stream);
    // The owner's title, else the display name.
    CString GetMessageName() const;

    // Field count read, 0 for a header without fields, -1 on failure. A header that counts
    // more or fewer records than the stream holds is refused after the damaged-table message.
    int ReadHeader();
    // The last ReadHeader refused the table as damaged (its message shown).
    bool IsDamaged() const { return m_damaged; }
    // Record n (0-based), or the next one for n < 0. Records are whole: a 0x1A byte inside
    // one is data, and past the last counted record the table ends.
    int ReadRecord(int n);
    // Descriptors written, -1 when the stream cannot be switched to binary mode.
    int WriteHeader();
    int WriteRecord();
    void WriteEndMark();

    void BlankRecord() { m_header.BlankRecord(); }
    void GetFieldString(int n, CString& out) const { out = m_header.GetFieldString(n); }
    void GetFieldText(int n, CString& out) const { out = m_header.GetFieldText(n); }
    void GetFieldChar(int n, char* out) const { *out = m_header.GetFieldChar(n); }
    void SetFieldString(int n, const CString& text) { m_header.SetFieldText(n, text); }
    void SetFieldText(int n, const char* text) { m_header.SetFieldText(n, text); }
    void SetFieldChar(int n, char c) { m_header.SetFieldChar(n, c); }

    void GetFieldName(CString& out, int n) const;
    int GetFieldWidth(int n) const;
    char GetFieldType(int n) const;
    int GetFieldCount() const { return m_header.fieldCount; }
    int GetRecordCount() const { return static_cast<int>(m_header.recordCount); }
    bool SetRecordCount(int n);
    int GetRecordSize() const { return m_header.recordSize; }
    const DbfHeader& GetHeader() const { return m_header; }

    bool FieldMatches(int n, char type, int width, int decimals) const;
    bool FieldMatchesInt(int n, const IntFieldFormat& format) const;
    bool FieldMatchesReal(int n, const RealFieldFormat& format) const;
    bool FieldMatchesChar(int n, const FieldFormat& format) const;

    virtual bool ReplaceField(int n, const DbfFieldDescriptor& field, DbfFieldDescriptor& saved);
    virtual bool SetNumericField(int n, const RealFieldFormat& format, const char* name,
                                 DbfFieldDescriptor& saved);

private:
    // The stream's state after a read or write that started at `start`, as a result code.
    int ResultAfter(std::int64_t start);
    bool HeaderFails();
    // The stream holds the records the header counts, no more and no less (the end mark
    // aside); else the message is shown.
    bool HoldsItsRecords();
    // The stream's byte at `position`, -1 when it cannot be read; the position stays.
    int ByteAt(std::int64_t position);

    DbfHeader m_header;
    TableByteStream* m_stream = nullptr;
    DbfStreamOwner* m_owner = nullptr;
    CString m_name;
    bool m_damaged = false;
};

// One expected field of a table class: a plain type, width and decimals, or a format.
struct DbfFieldCheck {
    enum Kind { kPlain, kInt, kReal, kChar };
    Kind kind = kPlain;
    char type = 'C';
    int width = 0;
    int decimals = 0;
    const FieldFormat* format = nullptr;

    static DbfFieldCheck Plain(char type, int width, int decimals = 0) {
        return {kPlain, type, width, decimals, nullptr};
    }
    static DbfFieldCheck Int(const IntFieldFormat& f) { return {kInt, 'N', 0, 0, &f}; }
    static DbfFieldCheck Real(const RealFieldFormat& f) { return {kReal, 'N', 0, 0, &f}; }
    static DbfFieldCheck Char(const FieldFormat& f) { return {kChar, 'C', 0, 0, &f}; }
};

// A table class's check of a header just read (readResult is ReadHeader's result): 0,
// IDS_INCORRECT_FILE_FORMAT for a wrong field count, or IDS_INCORRECT_FIELD_TYPE with the first
// failing field's name in badField.
unsigned CheckTableFields(const DbfStream& stream, int readResult,
                          const std::vector<DbfFieldCheck>& fields, CString* badField);

// Writes record `index` (0-based) into the stream, false when it could not be written.
using DbfRecordWriter = std::function<bool(DbfStream& stream, int index)>;

// Saves a table with the stream's header: the header with the record count, every record,
// the end mark. It is written to a temporary file beside `path` that replaces the table
// (found in any case, new ones named in lower case) only when every byte is written; on
// any failure the old table stays as it was. Returns 0, IDS_CANNOT_WRITE_HEADER (header),
// IDS_NOT_ALL_PROCESSED (a record) or IDS_UNRECOVERABLE_WRITE (the finished file could not be
// written or put in place).
unsigned SaveTableFile(const std::filesystem::path& path, DbfStream& stream, DbfStreamOwner* owner,
                       int recordCount, const DbfRecordWriter& writeRecord);
// The same for the table `name` of an open folder, written and put in place relative to it.
unsigned SaveTableFile(const platform::FolderHandle& folder, const std::string& name,
                       DbfStream& stream, DbfStreamOwner* owner, int recordCount,
                       const DbfRecordWriter& writeRecord);

}  // namespace apx::core
