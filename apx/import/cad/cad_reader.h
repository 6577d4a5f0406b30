#pragma once
// Reading a .cad drawing: its header, its layer names and a walk over the records of every
// shown layer. The file is read whole; every offset and length in it is checked against
// its size, so a damaged file gives fewer records, never a read past its end.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "apx/import/cad/cad_file.h"

namespace apx::cad {

// What a walk finds, in file order per layer. Coordinates have the header's offsets added;
// arc radii are scaled and arc angles rotated as the header says.
class CadVisitor {
public:
    virtual ~CadVisitor() = default;
    // bulges[i] belongs to the segment that ends at vertices[i] (0 for a straight one).
    virtual void Polyline(std::uint8_t /*layer*/, const std::vector<CadVertex>& /*vertices*/,
                          const std::vector<float>& /*bulges*/) {}
    virtual void Circle(std::uint8_t /*layer*/, float /*x*/, float /*y*/, float /*radius*/) {}
    virtual void Line(std::uint8_t /*layer*/, CadVertex /*from*/, CadVertex /*to*/) {}
    virtual void Arc(std::uint8_t /*layer*/, float /*x*/, float /*y*/, float /*radius*/,
                     float /*startDegrees*/, float /*endDegrees*/) {}
    virtual void Point(std::uint8_t /*layer*/, float /*x*/, float /*y*/) {}
    virtual void Text(std::uint8_t /*layer*/, float /*x*/, float /*y*/,
                      const std::string& /*text*/) {}
    // A byte that starts no record of the format; true reads on with the next byte, false
    // ends the walk.
    virtual bool UnknownCode(std::uint8_t /*layer*/, std::uint8_t /*code*/) { return true; }
};

struct CadLayerName {
    std::uint8_t number = 0;
    std::string name;
};

class CadReader {
public:
    // False when the file cannot be read or is shorter than its header.
    bool Load(const std::filesystem::path& path);
    bool LoadBytes(std::vector<std::uint8_t> bytes);

    std::uint16_t LayerCount() const;
    // The number of a plain-mode file's first layer: 200 less the layer count.
    int FirstPlainLayer() const;
    float XOffset() const;
    float YOffset() const;
    float Rotation() const;
    float Scale() const;
    // -1 when the layer has no polyline or its offset lies outside the file.
    std::int32_t LayerOffset(int number) const;
    bool IsLayerShown(int number) const;

    // The layer records after the header, in file order.
    std::vector<CadLayerName> LayerNames() const;
    // Every shown layer with an offset, from layer 0 to 199, until the visitor ends it.
    void Walk(CadVisitor& visitor) const;

private:
    template <typename T>
    T At(std::size_t at) const;
    // Reads one layer's records from `pos`; stops at another layer's record. False when the
    // visitor ended the walk.
    bool WalkLayer(std::uint8_t number, std::size_t pos, CadVisitor& visitor) const;
    std::size_t ReadPolyline(std::uint8_t number, std::size_t pos, CadVisitor& visitor) const;
    std::size_t ReadShape(std::uint8_t code, std::uint8_t number, std::size_t pos,
                          CadVisitor& visitor) const;

    std::vector<std::uint8_t> m_bytes;
};

}  // namespace apx::cad
