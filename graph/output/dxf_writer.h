#pragma once
// The DXF drawing writer (text form, AC1009): group code and value pairs, every line ended
// with CR LF, numbers in the C locale. The drawing is written under a temporary name and put
// in place by Close, so a failed export leaves an older drawing as it was. Qt-free.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apx/core/text/safe_file.h"
#include "apx/core/values/apx_map.h"

namespace graph::output {

// The export units of the DXF dialog's list.
enum DxfUnits : int {
    kDxfNauticalMiles = 0, kDxfStatuteMiles = 1, kDxfFeet = 2, kDxfKilometres = 3, kDxfMetres = 4, kDxfDegrees = 5,
};

// The factor of a unit choice, kept in single precision as the drawing's numbers show it.
float DxfUnitFactor(int units);

// The DXF colour number of a display item's colour word.
int DxfLayerColour(unsigned colourWord);

struct DxfVertex {
    float x = 0, y = 0, bulge = 0;
};

class DxfWriter {
public:
    DxfWriter() = default;
    DxfWriter(const DxfWriter&) = delete;
    DxfWriter& operator=(const DxfWriter&) = delete;

    // False when the file cannot be created (a missing folder, an empty name).
    bool Open(const std::filesystem::path& name);
    // Puts the finished drawing in place; false when that fails.
    bool Close();
    // Longitude and latitude through the map instead of scaled study coordinates.
    void SetLatLong(const apx::core::ApxMap* map) { m_map = map; m_latLong = map != nullptr ? 1 : 0; }

    void WriteGroup(int code, const std::string& text);
    void WriteGroupInt(int code, int value);
    void WriteHeader();
    void BeginTables();
    void BeginTable(const std::string& name);
    void EndTable();
    void EndSection();
    void BeginEntities();
    void WriteEof();
    void WriteDefaultLayer();
    void WriteLayer(const std::string& name, int colour);
    void WriteStyleTable();
    void WriteViewTable();
    void WriteUcsTable();
    void WriteDimStyleTable();
    void WriteAppIdTable();

    // Entities; a colour below 0 leaves the entity in its layer's colour.
    void Line(const std::string& layer, float x1, float y1, float x2, float y2, int colour, float factor);
    void Polyline(const std::string& layer, const std::vector<DxfVertex>& points, int colour, float factor);
    void BulgePolyline(const std::string& layer, const std::vector<DxfVertex>& vertices, int colour, float factor);
    void PointSymbol(const std::string& layer, float x, float y, int colour, float factor);
    void Text(const std::string& layer, float x, float y, const std::string& text, int colour, float factor);

private:
    void WriteNumber(int code, double value);
    void WritePoint(int xCode, int yCode, float x, float y, float factor, double shift = 0);
    void WriteVertices(const std::string& layer, const std::vector<DxfVertex>& vertices, int colour, float factor,
                       bool bulges);

    int m_open = 0;
    const apx::core::ApxMap* m_map = nullptr;
    int m_latLong = 0;
    std::unique_ptr<apx::core::SafeFileWriter> m_file;
};

}  // namespace graph::output
