/*
 * Exercises the CAD drawing layer: which drawing paths count as terrain-error maps and which layer
 * names count as fill-ins, how DrawACAD colours layers by layer number, skips hidden layers and
 * stops at a bad record, how it turns bulged segments into arcs, how a terrain-error map fills its
 * first layer, and how DrawScreeningBin paints overlapping polygons. Each test writes a drawing
 * with the apx CAD writer and often patches bytes at offsets read back from the file. It then
 * draws onto the shared 400-pixel canvas and checks pixel colours at world points.
 */
#include "graph/output/cad_layers.h"

#include <cstdio>

#include "apx/import/cad/cad_file.h"
#include "elevscan/terrain_maps.h"
#include "graph/output/layer_tests/layer_test_support.h"

namespace graph::output {
namespace {

using apx::cad::CadDrawingLayer;
using apx::cad::CadLayer;
using apx::cad::CadVertex;
using testing::LayerDrawingTest;

using namespace testing;  // the canvas and its colours

// A closed ring of five vertices, counter-clockwise with y north, starting and ending at the
// south-west corner.
std::vector<CadVertex> Square(float west, float south, float east, float north) {
    return {{west, south}, {east, south}, {east, north}, {west, north}, {west, south}};
}

// Failures are only EXPECTed, so the test goes on and DrawACAD then meets a missing or partial
// file; the path comes back as a string because DrawACAD takes one.
std::string WriteDrawing(const std::filesystem::path& path, const std::vector<CadDrawingLayer>& layers) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    EXPECT_NE(out, nullptr);
    EXPECT_TRUE(apx::cad::WriteCadDrawing(out, layers));
    std::fclose(out);
    return path.string();
}

// Every colour entry is set to the same value, so any layer draws blue unless a test overrides its
// entry.
OutputOptions CadOptions() {
    OutputOptions options;
    options.cadShown = 1;
    options.cadLayerColor.fill(3);  // blue
    return options;
}

using CadLayersTest = LayerDrawingTest;

// The paths show that case and separator style do not matter, that only the final file name is
// tested, and that a fill-in name needs a prefix before ".Fillin" with a capital F.
TEST_F(CadLayersTest, TerrainErrorNamesInAnyCaseAndFillInLayers) {
    EXPECT_TRUE(IsTerrainErrorDrawing("/s/S1/terrain_error.cad"));
    EXPECT_TRUE(IsTerrainErrorDrawing("C:\\s\\Terrain_Error.CAD"));
    EXPECT_TRUE(IsTerrainErrorDrawing("TERRAIN_IMPORT_ERROR.cad"));
    EXPECT_TRUE(IsTerrainErrorDrawing("/s/filled_in_terrain.cad"));
    EXPECT_FALSE(IsTerrainErrorDrawing("/s/terrain_error.cad.bak"));
    EXPECT_FALSE(IsTerrainErrorDrawing("/terrain_error.cad/roads.cad"));
    EXPECT_TRUE(IsFillInLayerName("N40W075_500ft.Fillin.3CD"));
    EXPECT_TRUE(IsFillInLayerName("GF_500ft.Fillin_0.FLT"));
    EXPECT_FALSE(IsFillInLayerName("TerrainFile_T0.3CD"));
    EXPECT_FALSE(IsFillInLayerName("Fillin.3CD"));
    EXPECT_FALSE(IsFillInLayerName("N40W075.fillin.3CD"));
}

TEST_F(CadLayersTest, Layer70TakesColourEntry6AndHiddenLayersAreSkipped) {
    const auto path = WriteDrawing(dir / "roads.cad", {{"ROADS", 70, {{{-8, 5}, {8, 5}}}},
                                                      {"RAIL", 3, {{{-8, -5}, {8, -5}}}}});
    OutputOptions options = CadOptions();
    // Only entry 6 turns red, so a red ROADS line proves layer 70 maps to entry 6 while RAIL on
    // layer 3 keeps the blue default.
    options.cadLayerColor[6] = 1;  // red
    DrawACAD(canvas, options, path);
    EXPECT_EQ(At(0, 5), kRed);
    EXPECT_EQ(At(0, -5), kBlue);

    // Layer 3's shown byte cleared: only layer 70 is drawn.
    auto bytes = testing::FileBytes(path);
    bytes[822 + 3] = 0;
    testing::Bytes{bytes}.Save(dir / "hidden.cad");
    // At() ended the painter to read the image, so the image is whitened and the painter restarted
    // before each further draw.
    image.fill(Qt::white);
    painter->begin(&image);
    DrawACAD(canvas, options, (dir / "hidden.cad").string());
    EXPECT_EQ(At(0, 5), kRed);
    EXPECT_EQ(At(0, -5), Qt::white);

    // The layer switch off, or no path, draws nothing.
    image.fill(Qt::white);
    painter->begin(&image);
    // Three cases follow that must each draw nothing: the CAD switch off, an empty path, and a
    // path to a file that does not exist.
    options.cadShown = 0;
    DrawACAD(canvas, options, path);
    options.cadShown = 1;
    DrawACAD(canvas, options, "");
    DrawACAD(canvas, options, (dir / "none.cad").string());
    EXPECT_EQ(NonWhite(QRect(0, 0, kCanvasSide, kCanvasSide)), 0);
    // A missing file is silent; no message is raised.
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(CadLayersTest, AnUnknownCodeIsReportedOnceAndEndsTheDrawing) {
    const auto path = WriteDrawing(dir / "bad.cad", {{"ONE", 1, {{{-8, 6}, {8, 6}}}},
                                                    {"TWO", 2, {{{-8, 3}, {8, 3}}}},
                                                    {"THREE", 3, {{{-8, 0}, {8, 0}}, {{-8, -3}, {8, -3}}}},
                                                    {"FOUR", 4, {{{-8, -6}, {8, -6}}}}});
    auto bytes = testing::FileBytes(path);
    // Layer 3's first polyline ends in a code outside the format instead of its end record.
    std::int32_t layer3 = 0;
    // The 32-bit value at byte 19 + 4 × 3 is taken as where layer 3's data starts; the ASSERT
    // below checks that start + 10 + 2 × 9 lands on the SEQEND record, so the patch fails loudly
    // if the writer's layout moves.
    std::memcpy(&layer3, bytes.data() + 19 + 4 * 3, 4);
    const std::size_t end = static_cast<std::size_t>(layer3) + 10 + 2 * 9;
    ASSERT_EQ(bytes[end], apx::cad::SEQEND_ID);
    bytes[end] = 0x63;
    testing::Bytes{bytes}.Save(path);
    DrawACAD(canvas, CadOptions(), path);
    // One message only: reading stops at the bad code instead of reporting again for each later
    // record.
    ASSERT_EQ(sink.messages().size(), 1u);
    EXPECT_EQ(sink.messages()[0].text, "Unknown CAD file read error");
    EXPECT_EQ(sink.messages()[0].caption, "Error");
    // Layers one and two, written before the bad record, stay drawn; layer 3's second line and
    // layer 4 are never reached.
    EXPECT_EQ(At(0, 6), kBlue);
    EXPECT_EQ(At(0, 3), kBlue);
    EXPECT_EQ(At(0, -3), Qt::white);
    EXPECT_EQ(At(0, -6), Qt::white);
}

TEST_F(CadLayersTest, BulgedSegmentsAreArcs) {
    // A half circle from (-5, 0) to (5, 0), counter-clockwise: through (0, -5).
    std::vector<std::uint8_t> bytes;
    const auto path = WriteDrawing(dir / "arc.cad", {{"ARC", 0, {{{-5, 0}, {5, 0}}}}});
    bytes = testing::FileBytes(path);
    // Insert a bulge of 1 before the second vertex.
    std::int32_t layer0 = 0;
    std::memcpy(&layer0, bytes.data() + 19, 4);
    // The insertion point sits 9 bytes past where the first vertex begins, computed the same way
    // as the SEQEND offset in the test above.
    const std::size_t second = static_cast<std::size_t>(layer0) + 10 + 9;
    const float bulge = 1.0F;
    std::vector<std::uint8_t> record{apx::cad::BULGE_ID, 0, 0, 0, 0};
    std::memcpy(record.data() + 1, &bulge, 4);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(second), record.begin(), record.end());
    testing::Bytes{bytes}.Save(path);
    DrawACAD(canvas, CadOptions(), path);
    // 0.3 nmi is 6 pixels at 20 pixels a mile, so this looks for blue within 6 pixels of the arc's
    // southern point (0, -5).
    EXPECT_GT(Count(Box(-0.3, -5.3, 0.3, -4.7), kBlue), 0);
    EXPECT_EQ(NonWhite(Box(-4, -1, 4, 1)), 0);  // no chord
    EXPECT_EQ(NonWhite(Box(-4, 1, 4, 6)), 0);   // nothing north
}

TEST_F(CadLayersTest, TerrainErrorDrawingFillsItsFirstLayerWithoutEdges) {
    std::filesystem::create_directories(dir / "S1");
    std::vector<apx::elevscan::TerrainFileRecord> files(2);
    const auto outline = [](float w, float s, float e, float n) {
        return apx::elevscan::Outline{{{w, s}, {e, s}, {e, n}, {w, n}, {w, s}}};
    };
    files[0].fileName = "T0.3CD";
    files[0].planarOutline = outline(2, 2, 8, 8);
    files[1].fileName = "T1.3CD";
    files[1].planarOutline = outline(2, -8, 8, -2);
    const apx::elevscan::Corners area{{{-8, -8}, {-2, -8}, {-2, -2}, {-8, -2}}};
    // The error map is written under the S1 folder made above; a return of 0 is taken as success.
    ASSERT_EQ(apx::elevscan::WriteTerrainErrorMap(dir.string() + "/", 0, 1, "S1", 40.0, -75.0, files, area), 0);
    DrawACAD(canvas, CadOptions(), (dir / "S1" / "terrain_error.cad").string());
    // The first layer: red through to its edges, no black.
    EXPECT_EQ(Count(Box(-8, -8, -2, -2, 2), kRed), Box(-8, -8, -2, -2, 2).width() * Box(-8, -8, -2, -2, 2).height());
    // Half a mile wider than the first layer on each side, so any black outline drawn around it
    // would be caught.
    EXPECT_EQ(Count(Box(-8.5, -8.5, -1.5, -1.5), kBlack), 0);
    // The others: dark green inside, black edges.
    EXPECT_EQ(At(5, 5), kDarkGreen);
    EXPECT_EQ(At(5, -5), kDarkGreen);
    // (2, 5) lies on the west edge of T0's outline and (5, -8) on the south edge of T1's.
    EXPECT_EQ(At(2, 5), kBlack);
    EXPECT_EQ(At(5, -8), kBlack);
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(CadLayersTest, ScreeningOverlapsOfTheThirdLayer) {
    const std::vector<CadLayer> layers{{"Boundary", 0, {{-9, 9}, {-6, 9}}},
                                       {"Areas", 1, Square(4, 4, 8, 8)},
                                       {"Overlap", 2, Square(-6, -6, 0, 0)},
                                       {"Overlap", 3, Square(-3, -3, 3, 3)}};
    const auto path = dir / "screening.bin";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(apx::cad::WriteCadFile(out, layers, apx::cad::CadPolylineLayout::kThreeLayers));
    std::fclose(out);
    // Layers 2 and 3 overlap over -3..0 both ways; the checks expect all of layer 2's square red
    // and the part of layer 3's square outside it left white.
    DrawScreeningBin(canvas, path.string());
    EXPECT_EQ(At(-7.5, 9), kDarkGreen);  // layer 0 as a line
    EXPECT_EQ(At(6, 6), kDarkGreen);     // layer 1 filled
    EXPECT_EQ(At(-1.5, -1.5), kRed);     // the intersection
    EXPECT_EQ(At(-4.5, -4.5), kRed);     // the rest of the first polygon
    EXPECT_EQ(At(1.5, 1.5), Qt::white);  // the second polygon outside the first
    EXPECT_TRUE(sink.messages().empty());
}

}  // namespace
}  // namespace graph::output
