/*
 * Writes the study layer files for the reader tests with the program's own encoders: radar flight
 * plans and points go through apx::import's Encode into _fp.bin and _tk.bin, and the population
 * and TIGER/Line layers through the censusmill layer classes. Each writer builds its whole file in
 * memory and saves it once through Save.
 */
#include "graph/output/tests/layer_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "apx/import/radar_tracks.h"
#include "tools/census_mill/census_layers.h"

namespace graph::testing {

namespace {

template <std::size_t N>
void Append(std::vector<std::uint8_t>& out, const std::array<unsigned char, N>& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// A failing ASSERT here returns only from Save, so the calling test goes on after the failure is
// recorded.
void Save(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(censusmill::WriteLayerFile(path, bytes)) << path;
}

}  // namespace

void WriteRadarFiles(const std::filesystem::path& dir, const std::vector<FixtureFlight>& flights) {
    std::vector<std::uint8_t> fp, tk;
    for (const FixtureFlight& flight : flights) {
        apx::import::RadarFlightPlan plan;
        plan.operation = flight.operation;
        // Copies at most the field's size; a runway name that fills the field gets no end mark.
        std::memcpy(plan.runway, flight.runway.data(), std::min(flight.runway.size(), sizeof plan.runway));
        plan.firstOffset = static_cast<std::int32_t>(tk.size());
        for (const FixturePoint& p : flight.points) {
            apx::import::RadarTrackPoint point;
            point.x = p.x;
            point.y = p.y;
            point.altitude = p.altitude;
            Append(tk, point.Encode());
        }
        // Offset of the flight's last point, one point size back from the end: three points of
        // kRadarTrackPointSize bytes give twice that size.
        plan.lastOffset = static_cast<std::int32_t>(tk.size() - apx::import::kRadarTrackPointSize);
        // Overrides replace the computed offsets after the points are written, so damaged plans
        // still leave _tk.bin whole.
        if (flight.firstOffset) plan.firstOffset = *flight.firstOffset;
        if (flight.lastOffset) plan.lastOffset = *flight.lastOffset;
        Append(fp, plan.Encode());
    }
    Save(dir / "_fp.bin", fp);
    Save(dir / "_tk.bin", tk);
}

void WritePopulationFile(const std::filesystem::path& dir, const std::vector<FixturePopulation>& points) {
    censusmill::PopulationLayer layer;
    for (const FixturePopulation& p : points) layer.Add(1, p.latitude, p.longitude, p.population);
    Save(dir / "_cp.bin", layer.Bytes());
}

void WriteTigerFiles(const std::filesystem::path& dir, const FixtureRectangle& rectangle,
                     const std::vector<FixtureFeature>& features) {
    censusmill::MillRectangle rect;
    rect.lat = rectangle.originLat;
    rect.lon = rectangle.originLon;
    rect.x = rectangle.x;
    rect.y = rectangle.y;
    rect.width = rectangle.width;
    rect.height = rectangle.height;
    // The rectangle's map takes the same origin as its lat and lon, so the features' degrees are
    // placed about that origin.
    rect.map.SetOrigin(rect.lat, rect.lon, false);
    censusmill::TigerLayer layer(rect);
    for (const FixtureFeature& f : features)
        layer.AddLine({f.letter, static_cast<std::uint8_t>(f.number)}, f.lonLat);
    Save(dir / "_tiger.bin", layer.Bin());
    Save(dir / "_tiger.idx", layer.Index());
}

}  // namespace graph::testing
