#pragma once
// DXF drawings for tests written pair by pair, as other programs write them: sections,
// blocks, inserts and dimensions, and the lines where their entities lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace dxftext {

// Pairs of a group code and its value, one a line each.
inline std::string DxfPairs(const std::vector<std::pair<int, std::string>>& pairs) {
    std::string text;
    for (const auto& [code, value] : pairs) text += std::to_string(code) + "\n" + value + "\n";
    return text;
}

inline std::string DxfLine(const std::string& layer, double x1, double y1, double x2, double y2) {
    return DxfPairs({{0, "LINE"},
                     {8, layer},
                     {10, std::to_string(x1)},
                     {20, std::to_string(y1)},
                     {30, "0.0"},
                     {11, std::to_string(x2)},
                     {21, std::to_string(y2)},
                     {31, "0.0"}});
}

inline std::string DxfCircle(const std::string& layer) {
    return DxfPairs(
        {{0, "CIRCLE"}, {8, layer}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {40, "1.0"}});
}

// An open polyline of `vertices` vertices zigzagging east.
inline std::string DxfPolyline(const std::string& layer, int vertices) {
    std::string text =
        DxfPairs({{0, "LWPOLYLINE"}, {8, layer}, {90, std::to_string(vertices)}, {70, "0"}});
    for (int i = 0; i < vertices; ++i)
        text += DxfPairs({{10, std::to_string(i)}, {20, std::to_string(i % 2)}});
    return text;
}

// A closed polyline of `corners` vertices evenly around a circle of `radius` about the origin:
// the drawing library draws it with the first vertex again at its end.
inline std::string DxfClosedPolyline(const std::string& layer, int corners, double radius) {
    std::string text =
        DxfPairs({{0, "LWPOLYLINE"}, {8, layer}, {90, std::to_string(corners)}, {70, "1"}});
    for (int i = 0; i < corners; ++i) {
        const double angle = 2 * std::numbers::pi * i / corners;
        text += DxfPairs({{10, std::to_string(radius * std::cos(angle))},
                          {20, std::to_string(radius * std::sin(angle))}});
    }
    return text;
}

// A POLYLINE of `vertices` vertices zigzagging east, VERTEX by VERTEX up to its SEQEND;
// `among` lies after its first vertex.
inline std::string DxfVertexPolyline(const std::string& layer, int vertices,
                                     const std::string& among = "") {
    std::string text =
        DxfPairs({{0, "POLYLINE"}, {8, layer}, {66, "1"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}});
    for (int i = 0; i < vertices; ++i) {
        text += DxfPairs({{0, "VERTEX"},
                          {8, layer},
                          {10, std::to_string(i)},
                          {20, std::to_string(i % 2)},
                          {30, "0.0"}});
        if (i == 0) text += among;
    }
    return text + DxfPairs({{0, "SEQEND"}, {8, layer}});
}

inline std::string DxfArc(const std::string& layer, const std::string& angle50,
                          const std::string& angle51) {
    return DxfPairs({{0, "ARC"},
                     {8, layer},
                     {10, "0.0"},
                     {20, "0.0"},
                     {30, "0.0"},
                     {40, "100.0"},
                     {50, angle50},
                     {51, angle51}});
}

// A note of `chars` characters at the origin, as CAD programs save a long one: an MTEXT in
// continuations of 250 characters (group 3) and its last part (group 1).
inline std::string DxfMText(const std::string& layer, std::size_t chars) {
    std::string text =
        DxfPairs({{0, "MTEXT"}, {8, layer}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {40, "2.5"}});
    for (; chars > 250; chars -= 250) text += DxfPairs({{3, std::string(250, 'N')}});
    return text + DxfPairs({{1, std::string(chars, 'N')}});
}

// A TEXT of `chars` characters at the origin, all in its one value.
inline std::string DxfText(const std::string& layer, std::size_t chars) {
    return DxfPairs({{0, "TEXT"},
                     {8, layer},
                     {10, "0.0"},
                     {20, "0.0"},
                     {30, "0.0"},
                     {40, "2.5"},
                     {1, std::string(chars, 'T')}});
}

// A block based at the origin; `handle`, when given, is its record handle.
inline std::string DxfBlock(const std::string& name, const std::string& body,
                            const std::string& handle = "") {
    std::string text = DxfPairs({{0, "BLOCK"}});
    if (!handle.empty()) text += DxfPairs({{330, handle}});
    return text +
           DxfPairs({{8, "0"}, {2, name}, {70, "0"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}}) +
           body + DxfPairs({{0, "ENDBLK"}, {8, "0"}});
}

// An INSERT at the origin, its copies 10 units apart; `type` as written. With `attributed` it
// says attributes follow it.
inline std::string DxfInsert(const std::string& block, const std::string& layer,
                             const std::string& columns, const std::string& rows,
                             const std::string& type = "INSERT", bool attributed = false) {
    std::vector<std::pair<int, std::string>> pairs = {{0, type}, {8, layer}};
    if (attributed) pairs.push_back({66, "1"});
    pairs.insert(pairs.end(), {{2, block},
                               {10, "0.0"},
                               {20, "0.0"},
                               {30, "0.0"},
                               {70, columns},
                               {71, rows},
                               {44, "10.0"},
                               {45, "10.0"}});
    return DxfPairs(pairs);
}

// An INSERT as `DxfInsert` writes it, with `count` attributes of a value of two characters.
inline std::string DxfAttributedInsert(const std::string& block, const std::string& layer,
                                       const std::string& columns, const std::string& rows,
                                       int count) {
    std::string text = DxfInsert(block, layer, columns, rows, "INSERT", true);
    for (int i = 0; i < count; ++i)
        text += DxfPairs({{0, "ATTRIB"},
                          {8, layer},
                          {10, "0.0"},
                          {20, "0.0"},
                          {30, "0.0"},
                          {40, "1.0"},
                          {1, "V" + std::to_string(i)},
                          {2, "TAG" + std::to_string(i)},
                          {70, "0"}});
    return text + DxfPairs({{0, "SEQEND"}, {8, layer}});
}

// A dimension drawing `block`, of dimension style `style` when one is given.
inline std::string DxfDimension(const std::string& block, const std::string& layer,
                                const std::string& style = "") {
    std::string text = DxfPairs({{0, "DIMENSION"}, {8, layer}, {2, block}});
    if (!style.empty()) text += DxfPairs({{3, style}});
    return text + DxfPairs({{10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {70, "0"}});
}

// A table of one dimension style whose arrowhead blocks are `arrows` (group code 341 to 344,
// record handle).
inline std::string DxfDimStyleTable(const std::string& name,
                                    const std::vector<std::pair<int, std::string>>& arrows) {
    std::string text = DxfPairs({{0, "TABLE"},
                                 {2, "DIMSTYLE"},
                                 {70, "1"},
                                 {0, "DIMSTYLE"},
                                 {105, "27"},
                                 {100, "AcDbSymbolTableRecord"},
                                 {100, "AcDbDimStyleTableRecord"},
                                 {2, name},
                                 {70, "0"},
                                 {340, "11"}});
    return text + DxfPairs(arrows) + DxfPairs({{0, "ENDTAB"}});
}

// A leader of dimension style `style`, its arrowhead the one the style names.
inline std::string DxfStyledLeader(const std::string& layer, const std::string& style) {
    return DxfPairs({{0, "LEADER"},
                     {8, layer},
                     {3, style},
                     {71, "1"},
                     {72, "0"},
                     {76, "2"},
                     {10, "0.0"},
                     {20, "0.0"},
                     {30, "0.0"},
                     {10, "100.0"},
                     {20, "0.0"},
                     {30, "0.0"}});
}

// A leader whose arrowhead is the block of record handle `arrowhead`.
inline std::string DxfLeader(const std::string& layer, const std::string& arrowhead) {
    return DxfPairs({{0, "LEADER"},     {8, layer},       {3, "STANDARD"}, {71, "1"},
                     {72, "0"},         {76, "2"},        {10, "0.0"},     {20, "0.0"},
                     {30, "0.0"},       {10, "100.0"},    {20, "0.0"},     {30, "0.0"},
                     {1001, "ACAD"},    {1000, "DSTYLE"}, {1002, "{"},     {1070, "341"},
                     {1005, arrowhead}, {1070, "41"},     {1040, "2.0"},   {1002, "}"}});
}

// An ellipse about the origin, its major axis 100 units east, its minor one half that, from
// parameter `start` to `end` (radians, as written).
inline std::string DxfEllipse(const std::string& layer, const std::string& start,
                              const std::string& end) {
    return DxfPairs({{0, "ELLIPSE"},
                     {8, layer},
                     {10, "0.0"},
                     {20, "0.0"},
                     {30, "0.0"},
                     {11, "100.0"},
                     {21, "0.0"},
                     {31, "0.0"},
                     {40, "0.5"},
                     {41, start},
                     {42, end}});
}

// A hatch bounded by a line from 100 units west to 100 units east of the origin and an arc of
// radius 100 about it, counterclockwise from angle `start` to `end` (as written).
inline std::string DxfHatchArc(const std::string& layer, const std::string& start,
                               const std::string& end) {
    return DxfPairs({{0, "HATCH"},   {8, layer},   {10, "0.0"},   {20, "0.0"},  {30, "0.0"},
                     {210, "0.0"},   {220, "0.0"}, {230, "1.0"},  {2, "SOLID"}, {70, "1"},
                     {71, "0"},      {91, "1"},    {92, "1"},     {93, "2"},    {72, "1"},
                     {10, "-100.0"}, {20, "0.0"},  {11, "100.0"}, {21, "0.0"},  {72, "2"},
                     {10, "0.0"},    {20, "0.0"},  {40, "100.0"}, {50, start},  {51, end},
                     {73, "1"},      {97, "0"},    {75, "0"},     {76, "1"},    {98, "0"}});
}

// From the origin to 100 units east, the first segment's bulge `bulge` (as written): an
// LWPOLYLINE, a POLYLINE of VERTEX entities, or the polyline boundary of a HATCH (closed
// through a third vertex 100 units north-east).
inline std::string DxfBulge(const std::string& type, const std::string& layer,
                            const std::string& bulge) {
    if (type == "LWPOLYLINE")
        return DxfPairs({{0, "LWPOLYLINE"},
                         {8, layer},
                         {90, "2"},
                         {70, "0"},
                         {10, "0.0"},
                         {20, "0.0"},
                         {42, bulge},
                         {10, "100.0"},
                         {20, "0.0"}});
    if (type == "HATCH")
        return DxfPairs({{0, "HATCH"}, {8, layer},   {10, "0.0"},   {20, "0.0"},   {30, "0.0"},
                         {210, "0.0"}, {220, "0.0"}, {230, "1.0"},  {2, "SOLID"},  {70, "1"},
                         {71, "0"},    {91, "1"},    {92, "2"},     {72, "1"},     {73, "1"},
                         {93, "3"},    {10, "0.0"},  {20, "0.0"},   {42, bulge},   {10, "100.0"},
                         {20, "0.0"},  {42, "0.0"},  {10, "100.0"}, {20, "100.0"}, {42, "0.0"},
                         {97, "0"},    {75, "0"},    {76, "1"},     {98, "0"}});
    return DxfPairs({{0, "POLYLINE"},
                     {8, layer},
                     {66, "1"},
                     {10, "0.0"},
                     {20, "0.0"},
                     {30, "0.0"},
                     {0, "VERTEX"},
                     {8, layer},
                     {10, "0.0"},
                     {20, "0.0"},
                     {30, "0.0"},
                     {42, bulge},
                     {0, "VERTEX"},
                     {8, layer},
                     {10, "100.0"},
                     {20, "0.0"},
                     {30, "0.0"},
                     {0, "SEQEND"},
                     {8, layer}});
}

// A cubic spline as another program saves it: its fit points through the origin and 100
// units east, and, unless `fitOnly`, the four control points of the curve between them.
inline std::string DxfSpline(const std::string& layer, bool fitOnly) {
    std::string text = DxfPairs({{0, "SPLINE"},
                                 {5, "2F"},
                                 {100, "AcDbEntity"},
                                 {8, layer},
                                 {100, "AcDbSpline"},
                                 {210, "0.0"},
                                 {220, "0.0"},
                                 {230, "1.0"},
                                 {70, "8"},
                                 {71, "3"},
                                 {72, fitOnly ? "0" : "8"},
                                 {73, fitOnly ? "0" : "4"},
                                 {74, "2"},
                                 {42, "0.000000001"},
                                 {43, "0.0000000001"},
                                 {44, "0.0000000001"}});
    if (!fitOnly)
        text += DxfPairs({{40, "0.0"},  {40, "0.0"},  {40, "0.0"},   {40, "0.0"}, {40, "1.0"},
                          {40, "1.0"},  {40, "1.0"},  {40, "1.0"},   {10, "0.0"}, {20, "0.0"},
                          {30, "0.0"},  {10, "30.0"}, {20, "60.0"},  {30, "0.0"}, {10, "70.0"},
                          {20, "60.0"}, {30, "0.0"},  {10, "100.0"}, {20, "0.0"}, {30, "0.0"}});
    return text +
           DxfPairs(
               {{11, "0.0"}, {21, "0.0"}, {31, "0.0"}, {11, "100.0"}, {21, "0.0"}, {31, "0.0"}});
}

// Blocks B1 to B`depth`, each holding a line and the next: B1 draws them all.
inline std::string DxfNestedBlocks(int depth) {
    std::string text;
    for (int i = 1; i <= depth; ++i) {
        std::string body = DxfLine("0", 0, i, 1, i);
        if (i < depth) body += DxfInsert("B" + std::to_string(i + 1), "0", "1", "1");
        text += DxfBlock("B" + std::to_string(i), body);
    }
    return text;
}

// The blocks of a car park: a LOT of 20 rows of a ROW of 50 stalls, a STALL a closed
// four-corner polyline on layer Stalls and a wheel-stop line on layer WheelStops.
inline std::string DxfCarParkBlocks() {
    return DxfBlock("STALL", DxfClosedPolyline("Stalls", 4, 2.0) +
                                 DxfLine("WheelStops", -1.0, 2.0, 1.0, 2.0)) +
           DxfBlock("ROW", DxfInsert("STALL", "0", "50", "1")) +
           DxfBlock("LOT", DxfInsert("ROW", "0", "1", "20"));
}

// The blocks of a verge of 250 trees, a TREE a closed twelve-corner polyline on layer Trees.
inline std::string DxfVergeBlocks() {
    return DxfBlock("TREE", DxfClosedPolyline("Trees", 12, 2.0)) +
           DxfBlock("VERGE", DxfInsert("TREE", "0", "250", "1"));
}

// `count` copies of `block` on `layer`, each its own INSERT.
inline std::string DxfInsertsOneByOne(const std::string& block, const std::string& layer,
                                      int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += DxfInsert(block, layer, "1", "1");
    return text;
}

// `count` verges on layer Verges, each its own INSERT.
inline std::string DxfVerges(int count) { return DxfInsertsOneByOne("VERGE", "Verges", count); }

// The car park's blocks with every stall and row placed by an INSERT of its own.
inline std::string DxfCarParkBlocksOneByOne() {
    return DxfBlock("STALL", DxfClosedPolyline("Stalls", 4, 2.0) +
                                 DxfLine("WheelStops", -1.0, 2.0, 1.0, 2.0)) +
           DxfBlock("ROW", DxfInsertsOneByOne("STALL", "0", 50)) +
           DxfBlock("LOT", DxfInsertsOneByOne("ROW", "0", 20));
}

// `count` verge blocks VERGE0, VERGE1, ... of 250 trees each placed by an INSERT of its own,
// and the TREE they place.
inline std::string DxfDistinctVergeBlocks(int count) {
    std::string text = DxfBlock("TREE", DxfClosedPolyline("Trees", 12, 2.0));
    for (int v = 0; v < count; ++v)
        text += DxfBlock("VERGE" + std::to_string(v), DxfInsertsOneByOne("TREE", "0", 250));
    return text;
}

// One INSERT on layer Verges of each of `count` verge blocks.
inline std::string DxfDistinctVerges(int count) {
    std::string text;
    for (int v = 0; v < count; ++v)
        text += DxfInsert("VERGE" + std::to_string(v), "Verges", "1", "1");
    return text;
}

// A drawing of the runway after `entities`'s section name, its blocks before it.
inline std::string DxfDrawing(const std::string& blocks, const std::string& entities,
                              const std::string& entitiesName = "ENTITIES") {
    // The library opens a drawing whose first section is its header.
    std::string text = DxfPairs({{0, "SECTION"}, {2, "HEADER"}, {0, "ENDSEC"}});
    if (!blocks.empty())
        text += DxfPairs({{0, "SECTION"}, {2, "BLOCKS"}}) + blocks + DxfPairs({{0, "ENDSEC"}});
    return text + DxfPairs({{0, "SECTION"}, {2, entitiesName}}) + DxfLine("Runway", 0, 0, 1000, 0) +
           entities + DxfPairs({{0, "ENDSEC"}, {0, "EOF"}});
}

// `text` with a TABLES section of `tables` after its header.
inline std::string WithTables(std::string text, const std::string& tables) {
    const std::string section =
        DxfPairs({{0, "SECTION"}, {2, "TABLES"}}) + tables + DxfPairs({{0, "ENDSEC"}});
    return text.insert(text.find("0\nENDSEC\n") + 9, section);
}

// `text` with an OBJECTS section of `objects` before its end.
inline std::string WithObjects(std::string text, const std::string& objects) {
    const std::string section =
        DxfPairs({{0, "SECTION"}, {2, "OBJECTS"}}) + objects + DxfPairs({{0, "ENDSEC"}});
    return text.insert(text.rfind("0\nEOF\n"), section);
}

// The 1-based line of the last `what` in `text` (the entity's; the header's bounds come first).
inline int LineOf(const std::string& text, const std::string& what) {
    const std::size_t at = text.rfind(what);
    EXPECT_NE(at, std::string::npos) << what;
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

}  // namespace dxftext
