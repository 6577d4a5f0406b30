// Converting polyline texts into drawings: the bytes written, layer numbering in the three
// modes, the failures, and that a failed conversion keeps the earlier drawing.
#include "apx/import/cad/polyline_text.h"

#include <sys/stat.h>

#include <cmath>
#include <numbers>

#include "apx/import/cad/cad_file.h"
#include "apx/import/cad/cad_reader.h"
#include "apx/import/cad/tests/cad_test_support.h"

namespace apx::cad {
namespace {

using testing::CadTest;
using testing::valueAt;

// MakeCadLayerFile takes its origin in radians.
constexpr double kDeg = std::numbers::pi / 180.0;

// Every polyline a walk meets, with its layer.
struct PolylineLog : CadVisitor {
    void Polyline(std::uint8_t layer, const std::vector<CadVertex>& vertices,
                  const std::vector<float>&) override {
        layers.push_back(layer);
        lines.push_back(vertices);
    }
    std::vector<int> layers;
    std::vector<std::vector<CadVertex>> lines;
};

using PolylineTextTest = CadTest;

TEST_F(PolylineTextTest, CommentsOnlyGiveTheBareHeader) {
    const auto text = writeText("notes.txt", "# one\n#two\n");
    ASSERT_EQ(MakeCadLayerFile(text, dirText, 34 * kDeg, -118 * kDeg, false, false), kCadOk);
    // A text of comments alone opens no layer. Traced: the layer count at 17 is 0, the 200
    // four-byte offsets from 19 to 818 are all -1, and the 200 bytes from 822 to 1021 are all 1.
    const auto b = bytes("notes.cad");
    ASSERT_EQ(b.size(), 1023u);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(valueAt<float>(b, 1), 0.0f);
    EXPECT_EQ(valueAt<float>(b, 13), 1.0f);
    EXPECT_EQ(valueAt<std::uint16_t>(b, 17), 0);
    for (std::size_t i = 19; i <= 818; ++i) ASSERT_EQ(b[i], 0xFF) << i;
    EXPECT_EQ(b[819], 1);
    EXPECT_EQ(b[820], 0);
    EXPECT_EQ(b[821], 0);
    for (std::size_t i = 822; i <= 1021; ++i) ASSERT_EQ(b[i], 1) << i;
    EXPECT_EQ(b[1022], 0x2A);
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(PolylineTextTest, OneLayerOfFiveVerticesAboutTheStudyOrigin) {
    // One minute of latitude north of 34 N is about 1 nmi (0.9983 by the ellipsoid's M).
    const auto text = writeText("roads.txt",
                                "# roads\nLAYER Runway\n34.0 -118.0\n34.0166666667,-118.0\n"
                                "\t34.0 -118.0\n34 -118\n34 -118\n");
    ASSERT_EQ(MakeCadLayerFile(text, dirText, 34 * kDeg, -118 * kDeg, true, false), kCadOk);
    const auto b = bytes("roads.cad");
    // 1023 header bytes, an 86-byte layer record and a polyline of 10 + 5 × 9 + 1 bytes give 1165.
    ASSERT_EQ(b.size(), 1165u);
    EXPECT_EQ(valueAt<std::uint16_t>(b, 17), 1);
    // Layer 0's offset is 1023 + 86 = 1109, right after its layer record; layer 1 has none.
    EXPECT_EQ(valueAt<std::int32_t>(b, 19), 1109);
    EXPECT_EQ(valueAt<std::int32_t>(b, 23), -1);
    EXPECT_EQ(b[1023], 13);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[1024])), "Runway");
    EXPECT_EQ(b[1024 + 80], 0);  // layer number
    EXPECT_EQ(b[1109], 10);
    EXPECT_EQ(b[1110], 0);
    // The first vertex record starts at 1119, after the polyline's code, layer byte and 8 bytes.
    // Its x is at 1120, so the second vertex's x is at 1129 and its y at 1133.
    EXPECT_EQ(b[1119], 11);
    EXPECT_EQ(b[1164], 12);
    // The second vertex is one minute north of the origin at the origin's longitude, so y is near
    // 1 and x near 0.
    EXPECT_NEAR(valueAt<float>(b, 1120 + 9 + 4), 0.998, 0.002);
    EXPECT_NEAR(valueAt<float>(b, 1120 + 9), 0.0, 1e-6);

    ASSERT_EQ(sink.messages().size(), 1u);
    // The success message appears only because bShowMessage is true here.
    EXPECT_EQ(sink.messages()[0].text, "A new CAD file '" + (dir / "roads.cad").string() + "' was created");
    EXPECT_EQ(sink.messages()[0].type, MB_OK | MB_ICONINFORMATION);
}

TEST_F(PolylineTextTest, OutputTakesTheTextNameWithTheLastExtensionReplaced) {
    const auto text = writeText("a.b.txt", "LAYER x\n1 2\n");
    ASSERT_EQ(MakeCadLayerFile(text, dirText, 0.6, -2.0, false, false), kCadOk);
    // A name with two dots keeps the first one.
    EXPECT_TRUE(std::filesystem::exists(dir / "a.b.cad"));
    EXPECT_FALSE(std::filesystem::exists(dir / "a.cad"));
}

TEST_F(PolylineTextTest, AnOriginLineShiftsOnlyTheVerticesAfterIt) {
    const auto text = writeText("o.txt",
                                "LAYER A\n34 -118\nORIGIN 35 -118\nLAYER B\n35 -118\n34 -118\n");
    ASSERT_EQ(MakeCadLayerFile(text, dirText, 34 * kDeg, -118 * kDeg, false, false), kCadOk);
    CadReader reader;
    ASSERT_TRUE(reader.Load(dir / "o.cad"));
    PolylineLog log;
    reader.Walk(log);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.layers, (std::vector<int>{0, 1}));
    // The ORIGIN line stays in effect across the LAYER line after it: layer A's point lies on the
    // old origin and layer B's first point on the new one, so both have y near 0.
    EXPECT_NEAR(log.lines[0][0].y, 0.0, 1e-4);
    EXPECT_NEAR(log.lines[1][0].y, 0.0, 1e-4);
    EXPECT_NEAR(log.lines[1][1].y, -60.0, 0.5);  // a degree south of the new origin
}

TEST_F(PolylineTextTest, PlainModeNumbersTheLayersUpTo199AndKeepsTheNumbers) {
    const auto text = writeText("err.txt",
                                "LAYER One\n2 5\nLAYER Two\nLAYER One\n-1.5,7.25\n");
    // Three LAYER lines give a first number of 200 − 3 = 197. "One" may come twice, and layer Two,
    // with no vertex line, is still written as an empty polyline.
    ASSERT_EQ(MakeCadLayerFile(text, dirText, 0.0, 0.0, false, true), kCadOk);
    const auto b = bytes("err.cad");
    EXPECT_EQ(valueAt<std::uint16_t>(b, 17), 3);
    CadReader reader;
    ASSERT_TRUE(reader.LoadBytes(b));
    EXPECT_EQ(reader.FirstPlainLayer(), 197);
    const auto names = reader.LayerNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].number, 197);
    EXPECT_EQ(names[1].number, 198);
    EXPECT_EQ(names[2].number, 199);
    EXPECT_EQ(names[2].name, "One");
    for (int n = 0; n < 197; ++n) ASSERT_EQ(reader.LayerOffset(n), -1) << n;
    PolylineLog log;
    reader.Walk(log);
    EXPECT_EQ(log.layers, (std::vector<int>{197, 198, 199}));
    // "2 5" gives x 5 and y 2.
    EXPECT_EQ(log.lines[0][0].x, 5.0f);
    EXPECT_EQ(log.lines[0][0].y, 2.0f);
    EXPECT_TRUE(log.lines[1].empty());
    EXPECT_EQ(log.lines[2][0].x, 7.25f);
    EXPECT_EQ(log.lines[2][0].y, -1.5f);
}

TEST_F(PolylineTextTest, ThreeLayerVariantDrawsFurtherLayersInTheThird) {
    const auto text = writeText("screening.txt",
                                "LAYER a\n1 1\nLAYER b\n2 2\nLAYER c\n3 3\nLAYER d\n4 4\nLAYER e\n5 5\n");
    // Five layers in three-layer mode: only three layer records are written, and the polylines of
    // d and e carry layer byte 2.
    ASSERT_EQ(PolylineTextToCad(text, dirText, 0.6, -2.0), kCadOk);
    // PolylineTextToCad shows no success message.
    EXPECT_TRUE(sink.messages().empty());
    const auto b = bytes("screening.bin");
    // header, three layer records, five polylines of one vertex
    ASSERT_EQ(b.size(), 1023u + 3 * 86 + 5 * (10 + 9 + 1));
    EXPECT_EQ(valueAt<std::uint16_t>(b, 17), 3);
    CadReader reader;
    ASSERT_TRUE(reader.LoadBytes(b));
    EXPECT_EQ(reader.LayerNames().size(), 3u);
    EXPECT_EQ(reader.LayerOffset(0), 1023 + 3 * 86);
    EXPECT_EQ(reader.LayerOffset(1), 1023 + 3 * 86 + 20);
    EXPECT_EQ(reader.LayerOffset(2), 1023 + 3 * 86 + 40);
    EXPECT_EQ(reader.LayerOffset(3), -1);
    EXPECT_EQ(reader.LayerOffset(4), -1);
    EXPECT_EQ(b[1023 + 3 * 86 + 60 + 1], 2);  // the fourth polyline's layer byte
    PolylineLog log;
    reader.Walk(log);
    // Layer 2's walk reads on through every polyline whose layer byte is 2, so the fourth and
    // fifth polylines are reported under layer 2.
    EXPECT_EQ(log.layers, (std::vector<int>{0, 1, 2, 2, 2}));
    EXPECT_EQ(log.lines[4][0].x, 5.0f);
}

// One bad text, its mode, the result expected and the exact message shown.
struct FailureCase {
    std::string text;
    bool plain;
    int result;
    const char* message;
};

class PolylineTextFailureTest : public CadTest,
                                public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PolylineTextFailureTest, RefusesAndKeepsTheEarlierDrawing) {
    const FailureCase& c = GetParam();
    // A file with known content stands where the output goes; after the failure it must be
    // unchanged.
    std::ofstream(dir / "roads.cad", std::ios::binary) << "earlier drawing";
    const auto text = writeText("roads.txt", c.text);
    EXPECT_EQ(MakeCadLayerFile(text, dirText, 0.6, -2.0, true, c.plain), c.result);
    EXPECT_EQ(onlyMessage(), c.message);
    EXPECT_EQ(sink.messages().back().type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(apx::testing::readFile(dir / "roads.cad"), "earlier drawing");
    // The two entries are roads.cad and roads.txt.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);  // no temporary left
}

// One character over the 79 allowed.
const std::string kLongName(80, 'n');
const std::string kManyLayers = [] {
    std::string text;
    for (int i = 0; i < 201; ++i) text += "LAYER L" + std::to_string(i) + "\n1 2\n";
    return text;
}();

INSTANTIATE_TEST_SUITE_P(
    Texts, PolylineTextFailureTest,
    ::testing::Values(
        FailureCase{"34 -118\n", false, kCadBadFormat, "Bad polyline text format on line 1"},
        FailureCase{"# c\nLAYER a\n1 2\nORIGIN 34\n", false, kCadLongitudeMissing,
                    "Trying to read longitude on line 4"},
        FailureCase{"ORIGIN\n", false, kCadLatitudeMissing, "Trying to read latitude on line 1"},
        FailureCase{"\nLAYER\n", false, kCadLayerNameMissing,
                    "Trying to read name of layer on line 2"},
        FailureCase{"LAYER a\n5\n", true, kCadBadFormat, "Bad polyline text format on line 2"},
        FailureCase{"LAYER a\n5 x\n", false, kCadBadFormat, "Bad polyline text format on line 2"},
        FailureCase{"LAYER " + kLongName + "\n", false, kCadLayerNameTooLong,
                    "A layer name has more than 79 characters on line 1"},
        FailureCase{kManyLayers, false, kCadTooManyLayers,
                    "More than 200 layers on line 401"},
        FailureCase{kManyLayers, true, kCadTooManyLayers, "More than 200 layers on line 1"}));

// Plain mode with exactly 200 layers starts at 200 − 200 = 0 and ends at 199; 79 characters is the
// longest name accepted.
TEST_F(PolylineTextTest, A79CharacterNameAndTwoHundredLayersStillFit) {
    std::string text = "LAYER " + std::string(79, 'n') + "\n";
    for (int i = 1; i < 200; ++i) text += "LAYER L" + std::to_string(i) + "\n";
    ASSERT_EQ(MakeCadLayerFile(writeText("full.txt", text), dirText, 0.6, -2.0, false, true), kCadOk);
    CadReader reader;
    ASSERT_TRUE(reader.Load(dir / "full.cad"));
    const auto names = reader.LayerNames();
    ASSERT_EQ(names.size(), 200u);
    EXPECT_EQ(names[0].name, std::string(79, 'n'));
    EXPECT_EQ(names[0].number, 0);
    EXPECT_EQ(names[199].number, 199);
}

// The sink is reset between the two cases so that each sees one message. The second text opens,
// but its output folder does not exist, so the message names the output path.
TEST_F(PolylineTextTest, MissingInputOrOutputFolderIsReported) {
    EXPECT_EQ(MakeCadLayerFile(dirText + "none.txt", dirText, 0.6, -2.0, false, false),
              kCadCannotOpenInput);
    EXPECT_EQ(onlyMessage(), "Cannot open file '" + dirText + "none.txt'");
    sink = platform::ScriptedMessageSink();
    const auto text = writeText("r.txt", "LAYER a\n");
    EXPECT_EQ(MakeCadLayerFile(text, dirText + "missing/", 0.6, -2.0, false, false),
              kCadCannotCreateOutput);
    EXPECT_EQ(onlyMessage(), "Cannot open file '" + dirText + "missing/r.cad'");
}

// A named pipe where a text or a drawing should be is refused at once, not waited on.
TEST_F(PolylineTextTest, APipeIsNeitherATextNorADrawing) {
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.cad").c_str(), 0600), 0);
    EXPECT_EQ(MakeCadLayerFile(dirText + "pipe.txt", dirText, 0.6, -2.0, false, false),
              kCadCannotOpenInput);
    EXPECT_EQ(onlyMessage(), "Cannot open file '" + dirText + "pipe.txt'");
    CadReader reader;
    EXPECT_FALSE(reader.Load(dir / "pipe.cad"));
}

}  // namespace
}  // namespace apx::cad
