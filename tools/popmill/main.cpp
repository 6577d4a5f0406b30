// popmill: the study's population layer from the census blocks of the configured states.
//   popmill CONFIG
// CONFIG (written by the Population Processor): CENSUS-FILE lines naming each state's
// "<folder><AB>GEO.UPL", the RECTANGLE line, APX-DIRECTORY (the program folder, whose
// process/census/fipstate.dat gives the states' codes) and OUTPUT-DIRECTORY. Beside each
// named file it reads the state's TIGER/Line tabulation-block shapefile
// "tabblock2010_<ss>_pophu.shp": the population POP10 and the block's interior point
// (INTPTLAT10/INTPTLON10 when present, else the block's centroid).
// Writes <output>/_cp.bin: an 819-byte header (int32 record count at 0), then one 40-byte
// record per block inside the rectangle: int32 state code at 0, float64 longitude at 16 and
// latitude at 24 (radians), int32 population at 36.
// Exit 0 on success, 1 bad usage or configuration, 2 a state or its blocks cannot be read
// whole (a cut or padded file, a table of more or fewer rows than shapes, a read error, a
// population that is no count of people, a point that is no position, a NUL byte inside a
// number's text), 3 the layer cannot be written. Every failure is told on stderr, naming the
// file (and the field of a value); the older layer then stays as it was.
#include <ogrsf_frmts.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <optional>

#include "apx/core/tables/dbf_file.h"
#include "platform/base/file_lookup.h"
#include "tools/census_mill/census_layers.h"
#include "tools/census_mill/ogr_layer_read.h"

namespace fs = std::filesystem;

namespace {

// Abbreviation to state code from the program folder's state file.
std::map<std::string, int> StateCodes(const std::string& programFolder) {
    std::map<std::string, int> codes;
    std::ifstream in(fs::path(programFolder) / "process" / "census" / "fipstate.dat");
    for (std::string line; std::getline(in, line);) {
        const size_t first = line.find(',');
        if (first == std::string::npos) continue;
        const size_t start = line.find_first_not_of(", ", first);
        const size_t end = line.find_first_of(", ", start);
        if (start != std::string::npos)
            codes[line.substr(start, end - start)] = std::atoi(line.c_str());
    }
    return codes;
}

struct Block {
    std::int32_t population = 0;
    double lat = 0, lon = 0;  // degrees
};

// A table field's number by its name, from the raw text of the record: OGR turns a text that
// is no number ("-inf") into 0 without a word.
class BlockTable {
public:
    bool Open(const fs::path& shp) {
        if (!m_table.Open(apx::core::DbfFile::kRead,
                          fs::path(shp).replace_extension(".dbf").c_str()))
            return false;
        m_pop = Field("POP10");
        m_lat = Field("INTPTLAT10");
        m_lon = Field("INTPTLON10");
        return m_pop > 0;
    }
    bool HasInteriorPoints() const { return m_lat > 0 && m_lon > 0; }
    bool Read(GIntBig fid) {
        return fid >= 0 && fid <= INT32_MAX && m_table.ReadRecord(static_cast<int>(fid));
    }
    std::string Text(int field) const {
        CString text;
        m_table.GetField(field, text);
        return text.str();
    }
    // The field's text, shown, when a NUL byte inside it would cut its number.
    std::optional<std::string> CutByNul(int field) const {
        return m_table.GetNumberCutByNul(field);
    }
    std::string Name(int field) const { return m_table.GetFieldDescriptor(field)->GetName().str(); }
    int pop() const { return m_pop; }
    int lat() const { return m_lat; }
    int lon() const { return m_lon; }

private:
    int Field(const char* name) const {
        for (int n = 1; n <= m_table.GetFieldCount(); ++n)
            if (apx::platform::equalsIgnoreCase(m_table.GetFieldDescriptor(n)->GetName().str(),
                                                name))
                return n;
        return 0;
    }
    apx::core::DbfFile m_table;
    int m_pop = 0, m_lat = 0, m_lon = 0;
};

// The block's population and interior point (INTPTLAT10/INTPTLON10, else the centroid);
// empty, or why the record is refused.
std::string ReadBlock(BlockTable& table, OGRFeature& feature, Block& block) {
    const std::string where = " of block record " + std::to_string(feature.GetFID() + 1);
    if (!table.Read(feature.GetFID())) return "no table row" + where;
    for (const int field : {table.pop(), table.lat(), table.lon()})
        if (const std::optional<std::string> cut = field > 0 ? table.CutByNul(field) : std::nullopt)
            return "field " + table.Name(field) + where + " holds a NUL byte inside its value '" +
                   *cut + "'";
    double population = 0;
    const std::string text = table.Text(table.pop());
    if (!censusmill::ReadNumberText(text, population))
        return "the population '" + text + "'" + where + " is not a number";
    if (population < 0 || population > INT32_MAX || population != std::floor(population))
        return "the population " + text + where + " is no count of people";
    block.population = static_cast<std::int32_t>(population);
    if (table.HasInteriorPoints()) {
        const std::string lat = table.Text(table.lat()), lon = table.Text(table.lon());
        if (!censusmill::ReadNumberText(lat, block.lat) ||
            !censusmill::ReadNumberText(lon, block.lon) || std::fabs(block.lat) > 90 ||
            std::fabs(block.lon) > 180)
            return "the interior point " + lat + ", " + lon + where + " is not a position";
        return std::string();
    }
    const OGRGeometry* geometry = feature.GetGeometryRef();
    OGRPoint point;
    if (geometry == nullptr || geometry->Centroid(&point) != OGRERR_NONE ||
        !std::isfinite(point.getX()) || !std::isfinite(point.getY()))
        return "the block" + where + " has no position";
    block.lon = point.getX();
    block.lat = point.getY();
    return std::string();
}

// Appends the state's blocks inside the rectangle; empty, or why its shapefile is refused.
std::string AddState(const fs::path& blocks, int code, const censusmill::MillRectangle& rectangle,
                     censusmill::PopulationLayer& out) {
    std::string damage;
    std::unique_ptr<GDALDataset> data = censusmill::OpenShapefile(blocks, damage);
    if (!data) return damage;
    BlockTable table;
    if (!table.Open(blocks)) return "the table of " + blocks.string() + " has no POP10 field";
    OGRLayer* layer = data->GetLayer(0);
    GIntBig read = 0;
    for (const auto& feature : *layer) {
        ++read;
        Block block;
        if (const std::string refused = ReadBlock(table, *feature, block); !refused.empty())
            return blocks.string() + " is damaged: " + refused;
        double x = 0, y = 0;
        if (!rectangle.Contains(block.lat, block.lon, x, y)) continue;
        if (!out.Add(code, block.lat, block.lon, block.population))
            return "the population of " + blocks.string() +
                   " and the states before it is more than a layer holds";
    }
    return censusmill::LayerReadDamage(blocks, *layer, read);
}

// "<AB>GEO.UPL" gives "AB".
std::string Abbreviation(const fs::path& censusFile) {
    std::string name = censusFile.filename().string();
    if (name.size() < 9) return std::string();
    std::string tail = name.substr(name.size() - 7);
    for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (tail != "GEO.UPL") return std::string();
    std::string abbreviation = name.substr(0, name.size() - 7);
    for (char& c : abbreviation) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return abbreviation;
}

}  // namespace

int main(int argc, char** argv) {
    censusmill::MillConfig config;
    if (!censusmill::ReadMillArguments(argc, argv, "popmill", "CENSUS-FILE", config)) return 1;
    GDALAllRegister();
    const std::map<std::string, int> codes = StateCodes(config.apxDirectory);
    censusmill::PopulationLayer layer;
    for (const std::string& file : config.files) {
        const auto code = codes.find(Abbreviation(file));
        if (code == codes.end()) {
            std::fprintf(stderr, "popmill: no state for %s\n", file.c_str());
            return 2;
        }
        char name[64];
        std::snprintf(name, sizeof name, "tabblock2010_%02d_pophu.shp", code->second);
        const fs::path blocks = fs::path(file).parent_path() / name;
        if (const std::string damage = AddState(blocks, code->second, config.rectangle, layer);
            !damage.empty()) {
            std::fprintf(stderr, "popmill: %s\n", damage.c_str());
            return 2;
        }
    }
    if (!censusmill::WriteLayerFile(fs::path(config.outputDirectory) / "_cp.bin", layer.Bytes())) {
        std::fprintf(stderr, "popmill: cannot write %s/_cp.bin\n", config.outputDirectory.c_str());
        return 3;
    }
    return 0;
}
