/*
 * Builds in memory the bytes of a contour file for tests to save and read back: a 185-byte header,
 * then per level a 10-byte record followed by its pieces, each a record of pieceBytes bytes and
 * its points as x, y float pairs. FixtureLevel and FixturePiece describe the content,
 * claimedPoints lets a test write a count that disagrees with the points, and RingPoints supplies
 * point lists.
 */
#pragma once
// Contour binary files for tests, written as the contouring writes them.
#include <cmath>
#include <string>
#include <vector>

#include "graph/output/contour_file.h"
#include "graph/output/tests/file_bytes.h"

namespace graph::output::testing {

struct FixturePiece {
    bool hole = false;
    std::vector<ContourFilePoint> points;
    std::uint32_t claimedPoints = 0;  // when nonzero, the count written instead of points.size()
};

struct FixtureLevel {
    float value = 0, area = 0;
    std::vector<FixturePiece> pieces;
};

inline Bytes ContourFileImage(const std::vector<FixtureLevel>& levels, std::size_t pieceBytes,
                              const std::string& metric = "DNL") {
    Bytes b;
    // Header bytes: 0 a zero, 1 the int32 185 where levels start, 33 the kind, 41 the unit, 49 and
    // 130 empty texts of 81 and 40 bytes, 170 the 7-byte metric, 177 the int16 level count, zeros
    // to 185.
    b.Put<std::uint8_t>(0).Put<std::int32_t>(185).Zeros(28).Text("NOISE", 8).Text("dB", 8);
    b.Text("", 81).Text("", 40).Text(metric, 7);
    b.Put(static_cast<std::int16_t>(levels.size())).Zeros(6);
    for (const FixtureLevel& level : levels) {
        b.Put(level.value).Put(level.area).Put(static_cast<std::int16_t>(level.pieces.size()));
        std::uint8_t number = 1;
        for (const FixturePiece& piece : level.pieces) {
            const std::uint32_t count = piece.claimedPoints ? piece.claimedPoints : static_cast<std::uint32_t>(piece.points.size());
            // Pieces are numbered from 1 within each level and carry the level's value; the
            // record's first 10 bytes are number, hole flag, value and 32-bit count, the rest
            // zero, so pieceBytes must be at least 10.
            b.Put(number++).Put<std::uint8_t>(piece.hole ? 1 : 0).Put(level.value).Put(count);
            b.Zeros(pieceBytes - 10);
            // Every point is written even when claimedPoints gives another count.
            for (const ContourFilePoint& p : piece.points) b.Put(p.x).Put(p.y);
        }
    }
    return b;
}

// A ring of `n` points on a circle of `radius` nmi.
inline std::vector<ContourFilePoint> RingPoints(std::size_t n, float radius) {
    std::vector<ContourFilePoint> points(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Angles step evenly over one full turn, so the ring is not closed: its last point differs
        // from its first.
        const double a = 6.283185307179586 * static_cast<double>(i) / static_cast<double>(n);
        points[i] = {static_cast<float>(radius * std::cos(a)), static_cast<float>(radius * std::sin(a))};
    }
    return points;
}

}  // namespace graph::output::testing
