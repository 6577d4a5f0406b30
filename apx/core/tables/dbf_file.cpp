/*
 * Reads and writes .dbf tables. Every Open first reads the fixed header and the field descriptors
 * into m_header and checks them; for reading or updating it also checks the records' extent and,
 * while a DbfNumbersChecked is alive, every numeric field. Records are read into and written from
 * the header's record buffer, where the field getters and setters work. Writing goes through a
 * SafeFileWriter: an update writes into the existing file, a rewrite first backs the file up under
 * a name ending in 'k', and a create writes a new file. Close stores the record count, fixes the
 * file's end and commits, while Forget drops an unfinished writer. m_lastIo remembers whether the
 * stream last read or wrote, so a seek is placed between the two.
 */
#include "apx/core/tables/dbf_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "apx/core/values/number_text.h"

namespace apx::core {
namespace {

// Pads only on the left: for example "12" in width 5 becomes "   12". A text longer than the width
// is kept whole.
std::string RightJustified(std::string text, int width) {
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// "%*d" and "%*.*f", without the locale: field texts always use '.'.
std::string PrintInt(int v, int width) {
    // 32 bytes hold any int.
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return RightJustified(std::string(buffer, r.ptr), width);
}

// A value needing more than 400 characters gives "*" padded to the width.
std::string PrintFixed(double v, int decimals, int width) {
    char buffer[400];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return RightJustified("*", width);
    return RightJustified(std::string(buffer, r.ptr), width);
}

// The backup of a table: its name with the last character replaced by 'k'.
std::filesystem::path BackupName(const std::filesystem::path& path) {
    // For example "trk.dbf" becomes "trk.dbk"; an empty path stays empty.
    std::string name = path.string();
    if (!name.empty()) name.back() = 'k';
    return name;
}

}  // namespace

// Every mode reads and checks the header of `path` first. The read, update and rewrite modes then
// use that same file, while the last branch writes the layout it read to newPath, and without
// newPath it fails.
bool DbfFile::Open(int mode, const char* path, const char* newPath) {
    Close();
    m_damaged = m_notRegular = m_emptyFile = false;
    if (path == nullptr || mode < kRead || mode > kCreate) return false;
    m_mode = mode;
    const std::filesystem::path source = ExistingFile(path);
    m_name = source.string();
    // With m_refuseLinks set, a link is not followed, and m_notRegular records that the path was
    // not a regular file.
    if (m_refuseLinks) {
        platform::InputStatus status;
        m_file = platform::openRegularFile(source, "rb", status, nullptr, platform::Links::Refuse);
        m_notRegular = status == platform::InputStatus::NotRegular;
    } else {
        m_file = std::fopen(m_name.c_str(), "rb");
    }
    if (!TakeHeader(mode)) return false;
    switch (mode) {
        case kRead:
            return true;
        case kUpdate: {
            // The position after the header is carried over to the writer's file, so the next read
            // or write starts at the first record.
            const long afterHeader = std::ftell(m_file);
            std::fclose(m_file);
            m_file = nullptr;
            m_writer = std::make_unique<SafeFileWriter>(source);
            if (!m_writer->Open(true) || !SeekTo(afterHeader)) {
                Forget();
                return false;
            }
            m_file = m_writer->File();
            return true;
        }
        case kRewrite:
            return StartNewTable(source, true);
        default:
            if (newPath == nullptr) {
                Forget();
                return false;
            }
            return StartNewTable(TableFileForWriting(newPath), false);
    }
}

// The template supplies only the layout; StartIn then writes an empty table with that layout.
bool DbfFile::Create(const char* templatePath, const platform::FolderHandle& folder,
                     const std::string& name) {
    return Open(kRead, templatePath) && StartIn(folder, name);
}

bool DbfFile::Create(std::FILE* layout, const platform::FolderHandle& folder,
                     const std::string& name) {
    return OpenCopy(layout, folder.PathOf(name).string()) && StartIn(folder, name);
}

// The read stream is closed, but m_header keeps the layout for the new file. m_name becomes the
// full path used in messages.
bool DbfFile::StartIn(const platform::FolderHandle& folder, const std::string& name) {
    m_mode = kCreate;
    std::fclose(m_file);
    m_file = nullptr;
    const std::string target = TableFileForWriting(folder, name);
    m_name = folder.PathOf(target).string();
    return StartWriting(std::make_unique<SafeFileWriter>(folder, target));
}

// A name not found by FindName is tried as given. The open status is kept for RefusalText and also
// handed to the caller.
bool DbfFile::OpenIn(const platform::FolderHandle& folder, const std::string& name,
                     platform::InputStatus* status) {
    const std::string found = folder.FindName(name).value_or(name);
    platform::InputStatus opened{};
    std::FILE* file = folder.OpenFile(found, opened);
    const bool ok = OpenCopy(file, folder.PathOf(found).string());
    m_openStatus = opened;
    if (status != nullptr) *status = opened;
    return ok;
}

// A missing file or a damaged one gives no text, because damage has already been reported when the
// table was opened. Another failed status gives that status's text; an opened file that failed the
// checks is either the empty table or one that cannot be read.
std::string DbfFile::RefusalText() const {
    if (m_openStatus == platform::InputStatus::Missing || m_damaged) return {};
    if (m_openStatus != platform::InputStatus::Opened)
        return "'" + m_name + "' " + platform::inputStatusText(m_openStatus) + ".";
    return m_emptyFile ? EmptyTableText(m_name) + "."
                       : "'" + m_name + "' cannot be read as a table.";
}

// Takes over `file`, which Forget closes later, and reads its header from the start.
bool DbfFile::OpenCopy(std::FILE* file, const std::string& name) {
    Close();
    m_damaged = m_notRegular = m_emptyFile = false;
    m_mode = kRead;
    m_name = name;
    m_file = file;
    if (m_file != nullptr) std::rewind(m_file);
    return TakeHeader(kRead);
}

// The order matters: the header is read, then its descriptors are checked against its stated size,
// then the records. Record checks are made only when reading or updating, since a rewrite or
// create does not keep the records.
bool DbfFile::TakeHeader(int mode) {
    if (m_file == nullptr) {
        Forget();
        return false;
    }
    if (!ReadHeader()) {
        // Nothing read and end of file reached means the file is empty, not damaged.
        m_emptyFile = std::ftell(m_file) == 0 && std::feof(m_file);
        Forget();
        return false;
    }
    // Records are found after the header's stated size but read on from its descriptors:
    // the two must agree, or every record would be read shifted.
    if (const std::string fault = m_header.HeaderFault(); !fault.empty()) {
        ReportDamagedHeader(m_name, fault);
        Forget();
        m_damaged = true;
        return false;
    }
    // HoldsItsNumbers reads every record and then rewinds, so the stream is back at the first
    // record.
    if ((mode == kRead || mode == kUpdate) &&
        (!HoldsItsRecords() || (DbfNumbersChecked::Active() && !HoldsItsNumbers()))) {
        Forget();
        m_damaged = true;
        return false;
    }
    return true;
}

namespace {
// Counts the live DbfNumbersChecked objects of this thread; they nest, and the checks stay on
// while any of them lives.
thread_local int g_numbersChecked = 0;
}  // namespace

DbfNumbersChecked::DbfNumbersChecked() { ++g_numbersChecked; }
DbfNumbersChecked::~DbfNumbersChecked() { --g_numbersChecked; }
bool DbfNumbersChecked::Active() { return g_numbersChecked > 0; }

// Only N and F fields are checked, and a blank field passes. A value must read as a number as a
// whole, be integer text when the field has no decimals, and fit the width once printed with the
// field's decimals. For example, "12.5" in a field of width 4 with 2 decimals prints as "12.50", 5
// characters, so it is reported as wider than the field.
std::string DbfFile::NumberFault(int n) const {
    const DbfFieldDescriptor* field = m_header.GetField(n);
    if (field == nullptr || (field->GetType() != 'N' && field->GetType() != 'F')) return {};
    const std::string holds = "field " + std::to_string(n) + " (" + field->GetName().str() + ") holds '";
    // Every reader takes a field's text up to its first NUL: "3", NUL, "000000" would be read
    // as the 3 before it.
    if (const std::optional<std::string> cut = m_header.GetFieldCutByNul(n))
        return holds + *cut + "', which is no number";
    const std::string text = m_header.GetFieldText(n).str();
    if (text.find_first_not_of(' ') == std::string::npos) return {};
    const std::optional<double> value = WholeTextNumber(text);
    // A field without decimals holds whole numbers: "2.6" or "1e1" there would be read as
    // another number than it says.
    const bool whole = field->GetDecimals() != 0 || IsIntegerText(text);
    if (value && whole && HoldsNumber(n, *value)) return {};
    // The text is not blank here, so find_first_not_of finds a character.
    std::string trimmed = text.substr(text.find_first_not_of(' '));
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    return holds + trimmed +
           (!value   ? "', which is no number"
            : !whole ? "', which is no whole number"
                     : "', a number wider than the field");
}

// Stops at the first fault; records are counted from 1 in the message.
bool DbfFile::HoldsItsNumbers() {
    std::string fault;
    for (int record = 1; fault.empty() && ReadNext(); ++record)
        for (int n = 1; fault.empty() && n <= GetFieldCount(); ++n)
            if (std::string why = NumberFault(n); !why.empty())
                fault = "record " + std::to_string(record) + " " + why;
    Rewind();
    if (fault.empty()) return true;
    ReportDamagedHeader(m_name, fault);
    return false;
}

// The number of descriptors is derived from the header size: 161 bytes gives 161/32 - 1 = 4
// fields, which is 32 fixed bytes, 4 × 32 bytes and one terminator byte.
bool DbfFile::ReadHeader() {
    DbfHeader::FixedBytes fixed{};
    if (std::fread(fixed.data(), 1, fixed.size(), m_file) != fixed.size()) return false;
    m_header.DecodeFixed(fixed);
    m_header.AllocateLayout(static_cast<std::uint16_t>(m_header.headerSize / 32 - 1));
    for (auto& field : m_header.fields)
        if (std::fread(field.bytes.data(), 1, field.bytes.size(), m_file) != field.bytes.size())
            return false;
    m_header.ComputeOffsets();
    std::uint8_t terminator = 0;
    if (std::fread(&terminator, 1, 1, m_file) != 1) return false;
    // Lets the next read go on without a seek.
    m_lastIo = Io::Read;
    // Widths from the file must stay inside the record they describe.
    return m_header.FieldsFitRecord();
}

bool DbfFile::HoldsItsRecords() const {
    struct stat info {};
    // A file that cannot be stat-ed is accepted.
    if (::fstat(fileno(m_file), &info) != 0) return true;
    // Read beside the stream, which stays where the header ends.
    const platform::DbfExtent extent =
        m_header.Extent(m_header.headerSize, info.st_size, platform::DbfFileBytes(m_file));
    if (m_header.FillsItsFile(extent)) return true;
    ReportDamagedTable(m_name, m_header, extent);
    return false;
}

// The whole table is copied to its backup before writing begins; if the backup fails, nothing is
// written.
bool DbfFile::StartNewTable(const std::filesystem::path& target, bool bBackup) {
    std::fclose(m_file);
    m_file = nullptr;
    if (bBackup) {
        if (!CopyFileWhole(target, BackupName(target))) {
            Forget();
            return false;
        }
    }
    m_name = target.string();
    return StartWriting(std::make_unique<SafeFileWriter>(target));
}

// The count is zeroed before the header is written, so the file states 0 records until Close
// writes the real count.
bool DbfFile::StartWriting(std::unique_ptr<SafeFileWriter> writer) {
    m_writer = std::move(writer);
    if (!m_writer->Open()) {
        Forget();
        return false;
    }
    m_file = m_writer->File();
    m_header.recordCount = 0;
    return WriteNewHeader();
}

bool DbfFile::WriteNewHeader() {
    m_header.StampToday();
    const auto fixed = m_header.EncodeFixed();
    bool ok = WriteBytes(fixed.data(), fixed.size());
    for (const auto& field : m_header.fields)
        ok = ok && WriteBytes(field.bytes.data(), field.bytes.size());
    return ok && WriteBytes(&kDbfHeaderTerminator, 1);
}

// A failure stays recorded in m_writeFailed, so Close will not commit. m_lastIo is cleared so the
// next read or write seeks first.
bool DbfFile::WriteBytes(const void* data, std::size_t n) {
    if (m_writer == nullptr || m_file == nullptr) return false;
    if (!Continue(Io::Write) || std::fwrite(data, 1, n, m_file) != n) {
        m_lastIo = Io::None;
        m_writeFailed = true;
        return false;
    }
    return true;
}

// stdio needs a seek between reading and writing; this one keeps the position.
bool DbfFile::Continue(Io io) {
    // A seek of 0 from the current position switches direction without moving.
    if (m_lastIo == io) return true;
    if (::fseeko(m_file, 0, SEEK_CUR) != 0) return false;
    m_lastIo = io;
    return true;
}

// Uses the writer's stream while writing. A seek also lets either a read or a write follow, so
// m_lastIo is cleared.
bool DbfFile::SeekTo(std::int64_t position) {
    std::FILE* f = m_writer ? m_writer->File() : m_file;
    m_lastIo = Io::None;
    return f != nullptr && ::fseeko(f, static_cast<off_t>(position), SEEK_SET) == 0;
}

// The end is headerSize + count × recordSize: a 161-byte header with 10 records of 50 bytes gives
// 661. A longer file is cut to 661 bytes and the end mark is written there. Otherwise the end mark
// is added only when the last byte is not already one.
bool DbfFile::EndAfterRecords() {
    // A count lowered leaves the records past it in the file; readers would refuse it.
    const std::int64_t end = std::int64_t{m_header.headerSize} +
                             std::int64_t{m_header.recordCount} * m_header.recordSize;
    struct stat info {};
    if (std::fflush(m_file) != 0 || ::fstat(fileno(m_file), &info) != 0) return false;
    if (info.st_size > end)
        return ::ftruncate(fileno(m_file), static_cast<off_t>(end)) == 0 && SeekTo(end) &&
               WriteBytes(&kDbfEndMark, 1);
    std::uint8_t last = 0;
    m_lastIo = Io::Read;
    if (::fseeko(m_file, -1, SEEK_END) != 0 || std::fread(&last, 1, 1, m_file) != 1) return false;
    return last == kDbfEndMark || WriteBytes(&kDbfEndMark, 1);
}

// Only when writing: the record count goes to offset 4, lowest byte first, so 300 is written as 2C
// 01 00 00.
bool DbfFile::Close() {
    bool ok = true;
    if (m_writer != nullptr && m_file != nullptr) {
        std::uint8_t count[4];
        for (int i = 0; i < 4; ++i)
            count[i] = static_cast<std::uint8_t>(m_header.recordCount >> (8 * i));
        ok = SeekTo(4) && WriteBytes(count, sizeof count) && EndAfterRecords();
        ok = ok && !m_writeFailed && m_writer->Commit();
        m_file = nullptr;  // closed by the writer
    }
    Forget();
    return ok;
}

// Discards an unfinished writer, closes a read stream, and clears the layout and count, so the
// object holds no fields afterwards.
void DbfFile::Forget() {
    if (m_writer != nullptr) {
        m_writer->Discard();
        m_writer.reset();
        m_file = nullptr;
    }
    if (m_file != nullptr) std::fclose(m_file);
    m_file = nullptr;
    m_writeFailed = false;
    m_lastIo = Io::None;
    m_current = 0;
    m_header.ReleaseLayout();
    m_header.recordCount = 0;
}

bool DbfFile::SetRecordCount(int n) {
    if (n < 0) return false;
    m_header.recordCount = static_cast<std::uint32_t>(n);
    return true;
}

int DbfFile::GetFieldLength(int n) const {
    const DbfFieldDescriptor* f = m_header.GetField(n);
    return f ? f->GetWidth() : 0;
}

// Index i counts from 0: with a 161-byte header and 50-byte records, record 2 starts at 261.
std::int64_t DbfFile::RecordPosition(int i) const {
    return std::int64_t{m_header.headerSize} + std::int64_t{i} * m_header.recordSize;
}

// ReadNext then starts again at the first record.
void DbfFile::Rewind() {
    SeekTo(m_header.headerSize);
    m_current = 0;
}

void DbfFile::SeekEnd() { SeekTo(RecordPosition(GetRecordCount())); }

// m_current goes up even when nothing is read. A short read clears m_lastIo so the next access
// seeks first.
bool DbfFile::ReadNext() {
    const bool more = m_current >= 0 && m_current < GetRecordCount();
    ++m_current;
    if (!more || m_file == nullptr || !m_header.HasRecordBuffer()) return false;
    if (!Continue(Io::Read)) return false;
    if (std::fread(m_header.RecordData(), 1, m_header.recordSize, m_file) == m_header.recordSize)
        return true;
    m_lastIo = Io::None;
    return false;
}

// Skips records whose first byte is '*'.
bool DbfFile::ReadNextLive() {
    while (ReadNext())
        if (GetHeaderRecord()[0] != '*') return true;
    return false;
}

// Reads by index from 0 without changing m_current, so ReadNext is not moved.
bool DbfFile::ReadRecord(int i) {
    if (i < 0 || i >= GetRecordCount() || !SeekTo(RecordPosition(i))) return false;
    m_lastIo = Io::Read;
    return std::fread(m_header.RecordData(), 1, m_header.recordSize, m_file) == m_header.recordSize;
}

bool DbfFile::AppendRecord() {
    if (!m_header.HasRecordBuffer()) return false;
    // An updated table is appended to after its last record whatever was read or written
    // before: a record written over another while the count grows would leave a table
    // counting records it does not hold. New tables are written in order anyway.
    if (m_mode == kUpdate && !SeekTo(RecordPosition(GetRecordCount()))) return false;
    if (!WriteBytes(m_header.RecordData(), m_header.recordSize)) return false;
    ++m_header.recordCount;
    return true;
}

// Copies the raw bytes, so only the record sizes are compared, not the field layouts.
bool DbfFile::AppendRecordOf(const DbfFile& source) {
    if (!source.m_header.HasRecordBuffer() || source.m_header.recordSize != m_header.recordSize)
        return false;
    std::memcpy(m_header.RecordData(), source.m_header.RecordData(), m_header.recordSize);
    return AppendRecord();
}

bool DbfFile::WriteRecord(int i) {
    // Only existing records: a write past the end would leave a gap of undefined records.
    if (i < 0 || i >= GetRecordCount() || !m_header.HasRecordBuffer()) return false;
    return SeekTo(RecordPosition(i)) && WriteBytes(m_header.RecordData(), m_header.recordSize);
}

void DbfFile::GetFieldLong(int n, std::int32_t* out) const {
    *out = LeadingLong(m_header.GetFieldText(n).str());
}

void DbfFile::GetFieldDouble(int n, double* out) const {
    *out = LeadingDouble(m_header.GetFieldText(n).str());
}

void DbfFile::SetFieldChar(int n, char c) {
    const char text[2] = {c, '\0'};
    m_header.SetFieldText(n, text);
}

void DbfFile::SetFieldNumber(int n, const char* printed) { m_header.SetFieldText(n, printed); }

// Printed right-aligned to the field's width; a field that does not exist has width 0, which adds
// no padding.
void DbfFile::SetFieldInt(int n, int v) {
    SetFieldNumber(n, PrintInt(v, GetFieldLength(n)).c_str());
}

// A field that does not exist is left alone.
void DbfFile::SetFieldDouble(int n, double v) {
    const DbfFieldDescriptor* f = m_header.GetField(n);
    if (f == nullptr) return;
    SetFieldNumber(n, PrintFixed(v, f->GetDecimals(), f->GetWidth()).c_str());
}

// The value is printed with the field's decimals and the length compared with the width. Infinity
// and NaN never fit.
bool DbfFile::HoldsNumber(int n, double v) const {
    const DbfFieldDescriptor* f = m_header.GetField(n);
    if (f == nullptr || !std::isfinite(v)) return false;
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed,
                                 f->GetDecimals());
    return r.ec == std::errc() && r.ptr - buffer <= f->GetWidth();
}

// Renames the other table's fields position by position, over the fields both tables have. Returns
// whether every name already matched.
bool DbfFile::CopyFieldNamesTo(DbfFile& other) const {
    bool allEqual = true;
    const int common = std::min(GetFieldCount(), other.GetFieldCount());
    for (int n = 1; n <= common; ++n) {
        const CString name = m_header.GetField(n)->GetName();
        DbfFieldDescriptor* theirs = other.m_header.GetField(n);
        if (theirs->GetName() == name) continue;
        theirs->SetName(name);
        allEqual = false;
    }
    return allEqual;
}

// Fields are matched by name, using the first destination field with that name. Character fields
// are copied as text; every other type goes through a double and is printed in the destination's
// format, so "3.14159" in a field with 2 decimals and width 6 becomes "  3.14". A field with no
// match leaves the result false, and the record keeps the blank that BlankRecord gave it.
bool DbfFile::CopyRecordTo(DbfFile& dest) const {
    dest.BlankRecord();
    bool allCopied = true;
    for (int n = 1; n <= GetFieldCount(); ++n) {
        const DbfFieldDescriptor* field = m_header.GetField(n);
        int m = 1;
        while (m <= dest.GetFieldCount() &&
               dest.m_header.GetField(m)->GetName() != field->GetName())
            ++m;
        if (m > dest.GetFieldCount()) {
            allCopied = false;
            continue;
        }
        if (field->GetType() == 'C') {
            dest.SetField(m, m_header.GetFieldText(n));
        } else {
            double value = 0.0;
            GetFieldDouble(n, &value);
            dest.SetFieldDouble(m, value);
        }
    }
    return allCopied;
}

}  // namespace apx::core
