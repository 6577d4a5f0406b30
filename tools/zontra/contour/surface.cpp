/*
 * Gathers pointers to every value of a grid set, picks which mesh to build, normalises triangle
 * turning, and answers value queries. Surface takes a finished mesh and spreads its triangles into
 * square bins by bounding box. ValueAt then searches only the bin under the query point and
 * interpolates in the first triangle containing it.
 */
#include <algorithm>
#include <cmath>

#include "tools/zontra/contour/mesh.h"

namespace apx::contour {

namespace {
double Cross(const Vertex& a, const Vertex& b, const Vertex& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}
}  // namespace

// The pointers point into grids, so they hold only while its value vectors keep their storage.
std::vector<float*> GridValues(zrbgf::GridSet& grids) {
    std::vector<float*> values;
    if (grids.grid)
        for (float& v : grids.grid->values) values.push_back(&v);
    for (auto& sub : grids.subgrids)
        for (float& v : sub.values) values.push_back(&v);
    for (auto& p : grids.points) values.push_back(&p.value);
    return values;
}

std::optional<Mesh> BuildMesh(const zrbgf::GridSet& grids, std::string& error) {
    // A GRID takes precedence when a file holds both a GRID and data points.
    if (grids.grid) return GridMesh(grids, error);
    if (!grids.points.empty()) return ScatterMesh(grids, error);
    error = "the file holds neither a GRID nor data points";
    return std::nullopt;
}

// Keeps counter-clockwise triangles, swaps two corners of clockwise ones, and drops those with
// zero area.
void OrientTriangles(Mesh& mesh) {
    std::vector<std::array<int, 3>> kept;
    kept.reserve(mesh.triangles.size());
    for (auto t : mesh.triangles) {
        const double area = Cross(mesh.vertices[static_cast<size_t>(t[0])], mesh.vertices[static_cast<size_t>(t[1])],
                                  mesh.vertices[static_cast<size_t>(t[2])]);
        if (area == 0.0) continue;
        if (area < 0.0) std::swap(t[1], t[2]);
        kept.push_back(t);
    }
    mesh.triangles = std::move(kept);
}

// Bins cover the bounding box of the triangle corners, with about sqrt(T) bins along the longer
// side. Example: 100 triangles spanning 10 by 5 give cell 1, 11 columns and 6 rows.
Surface::Surface(Mesh mesh) : mesh_(std::move(mesh)) {
    if (mesh_.triangles.empty()) return;
    double maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    minX_ = minY_ = HUGE_VAL;
    for (const auto& t : mesh_.triangles)
        for (int k : t) {
            const Vertex& v = mesh_.vertices[static_cast<size_t>(k)];
            minX_ = std::min(minX_, v.x), minY_ = std::min(minY_, v.y);
            maxX = std::max(maxX, v.x), maxY = std::max(maxY, v.y);
        }
    // The 1e-9 floor keeps cell_ positive for a mesh with no width or height.
    const double w = std::max(maxX - minX_, 1e-9), h = std::max(maxY - minY_, 1e-9);
    const double side = std::sqrt(static_cast<double>(mesh_.triangles.size()));
    cell_ = std::max(w, h) / std::max(1.0, side);
    columns_ = static_cast<int>(w / cell_) + 1;
    rows_ = static_cast<int>(h / cell_) + 1;
    bins_.resize(static_cast<size_t>(columns_) * static_cast<size_t>(rows_));
    for (size_t n = 0; n < mesh_.triangles.size(); ++n) {
        double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
        for (int k : mesh_.triangles[n]) {
            const Vertex& v = mesh_.vertices[static_cast<size_t>(k)];
            x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
        }
        // Lists each triangle in every bin its bounding box touches. The clamp keeps the maximum
        // inside the last bin.
        const int c0 = static_cast<int>((x0 - minX_) / cell_), c1 = std::min(columns_ - 1, static_cast<int>((x1 - minX_) / cell_));
        const int r0 = static_cast<int>((y0 - minY_) / cell_), r1 = std::min(rows_ - 1, static_cast<int>((y1 - minY_) / cell_));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                bins_[static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c)].push_back(
                    static_cast<int>(n));
    }
}

std::optional<double> Surface::ValueAt(double x, double y) const {
    // The negated comparisons also reject NaN coordinates.
    if (bins_.empty() || !(x >= minX_) || !(y >= minY_)) return std::nullopt;
    const double fc = (x - minX_) / cell_, fr = (y - minY_) / cell_;
    if (fc >= columns_ || fr >= rows_) return std::nullopt;
    const Vertex p{x, y, 0.0};
    for (int n : bins_[static_cast<size_t>(fr) * static_cast<size_t>(columns_) + static_cast<size_t>(fc)]) {
        const auto& t = mesh_.triangles[static_cast<size_t>(n)];
        const Vertex& a = mesh_.vertices[static_cast<size_t>(t[0])];
        const Vertex& b = mesh_.vertices[static_cast<size_t>(t[1])];
        const Vertex& c = mesh_.vertices[static_cast<size_t>(t[2])];
        const double area = Cross(a, b, c);
        // These are barycentric weights. The area is nonzero for meshes from GridMesh and
        // ScatterMesh, since both end with OrientTriangles.
        const double wa = Cross(p, b, c) / area, wb = Cross(a, p, c) / area, wc = 1.0 - wa - wb;
        // The small negative slack lets a point on a shared edge or corner still match despite
        // rounding.
        constexpr double kSlack = -1e-9;
        if (wa >= kSlack && wb >= kSlack && wc >= kSlack) return wa * a.value + wb * b.value + wc * c.value;
    }
    // Reached for a point outside every triangle in its bin, such as a clipped-out region.
    return std::nullopt;
}

}  // namespace apx::contour
