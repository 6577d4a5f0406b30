// apxconvert 100 CASE/metric.cfg: the converter the noise engine starts after each contour
// grid. Converts CASE's recursive grid ("grid" and "contour") or fixed grid ("fixedgrid")
// into CASE/zontra.grd, the header and a fixed grid's geometry taken from CASE's
// flight.pth. Writes nothing outside CASE; a failure leaves any earlier zontra.grd as it was
// and ends with a non-zero status, which the engine logs.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "apx/output/case_grids.h"
#include "engines/common/flight_pth_reader.h"
#include "platform/base/file_lookup.h"

namespace fs = std::filesystem;
using namespace apx::output;

namespace {

constexpr int kUsage = 2;
constexpr int kNoFlightPaths = 3;
constexpr int kConversionFailed = 4;

std::string Text(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    return buffer;
}

// When the flight paths were written, as the program writes run dates.
std::string FileDate(const fs::path& path) {
    std::error_code ec;
    const auto written = fs::last_write_time(path, ec);
    if (ec) return {};
    const std::time_t t =
        std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%d-%b-%y %H:%M", &local);
    return buffer;
}

GridHeader HeaderOf(const apx::engines::PthHeader& h, const fs::path& caseFolder, const std::string& runDate) {
    GridHeader header;
    const std::string folder = (caseFolder / "").string();
    header.source = "Case " + folder;
    header.scenarioHeading = "Case " + folder;
    header.scenarioLines = ScenarioLines({runDate, std::string(1, h.run_type), h.metric_id, std::string(1, h.fq_type),
                                          std::string(1, h.ground_type), std::string(1, h.do_terrain),
                                          std::to_string(h.rs_refine), Text(h.rs_toler), Text(h.min_level),
                                          Text(h.max_level)});
    header.metric = h.metric_id;
    header.unitText = FamilyUnitText(h.metric_type);
    return header;
}

// The contour grid of the flight paths: nothing when the file holds none or is damaged.
std::optional<apx::engines::PthGrid> ContourGrid(apx::engines::FlightPthReader& reader) {
    const auto& h = reader.header();
    if (!reader.readNoiseCurves()) return std::nullopt;
    for (int32_t n = 0; n < h.numb_apln_ops; ++n)
        if (!reader.readOperation()) return std::nullopt;
    if (!reader.readHelicopters()) return std::nullopt;
    for (int32_t n = 0; n < h.numb_helo_ops; ++n)
        if (!reader.readHeloOperation()) return std::nullopt;
    for (int32_t n = 0; n < h.numb_grid; ++n) {
        if (!reader.readGrid()) return std::nullopt;
        if (reader.grid().grid_type == 'C' || reader.grid().grid_type == 'F') return reader.grid();
    }
    return std::nullopt;
}

const char* ResultText(int result) {
    switch (result) {
    case kConvertCannotCreate: return "cannot write zontra.grd";
    case kConvertBadGrid: return "the grid file is missing, short or out of range";
    case kConvertNoContour: return "the contour file is missing, empty or cut";
    default: return "conversion failed";
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "100") != 0) {
        std::fprintf(stderr, "usage: apxconvert 100 CASE/metric.cfg\n");
        return kUsage;
    }
    const fs::path config(argv[2]);
    if (!config.is_absolute() || !config.has_parent_path()) {
        std::fprintf(stderr, "apxconvert: %s is not an absolute path\n", argv[2]);
        return kUsage;
    }
    const fs::path caseFolder = config.parent_path();
    // The case's files in any letter case; an earlier grid is replaced in the case it has.
    const fs::path pth = apx::platform::namedFilePath(caseFolder, "flight.pth");
    apx::engines::FlightPthReader reader;
    if (!reader.open(pth.string())) {
        std::fprintf(stderr, "apxconvert: %s\n", reader.error().c_str());
        return kNoFlightPaths;
    }
    const auto grid = ContourGrid(reader);
    if (!grid) {
        std::fprintf(stderr, "apxconvert: %s holds no contour grid%s%s\n", pth.c_str(), reader.failed() ? ": " : "",
                     reader.error().c_str());
        return kNoFlightPaths;
    }
    const GridHeader header = HeaderOf(reader.header(), caseFolder, FileDate(pth));
    const fs::path target = apx::platform::namedFilePath(caseFolder, "zontra.grd");
    int result = kConvertDone;
    if (grid->grid_type == 'C') {
        result = ConvertRecursiveCaseGrid(caseFolder, target, header);
    } else {
        const FixedGridGeometry geometry{grid->numb_i, grid->numb_j, grid->delta_i, grid->delta_j, grid->angle};
        result = ConvertFixedCaseGrid(caseFolder, target, header, geometry,
                                      static_cast<float>(reader.header().aprt_long),
                                      static_cast<float>(reader.header().aprt_lat));
    }
    if (result != kConvertDone) {
        std::fprintf(stderr, "apxconvert: %s: %s\n", caseFolder.c_str(), ResultText(result));
        return kConversionFailed;
    }
    return 0;
}
