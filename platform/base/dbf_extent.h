#pragma once
// How the length of a dBase table file compares with the records its header counts. A whole
// table ends after its last counted record, or with an end mark there and fewer bytes than a
// record in all after them (padding some writers leave). Any other length is damage (records lost
// or cut, bytes inserted, a count lowered), which every reader of tables refuses with the same
// message. A header of another size than its fields need is damage too, where a reader
// would find the records by that size.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace apx::platform {

inline constexpr int kDbfEndMarkByte = 0x1A;

struct DbfExtent {
    std::int64_t records = 0;     // whole records after the header
    std::int64_t extraBytes = 0;  // bytes after them, an end mark at the file's end not counted
};

// The file's byte at a position; -1 when it cannot be read.
using DbfByteAt = std::function<int(std::int64_t position)>;
// The bytes of an open file, read beside its stream, which stays where it is.
DbfByteAt DbfFileBytes(std::FILE* file);

// What a file of `fileSize` bytes holds after its header of `firstRecord` bytes, when that
// header counts `counted` records. Fewer bytes than a record after the counted records, the
// end mark first, leave the records exactly those counted: nothing of a record can hide
// there, and no reader takes them for one. Bytes after the records without that end mark
// are what an insertion within them leaves, and are counted.
DbfExtent MeasureDbfRecords(std::int64_t firstRecord, std::int64_t fileSize,
                            std::uint32_t recordSize, std::int64_t counted,
                            const DbfByteAt& byteAt);
// The file holds exactly `counted` records and nothing after them but the end mark. A count
// of 2^31 or more never fits: it is damage, not a number of records.
bool DbfHoldsExactly(std::int64_t counted, const DbfExtent& extent);
// "DBF file '<path>' is damaged: its header counts N records, the file holds M", with
// " and E more bytes" when M is N and bytes are over.
std::string DamagedDbfText(const std::string& path, std::int64_t counted, const DbfExtent& extent);

// Why a header of `headerSize` bytes with `fieldCount` descriptors does not end where they
// do (32 bytes, one descriptor a field and the terminator); empty when it does.
std::string DbfHeaderFault(std::int64_t headerSize, std::int64_t fieldCount);
// "DBF file '<path>' is damaged: <why>".
std::string DamagedDbfText(const std::string& path, const std::string& why);

}  // namespace apx::platform
