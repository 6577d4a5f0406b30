// The shapefile writers.
#include "graph/output/shapefile_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "apx/core/tables/dbf_file.h"
#include "apx/core/text/safe_file.h"

namespace graph::output {

namespace {

// These values are written at fixed places in the 100-byte header of the .shp and .shx files.
constexpr std::int32_t kFileCode = 9994;
constexpr std::int32_t kVersion = 1000;
constexpr std::size_t kHeaderBytes = 100;

// Writes the four bytes most significant first. 0x12345678 becomes the bytes 12 34 56 78.
void PutBig(std::string& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Writes the four bytes least significant first, which is how the type and count words are stored.
void PutLittle(std::string& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Writes the IEEE bits of the double, least significant byte first.
void PutDouble(std::string& out, double value) {
    const auto v = std::bit_cast<std::uint64_t>(value);
    for (int shift = 0; shift < 64; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

struct Box {
    // The start values put min above max, so a box that nothing has widened is Empty.
    double xMin = 1e99, yMin = 1e99, xMax = -1e99, yMax = -1e99;
    bool Empty() const { return xMin > xMax; }
    void Widen(double x, double y) {
        xMin = std::min(xMin, x);
        yMin = std::min(yMin, y);
        xMax = std::max(xMax, x);
        yMax = std::max(yMax, y);
    }
    void Widen(const Box& other) {
        // Skipping an empty box keeps its 1e99 start values out of the layer box.
        if (other.Empty()) return;
        Widen(other.xMin, other.yMin);
        Widen(other.xMax, other.yMax);
    }
    // An empty box is written as zeros.
    void Put(std::string& out) const {
        for (const double v : {xMin, yMin, xMax, yMax}) PutDouble(out, Empty() ? 0.0 : v);
    }
};

struct XY {
    double x = 0, y = 0;
};

void PutXY(std::string& out, const XY& p) {
    PutDouble(out, p.x);
    PutDouble(out, p.y);
}

// The converted points of a list, those the study map cannot convert left out.
std::vector<XY> Converted(const std::vector<ExportPoint>& points, const ExportSettings& settings) {
    std::vector<XY> out;
    out.reserve(points.size());
    for (const ExportPoint& p : points) {
        XY xy;
        if (ConvertExportPoint(settings, p.x, p.y, xy.x, xy.y)) out.push_back(xy);
    }
    return out;
}

// One shape: the shape type's content after the type word, with its box.
struct Shape {
    std::string content;
    Box box;
};

Shape PartsShape(const std::vector<std::vector<XY>>& parts) {
    Shape shape;
    // With parts of 3 and 5 points, the part starts written below are 0 and 3, and the point count
    // is 8. With no parts, the record has a zero box and counts of 0.
    std::int32_t points = 0;
    for (const auto& part : parts) {
        for (const XY& p : part) shape.box.Widen(p.x, p.y);
        points += static_cast<std::int32_t>(part.size());
    }
    shape.box.Put(shape.content);
    PutLittle(shape.content, static_cast<std::int32_t>(parts.size()));
    PutLittle(shape.content, points);
    std::int32_t start = 0;
    for (const auto& part : parts) {
        PutLittle(shape.content, start);
        start += static_cast<std::int32_t>(part.size());
    }
    for (const auto& part : parts)
        for (const XY& p : part) PutXY(shape.content, p);
    return shape;
}

// A point, or as a multipoint a box and a count of one before it.
Shape OnePointShape(const XY& p, bool multipoint) {
    Shape shape;
    shape.box.Widen(p.x, p.y);
    if (multipoint) {
        shape.box.Put(shape.content);
        PutLittle(shape.content, 1);
    }
    PutXY(shape.content, p);
    return shape;
}

// A shapefile triple being written: the main and index files in memory, the attribute table
// made from the template. The three files are put in place together at Commit, or none is.
class ShapefileTriple {
public:
    ShapefileTriple(const std::filesystem::path& base, int shapeType)
        : m_base(base), m_shapeType(shapeType) {}

    // Each file is opened only if the one before it opened. The .dbf path is only reserved,
    // because DbfFile creates that file itself from the template.
    bool Open(const std::filesystem::path& attributeTemplate) {
        m_shp = m_files.Open(Path(".shp"));
        m_shx = m_shp != nullptr ? m_files.Open(Path(".shx")) : nullptr;
        const std::filesystem::path dbf =
            m_shx != nullptr ? m_files.Reserve(Path(".dbf")) : std::filesystem::path();
        if (dbf.empty()) return false;
        if (m_dbf.Open(apx::core::DbfFile::kCreate, attributeTemplate.c_str(), dbf.c_str()))
            return true;
        m_error = "cannot make '" + Path(".dbf").string() + "' from the template '" +
                  attributeTemplate.string() + "'";
        return false;
    }

    void Add(const Shape& shape, const std::string& name) {
        std::string record;
        // The length counts 16-bit words of the record content: a 4-byte type plus the shape
        // bytes, without the 8-byte record header. A point's 16 bytes give (4 + 16) / 2 = 10.
        const auto contentWords = static_cast<std::int32_t>((4 + shape.content.size()) / 2);
        // The index offset is where the record will start in the .shp file, counted in words. The
        // first record follows the header, at 100 / 2 = 50.
        PutBig(m_index, static_cast<std::int32_t>((kHeaderBytes + m_records.size()) / 2));
        PutBig(m_index, contentWords);
        // Record numbers start at 1, since the counter is incremented before use.
        PutBig(m_records, ++m_count);
        PutBig(m_records, contentWords);
        PutLittle(m_records, m_shapeType);
        m_records += shape.content;
        m_box.Widen(shape.box);
        // Every record, empty shapes included, gets an attribute row, so the rows stay in step
        // with the records.
        AddRow(name);
    }

    bool Commit() {
        // The steps short-circuit, so the files are put in place only when both main files are
        // written and the table is closed.
        const bool written = WriteMain(m_shp, m_records) && WriteMain(m_shx, m_index) &&
                             m_dbf.Close() && m_files.Commit();
        // Discard runs whether or not the commit succeeded.
        m_dbf.Discard();
        m_files.Discard();
        return written;
    }

    // Why the triple was not written; empty when that is not known.
    std::string Error() const { return m_error.empty() ? m_files.Error() : m_error; }

private:
    std::filesystem::path Path(const char* extension) const {
        std::filesystem::path path = m_base;
        path += extension;
        return path;
    }

    // With three fields the name's "~" pieces fill them; otherwise field 1 takes it whole.
    void AddRow(const std::string& name) {
        m_dbf.BlankRecord();
        if (m_dbf.GetFieldCount() == 3) {
            std::size_t from = 0;
            // For "A~B~C" the three fields get A, B and C. For "A~B", field 3 stays blank, because
            // `from` then passes the end of the name. For "A", only field 1 is filled.
            for (int field = 1; field <= 3 && from <= name.size(); ++field) {
                const std::size_t to = std::min(name.find('~', from), name.size());
                m_dbf.SetField(field, name.substr(from, to - from).c_str());
                from = to + 1;
            }
        } else {
            m_dbf.SetField(1, name.c_str());
        }
        // One failed append leaves m_rowsWritten false for good, and WriteMain then fails the
        // commit.
        m_rowsWritten = m_dbf.AppendRecord() && m_rowsWritten;
    }

    bool WriteMain(std::FILE* file, const std::string& body) const {
        std::string header;
        PutBig(header, kFileCode);
        for (int i = 0; i < 5; ++i) PutBig(header, 0);
        // The file length counts the header too, in words: a 40-byte body gives (100 + 40) / 2 =
        // 70.
        PutBig(header, static_cast<std::int32_t>((kHeaderBytes + body.size()) / 2));
        PutLittle(header, kVersion);
        PutLittle(header, m_shapeType);
        // The layer box follows the file code, the five zero words, the length, the version and
        // the type. The four zero doubles after it bring the header to 100 bytes.
        m_box.Put(header);
        for (int i = 0; i < 4; ++i) PutDouble(header, 0.0);
        return m_rowsWritten &&
               std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
               std::fwrite(body.data(), 1, body.size(), file) == body.size();
    }

    std::filesystem::path m_base;
    std::int32_t m_shapeType;
    apx::core::SafeFileSet m_files;
    std::FILE* m_shp = nullptr;
    std::FILE* m_shx = nullptr;
    apx::core::DbfFile m_dbf;
    std::string m_error;
    std::string m_records, m_index;
    std::int32_t m_count = 0;
    Box m_box;
    bool m_rowsWritten = true;
};

// Writes the layer, `fill` adding each feature's records; `error`, when given, says why not.
template <class Fill>
bool WriteLayer(const std::filesystem::path& base, const std::filesystem::path& attributeTemplate,
                int shapeType, const ExportLayer& layer, std::string* error, Fill fill) {
    ShapefileTriple triple(base, shapeType);
    bool written = triple.Open(attributeTemplate);
    if (written) {
        // Fill runs once per feature, in layer order. A feature may add no record, one record or
        // several.
        for (int i = 0; i < layer.Count(); ++i) fill(*layer.At(i), triple);
        written = triple.Commit();
    }
    // The error text may be empty when the reason is not known.
    if (!written && error != nullptr) *error = triple.Error();
    return written;
}

// Records with the feature's parts as parts (parts that keep no point are left out).
bool WriteParts(const std::filesystem::path& base, const std::filesystem::path& attributeTemplate,
                int shapeType, const ExportLayer& layer, const ExportSettings& settings,
                std::string* error) {
    return WriteLayer(
        base, attributeTemplate, shapeType, layer, error,
        [&](const ExportFeature& feature, ShapefileTriple& out) {
            std::vector<std::vector<XY>> parts;
            for (int p = 0; p < feature.PartCount(); ++p) {
                std::vector<XY> points = Converted(feature.PartAt(p)->points, settings);
                // A part whose points all failed to convert is dropped. A feature with no parts
                // left still gets an empty record.
                if (points.empty()) continue;
                // Readers of the format want polygon rings closed; contour pieces may leave it
                // implied.
                if (shapeType == kShapePolygon &&
                    (points.front().x != points.back().x || points.front().y != points.back().y))
                    points.push_back(points.front());
                parts.push_back(std::move(points));
            }
            out.Add(PartsShape(parts), feature.Name());
        });
}

}  // namespace

std::string PointLabel(const std::string& name, double value, const std::string& metric) {
    // A value of 0 gives the name alone, and the no-data value gives "_NO_DATA". Otherwise 12.34
    // with the metric "dB" gives "name_12.3dB".
    if (value == 0) return name;
    if (value == kExportNoData) return name + "_NO_DATA";
    char text[64];
    std::snprintf(text, sizeof text, "_%3.1f", value);
    return name + text + metric;
}

bool WriteContourShapefile(const std::filesystem::path& base,
                           const std::filesystem::path& attributeTemplate, const ExportLayer& layer,
                           const ExportSettings& settings, std::string* error) {
    return WriteParts(base, attributeTemplate, kShapePolygon, layer, settings, error);
}

bool WritePolylineShapefile(const std::filesystem::path& base,
                            const std::filesystem::path& attributeTemplate,
                            const ExportLayer& layer, const ExportSettings& settings,
                            std::string* error) {
    return WriteParts(base, attributeTemplate, kShapePolyline, layer, settings, error);
}

bool WriteRunwayShapefile(const std::filesystem::path& base,
                          const std::filesystem::path& attributeTemplate, const ExportLayer& layer,
                          const ExportSettings& settings, std::string* error) {
    return WriteLayer(base, attributeTemplate, kShapePolygon, layer, error,
                      [&](const ExportFeature& feature, ShapefileTriple& out) {
                          // The runway ring becomes one part and is not closed here. A runway with
                          // no convertible point still gets an empty record.
                          std::vector<std::vector<XY>> parts;
                          std::vector<XY> ring = Converted(feature.points, settings);
                          if (!ring.empty()) parts.push_back(std::move(ring));
                          out.Add(PartsShape(parts), feature.Name());
                      });
}

bool WritePointSetShapefile(const std::filesystem::path& base,
                            const std::filesystem::path& attributeTemplate,
                            const ExportLayer& layer, const ExportSettings& settings,
                            std::string* error) {
    return WriteLayer(base, attributeTemplate, kShapeMultiPoint, layer, error,
                      [&](const ExportFeature& feature, ShapefileTriple& out) {
                          // Each convertible point becomes its own one-point multipoint record,
                          // with its own label.
                          for (const ExportPoint& p : feature.points) {
                              XY xy;
                              if (ConvertExportPoint(settings, p.x, p.y, xy.x, xy.y))
                                  out.Add(OnePointShape(xy, true),
                                          PointLabel(feature.Name(), p.value, feature.metric));
                          }
                      });
}

bool WritePointShapefile(const std::filesystem::path& base,
                         const std::filesystem::path& attributeTemplate, const ExportLayer& layer,
                         const ExportSettings& settings, std::string* error) {
    return WriteLayer(
        base, attributeTemplate, kShapePoint, layer, error,
        [&](const ExportFeature& feature, ShapefileTriple& out) {
            XY xy;
            // Only the feature's first point is used. A feature with no points, or whose first
            // point cannot be converted, adds no record and no row.
            if (!feature.points.empty() &&
                ConvertExportPoint(settings, feature.points[0].x, feature.points[0].y, xy.x, xy.y))
                out.Add(OnePointShape(xy, false), feature.Name());
        });
}

}  // namespace graph::output
