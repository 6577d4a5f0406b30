// Each triangle gives the directed pieces of the boundary of its part of the region, with
// the region on the left: the level crossing through it, and the parts of its sides that
// lie on the edge of the surface. Inner sides cancel, so chaining the pieces end to start
// gives closed rings. Points are keyed by vertex or by the side they cross, so that
// neighbouring triangles meet in exactly the same point.
#include "tools/zontra/contour/contour_rings.h"

#include <algorithm>
#include <unordered_map>

namespace apx::contour {

namespace {

uint64_t EdgeKey(int a, int b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(std::min(a, b))) << 32) |
           static_cast<uint32_t>(std::max(a, b));
}

class RingTracer {
public:
    RingTracer(const Mesh& mesh, double level) : mesh_(mesh), level_(level) {
        for (const auto& t : mesh.triangles)
            for (size_t k = 0; k < 3; ++k) ++sideUse_[EdgeKey(t[k], t[(k + 1) % 3])];
    }

    std::vector<Ring> Run() {
        for (const auto& t : mesh_.triangles) Triangle(t);
        return Chain();
    }

private:
    bool In(int v) const { return mesh_.vertices[static_cast<size_t>(v)].value >= level_; }
    bool OnEdge(int a, int b) const { return sideUse_.at(EdgeKey(a, b)) == 1; }

    // Point ids: vertex v is v; the crossing of side (a, b) is found through `crossings_`.
    int VertexPoint(int v) {
        const auto [found, added] = vertexPoints_.emplace(v, static_cast<int>(points_.size()));
        if (added) {
            const Vertex& p = mesh_.vertices[static_cast<size_t>(v)];
            points_.push_back({p.x, p.y, true});
        }
        return found->second;
    }

    int Crossing(int a, int b) {
        const auto [found, added] = crossings_.emplace(EdgeKey(a, b), static_cast<int>(points_.size()));
        if (added) {
            // Always from the lower id, so both triangles on the side compute the same point.
            const Vertex& p = mesh_.vertices[static_cast<size_t>(std::min(a, b))];
            const Vertex& q = mesh_.vertices[static_cast<size_t>(std::max(a, b))];
            const double f = (level_ - p.value) / (q.value - p.value);
            points_.push_back({p.x + f * (q.x - p.x), p.y + f * (q.y - p.y), OnEdge(a, b)});
        }
        return found->second;
    }

    void Piece(int from, int to) {
        if (from == to) return;
        pieces_.emplace_back(from, to);
    }

    void Triangle(const std::array<int, 3>& t) {
        int leave = -1, enter = -1;
        for (size_t k = 0; k < 3; ++k) {
            const int u = t[k], w = t[(k + 1) % 3];
            const bool inU = In(u), inW = In(w), edge = OnEdge(u, w);
            if (inU && inW) {
                if (edge) Piece(VertexPoint(u), VertexPoint(w));
            } else if (inU) {
                leave = Crossing(u, w);
                if (edge) Piece(VertexPoint(u), leave);
            } else if (inW) {
                enter = Crossing(u, w);
                if (edge) Piece(enter, VertexPoint(w));
            }
        }
        if (leave >= 0 && enter >= 0) Piece(leave, enter);
    }

    std::vector<Ring> Chain() {
        std::unordered_multimap<int, size_t> from;
        for (size_t k = 0; k < pieces_.size(); ++k) from.emplace(pieces_[k].first, k);
        std::vector<bool> used(pieces_.size(), false);
        std::vector<Ring> outer, holes;
        for (size_t start = 0; start < pieces_.size(); ++start) {
            if (used[start]) continue;
            Ring ring;
            size_t k = start;
            for (;;) {
                used[k] = true;
                Add(ring, pieces_[k].first);
                const int next = pieces_[k].second;
                if (next == pieces_[start].first) break;
                auto [lo, hi] = from.equal_range(next);
                auto free = std::find_if(lo, hi, [&](const auto& e) { return !used[e.second]; });
                if (free == hi) break;  // an open chain cannot occur on a whole surface
                k = free->second;
            }
            if (ring.points.size() > 1 && ring.points.back().x == ring.points.front().x &&
                ring.points.back().y == ring.points.front().y)
                ring.points.pop_back();
            if (ring.points.size() < 3) continue;
            ring.points.push_back(ring.points.front());
            ring.hole = RingArea(ring) < 0.0;
            (ring.hole ? holes : outer).push_back(std::move(ring));
        }
        outer.insert(outer.end(), std::make_move_iterator(holes.begin()), std::make_move_iterator(holes.end()));
        return outer;
    }

    void Add(Ring& ring, int point) {
        const RingPoint& p = points_[static_cast<size_t>(point)];
        if (!ring.points.empty() && ring.points.back().x == p.x && ring.points.back().y == p.y) return;
        ring.points.push_back(p);
    }

    const Mesh& mesh_;
    double level_;
    std::unordered_map<uint64_t, int> sideUse_;
    std::unordered_map<int, int> vertexPoints_;
    std::unordered_map<uint64_t, int> crossings_;
    std::vector<RingPoint> points_;
    std::vector<std::pair<int, int>> pieces_;
};

}  // namespace

std::vector<Ring> ContourRings(const Mesh& mesh, double level) { return RingTracer(mesh, level).Run(); }

double RingArea(const Ring& ring) {
    double area = 0.0;
    for (size_t k = 0; k + 1 < ring.points.size(); ++k)
        area += ring.points[k].x * ring.points[k + 1].y - ring.points[k + 1].x * ring.points[k].y;
    return area / 2.0;
}

}  // namespace apx::contour
