#pragma once
// The in-memory header of a dBase table: the 32 fixed bytes, the field descriptors with each
// field's offset in the record, and the record buffer. Bytes are decoded and encoded field
// by field, little-endian. The table stream and the dBase file primitives both hold one.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/dbf_extent.h"

namespace apx::core {

inline constexpr int kDbfFixedHeaderSize = 32;
inline constexpr int kDbfDescriptorSize = 32;
inline constexpr std::uint8_t kDbfHeaderTerminator = 0x0D;
inline constexpr std::uint8_t kDbfEndMark = 0x1A;

struct DbfFieldDescriptor {
    std::array<std::uint8_t, kDbfDescriptorSize> bytes{};
    std::uint32_t offset = 0;  // of the field in the record; the deletion mark is byte 0

    CString GetName() const;
    void SetName(const char* name);  // at most 10 characters, NUL-padded
    char GetType() const { return static_cast<char>(bytes[11]); }
    void SetType(char type) { bytes[11] = static_cast<std::uint8_t>(type); }
    std::uint8_t GetWidth() const { return bytes[16]; }
    void SetWidth(std::uint8_t width) { bytes[16] = width; }
    std::uint8_t GetDecimals() const { return bytes[17]; }
    void SetDecimals(std::uint8_t decimals) { bytes[17] = decimals; }
};

class DbfHeader {
public:
    using FixedBytes = std::array<std::uint8_t, kDbfFixedHeaderSize>;

    void DecodeFixed(const FixedBytes& b);
    FixedBytes EncodeFixed() const;
    // Year, month and day bytes from today's local date.
    void StampToday();

    // Descriptors for `count` fields and a zeroed record buffer of record size + 1 bytes,
    // replacing any earlier ones.
    void AllocateLayout(std::uint16_t count);
    // Offsets from the widths: 1 for the first field, then previous offset + previous width.
    void ComputeOffsets();
    // Every field lies inside the record, so the buffer can be addressed without checks.
    bool FieldsFitRecord() const;
    // Drops descriptors and buffer; field count and record size become 0.
    void ReleaseLayout();
    // The position of the first record as the descriptors give it: 32 x count + 33.
    std::int64_t ComputedHeaderSize() const;
    // What a file of `fileSize` bytes, read by `byteAt`, holds after its header of
    // `firstRecord` bytes.
    platform::DbfExtent Extent(std::int64_t firstRecord, std::int64_t fileSize,
                               const platform::DbfByteAt& byteAt) const;
    // The file holds the records the header counts and nothing more but the end mark.
    bool FillsItsFile(const platform::DbfExtent& extent) const;
    // Why the stored header size is not where the descriptors end; empty when it is.
    std::string HeaderFault() const;

    // Field n (1-based); null outside 1..count.
    const DbfFieldDescriptor* GetField(int n) const;
    DbfFieldDescriptor* GetField(int n);

    // Record buffer access by field number; numbers outside 1..count are ignored.
    char* RecordData() { return m_record.data(); }
    const char* RecordData() const { return m_record.data(); }
    bool HasRecordBuffer() const { return !m_record.empty(); }
    void BlankRecord();
    // All width characters (up to a NUL, which the buffer holds after a short read).
    CString GetFieldString(int n) const;
    // Leading blanks removed while more than one character remains, trailing blanks down to
    // the first character: an all-blank field gives one blank.
    CString GetFieldText(int n) const;
    // Field n's text when a NUL byte lies inside it, as it may be shown (blanks and the NULs
    // padding its end removed, bytes that do not print as '?'); none when the field holds no
    // NUL or only pads its end with NULs. The readers take a text up to its first NUL, so
    // what follows would be lost unseen. A numeric field is read as GetNumberCutByNul reads it.
    std::optional<std::string> GetFieldCutByNul(int n) const;
    // The same for a field read as a number: NULs that end a number set to the field's right
    // (blanks before it) stand where its last digits were ("      80" NUL for 800), so they
    // cut it too; only NULs after a number set to the left, or after its terminating NUL in a
    // blank field, are padding.
    std::optional<std::string> GetNumberCutByNul(int n) const;
    char GetFieldChar(int n) const;
    // Blank-fills the field, then the text left-aligned, cut to the width.
    void SetFieldText(int n, const char* text);
    // The first byte only; the rest of the field stays.
    void SetFieldChar(int n, char c);
    // The record buffer resized to record size + 1 bytes, zeroed.
    void ResizeRecordBuffer();

    std::uint8_t version = 0;
    std::uint8_t year = 0;  // years since 1900
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint32_t recordCount = 0;
    std::uint16_t headerSize = 0;
    std::uint16_t fieldCount = 0;
    std::uint16_t recordSize = 0;
    std::array<std::uint8_t, 20> reserved{};
    std::vector<DbfFieldDescriptor> fields;

private:
    std::vector<char> m_record;
};

// A table whose header counts records its file does not hold, or holds more, is refused as
// damaged, once, with this message (the engines' wording); it is shown under "File read
// error".
std::string DamagedTableText(const std::string& path, std::uint32_t counted, std::int64_t held);
// The same for a table file that is empty.
std::string EmptyTableText(const std::string& path);
void ReportDamagedTable(const std::string& path, const DbfHeader& header,
                        const platform::DbfExtent& extent);
// A table whose header is of another size than its fields need, refused the same way.
void ReportDamagedHeader(const std::string& path, const std::string& fault);

}  // namespace apx::core
