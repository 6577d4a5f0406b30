#pragma once
// How the length of a dBase table file compares with the records its header counts. A whole
// table ends after its last counted record, or one end-mark byte after it. Any other length
// is damage (records lost or cut, bytes inserted, a count lowered), which every reader of
// tables refuses with the same message.
#include <cstdint>
#include <string>

namespace apx::platform {

inline constexpr int kDbfEndMarkByte = 0x1A;

struct DbfExtent {
    std::int64_t records = 0;     // whole records after the header
    std::int64_t extraBytes = 0;  // bytes after them, an end mark at the file's end not counted
};

// What a file of `fileSize` bytes holds after its header of `firstRecord` bytes; `lastByte`
// is the file's last byte (-1 when unknown).
DbfExtent MeasureDbfRecords(std::int64_t firstRecord, std::int64_t fileSize,
                            std::uint32_t recordSize, int lastByte);
// The file holds exactly `counted` records and nothing after them but the end mark. A count
// of 2^31 or more never fits: it is damage, not a number of records.
bool DbfHoldsExactly(std::int64_t counted, const DbfExtent& extent);
// "DBF file '<path>' is damaged: its header counts N records, the file holds M", with
// " and E more bytes" when M is N and bytes are over.
std::string DamagedDbfText(const std::string& path, std::int64_t counted, const DbfExtent& extent);

}  // namespace apx::platform
