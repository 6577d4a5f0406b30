/*
 * Holds an entire .cad file in memory and walks it, reporting shapes to a CadVisitor. Load reads
 * the file under a size cap; LoadBytes checks only that the header fits. Walk visits layer numbers
 * 0 to 199 whose offset points inside the file and whose shown byte is non-zero. From that offset
 * it reads records for as long as they carry the layer's number, gathering each polyline's
 * vertices and bulges before a single Polyline call. At returns a zeroed value where the bytes run
 * past the end, and the visitor's UnknownCode result can stop the whole walk.
 */
#include "apx/import/cad/cad_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/base/input_file.h"

namespace apx::cad {

bool CadReader::Load(const std::filesystem::path& path) {
    // A drawing of a whole region's roads stays far below this; a pipe or device is no drawing.
    constexpr std::uint64_t kMaxDrawingBytes = std::uint64_t{1} << 30;
    const platform::InputBytes input = platform::readInputFile(path, kMaxDrawingBytes);
    if (!input.ok()) return false;
    return LoadBytes(std::vector<std::uint8_t>(input.bytes.begin(), input.bytes.end()));
}

bool CadReader::LoadBytes(std::vector<std::uint8_t> bytes) {
    // A buffer shorter than the 1023-byte header is refused, so the fixed-offset header reads
    // always fall inside it; a file holding only a header is accepted.
    if (bytes.size() < kCadHeaderSize) return false;
    m_bytes = std::move(bytes);
    return true;
}

template <typename T>
T CadReader::At(std::size_t at) const {
    T value{};
    // When at + sizeof(T) would pass the end, nothing is copied and the value-initialised zero is
    // returned.
    if (at + sizeof value <= m_bytes.size()) std::memcpy(&value, m_bytes.data() + at, sizeof value);
    return value;
}

std::uint16_t CadReader::LayerCount() const { return At<std::uint16_t>(kHeaderLayerCount); }
// A layer count of 3 gives 197; counts of 200 or more give 0.
int CadReader::FirstPlainLayer() const {
    return kMaxCadLayers - std::min<int>(LayerCount(), kMaxCadLayers);
}
float CadReader::XOffset() const { return At<float>(kHeaderXOffset); }
float CadReader::YOffset() const { return At<float>(kHeaderYOffset); }
float CadReader::Rotation() const { return At<float>(kHeaderRotation); }
float CadReader::Scale() const { return At<float>(kHeaderScale); }

std::int32_t CadReader::LayerOffset(int number) const {
    if (number < 0 || number >= kMaxCadLayers || m_bytes.empty()) return -1;
    const auto offset = At<std::int32_t>(kHeaderOffsets + 4 * static_cast<std::size_t>(number));
    // An offset that points into the header (including the -1 default) or at or past the end is
    // treated as no layer.
    if (offset < static_cast<std::int32_t>(kCadHeaderSize) ||
        static_cast<std::size_t>(offset) >= m_bytes.size())
        return -1;
    return offset;
}

// A non-empty buffer holds at least the header because LoadBytes refuses anything shorter, so
// index 822 + 199 = 1021 is always in range.
bool CadReader::IsLayerShown(int number) const {
    return number >= 0 && number < kMaxCadLayers && !m_bytes.empty() &&
           m_bytes[kHeaderShown + static_cast<std::size_t>(number)] != 0;
}

std::vector<CadLayerName> CadReader::LayerNames() const {
    std::vector<CadLayerName> names;
    const std::size_t body = CadRecordBodySize(LAYER_ID);
    // Layer records are read one after another directly after the header; the loop stops at the
    // first code that is not LAYER_ID or at a truncated record. The name is body bytes 0–79 and
    // the number is body byte 80.
    for (std::size_t pos = kCadHeaderSize;
         pos + 1 + body <= m_bytes.size() && m_bytes[pos] == LAYER_ID; pos += 1 + body) {
        const char* field = reinterpret_cast<const char*>(m_bytes.data() + pos + 1);
        names.push_back({m_bytes[pos + 1 + kLayerNameField],
                         std::string(field, strnlen(field, kLayerNameField))});
    }
    return names;
}

void CadReader::Walk(CadVisitor& visitor) const {
    for (int number = 0; number < kMaxCadLayers; ++number) {
        const std::int32_t offset = LayerOffset(number);
        // When WalkLayer returns false, the remaining layer numbers are not visited.
        if (offset >= 0 && IsLayerShown(number) &&
            !WalkLayer(static_cast<std::uint8_t>(number), static_cast<std::size_t>(offset), visitor))
            return;
    }
}

bool CadReader::WalkLayer(std::uint8_t number, std::size_t pos, CadVisitor& visitor) const {
    while (pos < m_bytes.size()) {
        const std::uint8_t code = m_bytes[pos];
        const std::size_t body = CadRecordBodySize(code);
        // Unknown codes have body size 0; SEQEND also has size 0 but is known, so it is not
        // reported.
        if (body == 0 && code != SEQEND_ID && !visitor.UnknownCode(number, code)) return false;
        const bool hasLayerByte =
            body > 0 && code != VERTEX_ID && code != BULGE_ID && code != LAYER_ID;
        // These records start with no layer byte, so they are stepped over rather than checked
        // against `number`.
        if (!hasLayerByte) {  // unknown codes, layer records and vertices outside a polyline
            pos += 1 + body;
            continue;
        }
        // A truncated record, or one belonging to another layer, ends this layer's run as a
        // success and does not stop the walk.
        if (pos + 1 + body > m_bytes.size() || m_bytes[pos + 1] != number) return true;
        if (code == POLYLINE_ID) {
            pos = ReadPolyline(number, pos + 1 + body, visitor);
        } else {
            pos = ReadShape(code, number, pos, visitor);
        }
    }
    return true;
}

std::size_t CadReader::ReadPolyline(std::uint8_t number, std::size_t pos,
                                    CadVisitor& visitor) const {
    std::vector<CadVertex> vertices;
    std::vector<float> bulges;
    float bulge = 0.0f;
    while (pos < m_bytes.size()) {
        const std::uint8_t code = m_bytes[pos];
        if (code == SEQEND_ID) {
            ++pos;
            break;
        }
        // The polyline gathered so far is still reported, and pos stays on the foreign code so
        // WalkLayer examines it next.
        if (code != VERTEX_ID && code != BULGE_ID) break;  // the polyline ends unclosed
        if (pos + 1 + CadRecordBodySize(code) > m_bytes.size()) {
            pos = m_bytes.size();
            break;
        }
        if (code == BULGE_ID) {
            // A bulge applies to the vertex that follows it and is then reset, so bulges stays
            // parallel to vertices: VERTEX, BULGE 0.5, VERTEX gives bulges {0, 0.5}.
            bulge = At<float>(pos + 1);
        } else {
            // Only the header's x and y offsets are added here; scale and rotation are not applied
            // to vertices.
            vertices.push_back({At<float>(pos + 1) + XOffset(), At<float>(pos + 5) + YOffset()});
            bulges.push_back(bulge);
            bulge = 0.0f;
        }
        pos += 1 + CadRecordBodySize(code);
    }
    visitor.Polyline(number, vertices, bulges);
    return pos;
}

std::size_t CadReader::ReadShape(std::uint8_t code, std::uint8_t number, std::size_t pos,
                                 CadVisitor& visitor) const {
    const std::size_t b = pos + 1;  // the body, its layer byte first
    const float dx = XOffset();
    const float dy = YOffset();
    switch (code) {
        case CIRCLE_ID:
            visitor.Circle(number, At<float>(b + 3) + dx, At<float>(b + 7) + dy, At<float>(b + 11));
            break;
        case LINE_ID:
            visitor.Line(number, {At<float>(b + 3) + dx, At<float>(b + 7) + dy},
                         {At<float>(b + 11) + dx, At<float>(b + 15) + dy});
            break;
        case ARC_ID:
            // The centre is shifted by the offsets, the radius is multiplied by the header scale
            // and both angles are shifted by the header rotation.
            visitor.Arc(number, At<float>(b + 5) + dx, At<float>(b + 9) + dy,
                        At<float>(b + 13) * Scale(), At<float>(b + 17) + Rotation(),
                        At<float>(b + 21) + Rotation());
            break;
        case POINT_ID:
            visitor.Point(number, At<float>(b + 3) + dx, At<float>(b + 7) + dy);
            break;
        case TEXT_ID: {
            // The text starts after the 29 fixed body bytes and runs to the first zero byte; the
            // next record begins one byte after that zero.
            const std::size_t text = b + kTextFixedBody;
            const auto* begin = m_bytes.data() + std::min(text, m_bytes.size());
            const auto* end = std::find(begin, m_bytes.data() + m_bytes.size(), std::uint8_t{0});
            // With no terminator, the end position is returned, which ends the layer's loop in
            // WalkLayer.
            if (end == m_bytes.data() + m_bytes.size()) return m_bytes.size();  // no end: cut off
            visitor.Text(number, At<float>(b + 5) + dx, At<float>(b + 9) + dy,
                         std::string(begin, end));
            return static_cast<std::size_t>(end - m_bytes.data()) + 1;
        }
        default: break;  // reserved records are skipped
    }
    return b + CadRecordBodySize(code);
}

}  // namespace apx::cad
