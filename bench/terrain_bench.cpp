// Terrain elevations for a grid of 100 x 100 receivers over one GridFloat layer, as the
// noise engine asks for them row by row.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "engines/common/terrain/gis_library.h"
#include "engines/common/terrain/tests/terrain_fixtures.h"
#include "engines/compute/terrain_source.h"

namespace fs = std::filesystem;

namespace {

constexpr double kAirportLat = 38.5;
constexpr double kAirportLon = -76.5;
constexpr int kGridSide = 100;
constexpr double kGridSpacing = 500;  // ft

// A layer of 1800 x 1800 cells of 1 arc-second centred on the airport.
fs::path writeLayer() {
    // The process id in the folder name keeps concurrent runs apart.
    const fs::path dir =
        fs::temp_directory_path() / ("apx_terrain_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    apx::terrain::testing::GridFloatSpec spec;
    // 1800 cells of 1/3600 degree span 0.5 degree, so the 0.25 degree offsets to west and south
    // centre the layer.
    spec.columns = spec.rows = 1800;
    spec.cellSize = 1.0 / 3600;
    spec.west = kAirportLon - 0.25;
    spec.south = kAirportLat - 0.25;
    apx::terrain::testing::writeGridFloat(dir / "layer", spec, [](int c, int r) {
        // Elevations 0 to 499 that change from cell to cell, so neighbouring receivers don't read
        // the same value.
        return static_cast<float>((c * 7 + r * 13) % 500);
    });
    // The index file names the layer that the terrain source opens from this folder.
    std::ofstream(dir / "terrainfiles.txt") << "layer.flt\n";
    return dir;
}

void GridFloatGrid(benchmark::State& state) {
    // The GIS library folder must be set before the layer opens.
    apx::terrain::setGisLibraryFolder(APX_BIN_DIR);
    const fs::path dir = writeLayer();
    apx::compute::TerrainSource terrain;
    if (terrain.open(dir.string() + "/", kAirportLat, kAirportLon,
                     apx::compute::TerrainKind::GridFloat) != 0) {
        state.SkipWithError("the layer did not open");
        fs::remove_all(dir);
        return;
    }
    // -100 / 2 is -50 in integer arithmetic, so the grid runs from -25000 to 24500 ft on each
    // axis.
    const double origin = -kGridSide / 2 * kGridSpacing;
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kGridSide; ++i)
            for (int j = 0; j < kGridSide; ++j)
                sum += terrain.elevationAt(origin + i * kGridSpacing, origin + j * kGridSpacing);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kGridSide * kGridSide);
    // The layer is released before its folder is removed.
    terrain.release();
    fs::remove_all(dir);
}
BENCHMARK(GridFloatGrid)->Unit(benchmark::kMillisecond);

}  // namespace
