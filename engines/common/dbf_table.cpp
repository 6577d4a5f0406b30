/*
 * Reads and writes dBase III tables for both engines. open and open_in hand a just-opened stream
 * to take_file, which reads the header and descriptors (read_layout) and checks the file's length
 * against the record count. Reading and update modes then stay on that stream; rewrite and create
 * modes close it and write a new table through new_file_, starting with write_header. Records pass
 * through the single buffer record_, and fields are read and set by their byte offset within it.
 * position_ and last_io_ track the stream so that a seek happens only where reading and writing
 * meet. write_failed_ and value_refused_ carry a failure through to close(), which patches the
 * record count, adds the end mark and commits or closes the file.
 */
#include "dbf_table.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/base/dbf_extent.h"
#include "platform/base/file_lookup.h"
#include "platform/base/input_file.h"

namespace apx::engines {
namespace fs = std::filesystem;

namespace {
constexpr size_t kHeaderSize = 32;
constexpr size_t kDescriptorSize = 32;
constexpr uint8_t kHeaderEnd = 0x0D;
constexpr uint8_t kEndMark = 0x1A;
// A descriptor keeps a field's length in one byte, which is why this bound is used for record
// lengths both when read_layout checks them and when create builds them.
constexpr int kMaxFieldLength = 255;
// Records pass through a buffer of this many bytes, not a system call each.
constexpr size_t kStreamBuffer = 1 << 16;

// Numbers in the file are little-endian: the bytes 0x10 0x02 read as 0x0210, which is 528.
uint16_t getU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t getU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void putU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void putU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The header puts version and date in bytes 0 to 3, the record count in 4 to 7, the header length
// in 8 and 9 and the record length in 10 and 11. Bytes 12 to 31 are kept, so a template's layout
// is written back with them unchanged.
DbfTable::Header decodeHeader(const uint8_t* p) {
    DbfTable::Header h;
    h.version = p[0];
    h.year = p[1];
    h.month = p[2];
    h.day = p[3];
    h.record_count = static_cast<int32_t>(getU32(p + 4));
    h.header_length = getU16(p + 8);
    h.record_length = getU16(p + 10);
    std::copy(p + 12, p + 32, h.reserved.begin());
    return h;
}

void encodeHeader(const DbfTable::Header& h, uint8_t* p) {
    p[0] = h.version;
    p[1] = h.year;
    p[2] = h.month;
    p[3] = h.day;
    putU32(p + 4, static_cast<uint32_t>(h.record_count));
    putU16(p + 8, h.header_length);
    putU16(p + 10, h.record_length);
    std::copy(h.reserved.begin(), h.reserved.end(), p + 12);
}

// The descriptor holds an 11-byte name, the type at byte 11, the address at 12 to 15, the length
// at 16 and the decimals at 17. offset is not stored in the file, so read_layout fills it.
DbfTable::Field decodeField(const uint8_t* p) {
    DbfTable::Field f;
    std::copy(p, p + 11, f.name.begin());
    f.type = static_cast<char>(p[11]);
    f.address = getU32(p + 12);
    f.length = p[16];
    f.decimals = p[17];
    std::copy(p + 18, p + 32, f.reserved.begin());
    return f;
}

void encodeField(const DbfTable::Field& f, uint8_t* p) {
    std::copy(f.name.begin(), f.name.end(), p);
    p[11] = static_cast<uint8_t>(f.type);
    putU32(p + 12, f.address);
    p[16] = f.length;
    p[17] = f.decimals;
    std::copy(f.reserved.begin(), f.reserved.end(), p + 18);
}

// printf into a string of whatever length the output needs.
std::string printed(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The first vsnprintf, with no buffer, only measures the output. The arguments are copied first
// because that call uses them up. The buffer size passed is n + 1 because std::string keeps a slot
// for the terminator. A negative n gives an empty string.
std::string printed(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, again);
    va_end(again);
    return out;
}

// An existing table: the exact name first, otherwise the same name in another case.
std::string existingTablePath(const std::string& path) {
    fs::path p(path);
    std::string name = p.filename().string();
    if (name.empty()) return path;
    fs::path dir = p.parent_path();
    // A path with no directory is looked up in the current directory, but the result keeps only
    // the file name, so the path stays relative as it was given. If no file is found, the path
    // comes back unchanged.
    auto found = apx::platform::findNamedFile(dir.empty() ? fs::path(".") : dir, name);
    if (!found) return path;
    return dir.empty() ? found->filename().string() : found->string();
}

std::string lowerCase(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// A table about to be written: an existing file of that name in any case is replaced,
// otherwise the new file gets a lower-case name.
std::string newTablePath(const std::string& path) {
    // For example, "OUT/Noise.DBF" with no file of that name in any case gives "OUT/noise.dbf".
    // Only the file name is lowered, never the directory.
    std::string found = existingTablePath(path);
    std::error_code ec;
    if (fs::exists(found, ec)) return found;
    fs::path p(path);
    return (p.parent_path() / lowerCase(p.filename().string())).string();
}

bool readBytes(std::FILE* f, uint8_t* p, size_t n) { return std::fread(p, 1, n, f) == n; }

std::string cannotOpen(const std::string& path) { return "Cannot open DBF file '" + path + "'\n"; }
}  // namespace

// The name ends at its first zero byte, or after all 11 characters if it has none.
std::string DbfTable::Field::name_text() const {
    size_t n = 0;
    while (n < name.size() && name[n] != '\0') ++n;
    return std::string(name.data(), n);
}

DbfTable::DbfTable(Form form) : form_(form) {}

DbfTable::~DbfTable() {
    // An unclosed new table is a run that ended early: the old table stays.
    abandon();
}

void DbfTable::abandon() {
    // file_ is cleared before close() runs, so close() neither patches the record count nor
    // commits. It only resets.
    if (writes_new_table() && file_) {
        file_ = nullptr;
        new_file_.abandon();
    }
    close();
}

void DbfTable::message(const std::string& text) const {
    if (sink_) {
        sink_(text);
    } else {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    }
}

// path_, form_, sink_ and file_ are left as they are; every caller clears file_ itself.
void DbfTable::reset() {
    mode_ = kRead;
    position_ = 0;
    last_io_ = Io::None;
    records_read_ = 0;
    write_failed_ = false;
    value_refused_ = false;
    header_ = Header{};
    fields_.clear();
    record_.clear();
}

bool DbfTable::fail_open(const std::string& text) {
    // In the writing modes file_ belongs to new_file_, so it is abandoned there and not passed to
    // fclose. Empty text means a message has already been given.
    if (new_file_.isOpen())
        new_file_.abandon();
    else if (file_)
        std::fclose(file_);
    file_ = nullptr;
    reset();
    if (form_ == Form::Compute && !text.empty()) message(text);
    return false;
}

// Header, field descriptors and terminator. Sizes from the file are checked before they
// are used: the header size must be that of one or more descriptors and the terminator,
// the descriptors must lie within the file and the fields within the record. On failure
// `why` says what is wrong.
bool DbfTable::read_layout(std::FILE* f, uint64_t file_size, std::string& why) {
    uint8_t head[kHeaderSize];
    if (!readBytes(f, head, kHeaderSize)) {
        why = file_size == 0 ? "it is empty" : "it ends within its header";
        return false;
    }
    header_ = decodeHeader(head);
    // The header length must equal 32 + 32·k + 1 with k ≥ 1. For example, 97 passes (97 % 32 = 1)
    // and gives 97 / 32 − 1 = 2 fields.
    if (header_.header_length < kHeaderSize + kDescriptorSize + 1 ||
        header_.header_length % kDescriptorSize != 1) {
        why = printed("its header size %u is wrong", static_cast<unsigned>(header_.header_length));
        return false;
    }
    const size_t count = header_.header_length / kDescriptorSize - 1;
    why = "it ends within its header";
    // This is checked before reserve, so a large header length in a short file takes no memory for
    // descriptors.
    if (header_.header_length > file_size) return false;
    fields_.reserve(count);
    // Byte 0 of a record is the deletion mark, so the first field starts at 1.
    size_t offset = 1;
    for (size_t i = 0; i < count; ++i) {
        uint8_t d[kDescriptorSize];
        if (!readBytes(f, d, kDescriptorSize)) return false;
        Field field = decodeField(d);
        field.offset = offset;
        offset += field.length;
        fields_.push_back(field);
    }
    uint8_t end = 0;
    if (!readBytes(f, &end, 1)) return false;
    // Two fields of 10 and 5 bytes need a record length from 16 up to 1 + 255·2 = 511.
    if (header_.record_length < offset || header_.record_length > 1 + kMaxFieldLength * count) {
        why = printed("its record length %u does not fit its fields",
                      static_cast<unsigned>(header_.record_length));
        return false;
    }
    // The extra byte past the record is never filled by fread or blank_record, so it stays zero.
    record_.assign(header_.record_length + 1u, '\0');
    // This equals header_length, since that is 32·(count + 1) + 1. The stream already sits here
    // after the reads, so last_io_ is Read and no seek is needed.
    position_ = static_cast<long>(kHeaderSize + kDescriptorSize * count + 1);
    last_io_ = Io::Read;
    return true;
}

// What the file holds after the header; the stream stays where the header ends.
apx::platform::DbfExtent DbfTable::records_held(uint64_t file_size) const {
    return apx::platform::MeasureDbfRecords(position_, static_cast<int64_t>(file_size),
                                            header_.record_length, header_.record_count,
                                            apx::platform::DbfFileBytes(file_));
}

// The backup keeps the old table under the name ending in 'k'; the table itself stays in
// place until the new one replaces it.
bool DbfTable::make_backup() {
    // For example, "flights.dbf" gives the backup "flights.dbk".
    std::string backup = path_;
    backup.back() = 'k';
    // Written as every table is, never through a link at the backup's name.
    const apx::platform::InputBytes table = apx::platform::readInputFile(path_, UINT64_MAX);
    ReplacedFile copy;
    // The chain stops at the first step that fails, so nothing is committed unless the table was
    // read and fully written.
    return table.ok() && copy.open(backup) && copy.write(table.bytes) && copy.commit();
}

bool DbfTable::open(int mode, const std::string& path, const std::string& target) {
    close();
    path_ = path;
    // path_ holds the name as given, so the refusal message shows that name.
    if (mode < kRead || mode > kCreate) return fail_open(cannotOpen(path));
    path_ = existingTablePath(path);
    apx::platform::InputStatus status{};
    uint64_t size = 0;
    // A table written in place is never one a link leads to.
    std::FILE* f = mode == kUpdate ? apx::platform::openRegularFile(path_, "r+b", status, &size,
                                                                    apx::platform::Links::Refuse)
                                   : apx::platform::openRegularFile(path_, "rb", status, &size);
    return take_file(mode, f, status, size, target);
}

bool DbfTable::open_in(const platform::FolderHandle& folder, const std::string& name) {
    close();
    // A name not found in the folder is tried as it was given.
    const std::string file = folder.FindName(name).value_or(name);
    path_ = folder.PathOf(file).string();
    apx::platform::InputStatus status{};
    uint64_t size = 0;
    std::FILE* f = folder.OpenFile(file, status, &size);
    return take_file(kRead, f, status, size, {});
}

bool DbfTable::take_file(int mode, std::FILE* f, apx::platform::InputStatus status, uint64_t size,
                         const std::string& target) {
    if (!f) {
        // The flight engine's callers take a missing table as an empty one; one that is
        // there but cannot be read is said to be so, lest its records vanish unnoticed.
        if (form_ == Form::Flight && status != apx::platform::InputStatus::Missing)
            message("DBF file '" + path_ + "' " + apx::platform::inputStatusText(status) + "\n");
        return fail_open(cannotOpen(path_));
    }
    file_ = f;
    mode_ = mode;
    // setvbuf must come before any other I/O on the stream.
    std::setvbuf(f, nullptr, _IOFBF, kStreamBuffer);
    std::string why;
    if (!read_layout(f, size, why)) {
        if (form_ == Form::Flight) message("DBF file '" + path_ + "' is damaged: " + why + "\n");
        return fail_open("Cannot read header information.\n");
    }
    if (mode == kRead || mode == kUpdate) {
        const apx::platform::DbfExtent held = records_held(size);
        if (apx::platform::DbfHoldsExactly(header_.record_count, held)) return true;
        // Reported in both forms: records lost, or read past the count, would otherwise go
        // unnoticed.
        message(apx::platform::DamagedDbfText(path_, header_.record_count, held) + "\n");
        // The damage has already been reported, so fail_open gets no text.
        return fail_open({});
    }

    // From here on, only the layout read from this file is used.
    std::fclose(file_);
    file_ = nullptr;
    if (mode == kRewrite) {
        // The backup is made before the new table is begun at the same path, which keeps the old
        // file untouched until commit.
        if (!make_backup()) return fail_open("Cannot rename DBF file '" + path_ + "'\n");
        return start_new_table(path_);
    }
    return start_new_table(newTablePath(target));
}

bool DbfTable::create(const std::string& path, const std::vector<FieldSpec>& specs) {
    close();
    path_ = path;
    auto refuse = [&](const std::string& why) {
        message("Cannot create DBF file '" + path + "': " + why + "\n");
        reset();
        return false;
    };
    // This keeps the header length within 16 bits: (65535 − 33) / 32 = 2046 fields, giving a
    // header of 65505 bytes.
    const size_t maxFields = (UINT16_MAX - kHeaderSize - 1) / kDescriptorSize;
    if (specs.empty() || specs.size() > maxFields) return refuse("bad number of fields");
    size_t offset = 1;
    for (const FieldSpec& s : specs) {
        // At most 10 characters leaves the 11th byte zero, which ends the name.
        if (s.name.empty() || s.name.size() > 10 || s.name.find('\0') != std::string::npos)
            return refuse("bad field name '" + s.name + "'");
        if (std::string_view("CNFLD").find(s.type) == std::string_view::npos)
            return refuse("bad type of field " + s.name);
        if (s.length < 1 || s.length > kMaxFieldLength)
            return refuse("bad width of field " + s.name);
        bool numeric = s.type == 'N' || s.type == 'F';
        // Decimals are allowed only on N and F fields and must be fewer than the width. N 8.2
        // passes; N 8.8 is refused.
        if (s.decimals < 0 || (s.decimals > 0 && (!numeric || s.decimals >= s.length)))
            return refuse("bad decimals of field " + s.name);
        Field f;
        std::copy(s.name.begin(), s.name.end(), f.name.begin());
        f.type = s.type;
        f.length = static_cast<uint8_t>(s.length);
        f.decimals = static_cast<uint8_t>(s.decimals);
        f.offset = offset;
        offset += f.length;
        fields_.push_back(f);
    }
    // offset includes the deletion byte, and the record length must fit its 16-bit header slot.
    if (offset > UINT16_MAX) return refuse("records too long");
    header_.header_length = static_cast<uint16_t>(kHeaderSize + kDescriptorSize * specs.size() + 1);
    header_.record_length = static_cast<uint16_t>(offset);
    record_.assign(offset + 1, '\0');
    mode_ = kCreate;
    return start_new_table(newTablePath(path));
}

bool DbfTable::create_in(const std::string& templatePath, const platform::FolderHandle& folder,
                         const std::string& name) {
    // A successful open leaves the template's header and fields in place, and those become the new
    // table's layout.
    if (!open(kRead, templatePath)) return false;
    std::fclose(file_);
    file_ = nullptr;
    // mode_ is set before new_file_ is opened so that fail_open, close and abandon all treat the
    // stream as new_file_'s.
    mode_ = kCreate;
    const std::string file = folder.FindName(name).value_or(lowerCase(name));
    const std::string new_path = folder.PathOf(file).string();
    if (!new_file_.open(folder, file)) return fail_open(cannotOpen(new_path));
    return begin_new_table(new_path);
}

bool DbfTable::start_new_table(const std::string& new_path) {
    if (!new_file_.open(new_path)) return fail_open(cannotOpen(new_path));
    return begin_new_table(new_path);
}

bool DbfTable::begin_new_table(const std::string& new_path) {
    file_ = new_file_.file();
    std::setvbuf(file_, nullptr, _IOFBF, kStreamBuffer);
    path_ = new_path;
    // A template's count is dropped, so the new table starts with no records.
    header_.record_count = 0;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts years from 1900, the same unit the header's year uses.
    header_.year = static_cast<uint8_t>(local.tm_year);
    header_.month = static_cast<uint8_t>(local.tm_mon + 1);
    header_.day = static_cast<uint8_t>(local.tm_mday);
    if (!write_header()) return fail_open(cannotOpen(new_path));
    return true;
}

bool DbfTable::write_header() {
    std::vector<uint8_t> bytes(kHeaderSize + kDescriptorSize * fields_.size() + 1);
    encodeHeader(header_, bytes.data());
    for (size_t i = 0; i < fields_.size(); ++i)
        encodeField(fields_[i], bytes.data() + kHeaderSize + kDescriptorSize * i);
    bytes.back() = kHeaderEnd;
    // Appends start right after the header. last_io_ stays None until the write succeeds, so after
    // a failure the next step seeks.
    position_ = static_cast<long>(bytes.size());
    last_io_ = Io::None;
    if (std::fseek(file_, 0, SEEK_SET) != 0 ||
        std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        return false;
    last_io_ = Io::Write;
    return true;
}

// The record count at offset 4 and the end mark.
bool DbfTable::finish_written_table() {
    // A failed append or a refused value makes the table fail here, even if every write below
    // succeeds.
    bool ok = !write_failed_;
    last_io_ = Io::None;
    uint8_t count[4];
    putU32(count, static_cast<uint32_t>(header_.record_count));
    // ok comes last in each && chain, so every step runs even after an earlier one has failed.
    ok = std::fseek(file_, 4, SEEK_SET) == 0 && std::fwrite(count, 1, 4, file_) == 4 && ok;
    int last = EOF;
    // A table that already ends in 0x1A gets no second mark. The seek between the fgetc and a
    // following write is one stdio requires.
    if (std::fseek(file_, -1, SEEK_END) == 0) last = std::fgetc(file_);
    if (last != kEndMark)
        ok = std::fseek(file_, 0, SEEK_END) == 0 && std::fputc(kEndMark, file_) != EOF && ok;
    return ok;
}

bool DbfTable::close() {
    if (!file_) {
        reset();
        return true;
    }
    // A table opened only for reading has nothing to finish.
    bool ok = mode_ == kRead || finish_written_table();
    if (writes_new_table()) {
        // The failure is passed to new_file_ before commit, and commit's result then decides ok.
        if (!ok) new_file_.fail("cannot write " + path_);
        ok = new_file_.commit();
    } else if (std::fclose(file_) != 0) {
        ok = false;
    }
    file_ = nullptr;
    if (!ok && form_ == Form::Compute) message("Cannot write DBF file '" + path_ + "'\n");
    reset();
    return ok;
}

bool DbfTable::next_record() {
    if (!file_) return false;
    const size_t length = header_.record_length;
    for (;;) {
        // The flight form stops at the header's count; the compute form reads until a read comes
        // up short.
        if (form_ == Form::Flight && records_read_ >= header_.record_count) return false;
        if (!at_position(Io::Read)) return false;
        if (std::fread(record_.data(), 1, length, file_) != length) {
            last_io_ = Io::None;
            return false;
        }
        position_ += static_cast<long>(length);
        // Deleted records count here too, since the header's count includes them. The cap keeps
        // the counter from overflowing.
        if (records_read_ < INT32_MAX) ++records_read_;
        if (record_[0] != '*') return true;
    }
}

void DbfTable::blank_record() {
    value_refused_ = false;
    if (record_.empty()) return;
    // The deletion byte is set to a space as well, so the blanked record is live. Clearing
    // value_refused_ limits a refusal to the record being built.
    std::fill(record_.begin(), record_.end() - 1, ' ');
}

bool DbfTable::append_record() {
    // The cap keeps record_count from overflowing when it is incremented below.
    if (!file_ || mode_ == kRead || header_.record_count == INT32_MAX) return false;
    // The refusal was said when the value was set; the table is not to be taken as whole.
    if (value_refused_) {
        // write_failed_ makes close() return false, even if later records are appended.
        write_failed_ = true;
        return false;
    }
    const size_t length = header_.record_length;
    if (!at_position(Io::Write) || std::fwrite(record_.data(), 1, length, file_) != length) {
        last_io_ = Io::None;
        write_failed_ = true;
        return false;
    }
    position_ += static_cast<long>(length);
    ++header_.record_count;
    return true;
}

// Puts the stream at position_ for the next read or write.
bool DbfTable::at_position(Io io) {
    // A seek happens only when switching direction or after a failure, as the Io comment in the
    // header explains.
    if (last_io_ != io) {
        if (std::fseek(file_, position_, SEEK_SET) != 0) {
            last_io_ = Io::None;
            return false;
        }
        last_io_ = io;
    }
    return true;
}

bool DbfTable::valid_field(int n) const { return n >= 1 && n <= field_count(); }

std::string DbfTable::get_text(int n) const {
    if (!valid_field(n) || record_.empty()) return {};
    const Field& f = field(n);
    std::string_view text(record_.data() + f.offset, f.length);
    size_t begin = 0;
    while (text.size() - begin > 1 && text[begin] == ' ') ++begin;
    size_t end = text.size();
    while (end - begin > 1 && text[end - 1] == ' ') --end;
    return std::string(text.substr(begin, end - begin));
}

char DbfTable::get_char(int n) const {
    if (!valid_field(n) || record_.empty()) return '\0';
    return record_[field(n).offset];
}

int32_t DbfTable::get_int(int n) const {
    // A decimal whole number after leading white space; no digits give 0. Out-of-range
    // values are held at the ends of the range.
    std::string text = get_text(n);
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the accumulated value at 2^31 keeps the int64 from overflowing. "-99999999999"
        // gives INT32_MIN, "99999999999" gives INT32_MAX, and "12.7" gives 12.
        if (value > static_cast<int64_t>(INT32_MAX) + 1)
            value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

double DbfTable::get_real(int n) const {
    std::string text = get_text(n);
    // Text with no number gives 0.
    return std::strtod(text.c_str(), nullptr);
}

bool DbfTable::holds(int n, double value) const {
    if (!valid_field(n) || !std::isfinite(value)) return false;
    const Field& f = field(n);
    // For a field of width 5 with 2 decimals, 99.99 prints as "99.99" and is held. 100 prints as
    // "100.00", six characters, and is not; a minus sign also counts.
    return printed("%.*f", static_cast<int>(f.decimals), value).size() <= f.length;
}

void DbfTable::set_text(int n, std::string_view text) {
    if (!valid_field(n) || record_.empty()) return;
    const Field& f = field(n);
    char* p = record_.data() + f.offset;
    std::fill(p, p + f.length, ' ');
    // The field is first filled with spaces, so short text is left-aligned. Text longer than the
    // field is cut at the field's width.
    std::copy_n(text.data(), std::min(text.size(), static_cast<size_t>(f.length)), p);
}

void DbfTable::set_char(int n, char c) { set_text(n, std::string_view(&c, 1)); }

bool DbfTable::set_number(int n, const std::string& text, bool finite) {
    if (!valid_field(n) || record_.empty()) return false;
    const Field& f = field(n);
    if (finite && text.size() <= f.length) {
        set_text(n, text);
        return true;
    }
    // The field is left blank, and value_refused_ keeps append_record from writing this record.
    set_text(n, {});
    value_refused_ = true;
    std::string shown = text;
    // The printed text's padding spaces are stripped so the message shows only the value.
    shown.erase(0, shown.find_first_not_of(' '));
    message(printed(finite ? "Value %s too wide for field %s of DBF file '%s'\n"
                           : "Value %s is no number for field %s of DBF file '%s'\n",
                    shown.c_str(), f.name_text().c_str(), path_.c_str()));
    return false;
}

bool DbfTable::set_int(int n, int32_t value) {
    if (!valid_field(n)) return false;
    // The number is right-aligned to the field's width. In a width-3 field, 1234 prints as "1234",
    // which is too wide and is refused.
    return set_number(n, printed("%*d", static_cast<int>(field(n).length), value));
}

bool DbfTable::set_real(int n, double value, char format) {
    if (!valid_field(n)) return false;
    const int width = field(n).length;
    const int precision = field(n).decimals;
    // Printing infinity gives text such as "inf" that can fit the field, so the value is refused
    // by its finiteness and not by its width.
    const bool finite = std::isfinite(value);
    switch (format) {
        case 'e':
            return set_number(n, printed("%*.*e", width, precision, value), finite);
        case 'g':
            return set_number(n, printed("%*.*g", width, precision, value), finite);
        case 'f':
            return set_number(n, printed("%*.*f", width, precision, value), finite);
        // Any other format letter leaves the field unchanged and returns false.
        default:
            return false;
    }
}

}  // namespace apx::engines
