/*
 * Reads the key and value lines of a GridFloat header into optional fields, then judges the header
 * and its data file together. gridFloatDamage() checks in a fixed order: header keys first, then
 * the data file's size, then every cell. It returns only the first fault it meets and names either
 * the header or the data file as the place. The overload that takes only a path finds the header
 * beside the data file. When there is no header to read it returns nothing and leaves the refusal
 * to the layer's own open.
 */
#include "grid_float_header.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

#include "engines/common/terrain/ground_elevation.h"
#include "platform/base/file_lookup.h"
#include "platform/base/input_file.h"

namespace apx::terrain {

namespace {

// A header holds a handful of short lines; anything beyond is not read.
constexpr std::size_t kHeaderLineChars = 254;
// At most this many lines are read, so reading a header that never ends still stops.
constexpr int kHeaderLines = 100;
// Bounds ncols and nrows so that their product times 4 bytes, at most 4e18, fits in 64 bits.
constexpr std::int64_t kLargestCount = 1'000'000'000;
constexpr std::uint64_t kValueBytes = 4;
// Cells per fread: 65536 cells are 262144 bytes.
constexpr std::size_t kCellsPerRead = 1 << 16;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// strtod must consume all of the text, so '12m' is refused; 'inf' and 'nan' parse but are refused
// as not finite.
std::optional<double> finiteNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<std::int64_t> wholeNumber(const std::string& text) {
    const auto number = finiteNumber(text);
    // 3.0 passes as 3, while 3.5 and 2e9 are refused.
    if (!number || *number != std::floor(*number) || std::fabs(*number) > kLargestCount)
        return std::nullopt;
    return static_cast<std::int64_t>(*number);
}

// The line's key and the first word after it; false for a line without both.
bool keyAndValue(const std::string& line, std::string& key, std::string& value) {
    char k[32] = {};
    char v[64] = {};
    // Lines with fewer than two words, such as blank lines, are skipped. A first word longer than
    // 31 characters is split at that width, and its rest is read as the value.
    if (std::sscanf(line.c_str(), "%31s %63s", k, v) != 2) return false;
    key = k;
    value = v;
    return true;
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The key in lower case; some writers spell the no-data key NODATA, as GDAL also reads it.
std::string keyName(const std::string& key) {
    const std::string name = lowerCase(key);
    return name == "nodata" ? "nodata_value" : name;
}

// Unknown keys are ignored. A key seen again overwrites its earlier value, but the repeat has
// already been recorded in repeatedKey.
void take(GridFloatHeader& header, const std::string& key, const std::string& value) {
    using platform::equalsIgnoreCase;
    if (equalsIgnoreCase(key, "ncols"))
        header.columns = wholeNumber(value);
    else if (equalsIgnoreCase(key, "nrows"))
        header.rows = wholeNumber(value);
    else if (equalsIgnoreCase(key, "xllcorner"))
        header.west = finiteNumber(value);
    else if (equalsIgnoreCase(key, "yllcorner"))
        header.south = finiteNumber(value);
    else if (equalsIgnoreCase(key, "cellsize"))
        header.cellSize = finiteNumber(value);
    else if (equalsIgnoreCase(key, "byteorder"))
        header.byteOrder = value;
    else if (keyName(key) == "nodata_value")
        header.noData = value;
}

std::string fileName(const std::filesystem::path& path) { return path.filename().string(); }

// The first cell, from the north-west corner row by row, that is neither the no-data value
// nor an elevation of ground on Earth; a file that cannot be read whole finds none here.
std::optional<std::string> offGroundCell(const std::filesystem::path& flt, std::int64_t columns,
                                         bool msbFirst, std::optional<float> noData) {
    platform::InputStatus status{};
    std::unique_ptr<std::FILE, FileCloser> in(platform::openRegularFile(flt, "rb", status));
    if (!in) return std::nullopt;
    std::vector<unsigned char> bytes(kValueBytes * kCellsPerRead);
    std::uint64_t cell = 0;
    for (;;) {
        const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), in.get());
        // A trailing partial value would be ignored, but the size check made before this scan
        // leaves none.
        for (std::size_t at = 0; at + kValueBytes <= read; at += kValueBytes, ++cell) {
            std::uint32_t bits = 0;
            for (std::uint64_t k = 0; k < kValueBytes; ++k) {
                // Bytes are gathered most significant first. For example, the LSBFIRST bytes 00 00
                // 80 3F become the bits 0x3F800000, the float 1.0.
                const unsigned char byte = bytes[at + (msbFirst ? k : kValueBytes - 1 - k)];
                bits = (bits << 8) | byte;
            }
            float metres = 0;
            // memcpy reinterprets the bits as a float without breaking aliasing rules.
            std::memcpy(&metres, &bits, sizeof metres);
            if ((noData && metres == *noData) || isGroundElevationMetres(metres)) continue;
            // Position example: with 100 columns, cell 250 lies in row 3, column 51.
            const auto width = static_cast<std::uint64_t>(columns);
            return "Its cell in row " + std::to_string(cell / width + 1) +
                   " from the north, column " + std::to_string(cell % width + 1) +
                   " from the west " + offGroundText(metres);
        }
        // A short read means end of file or a read error, and it ends the scan with no finding.
        if (read < bytes.size()) return std::nullopt;
    }
}

}  // namespace

std::optional<GridFloatHeader> readGridFloatHeader(const std::filesystem::path& hdr) {
    platform::InputStatus status{};
    std::unique_ptr<std::FILE, FileCloser> in(platform::openRegularFile(hdr, "rb", status));
    if (!in) return std::nullopt;
    GridFloatHeader header;
    std::string line, key, value;
    std::set<std::string> keys;
    for (int n = 0; n < kHeaderLines && platform::readTextLine(in.get(), line, kHeaderLineChars);
         ++n) {
        if (!keyAndValue(line, key, value)) continue;
        // Keys are compared after keyName(), so a NODATA that follows NODATA_value counts as a
        // repeat. Only the first repeat is kept, spelled as written.
        if (!keys.insert(keyName(key)).second && !header.repeatedKey) header.repeatedKey = key;
        take(header, key, value);
    }
    return header;
}

std::optional<GridFloatDamage> gridFloatDamage(const GridFloatHeader& header,
                                               const std::filesystem::path& hdr,
                                               const std::filesystem::path& flt) {
    const auto inHeader = [&hdr](std::string reason) {
        return std::optional<GridFloatDamage>(GridFloatDamage{fileName(hdr), std::move(reason)});
    };
    const auto inData = [&flt](std::string reason) {
        return std::optional<GridFloatDamage>(
            GridFloatDamage{fileName(flt), std::move(reason), true});
    };
    // Header checks come first, so a damaged header is reported even when the data file is also
    // missing.
    if (header.repeatedKey)
        return inHeader("It gives its key '" + *header.repeatedKey + "' twice.");
    if (!header.columns || !header.rows || *header.columns <= 0 || *header.rows <= 0)
        return inHeader("Its ncols and nrows values are not positive whole numbers.");
    if (!header.byteOrder) return inHeader("It gives no byteorder (LSBFIRST or MSBFIRST).");
    if (!platform::equalsIgnoreCase(*header.byteOrder, "LSBFIRST") &&
        !platform::equalsIgnoreCase(*header.byteOrder, "MSBFIRST"))
        return inHeader("Its byteorder '" + *header.byteOrder +
                        "' is neither LSBFIRST nor MSBFIRST.");
    if (header.noData && !finiteNumber(*header.noData))
        return inHeader("Its NODATA_value '" + *header.noData + "' is not a number.");

    std::error_code ec;
    // is_regular_file follows links and gives false for a missing file, a folder, a device or a
    // pipe.
    if (!std::filesystem::is_regular_file(flt, ec)) return inData("It is not a regular file.");
    const std::uintmax_t size = std::filesystem::file_size(flt, ec);
    if (ec) return inData("Its size cannot be read.");
    // Example: 3 columns and 2 rows must take 3 * 2 * 4 = 24 bytes.
    const std::uint64_t expected = static_cast<std::uint64_t>(*header.columns) *
                                   static_cast<std::uint64_t>(*header.rows) * kValueBytes;
    if (size != expected)
        return inData("It holds " + std::to_string(size) + " bytes, but the " +
                      std::to_string(*header.columns) + " columns and " +
                      std::to_string(*header.rows) + " rows of its header '" + fileName(hdr) +
                      "' take " + std::to_string(expected) + " bytes.");
    const bool msbFirst = platform::equalsIgnoreCase(*header.byteOrder, "MSBFIRST");
    // A no-data value beyond what a float holds marks no cell.
    std::optional<float> noData;
    // Converting a double beyond float range to float is undefined. Such a value, say 1e39,
    // therefore leaves noData empty.
    if (const auto value = header.noData ? finiteNumber(*header.noData) : std::nullopt;
        value && std::fabs(*value) <= FLT_MAX)
        noData = static_cast<float>(*value);
    // Reached only when the size matches, so the scan reads exactly ncols x nrows values.
    if (auto cell = offGroundCell(flt, *header.columns, msbFirst, noData))
        return inData(std::move(*cell));
    return std::nullopt;
}

bool isGridFloatData(const std::filesystem::path& path) {
    return platform::equalsIgnoreCase(path.extension().string(), ".flt");
}

std::optional<GridFloatDamage> gridFloatDamage(const std::filesystem::path& flt) {
    // A bare file name has no parent path, so its header is looked for in the current folder.
    const std::filesystem::path folder = flt.has_parent_path() ? flt.parent_path() : ".";
    const auto hdr = platform::findNamedFile(folder, flt.stem().string() + ".hdr");
    if (!hdr) return std::nullopt;
    const auto header = readGridFloatHeader(*hdr);
    if (!header) return std::nullopt;
    return gridFloatDamage(*header, *hdr, flt);
}

}  // namespace apx::terrain
