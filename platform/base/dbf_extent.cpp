#include "platform/base/dbf_extent.h"

#include <algorithm>

namespace apx::platform {

DbfExtent MeasureDbfRecords(std::int64_t firstRecord, std::int64_t fileSize,
                            std::uint32_t recordSize, int lastByte) {
    const std::int64_t body = std::max<std::int64_t>(fileSize - firstRecord, 0);
    const std::int64_t size = std::max<std::int64_t>(recordSize, 1);
    DbfExtent extent{body / size, body % size};
    // Only bytes over the whole records can be the end mark: a record may end in any byte.
    if (extent.extraBytes > 0 && lastByte == kDbfEndMarkByte) --extent.extraBytes;
    return extent;
}

bool DbfHoldsExactly(std::int64_t counted, const DbfExtent& extent) {
    return counted >= 0 && counted < 0x80000000LL && extent.records == counted &&
           extent.extraBytes == 0;
}

std::string DamagedDbfText(const std::string& path, std::int64_t counted, const DbfExtent& extent) {
    std::string text = "DBF file '" + path + "' is damaged: its header counts " +
                       std::to_string(counted) + " records, the file holds " +
                       std::to_string(extent.records);
    // Bytes over matter when the records agree with the count; otherwise the records say it.
    if (extent.extraBytes > 0 && extent.records == counted)
        text += " and " + std::to_string(extent.extraBytes) +
                (extent.extraBytes == 1 ? " more byte" : " more bytes");
    return text;
}

}  // namespace apx::platform
