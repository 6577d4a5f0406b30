// Scattered data points: a Delaunay triangulation (Bowyer-Watson, points taken in order of
// x so that triangles whose circumcircle lies left of the sweep are settled), then clipped
// to the data outline. Points where a clip cuts a triangle get the triangle's linear value.
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

#include "tools/zontra/contour/mesh.h"

namespace apx::contour {

namespace {

struct Circle {
    double cx = 0.0, cy = 0.0, r2 = 0.0;
};

// Each triangle keeps its circumcircle, since every inserted point is tested against every open
// triangle.
struct Tri {
    std::array<int, 3> v;
    Circle c;
};

// Solves for the centre relative to a, with d twice the signed area. Collinear corners give d = 0
// and an infinite radius, so the next point always falls in the circle and removes the triangle.
// Example: a (0,0), b (2,0), c (0,2) give centre (1,1) and r2 = 2.
Circle Circumcircle(const std::vector<Vertex>& p, const std::array<int, 3>& t) {
    const Vertex &a = p[static_cast<size_t>(t[0])], &b = p[static_cast<size_t>(t[1])], &c = p[static_cast<size_t>(t[2])];
    const double bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
    const double d = 2.0 * (bx * cy - by * cx);
    if (d == 0.0) return {a.x, a.y, HUGE_VAL};
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
    return {a.x + ux, a.y + uy, ux * ux + uy * uy};
}

// Appends three enclosing corners and inserts the data points in order of x. At the end it drops
// every triangle touching a corner and shrinks points back, so the returned indices refer only to
// the caller's points.
std::vector<std::array<int, 3>> Delaunay(std::vector<Vertex>& points) {
    const size_t n = points.size();
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    for (const auto& p : points)
        minX = std::min(minX, p.x), minY = std::min(minY, p.y), maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    // The enclosing triangle reaches 20 times the larger extent, and at least 20, from the centre,
    // so every data point lies well inside it.
    const double span = std::max({maxX - minX, maxY - minY, 1.0}) * 20.0;
    const double mx = (minX + maxX) / 2, my = (minY + maxY) / 2;
    points.push_back({mx - span, my - span, 0.0});
    points.push_back({mx + span, my - span, 0.0});
    points.push_back({mx, my + span, 0.0});
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return points[a].x < points[b].x; });

    // Starts from the enclosing triangle, whose corners have indices n to n + 2.
    std::vector<Tri> open{{{static_cast<int>(n), static_cast<int>(n + 1), static_cast<int>(n + 2)}, {}}};
    open[0].c = Circumcircle(points, open[0].v);
    std::vector<std::array<int, 3>> settled;
    std::vector<std::pair<int, int>> edges;
    for (size_t k : order) {
        const Vertex& p = points[k];
        edges.clear();
        std::vector<Tri> kept;
        kept.reserve(open.size() + 4);
        for (const Tri& t : open) {
            const double dx = p.x - t.c.cx, dy = p.y - t.c.cy;
            // The whole circle lies left of p, since its rightmost x, cx + r, is below p.x and
            // later points have x at least p.x.
            if (dx > 0.0 && dx * dx > t.c.r2) {
                settled.push_back(t.v);  // no later point can fall in its circle
                continue;
            }
            // A point inside the circle, with a relative slack of 1e-12 on r2, removes the
            // triangle and sends its three directed edges to the cavity outline.
            if (dx * dx + dy * dy < t.c.r2 * (1.0 + 1e-12)) {
                for (int e = 0; e < 3; ++e) edges.emplace_back(t.v[static_cast<size_t>(e)], t.v[static_cast<size_t>((e + 1) % 3)]);
            } else {
                kept.push_back(t);
            }
        }
        // The cavity's outline: edges that only one removed triangle has.
        for (size_t a = 0; a < edges.size(); ++a) {
            // Two removed neighbours hold their shared edge in opposite directions, so a reversed
            // match marks an inner edge. The search is quadratic in the edge count.
            bool shared = false;
            for (size_t b = 0; b < edges.size() && !shared; ++b)
                shared = a != b && edges[a].first == edges[b].second && edges[a].second == edges[b].first;
            if (shared) continue;
            // Joins each outline edge to the new point, keeping the edge direction it had in the
            // removed triangle.
            Tri t{{edges[a].first, edges[a].second, static_cast<int>(k)}, {}};
            t.c = Circumcircle(points, t.v);
            kept.push_back(t);
        }
        open = std::move(kept);
    }
    // Triangles still open after the last point are final.
    for (const Tri& t : open) settled.push_back(t.v);
    std::vector<std::array<int, 3>> result;
    // Drops any triangle that uses one of the three enclosing corners.
    for (const auto& t : settled)
        if (t[0] < static_cast<int>(n) && t[1] < static_cast<int>(n) && t[2] < static_cast<int>(n)) result.push_back(t);
    points.resize(n);
    return result;
}

// Gives twice the signed area of a, b, c, which is positive when c lies left of the line from a to
// b.
double Cross(const Point& a, const Point& b, const Point& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// True when no turn is clockwise, with collinear steps passing. Only counter-clockwise polygons
// can pass, which is why ScatterMesh reverses clockwise outlines first.
bool Convex(const std::vector<Point>& polygon) {
    for (size_t k = 0; k < polygon.size(); ++k)
        if (Cross(polygon[k], polygon[(k + 1) % polygon.size()], polygon[(k + 2) % polygon.size()]) < 0.0) return false;
    return true;
}

// Even-odd test with a ray towards +x, where each side the ray crosses flips the result. The
// half-open y test counts a vertex shared by two sides once.
bool Inside(const std::vector<Point>& polygon, double x, double y) {
    bool in = false;
    for (size_t k = 0, l = polygon.size() - 1; k < polygon.size(); l = k++)
        if ((polygon[k].y > y) != (polygon[l].y > y) &&
            x < (polygon[l].x - polygon[k].x) * (y - polygon[k].y) / (polygon[l].y - polygon[k].y) + polygon[k].x)
            in = !in;
    return in;
}

// Clips the triangles to convex outlines. A point made by a clip is keyed by the lines it
// lies on, so that neighbouring triangles share it.
class Clipper {
public:
    // mesh_ receives the cut vertices and the clipped triangles. Every outline given must be
    // counter-clockwise and convex.
    Clipper(Mesh& mesh, const std::vector<std::vector<Point>>& outlines) : mesh_(mesh), outlines_(outlines) {}

    // Each triangle is clipped separately against each outline, so a triangle reaching into
    // several outlines yields one piece per outline.
    void Run(const std::vector<std::array<int, 3>>& triangles) {
        for (const auto& t : triangles)
            for (size_t p = 0; p < outlines_.size(); ++p) Clip(t, static_cast<int>(p));
    }

private:
    // What the polygon side starting at a point lies on: a mesh edge (a < b) or side s.
    struct Along {
        // side is an outline side index; a and b are mesh vertex indices. The unused members stay
        // -1 so that cache keys differ.
        int a = -1, b = -1, side = -1;
    };
    struct Corner {
        int id;
        Along along;
    };

    // The triangle is cut by one outline side after another, keeping at each step the part left of
    // that side, where a counter-clockwise outline's inside lies.
    void Clip(const std::array<int, 3>& t, int p) {
        const auto& outline = outlines_[static_cast<size_t>(p)];
        std::vector<Corner> poly;
        for (size_t k = 0; k < 3; ++k) {
            const int a = t[k], b = t[(k + 1) % 3];
            poly.push_back({a, {std::min(a, b), std::max(a, b), -1}});
        }
        for (size_t s = 0; s < outline.size() && !poly.empty(); ++s) {
            const Point& from = outline[s];
            const Point& to = outline[(s + 1) % outline.size()];
            std::vector<Corner> out;
            for (size_t k = 0; k < poly.size(); ++k) {
                const Corner& c = poly[k];
                const Corner& d = poly[(k + 1) % poly.size()];
                const bool inC = Cross(from, to, At(c.id)) >= 0.0, inD = Cross(from, to, At(d.id)) >= 0.0;
                if (inC) out.push_back(c);
                if (inC == inD) continue;
                // A corner pair on opposite sides yields a cut point. When leaving the inside, the
                // next polygon side runs along outline side s; when entering, it continues along
                // c's side.
                const int cut = Cut(t, c.along, p, static_cast<int>(s));
                out.push_back({cut, inC ? Along{-1, -1, static_cast<int>(s)} : c.along});
            }
            poly = std::move(out);
        }
        // The clipped piece is convex, so a fan from its first corner covers it. A piece with
        // fewer than three corners adds nothing.
        for (size_t k = 1; k + 1 < poly.size(); ++k) mesh_.triangles.push_back({poly[0].id, poly[k].id, poly[k + 1].id});
    }

    Point At(int id) const {
        const Vertex& v = mesh_.vertices[static_cast<size_t>(id)];
        return {v.x, v.y};
    }

    // The point where the polygon side `along` crosses side s of outline p.
    int Cut(const std::array<int, 3>& t, const Along& along, int p, int s) {
        // The full line a-b is intersected, not the clipped stretch, so every triangle sharing the
        // edge computes and finds the same cached vertex. Example: da = 2 and db = -1 give f =
        // 2/3, two thirds of the way from a to b.
        const auto key = std::make_tuple(along.a, along.b, along.side, p, s);
        if (const auto found = cuts_.find(key); found != cuts_.end()) return found->second;
        const auto& outline = outlines_[static_cast<size_t>(p)];
        const Point from = outline[static_cast<size_t>(s)], to = outline[(static_cast<size_t>(s) + 1) % outline.size()];
        Point a, b;
        if (along.side >= 0) {
            a = outline[static_cast<size_t>(along.side)];
            b = outline[(static_cast<size_t>(along.side) + 1) % outline.size()];
        } else {
            a = At(along.a), b = At(along.b);
        }
        const double da = Cross(from, to, a), db = Cross(from, to, b);
        const double f = da / (da - db);
        const Point x{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
        const int id = static_cast<int>(mesh_.vertices.size());
        // The new vertex takes its value from the plane of triangle t.
        mesh_.vertices.push_back({x.x, x.y, Interpolate(t, x)});
        cuts_.emplace(key, id);
        return id;
    }

    // Each weight is the area of the sub-triangle opposite a corner over the whole area. The three
    // weights sum to one.
    double Interpolate(const std::array<int, 3>& t, const Point& x) const {
        const Point a = At(t[0]), b = At(t[1]), c = At(t[2]);
        const double area = Cross(a, b, c);
        const double wa = Cross(x, b, c) / area, wb = Cross(a, x, c) / area;
        const auto value = [&](int k) { return mesh_.vertices[static_cast<size_t>(t[static_cast<size_t>(k)])].value; };
        return wa * value(0) + wb * value(1) + (1.0 - wa - wb) * value(2);
    }

    Mesh& mesh_;
    const std::vector<std::vector<Point>>& outlines_;
    // Maps (a, b, side, outline, outline side) to a cut vertex index.
    std::map<std::tuple<int, int, int, int, int>, int> cuts_;
};

}  // namespace

std::optional<Mesh> ScatterMesh(const zrbgf::GridSet& grids, std::string& error) {
    Mesh mesh;
    // Points are deduplicated by exact float position, keeping the first value. valuePositions
    // still gets an entry for every point.
    std::map<std::pair<float, float>, bool> seen;
    for (const auto& p : grids.points) {
        mesh.valuePositions.push_back({p.x, p.y});
        if (seen.emplace(std::make_pair(p.x, p.y), true).second) mesh.vertices.push_back({p.x, p.y, p.value});
    }
    // Counts distinct positions, so repeated points do not help reach three.
    if (mesh.vertices.size() < 3) {
        error = "fewer than 3 data points";
        return std::nullopt;
    }
    std::vector<std::array<int, 3>> triangles = Delaunay(mesh.vertices);
    mesh.triangles = triangles;
    // Orients first, so clipping, which reads turning direction, sees only counter-clockwise
    // triangles with nonzero area.
    OrientTriangles(mesh);
    triangles = std::move(mesh.triangles);
    mesh.triangles.clear();
    std::vector<std::vector<Point>> convex, other;
    // In each outline, consecutive repeats and a closing point equal to the first are dropped. An
    // outline left with fewer than three points is skipped.
    for (const auto& polygon : grids.polygons) {
        std::vector<Point> outline;
        for (const auto& q : polygon)
            if (outline.empty() || outline.back().x != q.x || outline.back().y != q.y) outline.push_back({q.x, q.y});
        if (outline.size() > 1 && outline.front().x == outline.back().x && outline.front().y == outline.back().y)
            outline.pop_back();
        if (outline.size() < 3) continue;
        // The shoelace sum is twice the signed area; a negative sum means clockwise, so that
        // outline is reversed.
        double area = 0.0;
        for (size_t k = 0; k < outline.size(); ++k)
            area += outline[k].x * outline[(k + 1) % outline.size()].y - outline[(k + 1) % outline.size()].x * outline[k].y;
        if (area < 0.0) std::reverse(outline.begin(), outline.end());
        (Convex(outline) ? convex : other).push_back(std::move(outline));
    }
    // With no usable outline, the whole triangulation is the surface.
    if (convex.empty() && other.empty()) {
        mesh.triangles = std::move(triangles);
        return mesh;
    }
    Clipper(mesh, convex).Run(triangles);
    // An outline that is not convex keeps the triangles whose centre lies inside it.
    for (const auto& t : triangles) {
        // Uses the centroid. A triangle inside several such outlines is added once for each.
        double x = 0.0, y = 0.0;
        for (int k : t) x += mesh.vertices[static_cast<size_t>(k)].x / 3, y += mesh.vertices[static_cast<size_t>(k)].y / 3;
        for (const auto& outline : other)
            if (Inside(outline, x, y)) mesh.triangles.push_back(t);
    }
    // Clipping can leave pieces of zero area, and this drops them.
    OrientTriangles(mesh);
    // Empty when no triangle survives the outlines.
    if (mesh.triangles.empty()) {
        error = "no data point lies inside the data outline";
        return std::nullopt;
    }
    return mesh;
}

}  // namespace apx::contour
