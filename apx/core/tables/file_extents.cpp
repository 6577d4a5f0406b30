/*
 * Checks dBASE tables and shapefiles for structural damage and returns a sentence describing the
 * first problem found, or an empty string when the check passes. The byte-level helpers give file
 * sizes, big-endian header words and fixed-size leading reads. ReadDbfExtent compares a table's
 * declared record count with what the file holds, and DbfExtentDamage and ShapeTableRowsDamage
 * build on it. The shapefile checks compare the length in the header with the real size, the index
 * entry count with the table rows, and each index entry with the record it points to.
 */
#include "apx/core/tables/file_extents.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>
#include <system_error>

#include "apx/core/tables/dbf_file.h"
#include "apx/core/tables/dbf_header.h"

namespace apx::core {

namespace {

constexpr std::int64_t kShapeHeaderBytes = 100;
// Used both for an index entry (offset word, length word) and for a record header in the main
// file, which are the same size, so ShapeIndexDamage reads both into like arrays.
constexpr std::int64_t kShapeIndexEntryBytes = 8;
constexpr std::int64_t kShapeLengthOffset = 24;  // big-endian, in 16-bit words

// The size of a regular file; -1 for anything else.
std::int64_t RegularFileSize(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return -1;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<std::int64_t>(size);
}

// Reads four bytes, most significant first, into a non-negative value; bytes 00 00 00 32 give 50.
std::int64_t BigEndianWord(const std::uint8_t* bytes) {
    std::int64_t word = 0;
    for (int i = 0; i < 4; ++i) word = (word << 8) | bytes[i];
    return word;
}

template <std::size_t N>
bool ReadStart(const std::filesystem::path& path, std::array<std::uint8_t, N>& bytes) {
    std::ifstream in(path, std::ios::binary);
    // good() is false when the file is shorter than N, so a partial read counts as failure.
    return in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(N)).good();
}

}  // namespace

bool ReadDbfExtent(const std::filesystem::path& path, DbfExtent& extent) {
    const std::int64_t size = RegularFileSize(path);
    DbfHeader::FixedBytes fixed{};
    // Returns false for non-regular files, because RegularFileSize gives -1 and that is below the
    // minimum.
    if (size < kDbfFixedHeaderSize || !ReadStart(path, fixed)) return false;
    DbfHeader header;
    header.DecodeFixed(fixed);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    const platform::DbfExtent held =
        header.Extent(header.headerSize, size, platform::DbfFileBytes(file.get()));
    // counted is what the header declares, held is the record count that Extent derives from the
    // header size, file size and file bytes; damage text is built only when these do not fill the
    // file.
    extent.counted = header.recordCount;
    extent.held = held.records;
    extent.whole = header.FillsItsFile(held);
    extent.damage = extent.whole
                        ? std::string()
                        : platform::DamagedDbfText(path.string(), header.recordCount, held);
    return true;
}

std::string DbfExtentDamage(const std::filesystem::path& path) {
    DbfExtent extent;
    // A zero-length file gets the empty-table wording; anything else ReadDbfExtent rejects is
    // reported as unreadable.
    if (!ReadDbfExtent(path, extent))
        return RegularFileSize(path) == 0 ? EmptyTableText(path.string())
                                          : "DBF file '" + path.string() + "' cannot be read";
    return extent.damage;
}

std::string DbfFieldListDamage(const std::filesystem::path& path) {
    DbfHeader::FixedBytes fixed{};
    if (!ReadStart(path, fixed)) return "DBF file '" + path.string() + "' cannot be read";
    DbfHeader header;
    header.DecodeFixed(fixed);
    // The readers take as many fields as whole descriptors fit the header, as it is written.
    const std::int64_t terminatorAt =
        kDbfFixedHeaderSize +
        std::int64_t{kDbfDescriptorSize} * (header.headerSize / kDbfDescriptorSize - 1);
    std::ifstream in(path, std::ios::binary);
    char terminator = 0;
    // A headerSize below two blocks puts terminatorAt before the descriptors or makes it negative,
    // and the range test then reports damage without seeking.
    if (terminatorAt >= kDbfFixedHeaderSize && terminatorAt < header.headerSize &&
        in.seekg(terminatorAt) && in.get(terminator) &&
        static_cast<std::uint8_t>(terminator) == kDbfHeaderTerminator)
        return std::string();
    return "DBF file '" + path.string() +
           "' is damaged: its fields do not end where its header of " +
           std::to_string(header.headerSize) + " bytes says";
}

std::string DbfFieldsDamage(const std::filesystem::path& table,
                            const std::filesystem::path& templateTable) {
    DbfFile given, wanted;
    if (!given.Open(DbfFile::kRead, table.c_str()))
        return "DBF file '" + table.string() + "' cannot be read";
    if (!wanted.Open(DbfFile::kRead, templateTable.c_str()))
        return "DBF file '" + templateTable.string() + "' cannot be read";
    const auto names = [](const DbfFile& file) {
        std::string list;
        // Field numbers start at 1. Names are uppercased and joined in order, so the check ignores
        // case but not field order.
        for (int n = 1; n <= file.GetFieldCount(); ++n) {
            std::string name = file.GetFieldDescriptor(n)->GetName().str();
            for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            list += (n > 1 ? ", " : "") + name;
        }
        return list;
    };
    const std::string have = names(given), want = names(wanted);
    if (have == want) return std::string();
    return "DBF file '" + table.string() + "' has the fields " + have + " in place of " + want;
}

std::string ShapeFileLengthDamage(const std::filesystem::path& path) {
    const std::int64_t size = RegularFileSize(path);
    std::array<std::uint8_t, kShapeHeaderBytes> header{};
    if (size < kShapeHeaderBytes || !ReadStart(path, header))
        return "Shapefile '" + path.string() + "' is damaged: it is shorter than its header";
    // The header gives the file length in 16-bit words; 50 words means 100 bytes, a file with a
    // header and no records.
    const std::int64_t length = 2 * BigEndianWord(header.data() + kShapeLengthOffset);
    std::string extension = path.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool index = extension == ".shx";
    // An index must also hold whole 8-byte entries; three shapes make 100 + 24 = 124 bytes, a
    // length word of 62.
    if (length == size && (!index || (size - kShapeHeaderBytes) % kShapeIndexEntryBytes == 0))
        return std::string();
    return "Shapefile '" + path.string() + "' is damaged: its header gives " +
           std::to_string(length) + " bytes, the file holds " + std::to_string(size);
}

std::string ShapeTableRowsDamage(const std::filesystem::path& shx,
                                 const std::filesystem::path& dbf) {
    DbfExtent rows;
    const std::int64_t indexSize = RegularFileSize(shx);
    // Reports nothing when the index is shorter than its header or the table cannot be read.
    if (indexSize < kShapeHeaderBytes || !ReadDbfExtent(dbf, rows)) return std::string();
    const std::int64_t shapes = (indexSize - kShapeHeaderBytes) / kShapeIndexEntryBytes;
    if (shapes == rows.held) return std::string();
    return "DBF file '" + dbf.string() + "' is damaged: it holds " + std::to_string(rows.held) +
           " rows for the " + std::to_string(shapes) + " shapes of '" + shx.string() + "'";
}

std::string ShapeIndexDamage(const std::filesystem::path& shp, const std::filesystem::path& shx) {
    const std::int64_t mainSize = RegularFileSize(shp), indexSize = RegularFileSize(shx);
    std::ifstream records(shp, std::ios::binary), index(shx, std::ios::binary);
    // Either file shorter than its header, or a failed seek, yields no report.
    if (mainSize < kShapeHeaderBytes || indexSize < kShapeHeaderBytes ||
        !records.seekg(kShapeHeaderBytes) || !index.seekg(kShapeHeaderBytes))
        return std::string();
    const std::int64_t listed = (indexSize - kShapeHeaderBytes) / kShapeIndexEntryBytes;
    const std::string named = "Shapefile '" + shp.string() + "' is damaged: ";
    const std::string indexNamed = "its index '" + shx.string() + "'";
    std::string differs;
    std::int64_t held = 0;
    std::array<std::uint8_t, kShapeIndexEntryBytes> record{}, entry{};
    // Record headers only: the walk seeks past each record's content.
    for (std::int64_t at = kShapeHeaderBytes; at < mainSize; ++held) {
        if (mainSize - at < kShapeIndexEntryBytes ||
            !records.read(reinterpret_cast<char*>(record.data()), kShapeIndexEntryBytes))
            return named + "shape " + std::to_string(held + 1) + " is cut inside its header";
        // Bytes 4 to 7 of a record header hold its content length in words; 10 words gives 20
        // bytes, so a record at 100 leads to the next at 128.
        const std::int64_t length = 2 * BigEndianWord(record.data() + 4);
        const std::int64_t next = at + kShapeIndexEntryBytes + length;
        if (next > mainSize || !records.seekg(next))
            return named + "shape " + std::to_string(held + 1) + " runs past its end";
        // Only the first mismatch is kept, and index entries past the listed count are never read.
        if (differs.empty() && held < listed &&
            index.read(reinterpret_cast<char*>(entry.data()), kShapeIndexEntryBytes)) {
            // Each entry gives the record's offset and content length in words; the record at byte
            // 100 with 20 bytes should appear as 50 and 10.
            const std::int64_t listedAt = 2 * BigEndianWord(entry.data());
            const std::int64_t listedLength = 2 * BigEndianWord(entry.data() + 4);
            if (listedAt != at || listedLength != length)
                differs = named + "its shape " + std::to_string(held + 1) + " lies at byte " +
                          std::to_string(at) + " with " + std::to_string(length) + " bytes, " +
                          indexNamed + " gives byte " + std::to_string(listedAt) + " with " +
                          std::to_string(listedLength);
        }
        at = next;
    }
    // A count mismatch is reported ahead of any position mismatch found during the walk.
    if (held != listed)
        return named + "it holds " + std::to_string(held) + " shapes, " + indexNamed + " lists " +
               std::to_string(listed);
    return differs;
}

}  // namespace apx::core
