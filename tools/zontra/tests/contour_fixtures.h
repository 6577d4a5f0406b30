#pragma once
// Test support: grid files to contour, written with the program's writer, and contour file
// format 1 read back into levels and rings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "apx/output/zrbgf/zrbgf_writer.h"
#include "platform/base/testing/temp_dir.h"

namespace apx::contour::testing {

using Field = std::function<float(double x, double y)>;

// A square GRID "0" of n x n points at `spacing` from (x0, x0), in feet.
struct GridSpec {
    int n = 5;
    float spacing = 100.0f;
    float x0 = 0.0f;
};

// One refinement: a 5 x 5 sub-grid centred on point (i, j) of `parent` (-1: the GRID).
struct Refinement {
    int parent = -1;
    int i = 1, j = 1;
};

// Writes the grid with its refinements, every point valued by `field`. The refinements'
// points lie at their parent's origin + (i - 1) * parent spacing, at half that spacing.
inline void WriteGridFile(const std::filesystem::path& path, const GridSpec& spec, const Field& field,
                          const std::vector<Refinement>& refinements = {}) {
    ZrbgfFile* w = ZrbgfCreate(path.string());
    ASSERT_NE(w, nullptr);
    ZrbgfWriteCART(w, -98.5f, 39.75f, 0.f, 0.f, kZrbgfFeet, 0.f);
    ZrbgfWriteMTRC(w, "DNL", "dB");
    ZrbgfWriteGRID(w, "0", spec.n, spec.n, spec.spacing, spec.spacing, kZrbgfFeet, spec.x0, spec.x0, 0.f);
    for (int i = 0; i < spec.n; ++i)
        for (int j = 0; j < spec.n; ++j) ZrbgfWriteValue(w, field(spec.x0 + i * spec.spacing, spec.x0 + j * spec.spacing));
    struct Placed {
        double x0, y0, step;
    };
    std::vector<Placed> placed;
    for (size_t k = 0; k < refinements.size(); ++k) {
        const Refinement& r = refinements[k];
        const Placed parent = r.parent < 0 ? Placed{spec.x0, spec.x0, spec.spacing} : placed[static_cast<size_t>(r.parent)];
        const Placed self{parent.x0 + (r.i - 1) * parent.step, parent.y0 + (r.j - 1) * parent.step, parent.step / 2};
        placed.push_back(self);
        const std::string name = "s" + std::to_string(k);
        const std::string parentName = r.parent < 0 ? "0" : "s" + std::to_string(r.parent);
        ZrbgfWriteSUBG(w, name.c_str(), parentName.c_str(), r.i, r.j, 5, 5);
        for (int c = 0; c < 5; ++c)
            for (int row = 0; row < 5; ++row)
                if (c % 2 != 0 || row % 2 != 0) ZrbgfWriteValue(w, field(self.x0 + c * self.step, self.y0 + row * self.step));
    }
    ASSERT_TRUE(ZrbgfClose(w));
}

struct ContourPoint {
    float x, y;
    bool ok;
};

struct ContourRing {
    int16_t piece;
    bool hole;
    std::vector<ContourPoint> points;
    double Area() const {
        double a = 0.0;
        for (size_t k = 0; k + 1 < points.size(); ++k)
            a += static_cast<double>(points[k].x) * points[k + 1].y - static_cast<double>(points[k + 1].x) * points[k].y;
        return a / 2.0;
    }
    bool Closed() const {
        return points.size() >= 4 && points.front().x == points.back().x && points.front().y == points.back().y;
    }
};

struct ContourLevel {
    float level;
    std::vector<ContourRing> rings;
};

// Levels are runs of equal level floats, rings runs of equal piece ids.
inline std::vector<ContourLevel> ReadContourFile(const std::filesystem::path& path) {
    const std::string bytes = apx::testing::readFile(path);
    EXPECT_EQ(bytes.size() % 16, 0u);
    std::vector<ContourLevel> levels;
    for (size_t at = 0; at + 16 <= bytes.size(); at += 16) {
        const char* r = bytes.data() + at;
        float level, x, y;
        int16_t piece;
        std::memcpy(&level, r, 4);
        std::memcpy(&piece, r + 4, 2);
        std::memcpy(&x, r + 7, 4);
        std::memcpy(&y, r + 11, 4);
        if (levels.empty() || std::memcmp(&levels.back().level, &level, 4) != 0) levels.push_back({level, {}});
        auto& rings = levels.back().rings;
        if (rings.empty() || rings.back().piece != piece) rings.push_back({piece, r[6] == 'N', {}});
        rings.back().points.push_back({x, y, r[15] != 0});
    }
    return levels;
}

}  // namespace apx::contour::testing
