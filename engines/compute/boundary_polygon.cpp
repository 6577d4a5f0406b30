/*
 * Reads latitude and longitude rows from a blank or tab separated text file, projects them into a
 * closed polygon in feet and keeps both in the run's boundary, which outsideBoundary then tests
 * points against. readBoundaryPolygon must run first, and projectBoundaryPolygon needs the run's
 * projection to fill the vertices that outsideBoundary uses.
 */
#include "boundary_polygon.h"

#include <cctype>
#include <string_view>

#include "constants.h"
#include "input_bounds.h"
#include "run_phases.h"
#include "token_table.h"

namespace apx::compute {

namespace {

// The test is a case-insensitive prefix match, so "layer" and "LAYER2" count as well as "LAYER".
bool isLayerToken(std::string_view token) {
    constexpr std::string_view kLayer = "LAYER";
    if (token.size() < kLayer.size()) return false;
    for (std::size_t i = 0; i < kLayer.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(token[i])) != kLayer[i]) return false;
    return true;
}

}  // namespace

// The walk examines for LAYER the first token of the first row, of every skipped row and
// the second token of every point row; points are taken only while one LAYER was seen.
std::vector<BoundaryPoint> readBoundaryPoints(const std::filesystem::path& file) {
    std::vector<BoundaryPoint> points;
    TokenTable table;
    if (table.open(file, " \t", input_bound::kGridText) != token_status::kSuccess) return points;
    table.rewind();
    int layers = 0;
    TokenString token;
    for (;;) {
        int row = 0, column = 0;
        table.currentToken(row, column, token);
        if (isLayerToken(token.text())) ++layers;
        if (table.nextRow(1) == token_status::kEndOfTable) break;
        // Rows before the first LAYER are skipped, and a second LAYER makes the count 2 for good,
        // so no later row is taken.
        if (layers != 1) continue;
        table.currentToken(row, column, token);
        // Comment rows and any row without exactly two tokens are passed over.
        if (token.text().starts_with('#') || table.tokenCount(row) != 2) continue;
        BoundaryPoint p;
        p.latitude = token.toDouble(0, 11);
        table.nextToken(1);
        table.currentToken(row, column, token);
        p.longitude = token.toDouble(0, 10);
        points.push_back(p);
    }
    return points;
}

std::vector<PolygonVertex> projectBoundary(std::span<const BoundaryPoint> points,
                                           const MapProjection& projection) {
    std::vector<PolygonVertex> vertices;
    vertices.reserve(points.size() + 1);
    for (const BoundaryPoint& p : points) {
        double x = 0, y = 0;
        projection.toXY(p.latitude / kDegreesPerRadian, p.longitude / kDegreesPerRadian, x, y);
        vertices.push_back({static_cast<float>(x * kFeetPerNmi),
                            static_cast<float>(y * kFeetPerNmi), 0});
    }
    // Closing compares the projected float coordinates exactly: three points whose last differs
    // from the first give four vertices, while a single point is already closed and stays one
    // vertex.
    if (!vertices.empty() &&
        (vertices.front().x != vertices.back().x || vertices.front().y != vertices.back().y))
        vertices.push_back(vertices.front());
    return vertices;
}

void readBoundaryPolygon(RunState& run) {
    // The boundary is cleared first so that a case without a boundary file keeps no earlier
    // polygon.
    run.boundary = {};
    run.boundaryLoaded = false;
    if (run.header().use_boundary_file != 'Y') return;
    run.boundary.points = readBoundaryPoints(run.header().boundary_file);
    run.boundaryLoaded = !run.boundary.points.empty();
}

void projectBoundaryPolygon(RunState& run) {
    run.boundary.vertices = projectBoundary(run.boundary.points, run.projection);
}

bool outsideBoundary(const RunState& run, float x, float y) {
    // With no points loaded every point counts as inside; a result of 0 from pointInPolygon counts
    // as outside.
    return run.boundaryLoaded && pointInPolygon(x, y, run.boundary.vertices) == 0;
}

}  // namespace apx::compute
