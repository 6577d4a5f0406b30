// linemill: the study's TIGER/Line layer from the line features of the configured counties.
//   linemill CONFIG
// CONFIG (written by the TIGER Processor): TIGER-FILE lines naming each county's
// "<folder>TGRssccc.RT1", the RECTANGLE line and OUTPUT-DIRECTORY. Beside each named file it
// reads the county's TIGER/Line edges shapefile "tl_2010_<ssccc>_edges.shp" and maps each
// edge's feature code (MTFCC) onto a line class of the output view.
// Writes <output>/_tiger.bin (an 831-byte header whose first byte is 0, then per feature
// with a point inside the rectangle: class letter, class number, int16 point count, the
// points as float32 longitude and latitude in radians; at most 5000 points a record) and
// its index <output>/_tiger.idx (an 819-byte header: float32 longitude and latitude of the
// rectangle's lower-left corner at 3 and 7, radians, float32 width and height at 11 and 15,
// nautical miles, int32 offsets of the 10 x 10 cells' entry lists at 19 and their entry
// counts after them; then 13-byte entries: uint8 cell, int32 record offset, 8 zero bytes).
// Exit 0 on success, 1 bad usage or configuration, 2 a county cannot be read whole (a cut or
// padded file, a table of more or fewer rows than shapes, a read error, an edge that is no
// line, a point that is no position), 3 a layer file cannot be written. Every failure is
// told on stderr, naming the file; the older layer then stays.
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <set>
#include <string_view>

#include "apx/core/text/safe_file.h"
#include "tools/census_mill/census_layers.h"
#include "tools/census_mill/ogr_layer_read.h"

namespace fs = std::filesystem;

namespace {

using censusmill::LineClass;

// Feature codes onto the classes the output view draws: primary and secondary roads as
// highways, local roads and ramps as streets, trails and walkways as the view's "A5x"/"A7x"
// lines, rail, hydrography, boundaries; anything else as census-block lines.
LineClass ClassOf(std::string_view mtfcc) {
    static const struct {
        std::string_view code;
        LineClass lineClass;
    } kClasses[] = {
        {"S1100", {'A', 11}}, {"S1200", {'A', 21}}, {"S1400", {'A', 41}}, {"S1630", {'A', 63}},
        {"S1640", {'A', 64}}, {"S1500", {'A', 51}}, {"S1710", {'A', 71}}, {"S1730", {'A', 73}},
        {"S1740", {'A', 74}}, {"R1011", {'B', 11}}, {"R1051", {'B', 11}}, {"P0001", {'F', 10}},
    };
    for (const auto& entry : kClasses)
        if (entry.code == mtfcc) return entry.lineClass;
    if (!mtfcc.empty() && mtfcc[0] == 'H') return {'H', 11};
    return {'X', 0};
}

// Adds a feature's lines to the layer; empty, or why the edge is refused. Every edge is a
// line of two points or more: a record that reads as no line (a null or other shape, no
// points) is damage that would otherwise drop the edge.
std::string AddGeometry(censusmill::TigerLayer& layer, LineClass lineClass,
                        const OGRGeometry* geometry) {
    std::vector<const OGRSimpleCurve*> lines;
    const OGRwkbGeometryType type =
        geometry != nullptr ? wkbFlatten(geometry->getGeometryType()) : wkbNone;
    if (type == wkbLineString) lines.push_back(geometry->toLineString());
    if (type == wkbMultiLineString)
        for (const OGRLineString* part : *geometry->toMultiLineString()) lines.push_back(part);
    if (lines.empty()) return "is no line";
    for (const OGRSimpleCurve* line : lines) {
        if (line->getNumPoints() < 2) return "is a line of fewer than two points";
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i < line->getNumPoints(); ++i) {
            const double lon = line->getX(i), lat = line->getY(i);
            if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lon) > 180 ||
                std::fabs(lat) > 90)
                return "has a point that is not a position";
            points.emplace_back(lon, lat);
        }
        layer.AddLine(lineClass, points);
    }
    return std::string();
}

// "TGRssccc.RT1" gives "ssccc".
std::string CountyCode(const fs::path& tigerFile) {
    const std::string name = tigerFile.filename().string();
    if (name.size() != 12 || name.compare(0, 3, "TGR") != 0) return std::string();
    return name.substr(3, 5);
}

// Adds the county's edges; empty, or why its shapefile is refused.
std::string AddCounty(const fs::path& edges, censusmill::TigerLayer& tiger) {
    std::string damage;
    std::unique_ptr<GDALDataset> data = censusmill::OpenShapefile(edges, damage);
    if (!data) return damage;
    OGRLayer* layer = data->GetLayer(0);
    const int codeField = layer->GetLayerDefn()->GetFieldIndex("MTFCC");
    GIntBig read = 0;
    for (const auto& feature : *layer) {
        ++read;
        const std::string refused =
            AddGeometry(tiger, ClassOf(codeField >= 0 ? feature->GetFieldAsString(codeField) : ""),
                        feature->GetGeometryRef());
        if (refused.empty()) continue;
        // A record GDAL could not read comes without its line: the read error says why.
        if (CPLGetLastErrorType() >= CE_Failure)
            return censusmill::LayerReadDamage(edges, *layer, read);
        return edges.string() + " is damaged: edge record " +
               std::to_string(feature->GetFID() + 1) + " " + refused;
    }
    return censusmill::LayerReadDamage(edges, *layer, read);
}

}  // namespace

int main(int argc, char** argv) {
    censusmill::MillConfig config;
    if (!censusmill::ReadMillArguments(argc, argv, "linemill", "TIGER-FILE", config)) return 1;
    GDALAllRegister();
    censusmill::TigerLayer layer(config.rectangle);
    for (const std::string& file : config.files) {
        const std::string county = CountyCode(file);
        if (county.empty()) {
            std::fprintf(stderr, "linemill: no county in the name %s\n", file.c_str());
            return 2;
        }
        const fs::path edges = fs::path(file).parent_path() / ("tl_2010_" + county + "_edges.shp");
        if (const std::string damage = AddCounty(edges, layer); !damage.empty()) {
            std::fprintf(stderr, "linemill: %s\n", damage.c_str());
            return 2;
        }
    }
    // Both files are made whole before either replaces its older one.
    const fs::path output(config.outputDirectory);
    apx::core::SafeFileWriter bin(output / "_tiger.bin", apx::platform::NameCase::Any),
        idx(output / "_tiger.idx", apx::platform::NameCase::Any);
    const std::vector<std::uint8_t> index = layer.Index();
    if (!censusmill::FillLayerFile(bin, layer.Bin()) || !censusmill::FillLayerFile(idx, index) ||
        !bin.Commit() || !idx.Commit()) {
        std::fprintf(stderr, "linemill: cannot write the layer in %s\n",
                     config.outputDirectory.c_str());
        return 3;
    }
    return 0;
}
