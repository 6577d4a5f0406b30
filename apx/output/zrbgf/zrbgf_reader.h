#pragma once
// Reader of the contouring tool's grid files. It walks chunks by their lengths and checks
// every length, string and count against its chunk before reading or allocating; unknown
// chunks are skipped. Qt-free.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace apx::zrbgf {

struct Grid {
    std::string name;
    int32_t nx = 0;
    int32_t ny = 0;
    float dx = 0.0f;
    float dy = 0.0f;
    int unit = 0;  // kZrbgfFeet or kZrbgfMeters
    float x0 = 0.0f;
    float y0 = 0.0f;
    float rotation = 0.0f;  // degrees, counter-clockwise
    std::vector<float> values;  // i outer, j inner
};

// A 5 x 5 refinement of the 3 x 3 parent points centred on parent point (i, j); `values`
// holds only the points that are not the parent's, in file order.
struct SubGrid {
    std::string name;
    std::string parent;
    int32_t i = 0;
    int32_t j = 0;
    int32_t nx = 0;
    int32_t ny = 0;
    std::vector<float> values;
};

struct Pair {
    float x = 0.0f;
    float y = 0.0f;
};

struct DataPoint {
    float x = 0.0f;
    float y = 0.0f;
    float value = 0.0f;
};

struct Cart {
    float lon = 0.0f;
    float lat = 0.0f;
    int unit = 0;
};

// What the contouring needs of a file.
struct GridSet {
    std::optional<Cart> cart;
    std::string metric;
    std::string unitText;
    std::optional<Grid> grid;
    std::vector<SubGrid> subgrids;
    std::vector<std::vector<Pair>> polygons;  // DAPY
    std::vector<DataPoint> points;             // all DPAL chunks
};

// One chunk as the dump shows it: its tag, length in words, fields as text and children.
struct Node {
    std::string tag;
    uint32_t words = 0;
    std::vector<std::string> lines;
    std::vector<Node> children;
};

struct Document {
    std::vector<Node> chunks;
    GridSet grids;
};

// Reads `path`; on failure returns nothing and sets `error` to a message naming the file.
std::optional<Document> ReadZrbgf(const std::string& path, std::string& error);

// The values of a sub-grid point (c, r), 0-based: its index in SubGrid::values, or -1 for
// the points that are the parent's (both even).
int SubGridValueIndex(int32_t ny, int32_t c, int32_t r);
// How many values a sub-grid of nx x ny points stores.
int64_t SubGridValueCount(int32_t nx, int32_t ny);

}  // namespace apx::zrbgf
