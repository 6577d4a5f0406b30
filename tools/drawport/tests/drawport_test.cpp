// drawport run as the DXF processor runs it: a drawing placed by its runway's two ends, one
// polyline per line on the layer it was drawn on, and failures that keep an older drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>

#include "apx/import/cad/cad_reader.h"
#include "graph/output/dxf_writer.h"
#include "platform/base/process.h"
#include "platform/base/testing/temp_dir.h"
#include "tools/drawport/tests/dxf_fixture.h"
#include "tools/drawport/tests/dxf_text_fixture.h"

namespace fs = std::filesystem;

namespace {

using namespace dxftext;

struct Seen : apx::cad::CadVisitor {
    void Polyline(std::uint8_t layer, const std::vector<apx::cad::CadVertex>& vertices,
                  const std::vector<float>&) override {
        lines.push_back({layer, vertices});
    }
    std::vector<std::pair<std::uint8_t, std::vector<apx::cad::CadVertex>>> lines;
};

// A drawing refused by name: what makes it too much, and the text of the entity named.
struct RefusedDrawing {
    const char* name;
    std::string text;
    std::string why;
    std::string entity;
    bool damaged = false;  // refused as damaged, not for its size
};

class Drawport : public ::testing::Test {
protected:
    void SetUp() override { dir = apx::testing::freshTestDir("drawport", "work"); }
    int Run(const std::string& dxf, const std::string& drawing, const std::string& study) {
        std::ofstream(dir / "drawport.cfg") << "# DXF conversion configuration file\n\n# input\n"
                                            << dxf << "\n\n# drawing\n"
                                            << drawing << "\n\n# study\n"
                                            << study << "\n";
        apx::platform::ProcessOptions options;
        options.workingDirectory = dir;
        options.stderrFile = dir / "drawport.err";
        // A converter that never ends is a failure of its own, not a test that waits for ever.
        bool timedOut = false;
        const int exit =
            apx::platform::runProgramWithin(fs::path(APX_BIN_DIR) / "drawport", {"drawport.cfg"},
                                            options, std::chrono::seconds(60), timedOut);
        EXPECT_FALSE(timedOut) << "drawport did not end";
        return exit;
    }
    // The runway drawing with an apron line whose last x coordinate is 777.25, its text
    // changed by `edit`; an older drawing beside it. Returns the text before the change.
    std::string WriteApron(const std::function<void(std::string&)>& edit) {
        EXPECT_TRUE(drawtest::WriteDxf(dir / "field.dxf", {{"Runway", {{0, 0}, {1000, 0}}},
                                                           {"Apron", {{0, 100}, {777.25, 100}}}}));
        const std::string original = apx::testing::readFile(dir / "field.dxf");
        std::string text = original;
        edit(text);
        std::ofstream(dir / "field.dxf", std::ios::binary | std::ios::trunc) << text;
        std::ofstream(dir / "field.cad", std::ios::trunc) << "older drawing";
        return original;
    }
    int RunApron() { return Run((dir / "field.dxf").string(), "0 0   1000 0", "0 0   0 1"); }
    // Converts `text` as the drawing beside an older one; the exit code.
    int RunText(const std::string& text) {
        std::ofstream(dir / "field.dxf", std::ios::binary | std::ios::trunc) << text;
        std::ofstream(dir / "field.cad", std::ios::trunc) << "older drawing";
        return RunApron();
    }
    std::string Refusal(const std::string& why) const {
        return "drawport: " + (dir / "field.dxf").string() + " is damaged: " + why + "\n";
    }
    std::string TooLarge(const std::string& why) const {
        return "drawport: " + (dir / "field.dxf").string() + " is too large: " + why + "\n";
    }
    std::string Said() const { return apx::testing::readFile(dir / "drawport.err"); }
    // Each drawing is refused by its entity's line and the older drawing kept.
    void ExpectRefused(const std::vector<RefusedDrawing>& refused) {
        for (const RefusedDrawing& c : refused) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(RunText(c.text), 2);
            const std::string why =
                c.why + " (line " + std::to_string(LineOf(c.text, c.entity)) + ")";
            EXPECT_EQ(Said(), c.damaged ? Refusal(why) : TooLarge(why));
            EXPECT_EQ(apx::testing::readFile(dir / "field.cad"), "older drawing");
        }
    }
    fs::path dir;
};

TEST_F(Drawport, PlacesTheDrawingByItsRunway) {
    // The runway runs 1000 units east in the drawing and 1 nmi north in the study: a quarter
    // turn to the left and a scale of 1/1000.
    ASSERT_TRUE(
        drawtest::WriteDxf(dir / "field.dxf", {{"Runway", {{0, 0}, {1000, 0}}},
                                               {"Apron", {{0, 100}, {500, 100}, {500, 300}}},
                                               {"Runway", {{200, 0}, {200, 50}}}}));
    ASSERT_EQ(Run((dir / "field.dxf").string(), "0.000000 0.000000   1000.000000 0.000000",
                  "0.000000 0.000000   0.000000 1.000000"),
              0);
    apx::cad::CadReader reader;
    ASSERT_TRUE(reader.Load(dir / "field.cad"));
    ASSERT_EQ(reader.LayerNames().size(), 2u);
    EXPECT_EQ(reader.LayerNames()[0].name, "Runway");
    EXPECT_EQ(reader.LayerNames()[1].name, "Apron");
    Seen seen;
    reader.Walk(seen);
    ASSERT_EQ(seen.lines.size(), 3u);
    const struct {
        std::uint8_t layer;
        std::vector<std::pair<float, float>> points;
    } expected[] = {
        {0, {{0.0f, 0.0f}, {0.0f, 1.0f}}},
        {0, {{0.0f, 0.2f}, {-0.05f, 0.2f}}},
        {1, {{-0.1f, 0.0f}, {-0.1f, 0.5f}, {-0.3f, 0.5f}}},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seen.lines[i].first, expected[i].layer) << i;
        ASSERT_EQ(seen.lines[i].second.size(), expected[i].points.size()) << i;
        for (size_t k = 0; k < expected[i].points.size(); ++k) {
            EXPECT_NEAR(seen.lines[i].second[k].x, expected[i].points[k].first, 1e-6)
                << i << "/" << k;
            EXPECT_NEAR(seen.lines[i].second[k].y, expected[i].points[k].second, 1e-6)
                << i << "/" << k;
        }
    }
}

TEST_F(Drawport, AFailedConversionKeepsTheOlderDrawing) {
    std::ofstream(dir / "field.cad") << "older drawing";
    ASSERT_TRUE(drawtest::WriteDxf(dir / "field.dxf", {{"Runway", {{0, 0}, {1000, 0}}}}));
    EXPECT_EQ(Run((dir / "field.dxf").string(), "5 5   5 5", "0 0   0 1"), 3);
    std::ofstream(dir / "broken.dxf") << "not a drawing";
    std::ofstream(dir / "broken.cad") << "older drawing";
    EXPECT_EQ(Run((dir / "broken.dxf").string(), "0 0   1 1", "0 0   1 1"), 2);
    EXPECT_EQ(Run((dir / "field.dxf").string(), "0 0", "0 0   1 1"), 1);
    EXPECT_EQ(apx::testing::readFile(dir / "field.cad"), "older drawing");
    EXPECT_EQ(apx::testing::readFile(dir / "broken.cad"), "older drawing");
}

// A coordinate that is not a finite number, or one that no drawing coordinate holds once
// placed, refuses the drawing: a .cad of NaN lines is no drawing.
TEST_F(Drawport, ACoordinateThatIsNotAFiniteNumberRefusesTheDrawing) {
    for (const char* value : {"nan", "inf", "-1e300"}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(drawtest::WriteDxf(dir / "field.dxf", {{"Runway", {{0, 0}, {1000, 0}}},
                                                           {"Apron", {{0, 100}, {777.25, 100}}}}));
        std::string text = apx::testing::readFile(dir / "field.dxf");
        const std::size_t at = text.rfind("777.25");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, 6, value);
        std::ofstream(dir / "field.dxf", std::ios::trunc) << text;
        std::ofstream(dir / "field.cad") << "older drawing";
        EXPECT_EQ(Run((dir / "field.dxf").string(), "0 0   1000 0", "0 0   0 1"), 6);
        EXPECT_NE(
            Said().find(
                "drawport: " + (dir / "field.dxf").string() +
                " is damaged: a line of layer Apron has a coordinate that is not a finite number"),
            std::string::npos)
            << Said();
        EXPECT_EQ(apx::testing::readFile(dir / "field.cad"), "older drawing");
    }
}

// A drawing cut after a lone carriage return, or holding a NUL byte, made the drawing library
// read for ever: refused by name before it is read, and the older drawing kept.
TEST_F(Drawport, ACutOrNulHoldingDrawingIsRefusedByName) {
    const struct {
        const char* name;
        std::function<void(std::string&)> edit;
        std::string why;
    } cases[] = {
        {"ending in a lone carriage return",
         [](std::string& t) { t = t.substr(0, t.rfind("777.25")) + "1000.0\r"; },
         "it ends before its EOF"},
        {"cut after a value", [](std::string& t) { t = t.substr(0, t.rfind("777.25") + 7); },
         "it ends before its EOF"},
        {"a NUL inside a coordinate",
         [](std::string& t) { t.replace(t.rfind("777.25"), 6, std::string("77\0.25", 6)); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = WriteApron(c.edit);
        EXPECT_EQ(RunApron(), 2);
        const std::string why = !c.why.empty() ? c.why
                                               : "layer Apron holds a NUL byte (line " +
                                                     std::to_string(LineOf(text, "777.25")) + ")";
        EXPECT_EQ(Said(), Refusal(why));
        EXPECT_EQ(apx::testing::readFile(dir / "field.cad"), "older drawing");
    }
}

// Honest drawings as other programs save them: lines ended by CR LF or a carriage return
// alone, no line end after EOF, padding after it, a UTF-8 byte-order mark before the first
// pair. Each reads as its clean twin.
TEST_F(Drawport, DrawingsSavedWithOtherLineEndsOrPaddingAreRead) {
    WriteApron([](std::string&) {});
    ASSERT_EQ(RunApron(), 0) << Said();
    const std::string clean = apx::testing::readFile(dir / "field.cad");
    const auto replaceAll = [](std::string& t, const std::string& from, const std::string& to) {
        for (std::size_t at = t.find(from); at != std::string::npos;
             at = t.find(from, at + to.size()))
            t.replace(at, from.size(), to);
    };
    const struct {
        const char* name;
        std::function<void(std::string&)> edit;
    } cases[] = {
        {"CR LF", [&](std::string& t) { replaceAll(t, "\n", "\r\n"); }},
        {"CR alone", [&](std::string& t) { replaceAll(t, "\n", "\r"); }},
        {"no line end after EOF", [](std::string& t) { t.pop_back(); }},
        {"padding after EOF", [](std::string& t) { t += std::string("\0\0\x1a", 3); }},
        {"a byte-order mark", [](std::string& t) { t.insert(0, "\xEF\xBB\xBF"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteApron(c.edit);
        EXPECT_EQ(RunApron(), 0) << Said();
        apx::cad::CadReader reader;
        ASSERT_TRUE(reader.Load(dir / "field.cad"));
        Seen seen;
        reader.Walk(seen);
        ASSERT_EQ(seen.lines.size(), 2u);
        // 777.25 drawing units east is 0.77725 nmi north.
        EXPECT_NEAR(seen.lines[1].second.back().y, 0.77725, 1e-6);
        EXPECT_EQ(apx::testing::readFile(dir / "field.cad"), clean);
    }
}

// A binary drawing is not read: the refusal says so, not only that the file cannot be read.
TEST_F(Drawport, ABinaryDrawingIsRefusedAsBinary) {
    std::ofstream(dir / "field.dxf", std::ios::binary)
        << std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) << std::string("\0\x02SECTION\0", 10);
    std::ofstream(dir / "field.cad") << "older drawing";
    EXPECT_EQ(RunApron(), 2);
    EXPECT_EQ(Said(), "drawport: cannot read " + (dir / "field.dxf").string() +
                          ": it is a binary DXF drawing; binary drawings are not read, only "
                          "drawings saved as text (ASCII) DXF\n");
    EXPECT_EQ(apx::testing::readFile(dir / "field.cad"), "older drawing");
}

Seen Drawn(const fs::path& cad) {
    apx::cad::CadReader reader;
    EXPECT_TRUE(reader.Load(cad));
    Seen seen;
    reader.Walk(seen);
    return seen;
}

// `lines` lines, each half a unit long, on the layers Apron, Taxiway and Lights in turn.
std::string Plan(int lines) {
    const char* const layers[] = {"Apron", "Taxiway", "Lights"};
    std::string text;
    for (int i = 0; i < lines; ++i) text += DxfLine(layers[i % 3], i, 100 + i % 7, i + 0.5, 100);
    return text;
}

// The drawing library read no more than 10,000 entities of a block, with a warning only, and
// drew a block's entities on the layer of its INSERT: a plan of 20,000 lines kept in one block
// lost half of them, and its layers, under success. Each line is drawn on its layer, as the
// same lines are in the entities section.
TEST_F(Drawport, APlanKeptInOneBlockIsDrawnWhole) {
    ASSERT_EQ(RunText(DxfDrawing("", Plan(20000))), 0) << Said();
    const std::string inEntities = apx::testing::readFile(dir / "field.cad");
    ASSERT_EQ(
        RunText(DxfDrawing(DxfBlock("PLAN", Plan(20000)), DxfInsert("PLAN", "Plan", "1", "1"))), 0)
        << Said();
    EXPECT_EQ(Said(), "");
    apx::cad::CadReader reader;
    ASSERT_TRUE(reader.Load(dir / "field.cad"));
    ASSERT_EQ(reader.LayerNames().size(), 4u);
    EXPECT_EQ(reader.LayerNames()[1].name, "Apron");
    EXPECT_EQ(reader.LayerNames()[3].name, "Lights");
    EXPECT_EQ(Drawn(dir / "field.cad").lines.size(), 20001u) << "the runway and each line";
    EXPECT_EQ(apx::testing::readFile(dir / "field.cad"), inEntities);
}

// An INSERT in a block was counted with each copy of that block and once more on its own: an
// array of 6,400 polylines of 100 vertices inside a block inserted once was refused as more
// than any real drawing, while the same array among the entities was drawn. It is drawn whole,
// as the array among the entities is.
TEST_F(Drawport, AnArrayInABlockInsertedOnceIsDrawnWhole) {
    const std::string edge = DxfBlock("EDGE", DxfPolyline("0", 100));
    ASSERT_EQ(RunText(DxfDrawing(edge, DxfInsert("EDGE", "Lights", "80", "80"))), 0) << Said();
    const std::string inEntities = apx::testing::readFile(dir / "field.cad");
    ASSERT_EQ(RunText(DxfDrawing(edge + DxfBlock("FIELD", DxfInsert("EDGE", "Lights", "80", "80")),
                                 DxfInsert("FIELD", "Lights", "1", "1"))),
              0)
        << Said();
    EXPECT_EQ(Said(), "");
    EXPECT_EQ(Drawn(dir / "field.cad").lines.size(), 6401u) << "the runway and each copy's";
    EXPECT_EQ(apx::testing::readFile(dir / "field.cad"), inEntities);
}

// A block limit of the drawing library that is still reached (one set in the environment)
// ends the run naming the block: a part of a drawing is no drawing.
TEST_F(Drawport, ABlockTheLibraryReadsInPartIsRefusedByName) {
    struct Limit {
        Limit() { setenv("DXF_FEATURE_LIMIT_PER_BLOCK", "5", 1); }
        ~Limit() { unsetenv("DXF_FEATURE_LIMIT_PER_BLOCK"); }
    } limit;
    EXPECT_EQ(RunText(DxfDrawing(DxfBlock("PLAN", Plan(20)), DxfInsert("PLAN", "Plan", "1", "1"))),
              2);
    EXPECT_EQ(Said(), "drawport: cannot read " + (dir / "field.dxf").string() +
                          ": block 'PLAN' holds more entities than the drawing library reads of "
                          "a block (DXF_FEATURE_LIMIT_PER_BLOCK 5)\n");
    EXPECT_EQ(apx::testing::readFile(dir / "field.cad"), "older drawing");
}

std::string TooMany(const std::string& what) {
    return "layer Lights has " + what +
           " that would draw more than 1000000 vertices beyond what the drawing holds";
}

std::string InsertArray(const std::string& block, const std::string& columns,
                        const std::string& rows) {
    return "an INSERT of block '" + block + "' in " + columns + " columns and " + rows + " rows";
}

// Block copies asking far more than any drawing holds kept the drawing library drawing for
// hours: the drawing is refused as too large, naming the entity's layer and line, whatever the
// case of the names the library reads, however many vertices each copy draws (a long note's
// characters counted as the library spends on them, an INSERT's attributes with each copy),
// and whether the copies are asked at once or through blocks that draw blocks; a block that
// draws itself is damaged. Copies a drawing holds are drawn.
TEST_F(Drawport, BlockCopiesBeyondAnyRealDrawingAreRefusedByName) {
    const std::string lamp = DxfBlock("LAMP", DxfLine("0", 0, 0, 1, 0));
    // 900 copies of a 1000-vertex polyline (900,902 counted, and 14,400 for the copies kept
    // reading their block): drawn once they are within the bound, twice beyond it.
    const std::string edge = DxfBlock("EDGE", DxfPolyline("0", 1000));
    const std::string edges = DxfInsert("EDGE", "0", "30", "30");
    const std::string huge = DxfInsert("LAMP", "Lights", "32767", "32767");
    ExpectRefused({
        {"32767 x 32767 copies", DxfDrawing(lamp, huge),
         TooMany(InsertArray("LAMP", "32767", "32767")), "INSERT\n8\nLights"},
        {"a column count of 2147483647",
         DxfDrawing(lamp, DxfInsert("LAMP", "Lights", "2147483647", "1")),
         TooMany(InsertArray("LAMP", "2147483647", "1")), "INSERT\n8\nLights"},
        {"two copies of a block holding 30 x 30",
         DxfDrawing(edge + DxfBlock("FIELD", edges), DxfInsert("FIELD", "Lights", "2", "1")),
         TooMany(InsertArray("FIELD", "2", "1")), "INSERT\n8\nLights"},
        {"a lower-case insert",
         DxfDrawing(lamp, DxfInsert("LAMP", "Lights", "32767", "32767", "insert")),
         TooMany(InsertArray("LAMP", "32767", "32767")), "insert\n8\nLights"},
        {"an Insert", DxfDrawing(lamp, DxfInsert("LAMP", "Lights", "32767", "32767", "Insert")),
         TooMany(InsertArray("LAMP", "32767", "32767")), "Insert\n8\nLights"},
        {"a lower-case entities section", DxfDrawing(lamp, huge, "entities"),
         TooMany(InsertArray("LAMP", "32767", "32767")), "INSERT\n8\nLights"},
        {"copies after an end pair within the entities",
         DxfDrawing(lamp, DxfPairs({{0, "EOF"}}) + huge),
         TooMany(InsertArray("LAMP", "32767", "32767")), "INSERT\n8\nLights"},
        {"a 200 x 200 array of a 5000-vertex polyline",
         DxfDrawing(DxfBlock("EDGE", DxfPolyline("0", 5000)),
                    DxfInsert("EDGE", "Lights", "200", "200")),
         TooMany(InsertArray("EDGE", "200", "200")), "INSERT\n8\nLights"},
        {"an ENDBLK among the vertices of a block's 5000-vertex polyline in a 200 x 200 array",
         DxfDrawing(DxfBlock("EDGE", DxfVertexPolyline("0", 5000, DxfPairs({{0, "ENDBLK"}}))),
                    DxfInsert("EDGE", "Lights", "200", "200")),
         TooMany(InsertArray("EDGE", "200", "200")), "INSERT\n8\nLights"},
        {"1000 x 1000 circles",
         DxfDrawing(DxfBlock("RING", DxfCircle("0")), DxfInsert("RING", "Lights", "1000", "1000")),
         TooMany(InsertArray("RING", "1000", "1000")), "INSERT\n8\nLights"},
        {"a dimension drawing a block of 40 x 40",
         DxfDrawing(edge + DxfBlock("*D1", DxfInsert("EDGE", "0", "40", "40")),
                    DxfDimension("*D1", "Lights")),
         TooMany("a DIMENSION of block '*D1'"), "DIMENSION\n8\nLights"},
        {"a leader whose arrowhead is a block of 30 x 30",
         DxfDrawing(edge + DxfBlock("ARROW", edges, "1F"), DxfLeader("Lights", "1F")),
         TooMany("a LEADER drawing arrowhead blocks"), "LEADER\n8\nLights"},
        {"a 100 x 100 array of a 100,000-character note",
         DxfDrawing(DxfBlock("NOTE", DxfMText("0", 100000)),
                    DxfInsert("NOTE", "Lights", "100", "100")),
         TooMany(InsertArray("NOTE", "100", "100")), "INSERT\n8\nLights"},
        {"700 x 700 copies of a point with 10 attributes each",
         DxfDrawing(DxfBlock("DOT", DxfPairs({{0, "POINT"}, {8, "0"}, {10, "0.0"}, {20, "0.0"}})),
                    DxfAttributedInsert("DOT", "Lights", "700", "700", 10)),
         TooMany(InsertArray("DOT", "700", "700")), "INSERT\n8\nLights"},
        {"a block drawing itself",
         DxfDrawing(DxfBlock("SELF", DxfLine("0", 0, 0, 1, 0) + DxfInsert("SELF", "0", "1", "1")),
                    DxfInsert("SELF", "Lights", "1", "1")),
         "layer 0 has an INSERT of block 'SELF' that draws a block it lies in, a loop the "
         "drawing library leaves out",
         "INSERT\n8\n0\n2\nSELF", true},
    });
    // Copies a drawing holds: every copy is drawn.
    const struct {
        const char* name;
        std::string text;
        std::size_t lines;
    } drawn[] = {
        {"3 x 2 lamps at once", DxfDrawing(lamp, DxfInsert("LAMP", "Lights", "3", "2")), 7},
        {"two copies of a block of 3 x 2 lamps",
         DxfDrawing(lamp + DxfBlock("FIELD", DxfInsert("LAMP", "0", "3", "2")),
                    DxfInsert("FIELD", "Lights", "2", "1")),
         13},
        {"300 lamp posts of a circle and a polyline each",
         DxfDrawing(DxfBlock("POST", DxfCircle("0") + DxfPolyline("0", 4)),
                    DxfInsert("POST", "Lights", "20", "15")),
         601},
        {"100 framed notes of 2,000 characters",
         DxfDrawing(DxfBlock("NOTE", DxfMText("0", 2000) + DxfLine("0", 0, 0, 1, 0)),
                    DxfInsert("NOTE", "Lights", "10", "10")),
         101},
    };
    for (const auto& c : drawn) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunText(c.text), 0) << Said();
        EXPECT_EQ(Drawn(dir / "field.cad").lines.size(), c.lines) << "the runway and each copy's";
    }
}

// The drawing library reads entities up to the first ENDSEC or ENDBLK, in any case, that lies
// in no POLYLINE's vertices, and leaves out under success every entity after it: those of the
// entities section, of a later one, or of a block after an ENDBLK within it. Refused naming
// that pair and the first entity left out, with their lines, as is an entity of the blocks
// section outside its blocks; drawings it reads whole are drawn whole.
TEST_F(Drawport, EntitiesPastWhereTheLibraryStopsReadingAreRefusedByName) {
    const std::string apron = DxfLine("Apron", 0, 100, 500, 100);
    const std::string taxiway = DxfLine("Taxiway", 0, 200, 500, 200);
    const std::string lamp = DxfBlock("LAMP", DxfLine("Lights", 0, 0, 1, 0));
    const struct {
        const char* name;
        std::string text;
        std::string reading;  // what the library stops reading
        std::string stop;     // the pair where it stops, as written
    } refused[] = {
        {"an ENDBLK within the entities",
         DxfDrawing(lamp, apron + DxfPairs({{0, "ENDBLK"}}) + taxiway), "its entities", "ENDBLK"},
        {"a lower-case endblk within the entities",
         DxfDrawing("", apron + DxfPairs({{0, "endblk"}}) + taxiway), "its entities", "endblk"},
        {"an EndSec within the entities",
         DxfDrawing("", apron + DxfPairs({{0, "EndSec"}}) + taxiway), "its entities", "EndSec"},
        {"a second entities section",
         DxfDrawing("",
                    apron + DxfPairs({{0, "EndSec"}, {0, "SECTION"}, {2, "ENTITIES"}}) + taxiway),
         "its entities", "EndSec"},
        {"an endblk within a block",
         DxfDrawing(
             DxfBlock("LAMP", DxfLine("Lights", 0, 0, 1, 0) + DxfPairs({{0, "endblk"}}) + taxiway),
             DxfInsert("LAMP", "Lights", "1", "1")),
         "block 'LAMP'", "endblk"},
        {"a line after the last block",
         DxfDrawing(DxfBlock("POST", DxfLine("Lights", 0, 0, 0, 1)) + lamp + taxiway,
                    DxfInsert("LAMP", "Lights", "1", "1") + DxfInsert("POST", "Lights", "1", "1")),
         "block 'LAMP'", "ENDBLK"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunText(c.text), 2);
        EXPECT_EQ(Said(), Refusal("the drawing library stops reading " + c.reading + " at the " +
                                  c.stop + " of line " + std::to_string(LineOf(c.text, c.stop)) +
                                  " and leaves out the LINE of layer Taxiway after it (line " +
                                  std::to_string(LineOf(c.text, "LINE\n8\nTaxiway")) + ")"));
        EXPECT_EQ(apx::testing::readFile(dir / "field.cad"), "older drawing");
    }
    // Nor does it read an entity of the blocks section before its first block.
    const std::string early = DxfDrawing(taxiway + lamp, DxfInsert("LAMP", "Lights", "1", "1"));
    EXPECT_EQ(RunText(early), 2);
    EXPECT_EQ(Said(), Refusal("the drawing library reads no entity of the blocks section outside "
                              "its blocks and leaves out the LINE of layer Taxiway (line " +
                              std::to_string(LineOf(early, "LINE\n8\nTaxiway")) + ")"));
    EXPECT_EQ(apx::testing::readFile(dir / "field.cad"), "older drawing");
    // An objects section after the entities draws nothing.
    const auto withObjects = [](const std::string& text) {
        return WithObjects(text,
                           DxfPairs({{0, "DICTIONARY"}, {5, "C"}, {0, "DICTIONARY"}, {5, "D"}}));
    };
    const struct {
        const char* name;
        std::string text;
        std::size_t lines;
    } drawn[] = {
        {"blocks of lines and polylines, one drawing another, drawn once and twice",
         withObjects(DxfDrawing(
             lamp + DxfBlock("POST", DxfVertexPolyline("0", 3) + DxfLine("Lights", 0, 0, 0, 1) +
                                         DxfInsert("LAMP", "0", "1", "1")),
             DxfInsert("LAMP", "Lights", "1", "1") + DxfInsert("POST", "Lights", "2", "1") +
                 DxfVertexPolyline("Apron", 4) + taxiway)),
         1 + 1 + 2 * 3 + 1 + 1},
        {"an ENDBLK among a polyline's vertices, which the library passes over",
         DxfDrawing(lamp, DxfVertexPolyline("Apron", 3, DxfPairs({{0, "ENDBLK"}})) + taxiway), 3},
        {"an EndSec among the vertices of a block's polyline",
         DxfDrawing(
             DxfBlock("POST", DxfVertexPolyline("0", 3, DxfPairs({{0, "EndSec"}})) + taxiway),
             DxfInsert("POST", "Lights", "1", "1")),
         3},
    };
    for (const auto& c : drawn) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunText(c.text), 0) << Said();
        EXPECT_EQ(Said(), "");
        EXPECT_EQ(Drawn(dir / "field.cad").lines.size(), c.lines) << "the runway and each line";
    }
}

// A drawing as the program's own DXF export writes it: its tables, CR LF line ends, polylines
// VERTEX by VERTEX up to their SEQEND, one with bulges, texts. Every line is drawn on its layer.
TEST_F(Drawport, TheProgramsOwnDxfExportIsDrawnWhole) {
    graph::output::DxfWriter out;
    ASSERT_TRUE(out.Open(dir / "field.dxf"));
    out.WriteHeader();
    out.BeginTables();
    out.BeginTable("LAYER");
    out.WriteGroupInt(70, 4);
    out.WriteDefaultLayer();
    out.WriteLayer("RUNWAY", 1);
    out.WriteLayer("TRACK_P_DEP_09", 3);
    out.WriteLayer("GRID_NORTH", 5);
    out.EndTable();
    out.WriteStyleTable();
    out.WriteViewTable();
    out.WriteUcsTable();
    out.WriteAppIdTable();
    out.WriteDimStyleTable();
    out.EndSection();
    out.BeginEntities();
    // Drawn in thousands: the runway runs from 0,0 to 1000,0.
    const float factor = 1000;
    out.Polyline("RUNWAY", {{0, 0}, {1, 0}}, -1, factor);
    out.Text("RUNWAY", 0, 0, "09", -1, factor);
    out.BulgePolyline("TRACK_P_DEP_09", {{1, 0, 0.5F}, {2, 1}, {3, 1}}, -1, factor);
    out.Line("GRID_NORTH", 0, 1, 3, 1, 5, factor);
    out.PointSymbol("GRID_NORTH", 1, 1, -1, factor);
    out.Text("GRID_NORTH", 1, 1, "NORTH", -1, factor);
    out.EndSection();
    out.WriteEof();
    ASSERT_TRUE(out.Close());
    std::ofstream(dir / "field.cad", std::ios::trunc) << "older drawing";

    ASSERT_EQ(RunApron(), 0) << Said();
    EXPECT_EQ(Said(), "");
    apx::cad::CadReader reader;
    ASSERT_TRUE(reader.Load(dir / "field.cad"));
    ASSERT_EQ(reader.LayerNames().size(), 3u);
    EXPECT_EQ(reader.LayerNames()[0].name, "RUNWAY");
    EXPECT_EQ(reader.LayerNames()[1].name, "TRACK_P_DEP_09");
    EXPECT_EQ(reader.LayerNames()[2].name, "GRID_NORTH");
    Seen seen;
    reader.Walk(seen);
    ASSERT_EQ(seen.lines.size(), 4u) << "the runway, the track, the grid line and its symbol";
    const std::uint8_t layers[] = {0, 1, 2, 2};
    for (std::size_t i = 0; i < seen.lines.size(); ++i) EXPECT_EQ(seen.lines[i].first, layers[i]);
    // The runway is 1 nmi north; the symbol a closed square.
    EXPECT_NEAR(seen.lines[0].second.back().y, 1.0, 1e-6);
    EXPECT_EQ(seen.lines[3].second.size(), 5u);
}

// The drawing library leaves out an ARC whose angles are no number or span more than a turn,
// under success: refused as a coordinate that is no finite number is. Arcs of any honest
// angles are drawn.
TEST_F(Drawport, AnArcWhoseAnglesDrawNoArcIsRefused) {
    for (const auto& [start, end] : std::vector<std::pair<std::string, std::string>>{
             {"nan", "90"}, {"0", "inf"}, {"1e300", "90"}}) {
        SCOPED_TRACE(start + " to " + end);
        const std::string text = DxfDrawing("", DxfArc("Apron", start, end));
        EXPECT_EQ(RunText(text), 6);
        EXPECT_EQ(Said(), Refusal("layer Apron has an ARC whose angles, '" + start + "' and '" +
                                  end + "', draw no arc (line " +
                                  std::to_string(LineOf(text, "ARC\n8\nApron")) + ")"));
        EXPECT_EQ(apx::testing::readFile(dir / "field.cad"), "older drawing");
    }
    // Its 100 units are 0.1 nmi in the study, about the origin.
    for (const auto& [start, end] :
         std::vector<std::pair<std::string, std::string>>{{"0", "90"}, {"350", "10"}}) {
        SCOPED_TRACE(start + " to " + end);
        ASSERT_EQ(RunText(DxfDrawing("", DxfArc("Apron", start, end))), 0) << Said();
        const Seen seen = Drawn(dir / "field.cad");
        ASSERT_EQ(seen.lines.size(), 2u);
        EXPECT_GT(seen.lines[1].second.size(), 2u);
        for (const apx::cad::CadVertex& v : seen.lines[1].second)
            EXPECT_NEAR(std::hypot(v.x, v.y), 0.1, 1e-6);
    }
}

// The drawing library reads a value that is no number as 0, or as far as it is one, and
// passes over a group code that is no number: each is refused, naming the layer.
TEST_F(Drawport, AValueThatIsNoNumberIsRefusedNamingTheLayer) {
    for (const char* value : {"abc", "", "1000abc", "1.0e3.5"}) {
        SCOPED_TRACE(value);
        const std::string text =
            WriteApron([&](std::string& t) { t.replace(t.rfind("777.25"), 6, value); });
        EXPECT_EQ(RunApron(), 6);
        const int line = LineOf(text, "777.25");
        EXPECT_EQ(Said(), Refusal("layer Apron has a value that is not a number, '" +
                                  std::string(value) + "' (line " + std::to_string(line) + ")"));
        EXPECT_EQ(apx::testing::readFile(dir / "field.cad"), "older drawing");
    }
    const std::string text =
        WriteApron([](std::string& t) { t.replace(t.rfind(" 10\n777.25"), 3, "nan"); });
    EXPECT_EQ(RunApron(), 6);
    EXPECT_EQ(Said(), Refusal("layer Apron has a group code that is not a number, 'nan' (line " +
                              std::to_string(LineOf(text, " 10\n777.25")) + ")"));
    EXPECT_EQ(apx::testing::readFile(dir / "field.cad"), "older drawing");
}

// The polylines drawn on layer `name` of a .cad.
std::vector<std::vector<apx::cad::CadVertex>> LayerLines(const fs::path& cad,
                                                         const std::string& name) {
    apx::cad::CadReader reader;
    EXPECT_TRUE(reader.Load(cad));
    std::vector<std::vector<apx::cad::CadVertex>> lines;
    for (const apx::cad::CadLayerName& layer : reader.LayerNames()) {
        if (layer.name != name) continue;
        Seen seen;
        reader.Walk(seen);
        for (auto& [number, vertices] : seen.lines)
            if (number == layer.number) lines.push_back(std::move(vertices));
    }
    return lines;
}

// The drawing library fails on an entity it cannot read, leaves it out and reads on: a
// warning after the failure (an INSERT of an empty block) hid it, and an honest drawing lost
// its spline saved with fit points only, or a block the lines after a damaged array, under
// success. A failure ends the run naming the entity and its line, however the library goes on;
// a warning alone does not, and a spline saved with its control points is drawn.
TEST_F(Drawport, AnEntityTheLibraryCannotReadEndsTheRunWhateverFollows) {
    const std::string blocks = DxfBlock("EMPTY", "") + DxfBlock("LAMP", DxfLine("0", 0, 0, 1, 0));
    const std::string emptyInsert = DxfInsert("EMPTY", "Apron", "1", "1");
    const struct {
        const char* name;
        std::string text;
        std::string entity;  // the text of the entity named
        std::string named;   // as the message names it
    } refused[] = {
        {"a spline of fit points only",
         DxfDrawing(blocks,
                    DxfSpline("Plan", true) + DxfLine("Apron", 0, 100, 500, 100) + emptyInsert),
         "SPLINE\n5\n2F\n100\nAcDbEntity\n8\nPlan", "the SPLINE of layer Plan"},
        {"an array of no rows among a block's 600 lines",
         DxfDrawing(blocks + DxfBlock("PLAN", Plan(300) + DxfInsert("LAMP", "Lights", "3", "0") +
                                                  Plan(300)),
                    DxfInsert("PLAN", "Plan", "1", "1") + emptyInsert),
         "INSERT\n8\nLights", "the INSERT of layer Lights"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunText(c.text), 2);
        const std::string told = "drawport: cannot read " + (dir / "field.dxf").string() +
                                 ": the drawing library cannot read " + c.named + " (line " +
                                 std::to_string(LineOf(c.text, c.entity)) + ")\n";
        EXPECT_TRUE(Said().ends_with(told)) << Said();
        EXPECT_EQ(Said().find("ogrdxf"), std::string::npos) << "the library's own source line";
        EXPECT_EQ(apx::testing::readFile(dir / "field.cad"), "older drawing");
    }
    ASSERT_EQ(RunText(DxfDrawing(blocks, DxfSpline("Plan", false) + emptyInsert)), 0) << Said();
    // A clamped spline runs from its first control point to its last: the origin, and 100
    // units east, 0.1 nmi north in the study.
    const auto spline = LayerLines(dir / "field.cad", "Plan");
    ASSERT_EQ(spline.size(), 1u);
    ASSERT_GT(spline[0].size(), 4u);
    EXPECT_NEAR(spline[0].front().x, 0.0, 1e-6);
    EXPECT_NEAR(spline[0].front().y, 0.0, 1e-6);
    EXPECT_NEAR(spline[0].back().x, 0.0, 1e-6);
    EXPECT_NEAR(spline[0].back().y, 0.1, 1e-6);
    // The library names no line when an LWPOLYLINE holds more vertices than its count: such
    // a polyline is refused by name before the drawing is read.
    const std::string extra = DxfDrawing("", DxfPairs({{0, "LWPOLYLINE"},
                                                       {8, "Apron"},
                                                       {90, "2"},
                                                       {70, "0"},
                                                       {10, "0.0"},
                                                       {20, "0.0"},
                                                       {10, "100.0"},
                                                       {20, "0.0"},
                                                       {10, "200.0"},
                                                       {20, "50.0"}}));
    EXPECT_EQ(RunText(extra), 2);
    EXPECT_EQ(Said(), Refusal("layer Apron has an LWPOLYLINE of more vertices than its count, '2', "
                              "which the drawing library cannot read (line " +
                              std::to_string(LineOf(extra, "LWPOLYLINE")) + ")"));
    EXPECT_EQ(apx::testing::readFile(dir / "field.cad"), "older drawing");
}

// The drawing library leaves out, under success, an ELLIPSE or a HATCH arc edge whose angles
// are no number or span more than a turn, and the vertex before a bulge that is no finite
// number: each is refused by entity and line, as an ARC's angles are. Honest ones are drawn.
TEST_F(Drawport, CurvesTheLibraryLeavesOutAreRefusedByEntityAndLine) {
    const struct {
        const char* name;
        std::string entity;
        std::string at;   // the text of the entity named
        std::string why;  // after "layer Apron has "
    } refused[] = {
        {"an ellipse from nan", DxfEllipse("Apron", "nan", "6.283185307179586"), "ELLIPSE",
         "an ELLIPSE whose parameters, 'nan' and '6.283185307179586', draw no ellipse"},
        {"an ellipse to inf", DxfEllipse("Apron", "0.0", "inf"), "ELLIPSE",
         "an ELLIPSE whose parameters, '0.0' and 'inf', draw no ellipse"},
        {"an ellipse of 100 radians", DxfEllipse("Apron", "0.0", "100"), "ELLIPSE",
         "an ELLIPSE whose parameters, '0.0' and '100', draw no ellipse"},
        {"a hatch arc edge from nan", DxfHatchArc("Apron", "nan", "180.0"), "HATCH",
         "a HATCH whose arc edge angles, 'nan' and '180.0', draw no arc"},
        {"a hatch arc edge to inf", DxfHatchArc("Apron", "0.0", "inf"), "HATCH",
         "a HATCH whose arc edge angles, '0.0' and 'inf', draw no arc"},
        {"an LWPOLYLINE bulge of nan", DxfBulge("LWPOLYLINE", "Apron", "nan"), "LWPOLYLINE",
         "an LWPOLYLINE whose bulge, 'nan', is not a finite number"},
        {"an LWPOLYLINE bulge of inf", DxfBulge("LWPOLYLINE", "Apron", "-inf"), "LWPOLYLINE",
         "an LWPOLYLINE whose bulge, '-inf', is not a finite number"},
        {"a VERTEX bulge of nan", DxfBulge("POLYLINE", "Apron", "nan"), "VERTEX\n8\nApron\n10\n0.0",
         "a VERTEX whose bulge, 'nan', is not a finite number"},
        {"a hatch boundary bulge of inf", DxfBulge("HATCH", "Apron", "inf"), "HATCH",
         "a HATCH whose bulge, 'inf', is not a finite number"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const std::string text = DxfDrawing("", DxfLine("Apron", 0, 100, 500, 100) + c.entity);
        EXPECT_EQ(RunText(text), 6);
        EXPECT_EQ(Said(), Refusal("layer Apron has " + c.why + " (line " +
                                  std::to_string(LineOf(text, c.at)) + ")"));
        EXPECT_EQ(apx::testing::readFile(dir / "field.cad"), "older drawing");
    }
    // Drawing units are 1/1000 nmi turned a quarter to the left: (x, y) is (-y, x) / 1000.
    ASSERT_EQ(RunText(DxfDrawing("", DxfEllipse("Ellipse", "0.0", "6.283185307179586") +
                                         DxfHatchArc("Hatch", "0.0", "180.0") +
                                         DxfBulge("LWPOLYLINE", "Bulge", "1.0") +
                                         DxfBulge("POLYLINE", "VertexBulge", "1.0"))),
              0)
        << Said();
    // The ellipse: (x / 100)^2 + (y / 50)^2 = 1.
    const auto ellipse = LayerLines(dir / "field.cad", "Ellipse");
    ASSERT_EQ(ellipse.size(), 1u);
    ASSERT_GT(ellipse[0].size(), 20u);
    for (const apx::cad::CadVertex& v : ellipse[0])
        EXPECT_NEAR(std::pow(v.y / 0.1, 2) + std::pow(v.x / 0.05, 2), 1.0, 1e-4);
    // The half disc: its edge on the runway's line or 0.1 nmi from the origin, reaching west of
    // it to within the library's arc step of 4 degrees.
    const auto hatch = LayerLines(dir / "field.cad", "Hatch");
    ASSERT_EQ(hatch.size(), 1u);
    float west = 0;
    for (const apx::cad::CadVertex& v : hatch[0]) {
        EXPECT_TRUE(std::fabs(v.x) < 1e-6 || std::fabs(std::hypot(v.x, v.y) - 0.1) < 1e-6);
        west = std::min(west, v.x);
    }
    EXPECT_LT(west, -0.1 * std::cos(2 * std::numbers::pi / 180));
    // A bulge of 1 is a half circle: 0.05 nmi from the middle of its chord.
    for (const char* layer : {"Bulge", "VertexBulge"}) {
        SCOPED_TRACE(layer);
        const auto bulge = LayerLines(dir / "field.cad", layer);
        ASSERT_EQ(bulge.size(), 1u);
        ASSERT_GT(bulge[0].size(), 4u);
        for (const apx::cad::CadVertex& v : bulge[0])
            EXPECT_NEAR(std::hypot(v.x, v.y - 0.05), 0.05, 1e-6);
    }
}

// The drawing library draws 129 blocks one within another and leaves out, with a warning
// only, a block nested deeper: such an INSERT is refused naming it; 129 are drawn whole.
TEST_F(Drawport, BlocksNestedDeeperThanTheLibraryDrawsAreRefusedByName) {
    const std::string deep = DxfDrawing(DxfNestedBlocks(130), DxfInsert("B1", "Lights", "1", "1"));
    EXPECT_EQ(RunText(deep), 2);
    EXPECT_EQ(Said(), Refusal("layer Lights has an INSERT of block 'B1' whose blocks nest 130 "
                              "deep, deeper than the 129 the drawing library draws (line " +
                              std::to_string(LineOf(deep, "INSERT\n8\nLights")) + ")"));
    EXPECT_EQ(apx::testing::readFile(dir / "field.cad"), "older drawing");
    ASSERT_EQ(RunText(DxfDrawing(DxfNestedBlocks(129), DxfInsert("B1", "Lights", "1", "1"))), 0)
        << Said();
    EXPECT_EQ(Drawn(dir / "field.cad").lines.size(), 130u) << "the runway and each block's line";
}

// A block the drawing never draws is no allowance for copies: a drawing holding an unused
// symbol of 40,000 circles let a 1500 x 1500 array of a one-point block draw for minutes. Its
// copies are as many as without the symbol, and refused as fast.
TEST_F(Drawport, AnUnusedBlockIsNoAllowanceForCopies) {
    std::string circles;
    for (int i = 0; i < 40000; ++i) circles += DxfCircle("0");
    const std::string text = DxfDrawing(
        DxfBlock("SYMBOL", circles) +
            DxfBlock("DOT", DxfPairs({{0, "POINT"}, {8, "0"}, {10, "0.0"}, {20, "0.0"}})),
        DxfInsert("DOT", "Lights", "1500", "1500"));
    EXPECT_EQ(RunText(text), 2);
    EXPECT_EQ(Said(), TooLarge(TooMany(InsertArray("DOT", "1500", "1500")) + " (line " +
                               std::to_string(LineOf(text, "INSERT\n8\nLights")) + ")"));
    EXPECT_EQ(apx::testing::readFile(dir / "field.cad"), "older drawing");
}

// Reading a block, drawn or not, the drawing library keeps a feature for each copy an INSERT
// in it asks: a drawing of a few hundred bytes whose unused block holds a 3000 x 3000 array
// read for minutes until memory ran out, and a 700 x 700 array of a point in a block drawn
// once cost many times its twin among the entities. Each, and 700 rows of 700 points in a block
// drawn once, is refused as too large by name before the library reads it.
TEST_F(Drawport, ArraysTheLibraryKeepsReadingABlockAreRefusedByName) {
    const std::string dot =
        DxfBlock("DOT", DxfPairs({{0, "POINT"}, {8, "0"}, {10, "0.0"}, {20, "0.0"}}));
    const std::string kept =
        " in block 'FIELD' whose copies the drawing library keeps as it reads that block, drawn "
        "or not, costing more than 1000000 vertices beyond what the drawing holds";
    ExpectRefused({
        {"3000 x 3000 in a block nothing draws",
         DxfDrawing(dot + DxfBlock("FIELD", DxfInsert("DOT", "Lights", "3000", "3000")), ""),
         "layer Lights has " + InsertArray("DOT", "3000", "3000") + kept, "INSERT\n8\nLights"},
        {"700 x 700 in a block drawn once",
         DxfDrawing(dot + DxfBlock("FIELD", DxfInsert("DOT", "Lights", "700", "700")),
                    DxfInsert("FIELD", "Apron", "1", "1")),
         "layer Lights has " + InsertArray("DOT", "700", "700") + kept, "INSERT\n8\nLights"},
        {"700 rows of 700 in a block drawn once",
         DxfDrawing(dot + DxfBlock("ROW", DxfInsert("DOT", "0", "700", "1")) +
                        DxfBlock("FIELD", DxfInsert("ROW", "0", "1", "700")),
                    DxfInsert("FIELD", "Lights", "1", "1")),
         TooMany(InsertArray("FIELD", "1", "1")), "INSERT\n8\nLights"},
    });
}

// A CAD program tags a dynamic block with its representation, a handle of the block in the
// objects section; every DIMENSION counted the block as two of its arrowheads, and a drawing
// of 300 dimensions was refused as more than any real drawing. Arrowheads are the blocks a
// dimension style or the entity's own overrides name: the drawing is drawn whole.
TEST_F(Drawport, DimensionsBesideADynamicBlockAreDrawnWhole) {
    std::string blocks = DxfBlock("STAND", DxfPolyline("0", 5000), "2A");
    std::string dimensions;
    for (int i = 1; i <= 300; ++i) {
        const std::string name = "*D" + std::to_string(i);
        blocks += DxfBlock(name, DxfLine("0", i, 0, i, 10) + DxfLine("0", i, 10, i + 1, 10));
        dimensions += DxfDimension(name, "Dims", "STANDARD");
    }
    const std::string text = WithObjects(
        WithTables(DxfDrawing(blocks, DxfInsert("STAND", "Stands", "1", "1") + dimensions),
                   DxfDimStyleTable("STANDARD", {})),
        DxfPairs({{0, "ACDB_BLOCKREPRESENTATION_DATA"},
                  {5, "1A0"},
                  {330, "19F"},
                  {100, "ACDB_BLOCKREPRESENTATION_DATA"},
                  {70, "1"},
                  {340, "2A"}}));
    ASSERT_EQ(RunText(text), 0) << Said();
    EXPECT_EQ(Drawn(dir / "field.cad").lines.size(), 1u + 1 + 300 * 2)
        << "the runway, the stand and each dimension's two lines";
}

// Each layer's polylines and their vertices, by the layer's name.
using LayerCounts = std::map<std::string, std::pair<std::size_t, std::size_t>>;

LayerCounts CountLayers(const fs::path& cad) {
    apx::cad::CadReader reader;
    EXPECT_TRUE(reader.Load(cad));
    std::map<std::uint8_t, std::string> names;
    for (const apx::cad::CadLayerName& layer : reader.LayerNames())
        names[layer.number] = layer.name;
    Seen seen;
    reader.Walk(seen);
    LayerCounts counts;
    for (const auto& [number, vertices] : seen.lines) {
        auto& [polylines, drawn] = counts[names[number]];
        ++polylines;
        drawn += vertices.size();
    }
    return counts;
}

// Plans of many small symbols in blocks drawn by blocks were refused as more than any real
// drawing, each drawn copy of an INSERT in a block counted as a feature the library keeps beside
// what it draws, though the library lets it go at once. They are drawn whole, every vertex the
// library makes: a car park of 44 lots of 20 rows of 50 stalls, a stall a closed four-corner
// polyline (drawn with its first vertex again at its end: 5) and a wheel-stop line (2), is
// 44,000 x 7 = 308,000 vertices; 200 verges of 250 trees of a closed twelve-corner polyline
// (13) are 50,000 x 13 = 650,000; the runway line is 2 more. Placed one INSERT a copy instead of
// in arrays they draw the same; 200 verge blocks of their own keep 50,000 features of their
// trees' INSERTs as the library reads them, within what their 3.4 MB of text allows.
TEST_F(Drawport, PlansOfManySmallSymbolsAreDrawnWhole) {
    const struct {
        const char* name;
        std::string text;
        LayerCounts counts;
    } plans[] = {
        {"a car park of 44 x 20 x 50 stalls",
         DxfDrawing(DxfCarParkBlocks(), DxfInsert("LOT", "Parking", "44", "1")),
         {{"Runway", {1, 2}}, {"Stalls", {44000, 220000}}, {"WheelStops", {44000, 88000}}}},
        {"200 verges of 250 trees",
         DxfDrawing(DxfVergeBlocks(), DxfVerges(200)),
         {{"Runway", {1, 2}}, {"Trees", {50000, 650000}}}},
        {"the car park, every lot, row and stall placed one by one",
         DxfDrawing(DxfCarParkBlocksOneByOne(), DxfInsertsOneByOne("LOT", "Parking", 44)),
         {{"Runway", {1, 2}}, {"Stalls", {44000, 220000}}, {"WheelStops", {44000, 88000}}}},
        {"200 verge blocks of their own, each tree placed one by one",
         DxfDrawing(DxfDistinctVergeBlocks(200), DxfDistinctVerges(200)),
         {{"Runway", {1, 2}}, {"Trees", {50000, 650000}}}},
    };
    for (const auto& c : plans) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunText(c.text), 0) << Said();
        EXPECT_EQ(Said(), "");
        EXPECT_EQ(CountLayers(dir / "field.cad"), c.counts);
    }
}

}  // namespace
