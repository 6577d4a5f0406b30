// Contours through the contouring program: its settings written from the template, the
// program run on the output's grid, its shapefiles read back into the contour layer and
// tables, and a program that fails, hangs or is missing leaving every previous file as it was.
#include "apx/output/contour_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>

#include "apx/core/tests/dbf_test_support.h"
#include "apx/output/contour_convert.h"
#include "apx/output/zrbgf/contour_link.h"
#include "contour_test_support.h"
#include "platform/base/message_sink.h"
#include "tools/zontra/tests/contour_fixtures.h"

namespace outputtest {
namespace {

namespace fs = std::filesystem;
using apx::output::ConvertContoursViaProgram;
using apx::output::ProgramConversion;
using Part = std::vector<std::array<double, 2>>;  // feet

// The most significant byte comes first, as the big-endian record number and length in a shapefile
// record header are laid out.
void PutBig32(std::string& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
}
template <class T>
void PutLittle(std::string& b, T v) {
    b.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// The content of a PolyLine record (type, box, counts, part starts, points).
std::string PolyLineContent(const std::vector<Part>& parts, int32_t pointCount = -1) {
    // The layout is: type at byte 0, a 32-byte box, the part count at byte 36, the point count at
    // byte 40, and the part starts from byte 44. A later test patches these exact offsets. A
    // pointCount of -1 writes the true total, and any other value lets a record claim points it
    // does not hold.
    std::string c;
    PutLittle<int32_t>(c, 3);
    for (int k = 0; k < 4; ++k) PutLittle<double>(c, 0.0);  // box, not read
    int32_t points = 0;
    for (const Part& p : parts) points += static_cast<int32_t>(p.size());
    PutLittle<int32_t>(c, static_cast<int32_t>(parts.size()));
    PutLittle<int32_t>(c, pointCount >= 0 ? pointCount : points);
    // Part starts are running offsets into the point list. For parts of 5, 2 and 5 points they are
    // 0, 5 and 7.
    int32_t start = 0;
    for (const Part& p : parts) {
        PutLittle<int32_t>(c, start);
        start += static_cast<int32_t>(p.size());
    }
    for (const Part& p : parts)
        for (const auto& xy : p) PutLittle<double>(c, xy[0]), PutLittle<double>(c, xy[1]);
    return c;
}

// Writes base.shp, .shx and .dbf: one record per level with its parts (given as contents).
void WriteShapefile(const fs::path& base,
                    const std::vector<std::pair<std::string, std::string>>& levels,
                    bool withIndex = true) {
    // Both files begin with a 100-byte header of zeros. Each record adds an 8-byte zero index
    // entry, so the index gives only its presence and length.
    std::string shp(100, '\0'), shx(100, '\0');
    std::vector<std::string> rows;
    int32_t number = 0;
    for (const auto& [level, content] : levels) {
        PutBig32(shp, static_cast<uint32_t>(++number));
        // A record's content length is counted in 16-bit words, so a 76-byte content is written as
        // 38.
        PutBig32(shp, static_cast<uint32_t>(content.size() / 2));
        shp += content;
        shx += std::string(8, '\0');
        // The leading space marks the row as not deleted. The level is right-aligned in the
        // 12-character LEVEL field.
        std::string row = " " + std::string(12 - std::min<size_t>(12, level.size()), ' ') + level;
        rows.push_back(row);
    }
    WriteBytes(fs::path(base).concat(".shp"), shp);
    if (withIndex) WriteBytes(fs::path(base).concat(".shx"), shx);
    apx::core::testing::WriteFile(fs::path(base).concat(".dbf"),
                                  apx::core::testing::MakeTable({{{"LEVEL", 'N', 12, 4}}, rows}));
}

// Returns a closed ring: the first corner is repeated as the fifth point. Its lower-left corner is
// at (x, y) and its side is sideNmi, all converted to feet.
Part Square(double x, double y, double sideNmi) {
    const double s = sideNmi * kFeetPerNmi, fx = x * kFeetPerNmi, fy = y * kFeetPerNmi;
    return {{fx, fy}, {fx + s, fy}, {fx + s, fy + s}, {fx, fy + s}, {fx, fy}};
}

class ContourProgram : public ContourOutputTest {
protected:
    void SetUp() override {
        ContourOutputTest::SetUp();
        apx::platform::setMessageSink(&sink_);
        // These smoothing values are what the settings test and the program-versus-link test
        // expect to find written out, for example Tension value='2.0'.
        study_.tension = 2.0f, study_.maxAngle = 5.0f, study_.minLength = 50.0f;
        WriteContourGrid(-1, -1, 0, 4, 4);
    }
    void TearDown() override { apx::platform::setMessageSink(nullptr); }

    // The levels run from 55 to 75 by 5, and coverage decides whether pct_area.dbf is produced.
    ProgramConversion Conversion(bool coverage = false) const {
        ProgramConversion c;
        c.layerFile = (out_ / "_apx.bin").string();
        c.metric = "DNL";
        c.tables = tables_;
        c.coverage = coverage;
        c.levels = {55.0, 75.0, 5.0};
        return c;
    }
    // A program folder whose "zontra" is this shell script, beside the shipped template.
    void StandInProgram(const std::string& script) {
        const fs::path folder = study_.studyFolder / "programs";
        fs::create_directories(folder / "sys_dbf");
        fs::copy_file(fs::path(APX_BIN_DIR) / "zontra.zst", folder / "zontra.zst",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(fs::path(APX_BIN_DIR) / "sys_dbf" / "pct_area.dbf",
                      folder / "sys_dbf" / "pct_area.dbf", fs::copy_options::overwrite_existing);
        WriteBytes(folder / "zontra", "#!/bin/sh\n" + script + "\n");
        fs::permissions(folder / "zontra", fs::perms::owner_all);
        study_.programFolder = folder;
    }
    // A stand-in that puts these shapefiles where the program's go.
    void ProgramGiving(const std::vector<std::pair<std::string, std::string>>& levels) {
        const fs::path prepared = study_.studyFolder / "prepared";
        fs::create_directories(prepared);
        WriteShapefile(prepared / "zontra_ContourLine_Lines", levels);
        StandInProgram("cp \"" + prepared.string() + "\"/* \"$(dirname \"$5\")\"/");
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& m : sink_.messages()) texts.push_back(m.text);
        return texts;
    }

    apx::platform::ScriptedMessageSink sink_;
};

TEST(ProgramSettings, SixKeysGetTheirValuesAndOtherLinesStay) {
    // A line's value is replaced after its last '=' and written quoted with a closing "/>".
    // Whatever followed that '=' is dropped, as the second case shows, and values keep one
    // decimal, such as 2.0 and 62.5.
    EXPECT_EQ(apx::output::SettingLine("<ContourSmoothing_Tension value='9.75'/>", 2.0),
              "<ContourSmoothing_Tension value='2.0'/>");
    EXPECT_EQ(apx::output::SettingLine("a=b=whatever follows", 62.5), "a=b='62.5'/>");

    const fs::path dir = apx::testing::freshTestDir("contours", "settings");
    const std::string keys =
        "<ContourLevels_Manual_HighestPrimaryLevel "
        "value='1'/>\n<ContourLevels_Manual_LowestPrimaryLevel value='1'/>\n"
        "<ContourLevels_Manual_PrimaryLevelSpacing value='1'/>\n<ContourSmoothing_MaximumAngle "
        "value='1'/>\n"
        "<ContourSmoothing_MinimumSegmentLength value='1'/>\n<ContourSmoothing_Tension "
        "value='1'/>\n";
    WriteBytes(dir / "template.zst", "<Settings>\n" + keys + "<Other value='3'/>\n</Settings>\n");
    // The order of the settings values, read from the expected output, is: highest 75, lowest 55,
    // spacing 2.5, maximum angle 5, minimum length 50, tension 2.
    ASSERT_TRUE(apx::output::WriteProgramSettings(dir / "template.zst", dir / "zontra.zst",
                                                  {75, 55, 2.5, 5, 50, 2}));
    EXPECT_EQ(apx::testing::readFile(dir / "zontra.zst"),
              "<Settings>\n<ContourLevels_Manual_HighestPrimaryLevel value='75.0'/>\n"
              "<ContourLevels_Manual_LowestPrimaryLevel value='55.0'/>\n"
              "<ContourLevels_Manual_PrimaryLevelSpacing "
              "value='2.5'/>\n<ContourSmoothing_MaximumAngle value='5.0'/>\n"
              "<ContourSmoothing_MinimumSegmentLength value='50.0'/>\n<ContourSmoothing_Tension "
              "value='2.0'/>\n"
              "<Other value='3'/>\n</Settings>\n");

    // A template with none of the keys is copied through unchanged. A missing template returns
    // false and leaves the earlier output as it was.
    const std::string plain = "no keys here\nat all\n";
    WriteBytes(dir / "plain.zst", plain);
    ASSERT_TRUE(apx::output::WriteProgramSettings(dir / "plain.zst", dir / "zontra.zst",
                                                  {75, 55, 5, 5, 50, 2}));
    EXPECT_EQ(apx::testing::readFile(dir / "zontra.zst"), plain);
    EXPECT_FALSE(apx::output::WriteProgramSettings(dir / "missing.zst", dir / "zontra.zst",
                                                   {75, 55, 5, 5, 50, 2}));
    EXPECT_EQ(apx::testing::readFile(dir / "zontra.zst"), plain)
        << "a failure leaves the settings as they were";
}

TEST(ProgramShapefile, CountsThatDoNotFitTheirRecordAreRefused) {
    const fs::path base = apx::testing::freshTestDir("contours", "shapes") / "lines";
    std::vector<apx::output::ShapeLevel> levels;
    // The first level holds a square and a two-point line, so it has two parts. The second level
    // holds no parts at all and still reads back.
    WriteShapefile(base, {{"65.0000", PolyLineContent({Square(0, 0, 1), {{0, 0}, {1, 1}}})},
                          {"62.5000", PolyLineContent({})}});
    ASSERT_TRUE(apx::output::ReadContourShapefile(base, levels));
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].level, 65.0);
    ASSERT_EQ(levels[0].parts.size(), 2u);
    EXPECT_EQ(levels[0].parts[0].size(), 5u);
    EXPECT_EQ(levels[0].parts[1], (Part{{0, 0}, {1, 1}}));
    EXPECT_EQ(levels[1].level, 62.5) << "the level as the table holds it";

    // Each broken record below is written alone and refused. The first claims 6 points but holds
    // 5. The second claims far more parts than it holds. The third, at offset 48 (the second part
    // start), starts its second part at 11 while the two parts hold only 10 points.
    std::string tooManyPoints = PolyLineContent({Square(0, 0, 1)}, 6);
    std::string tooManyParts = PolyLineContent({Square(0, 0, 1)});
    tooManyParts.replace(36, 4, std::string("\xff\xff\xff\x0f", 4));
    std::string backwards = PolyLineContent({Square(0, 0, 1), Square(0, 0, 1)});
    backwards.replace(48, 4,
                      std::string("\x0b\0\0\0", 4));  // the second part starts after the last point
    for (const std::string& content : {tooManyPoints, tooManyParts, backwards}) {
        WriteShapefile(base, {{"65", content}});
        levels.clear();
        EXPECT_FALSE(apx::output::ReadContourShapefile(base, levels));
    }
    fs::remove(fs::path(base).concat(".shx"));
    // The record is good, so the failure here comes only from the missing .shx.
    WriteShapefile(base, {{"65", PolyLineContent({Square(0, 0, 1)})}}, false);
    EXPECT_FALSE(apx::output::ReadContourShapefile(base, levels)) << "no index file";
}

TEST_F(ContourProgram, ShapesBecomeLevelsWithTheirHolesAndAreas) {
    // 65: a 1 nmi square with a 0.5 nmi hole holding a 0.25 nmi island, and a two-point
    // line; 62.5: a lone square.
    const Part line = {{0.1 * kFeetPerNmi, 0.1 * kFeetPerNmi},
                       {0.2 * kFeetPerNmi, 0.1 * kFeetPerNmi}};
    // The area works out as 1 − 0.5² + 0.25² = 0.8125 square nmi: the hole is subtracted and the
    // island is added back. The line lies inside the outer square, one other part, so it counts as
    // a hole, just as the 0.5 square does. The island lies inside two parts, so it does not.
    ProgramGiving({{"65.0000", PolyLineContent({Square(0, 0, 1), line, Square(0.25, 0.25, 0.5),
                                                Square(0.375, 0.375, 0.25)})},
                   {"62.5000", PolyLineContent({Square(0, 0, 2)})}});
    ASSERT_EQ(ConvertContoursViaProgram(Conversion(), study_), 0);
    const std::string layer = apx::testing::readFile(out_ / "_apx.bin");
    // The layer's title is a NUL-terminated string at byte 130.
    EXPECT_STREQ(layer.c_str() + 130, "TEST FIELD") << "the airport's name is the title";
    const auto levels = ReadLayer(layer);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].level, 65.0f);
    EXPECT_NEAR(levels[0].area, 1 - 0.25 + 0.0625, 1e-5);
    EXPECT_EQ(levels[0].pieces,
              (std::vector<std::pair<bool, int32_t>>{{false, 5}, {true, 2}, {true, 5}, {false, 5}}))
        << "a part inside an odd number of others is a hole";
    EXPECT_EQ(levels[1].level, 62.5f) << "a level is kept as read";
    EXPECT_NEAR(levels[1].area, 4.0, 1e-5);
    const auto areas = ReadTable(out_ / "pop_conr.dbf");
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[1][0], "62.5");
    EXPECT_EQ(areas[1][1], "Y") << "inside the contour grid";
    const auto points = ReadTable(out_ / "conr_pts.dbf");
    // Level 65 gives 5 + 2 + 5 + 5 = 17 points and 62.5 gives 5 more. Rows 7 to 11 belong to the
    // hole square, rows 12 to 16 to the island, and row 17 starts the 62.5 square.
    ASSERT_EQ(points.size(), 17u + 5);
    EXPECT_EQ(points[7][2], "N");
    EXPECT_EQ(points[12][2], "P") << "the island";
    EXPECT_EQ(points[17][0], "62.5");
    EXPECT_TRUE(sink_.messages().empty());

    // Points outside the contour grid are not OK.
    WriteContourGrid(0.5, 0.5, 0, 4, 4);
    ASSERT_EQ(ConvertContoursViaProgram(Conversion(), study_), 0);
    EXPECT_EQ(ReadTable(out_ / "pop_conr.dbf")[1][1], "N");
    EXPECT_EQ(ReadTable(out_ / "conr_pts.dbf")[0][5], "N");
}

TEST_F(ContourProgram, CoverageTakesHolesOut) {
    // The boundary encloses 2 × 2 = 4 square nmi. The level covers 1 − 0.25 = 0.75 of it, and 0.75
    // / 4 gives the 18.75 expected in field 3.
    WriteBoundary({{-0.5, -0.5}, {1.5, -0.5}, {1.5, 1.5}, {-0.5, 1.5}});
    ProgramGiving({{"65", PolyLineContent({Square(0, 0, 1), Square(0.25, 0.25, 0.5)})}});
    ASSERT_EQ(ConvertContoursViaProgram(Conversion(true), study_), 0);
    const auto rows = ReadTable(out_ / "pct_area.dbf");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(std::stod(rows[0][3]), 18.75, 0.05);
}

TEST_F(ContourProgram, AFailingHangingOrMissingProgramLeavesThePreviousFiles) {
    ProgramGiving({{"65", PolyLineContent({Square(0, 0, 1)})}});
    ASSERT_EQ(ConvertContoursViaProgram(Conversion(), study_), 0);
    // The snapshot leaves out zontra.zst, because every run rewrites the settings before starting
    // the program.
    const auto before = apx::testing::readFilesBelow(out_, "zontra.zst");

    // The program's reason, and nothing else it said, follows the message.
    StandInProgram(
        "echo 'a library note' >&2; echo 'zontra: cannot enter the folder' >&2; echo out; exit 1");
    EXPECT_EQ(ConvertContoursViaProgram(Conversion(), study_), -1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Unable to create shapefiles.\nzontra: cannot enter the folder\n"}));
    // The failure is reported as an information message, not an error icon.
    EXPECT_EQ(sink_.messages().back().type & MB_ICONMASK, MB_ICONINFORMATION);
    EXPECT_TRUE(apx::testing::changedFiles(before, apx::testing::readFilesBelow(out_, "zontra.zst"))
                    .empty());

    study_.programTimeLimitSeconds = 1;
    // With a 1 second limit against a 30 second sleep the run is cut short. exec makes the sleep
    // itself the script's process. A second message is added, and no previous file changes.
    StandInProgram("exec sleep 30");
    EXPECT_EQ(ConvertContoursViaProgram(Conversion(), study_), -1);
    EXPECT_EQ(Texts().size(), 2u);
    EXPECT_TRUE(apx::testing::changedFiles(before, apx::testing::readFilesBelow(out_, "zontra.zst"))
                    .empty());

    // With the script gone the program cannot start, and the reported text points the user to the
    // APX system directory.
    fs::remove(study_.programFolder / "zontra");
    EXPECT_EQ(ConvertContoursViaProgram(Conversion(), study_), -1);
    EXPECT_EQ(Texts().back(),
              "Cannot run console program zontra\nIs it in the APX system directory?");

    // A program that ends well but leaves no index file.
    StandInProgram("rm -f \"$(dirname \"$5\")\"/zontra_ContourLine_Lines.shx");
    EXPECT_EQ(ConvertContoursViaProgram(Conversion(), study_), -1);
    const auto after = apx::testing::readFilesBelow(out_, "zontra.zst");
    EXPECT_EQ(before.at("_apx.bin"), after.at("_apx.bin"));
    EXPECT_EQ(before.at("pop_conr.dbf"), after.at("pop_conr.dbf"));
    EXPECT_EQ(before.at("conr_pts.dbf"), after.at("conr_pts.dbf"));
}

// The same grid contoured by the program and by the link gives the same level areas.
TEST_F(ContourProgram, TheProgramsContoursMatchTheLinks) {
    // Rings 1000 ft about the middle of a 4000 ft square: each level an annulus, a ring with a
    // hole.
    const auto field = [](double x, double y) {
        // The value is 80 on the circle of radius 1000 ft about (2000, 2000) and falls by 1 per 20
        // ft on either side. Level L is therefore reached within 20(80 − L) ft of that circle. For
        // 55 that band runs from 500 to 1500 ft.
        return static_cast<float>(80.0 -
                                  std::fabs(std::hypot(x - 2000.0, y - 2000.0) - 1000.0) / 20.0);
    };
    apx::contour::testing::WriteGridFile(out_ / "zontra.grd", {41, 100.0f, 0.0f}, field);
    WriteContourGrid(0, 0, 0, 4000 / kFeetPerNmi, 4000 / kFeetPerNmi);
    ASSERT_EQ(ConvertContoursViaProgram(Conversion(), study_), 0)
        << (Texts().empty() ? "" : Texts()[0]);
    const auto settings = apx::testing::readFile(out_ / "zontra.zst");
    EXPECT_NE(settings.find("<ContourSmoothing_Tension value='2.0'/>\n"), std::string::npos);
    EXPECT_NE(settings.find("<ContourLevels_Manual_PrimaryLevelSpacing value='5.0'/>\n"),
              std::string::npos);
    const auto program = ReadLayer(apx::testing::readFile(out_ / "_apx.bin"));

    // The link is pointed at the build's binary folder through APX_HOME before it is loaded.
    setenv("APX_HOME", APX_BIN_DIR, 1);
    ASSERT_EQ(LoadContourLinkOnce(), 0);
    // The error flag is cleared first, so the check after computing reflects this run alone.
    APX_Zontra_Link_ResetHasErrorOccured();
    APX_Zontra_Link_LoadZRBGFGrid((out_ / "zontra.grd").c_str());
    APX_Zontra_Link_ClearContourLevels();
    // The link gets the same five levels as Conversion, 55 to 75 by 5. Float steps of 5 are exact,
    // so 75 is included.
    for (float level = 55.0f; level <= 75.0f; level += 5.0f) APX_Zontra_Link_AddContourLevel(level);
    APX_Zontra_Link_SetOutputFileName((out_ / "contours.dat").c_str());
    APX_Zontra_Link_ComputeContours();
    ASSERT_EQ(APX_Zontra_Link_HasErrorOccured(), 0);
    apx::output::ContourConversion c;
    c.contourFile = (out_ / "contours.dat").string();
    c.layerFile = (out_ / "_link.bin").string();
    c.header = {"NOISE", "dB", "", "DNL"};
    ASSERT_EQ(apx::output::ConvertContours(c, study_), 0);
    const auto link = ReadLayer(apx::testing::readFile(c.layerFile));

    ASSERT_EQ(program.size(), 5u);
    ASSERT_EQ(link.size(), program.size());
    for (size_t k = 0; k < link.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(program[k].level, link[k].level);
        EXPECT_EQ(program[k].pieces, link[k].pieces);
        // Areas are in square nmi, so kFeetPerNmi² converts them to square feet. For 55 the
        // annulus is π(1500² − 500²), about 6.28 million square feet. Program and link must agree
        // within 0.1%, and both must be within 3% of that figure.
        EXPECT_NEAR(program[k].area, link[k].area, link[k].area * 0.001);
        // An annulus of radii 1000 ∓ 20 (80 - level) ft, nearly.
        const double width = 20.0 * (80.0 - program[k].level);
        const double annulus =
            std::acos(-1.0) * (std::pow(1000 + width, 2) - std::pow(1000 - width, 2));
        EXPECT_NEAR(program[k].area * kFeetPerNmi * kFeetPerNmi, annulus, annulus * 0.03);
    }
}

}  // namespace
}  // namespace outputtest
