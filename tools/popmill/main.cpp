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
// Exit 0 on success, 1 bad usage or configuration, 2 a state or its blocks cannot be read,
// 3 the layer cannot be written.
#include <ogrsf_frmts.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>

#include "tools/census_mill/census_layers.h"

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
        if (start != std::string::npos) codes[line.substr(start, end - start)] = std::atoi(line.c_str());
    }
    return codes;
}

struct Block {
    int population = 0;
    double lat = 0, lon = 0;  // degrees
};

bool InteriorPoint(OGRFeature& feature, Block& block) {
    const int latField = feature.GetFieldIndex("INTPTLAT10");
    const int lonField = feature.GetFieldIndex("INTPTLON10");
    if (latField >= 0 && lonField >= 0) {
        block.lat = std::atof(feature.GetFieldAsString(latField));
        block.lon = std::atof(feature.GetFieldAsString(lonField));
        return true;
    }
    const OGRGeometry* geometry = feature.GetGeometryRef();
    if (geometry == nullptr) return false;
    OGRPoint point;
    if (geometry->Centroid(&point) != OGRERR_NONE) return false;
    block.lon = point.getX();
    block.lat = point.getY();
    return true;
}

// Appends the state's blocks inside the rectangle; false when its shapefile cannot be read.
bool AddState(const fs::path& blocks, int code, const censusmill::MillRectangle& rectangle,
              censusmill::PopulationLayer& out) {
    std::unique_ptr<GDALDataset> data(
        GDALDataset::Open(blocks.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    if (!data || data->GetLayerCount() < 1) return false;
    OGRLayer* layer = data->GetLayer(0);
    const int popField = layer->GetLayerDefn()->GetFieldIndex("POP10");
    if (popField < 0) return false;
    for (const auto& feature : *layer) {
        Block block;
        double x = 0, y = 0;
        if (!InteriorPoint(*feature, block) || !rectangle.Contains(block.lat, block.lon, x, y)) continue;
        out.Add(code, block.lat, block.lon, static_cast<std::int32_t>(feature->GetFieldAsInteger(popField)));
    }
    return true;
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
        if (!AddState(blocks, code->second, config.rectangle, layer)) {
            std::fprintf(stderr, "popmill: cannot read the blocks %s\n", blocks.c_str());
            return 2;
        }
    }
    if (!censusmill::WriteLayerFile(fs::path(config.outputDirectory) / "_cp.bin", layer.Bytes())) {
        std::fprintf(stderr, "popmill: cannot write %s/_cp.bin\n", config.outputDirectory.c_str());
        return 3;
    }
    return 0;
}
