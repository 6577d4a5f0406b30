// Research options and the research ground effect: the options file and the system files
// it switches on, the ground-model data files and the ground effect over soft, hard and
// mapped ground.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engines/common/exit_codes.h"
#include "engines/common/pth_fields.h"
#include "engines/compute/ground_effect.h"
#include "engines/compute/npd_blocks.h"
#include "engines/compute/research_options.h"
#include "engines/compute/tests/flyover_case.h"
#include "research_files.h"
#include "test_files.h"

namespace fs = std::filesystem;
using namespace apx::compute;
using namespace apx::compute::testing;
using apx::engines::exitByte;
using apx::engines::FieldWriter;

namespace {

class ResearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = freshFolder();
        sysData = dir / "sys_data";
        fs::create_directories(sysData);
        inputs.groundType = 'S';
        inputs.groundFile = "header_ground.bin";
        inputs.metricId = "DNL";
        inputs.airportLatitude = 38.5;
        inputs.airportLongitude = -77.0;
    }
    void writeKey(const KeyFile& key) { writeFile(sysData / kResearchOptionsFile, key.bytes()); }
    // Soft coefficients -(3 + h) - 0.01 d at every angle; hard ones a constant c0.
    void writeCoefficients(float hardC0 = 10) {
        writeSoftFile(sysData / "150coef.bin", [](int h) {
            return CoefficientRow{-(3.0f + static_cast<float>(h)), -0.01f, 0, 0, 0, 0, 0, 0, 0, 0};
        });
        writeHardFile(sysData / "20Kcoef.bin", hardC0);
    }
    // A one-cell ambient weight grid of 450 at the position, 0.01 degree a cell.
    void writeWeightGrid(double latitude, double longitude) {
        std::string grid;
        FieldWriter w(grid);
        for (double v : {latitude, longitude, 0.01}) w.f64(v);
        w.i32(1);
        w.i32(1);
        w.i32(450);
        writeFile(sysData / "aweight.bin", grid);
    }
    ResearchOptions options() { return readResearchOptions(sysData, inputs); }

    fs::path dir, sysData;
    ResearchInputs inputs;
};

TEST_F(ResearchTest, WithoutTheFileTheHeaderStands) {
    const ResearchOptions o = options();
    EXPECT_EQ(o.status, kResearchMissing);
    EXPECT_EQ(o.groundType, 'S');
    EXPECT_EQ(o.groundFile, "header_ground.bin");
    EXPECT_EQ(o.audibilityMode, kAudibilityNone);
    std::vector<std::string> log;
    logResearchOptions(o, [&](const std::string& line) { log.push_back(line); });
    EXPECT_TRUE(log.empty());
}

TEST_F(ResearchTest, AFileEndingAfterTheGroundModelKeepsTheDefaults) {
    inputs.groundType = 'F';
    writeKey(KeyFile{1, "", {}});
    const ResearchOptions o = options();
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.groundType, 'H');
    EXPECT_EQ(o.groundFile, "");
    EXPECT_FLOAT_EQ(o.softGroundFloor, 0);
    EXPECT_FLOAT_EQ(o.fresnelFrequency, 1);
    EXPECT_EQ(o.helicopterDataSwitch, 3434);
    EXPECT_FALSE(o.researchGround());
}

TEST_F(ResearchTest, FullFileSwitchesResearchGroundOnAndIsLogged) {
    writeFile(sysData / "enginst.dat",
              "1\nENG1234567\n1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23\n");
    writeKey(KeyFile{2, "/data/hydro.bin", fullOptions(1, 0)});
    const ResearchOptions o = options();
    EXPECT_EQ(o.status, kResearchGroundOn);
    EXPECT_EQ(o.groundType, 'F');
    EXPECT_EQ(o.groundFile, "/data/hydro.bin");
    EXPECT_FLOAT_EQ(o.softGroundFloor, -20);
    EXPECT_FLOAT_EQ(o.wavelength(), 1127.9391f / 500);
    ASSERT_EQ(o.engineInstallation.size(), 1u);
    EXPECT_EQ(o.engineInstallation[0].id, "ENG1234");
    EXPECT_FLOAT_EQ(o.engineInstallation[0].values[22], 23);
    std::string log;
    logResearchOptions(o, [&](const std::string& line) { log += line + "\n"; });
    EXPECT_NE(log.find("APX_RESEARCH_KEY.BIN"), std::string::npos) << log;
    EXPECT_NE(log.find("ground type F (ground model 2), ground file /data/hydro.bin"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("research ground effect on"), std::string::npos) << log;
}

TEST_F(ResearchTest, DetectabilityTurnsALamaxRunIntoDetect) {
    std::string spectra = "BOTH,3,2\n1\n7,QUIET PLACE,35";
    for (int b = 0; b < kBandCount; ++b) spectra += "," + std::to_string(b);
    writeFile(sysData / "ambient.spc", spectra + "\n");
    writeWeightGrid(38.0, -77.0);
    writeFile(sysData / "forcedambient.txt", "GRIDA 450\nGRIDB 300\n");
    writeKey(KeyFile{0, "", fullOptions(0, 1)});
    inputs.metricId = "LAMAX";
    ResearchOptions o = options();
    EXPECT_EQ(o.metricId, "DETECT");
    EXPECT_EQ(o.audibilityMode, kAudibilityBoth);
    EXPECT_EQ(o.ambientClassIndex, 2);
    EXPECT_FLOAT_EQ(o.timeSpanSeconds, 7200);
    ASSERT_EQ(o.ambientSpectra.size(), 1u);
    EXPECT_EQ(o.ambientSpectra[0].name, "QUIET PLACE");
    EXPECT_FLOAT_EQ(o.ambientSpectra[0].level, 35);
    EXPECT_FLOAT_EQ(o.ambientSpectra[0].bands[23], 23);
    EXPECT_EQ(o.weightGrid.values, std::vector<int32_t>{450});
    EXPECT_TRUE(o.forcedAmbientInUse);
    ASSERT_EQ(o.forcedAmbient.size(), 2u);
    EXPECT_EQ(o.forcedAmbient[1].name, "GRIDB");
    EXPECT_EQ(o.forcedAmbient[1].level, 300);
    AmbientState ambient;
    adoptResearchAmbient(o, ambient);
    EXPECT_TRUE(ambient.gridLoaded);
    EXPECT_EQ(ambient.grid.values, std::vector<int32_t>{450});
    EXPECT_EQ(ambient.spectra.size(), 1u);
    EXPECT_TRUE(ambient.forcedAmbientInUse);
    // Another metric is left alone.
    inputs.metricId = "SEL";
    o = options();
    EXPECT_EQ(o.metricId, "SEL");
    EXPECT_EQ(o.audibilityMode, kAudibilityNone);
}

TEST_F(ResearchTest, BothModeBringsTheFixedStudyPolygonsIntoTheEngineFrame) {
    // An airport between the two rings: it lies in the detectable band, the inner ring's
    // centre and a point far away do not.
    writeFile(sysData / "ambient.spc", "BOTH,1,0\n0\n");
    writeWeightGrid(36.0, -112.5);
    writeKey(KeyFile{0, "", fullOptions(0, 1)});
    inputs.metricId = "LAMAX";
    inputs.airportLatitude = 36.25;
    inputs.airportLongitude = -112.45;
    AmbientState ambient;
    adoptResearchAmbient(options(), ambient);
    ASSERT_EQ(ambient.outerPolygon.size(), 3773u);
    ASSERT_EQ(ambient.innerPolygon.size(), 289u);
    for (const auto* ring : {&ambient.outerPolygon, &ambient.innerPolygon}) {
        EXPECT_EQ(ring->front().x, ring->back().x);
        EXPECT_EQ(ring->front().y, ring->back().y);
    }
    // The inner ring's centre: 0.3 degrees of longitude east of the airport.
    const float innerCentreX = static_cast<float>(0.3 * 60 * std::cos(36.25 / 57.29578) * 6076.12);
    const struct {
        float x, y;
        int inner, outer;
    } cases[] = {{0, 0, 0, 1}, {innerCentreX, 0, 1, 1}, {0, 200 * 6076.12f, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(pointInPolygon(c.x, c.y, ambient.innerPolygon), c.inner) << c.x << " " << c.y;
        EXPECT_EQ(pointInPolygon(c.x, c.y, ambient.outerPolygon), c.outer) << c.x << " " << c.y;
    }
}

TEST_F(ResearchTest, ForcedSpectraFollowTheReadClasses) {
    std::string spectraBin;
    FieldWriter w(spectraBin);
    w.i32(1);
    w.i32(101);
    for (int b = 0; b < kBandCount; ++b) w.f32(60);
    w.ch('W');
    writeFile(sysData / "spectra.bin", spectraBin);
    SpectralClassTable classes;
    ASSERT_EQ(classes.readSpectra(dir, "", 30), 0);
    EXPECT_FALSE(appendForcedSpectra(sysData, classes));
    EXPECT_EQ(classes.spare(0).number, 0);
    // A search by number does not reach the unfilled places.
    EXPECT_EQ(classes.searchCount(), 1);
    EXPECT_EQ(lastClassIndex(classes, 0, -1), -1);
    std::string lines;
    for (int k = 1; k <= 6; ++k) {
        for (int b = 0; b < kBandCount; ++b) lines += std::to_string(k * 10 + b % 2) + " ";
        lines += "\n";
    }
    writeFile(sysData / "forcedspectra.txt", lines);
    EXPECT_TRUE(appendForcedSpectra(sysData, classes));
    EXPECT_EQ(classes.count(), 1);
    EXPECT_EQ(classes.searchCount(), 7);
    EXPECT_EQ(lastClassIndex(classes, 903, -1), 3);
    EXPECT_EQ(classes.spare(0).number, 901);
    EXPECT_EQ(classes.spare(5).number, 906);
    EXPECT_FLOAT_EQ(classes.spare(5).levels[1], 61);
}

// Six forced classes: 901 all at 100 Hz, 902 all at 1 kHz (100 dB in that band, -50 dB in
// every other), 903 to 906 flat at 60 dB.
std::string forcedSpectraText() {
    std::string text;
    for (const int loudBand : {3, 13, -1, -1, -1, -1}) {
        for (int b = 0; b < kBandCount; ++b) {
            if (b > 0) text += ' ';
            text += loudBand < 0 ? "60" : b == loudBand ? "100" : "-50";
        }
        text += '\n';
    }
    return text;
}

TEST(ForcedSpectraRun, ARunWithResearchOptionsLogsAndUsesTheForcedClasses) {
    // The flyover with CEXP switched on and its departure curves of class 901 or 902.
    // Without the NPD atmosphere adjustment the C-weighted curves are the A-weighted ones
    // less L(A) - L(C) of the class's spectrum at the reference atmosphere; for a spectrum
    // in one band that is that band's A- less its C-weighting at every distance:
    //   901, 100 Hz: -19.1 - (-0.3) = -18.8 dB, so CEXP = SEL + 18.8 = 112.644706;
    //   902, 1 kHz: 0 - 0 = 0 dB, so CEXP = SEL = 93.844706 (the flyover's hand SEL).
    // The A-weighted metrics are not adjusted: SEL and DNL keep the flyover's hand values.
    const struct {
        int32_t departureClass;
        double cexp;
    } cases[] = {{901, kHandSel + 18.8}, {902, kHandSel}};
    const std::string key = KeyFile{6, "", {}}.bytes();  // the header's ground type stands
    for (const auto& c : cases) {
        SCOPED_TRACE(c.departureClass);
        const fs::path dir = freshFolder();
        const fs::path program =
            programWith(dir / "program",
                        {{kResearchOptionsFile, key}, {kForcedSpectraFile, forcedSpectraText()}});
        pthtest::PthFile f = flyoverCase();
        f.header.do_metrics[apx::engines::kSwitchCexp] = 1;
        f.operations[0].op.spect_nums = {201, c.departureClass, c.departureClass};
        const fs::path caseFolder = dir / "case";
        fs::create_directories(caseFolder);
        ASSERT_EQ(runCompute(writeCase(f, caseFolder), program), 36);
        const Row below = rowsOf(caseFolder / "grid_std.dbf").at(3);  // (0, 0)
        EXPECT_NEAR(number(below, kCexpField), c.cexp, kStoredLevel);
        EXPECT_NEAR(number(below, kSelField), kHandSel, kStoredLevel);
        EXPECT_NEAR(number(below, kDnlField), kHandDnl, kStoredLevel);
        const std::string console = readFile(caseFolder / "console.txt");
        EXPECT_NE(
            console.find("forced spectral classes 901 to 906 from sys_data/forcedspectra.txt"),
            std::string::npos)
            << console;
    }
    // Without the research options the file is not read: class 901 names no class.
    const fs::path dir = freshFolder();
    const fs::path program =
        programWith(dir / "program", {{kForcedSpectraFile, forcedSpectraText()}});
    pthtest::PthFile f = flyoverCase();
    f.header.do_metrics[apx::engines::kSwitchCexp] = 1;
    f.operations[0].op.spect_nums = {201, 901, 901};
    ASSERT_EQ(runCompute(writeCase(f, dir), program), 36);
    EXPECT_GT(std::fabs(number(rowsOf(dir / "grid_std.dbf").at(3), kCexpField) - (kHandSel + 18.8)),
              1.0);
    EXPECT_EQ(readFile(dir / "console.txt").find("forced spectral classes"), std::string::npos);
}

TEST_F(ResearchTest, MissingGroundFileEnds33AndMissingCoefficientsEnd34) {
    writeKey(KeyFile{2, (dir / "hydro.bin").string(), fullOptions(0, 0)});
    writeCoefficients();
    {
        ResearchGroundEffect ground(options(), sysData);
        EXPECT_EXIT(ground.loadOnce(), ::testing::ExitedWithCode(exitByte(33)), "");
    }
    std::string hydro;
    FieldWriter w(hydro);
    w.f32(0);
    w.i32(2);
    w.i32(2);
    for (float v : {-1.0f, -1.0f, 1.0f, 1.0f}) w.f32(v);
    w.ch(0);
    writeFile(dir / "hydro.bin", hydro);
    fs::remove(sysData / "20Kcoef.bin");
    ResearchGroundEffect ground(options(), sysData);
    EXPECT_EXIT(ground.loadOnce(), ::testing::ExitedWithCode(exitByte(34)), "");
}

TEST(RoundHalfAway, ThreeDecimalsDecide) {
    struct Case {
        double in, out;
    };
    for (const Case c : {Case{2.4996, 3}, Case{-2.5, -3}, Case{2.4994, 2}, Case{-2.4994, -2},
                         Case{0.0, 0}, Case{7.5, 8}})
        EXPECT_EQ(roundHalfAway(c.in), c.out) << c.in;
}

class GroundEffectTest : public ResearchTest {
protected:
    ResearchGroundEffect loaded(char groundModelLetter, const std::string& groundFile = "") {
        const int model = std::string("SHFN").find(groundModelLetter);
        writeKey(KeyFile{model, groundFile, fullOptions(0, 0)});
        ResearchGroundEffect g(options(), sysData);
        g.loadOnce();
        return g;
    }
    // A 4 x 4 grid of 0.1 nmi cells from (-0.2, -0.2) nmi, its cell bits in the bytes, loaded
    // as the ground file.
    ResearchGroundEffect loadedHydroGrid(char first, char second) {
        std::string hydro;
        FieldWriter w(hydro);
        w.f32(0);
        w.i32(4);
        w.i32(4);
        for (float v : {-0.2f, -0.2f, 0.1f, 0.1f}) w.f32(v);
        w.ch(first);
        w.ch(second);
        w.ch(0);
        writeFile(dir / "hydro.bin", hydro);
        return loaded('F', (dir / "hydro.bin").string());
    }
    // No ground and the engine-installation table of one entry, JETA, whose 23 values are
    // 0 to 22 at the table's angles.
    ResearchGroundEffect withInstallationTable() {
        std::string values;
        for (int k = 0; k < 23; ++k) values += (k ? "," : "") + std::to_string(k);
        writeFile(sysData / "enginst.dat", "1\nJETA\n" + values + "\n");
        writeKey(KeyFile{3, "", fullOptions(1, 0)});
        return ResearchGroundEffect(options(), sysData);
    }
    const SpectralClassNumbers classes{101, 102, 103};
};

TEST_F(GroundEffectTest, SoftGroundFadesBetween20And30Degrees) {
    writeCoefficients();
    const ResearchGroundEffect g = loaded('S');
    // Receiver at 4 ft: height index 0 alone; -3 - 0.01 x (1000 m x 0.033).
    const double g20 = g.softGround(20, 1000, classes, 'D', 'A', 4);
    EXPECT_NEAR(g20, -3.33, 1e-5);
    EXPECT_NEAR(g.softGround(25, 1000, classes, 'D', 'A', 4), g20 / 2, 1e-9);
    EXPECT_EQ(g.softGround(30, 1000, classes, 'D', 'A', 4), 0);
    EXPECT_EQ(g.softGround(31, 1000, classes, 'D', 'A', 4), 0);
    // Between heights 4 and 14 ft: halfway at 9 ft.
    EXPECT_NEAR(g.softGround(10, 1000, classes, 'D', 'A', 9), -3.83, 1e-5);
}

TEST_F(GroundEffectTest, HardGroundIsKeptWithin0And6) {
    writeCoefficients(10);
    EXPECT_DOUBLE_EQ(
        loaded('H').groundEffectForSurface(10, 500, kHardSurface, classes, 'D', 'A', 4), 6);
    writeCoefficients(-2);
    EXPECT_DOUBLE_EQ(
        loaded('H').groundEffectForSurface(10, 500, kHardSurface, classes, 'D', 'A', 4), 0);
    writeCoefficients(2.5f);
    EXPECT_DOUBLE_EQ(
        loaded('H').groundEffectForSurface(10, 500, kHardSurface, classes, 'D', 'A', 30), 2.5);
}

TEST_F(GroundEffectTest, LowSourcesOfQuietClassesAreRaisedTo20Feet) {
    writeCoefficients();
    const ResearchGroundEffect g = loaded('N');
    SegmentState segment;
    segment.closestPoint = Point3{0, 0, 2};
    const Point3 receiver{100, 0, 1};
    double angle = 0;
    EXPECT_EQ(g.groundEffect(segment, receiver, {205, 0, 0}, "JET", 'A', 'A', angle), 0);
    EXPECT_NEAR(angle, 13.49573, 1e-4);  // atan(24 / 100)
    g.groundEffect(segment, receiver, {301, 0, 0}, "JET", 'A', 'A', angle);
    EXPECT_NEAR(angle, 5.14276, 1e-4);  // atan(9 / 100)
    // Through the operation: a departure takes its departure class.
    ComputeOperation op;
    op.spectralClasses = {301, 205, 0};
    op.operationLetter = 'D';
    g.groundEffect(segment, op, angle, receiver, 0, 'A');
    EXPECT_NEAR(angle, 13.49573, 1e-4);
}

TEST_F(GroundEffectTest, EngineInstallationInterpolatesBetweenAngles) {
    const ResearchGroundEffect g = withInstallationTable();
    // Values 16 and 17 at 40 and 45 degrees.
    EXPECT_DOUBLE_EQ(g.engineInstallationAt(42.5, "JETA   "), 16.5);
    EXPECT_DOUBLE_EQ(g.engineInstallationAt(1, "JETA   "), 0);
    EXPECT_DOUBLE_EQ(g.engineInstallationAt(95, "JETA   "), 0);
    EXPECT_DOUBLE_EQ(g.engineInstallationAt(42.5, "OTHER"), 0);
}

// The operation carries its aircraft identifier as the flight-path file holds it, without
// blanks after it: an entry of a shorter identifier than 7 characters must name it all the
// same. With no ground the effect is the installation term alone, taken off.
TEST_F(GroundEffectTest, EngineInstallationEntryNamesTheOperationsAircraft) {
    const ResearchGroundEffect g = withInstallationTable();
    // Source 96 ft up, receiver 4 ft up and 100 ft away: 45 degrees, the 18th value (17).
    SegmentState segment;
    segment.closestPoint = Point3{0, 0, 96};
    const Point3 receiver{100, 0, 4};
    const struct {
        const char* aircraft;
        double effect;
    } rows[] = {{"JETA", -17}, {"JETAB", 0}, {"JET", 0}};
    for (const auto& r : rows) {
        ComputeOperation op;
        op.aircraftId = r.aircraft;
        op.spectralClasses = {201, 101, 0};
        op.operationLetter = 'D';
        double angle = 0;
        EXPECT_NEAR(g.groundEffect(segment, op, angle, receiver, 0, 'A'), r.effect, 1e-6)
            << r.aircraft;
        EXPECT_NEAR(angle, 45, 1e-5);
    }
}

TEST_F(GroundEffectTest, UniformHydroGridGivesThePureSurfaceEffect) {
    writeCoefficients(2.5f);
    // Every cell hard.
    const ResearchGroundEffect g =
        loadedHydroGrid(static_cast<char>(0xFF), static_cast<char>(0xFF));
    ASSERT_NE(g.hydroGrid(), nullptr);
    EXPECT_EQ(g.hydroGrid()->rowOrigin, 3);     // |round(-2)| + 1
    EXPECT_EQ(g.hydroGrid()->columnOrigin, 1);  // 4 - |round(-2)| - 1
    SegmentState segment;
    segment.closestPoint = Point3{0, 0, 300};
    double angle = 0;
    EXPECT_DOUBLE_EQ(g.groundEffect(segment, Point3{300, 0, 4}, classes, "JET", 'D', 'A', angle),
                     2.5);
}

TEST(FresnelZone, NearExtentOfAHighSource) {
    // Source 300 ft up, receiver 4 ft, 1000 ft apart, 500 Hz; computed independently.
    const double r2 = std::sqrt(304.0 * 304.0 + 1000.0 * 1000.0);
    EXPECT_NEAR(fresnelZoneExtent(r2, 4, 300, std::atan(0.304), 1127.9391 / 500, 0.33), 25.571,
                0.01);
}

TEST_F(GroundEffectTest, MixedHydroGridSamplesTheReflectingGroundOnly) {
    writeCoefficients(2.5f);
    // The source's cell is (3, 1), the receiver's (2, 3); cell (2, 1) of the rectangle
    // between them is hard.
    const auto hydroWith = [&](char secondByte) { return loadedHydroGrid(0, secondByte); };
    SegmentState segment;
    segment.closestPoint = Point3{0, 0, 300};
    const Point3 receiver{1500, 600, 4};
    double angle = 0;
    // The reflecting stretch is the Fresnel zone's near extent (56.8 ft) plus the receiver's
    // share of the distance (21.3 ft): one sample, at the receiver, on soft ground; the soft
    // effect over 78.07 ft, not over the 1615.5 ft between them (computed independently).
    const ResearchGroundEffect soft = hydroWith(0x02);
    EXPECT_NEAR(soft.groundEffect(segment, receiver, classes, "JET", 'D', 'A', angle), -3.00785,
                1e-4);
    EXPECT_NEAR(angle, 10.6568, 1e-3);
    // With the receiver's cell hard too, the sample is hard.
    const ResearchGroundEffect hard = hydroWith(0x0A);
    EXPECT_DOUBLE_EQ(hard.groundEffect(segment, receiver, classes, "JET", 'D', 'A', angle), 2.5);
}

TEST(BitArray, ItemsAreTakenLeastSignificantFirst) {
    EXPECT_EQ(unpackBitArray(std::string("\x05\x80", 2), 9, 1),
              (std::vector<uint8_t>{1, 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(unpackBitArray(std::string("\x36", 1), 4, 2), (std::vector<uint8_t>{2, 1, 3, 0}));
}

}  // namespace
