// The DXF writer's records, as the drawing's readers expect them group by group.
#include "graph/output/dxf_writer.h"

#include <charconv>
#include <cstdio>
#include <memory>

namespace graph::output {

namespace {

// Half the side of PointSymbol's square, in study coordinates, so it scales with the unit factor.
constexpr float kSymbolHalfSide = 0.009F;
// Added to x and taken from y after scaling or the lat/long conversion, so the text offset is the
// same in every unit.
constexpr double kTextShift = 0.027;
constexpr double kDxfFeetPerNmi = 1852.0 / 0.3048;

}  // namespace

// Example: statute miles give 6076.115 / 5280 ≈ 1.1508. kDxfDegrees and any unlisted value give 1.
float DxfUnitFactor(int units) {
    switch (units) {
        case kDxfStatuteMiles: return static_cast<float>(kDxfFeetPerNmi / 5280.0);
        case kDxfFeet: return static_cast<float>(kDxfFeetPerNmi);
        case kDxfKilometres: return 1.852F;
        case kDxfMetres: return 1852.0F;
        default: return 1.0F;
    }
}

// Colour words 1 to 15 index the table (word 1 gives 1, word 15 gives 7); 0 and anything above 15
// give 250.
int DxfLayerColour(unsigned colourWord) {
    static constexpr int kColours[] = {1, 3, 5, 2, 4, 6, 8, 134, 42, 215, 164, 114, 14, 136, 7};
    if (colourWord < 1 || colourWord > 15) return 250;
    return kColours[colourWord - 1];
}

bool DxfWriter::Open(const std::filesystem::path& name) {
    // Cleared first, so a failed Open leaves the writer closed and makes every later write a
    // no-op.
    m_open = 0;
    if (name.empty() || !name.has_filename()) return false;
    m_file = std::make_unique<apx::core::SafeFileWriter>(name);
    if (!m_file->Open()) {
        m_file.reset();
        return false;
    }
    m_open = 1;
    return true;
}

bool DxfWriter::Close() {
    if (m_open == 0) return false;
    m_open = 0;
    // Commit puts the temporary file in place; the writer is closed whatever Commit returns.
    const bool ok = m_file->Commit();
    m_file.reset();
    return ok;
}

void DxfWriter::WriteGroup(int code, const std::string& text) {
    // Every group is two lines, the code and then the value, each ended with CR LF. Nothing is
    // written while the writer is closed.
    if (m_open == 0) return;
    const std::string line = std::to_string(code) + "\r\n" + text + "\r\n";
    std::fwrite(line.data(), 1, line.size(), m_file->File());
}

void DxfWriter::WriteGroupInt(int code, int value) { WriteGroup(code, std::to_string(value)); }

// "%.6f" without the locale.
void DxfWriter::WriteNumber(int code, double value) {
    char text[64];
    // to_chars ignores the locale, so the decimal point is always '.'. In fixed form with 6
    // decimals, 1.5 becomes 1.500000.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    WriteGroup(code, std::string(text, result.ptr));
}

void DxfWriter::WriteHeader() {
    WriteGroup(0, "SECTION");
    WriteGroup(2, "HEADER");
    WriteGroup(9, "$ACADVER");
    // The header holds only the drawing version.
    WriteGroup(1, "AC1009");
    WriteGroup(0, "ENDSEC");
}

void DxfWriter::BeginTables() {
    WriteGroup(0, "SECTION");
    WriteGroup(2, "TABLES");
}

void DxfWriter::BeginTable(const std::string& name) {
    WriteGroup(0, "TABLE");
    WriteGroup(2, name);
}

void DxfWriter::EndTable() { WriteGroup(0, "ENDTAB"); }
void DxfWriter::EndSection() { WriteGroup(0, "ENDSEC"); }

void DxfWriter::BeginEntities() {
    WriteGroup(0, "SECTION");
    WriteGroup(2, "ENTITIES");
}

void DxfWriter::WriteEof() { WriteGroup(0, "EOF"); }

// Layer "0" is written apart from the entries, in colour 7, with the same flags and line type as
// WriteLayer.
void DxfWriter::WriteDefaultLayer() {
    WriteGroup(0, "LAYER");
    WriteGroup(2, "0");
    WriteGroup(70, "64");
    WriteGroup(62, "7");
    WriteGroup(6, "CONTINUOUS");
}

void DxfWriter::WriteLayer(const std::string& name, int colour) {
    WriteGroup(0, "LAYER");
    WriteGroup(2, name);
    WriteGroup(70, "64");
    WriteGroupInt(62, colour);
    WriteGroup(6, "CONTINUOUS");
}

void DxfWriter::WriteStyleTable() {
    BeginTable("STYLE");
    WriteGroup(70, "1");
    WriteGroup(0, "STYLE");
    WriteGroup(2, "STANDARD");
    WriteGroup(70, "0");
    WriteGroup(40, "0.0");
    WriteGroup(41, "1.0");
    WriteGroup(50, "0.0");
    WriteGroup(71, "0");
    WriteGroup(42, "0.2");
    WriteGroup(3, "TXT");
    WriteGroup(4, "");
    EndTable();
}

namespace {

// A table with a zero maximum count and no entries.
void EmptyTable(DxfWriter& out, const char* name) {
    out.BeginTable(name);
    out.WriteGroup(70, "0");
    out.EndTable();
}

}  // namespace

void DxfWriter::WriteViewTable() { EmptyTable(*this, "VIEW"); }
void DxfWriter::WriteUcsTable() { EmptyTable(*this, "UCS"); }
void DxfWriter::WriteDimStyleTable() { EmptyTable(*this, "DIMSTYLE"); }

void DxfWriter::WriteAppIdTable() {
    BeginTable("APPID");
    WriteGroup(70, "1");
    WriteGroup(0, "APPID");
    WriteGroup(2, "ACAD");
    WriteGroup(70, "64");
    EndTable();
}

void DxfWriter::WritePoint(int xCode, int yCode, float x, float y, float factor, double shift) {
    double outX = 0, outY = 0;
    // With a map set, x and y become longitude and latitude and the factor is ignored. XYToLatLong
    // fills latitude first, so outY is passed before outX.
    if (m_latLong != 0 && m_map != nullptr) {
        m_map->XYToLatLong(x, y, &outY, &outX, false);
    } else {
        outX = x * static_cast<double>(factor);
        outY = y * static_cast<double>(factor);
    }
    WriteNumber(xCode, outX + shift);
    WriteNumber(yCode, outY - shift);
}

void DxfWriter::Line(const std::string& layer, float x1, float y1, float x2, float y2, int colour, float factor) {
    WriteGroup(0, "LINE");
    WriteGroup(8, layer);
    if (colour >= 0) WriteGroupInt(62, colour);
    WritePoint(10, 20, x1, y1, factor);
    WritePoint(11, 21, x2, y2, factor);
}

void DxfWriter::WriteVertices(const std::string& layer, const std::vector<DxfVertex>& vertices, int colour,
                              float factor, bool bulges) {
    // An empty vertex list writes nothing, not even the POLYLINE header.
    if (vertices.empty()) return;
    WriteGroup(0, "POLYLINE");
    WriteGroup(8, layer);
    if (colour >= 0) WriteGroupInt(62, static_cast<std::int16_t>(colour));
    // Group 66 = 1 says VERTEX entities follow; the 10/20 pair is the polyline's placeholder
    // point.
    WriteGroup(66, "1");
    WriteGroup(10, "0.0");
    WriteGroup(20, "0.0");
    for (const DxfVertex& v : vertices) {
        WriteGroup(0, "VERTEX");
        WriteGroup(8, layer);
        WritePoint(10, 20, v.x, v.y, factor);
        // Bulge 0 is the default, so only curved segments get a 42 group.
        if (bulges && v.bulge != 0) WriteNumber(42, v.bulge);
    }
    WriteGroup(70, "1");
    WriteGroup(0, "SEQEND");
    WriteGroup(8, layer);
}

void DxfWriter::Polyline(const std::string& layer, const std::vector<DxfVertex>& points, int colour, float factor) {
    WriteVertices(layer, points, colour, factor, false);
}

void DxfWriter::BulgePolyline(const std::string& layer, const std::vector<DxfVertex>& vertices, int colour,
                              float factor) {
    WriteVertices(layer, vertices, colour, factor, true);
}

void DxfWriter::PointSymbol(const std::string& layer, float x, float y, int colour, float factor) {
    const float l = x - kSymbolHalfSide, r = x + kSymbolHalfSide, t = y + kSymbolHalfSide, b = y - kSymbolHalfSide;
    // A closed square of five points around (x, y), 0.018 on a side before scaling.
    Polyline(layer, {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}}, colour, factor);
}

void DxfWriter::Text(const std::string& layer, float x, float y, const std::string& text, int colour, float factor) {
    WriteGroup(0, "TEXT");
    WriteGroup(8, layer);
    if (colour >= 0) WriteGroupInt(62, colour);
    WritePoint(10, 20, x, y, factor, kTextShift);
    // The text height is fixed and is not scaled by the unit factor.
    WriteGroup(40, "0.050");
    WriteGroup(1, text);
}

}  // namespace graph::output
