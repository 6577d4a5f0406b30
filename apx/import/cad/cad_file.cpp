/*
 * Lays out the .cad bytes in memory and writes them with a single fwrite. The header is set up
 * first with default values and every offset slot set to -1, then the layer records follow. Each
 * layer's slot is patched with the current buffer size just before its first polyline is appended,
 * so an offset is the byte index of that POLYLINE code. CadRecordBodySize is shared with the
 * reader, which uses it to step over records.
 */
#include "apx/import/cad/cad_file.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace apx::cad {

// Sizes do not include the code byte. For example, the reader takes a line's last float at body
// offset 15, which ends at byte 19.
std::size_t CadRecordBodySize(std::uint8_t code) {
    switch (code) {
        case CIRCLE_ID: return 15;
        case LINE_ID: return 19;
        case ARC_ID: return 25;
        case POINT_ID: return 11;
        case TEXT_ID: return kTextFixedBody;  // and the NUL-terminated text after it
        case 5:
        case 6: return 35;
        case 7: return 37;
        case POLYLINE_ID: return 9;
        case VERTEX_ID: return 8;
        case SEQEND_ID: return 0;
        case LAYER_ID: return 85;
        case BULGE_ID: return 4;
        default: return 0;
    }
}

namespace {

void PutBytes(std::vector<std::uint8_t>& out, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

template <typename T>
void PutValue(std::vector<std::uint8_t>& out, T value) {
    PutBytes(out, &value, sizeof value);
}

template <typename T>
void SetValue(std::vector<std::uint8_t>& out, std::size_t at, T value) {
    std::memcpy(out.data() + at, &value, sizeof value);
}

// Sets format byte 1 and an identity transform: offsets 0, rotation 0 and scale 1. All 200 offset
// slots are set to -1, every layer's shown byte is set to 1, and the end mark is written.
void PutHeader(std::vector<std::uint8_t>& out, std::uint16_t layerCount) {
    out.assign(kCadHeaderSize, 0);
    out[kHeaderFormat] = 1;
    SetValue(out, kHeaderXOffset, 0.0f);
    SetValue(out, kHeaderYOffset, 0.0f);
    SetValue(out, kHeaderRotation, 0.0f);
    SetValue(out, kHeaderScale, 1.0f);
    SetValue(out, kHeaderLayerCount, layerCount);
    for (int i = 0; i < kMaxCadLayers; ++i) SetValue(out, kHeaderOffsets + 4 * i, std::int32_t{-1});
    out[kHeaderOffsets + 4 * kMaxCadLayers] = 1;
    std::fill_n(out.begin() + kHeaderShown, kMaxCadLayers, std::uint8_t{1});
    out[kHeaderEndMark] = '*';
}

// 1 code byte + 80 name bytes + 1 number byte + 4 zero bytes = 86 bytes, which equals 1 + the body
// size of 85. Copying at most 79 bytes into the zero-filled field leaves a terminating zero, which
// the reader's strnlen relies on.
void PutLayerRecord(std::vector<std::uint8_t>& out, const std::string& layerName, std::uint8_t number) {
    out.push_back(LAYER_ID);
    std::array<char, kLayerNameField> name{};
    std::memcpy(name.data(), layerName.data(), std::min(layerName.size(), kMaxLayerName));
    PutBytes(out, name.data(), name.size());
    out.push_back(number);
    out.insert(out.end(), 4, 0);
}

// The POLYLINE record is 1 + 1 + 8 = 10 bytes (body 9), each vertex is 1 + 4 + 4 = 9 bytes (body
// 8), and SEQEND is its code byte alone. The reader steps through records by these sizes.
void PutPolyline(std::vector<std::uint8_t>& out, std::uint8_t number,
                 const std::vector<CadVertex>& vertices) {
    out.push_back(POLYLINE_ID);
    out.push_back(number);
    out.insert(out.end(), 8, 0);
    for (const CadVertex& v : vertices) {
        out.push_back(VERTEX_ID);
        PutValue(out, v.x);
        PutValue(out, v.y);
    }
    out.push_back(SEQEND_ID);
}

}  // namespace

// With the three-layer layout and, say, five layers, records and offset slots are written for the
// first three only. Polylines four and five carry the third layer's number and follow its polyline
// in the stream, so the reader reaches them by walking on from that layer's offset.
bool WriteCadFile(std::FILE* out, const std::vector<CadLayer>& layers, CadPolylineLayout layout) {
    const bool three = layout == CadPolylineLayout::kThreeLayers;
    const std::size_t described = three ? std::min<std::size_t>(layers.size(), 3) : layers.size();
    std::vector<std::uint8_t> bytes;
    PutHeader(bytes, static_cast<std::uint16_t>(three ? 3 : layers.size()));
    for (std::size_t i = 0; i < described; ++i) PutLayerRecord(bytes, layers[i].name, layers[i].number);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // layers[2] is reached only when i >= described, which in the three-layer layout means
        // there are more than three layers.
        const std::uint8_t number = i < described ? layers[i].number : layers[2].number;
        if (i < described)
            SetValue(bytes, kHeaderOffsets + 4 * std::size_t{number},
                     static_cast<std::int32_t>(bytes.size()));
        PutPolyline(bytes, number, layers[i].vertices);
    }
    // False on a short write; nothing is rewritten or rolled back.
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

bool WriteCadDrawing(std::FILE* out, const std::vector<CadDrawingLayer>& layers) {
    std::vector<std::uint8_t> bytes;
    PutHeader(bytes, static_cast<std::uint16_t>(layers.size()));
    for (const CadDrawingLayer& layer : layers) PutLayerRecord(bytes, layer.name, layer.number);
    for (const CadDrawingLayer& layer : layers) {
        // A layer without polylines keeps offset -1, and the reader skips it.
        if (layer.polylines.empty()) continue;
        SetValue(bytes, kHeaderOffsets + 4 * std::size_t{layer.number}, static_cast<std::int32_t>(bytes.size()));
        for (const std::vector<CadVertex>& polyline : layer.polylines) PutPolyline(bytes, layer.number, polyline);
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

}  // namespace apx::cad
