#pragma once
// The .cad drawing file: a fixed 1023-byte header with a table of where each layer's first
// polyline starts, then a stream of records (a code byte and a fixed body whose first byte
// is the layer number). Little-endian, packed.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace apx::cad {

inline constexpr std::size_t kCadHeaderSize = 1023;
inline constexpr int kMaxCadLayers = 200;
inline constexpr std::size_t kLayerNameField = 80;
inline constexpr std::size_t kMaxLayerName = kLayerNameField - 1;

// Header offsets.
inline constexpr std::size_t kHeaderFormat = 0;
inline constexpr std::size_t kHeaderXOffset = 1;
inline constexpr std::size_t kHeaderYOffset = 5;
inline constexpr std::size_t kHeaderRotation = 9;
inline constexpr std::size_t kHeaderScale = 13;
inline constexpr std::size_t kHeaderLayerCount = 17;
inline constexpr std::size_t kHeaderOffsets = 19;
inline constexpr std::size_t kHeaderShown = 822;
inline constexpr std::size_t kHeaderEndMark = 1022;

// Record codes.
inline constexpr std::uint8_t CIRCLE_ID = 0;
inline constexpr std::uint8_t LINE_ID = 1;
inline constexpr std::uint8_t ARC_ID = 2;
inline constexpr std::uint8_t POINT_ID = 3;
inline constexpr std::uint8_t TEXT_ID = 4;
inline constexpr std::uint8_t POLYLINE_ID = 10;
inline constexpr std::uint8_t VERTEX_ID = 11;
inline constexpr std::uint8_t SEQEND_ID = 12;
inline constexpr std::uint8_t LAYER_ID = 13;
inline constexpr std::uint8_t BULGE_ID = 15;

// Body sizes after the code byte; 0 for codes that are never written.
std::size_t CadRecordBodySize(std::uint8_t code);
inline constexpr std::size_t kTextFixedBody = 29;

struct CadVertex {
    float x = 0.0f;
    float y = 0.0f;
};

// One layer of the converter: a name, its number and one polyline.
struct CadLayer {
    std::string name;
    std::uint8_t number = 0;
    std::vector<CadVertex> vertices;
};

// One layer of a drawing with any number of polylines.
struct CadDrawingLayer {
    std::string name;
    std::uint8_t number = 0;
    std::vector<std::vector<CadVertex>> polylines;
};

// How the layers' polylines are written.
enum class CadPolylineLayout {
    // Every layer its own layer record, polyline record and offset entry.
    kEveryLayer,
    // Only the first three layers get layer records and offset entries; further layers'
    // polylines carry the third layer's number.
    kThreeLayers,
};

// Writes the header, the layer records and the polylines to `out`, then the header again
// with the offset table filled. The layers' numbers are below 200 and their names at most
// 79 characters (the converter refuses others). False when a write fails.
bool WriteCadFile(std::FILE* out, const std::vector<CadLayer>& layers, CadPolylineLayout layout);
// The same for layers of several polylines each: a layer's polylines follow one another
// from its offset entry; a layer without a polyline keeps offset -1.
bool WriteCadDrawing(std::FILE* out, const std::vector<CadDrawingLayer>& layers);

}  // namespace apx::cad
