#pragma once
// The piecewise-linear surface a grid file describes: the triangles of a refined grid, or
// of the scattered points triangulated and clipped to their outline. Qt-free.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apx/output/zrbgf/zrbgf_reader.h"

namespace apx::contour {

struct Vertex {
    double x = 0.0;
    double y = 0.0;
    double value = 0.0;
};

struct Point {
    double x = 0.0;
    double y = 0.0;
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<std::array<int, 3>> triangles;  // counter-clockwise
    // Where each value of the grid set lies, in the order of GridValues().
    std::vector<Point> valuePositions;
};

// Every value a grid set holds, in one order: GRID values, each SUBG's, each DPAL point's.
std::vector<float*> GridValues(zrbgf::GridSet& grids);

// The surface of a GRID with its SUBGs, continuous where a sub-grid meets a coarser cell.
// Empty with `error` set when the refinements do not fit their parents.
std::optional<Mesh> GridMesh(const zrbgf::GridSet& grids, std::string& error);
// The Delaunay triangulation of the DPAL points, clipped to the DAPY outline.
std::optional<Mesh> ScatterMesh(const zrbgf::GridSet& grids, std::string& error);
// Whichever of the two the file holds.
std::optional<Mesh> BuildMesh(const zrbgf::GridSet& grids, std::string& error);

// Turns every triangle counter-clockwise and drops those of no area.
void OrientTriangles(Mesh& mesh);

// Values anywhere on a mesh, by linear interpolation in the triangle holding the point.
class Surface {
public:
    explicit Surface(Mesh mesh);
    const Mesh& GetMesh() const { return mesh_; }
    std::optional<double> ValueAt(double x, double y) const;

private:
    Mesh mesh_;
    double minX_ = 0.0, minY_ = 0.0, cell_ = 1.0;
    int columns_ = 0, rows_ = 0;
    std::vector<std::vector<int>> bins_;
};

}  // namespace apx::contour
