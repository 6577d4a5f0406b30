/*
 * Measures a dBase table's record area against the record count in its header, and words the
 * damage message that table readers share. MeasureDbfRecords first accepts the counted records
 * followed by an end mark and less than a record of padding. Failing that, it falls back to whole
 * records and leftover bytes. DbfHoldsExactly turns the resulting extent into the accept decision,
 * and DamagedDbfText reports a refusal.
 */
#include "platform/base/dbf_extent.h"

#include <unistd.h>

#include <algorithm>

namespace apx::platform {

namespace {

// A header count at or above 2^31 is never taken as a number of records.
constexpr std::int64_t kLargestCount = 0x80000000LL;
constexpr std::int64_t kFixedHeaderBytes = 32;
constexpr std::int64_t kDescriptorBytes = 32;

}  // namespace

DbfByteAt DbfFileBytes(std::FILE* file) {
    return [file](std::int64_t position) {
        std::uint8_t byte = 0;
        if (file == nullptr || position < 0) return -1;
        // pread reads at the given offset without moving the stream. A null file, a negative
        // position or a failed read gives -1, which never equals the end mark.
        return ::pread(fileno(file), &byte, 1, static_cast<off_t>(position)) == 1 ? int{byte} : -1;
    };
}

DbfExtent MeasureDbfRecords(std::int64_t firstRecord, std::int64_t fileSize,
                            std::uint32_t recordSize, std::int64_t counted,
                            const DbfByteAt& byteAt) {
    const std::int64_t body = std::max<std::int64_t>(fileSize - firstRecord, 0);
    // A record size of zero counts as 1, so the division and modulo below stay defined.
    const std::int64_t size = std::max<std::int64_t>(recordSize, 1);
    if (counted >= 0 && counted < kLargestCount) {
        const std::int64_t after = body - counted * size;
        // Example: with a 97-byte header, 10-byte records, a count of 5 and a 148-byte file, body
        // is 51 and after is 1. If the byte at 147 is the end mark, the result is {5, 0}.
        if (after >= 1 && after < size && byteAt(firstRecord + counted * size) == kDbfEndMarkByte)
            return {counted, 0};
    }
    // With a body of 55 and records of 10, this gives {5, 5}, and a final end mark lowers it to
    // {5, 4}.
    DbfExtent extent{body / size, body % size};
    // Only bytes over the whole records can be the end mark: a record may end in any byte.
    if (extent.extraBytes > 0 && byteAt(fileSize - 1) == kDbfEndMarkByte) --extent.extraBytes;
    return extent;
}

bool DbfHoldsExactly(std::int64_t counted, const DbfExtent& extent) {
    return counted >= 0 && counted < kLargestCount && extent.records == counted &&
           extent.extraBytes == 0;
}

std::string DamagedDbfText(const std::string& path, std::int64_t counted, const DbfExtent& extent) {
    std::string why = "its header counts " + std::to_string(counted) + " records, the file holds " +
                      std::to_string(extent.records);
    // Bytes over matter when the records agree with the count; otherwise the records say it.
    if (extent.extraBytes > 0 && extent.records == counted)
        why += " and " + std::to_string(extent.extraBytes) +
               (extent.extraBytes == 1 ? " more byte" : " more bytes");
    return DamagedDbfText(path, why);
}

std::string DbfHeaderFault(std::int64_t headerSize, std::int64_t fieldCount) {
    // Three fields need 32 + 96 + 1 = 129 bytes; any other size yields the fault text.
    if (headerSize == kFixedHeaderBytes + kDescriptorBytes * fieldCount + 1) return {};
    return "its header size " + std::to_string(headerSize) + " is wrong";
}

std::string DamagedDbfText(const std::string& path, const std::string& why) {
    return "DBF file '" + path + "' is damaged: " + why;
}

}  // namespace apx::platform
