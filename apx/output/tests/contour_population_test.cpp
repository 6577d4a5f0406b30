// The population inside each contour level: levels from pop_conr.dbf's rows or from a
// range, points at or above a level counted, and inputs that do not pair up changing
// nothing.
#include "apx/output/contour_population.h"

#include <gtest/gtest.h>

#include "apx/res/ids.h"
#include "contour_test_support.h"
#include "platform/base/message_sink.h"

namespace outputtest {
namespace {

namespace fs = std::filesystem;
using apx::output::CountContourPopulation;

// Each test starts from three study points, pop_pts.dbf in the study folder, and their noise
// levels, pop_nois.dbf in the output folder. The two files pair up row by row, and any messages go
// to sink_.
class ContourPopulation : public ContourOutputTest {
protected:
    void SetUp() override {
        ContourOutputTest::SetUp();
        // Messages go into sink_ so the tests can check what was reported. TearDown clears the
        // sink so no later code writes into this fixture's sink once it is destroyed.
        apx::platform::setMessageSink(&sink_);
        points_ = study_.studyFolder / "pop_pts.dbf";
        noise_ = out_ / "pop_nois.dbf";
        // 100 people at 60.0 dB, 10 at 59.9 and 1 at 80.
        WritePoints({{"P1", 100}, {"P2", 10}, {"P3", 1}});
        WriteNoise({{"P1", 60.0}, {"P2", 59.9}, {"P3", 80.0}});
    }
    void TearDown() override { apx::platform::setMessageSink(nullptr); }

    // Only the identifier and the population vary between point rows. Every other column gets the
    // same fixed value.
    void WritePoints(const std::vector<std::pair<std::string, double>>& rows) {
        std::vector<Row> table;
        for (const auto& [id, people] : rows)
            table.push_back({id, 39.75, -98.5, people, 0.0, std::string("RES"), std::string("Y")});
        WriteTable(points_, "pop_pts.dbf", table);
    }
    void WriteNoise(const std::vector<std::pair<std::string, double>>& rows) {
        std::vector<Row> table;
        for (const auto& [id, level] : rows) table.push_back({id, level});
        WriteTable(noise_, "pop_nois.dbf", table);
    }
    // Counting returns 0 when it succeeds and a resource id when it fails, as the last test shows.
    // The range arguments are only used when a new table has to be built.
    int Count(double lowest, double highest, double spacing) {
        return CountContourPopulation(tables_.contourAreas, tables_.contourAreasTemplate, lowest,
                                      highest, spacing, points_.string(), noise_.string());
    }
    // Each call reads the whole contour table again. Field 0 holds the level and field 2 holds the
    // population.
    std::vector<std::string> Column(size_t field) const {
        std::vector<std::string> column;
        for (const auto& row : ReadTable(tables_.contourAreas)) column.push_back(row[field]);
        return column;
    }

    apx::platform::ScriptedMessageSink sink_;
    fs::path points_, noise_;
};

TEST_F(ContourPopulation, ANewTableGetsOneRowPerLevelOfTheRange) {
    // The range 55 to 75 by 5 gives five levels. At 55 all three points count: 100 + 10 + 1 = 111.
    // At 60 the 59.9 point drops out, leaving 101. From 65 up only the 80 dB point remains, giving
    // 1.
    ASSERT_EQ(Count(55, 75, 5), 0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"55.0", "60.0", "65.0", "70.0", "75.0"}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"111", "101", "1", "1", "1"}))
        << "60.0 counts at 60, 59.9 does not";
    // The other columns of a new row are "Y" followed by zeros.
    EXPECT_EQ(ReadTable(tables_.contourAreas)[0],
              (std::vector<std::string>{"55.0", "Y", "111", "0.000", "0.000", "0.00", "0.0"}));
    EXPECT_TRUE(sink_.messages().empty());

    // With the table gone the next call builds a new one, and a lowest level equal to the highest
    // yields exactly one level.
    fs::remove(tables_.contourAreas);
    ASSERT_EQ(Count(65, 65, 5), 0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"65.0"}));
}

// Row j holds level 50 + 0.5j, population 7 and other values that must survive. The zero range
// passed below does not matter because the levels come from the rows.
TEST_F(ContourPopulation, ATableWithRowsGetsItsFirstFiftyLevelsCounted) {
    std::vector<Row> rows;
    for (int j = 0; j < 60; ++j)
        rows.push_back({50.0 + 0.5 * j, std::string("Y"), 7.0, 1.0, 2.0, 3.0, 4.0});
    WriteTable(tables_.contourAreas, "pop_conr.dbf", rows);
    ASSERT_EQ(Count(0, 0, 0), 0);
    const auto table = ReadTable(tables_.contourAreas);
    ASSERT_EQ(table.size(), 60u);
    EXPECT_EQ(table[0],
              (std::vector<std::string>{"50.0", "Y", "111", "1.000", "2.000", "3.00", "4.0"}))
        << "only the population changes";
    // Row 19 is 59.5, which is below every point, so all 111 people count. Row 20 is 60.0, where
    // the 59.9 point drops out. From row 21 onward only the 80 dB point counts. Row 50 sits past
    // the fiftieth row, so it keeps the 7 it was written with.
    EXPECT_EQ(table[19][2], "111") << "level 59.5";
    EXPECT_EQ(table[20][2], "101") << "level 60.0";
    EXPECT_EQ(table[21][2], "1") << "level 60.5";
    EXPECT_EQ(table[49][2], "1") << "level 74.5";
    EXPECT_EQ(table[50][2], "7") << "beyond the fiftieth row";
}

TEST_F(ContourPopulation, InputsThatDoNotPairUpChangeNothing) {
    WriteTable(tables_.contourAreas, "pop_conr.dbf",
               {{65.0, std::string("Y"), 5.0, 1.0, 1.0, 1.0, 1.0}});
    // The file's bytes are kept so each failed pairing can be shown to leave the table byte for
    // byte unchanged.
    const std::string before = apx::testing::readFile(tables_.contourAreas);

    // Two noise rows against three points is a count mismatch. The call still returns 0, but one
    // message is reported.
    WriteNoise({{"P1", 60.0}, {"P2", 59.9}});
    EXPECT_EQ(Count(0, 0, 0), 0);
    ASSERT_EQ(sink_.messages().size(), 1u);
    EXPECT_EQ(sink_.messages()[0].text,
              "The number of population points in the Study POP_PTS.DBF file must be equal to the "
              "number of points in "
              "the Case POP_NOIS.DBF file");
    EXPECT_EQ(apx::testing::readFile(tables_.contourAreas), before);

    // Here the counts match but the second identifier differs, so a different, second message is
    // reported.
    WriteNoise({{"P1", 60.0}, {"P9", 59.9}, {"P3", 80.0}});
    EXPECT_EQ(Count(0, 0, 0), 0);
    ASSERT_EQ(sink_.messages().size(), 2u);
    EXPECT_EQ(sink_.messages()[1].text,
              "A population point identifier in the Study POP_PTS.DBF file did not match the "
              "corresponding identifier "
              "in the Case POP_NOIS.DBF file");
    EXPECT_EQ(apx::testing::readFile(tables_.contourAreas), before);

    // Missing noise: nothing to count, nothing said.
    fs::remove(noise_);
    fs::remove(tables_.contourAreas);
    // With no noise file the call returns 0, creates no table even when given a range, and adds no
    // message.
    EXPECT_EQ(Count(55, 75, 5), 0);
    EXPECT_FALSE(fs::exists(tables_.contourAreas));
    EXPECT_EQ(sink_.messages().size(), 2u);
}

TEST_F(ContourPopulation, ATableThatCannotBeMadeIsReported) {
    // The template path does not exist, so no table can be made. The call returns the open-error
    // id and writes no file.
    tables_.contourAreasTemplate = (study_.studyFolder / "no_template.dbf").string();
    EXPECT_EQ(Count(55, 75, 5), IDS_CONTOUR_AREAS_OPEN_ERROR);
    EXPECT_FALSE(fs::exists(tables_.contourAreas));
}

}  // namespace
}  // namespace outputtest
