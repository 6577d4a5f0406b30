#pragma once
// Study layer files for the graphics views' tests, written at test time by the writers that
// make them in the program: the radar conversion's flight and point records (_fp.bin,
// _tk.bin) and the census and TIGER/Line layers as popmill and linemill write them (_cp.bin,
// _tiger.bin with _tiger.idx).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace graph::testing {

struct FixturePoint {
    float x = 0, y = 0;  // nautical miles, y north
    float altitude = 0;  // feet
};

struct FixtureFlight {
    char operation = 'D';
    std::string runway;
    std::vector<FixturePoint> points;
    // Offsets written instead of the points' own, for damaged records.
    std::optional<std::int32_t> firstOffset, lastOffset;
};

// _fp.bin and _tk.bin in `dir`, the flights' points one after the other.
void WriteRadarFiles(const std::filesystem::path& dir, const std::vector<FixtureFlight>& flights);

struct FixturePopulation {
    double latitude = 0, longitude = 0;  // degrees
    std::int32_t population = 0;
};

// _cp.bin in `dir`.
void WritePopulationFile(const std::filesystem::path& dir, const std::vector<FixturePopulation>& points);

// The rectangle the TIGER/Line layer covers: its lower-left corner and size in nautical
// miles about the origin (degrees).
struct FixtureRectangle {
    double originLat = 0, originLon = 0;
    double x = 0, y = 0, width = 0, height = 0;
};

struct FixtureFeature {
    char letter = 'A';
    int number = 41;
    std::vector<std::pair<double, double>> lonLat;  // degrees
};

// _tiger.bin and _tiger.idx in `dir`.
void WriteTigerFiles(const std::filesystem::path& dir, const FixtureRectangle& rectangle,
                     const std::vector<FixtureFeature>& features);

}  // namespace graph::testing
