// Multi-configuration NPD data: loading from the control file and its dBase table with the
// checks and messages of loading, the speed reference, the binary image and the lookup.
#include "engines/compute/multiconfig_npd.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engines/common/dbf_table.h"
#include "engines/common/exit_codes.h"
#include "engines/common/pth_fields.h"
#include "engines/common/tests/dbf_test_util.h"
#include "test_files.h"

namespace fs = std::filesystem;
using namespace apx::compute;
using apx::compute::testing::freshFolder;
using apx::compute::testing::readFile;
using apx::compute::testing::writeFile;
using apx::engines::DbfTable;
using apx::engines::exitByte;

namespace {

// When no binary image exists, load writes this line first, so it begins the expected error text
// of every test that builds only the control file and the table.
const std::string kNotFoundBinary =
    "sys_data//Multiconfig_NPD.bin <-- MultiConfig Binary File not found. Attempting to use "
    "MultiConfig_Control.txt and DBF file.\n";

// Level of a curve record: 90 - 3 per distance row + 2 per thrust column + 1 per speed step.
float levelOf(int row, int column, int speedStep) {
    // For example, row 3, column 1, speed step 1 gives 90 - 9 + 2 + 1 = 84, the 160 kt level at
    // 1000 ft in the lookup tests.
    return static_cast<float>(90 - 3 * row + 2 * column + speedStep);
}

// Describes one table record: the thrust column and speed step feed levelOf and the thrust value,
// and speed goes into the SPEED field.
struct CurveRecord {
    int column;
    int speedStep;
    float speed;
};

// Each test gets a fresh folder with sys_data and CASE inside. load reads from sys_data and writes
// its error file into the case folder.
class MultiConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = freshFolder();
        sysData = dir / "sys_data";
        caseFolder = dir / "CASE";
        fs::create_directories(sysData);
        fs::create_directories(caseFolder);
    }
    apx::platform::FolderHandle caseHandle() const {
        return apx::platform::FolderHandle::Open(caseFolder);
    }
    // The approach and departure lines are written with a space on each side, and load accepts
    // them that way.
    void writeControl(const std::string& approach, const std::string& departure) {
        writeFile(sysData / "multiconfig_control.txt",
                  "mc_npd.dbf\n1\n " + approach + " \n " + departure + " \n");
    }
    // The approach group's records in loading order: families 0, 2, 1, 3; for each the
    // thrust columns, then flaps (one), then speeds.
    void writeTable(const std::vector<CurveRecord>& perFamily, int extra = 0) {
        // The fields are NOISE_ID(1), KIND(2), OP_MODE(3), THRUST(4), FLAP_ID(5), SPEED(6) and
        // LEVEL1..LEVEL10 as fields 7 to 16. KIND is left blank, and THRUST is 5000 times (column
        // + 1), so columns 0 and 1 give 5000 and 10000.
        DbfTable t;
        std::vector<DbfTable::FieldSpec> fields = {{"NOISE_ID", 'C', 10}, {"KIND", 'C', 1},
                                                   {"OP_MODE", 'C', 1},   {"THRUST", 'N', 8, 1},
                                                   {"FLAP_ID", 'C', 6},   {"SPEED", 'N', 5, 1}};
        for (int r = 1; r <= 10; ++r) fields.push_back({"LEVEL" + std::to_string(r), 'N', 5, 1});
        ASSERT_TRUE(t.create((sysData / "mc_npd.dbf").string(), fields));
        // Every family gets identical records, so any difference between families after loading
        // comes from load-time adjustments alone.
        for (int family = 0; family < 4 + extra; ++family)
            for (const CurveRecord& c : perFamily) {
                t.blank_record();
                t.set_text(1, "JETMC1");
                t.set_char(3, 'A');
                t.set_real(4, 5000.0 * (c.column + 1));
                t.set_text(5, "F30");
                t.set_real(6, c.speed);
                for (int r = 0; r < 10; ++r) t.set_real(7 + r, levelOf(r, c.column, c.speedStep));
                t.append_record();
            }
        ASSERT_TRUE(t.close());
    }
    std::string errors() const { return readFile(caseFolder / "multiconfig_NPD_error.txt"); }

    fs::path dir, sysData, caseFolder;
    MultiConfigNpd data;
};

// An all-zero departure line, so only the approach group is loaded.
constexpr const char* kNoDeparture = "D,0,0,0,0,0,0,0,0,0,0,0,0";

TEST_F(MultiConfigTest, WithoutControlFileEnds40) {
    // EXPECT_EXIT runs load in a child process; exitByte turns the code into the status byte a
    // parent sees.
    EXPECT_EXIT(data.load(sysData, caseHandle()), ::testing::ExitedWithCode(exitByte(40)), "");
    EXPECT_EQ(errors(), kNotFoundBinary +
                            "sys_data//MultiConfig_Control.txt <-- MultiConfig Control File not "
                            "found. Put MultiConfig_Control.txt in APX sys_data directory.\n"
                            " Exiting APX.\n");
}

TEST_F(MultiConfigTest, InconsistentCurveCountsEnd42) {
    // The approach line differs from the consistent one in the next test only by 88 in place of
    // 48.
    writeControl("A,96,48,88,4,6,2,96,48,48,4,6,2", "D,96,48,48,4,6,2,72,36,36,3,6,2");
    EXPECT_EXIT(data.load(sysData, caseHandle()), ::testing::ExitedWithCode(exitByte(42)), "");
    const std::string text = errors();
    // Position 0 shows the consistency message follows the binary-not-found line directly, with
    // nothing before it.
    EXPECT_EQ(text.find(kNotFoundBinary +
                        " Error in MultiConfig_Control.txt File ----> Check Noise Curve Number "
                        "Consistency.\n"),
              0u)
        << text;
    EXPECT_TRUE(
        text.ends_with(" See MultiConfig_Control.txt_Explanation.doc for more "
                       "information.\n Exiting APX.\n"))
        << text;
}

TEST_F(MultiConfigTest, ConsistentCountsPassOnToTheTable) {
    // The Part's consistent example: only the missing table stops it.
    writeControl("A,96,48,48,4,6,2,96,48,48,4,6,2", "D,96,48,48,4,6,2,72,36,36,3,6,2");
    EXPECT_EXIT(data.load(sysData, caseHandle()), ::testing::ExitedWithCode(exitByte(41)), "");
    EXPECT_NE(errors().find("mc_npd.dbf <-- MultiConfig DBF File not found."), std::string::npos);
}

TEST_F(MultiConfigTest, ATableWithOneRecordTooManyEnds42) {
    writeControl("A,4,2,2,2,1,1,4,2,2,2,1,1", kNoDeparture);
    // Two records per family across four families makes the eight records the control line asks
    // for.
    writeTable({{0, 0, 140}, {1, 0, 140}});
    // Eight records: a ninth breaks the sum.
    DbfTable t;
    ASSERT_TRUE(t.open(DbfTable::kUpdate, (sysData / "mc_npd.dbf").string()));
    while (t.next_record()) {
    }
    t.blank_record();
    ASSERT_TRUE(t.append_record());
    ASSERT_TRUE(t.close());
    EXPECT_EXIT(data.load(sysData, caseHandle()), ::testing::ExitedWithCode(exitByte(42)), "");
    EXPECT_NE(errors().find(" MultiConfig_control.txt specifies 8 records.\nsys_data//mc_npd.dbf "
                            "contains 9 records.\n Exiting APX.\n"),
              std::string::npos)
        << errors();
}

TEST_F(MultiConfigTest, ExposureLevelsAreReferredTo160KnotsAtLoad) {
    writeControl("A,4,2,2,2,1,1,4,2,2,2,1,1", kNoDeparture);
    writeTable({{0, 0, 140}, {1, 0, 140}});
    data.load(sysData, caseHandle());
    ASSERT_EQ(data.configurations().size(), 1u);
    const MultiConfiguration& c = data.configurations()[0];
    ASSERT_EQ(c.blockCount, 1);
    const MultiConfigBlock& b = c.blocks[0];
    EXPECT_EQ(b.noiseId, "JETMC1");
    EXPECT_EQ(b.flapId, "F30");
    const auto& f0 = b.npd.families[0];
    EXPECT_EQ(f0.approach.count, 2);
    EXPECT_FLOAT_EQ(f0.thrust[1], 10000);
    // 10 log10(140 / 160) = -0.5799 dB on families 0 and 1; maxima stay.
    EXPECT_NEAR(f0.levels[0][0], 89.42008, 1e-4);
    EXPECT_NEAR(b.npd.families[1].levels[9][1], 64.42008, 1e-4);
    EXPECT_FLOAT_EQ(b.npd.families[2].levels[0][0], 90);
    EXPECT_FLOAT_EQ(b.npd.families[3].levels[9][1], 65);
    // A load that succeeds from the table adds nothing after the fallback line.
    EXPECT_EQ(errors(), kNotFoundBinary);
}

TEST_F(MultiConfigTest, SpectralAdjustmentReachesTheMatchingConfigurationOnce) {
    writeControl("A,4,2,2,2,1,1,4,2,2,2,1,1", kNoDeparture);
    // A speed of 160 kt makes the speed referral zero, so only the spectral adjustment moves the
    // levels.
    writeTable({{0, 0, 160}, {1, 0, 160}});
    data.load(sysData, caseHandle());
    MultiConfigNpd::DistanceAdjustment approach{}, departure{};
    approach[kNpdDistanceEntries[3]] = 1.5;  // 1000 ft
    data.adjustToSpectra("OTHER", approach, departure);
    const auto& b = data.configurations()[0].blocks[0];
    // Row 3, column 1 is 90 - 9 + 2 = 83, unchanged because no block has the noise id OTHER.
    EXPECT_FLOAT_EQ(b.npd.families[2].levels[3][1], 83);
    data.adjustToSpectra("JETMC1", approach, departure);
    data.adjustToSpectra("JETMC1", approach, departure);
    // Two calls leave 83 - 1.5 = 81.5, not 80, in every family, so the adjustment is applied only
    // once.
    for (int family = 0; family < 4; ++family)
        EXPECT_FLOAT_EQ(b.npd.families[static_cast<std::size_t>(family)].levels[3][1], 81.5);
    // Row 2 (90 - 6 + 2 = 86) has no adjustment entry and stays put.
    EXPECT_FLOAT_EQ(b.npd.families[0].levels[2][1], 86);
}

class MultiConfigLookupTest : public MultiConfigTest {
protected:
    void SetUp() override {
        MultiConfigTest::SetUp();
        // Two thrust columns, one flap setting, two speeds (140 and 160 kt).
        writeControl("A,8,4,4,2,1,2,8,4,4,2,1,2", kNoDeparture);
        // Each family has eight records: two thrust columns (5000 and 10000) times two speeds. A
        // mean speed of 150 and a thrust of 7500 lie halfway on both axes.
        writeTable({{0, 0, 140}, {0, 1, 160}, {1, 0, 140}, {1, 1, 160}});
        data.load(sysData, caseHandle());
        segment.npdMode = 'A';
        segment.meanSpeed = 150;
        segment.thrustAtClosest = 7500;
    }
    double lookup(std::string_view flap = "F30", std::string_view id = "JETMC1") {
        segment.flapId = flap;
        return data.lookup(op, ordinary, id, 0, 3.0, segment, values);
    }
    ComputeOperation op;
    NpdData ordinary;
    SegmentState segment;
    NpdLookupValues values;
};

TEST_F(MultiConfigLookupTest, InterpolatesInThrustAndSpeed) {
    // At 1000 ft: columns 81 and 83 at 140 kt (less 0.58 dB), 82 and 84 at 160 kt; halfway
    // in both thrust and speed.
    EXPECT_NEAR(lookup(), 82.21004, 1e-4);
    EXPECT_DOUBLE_EQ(values.referenceSpeed, 160);
    // Slower than the slowest speed extrapolates from the two slowest blocks (weight -1).
    segment.meanSpeed = 120;
    // Worked: weight -1 gives 81.42 - (83 - 81.42) = 79.84.
    EXPECT_NEAR(lookup(), 79.84016, 1e-4);
}

TEST_F(MultiConfigLookupTest, MissingIdentifiersEnd43And44) {
    // An unknown noise id ends with 43 and an unknown flap id with 44, each naming the missing
    // value in the error file.
    EXPECT_EXIT(lookup("F30", "OTHER"), ::testing::ExitedWithCode(exitByte(43)), "");
    EXPECT_NE(errors().find("OTHER <-- Noise ID NOT found. - Check noise curves ...\n"),
              std::string::npos);
    EXPECT_EXIT(lookup("F15"), ::testing::ExitedWithCode(exitByte(44)), "");
    EXPECT_NE(errors().find("F15 <-- Flap ID NOT found. - Check profile points...\n"),
              std::string::npos);
}

TEST_F(MultiConfigTest, BinaryImageIsReadAndReferredToSpeed) {
    // Builds an image of one configuration whose approach values match the table tests. Its block
    // holds six tables, each with thrusts 5000 and 10000, levels from levelOf and a speed of 140
    // in its first slot, followed by the identifiers.
    std::string bytes(32, '\0');
    apx::engines::FieldWriter w(bytes);
    bytes[24] = 1;  // one configuration
    w.i32(0);
    for (int32_t v : {4, 2, 2, 2, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0}) w.i32(v);
    w.ch('A');
    for (int k = 0; k < 14; ++k) w.i32(0);
    w.ch('D');
    bytes.append(57, '\0');
    for (int32_t v : {1, 1, 1}) w.i32(v);
    const std::size_t blockStart = bytes.size();
    for (int table = 0; table < 6; ++table) {
        for (int16_t v : {10, 2, 0, 0, 2, 2, 0}) w.i16(v);
        for (int c = 0; c < 25; ++c) w.f32(c < 2 ? 5000.0f * (c + 1) : 0);
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 25; ++c) w.f32(levelOf(r, c, 0));
        for (int c = 0; c < 25; ++c) w.f32(c == 0 ? 140 : 0);
    }
    bytes.append(25, 'A');
    bytes.append(16, '\0');
    w.text("JETMC1", 12);
    w.text("F30", 6);
    // Pads the block to exactly kMultiConfigBlockSize bytes after its start.
    bytes.resize(blockStart + kMultiConfigBlockSize, '\0');
    writeFile(sysData / "multiconfig_NPD.bin", bytes);
    data.load(sysData, caseHandle());
    ASSERT_EQ(data.configurations().size(), 1u);
    const MultiConfigBlock& b = data.configurations()[0].blocks[0];
    EXPECT_EQ(b.noiseId, "JETMC1");
    EXPECT_EQ(b.flapId, "F30");
    EXPECT_EQ(b.npd.families[0].approach.count, 2);
    // Row 0, column 1 is 92; families 0 and 1 read from the image are still referred from 140 to
    // 160 kt, while family 2 keeps 92.
    EXPECT_NEAR(b.npd.families[0].levels[0][1], 92 - 0.57992, 1e-4);
    EXPECT_FLOAT_EQ(b.npd.families[2].levels[0][1], 92);
    // A found binary image writes no fallback line, so the error file stays empty.
    EXPECT_EQ(errors(), "");
}

}  // namespace

// A number no field of the table's form holds ends the run as a table that cannot be used,
// naming the record and the field; the levels are never made from it.
TEST_F(MultiConfigTest, ANumberTheTableCannotHoldEnds41) {
    // Record numbers are 1-based as in the message and are passed to setFieldText less one; field
    // 16 is LEVEL10.
    const struct {
        int record, field;
        const char* text;
        const char* said;
    } cases[] = {
        {3, 6, "nan", "record 3 field 6 (SPEED) holds 'nan'"},
        {1, 4, "-inf", "record 1 field 4 (THRUST) holds '-inf'"},
        {8, 16, "1e300", "record 8 field 16 (LEVEL10) holds '1e300'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The control file and table are rewritten for each case, so one case's corrupt field does
        // not carry into the next.
        writeControl("A,4,2,2,2,1,1,4,2,2,2,1,1", kNoDeparture);
        writeTable({{0, 0, 140}, {1, 0, 140}});
        dbftest::setFieldText(sysData / "mc_npd.dbf", c.record - 1, c.field, c.text);
        EXPECT_EXIT(data.load(sysData, caseHandle()), ::testing::ExitedWithCode(exitByte(41)), "");
        EXPECT_NE(errors().find(std::string("sys_data//mc_npd.dbf <-- ") + c.said +
                                ", which is no number the field holds. Exiting APX.\n"),
                  std::string::npos)
            << errors();
    }
}
