/*
 * Reads and writes a dBase table over a TableByteStream. ReadHeader decodes the fixed header and
 * the field descriptors, and keeps the layout only if it agrees with the file's length. After
 * that, ReadRecord and WriteRecord move whole fixed-width records through the header's buffer and
 * report each outcome as a kDbfRecord code. Field queries compare descriptors with expected types
 * and widths, and ReplaceField swaps one descriptor, rolling back if it no longer fits.
 * SaveTableFile attaches the stream to a SafeFileWriter's file just long enough to write the
 * header, each record through a callback, and the end mark, and commits only when all of it
 * succeeded.
 */
#include "apx/core/tables/dbf_stream.h"

#include <algorithm>
#include <cstring>

#include "apx/core/text/safe_file.h"
#include "apx/res/ids.h"

namespace apx::core {

DbfStream::DbfStream(TableByteStream* stream, const char* name)
    : m_stream(stream), m_name(name ? name : "dBase File") {}

void DbfStream::Attach(DbfStreamOwner* owner, TableByteStream* stream) {
    m_owner = owner;
    m_stream = stream;
}

// An attached owner's title wins over the display name given at construction.
CString DbfStream::GetMessageName() const { return m_owner ? m_owner->GetTitle() : m_name; }

bool DbfStream::HeaderFails() {
    m_header.ReleaseLayout();
    return false;
}

// A read at or past the end sets the stream's error state, which is cleared before seeking back,
// so the caller's position and state are as before.
int DbfStream::ByteAt(std::int64_t position) {
    const std::int64_t at = m_stream->Tell();
    std::uint8_t byte = 0;
    const bool read = position >= 0 && m_stream->Seek(position) && m_stream->Read(&byte, 1) == 1;
    m_stream->Clear();
    m_stream->Seek(at);
    return read ? byte : -1;
}

bool DbfStream::HoldsItsRecords() {
    const std::int64_t size = m_stream->Size();
    // When the size cannot be found, the check is skipped and the table accepted.
    if (size < 0) return true;
    const platform::DbfExtent extent = m_header.Extent(
        m_header.ComputedHeaderSize(), size, [this](std::int64_t at) { return ByteAt(at); });
    if (m_header.FillsItsFile(extent)) return true;
    // This is set before the message, so IsDamaged separates this refusal from the other -1
    // results of ReadHeader.
    m_damaged = true;
    const CString path = m_owner != nullptr ? m_owner->GetTablePath() : CString();
    ReportDamagedTable(path.IsEmpty() ? GetMessageName().str() : path.str(), m_header, extent);
    return false;
}

int DbfStream::ReadHeader() {
    // Cleared first, so IsDamaged describes only the latest ReadHeader.
    m_damaged = false;
    if (m_stream == nullptr) return -1;
    const bool wasBinary = m_stream->IsBinary();
    if (!m_stream->SetBinary(true)) return -1;

    DbfHeader::FixedBytes fixed{};
    m_stream->Read(fixed.data(), fixed.size());
    m_header.DecodeFixed(fixed);
    // A file too short for the fixed header returns 0 with headerSize 0, as if it had no fields.
    if (!m_stream->IsGood()) {
        m_header.ReleaseLayout();
        m_header.headerSize = 0;
        m_stream->SetBinary(wasBinary);
        return 0;
    }
    // 16-bit arithmetic: a header size under 32 gives 65535 fields, which the position
    // check below refuses.
    const auto count = static_cast<std::uint16_t>(m_header.headerSize / 32 - 1);
    // Worked case: headerSize 97 gives 97 / 32 - 1 = 2 fields, while 32 or 33 gives 0 and ends
    // here.
    if (count == 0) {
        m_header.ReleaseLayout();
        m_stream->SetBinary(wasBinary);
        return 0;
    }
    m_header.AllocateLayout(count);
    int counted = 0;
    // Reading stops at the first failed descriptor; counted then falls short of count and the
    // header is refused below.
    while (m_stream->IsGood() && counted < count) {
        auto& bytes = m_header.fields[static_cast<std::size_t>(counted)].bytes;
        m_stream->Read(bytes.data(), bytes.size());
        if (m_stream->IsGood()) ++counted;
    }
    m_header.ComputeOffsets();
    std::uint8_t terminator = 0;
    // The terminator's value is not checked; reading it moves Tell past it for the position test.
    m_stream->Read(&terminator, 1);

    // Fields reaching past the record would be read and written outside the buffer.
    const bool valid = m_stream->Tell() == m_header.ComputedHeaderSize() && counted == count &&
                       m_header.FieldsFitRecord();
    // Binary mode is restored before the size check; a failed restore also refuses the header.
    const bool restored = m_stream->SetBinary(wasBinary);
    if (valid && restored && HoldsItsRecords()) return counted;
    m_header.ReleaseLayout();
    return -1;
}

int DbfStream::ResultAfter(std::int64_t start) {
    const unsigned state = m_stream->GetState();
    if (state == 0) return kDbfRecordOk;
    if (state == TableByteStream::kEof) return kDbfRecordEnd;
    if (state & TableByteStream::kBad) return kDbfRecordFatal;
    // Only a failure without kBad reaches here: the state is cleared and the stream moved back to
    // the record's start. If the seek leaves it good, the caller may retry.
    m_stream->Clear();
    m_stream->Seek(start);
    if (m_stream->IsGood()) return kDbfRecordRetry;
    // A seek that failed but still stands at the start is cleared and retried; any other position
    // is fatal.
    if (m_stream->Tell() != start) return kDbfRecordFatal;
    m_stream->Clear();
    return kDbfRecordRetry;
}

int DbfStream::ReadRecord(int n) {
    if (m_stream == nullptr || !m_header.HasRecordBuffer()) return kDbfRecordFatal;
    const std::int64_t first = m_header.ComputedHeaderSize();
    // Worked case: first = 97, recordSize 50, n = 2 seeks to 197. With n < 0 the stream reads from
    // where it stands.
    if (n >= 0) m_stream->Seek(first + std::int64_t{n} * m_header.recordSize);
    const std::int64_t start = m_stream->Tell();
    // The end mark follows the last counted record; before it every byte is data.
    const std::int64_t end = first + std::int64_t{m_header.recordCount} * m_header.recordSize;
    // Only a good stream can end here; a failed one goes on to the read and is classified by
    // ResultAfter.
    if (m_stream->IsGood() && start >= end) return kDbfRecordEnd;
    char* buffer = m_header.RecordData();
    // recordSize + 1 bytes are zeroed, but only recordSize are read, so the record's text always
    // ends in a NUL.
    std::fill(buffer, buffer + m_header.recordSize + 1, '\0');
    m_stream->Read(buffer, m_header.recordSize);
    // A file that ends inside a counted record has lost it: no retry brings it back.
    if (m_stream->GetState() & TableByteStream::kEof) return kDbfRecordFatal;
    return ResultAfter(start);
}

int DbfStream::WriteHeader() {
    if (m_stream == nullptr) return -1;
    m_stream->Seek(0);
    const bool wasBinary = m_stream->IsBinary();
    if (!m_stream->SetBinary(true)) return -1;
    // The stamp comes before encoding so that the fixed bytes carry it.
    m_header.StampToday();
    const auto fixed = m_header.EncodeFixed();
    m_stream->Write(fixed.data(), fixed.size());
    int written = 0;
    // Stops at the first failed descriptor; SaveTableFile compares the count with GetFieldCount.
    for (const auto& field : m_header.fields) {
        if (!m_stream->IsGood() || !m_stream->Write(field.bytes.data(), field.bytes.size())) break;
        ++written;
    }
    // The terminator is written even after a failed descriptor; the result counts descriptors
    // only.
    m_stream->Write(&kDbfHeaderTerminator, 1);
    m_stream->SetBinary(wasBinary);
    return written;
}

int DbfStream::WriteRecord() {
    if (m_stream == nullptr || !m_header.HasRecordBuffer()) return kDbfRecordFatal;
    const std::int64_t start = m_stream->Tell();
    // Always the whole record: a record cut at a stray NUL would shift every later one.
    std::vector<char> record(m_header.RecordData(), m_header.RecordData() + m_header.recordSize);
    std::replace(record.begin(), record.end(), '\0', ' ');
    m_stream->Write(record.data(), record.size());
    // A state of exactly kEof counts as written; any other state, 0 included, goes through
    // ResultAfter.
    if (m_stream->GetState() == TableByteStream::kEof) return kDbfRecordOk;
    return ResultAfter(start);
}

void DbfStream::WriteEndMark() {
    if (m_stream == nullptr) return;
    // The mark always goes at the file's end, wherever the stream stood.
    m_stream->SeekToEnd();
    m_stream->Write(&kDbfEndMark, 1);
}

void DbfStream::GetFieldName(CString& out, int n) const {
    // An unknown field number gives an empty name, width 0 or a blank type instead of failing.
    const DbfFieldDescriptor* f = m_header.GetField(n);
    out = f ? f->GetName() : CString();
}

int DbfStream::GetFieldWidth(int n) const {
    const DbfFieldDescriptor* f = m_header.GetField(n);
    return f ? f->GetWidth() : 0;
}

char DbfStream::GetFieldType(int n) const {
    const DbfFieldDescriptor* f = m_header.GetField(n);
    return f ? f->GetType() : ' ';
}

bool DbfStream::SetRecordCount(int n) {
    // A negative count is refused because the header stores the count unsigned.
    if (n < 0) return false;
    m_header.recordCount = static_cast<std::uint32_t>(n);
    return true;
}

bool DbfStream::FieldMatches(int n, char type, int width, int decimals) const {
    const DbfFieldDescriptor* f = m_header.GetField(n);
    if (f == nullptr || f->GetType() != type || f->GetWidth() != width) return false;
    const bool numeric = type == 'N' || type == 'F';
    // Decimals matter only for 'N' and 'F' columns; a 'C' column of the right width matches
    // whatever decimals are passed.
    return !numeric || f->GetDecimals() == decimals;
}

bool DbfStream::FieldMatchesInt(int n, const IntFieldFormat& format) const {
    // An integer format is checked as an 'N' column with no decimals.
    return FieldMatches(n, 'N', format.GetWidth(), 0);
}

bool DbfStream::FieldMatchesReal(int n, const RealFieldFormat& format) const {
    return FieldMatches(n, 'N', format.GetWidth(), format.GetDecimals());
}

bool DbfStream::FieldMatchesChar(int n, const FieldFormat& format) const {
    return FieldMatches(n, 'C', format.GetWidth(), 0);
}

bool DbfStream::ReplaceField(int n, const DbfFieldDescriptor& field, DbfFieldDescriptor& saved) {
    DbfFieldDescriptor* old = m_header.GetField(n);
    if (old == nullptr) return false;
    // A full copy of the header, so a refused replacement restores every offset and the record
    // size.
    const DbfHeader before = m_header;
    // Worked case: old width 8, new width 10 gives d = 2, so a record size of 100 becomes 102.
    const int d = field.GetWidth() - old->GetWidth();
    m_header.recordSize = static_cast<std::uint16_t>(m_header.recordSize + d);
    saved = *old;
    *old = field;
    // Field numbers are 1-based, so fields[n] is the field after the replaced one: it keeps its
    // offset and each later field moves by d.
    for (auto i = static_cast<std::size_t>(n); i < m_header.fields.size(); ++i)
        m_header.fields[i].offset = static_cast<std::uint32_t>(m_header.fields[i].offset + d);
    // A descriptor that no longer fits its record would let the buffer be overrun.
    if (!m_header.FieldsFitRecord()) {
        // `saved` still holds the old descriptor, even on this false return.
        m_header = before;
        return false;
    }
    // The buffer is resized only once the new layout is accepted.
    m_header.ResizeRecordBuffer();
    return true;
}

bool DbfStream::SetNumericField(int n, const RealFieldFormat& format, const char* name,
                                DbfFieldDescriptor& saved) {
    const DbfFieldDescriptor* old = m_header.GetField(n);
    if (old == nullptr) return false;
    // The copy keeps every property of the old descriptor except name, type, width and decimals.
    DbfFieldDescriptor copy = *old;
    copy.SetName(name);
    copy.SetType('N');
    copy.SetWidth(format.GetWidth());
    copy.SetDecimals(format.GetDecimals());
    return ReplaceField(n, copy, saved);
}

namespace {

bool FieldPasses(const DbfStream& stream, int n, const DbfFieldCheck& check) {
    // The cast matches the format each DbfFieldCheck factory stores for its kind; kPlain falls
    // through to the plain comparison.
    switch (check.kind) {
        case DbfFieldCheck::kInt:
            return stream.FieldMatchesInt(n, static_cast<const IntFieldFormat&>(*check.format));
        case DbfFieldCheck::kReal:
            return stream.FieldMatchesReal(n, static_cast<const RealFieldFormat&>(*check.format));
        case DbfFieldCheck::kChar:
            return stream.FieldMatchesChar(n, *check.format);
        case DbfFieldCheck::kPlain:
            break;
    }
    return stream.FieldMatches(n, check.type, check.width, check.decimals);
}

unsigned WriteWholeTable(DbfStream& stream, TableByteStream& bytes, int recordCount,
                         const DbfRecordWriter& writeRecord) {
    // The count is set first so the header carries it. A header that writes fewer descriptors than
    // the table has fields is refused.
    if (!stream.SetRecordCount(recordCount) || stream.WriteHeader() != stream.GetFieldCount())
        return IDS_CANNOT_WRITE_HEADER;
    bytes.SetBinary(false);
    // Stops at the first record the callback could not write; the end mark is then never written.
    for (int i = 0; i < recordCount; ++i)
        if (!writeRecord(stream, i)) return IDS_NOT_ALL_PROCESSED;
    stream.WriteEndMark();
    return bytes.IsGood() ? 0 : IDS_UNRECOVERABLE_WRITE;
}

}  // namespace

unsigned CheckTableFields(const DbfStream& stream, int readResult,
                          const std::vector<DbfFieldCheck>& fields, CString* badField) {
    const int count = stream.GetFieldCount();
    // 0 (no fields) and -1 (failure) are refused, as is any mismatch between the fields read, the
    // header's count and the expected list.
    if (readResult == 0 || readResult != count || count != static_cast<int>(fields.size()))
        return IDS_INCORRECT_FILE_FORMAT;
    for (int n = 1; n <= count; ++n) {
        // n is a 1-based field number, while the expected list is 0-based.
        if (FieldPasses(stream, n, fields[static_cast<std::size_t>(n - 1)])) continue;
        if (badField != nullptr) stream.GetFieldName(*badField, n);
        return IDS_INCORRECT_FIELD_TYPE;
    }
    return 0;
}

namespace {

unsigned SaveThrough(SafeFileWriter& writer, DbfStream& stream, DbfStreamOwner* owner,
                     int recordCount, const DbfRecordWriter& writeRecord) {
    if (!writer.Open()) return IDS_UNRECOVERABLE_WRITE;
    FileByteStream bytes(writer.File());
    // The stream writes into the local byte stream only while it is attached.
    stream.Attach(owner, &bytes);
    const unsigned result = WriteWholeTable(stream, bytes, recordCount, writeRecord);
    // The stream is detached before returning, so it never keeps a pointer to the destroyed local
    // bytes object.
    stream.Attach(nullptr, nullptr);
    if (result != 0) return result;  // the writer discards the unfinished file
    // The table is replaced only when Commit succeeds; otherwise the old file stays.
    return writer.Commit() ? 0 : IDS_UNRECOVERABLE_WRITE;
}

}  // namespace

unsigned SaveTableFile(const std::filesystem::path& path, DbfStream& stream, DbfStreamOwner* owner,
                       int recordCount, const DbfRecordWriter& writeRecord) {
    SafeFileWriter writer(TableFileForWriting(path));
    return SaveThrough(writer, stream, owner, recordCount, writeRecord);
}

unsigned SaveTableFile(const platform::FolderHandle& folder, const std::string& name,
                       DbfStream& stream, DbfStreamOwner* owner, int recordCount,
                       const DbfRecordWriter& writeRecord) {
    SafeFileWriter writer(folder, TableFileForWriting(folder, name));
    return SaveThrough(writer, stream, owner, recordCount, writeRecord);
}

}  // namespace apx::core
