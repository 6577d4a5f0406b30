#pragma once
// Reading a contour binary file (_apx.bin, _overlay.bin, _terrain70.bin): a 185-byte header,
// then per level a 10-byte level record and its pieces, each piece a fixed record followed by
// its points. Every count is checked against what the file still holds, so a damaged file
// ends early and never reads past its end; the damage is told once, naming the file. Points
// stay as stored, y to the north. Qt-free.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apx/core/tables/contour_layer_file.h"

namespace graph::output {

inline constexpr std::size_t kContourHeaderBytes = 185;
inline constexpr std::size_t kContourLevelBytes = 10;
inline constexpr std::size_t kNoisePieceBytes = apx::core::kContourPieceBytes;
inline constexpr std::size_t kTerrainPieceBytes = apx::core::kTerrainContourPieceBytes;
inline constexpr std::size_t kContourPointBytes = 8;

struct ContourFileHeader {
    std::int32_t levelOffset = 0;  // where the first level record starts
    std::string metric;            // at most 6 characters, trailing blanks trimmed
    std::int16_t levelCount = 0;
};

struct ContourFileLevel {
    float value = 0;  // decibels, or elevation for terrain
    float area = 0;   // square nmi enclosed
    std::int16_t pieceCount = 0;
};

struct ContourFilePiece {
    std::uint8_t number = 0;
    bool hole = false;
    float value = 0;
    std::uint32_t pointCount = 0;
    std::uint64_t pointsOffset = 0;  // where its points start, to read a hole again later
};

struct ContourFilePoint {
    float x = 0, y = 0;  // nmi, y north
};

class ContourFileReader {
public:
    // Piece records as the name of the layer file opened says: the terrain layer's in any
    // letter case, or the others'.
    ContourFileReader() = default;
    // Piece records of `pieceBytes` (kNoisePieceBytes or kTerrainPieceBytes) whatever the
    // file is named.
    explicit ContourFileReader(std::size_t pieceBytes) : givenPieceBytes_(pieceBytes) {}

    // Opens the file and reads its header; false when it cannot be opened or is shorter
    // than the header. A file longer or shorter than its header and records count is told
    // damaged here, and read as far as it goes.
    bool Open(const std::filesystem::path& path);
    const ContourFileHeader& Header() const { return header_; }
    // Moves to the first level record.
    bool SeekLevels();
    bool ReadLevel(ContourFileLevel& level);
    // Reads a piece record; false when it, or the points it claims, overrun the file.
    bool ReadPiece(ContourFilePiece& piece);
    // The points of the piece just read, or skips them.
    bool ReadPoints(const ContourFilePiece& piece, std::vector<ContourFilePoint>& points);
    bool SkipPoints(const ContourFilePiece& piece);
    // The points of a piece read earlier (a remembered hole).
    bool ReadPointsAgain(const ContourFilePiece& piece, std::vector<ContourFilePoint>& points);

private:
    bool ReadBytes(void* data, std::size_t count);
    // Walks the level and piece records from the first level to where their counts end.
    void CheckCountedSize();
    std::uint32_t PointCount(const unsigned char* pieceRecord) const;
    // Tells the damage (once for the file as it is); always false.
    bool Damaged(const std::string& why) const;
    std::uint64_t Remaining();

    std::size_t givenPieceBytes_ = 0;  // 0: by the file's name
    std::size_t pieceBytes_ = 0;
    std::filesystem::path path_;
    std::ifstream in_;
    std::uint64_t size_ = 0;
    ContourFileHeader header_;
};

}  // namespace graph::output
