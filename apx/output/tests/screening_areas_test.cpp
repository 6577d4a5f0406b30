// The screening areas of an ambient screening output: the scenario's boundary and the squares
// around its positive screening points as a polyline text, merged along rows, and the layer
// file made from it; and a screening output prepared from the Output menu.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apx/cases/case_fields.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/values/apx_map.h"
#include "apx/output/contour_output.h"
#include "apx/output/convertor.h"
#include "apx/output/output_preprocessor.h"
#include "apx/run/run_manager.h"
#include "output_test_support.h"

namespace outputtest::screeningtest {
namespace {

namespace fs = std::filesystem;
using apx::output::ContourOutputBuilder;
using apx::output::Convertor;
using apx::output::CTOutputSetup;

// A screening point as the tests give it; Points turns its position into latitude and longitude
// through the study map before writing it to the tables.
struct Point {
    std::string id;
    double x, y;  // nautical miles from the study origin
};

// A block of the polyline text: its layer name and its points (x, y).
struct Block {
    std::string layer;
    std::vector<std::pair<double, double>> points;
};

// Splits the polyline text into blocks: a line starting with "LAYER " opens a block named by the
// rest of the line, and any line before the first such line is dropped because there is no block
// to hold it.
std::vector<Block> ReadBlocks(const fs::path& path) {
    std::vector<Block> blocks;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("LAYER ", 0) == 0) {
            blocks.push_back({line.substr(6), {}});
            continue;
        }
        double north = 0, east = 0;
        // The text gives north before east, so the pair is stored swapped to read as (x, y), the
        // order BoxPoints and the expectations use.
        std::istringstream(line) >> north >> east;
        if (!blocks.empty()) blocks.back().points.emplace_back(east, north);
    }
    return blocks;
}

// The whole file as one string; a file that cannot be opened reads as empty.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The closed box from (left, bottom) to (right, top), as the text writes it.
std::vector<std::pair<double, double>> BoxPoints(double left, double bottom, double right,
                                                 double top) {
    // Starts at the bottom-left corner, goes counterclockwise and repeats the first point, giving
    // five points; BoxPoints(-0.25, -0.25, 0.25, 0.25) is the half-mile square centred on the
    // origin.
    return {{left, bottom}, {right, bottom}, {right, top}, {left, top}, {left, bottom}};
}

// Point counts must match exactly before any coordinate is compared, then each coordinate must be
// within 0.001 nautical miles; failures name the layer and the point index.
void ExpectPoints(const Block& block, const std::vector<std::pair<double, double>>& expected) {
    ASSERT_EQ(block.points.size(), expected.size()) << block.layer;
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(block.points[k].first, expected[k].first, 1e-3)
            << block.layer << " point " << k;
        EXPECT_NEAR(block.points[k].second, expected[k].second, 1e-3)
            << block.layer << " point " << k;
    }
}

// Each test gets a study with a screening scenario SCRN, one case CASE1 and one output record
// OUTS, and a boundary that is a 10-mile square.
class ScreeningAreas : public DemoStudyTest {
protected:
    void SetUp() override {
        AddScenario("SCRN", "SCREEN", {{"CASE1", 100.0, 1.0}});
        // SCRN reuses SCEN1's grid table, and gets a runway and track file and an empty CASE1
        // folder for the results table.
        fs::copy_file(Study() / "SCEN1" / "grid.dbf", Study() / "SCRN" / "grid.dbf");
        WriteFile(Study() / "SCRN" / "_rwy_trk.bin", "runways and tracks");
        fs::create_directories(Study() / "SCRN" / "CASE1");
        // The output table holds one record, OUTS, which names SCRN as its scenario; Output()
        // returns this record.
        WriteTable(Study() / "output.dbf", "output.dbf",
                   {{std::string("OUTS"), std::string("SCREEN"), std::string("S"),
                     std::string("SCRN"), std::string("-NONE-"), std::string("-NONE-"),
                     std::string("-NONE-"), std::string("-NONE-"), 55.0, 85.0, 5.0}});
        fs::create_directories(Study() / "OUTS");
        ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
        // Record keys are 40 characters wide: "SCRN" plus 36 spaces.
        auto* scenario = dynamic_cast<apx::cases::CScenario*>(
            Scenarios()->FindRecord(CString(("SCRN" + std::string(36, ' ')).c_str())));
        ASSERT_NE(scenario, nullptr);
        // Only the in-memory record is changed, to an ambient screening run with a contour, a last
        // run and a duration.
        scenario->runType = apx::run::kAmbientScreening;
        scenario->contour = 1;
        scenario->lastRun = "01-Jan-24 00:00";
        scenario->duration = "0000:01:05";
        // Vertices from (-5, -5) to (5, 5), which ExpectBoundaryBlocks looks for in the first
        // three layers of the text.
        Boundary({{-5, -5}, {5, -5}, {5, 5}, {-5, 5}, {-5, -5}});
    }

    static void WriteFile(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    // Writes a comment line and one layer named outline, with each vertex turned from miles into
    // "lat, lon"; shiftNmi moves every vertex east by that many miles, and fifteen digits keep the
    // round trip back to miles within ExpectPoints' tolerance.
    void Boundary(const std::vector<std::pair<double, double>>& vertices, double shiftNmi = 0.0) {
        std::ofstream out(Study() / "SCRN" / "boundary.txt");
        out.precision(15);
        out << "# boundary\nLAYER outline\n";
        for (const auto& [x, y] : vertices) {
            double lat = 0, lon = 0;
            apx::core::StudyMap().XYToLatLong(x + shiftNmi, y, &lat, &lon, false);
            out << lat << ", " << lon << "\n";
        }
    }
    // The screening points and which of them the case found above the ambient.
    void Points(const std::vector<Point>& points, const std::vector<std::string>& positive) {
        // Locations go to the study's scr_pts.dbf as (id, lat, lon), and results go to CASE1's
        // scr_nois.dbf as (id, Y or N), both in the order the points are given.
        std::vector<Row> locations, results;
        for (const Point& p : points) {
            double lat = 0, lon = 0;
            apx::core::StudyMap().XYToLatLong(p.x, p.y, &lat, &lon, false);
            locations.push_back({p.id, lat, lon});
        }
        for (const Point& p : points) {
            // Identifiers are matched exactly; a point not listed in positive is written as N.
            const bool above = std::find(positive.begin(), positive.end(), p.id) != positive.end();
            results.push_back({p.id, std::string(above ? "Y" : "N")});
        }
        WriteTable(Study() / "scr_pts.dbf", "scr_pts.dbf", locations);
        WriteTable(Study() / "SCRN" / "CASE1" / "scr_nois.dbf", "scr_nois.dbf", results);
    }
    // Takes ownership of the first record in the output table; it returns null when the table is
    // empty.
    std::unique_ptr<CTOutputSetup> Output() {
        std::vector<std::unique_ptr<apx::core::CTDbfObj>> rows;
        Outputs()->GetRecords(nullptr, rows, nullptr);
        if (rows.empty()) return nullptr;
        return std::unique_ptr<CTOutputSetup>(dynamic_cast<CTOutputSetup*>(rows.front().release()));
    }
    // The polyline text written for the scenario.
    std::vector<Block> Text(bool expectWritten = true) {
        // Builds a Convertor and a builder over OUTS, writes SCRN's screening text, checks the
        // result against expectWritten and checks that the builder's vertex list is empty
        // afterwards, then parses SCRN/screening.txt.
        const auto output = Output();
        Convertor converter(output.get());
        converter.SetFolder(TRUE);
        converter.SetFolder(FALSE);
        ContourOutputBuilder builder(&converter);
        EXPECT_EQ(builder.WriteScreeningText(CString("SCRN")) != FALSE, expectWritten)
            << testing::PrintToString(script_.Texts());
        EXPECT_TRUE(builder.Vertices().empty()) << "the vertex list is emptied";
        return ReadBlocks(Study() / "SCRN" / "screening.txt");
    }
    // Only the first three blocks are checked here; the caller checks any blocks after them.
    void ExpectBoundaryBlocks(const std::vector<Block>& blocks) {
        ASSERT_GE(blocks.size(), 3u);
        const char* names[] = {"Boundary", "Boundary_Area", "Positive_Area"};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(blocks[k].layer, names[k]);
            ExpectPoints(blocks[k], {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}, {-5, -5}});
        }
    }
    // The study's error log, or an empty string when no error log exists.
    std::string ErrorLog() { return ReadText(Study() / "apxerror.txt"); }
};

// With no positive point, the expected text is the three boundary blocks and one Positive_Area
// block with no points, four blocks in all.
TEST_F(ScreeningAreas, NoPositivePointGivesTheBoundaryAndOneEmptyLayer) {
    Points({{"P1", 0, 0}, {"P2", 0.5, 0}}, {});
    const std::vector<Block> blocks = Text();
    ExpectBoundaryBlocks(blocks);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[3].layer, "Positive_Area");
    EXPECT_TRUE(blocks[3].points.empty());
}

TEST_F(ScreeningAreas, SquaresAlongARowMergeInIdentifierOrder) {
    struct Case {
        const char* what;
        std::vector<Point> points;
        // After the boundary blocks: singles not taken, the empty layer, then rectangles.
        std::vector<std::vector<std::pair<double, double>>> after;
    };
    // Each positive point gets a half-mile square on it. P1 at 0 gives -0.25 to 0.25 and P2 at 0.5
    // gives 0.25 to 0.75; they share an edge and become one rectangle from -0.25 to 0.75. In the
    // below-the-end case, C still moves the right edge from 0.75 to 1.25 while the rectangle keeps
    // y from -0.25 to 0.25.
    const std::vector<Case> cases = {
        {"two points half a mile apart",
         {{"P1", 0, 0}, {"P2", 0.5, 0}},
         {{}, BoxPoints(-0.25, -0.25, 0.75, 0.25)}},
        {"a lone point", {{"P1", 2, 3}}, {BoxPoints(1.75, 2.75, 2.25, 3.25), {}}},
        {"three in row order",
         {{"A", 0, 0}, {"B", 0.5, 0}, {"C", 1.0, 0}},
         {{}, BoxPoints(-0.25, -0.25, 1.25, 0.25)}},
        // B comes before C, which joins A first: B stays a square beside the rectangle.
        {"three out of row order",
         {{"A", 0, 0}, {"B", 1.0, 0}, {"C", 0.5, 0}},
         {BoxPoints(0.75, -0.25, 1.25, 0.25), {}, BoxPoints(-0.25, -0.25, 0.75, 0.25)}},
        // Its top a fifth of a mile below the rectangle's, within half a mile of its end.
        {"a square just below the row's end",
         {{"A", 0, 0}, {"B", 0.5, 0}, {"C", 0.9, -0.2}},
         {{}, BoxPoints(-0.25, -0.25, 1.25, 0.25)}},
        {"two rows",
         {{"A", 0, 0}, {"B", 0.5, 0}, {"C", 0, 1}, {"D", 0.5, 1}},
         {{}, BoxPoints(-0.25, -0.25, 0.75, 0.25), BoxPoints(-0.25, 0.75, 0.75, 1.25)}},
    };
    // Every point in a case is marked positive; the cases share one fixture, and each one rewrites
    // the point tables and reads the text again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> ids;
        for (const Point& p : c.points) ids.push_back(p.id);
        Points(c.points, ids);
        const std::vector<Block> blocks = Text();
        ExpectBoundaryBlocks(blocks);
        // After the three boundary blocks come the single squares left over, the empty layer, then
        // the merged rectangles.
        ASSERT_EQ(blocks.size(), 3 + c.after.size());
        for (size_t k = 0; k < c.after.size(); ++k) {
            EXPECT_EQ(blocks[3 + k].layer, "Positive_Area");
            ExpectPoints(blocks[3 + k], c.after[k]);
        }
    }
}

TEST_F(ScreeningAreas, APositivePointWithoutALocationIsLoggedAndLeftOut) {
    Points({{"P1", 0, 0}}, {"P1"});
    // Overwrites the results Points wrote, so that P9 is positive but has no row in scr_pts.dbf.
    WriteTable(Study() / "SCRN" / "CASE1" / "scr_nois.dbf", "scr_nois.dbf",
               {{std::string("P1"), std::string("Y")}, {std::string("P9"), std::string("Y")}});
    const std::vector<Block> blocks = Text();
    // P1's square and the empty layer follow the boundary blocks; P9 adds no square of its own.
    ASSERT_EQ(blocks.size(), 5u);
    ExpectPoints(blocks[3], BoxPoints(-0.25, -0.25, 0.25, 0.25));
    EXPECT_TRUE(blocks[4].points.empty());
    EXPECT_NE(ErrorLog().find("P9 Positive screening point has no location in scr_pts.dbf"),
              std::string::npos)
        << ErrorLog();
}

// Reads boundary files directly: (1, 1) is a near vertex and (250, 1) is beyond the 200-mile limit
// in the message. Only the first layer counts, and one near vertex in that layer is enough.
TEST_F(ScreeningAreas, BoundaryRules) {
    struct Case {
        const char* what;
        std::string file;
        bool read;
        std::string message;
    };
    const std::string far =
        "The boundary is greater than 200 nautical miles from the study center.";
    double lat = 0, lon = 0, farLat = 0, farLon = 0;
    apx::core::StudyMap().XYToLatLong(1, 1, &lat, &lon, false);
    apx::core::StudyMap().XYToLatLong(250, 1, &farLat, &farLon, false);
    // The vertices are separated by a space, where Boundary writes them with a comma, so the
    // reader is given both forms.
    const auto vertex = [](double a, double b) {
        std::ostringstream line;
        line.precision(12);
        line << a << " " << b << "\n";
        return line.str();
    };
    const std::vector<Case> cases = {
        {"an empty first layer", "LAYER a\nLAYER b\n" + vertex(lat, lon), false, far},
        {"one vertex near",
         "LAYER a\n" + vertex(farLat, farLon) + vertex(lat, lon) + vertex(farLat, farLon), true,
         ""},
        {"near vertices outside the first layer only",
         vertex(lat, lon) + "LAYER a\n" + vertex(farLat, farLon) + "LAYER b\n" + vertex(lat, lon),
         false, far},
        {"all far", "LAYER a\n" + vertex(farLat, farLon), false, far},
    };
    // One builder reads every case, so a failed read after the successful second case must still
    // leave its vertex list empty.
    const auto output = Output();
    Convertor converter(output.get());
    ContourOutputBuilder builder(&converter);
    const fs::path path = Study() / "SCRN" / "boundary.txt";
    for (const Case& c : cases) {
        WriteFile(path, c.file);
        // The number of messages before the read, so that only this case's message is counted.
        const size_t shown = script_.Messages().size();
        EXPECT_EQ(builder.ReadBoundary(CString(path.c_str())) != FALSE, c.read) << c.what;
        EXPECT_EQ(builder.Vertices().empty(), !c.read) << c.what;
        if (c.message.empty()) {
            EXPECT_EQ(script_.Messages().size(), shown) << c.what;
        } else {
            ASSERT_EQ(script_.Messages().size(), shown + 1) << c.what;
            EXPECT_EQ(script_.Messages().back().text, c.message);
            EXPECT_EQ(script_.Messages().back().caption, "ERROR");
        }
    }
    // A file that does not exist fails the read with its own message.
    fs::remove(path);
    EXPECT_FALSE(builder.ReadBoundary(CString(path.c_str())));
    EXPECT_EQ(script_.Messages().back().text, "Could not open boundary.txt file.");
}

// Through the Output menu's preparation: the screening output keeps no contour files and gets
// its layer file.
TEST_F(ScreeningAreas, ScreeningOutputIsPreparedIntoItsLayerFile) {
    // Both points are positive, and stale contour files are planted in OUTS so the test can check
    // they are removed.
    Points({{"P1", 0, 0}, {"P2", 0.5, 0}}, {"P1", "P2"});
    for (const char* file :
         {"zontra.grd", "conr_pts.dbf", "pop_conr.dbf", "contours.dat", "_apx.bin"})
        WriteFile(Study() / "OUTS" / file, "old");
    // WasPrepared(0) asks about the first and only output in the list.
    ASSERT_TRUE(apx::output::OutputGraphicsPreProcessor({CString("OUTS")}, 0).WasPrepared(0))
        << testing::PrintToString(script_.Texts());
    for (const char* file :
         {"zontra.grd", "conr_pts.dbf", "pop_conr.dbf", "contours.dat", "_apx.bin"})
        EXPECT_FALSE(fs::exists(Study() / "OUTS" / file)) << file;
    EXPECT_TRUE(fs::exists(Study() / "OUTS" / "screening.bin"));
    EXPECT_GT(fs::file_size(Study() / "OUTS" / "screening.bin"), 0u);
    // The scratch text in SCRN is gone once the layer file is made.
    EXPECT_FALSE(fs::exists(Study() / "SCRN" / "screening.txt"));
    EXPECT_TRUE(fs::exists(Study() / "output.bin"));
}

// The scratch text is written as results are: a link planted in its place leaves the file it
// leads to byte for byte (the link itself goes with the text), and a folder in its place is
// named when the text cannot be written.
TEST_F(ScreeningAreas, TheScratchTextNeverWritesThroughALinkInItsPlace) {
    Points({{"P1", 0, 0}, {"P2", 0.5, 0}}, {"P1", "P2"});
    // The target sits outside the study folder; the link is planted at the path the scratch text
    // is written to.
    const fs::path outside = Study().parent_path() / "outside.txt";
    const std::string kept = "an analyst's notes\n";
    WriteFile(outside, kept);
    const fs::path text = Study() / "SCRN" / "screening.txt";
    fs::create_symlink(outside, text);
    ASSERT_TRUE(apx::output::OutputGraphicsPreProcessor({CString("OUTS")}, 0).WasPrepared(0))
        << testing::PrintToString(script_.Texts());
    EXPECT_EQ(ReadText(outside), kept);
    // symlink_status looks at the link itself, so this passes only when nothing at all, not even a
    // dangling link, is left at that path.
    EXPECT_FALSE(fs::exists(fs::symlink_status(text)));
    EXPECT_GT(fs::file_size(Study() / "OUTS" / "screening.bin"), 0u);

    // A folder at the text's path makes the write fail; the message must give the full path, and
    // the folder is left in place.
    fs::create_directory(text);
    const auto output = Output();
    Convertor converter(output.get());
    ContourOutputBuilder builder(&converter);
    EXPECT_FALSE(builder.WriteScreeningText(CString("SCRN")));
    EXPECT_TRUE(Saw("Could not create " + text.string() + "."))
        << testing::PrintToString(script_.Texts());
    EXPECT_TRUE(fs::is_directory(text));
}

TEST_F(ScreeningAreas, AFarBoundaryFailsTheOutputWithoutRecordingIt) {
    Points({{"P1", 0, 0}}, {"P1"});
    // The default square shifted 250 miles east, so every vertex is past the 200-mile limit.
    Boundary({{-5, -5}, {5, -5}, {5, 5}, {-5, 5}, {-5, -5}}, 250.0);
    EXPECT_FALSE(apx::output::OutputGraphicsPreProcessor({CString("OUTS")}, 0).WasPrepared(0));
    EXPECT_TRUE(Saw("The boundary is greater than 200 nautical miles from the study center."));
    EXPECT_TRUE(Saw("Could not create screening.bin file."));
    // The failure leaves no output.bin, no screening.bin and no scratch text behind.
    EXPECT_FALSE(fs::exists(Study() / "output.bin"));
    EXPECT_FALSE(fs::exists(Study() / "OUTS" / "screening.bin"));
    EXPECT_FALSE(fs::exists(Study() / "SCRN" / "screening.txt"))
        << "a text written in part is removed";
}

}  // namespace
}  // namespace outputtest::screeningtest
