/*
 * Decodes and encodes the 32 fixed header bytes of a dBase table little-endian, keeps the field
 * descriptors with offsets worked out from their widths, and reads and writes fields in a record
 * buffer of record size + 1 bytes. AllocateLayout, ComputeOffsets and FieldsFitRecord must come
 * before any field access. The field accessors return nothing, or do nothing, for numbers outside
 * 1..count or while no buffer exists. Size and damage checks go to the platform helpers, and the
 * report functions show their text under the file read error title.
 */
#include "apx/core/tables/dbf_header.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <utility>

#include "apx/res/ids.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"

namespace apx::core {
namespace {

// Low byte first: the bytes 0x10 0x02 give 0x0210, which is 528.
std::uint16_t Get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
    // Byte i takes bits 8i to 8i+7, so the low byte is written first, as Get32 reads it.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

CString DbfFieldDescriptor::GetName() const {
    const char* name = reinterpret_cast<const char*>(bytes.data());
    // The name takes bytes 0 to 10. strnlen stops at 11, so a name with no NUL still ends inside
    // the descriptor.
    return CString(name, static_cast<int>(strnlen(name, 11)));
}

void DbfFieldDescriptor::SetName(const char* name) {
    // All 11 name bytes are zeroed, then at most 10 are copied, so byte 10 stays NUL and GetName
    // always finds an end.
    std::fill(bytes.begin(), bytes.begin() + 11, 0);
    std::memcpy(bytes.data(), name, strnlen(name, 10));
}

void DbfHeader::DecodeFixed(const FixedBytes& b) {
    version = b[0];
    year = b[1];
    month = b[2];
    day = b[3];
    recordCount = Get32(&b[4]);
    headerSize = Get16(&b[8]);
    recordSize = Get16(&b[10]);
    // Bytes 12 to 31 are kept as they are, so EncodeFixed writes them back unchanged.
    std::copy(b.begin() + 12, b.end(), reserved.begin());
}

DbfHeader::FixedBytes DbfHeader::EncodeFixed() const {
    FixedBytes b{};
    b[0] = version;
    b[1] = year;
    b[2] = month;
    b[3] = day;
    Put32(&b[4], recordCount);
    Put16(&b[8], headerSize);
    Put16(&b[10], recordSize);
    std::copy(reserved.begin(), reserved.end(), b.begin() + 12);
    return b;
}

void DbfHeader::StampToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900, as the year byte does. tm_mon starts at 0, hence the + 1.
    year = static_cast<std::uint8_t>(local.tm_year);
    month = static_cast<std::uint8_t>(local.tm_mon + 1);
    day = static_cast<std::uint8_t>(local.tm_mday);
}

void DbfHeader::AllocateLayout(std::uint16_t count) {
    fieldCount = count;
    fields.assign(count, DbfFieldDescriptor{});
    ResizeRecordBuffer();
}

// The extra byte holds a NUL after the last field, so text reads of that field stop inside the
// buffer.
void DbfHeader::ResizeRecordBuffer() { m_record.assign(std::size_t{recordSize} + 1, '\0'); }

void DbfHeader::ComputeOffsets() {
    // Offsets start at 1 because byte 0 is the deletion mark. Widths 10 and 4 give offsets 1 and
    // 11.
    std::uint32_t offset = 1;
    for (auto& field : fields) {
        field.offset = offset;
        offset += field.GetWidth();
    }
}

bool DbfHeader::FieldsFitRecord() const {
    return std::all_of(fields.begin(), fields.end(), [this](const DbfFieldDescriptor& f) {
        // With those widths and a record size of 15, the last field ends at 11 + 4 = 15, which
        // fits. A record size of 14 would refuse the layout.
        return f.offset + f.GetWidth() <= recordSize;
    });
}

void DbfHeader::ReleaseLayout() {
    fields.clear();
    m_record.clear();
    fieldCount = 0;
    recordSize = 0;
}

std::int64_t DbfHeader::ComputedHeaderSize() const {
    // 32 bytes per descriptor, plus the 32 fixed bytes and the terminator byte: 3 fields give 96 +
    // 33 = 129.
    return std::int64_t{kDbfDescriptorSize} * fieldCount + kDbfFixedHeaderSize + 1;
}

platform::DbfExtent DbfHeader::Extent(std::int64_t firstRecord, std::int64_t fileSize,
                                      const platform::DbfByteAt& byteAt) const {
    return platform::MeasureDbfRecords(firstRecord, fileSize, recordSize, recordCount, byteAt);
}

bool DbfHeader::FillsItsFile(const platform::DbfExtent& extent) const {
    return platform::DbfHoldsExactly(recordCount, extent);
}

std::string DbfHeader::HeaderFault() const {
    return platform::DbfHeaderFault(headerSize, fieldCount);
}

const DbfFieldDescriptor* DbfHeader::GetField(int n) const {
    if (n < 1 || n > static_cast<int>(fields.size())) return nullptr;
    return &fields[static_cast<std::size_t>(n - 1)];
}

DbfFieldDescriptor* DbfHeader::GetField(int n) {
    // Reuses the const lookup. Casting const away is sound here because this overload runs on a
    // non-const header.
    return const_cast<DbfFieldDescriptor*>(std::as_const(*this).GetField(n));
}

void DbfHeader::BlankRecord() {
    if (m_record.empty()) return;
    // Every byte but the last is blanked, the deletion mark included, so the record reads as not
    // deleted. The final NUL stays.
    std::fill(m_record.begin(), m_record.end() - 1, ' ');
    m_record.back() = '\0';
}

CString DbfHeader::GetFieldString(int n) const {
    const DbfFieldDescriptor* f = GetField(n);
    if (f == nullptr || m_record.empty()) return CString();
    const char* start = m_record.data() + f->offset;
    // Stops at the first NUL or at the width, whichever comes first.
    return CString(start, static_cast<int>(strnlen(start, f->GetWidth())));
}

CString DbfHeader::GetFieldText(int n) const {
    const std::string raw = GetFieldString(n).str();
    if (raw.empty()) return CString();
    const std::size_t first = raw.find_first_not_of(' ');
    const std::size_t last = raw.find_last_not_of(' ');
    // An all-blank field gives " ". A field starting with a NUL already returned an empty string
    // above.
    if (first == std::string::npos) return CString(" ");
    return CString(raw.substr(first, last - first + 1));
}

namespace {

// The field's text as it may be shown when a NUL cuts it (see GetNumberCutByNul).
std::optional<std::string> TextCutByNul(std::string text, bool number) {
    // Built with an explicit length of 2; a plain literal would end at its NUL and hold nothing.
    static const std::string kPadding("\0 ", 2);
    const std::size_t nul = text.find('\0');
    if (nul == std::string::npos) return std::nullopt;
    // True when anything but NULs or blanks follows the first NUL, as in "12", NUL, "4".
    const bool inside = text.find_first_not_of(kPadding, nul) != std::string::npos;
    const bool endsRightSetNumber =
        number && text.front() == ' ' && text.find_first_not_of('\0', nul) == std::string::npos;
    if (!inside && !endsRightSetNumber) return std::nullopt;
    text.erase(0, text.find_first_not_of(' '));
    // For that right-set case only blanks are trimmed, so its NUL stays and prints as '?': "80?".
    // The inside case trims NULs and blanks alike.
    text.erase(inside ? text.find_last_not_of(kPadding) + 1 : text.find_last_not_of(' ') + 1);
    for (char& c : text)
        if (!std::isprint(static_cast<unsigned char>(c))) c = '?';
    return text;
}

}  // namespace

std::optional<std::string> DbfHeader::GetFieldCutByNul(int n) const {
    const DbfFieldDescriptor* f = GetField(n);
    if (f == nullptr || m_record.empty() || f->GetWidth() == 0) return std::nullopt;
    // Only types 'N' and 'F' count as numbers here; GetNumberCutByNul treats every type as one.
    const bool number = f->GetType() == 'N' || f->GetType() == 'F';
    return TextCutByNul(std::string(m_record.data() + f->offset, f->GetWidth()), number);
}

std::optional<std::string> DbfHeader::GetNumberCutByNul(int n) const {
    const DbfFieldDescriptor* f = GetField(n);
    if (f == nullptr || m_record.empty() || f->GetWidth() == 0) return std::nullopt;
    return TextCutByNul(std::string(m_record.data() + f->offset, f->GetWidth()), true);
}

char DbfHeader::GetFieldChar(int n) const {
    const DbfFieldDescriptor* f = GetField(n);
    if (f == nullptr || m_record.empty() || f->GetWidth() == 0) return '\0';
    return m_record[f->offset];
}

void DbfHeader::SetFieldText(int n, const char* text) {
    const DbfFieldDescriptor* f = GetField(n);
    if (f == nullptr || m_record.empty()) return;
    char* start = m_record.data() + f->offset;
    std::memset(start, ' ', f->GetWidth());
    // Copies up to the width or the text's own NUL. The rest stays blank, so no NUL is written
    // into the record.
    if (text != nullptr) std::memcpy(start, text, strnlen(text, f->GetWidth()));
}

std::string DamagedTableText(const std::string& path, std::uint32_t counted, std::int64_t held) {
    return platform::DamagedDbfText(path, counted, {held, 0});
}

std::string EmptyTableText(const std::string& path) {
    return "DBF file '" + path + "' is damaged: it is empty";
}

void ReportDamagedTable(const std::string& path, const DbfHeader& header,
                        const platform::DbfExtent& extent) {
    // Shown with an OK button and an exclamation icon, under the title loaded for
    // IDS_FILE_READ_ERROR.
    platform::showMessage(platform::DamagedDbfText(path, header.recordCount, extent),
                          platform::loadString(IDS_FILE_READ_ERROR), MB_OK | MB_ICONEXCLAMATION);
}

void ReportDamagedHeader(const std::string& path, const std::string& fault) {
    platform::showMessage(platform::DamagedDbfText(path, fault),
                          platform::loadString(IDS_FILE_READ_ERROR), MB_OK | MB_ICONEXCLAMATION);
}

void DbfHeader::SetFieldChar(int n, char c) {
    const DbfFieldDescriptor* f = GetField(n);
    // A field of width 0 is skipped, because its offset byte belongs to the next field.
    if (f == nullptr || m_record.empty() || f->GetWidth() == 0) return;
    m_record[f->offset] = c;
}

}  // namespace apx::core
