// The contouring program: contours a grid file at the levels its settings file names and
// writes them as a shapefile, one PolyLine record per level holding every closed ring of
// the level, holes included; field 1 is the level. Usage:
//   zontra -se GRID default SETTINGS SHP
// The results are <SHP's base name>_ContourLine_Lines.shp, .shx and .dbf in SHP's folder,
// put in place only when all are written. Exit 0 on success; otherwise 1, with a line on
// standard error naming the reason.
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apx/output/zrbgf/zrbgf_reader.h"
#include "apx/output/zrbgf/zrbgf_writer.h"
#include "platform/base/file_lookup.h"
#include "tools/zontra/contour/contour_rings.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kResultSuffix = "_ContourLine_Lines";
constexpr const char* kLowestKey = "ContourLevels_Manual_LowestPrimaryLevel";
constexpr const char* kHighestKey = "ContourLevels_Manual_HighestPrimaryLevel";
constexpr const char* kSpacingKey = "ContourLevels_Manual_PrimaryLevelSpacing";
constexpr size_t kMostLevels = 100;
constexpr double kFeetPerMetre = 1.0 / 0.3048;

int Fail(const std::string& why) {
    std::fprintf(stderr, "zontra: %s\n", why.c_str());
    return 1;
}

// The first failure the shapefile library reported: it may report one and go on as if
// nothing had happened, writing nothing.
std::string g_libraryFailure;

void CPL_STDCALL KeepLibraryFailure(CPLErr level, CPLErrorNum, const char* text) {
    if (level >= CE_Failure && g_libraryFailure.empty())
        g_libraryFailure = text != nullptr && *text != '\0' ? text : "an unnamed failure";
}

// `what` failed, with the library's reason when it gave one.
std::string LibraryFailed(const std::string& what) {
    return g_libraryFailure.empty() ? what : what + ": " + g_libraryFailure;
}

// The number in quotes after the last '=' of a settings line.
bool SettingValue(const std::string& line, double& value) {
    const size_t eq = line.rfind('=');
    if (eq == std::string::npos) return false;
    const size_t open = line.find_first_of("'\"", eq);
    if (open == std::string::npos) return false;
    const size_t close = line.find(line[open], open + 1);
    if (close == std::string::npos) return false;
    const char* first = line.data() + open + 1;
    const auto r = std::from_chars(first, line.data() + close, value);
    return r.ec == std::errc() && r.ptr == line.data() + close && std::isfinite(value);
}

// The levels lowest, lowest + spacing, ... up to highest that the settings name.
bool ReadLevels(const fs::path& settings, std::vector<double>& levels, std::string& error) {
    std::ifstream in(settings);
    if (!in) {
        error = "cannot read settings file '" + settings.string() + "'";
        return false;
    }
    std::map<std::string, double> found;
    for (std::string line; std::getline(in, line);)
        for (const char* key : {kLowestKey, kHighestKey, kSpacingKey}) {
            double value = 0;
            if (line.find(key) != std::string::npos && SettingValue(line, value))
                found[key] = value;
        }
    if (found.size() != 3) {
        error = "the settings file names no contour levels";
        return false;
    }
    const double lowest = found[kLowestKey], highest = found[kHighestKey],
                 spacing = found[kSpacingKey];
    size_t count = 1;
    if (lowest < highest && spacing > 0)
        count = static_cast<size_t>(std::trunc((highest - lowest) / spacing + 1.1));
    if (count > kMostLevels) {
        error = "more than 100 contour levels";
        return false;
    }
    for (size_t k = 0; k < count; ++k) levels.push_back(lowest + static_cast<double>(k) * spacing);
    return true;
}

int GridUnit(const apx::zrbgf::GridSet& grids) {
    if (grids.grid) return grids.grid->unit;
    return grids.cart ? grids.cart->unit : kZrbgfFeet;
}

struct DatasetCloser {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};

// Writes the shapefile into `folder` as `name`.shp/.shx/.dbf: one record per level that has
// contours, in feet.
bool WriteShapefile(const fs::path& folder, const std::string& name, const apx::contour::Mesh& mesh,
                    const std::vector<double>& levels, double toFeet, std::string& error) {
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    if (driver == nullptr) {
        error = "no shapefile driver";
        return false;
    }
    std::unique_ptr<GDALDataset, DatasetCloser> dataset(
        driver->Create(folder.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* layer = dataset
                          ? dataset->CreateLayer(name.c_str(), nullptr, wkbMultiLineString, nullptr)
                          : nullptr;
    if (layer == nullptr) {
        error = LibraryFailed("cannot create the shapefile");
        return false;
    }
    OGRFieldDefn field("LEVEL", OFTReal);
    field.SetWidth(12);
    field.SetPrecision(4);
    if (layer->CreateField(&field) != OGRERR_NONE) {
        error = LibraryFailed("cannot add the level field");
        return false;
    }
    for (const double level : levels) {
        const auto rings = apx::contour::ContourRings(mesh, level);
        if (rings.empty()) continue;
        OGRMultiLineString lines;
        for (const auto& ring : rings) {
            OGRLineString line;
            for (const auto& p : ring.points) line.addPoint(p.x * toFeet, p.y * toFeet);
            lines.addGeometry(&line);
        }
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField(0, level);
        feature.SetGeometry(&lines);
        if (layer->CreateFeature(&feature) != OGRERR_NONE) {
            error = LibraryFailed("cannot write the contours of level " + std::to_string(level));
            return false;
        }
    }
    dataset.reset();
    if (!g_libraryFailure.empty()) {
        error = LibraryFailed("the shapefile library failed");
        return false;
    }
    // A result it did not write is a failure, whatever the library said.
    for (const char* extension : {".shp", ".shx", ".dbf"}) {
        std::error_code ec;
        const fs::path file = folder / (name + extension);
        if (!fs::is_regular_file(file, ec)) {
            error = "the shapefile library wrote no '" + file.filename().string() + "'";
            return false;
        }
    }
    return true;
}

// Moves every file of `from` into `to`, replacing files of the same name in the letter case
// they have there; what failed, or nothing.
std::string MoveFiles(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(from, ec)) {
        fs::rename(entry.path(),
                   apx::platform::namedFilePath(to, entry.path().filename().string()), ec);
        if (ec) return entry.path().filename().string() + ": " + ec.message();
    }
    return ec ? ec.message() : std::string();
}

int Contour(const fs::path& gridPath, const fs::path& settings, const fs::path& shp) {
    std::string error;
    std::vector<double> levels;
    if (!ReadLevels(settings, levels, error)) return Fail(error);
    auto doc = apx::zrbgf::ReadZrbgf(gridPath.string(), error);
    if (!doc) return Fail(error);
    auto mesh = apx::contour::BuildMesh(doc->grids, error);
    if (!mesh) return Fail("cannot contour the grid: " + error);
    const double toFeet = GridUnit(doc->grids) == kZrbgfMeters ? kFeetPerMetre : 1.0;

    const fs::path folder = shp.parent_path().empty() ? fs::path(".") : shp.parent_path();
    const std::string name = shp.stem().string() + kResultSuffix;
    // The shapefile library holds paths in buffers shorter than the paths the program takes:
    // it is given names in the results' folder, never their whole paths.
    if (::chdir(folder.c_str()) != 0)
        return Fail("cannot enter the folder '" + folder.string() + "': " + std::strerror(errno));
    // Written in a folder of its own beside the results, then moved over them.
    const fs::path work = "." + name + ".part";
    std::error_code ec;
    fs::remove_all(work, ec);
    bool done = WriteShapefile(work, name, *mesh, levels, toFeet, error);
    if (done) {
        const std::string moved = MoveFiles(work, ".");
        if (!moved.empty())
            done = false, error = "cannot put the shapefile in '" + folder.string() + "': " + moved;
    }
    fs::remove_all(work, ec);
    return done ? 0 : Fail(error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 || std::string(argv[1]) != "-se")
        return Fail("usage: zontra -se GRID default SETTINGS SHP");
    CPLSetErrorHandler(KeepLibraryFailure);
    GDALAllRegister();
    const int code = Contour(argv[2], argv[4], argv[5]);
    GDALDestroyDriverManager();
    return code;
}
