// Contour import from a polygon shapefile.
#include "graph/output/contour_import.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "apx/core/tables/dbf_file.h"
#include "apx/core/tables/file_extents.h"
#include "apx/core/text/safe_file.h"
#include "apx/core/values/number_text.h"
#include "graph/output/contour_file.h"
#include "platform/base/file_lookup.h"

namespace graph::output {

namespace {

// The .shp and .shx files each start with a 100-byte header, and each index entry is 8 bytes.
constexpr std::size_t kShapeHeaderBytes = 100;
constexpr std::size_t kIndexEntryBytes = 8;
// 4 bytes of shape type, 32 of bounding box, then 4 each for the part and point counts: 44.
constexpr std::size_t kPartsContentBytes = 44;  // type, box, part and point counts
// Part storage is reserved in steps of 50 points: 101 points reserve 150.
constexpr std::size_t kPieceGrowBy = 50;
constexpr int kLevelGrowBy = 10;

// The record header's numbers are big-endian; the record's content is little-endian.
std::int32_t BigAt(const unsigned char* at) {
    return static_cast<std::int32_t>((std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) |
                                     (std::uint32_t{at[2]} << 8) | std::uint32_t{at[3]});
}

template <class T>
T LittleAt(const unsigned char* at) {
    // An 8-byte type (double) is assembled in 64 bits and the rest in 32, then the bits are
    // reinterpreted.
    std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t> v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<decltype(v)>(at[i]) << (8 * i);
    return std::bit_cast<T>(v);
}

// A file read in order, every read bounded by what it still holds.
class BoundedInput {
public:
    bool Open(const std::filesystem::path& path) {
        std::error_code ec;
        // The size first: a pipe has none and is never opened, so it cannot block.
        m_size = std::filesystem::file_size(path, ec);
        if (ec) return false;
        m_in.open(path, std::ios::binary);
        return m_in.is_open();
    }
    bool Read(std::vector<unsigned char>& bytes, std::uint64_t count) {
        // m_at only grows by counts that passed this check, so m_at <= m_size holds and the
        // subtraction cannot wrap.
        if (count > m_size - m_at) return false;
        bytes.resize(static_cast<std::size_t>(count));
        if (!m_in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count)))
            return false;
        // A failed read leaves m_at unchanged.
        m_at += count;
        return true;
    }
    bool AtEnd() const { return m_at >= m_size; }

private:
    std::ifstream m_in;
    std::uint64_t m_size = 0, m_at = 0;
};

// End means no bytes were left for the next record header; Damaged means a record was started but
// could not be read whole.
enum class ShapeRead { Read, End, Damaged };

// The farthest a contour point may lie from the study origin, in feet: beyond it a point is
// damage, not a contour of an airport.
constexpr double kMostFeetFromOrigin = 1e6;

// NaN and infinities fail isfinite and are refused like far points.
bool IsContourCoordinate(double feet) {
    return std::isfinite(feet) && std::fabs(feet) <= kMostFeetFromOrigin;
}

// The next shape's parts in feet. Counts are checked against the record's length, and every
// point against kMostFeetFromOrigin; `why` says what is wrong with a damaged record, the
// shape numbered `shape` from 1.
ShapeRead ReadShape(BoundedInput& shp, int shape, std::vector<std::vector<ExportPoint>>& parts,
                    std::string& why) {
    parts.clear();
    // The general reason is preset; only a bad point replaces it with a more exact one.
    why = "a shape record overruns its length";
    std::vector<unsigned char> bytes;
    if (shp.AtEnd()) return ShapeRead::End;
    // 8-byte record header: the record number, then the content length in 16-bit words.
    if (!shp.Read(bytes, 8)) return ShapeRead::Damaged;
    // Words to bytes in 64 bits: 28 words are 56 bytes, and a huge length cannot overflow.
    // Anything below 4 bytes cannot hold the shape type and is refused.
    const std::int64_t length = std::int64_t{BigAt(bytes.data() + 4)} * 2;
    if (length < 4 || !shp.Read(bytes, static_cast<std::uint64_t>(length)))
        return ShapeRead::Damaged;
    // A null shape (type 0) yields no parts but still takes its row, so later shapes keep pairing
    // with their rows.
    if (LittleAt<std::int32_t>(bytes.data()) == 0) return ShapeRead::Read;  // a null shape
    if (bytes.size() < kPartsContentBytes) return ShapeRead::Damaged;
    const std::int32_t partCount = LittleAt<std::int32_t>(bytes.data() + 36);
    const std::int32_t pointCount = LittleAt<std::int32_t>(bytes.data() + 40);
    // All sizes are summed in 64 bits: one part of 5 points needs 44 + 4 + 80 = 128 bytes of
    // content.
    if (partCount < 0 || pointCount < 0 || partCount > std::numeric_limits<std::uint16_t>::max() ||
        kPartsContentBytes + 4 * std::uint64_t(partCount) + 16 * std::uint64_t(pointCount) >
            bytes.size())
        return ShapeRead::Damaged;
    const unsigned char* starts = bytes.data() + kPartsContentBytes;
    // The point array follows the part start indices, 16 bytes per point (x then y as doubles).
    const unsigned char* points = starts + 4 * partCount;
    for (std::int32_t p = 0; p < partCount; ++p) {
        const std::int32_t from = LittleAt<std::int32_t>(starts + 4 * p);
        const std::int32_t to =
            p + 1 < partCount ? LittleAt<std::int32_t>(starts + 4 * (p + 1)) : pointCount;
        if (from < 0 || to < from || to > pointCount) return ShapeRead::Damaged;
        std::vector<ExportPoint>& part = parts.emplace_back();
        part.reserve(((static_cast<std::size_t>(to - from) + kPieceGrowBy - 1) / kPieceGrowBy) *
                     kPieceGrowBy);
        for (std::int32_t i = from; i < to; ++i) {
            const double x = LittleAt<double>(points + 16 * i);
            const double y = LittleAt<double>(points + 16 * i + 8);
            if (!IsContourCoordinate(x) || !IsContourCoordinate(y)) {
                why = "point " + std::to_string(i + 1) + " of shape " + std::to_string(shape) +
                      " is no position within " +
                      std::to_string(static_cast<int>(kMostFeetFromOrigin)) +
                      " ft of the study origin";
                return ShapeRead::Damaged;
            }
            // Kept in feet as float; PutLevel turns them into nmi when writing.
            part.push_back({static_cast<float>(x), static_cast<float>(y)});
        }
    }
    return ShapeRead::Read;
}

// "%.0f" rounds to a whole number: metric "DNL" at 65.4 gives "DNL_65".
std::string LevelName(const std::string& metric, double level) {
    char number[64];
    std::snprintf(number, sizeof number, "%.0f", level);
    return metric + "_" + number;
}

// The level of an attribute text: the whole text a number, or for the export's own names
// ("DNL_65") the number after the last "_"; none when it is neither, or beyond what the
// contour file's levels hold.
std::optional<double> LevelOfText(const std::string& text) {
    // "65" is a number as a whole; "DNL_65" is not, so the text after its last '_' is tried and
    // gives 65.
    std::optional<double> level = apx::core::WholeTextNumber(text);
    const std::size_t underscore = text.rfind('_');
    if (!level && underscore != std::string::npos)
        level = apx::core::WholeTextNumber(std::string_view(text).substr(underscore + 1));
    // The level is written as a float, so a value beyond the largest float is refused.
    if (level && std::fabs(*level) > std::numeric_limits<float>::max()) return std::nullopt;
    return level;
}

// Reads every shape with its attribute row; empty, or why the input is refused, naming the
// file. The table holds a row for each shape of the index, checked before.
std::string ReadLevels(BoundedInput& shp, BoundedInput& shx, apx::core::DbfFile& table,
                       ExportLayer& levels, const std::string& metric,
                       const std::filesystem::path& shpPath) {
    std::vector<unsigned char> entry;
    std::vector<std::vector<ExportPoint>> parts;
    std::string why;
    const std::string rowDamaged = "DBF file '" + table.GetPath() + "' is damaged: ";
    // The table's rows drive the loop; rows are counted from 1 for the messages.
    for (int row = 1; table.ReadNext(); ++row) {
        // The index entry's bytes are not used; running out of entries ends the loop.
        if (!shx.Read(entry, kIndexEntryBytes)) break;
        // The shape is read before the deleted-row check so .shp stays in step with the rows.
        const ShapeRead read = ReadShape(shp, row, parts, why);
        if (read == ShapeRead::End)
            return "Shapefile '" + shpPath.string() + "' is damaged: it ends before shape " +
                   std::to_string(row) + " of its index";
        if (read == ShapeRead::Damaged)
            return "Shapefile '" + shpPath.string() + "' is damaged: " + why;
        // A deleted row deletes its shape; the rows after it still pair with theirs.
        if (table.GetHeaderRecord()[0] == '*') continue;
        if (const std::optional<std::string> cut = table.GetNumberCutByNul(1))
            return rowDamaged + "field " + table.GetFieldDescriptor(1)->GetName().str() +
                   " of row " + std::to_string(row) + " holds a NUL byte inside its level '" +
                   *cut + "'";
        CString field;
        table.GetField(1, field);
        // Field 1 holds the level, read as trimmed text.
        const std::string text = TrimmedText(field.str());
        const std::optional<double> level = LevelOfText(text);
        if (!level)
            return rowDamaged + "the level '" + text + "' of row " + std::to_string(row) +
                   " is no number";
        // Checked before adding, so at most 65535 levels are added, which fits PutHeader's 16-bit
        // count.
        if (levels.Count() == std::numeric_limits<std::uint16_t>::max())
            return "The shapefile '" + shpPath.string() + "' holds more than " +
                   std::to_string(levels.Count()) +
                   " contour levels, more than a contour file holds";
        ExportFeature* feature = levels.Add(LevelName(metric, *level));
        // The parts move into the feature; ReadShape clears the vector before refilling it.
        for (auto& points : parts) feature->AddPart(nullptr)->points = std::move(points);
    }
    return std::string();
}

// The crossing-number test of a point against a ring.
bool InsideRing(const std::vector<ExportPoint>& ring, float x, float y) {
    bool inside = false;
    // j starts at the last vertex, so each pass tests the edge from ring[j] to ring[i], closing
    // the ring. An edge counts only when it straddles the horizontal line through y, which also
    // keeps b.y - a.y nonzero in the division.
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const ExportPoint& a = ring[i];
        const ExportPoint& b = ring[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

double ShoelaceArea(const std::vector<ExportPoint>& ring) {
    double sum = 0;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        sum += double(ring[j].x) * ring[i].y - double(ring[i].x) * ring[j].y;
    // The absolute value makes either winding order give a positive area; the factor squared turns
    // square feet into square nmi.
    return std::fabs(sum) * 0.5 * kExportNmiPerFoot * kExportNmiPerFoot;
}

// A piece is a hole when its first vertex lies inside another piece of its level.
void MarkHoles(ExportFeature& level) {
    // Only pieces of the same level are compared; a level with one piece has no holes, and rings
    // of fewer than 3 points never contain anything.
    const int count = level.PartCount();
    for (int p = 0; p < count; ++p) {
        ExportPart& piece = *level.PartAt(p);
        piece.flag = 0;
        if (count < 2 || piece.points.empty()) continue;
        for (int other = 0; other < count && piece.flag == 0; ++other) {
            const ExportPart& ring = *level.PartAt(other);
            if (other != p && ring.points.size() >= 3 &&
                InsideRing(ring.points, piece.points[0].x, piece.points[0].y))
                piece.flag = 1;
        }
    }
}

class ContourOutput {
public:
    // The whole file is built in memory and written in one call once every level is encoded.
    void Put(const void* data, std::size_t n) { m_bytes.append(static_cast<const char*>(data), n); }
    template <class T>
    void Value(T v) {
        // Two- and four-byte values are emitted least significant byte first, floats by their bit
        // pattern.
        for (std::size_t i = 0; i < sizeof(T); ++i)
            m_bytes.push_back(static_cast<char>(
                (std::bit_cast<std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint16_t>>(
                     v) >>
                 (8 * i)) &
                0xFF));
    }
    // Cut to `kept` characters, then NUL-padded to `width`: "dB" in (8, 7) becomes 'd', 'B' and
    // six NULs, and a 6-character metric in a 7-byte field always ends in a NUL.
    void Text(const std::string& text, std::size_t width, std::size_t kept) {
        std::string field = text.substr(0, kept);
        field.resize(width, '\0');
        m_bytes += field;
    }
    void Byte(std::uint8_t v) { m_bytes.push_back(static_cast<char>(v)); }
    void Zeros(std::size_t n) { m_bytes.append(n, '\0'); }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

void PutHeader(ContourOutput& out, const std::filesystem::path& target, const std::string& metric,
               int levelCount) {
    out.Zeros(1);
    // The levels start right after the 185-byte header.
    out.Value<std::int32_t>(static_cast<std::int32_t>(kContourHeaderBytes));
    out.Zeros(28);
    out.Text("NOISE", 8, 7);
    out.Text("dB", 8, 7);
    out.Text(target.string(), 81, 80);
    out.Text(" ", 40, 40);
    out.Text(metric, 7, 6);
    out.Value<std::uint16_t>(static_cast<std::uint16_t>(levelCount));
    out.Zeros(6);
}

void PutLevel(ContourOutput& out, ExportFeature& level) {
    const std::string name = level.Name();
    // The value is parsed back from the name's text after its last '_', so "DNL_65" gives 65, the
    // rounded level.
    const float value = static_cast<float>(std::atof(name.substr(name.rfind('_') + 1).c_str()));
    // Holes must be flagged before the area is summed, since a hole subtracts: an outer ring of 4
    // nmi² with a 1 nmi² hole gives 3.
    MarkHoles(level);
    double area = 0;
    for (int p = 0; p < level.PartCount(); ++p) {
        const ExportPart& piece = *level.PartAt(p);
        if (piece.points.size() >= 3)
            area += (piece.flag == 1 ? -1 : 1) * ShoelaceArea(piece.points);
    }
    out.Value(value);
    out.Value(static_cast<float>(area));
    out.Value<std::uint16_t>(static_cast<std::uint16_t>(level.PartCount()));
    for (int p = 0; p < level.PartCount(); ++p) {
        const ExportPart& piece = *level.PartAt(p);
        // Pieces are numbered from 1.
        out.Byte(static_cast<std::uint8_t>(p + 1));
        out.Byte(piece.flag);
        out.Value(value);
        // The 32-bit count the readers take; its upper half is 0 for any piece of up to
        // 65535 points, as the 16-bit field holds it.
        out.Value<std::uint32_t>(static_cast<std::uint32_t>(piece.points.size()));
        // Ten bytes of the record are written (number, hole, value, count), and zeros fill it out
        // to kNoisePieceBytes.
        out.Zeros(kNoisePieceBytes - 10);
        for (const ExportPoint& point : piece.points) {
            out.Value(static_cast<float>(point.x * kExportNmiPerFoot));
            out.Value(static_cast<float>(point.y * kExportNmiPerFoot));
        }
    }
}

}  // namespace

int ImportContourShapefile(const std::filesystem::path& base, ExportLayer& levels,
                           const std::filesystem::path& target, const std::string& metric,
                           std::string* damage, const std::filesystem::path& chosen) {
    // A chosen file stands for its own extension; any other extension is found next to `base`.
    const auto named = [&](const char* extension) {
        if (!chosen.empty() &&
            apx::platform::equalsIgnoreCase(chosen.extension().string(), extension))
            return chosen;
        std::filesystem::path path = base;
        return apx::core::ExistingFile(path += extension);
    };
    // Stores the reason when a place for it was given, and yields 0 like any other failure.
    const auto refuse = [&](std::string why) {
        if (damage != nullptr) *damage = std::move(why);
        return 0;
    };
    BoundedInput shp, shx;
    apx::core::DbfFile table;
    std::vector<unsigned char> header;
    std::error_code error;
    // A missing file gives 0 with no reason.
    if (!shp.Open(named(".shp")) || !shx.Open(named(".shx")) ||
        !std::filesystem::exists(named(".dbf"), error))
        return 0;
    // Files that disagree with their headers would be read in part: refused before a record.
    for (std::string why :
         {apx::core::ShapeFileLengthDamage(named(".shp")),
          apx::core::ShapeFileLengthDamage(named(".shx")),
          apx::core::ShapeIndexDamage(named(".shp"), named(".shx")),
          apx::core::DbfExtentDamage(named(".dbf")), apx::core::DbfFieldListDamage(named(".dbf")),
          apx::core::ShapeTableRowsDamage(named(".shx"), named(".dbf"))})
        if (!why.empty()) return refuse(std::move(why));
    // The table is opened only after every header check has passed.
    if (!table.Open(apx::core::DbfFile::kRead, named(".dbf").c_str())) return 0;
    // Both headers are skipped so each stream stands at its first record.
    if (!shp.Read(header, kShapeHeaderBytes) || !shx.Read(header, kShapeHeaderBytes)) return 0;
    if (std::string why = ReadLevels(shp, shx, table, levels, metric, named(".shp")); !why.empty())
        return refuse(std::move(why));
    if (levels.Count() == 0)
        return refuse("The shapefile '" + named(".shp").string() + "' holds no contour level");

    // Nothing is written to the target before every level has been read and checked.
    ContourOutput out;
    PutHeader(out, target, metric, levels.Count());
    for (int l = 0; l < levels.Count(); ++l) PutLevel(out, *levels.At(l));
    apx::core::SafeFileWriter file(target);
    if (!file.Open()) return 0;
    const std::string& bytes = out.Bytes();
    // The write and its commit must both succeed; otherwise 0 is returned.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.File()) != bytes.size() || !file.Commit())
        return 0;
    return 1;
}

}  // namespace graph::output
