/*
 * Decodes the contouring link's 16-byte records into the levels, pieces and points of a
 * ContourLayer, then has ContourResultFiles write the layer and tables. Output files are opened
 * and the boundary read before the contour file is parsed. A failure at any step returns its
 * string-table id before Finish runs.
 */
#include "apx/output/contour_convert.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "apx/res/ids.h"

namespace apx::output {

namespace {

constexpr size_t kContourRecordSize = 16;
constexpr size_t kMostInLayer = INT16_MAX;  // levels, and pieces of a level: int16 in the layer
constexpr char kInnerRingCode = 'N';

struct ContourRecord {
    float level = 0.0f;
    int16_t piece = 0;
    char ring = 0;
    float x = 0.0f, y = 0.0f;
    char code = 0;
};

// Records are packed, with x at offset 7, so each field is copied on its own rather than read as a
// struct.
ContourRecord Decode(const char* r) {
    ContourRecord c;
    std::memcpy(&c.level, r, 4);
    std::memcpy(&c.piece, r + 4, 2);
    c.ring = r[6];
    std::memcpy(&c.x, r + 7, 4);
    std::memcpy(&c.y, r + 11, 4);
    c.code = r[15];
    return c;
}

}  // namespace

bool ReadContourFile(std::istream& in, bool feet, ContourLayer& layer) {
    const double toNmi = feet ? kNmiPerFoot : kNmiPerMetre;
    char bytes[kContourRecordSize];
    float level = 0.0f;
    int16_t piece = 0;
    // A trailing partial record fails the read and is ignored.
    while (in.read(bytes, sizeof bytes)) {
        const ContourRecord r = Decode(bytes);
        // Bit for bit, so that a level that is not a number still forms runs.
        const bool newLevel =
            layer.levels.empty() || std::memcmp(&r.level, &level, sizeof level) != 0;
        if (newLevel) {
            if (layer.levels.size() == kMostInLayer) return false;
            layer.levels.push_back({r.level, {}});
        }
        auto& pieces = layer.levels.back().pieces;
        // A new piece starts with a new level or a change of piece number. Its first record's ring
        // code decides whether it is an inner ring.
        if (newLevel || r.piece != piece) {
            if (pieces.size() == kMostInLayer) return false;
            pieces.push_back({r.ring == kInnerRingCode, {}});
        }
        level = r.level;
        piece = r.piece;
        pieces.back().points.push_back(
            {static_cast<float>(r.x * toNmi), static_cast<float>(r.y * toNmi), r.code != 0});
    }
    return !layer.levels.empty();
}

int ConvertContours(const ContourConversion& conversion, const ContourStudy& study) {
    std::ifstream in(conversion.contourFile, std::ios::binary);
    if (!in) return IDS_CONTOUR_FILE_OPEN_ERROR;
    ContourResultFiles files(study, conversion.layerFile, conversion.header, conversion.tables,
                             conversion.coverage);
    if (const int error = files.Open()) return error;
    if (const int error = files.ReadBoundary()) return error;
    ContourLayer layer;
    if (!ReadContourFile(in, conversion.feet, layer)) return IDS_CONTOUR_FILE_READ_ERROR;
    return files.Finish(layer);
}

}  // namespace apx::output
