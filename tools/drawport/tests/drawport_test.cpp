// drawport run as the DXF processor runs it: a drawing placed by its runway's two ends, one
// polyline per line on the layer it was drawn on, and failures that keep an older drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apx/import/cad/cad_reader.h"
#include "platform/base/process.h"
#include "platform/base/testing/temp_dir.h"
#include "tools/drawport/tests/dxf_fixture.h"

namespace fs = std::filesystem;

namespace {

struct Seen : apx::cad::CadVisitor {
    void Polyline(std::uint8_t layer, const std::vector<apx::cad::CadVertex>& vertices,
                  const std::vector<float>&) override {
        lines.push_back({layer, vertices});
    }
    std::vector<std::pair<std::uint8_t, std::vector<apx::cad::CadVertex>>> lines;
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
        return apx::platform::runProgram(fs::path(APX_BIN_DIR) / "drawport", {"drawport.cfg"},
                                         options);
    }
    std::string Said() const { return apx::testing::readFile(dir / "drawport.err"); }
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

}  // namespace
