// The link's contour file made into the contour layer and tables: the layer's bytes, the
// areas and their units, holes, coverage of a boundary, the terrain layer, and failures
// that leave every previous file as it was.
#include "apx/output/contour_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "apx/app/study/study_header.h"
#include "apx/output/contour_layer.h"
#include "apx/output/zrbgf/contour_link.h"
#include "apx/res/ids.h"
#include "contour_test_support.h"
#include "tools/zontra/tests/contour_fixtures.h"

namespace outputtest {
namespace {

namespace fs = std::filesystem;
using apx::output::ContourConversion;
using apx::output::ConvertContours;

class ConvertContoursTest : public ContourOutputTest {
protected:
    ContourConversion Conversion(const std::string& records, bool coverage = false) {
        WriteBytes(out_ / "contours.dat", records);
        ContourConversion c;
        c.contourFile = (out_ / "contours.dat").string();
        c.layerFile = (out_ / "_apx.bin").string();
        c.header = {"NOISE", "dB", "", "DNL"};
        c.tables = tables_;
        c.coverage = coverage;
        return c;
    }
    std::string Layer() const { return apx::testing::readFile(out_ / "_apx.bin"); }
};

// The layer is a 185-byte header, then 10 bytes per level (float level at 185, float area at 189,
// int16 piece count at 193), then 40 bytes per piece (piece number at 195, ring flag at 196, float
// level at 197, int32 point count at 201), then 8 bytes per point: 185 + 10 + 40 + 8 = 243.
TEST_F(ConvertContoursTest, OneRecordGivesHeaderLevelPieceAndPoint) {
    ASSERT_EQ(ConvertContours(Conversion(ContourRecord(65.0f, 1, 'Y', 0.0, 0.0)), study_), 0);
    const std::string layer = Layer();
    ASSERT_EQ(layer.size(), 243u) << "185 + 10 + 40 + 8";
    EXPECT_EQ(layer[0], 0);
    // The int32 after the leading zero byte equals the header's length, which is where the first
    // level starts.
    EXPECT_EQ(ValueAt<int32_t>(layer, 1), 185);
    EXPECT_EQ(layer.substr(5, 28), std::string(28, '\0'));
    EXPECT_STREQ(layer.c_str() + 33, "NOISE");
    EXPECT_STREQ(layer.c_str() + 41, "dB");
    // The path field starting at byte 49 holds at most the first 80 characters of the layer's own
    // path.
    EXPECT_EQ(std::string(layer.c_str() + 49), (out_ / "_apx.bin").string().substr(0, 80));
    EXPECT_STREQ(layer.c_str() + 170, "DNL");
    EXPECT_EQ(ValueAt<int16_t>(layer, 177), 1);
    EXPECT_EQ(ValueAt<float>(layer, 185), 65.0f);
    EXPECT_EQ(ValueAt<float>(layer, 189), 0.0f) << "one point has no area";
    EXPECT_EQ(ValueAt<int16_t>(layer, 193), 1);
    EXPECT_EQ(layer[195], 1) << "piece number";
    EXPECT_EQ(layer[196], 0) << "outer ring";
    EXPECT_EQ(ValueAt<float>(layer, 197), 65.0f);
    EXPECT_EQ(ValueAt<int32_t>(layer, 201), 1);
    // A point at plane 0,0 is written with its x and y in nmi and with the latitude and longitude
    // of the study's origin; "P" marks a point of an outer ring.
    EXPECT_EQ(ReadTable(out_ / "conr_pts.dbf"),
              (std::vector<std::vector<std::string>>{
                  {"65.0", "1", "P", "0.0000", "0.0000", "Y", "39.750000", "-98.500000"}}));
}

// A unit square with a half-side square hole gives 1 - 0.5 * 0.5 = 0.75 nmi² for the level, stored
// as one outer piece and one hole piece of five points each, since each ring repeats its first
// point.
TEST_F(ConvertContoursTest, AHoleIsTakenOutOfItsLevelsArea) {
    const std::string records =
        SquareRecords(65.0f, 1, 'Y', 0, 0, 1) + SquareRecords(65.0f, 2, 'N', 0.25, 0.25, 0.5);
    ASSERT_EQ(ConvertContours(Conversion(records), study_), 0);
    const auto levels = ReadLayer(Layer());
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_NEAR(levels[0].area, 0.75, 1e-5);
    EXPECT_EQ(levels[0].pieces, (std::vector<std::pair<bool, int32_t>>{{false, 5}, {true, 5}}));
    // Square kilometres, square miles, millions of square feet and acres of 0.75 nmi².
    EXPECT_EQ(ReadTable(out_ / "pop_conr.dbf"),
              (std::vector<std::vector<std::string>>{
                  {"65.0", "Y", "0", "2.572", "0.993", "27.69", "635.7"}}));
    // The outer ring's five points come first with piece 1 and "P", then the hole's with piece 2
    // and "N".
    const auto points = ReadTable(out_ / "conr_pts.dbf");
    ASSERT_EQ(points.size(), 10u);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i][1], i < 5 ? "1" : "2") << i;
        EXPECT_EQ(points[i][2], i < 5 ? "P" : "N") << i;
    }
    // The hole starts at 0.25,0.25, so its second vertex is 0.25 + 0.5 = 0.75 along x.
    EXPECT_EQ(points[6][3], "0.7500");
    EXPECT_EQ(points[6][4], "0.2500");
}

// A new level starts whenever the level value changes from one record to the next, so the second
// run of 60 is a level of its own; a level whose records hold a point that is not OK is marked "N"
// in the area table.
TEST_F(ConvertContoursTest, LevelsFollowRunsOfRecordsAndCarryTheirPointCodes) {
    // 60, then 65 with a point that is not OK, then 60 again: three levels.
    const std::string records =
        SquareRecords(60.0f, 1, 'Y', 0, 0, 1) + ContourRecord(65.0f, 1, 'Y', 0, 0, 0) +
        ContourRecord(65.0f, 1, 'Y', 10, 0) + SquareRecords(60.0f, 1, 'Y', 2, 2, 1);
    ASSERT_EQ(ConvertContours(Conversion(records), study_), 0);
    const auto levels = ReadLayer(Layer());
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].level, 60.0f);
    EXPECT_EQ(levels[1].level, 65.0f);
    EXPECT_EQ(levels[2].level, 60.0f);
    const auto areas = ReadTable(out_ / "pop_conr.dbf");
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[0][1], "Y");
    EXPECT_EQ(areas[1][1], "N");
    // The sixth point row is the first 65 dB record, whose point code field is "N".
    EXPECT_EQ(ReadTable(out_ / "conr_pts.dbf")[5][5], "N");
}

// Each of the 300 one-point pieces takes 40 + 8 = 48 bytes, so piece n's number byte sits at 195 +
// (n - 1) * 48; the byte holds at most 255 and the table's field at most 99.
TEST_F(ConvertContoursTest, PieceNumbersBeyondTheirFieldsAreTheFieldsLargest) {
    std::string records;
    for (int16_t piece = 1; piece <= 300; ++piece)
        records += ContourRecord(65.0f, piece, 'Y', piece, 0);
    ASSERT_EQ(ConvertContours(Conversion(records), study_), 0);
    const std::string layer = Layer();
    ASSERT_EQ(layer.size(), 185u + 10 + 300 * (40 + 8));
    EXPECT_EQ(ValueAt<int16_t>(layer, 193), 300);
    const auto number = [&](size_t piece) {
        return static_cast<unsigned char>(layer[195 + (piece - 1) * 48]);
    };
    EXPECT_EQ(number(1), 1);
    EXPECT_EQ(number(255), 255);
    EXPECT_EQ(number(256), 255);
    EXPECT_EQ(number(300), 255);
    const auto points = ReadTable(out_ / "conr_pts.dbf");
    ASSERT_EQ(points.size(), 300u);
    EXPECT_EQ(points[98][1], "99");
    EXPECT_EQ(points[99][1], "99");
    EXPECT_EQ(points[299][1], "99");
}

// The terrain layer is known by its name in any letter case, as a study named in upper case
// holds it, and written as the lower-case one is, but for the path it names itself by.
TEST_F(ConvertContoursTest, ATerrainLayerHasLongerPieceRecordsAndMayBeInMetres) {
    // A terrain piece record is 42 bytes instead of 40, so one square is 185 + 10 + 42 + 5 * 8
    // bytes; with tables.write off, no point table is written.
    ContourConversion c = Conversion(SquareRecords(100.0f, 1, 'Y', 0, 0, 1));
    c.header = {"TERRAIN", "ELEV", "Lat=39.75000 Long=-98.50000", "feet"};
    c.tables.write = false;
    std::string lowerCase;
    for (const char* name : {"_terrain70.bin", "_TERRAIN70.BIN", "_Terrain70.Bin"}) {
        SCOPED_TRACE(name);
        c.layerFile = (out_ / name).string();
        ASSERT_EQ(ConvertContours(c, study_), 0);
        std::string layer = apx::testing::readFile(c.layerFile);
        EXPECT_EQ(layer.size(), 185u + 10 + 42 + 5 * 8);
        fs::remove(c.layerFile);
        // The 81 bytes cleared here are the path field, so the three layers can be compared byte
        // for byte.
        std::fill_n(layer.begin() + 49, 81, '\0');  // its own path
        if (lowerCase.empty()) lowerCase = layer;
        EXPECT_EQ(layer, lowerCase);
    }
    EXPECT_FALSE(fs::exists(out_ / "conr_pts.dbf"));
    // The same numbers read as metres: a side of 1 nmi in feet is 1 / 0.3048 nmi in metres.
    c.feet = false;
    ASSERT_EQ(ConvertContours(c, study_), 0);
    // Read as metres, the 1-unit side becomes 1 / 0.3048 nmi long, so the square's area is 1 /
    // 0.3048² ≈ 10.76 nmi².
    EXPECT_NEAR(ReadLayer(apx::testing::readFile(c.layerFile), 42)[0].area, 1 / (0.3048 * 0.3048),
                1e-4);
}

// The boundary is 2 nmi on a side, 4 nmi²: the 60 level's unit square covers 1 / 4 = 25%, the 65
// level's 0.75 nmi² covers 18.75%, and the 70 level's 3 nmi square from -1,-1 covers all of it.
TEST_F(ConvertContoursTest, CoverageIsTheShareOfTheBoundaryEachLevelCovers) {
    WriteBoundary(
        {{-0.5, -0.5}, {1.5, -0.5}, {1.5, 1.5}, {-0.5, 1.5}});  // 4 nmi², closed by the reader
    WriteContourGrid(-1, -1, 0, 4, 4);
    const std::string records = SquareRecords(60.0f, 1, 'Y', 0, 0, 1) +  // a quarter
                                SquareRecords(65.0f, 1, 'Y', 0, 0, 1) +
                                SquareRecords(65.0f, 2, 'N', 0.25, 0.25, 0.5) +
                                SquareRecords(70.0f, 1, 'Y', -1, -1, 3);  // all of it
    ASSERT_EQ(ConvertContours(Conversion(records, true), study_), 0);
    const auto rows = ReadTable(out_ / "pct_area.dbf");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NEAR(std::stod(rows[0][3]), 25.0, 0.05);
    EXPECT_NEAR(std::stod(rows[1][3]), 18.75, 0.05) << "the hole is not covered";
    EXPECT_NEAR(std::stod(rows[2][3]), 100.0, 0.05);
    EXPECT_EQ(rows[0][0], "60.0");
    EXPECT_EQ(rows[0][1], "Y");
    EXPECT_EQ(rows[0][2], "Y") << "the boundary lies inside the contour grid";

    // A boundary 600.9 scan lines high has 601 lines through it: a contour over all of it
    // covers a little more than its area, which is cut to 100.
    const double side = 600.9 * 10 / kFeetPerNmi;
    WriteBoundary({{0, 0}, {side, 0}, {side, side}, {0, side}});
    ASSERT_EQ(ConvertContours(Conversion(records, true), study_), 0);
    // The coverage field is written with two decimals, and a share over 100 is written as
    // "100.00".
    EXPECT_EQ(ReadTable(out_ / "pct_area.dbf")[2][3], "100.00");

    // A contour grid that does not hold the whole boundary.
    WriteContourGrid(0, 0, 0, 1, 1);
    ASSERT_EQ(ConvertContours(Conversion(records, true), study_), 0);
    EXPECT_EQ(ReadTable(out_ / "pct_area.dbf")[0][2], "N");
}

// A boundary line's first character decides what it is: 'L' opens the polygon and a second
// 'L' ends it, '#' and empty lines are skipped, anything else is a vertex.
TEST_F(ConvertContoursTest, TheBoundaryFileIsReadByEachLinesFirstCharacter) {
    // Turns a plane point into a boundary line, printing its latitude and longitude with the given
    // separators.
    const auto vertex = [&](double x, double y, const char* format) {
        double lat = 0, lon = 0;
        study_.map.XYToLatLong(x, y, &lat, &lon, false);
        char line[80];
        std::snprintf(line, sizeof line, format, lat, lon);
        return std::string(line);
    };
    // The vertex before the first 'L' line counts, the vertex after the closing 'L' line does not,
    // and separators may be a comma, a tab, spaces or a spaced comma with text after the second
    // number; the commented line at 9,9 and the line of blanks add nothing.
    const std::string text = "# the coverage area\r\n" + vertex(-1, -1, "%.9f,%.9f\r\n") +
                             "\r\nLAYER area\r\n" + vertex(1, -1, "  %.9f\t%.9f\r\n") + "#" +
                             vertex(9, 9, "%.9f %.9f\r\n") +
                             vertex(1, 1, "%.9f , %.9f trailing text\r\n") + "   \r\n" +
                             "L second polygon\r\n" + vertex(5, 5, "%.9f, %.9f\r\n");
    std::istringstream in(text);
    std::vector<apx::run::PlanePoint> boundary;
    ASSERT_EQ(apx::output::ReadCoverageBoundary(in, study_.map, boundary), 0);
    // Three vertices are read, and the reader appends the first one again to close the ring.
    const std::vector<std::pair<double, double>> expected{{-1, -1}, {1, -1}, {1, 1}, {-1, -1}};
    ASSERT_EQ(boundary.size(), expected.size()) << "closed by the reader";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(boundary[i].x, expected[i].first, 1e-5) << i;
        EXPECT_NEAR(boundary[i].y, expected[i].second, 1e-5) << i;
    }

    // A line with one value is a vertex at longitude 0, far beyond what the map places.
    std::istringstream far("L\n39.7\n39.8\n39.9\n");
    EXPECT_EQ(apx::output::ReadCoverageBoundary(far, study_.map, boundary),
              IDS_BOUNDARY_PLACE_ERROR);
}

// Each case first runs a good coverage conversion of a 60 dB square so that every output file
// exists, then breaks one input and checks that the failing conversion returns its error id while
// every file below out_ keeps the same bytes and no new file appears.
TEST_F(ConvertContoursTest, AFailureLeavesEveryPreviousFileAsItWas) {
    WriteContourGrid(-1, -1, 0, 4, 4);
    const std::string good = SquareRecords(65.0f, 1, 'Y', 0, 0, 1);
    // An open line: one crossing on the scan lines through it.
    const std::string open = ContourRecord(65.0f, 1, 'Y', 0, 0) +
                             ContourRecord(65.0f, 1, 'Y', kFeetPerNmi, kFeetPerNmi / 2) +
                             ContourRecord(65.0f, 1, 'Y', 0, kFeetPerNmi);
    // A boundary of "square" keeps the square written in each round; any other non-empty text
    // replaces the boundary file.
    const struct {
        const char* name;
        std::string records;
        std::string boundary;  // empty: no boundary file
        bool removeGrid;
        bool removeContours;
        int expected;
    } cases[] = {
        {"no boundary file", good, "", false, false, IDS_BOUNDARY_OPEN_ERROR},
        {"empty contour file", "", "square", false, false, IDS_CONTOUR_FILE_READ_ERROR},
        {"no contour file", good, "square", false, true, IDS_CONTOUR_FILE_OPEN_ERROR},
        {"three vertices the map refuses", good, "L\n10 10\n11 11\n12 12\n39.75 -98.5\n", false,
         false, IDS_BOUNDARY_PLACE_ERROR},
        {"a boundary without vertices", good, "# nothing\nL\n", false, false,
         IDS_BOUNDARY_READ_ERROR},
        {"vertices only after the polygon", good, "L a\nL b\n39.75 -98.5\n", false, false,
         IDS_BOUNDARY_READ_ERROR},
        {"no grid table", good, "square", true, false, IDS_GRID_OPEN_ERROR},
        {"odd crossings", open, "square", false, false, IDS_ODD_CROSSINGS_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round writes the square boundary again, since an earlier case may have overwritten
        // the boundary file.
        WriteBoundary({{-0.5, -0.5}, {1.5, -0.5}, {1.5, 1.5}, {-0.5, 1.5}});
        ASSERT_EQ(ConvertContours(Conversion(SquareRecords(60.0f, 1, 'Y', 0, 0, 1), true), study_),
                  0);
        if (c.boundary.empty())
            study_.boundaryFile = (study_.studyFolder / "missing.txt").string();
        else if (c.boundary != "square")
            WriteBytes(study_.boundaryFile, c.boundary);
        ContourConversion conversion = Conversion(c.records, true);
        if (c.removeGrid) fs::remove(out_ / "grid.dbf");
        if (c.removeContours) fs::remove(out_ / "contours.dat");
        // The snapshot is taken after the breakage, so only the files the failing conversion
        // touches are compared.
        const auto before = apx::testing::readFilesBelow(out_);
        EXPECT_EQ(ConvertContours(conversion, study_), c.expected);
        const auto after = apx::testing::readFilesBelow(out_);
        EXPECT_TRUE(apx::testing::changedFiles(before, after).empty());
        EXPECT_EQ(after.size(), before.size()) << "no file left behind";
        // Puts back the grid table so that later cases have it.
        if (c.removeGrid) WriteContourGrid(-1, -1, 0, 4, 4);
    }
}

// The grid is contoured through the real link, which is found through APX_HOME and loaded once,
// and its contour file is then converted as a terrain layer with 42-byte pieces.
TEST_F(ConvertContoursTest, TheLinksTerrainContoursBecomeOneLevelEach) {
    setenv("APX_HOME", APX_BIN_DIR, 1);
    ASSERT_EQ(LoadContourLinkOnce(), 0);
    const fs::path grid = out_ / "terrain.grd";
    // z = x / 10 over 0 to 400 ft: each level cuts the grid in one rectangle.
    apx::contour::testing::WriteGridFile(
        grid, {5, 100.0f, 0.0f}, [](double x, double) { return static_cast<float>(x / 10); });
    // Clears the link's error flag first, so that the check after ComputeContours sees only this
    // run's errors.
    APX_Zontra_Link_ResetHasErrorOccured();
    APX_Zontra_Link_LoadZRBGFGrid(grid.c_str());
    APX_Zontra_Link_ClearContourLevels();
    for (const float level : {10.0f, 20.0f, 30.0f}) APX_Zontra_Link_AddContourLevel(level);
    APX_Zontra_Link_SetContourFileFormat(1);
    APX_Zontra_Link_SetOutputFileName((out_ / "contours.dat").c_str());
    APX_Zontra_Link_ComputeContours();
    ASSERT_EQ(APX_Zontra_Link_HasErrorOccured(), 0);

    ContourConversion c;
    c.contourFile = (out_ / "contours.dat").string();
    c.layerFile = (study_.studyFolder / "_terrain70.bin").string();
    c.header = {"TERRAIN", "ELEV", "Lat=39.75000 Long=-98.50000", "feet"};
    ASSERT_EQ(ConvertContours(c, study_), 0);
    const auto levels = ReadLayer(apx::testing::readFile(c.layerFile), 42);
    ASSERT_EQ(levels.size(), 3u);
    for (size_t k = 0; k < levels.size(); ++k) {
        EXPECT_EQ(levels[k].level, 10.0f * static_cast<float>(k + 1));
        EXPECT_EQ(levels[k].pieces.size(), 1u);
        // x from 100 (k + 1) to 400 ft, y from 0 to 400 ft.
        const double feet2 = (400.0 - 100.0 * static_cast<double>(k + 1)) * 400.0;
        EXPECT_NEAR(levels[k].area, feet2 / (kFeetPerNmi * kFeetPerNmi), 1e-6);
    }
}

// The header keeps the origin in radians and the map reports it in degrees; the time limit of 600
// seconds does not come from any header field set here.
TEST(ContourStudyOfHeader, TakesTheSettingsTheStepsUse) {
    StudyHeader header;
    header.airport = "TEST FIELD";
    header.origin = {39.75 * M_PI / 180, -98.5 * M_PI / 180};  // the header keeps radians
    header.boundaryFile = "/data/area.txt";
    header.contourTension = 3.0f, header.contourDegrees = 10.0f, header.contourMeters = 25.0f;
    const auto study = apx::output::ContourStudyOf(header, "/studies/one", "/programs");
    EXPECT_EQ(study.studyFolder, fs::path("/studies/one"));
    EXPECT_EQ(study.programFolder, fs::path("/programs"));
    EXPECT_EQ(study.boundaryFile, "/data/area.txt");
    EXPECT_EQ(study.airportName, "TEST FIELD");
    EXPECT_NEAR(study.map.OriginLatDegrees(), 39.75, 1e-9);
    EXPECT_NEAR(study.map.OriginLonDegrees(), -98.5, 1e-9);
    EXPECT_EQ(study.tension, 3.0f);
    EXPECT_EQ(study.maxAngle, 10.0f);
    EXPECT_EQ(study.minLength, 25.0f);
    EXPECT_EQ(study.programTimeLimitSeconds, 600);
}

}  // namespace
}  // namespace outputtest
