/*
 * Gives the new study its terrain contour file. It is a plain copy of the old study's
 * current-layout file when there is one, or else rebuilt from the older layout. OlderTerrainCopy
 * walks the older file as nested counts (header, levels, pieces, points) and copies every byte as
 * it is, except that each piece record gets two extra bytes after its point count.
 * ConvertOlderTerrainFile runs that walk into a SafeFileWriter, so the target appears only on
 * Commit.
 */
#include "apx/conversion/terrain_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/conversion_text.h"
#include "apx/core/tables/contour_layer_file.h"
#include "apx/core/text/safe_file.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/string_source.h"

namespace apx::conversion {

namespace fs = std::filesystem;

namespace {

// The layout of the contour file: a header with the level count, per level a record with
// its piece count, per piece a record with its point count, then the points.
constexpr size_t kHeaderSize = 185;
// The level count is the little-endian 16-bit value at bytes 177 and 178 of the 185-byte header.
constexpr size_t kLevelCountAt = 177;
constexpr size_t kLevelSize = 10;
constexpr size_t kPieceCountAt = 8;
constexpr size_t kOlderPieceSize = 40;
constexpr size_t kPieceSize = core::kTerrainContourPieceBytes;
constexpr size_t kPointCountAt = 6;
// Each point takes 8 bytes, so a piece of 300 points is followed by 2400 point bytes.
constexpr size_t kPointSize = 8;

using TerrainFileCloser = decltype([](std::FILE* f) { std::fclose(f); });
using TerrainFileHandle = std::unique_ptr<std::FILE, TerrainFileCloser>;

// Little-endian and signed: bytes 0x2C 0x01 give 300, while a high byte of 0x80 or more gives a
// negative count, for which the loops below copy nothing.
std::int16_t Int16At(const std::uint8_t* bytes) {
    return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
}

// Copies the older layout piece by piece; every read must deliver all it asks for.
class OlderTerrainCopy {
public:
    OlderTerrainCopy(std::FILE* from, std::FILE* to) : m_from(from), m_to(to) {}

    bool Run() {
        std::array<std::uint8_t, kHeaderSize> header;
        if (!Read(header.data(), header.size()) || !Write(header.data(), header.size()))
            return false;
        // The count is read from the header bytes already copied, so exactly as many levels are
        // walked as the old header declares.
        for (int level = 0; level < Int16At(&header[kLevelCountAt]); ++level)
            if (!CopyLevel()) return false;
        return true;
    }

private:
    bool CopyLevel() {
        std::array<std::uint8_t, kLevelSize> level;
        if (!Read(level.data(), level.size()) || !Write(level.data(), level.size())) return false;
        for (int piece = 0; piece < Int16At(&level[kPieceCountAt]); ++piece)
            if (!CopyPiece()) return false;
        return true;
    }

    // The 16-bit point count widened to 32 bits; the bytes after it follow it, so the
    // piece's fields keep their order.
    bool CopyPiece() {
        std::array<std::uint8_t, kOlderPieceSize> older;
        if (!Read(older.data(), older.size())) return false;
        // Zero-filled, so the two bytes opened after the old count stay 0. Old bytes 0x2C 0x01
        // become 0x2C 0x01 0x00 0x00, still 300 as a 32-bit value, and old bytes 8 onward land
        // from byte 10.
        std::array<std::uint8_t, kPieceSize> piece{};
        std::copy_n(older.begin(), kPointCountAt + 2, piece.begin());
        std::copy(older.begin() + kPointCountAt + 2, older.end(),
                  piece.begin() + kPointCountAt + 4);
        // Read unsigned here, unlike the level and piece counts, so any value up to 65535 is a
        // point count.
        const std::uint32_t points = older[kPointCountAt] | (older[kPointCountAt + 1] << 8);
        return Write(piece.data(), piece.size()) && CopyBytes(points * kPointSize);
    }

    bool CopyBytes(size_t n) {
        std::vector<std::uint8_t> bytes(n);
        return Read(bytes.data(), n) && Write(bytes.data(), n);
    }
    // A short read, at end of file or on error, fails the whole copy, so a truncated older file
    // never yields a partial result.
    bool Read(std::uint8_t* bytes, size_t n) { return std::fread(bytes, 1, n, m_from) == n; }
    bool Write(const std::uint8_t* bytes, size_t n) { return std::fwrite(bytes, 1, n, m_to) == n; }

    std::FILE* m_from;
    std::FILE* m_to;
};

std::string FileName(unsigned id) { return platform::loadString(id); }

std::string ConvertedText(unsigned oldName) {
    return "Converted " + FileName(oldName) + " to " + FileName(IDS_CONTOUR_FILE_NAME) + ".\n";
}

std::string CouldNotCreate(const fs::path& newFile) {
    const std::string text = "Could not create " + newFile.string() +
                             ".\nTerrain cannot be viewed in \"Output // Output Graphics\".\n";
    ShowConversionError(text);
    return text;
}

std::optional<fs::path> OldFile(const ConversionStepContext& context, unsigned name) {
    const auto path = platform::findNamedFile(context.folders.oldStudy, FileName(name));
    if (!path || !fs::is_regular_file(*path)) return std::nullopt;
    return path;
}

}  // namespace

bool ConvertOlderTerrainFile(const fs::path& from, const fs::path& to) {
    const TerrainFileHandle older(std::fopen(from.c_str(), "rb"));
    if (!older) return false;
    core::SafeFileWriter writer(to, platform::NameCase::Any);
    // Returning before Commit leaves nothing at `to`; only a full walk puts the file in place.
    if (!writer.Open() || !OlderTerrainCopy(older.get(), writer.File()).Run()) return false;
    return writer.Commit();
}

void ConvertTerrainFile(const ConversionStepContext& context) {
    const fs::path newFile = context.folders.newStudy / FileName(IDS_CONTOUR_FILE_NAME);
    std::string text;
    // The current-layout file wins; the older file is only tried when no current one is found.
    if (const auto current = OldFile(context, IDS_CONTOUR62_FILE_NAME)) {
        text =
            core::CopyFileWhole(*current, newFile, platform::Links::Follow, platform::NameCase::Any)
                ? ConvertedText(IDS_CONTOUR62_FILE_NAME)
                : CouldNotCreate(newFile);
    } else if (const auto older = OldFile(context, IDS_OLDER_CONTOUR_FILE_NAME);
               older && TerrainFileHandle(std::fopen(older->c_str(), "rb"))) {
        // Reached only when the older file can also be opened for reading; otherwise, as when
        // neither file exists, `text` stays empty.
        text = ConvertOlderTerrainFile(*older, newFile) ? ConvertedText(IDS_OLDER_CONTOUR_FILE_NAME)
                                                        : CouldNotCreate(newFile);
    }
    context.log.Line(text.c_str());
}

}  // namespace apx::conversion
