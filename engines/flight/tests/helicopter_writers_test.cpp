// The helicopter part of the flight-path file: the helicopter records and the helicopter
// operations written from profiles flown on helipad tracks and read back through the
// reader, and the check that every segment's mode has noise curves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/common/flight_pth_reader.h"
#include "engines/flight/aircraft.h"
#include "engines/flight/enums.h"
#include "engines/flight/flight_path_file.h"
#include "engines/flight/helicopter_input.h"
#include "engines/flight/noise_records.h"
#include "engines/flight/profiles.h"
#include "engines/flight/study.h"
#include "engines/flight/table_input.h"
#include "engines/flight/tests/flight_input_fixture.h"
#include "engines/flight/tests/helicopter_steps.h"

using namespace apx::flight;
using namespace apx::flight::test;
using apx::engines::FlightPthReader;
using apx::engines::PthHeloOperation;
using apx::engines::PthHeloSegment;

namespace {

using Step = HeloStep;

// Written segments take npd_index from this string: a segment's index is its mode's position here,
// so ground idle 'G' is 3 and taxi 'X' is 15.
constexpr const char* kModes = "ADLGHIJVWYZBCEFX";

// Ground idle, a vertical ascent through the ground effect, an acceleration and level
// flight; the acceleration's point is the sixth.
const std::vector<Step> kDeparture = {
    {'G', 30, 0, 0, 0}, {'V', 20, 0, 100, 0}, {'E', 0, 1000, 0, 60}, {'L', 0, 2000, 0, 0}};
// Zero-based index of the acceleration point. The idle and four ascent points (G, V, V, W, W)
// precede it, so when mode 'E' lacks curves only those five segments are written.
constexpr int kFirstAccelerationPoint = 5;
// Ends on the helipad with a 10 s descent and a 20 s ground idle; that idle is the last segment
// read back.
const std::vector<Step> kApproach = {{'S', 0, 0, 500, 60},
                                     {'L', 0, 2000, 0, 0},
                                     {'C', 0, 1000, 40, 0},
                                     {'Y', 10, 0, 0, 0},
                                     {'G', 20, 0, 0, 0}};

// Each test has helipad P1 standing 2 ft above the airport, the first two weightings wanted, and a
// directivity group DIR1 of two records. helicopter() and fly() add aircraft and operations, and
// write() produces the file the tests read back.
class HelicopterWriters : public FlightInputTest {
protected:
    void SetUp() override {
        FlightInputTest::SetUp();
        pad = &study.runwayEnds.findOrCreate("P1");
        pad->position = {0.5, 0.4};
        // The 2 ft is read back as rwy_elev and as each segment's z relative to the airport.
        pad->elevation = study.airportElevation + 2.0;
        pad->isRunway = false;
        // The helipad is its own other end.
        pad->otherEnd = pad;
        firstCase().weightings = {true, true, false};
        DirectivityGroup& direc = study.directivityGroups.findOrCreate("DIR1");
        direc.read = true;
        // key[4] gives the ground type and key[5] the mode, so the two records read back with
        // ground types 'H' and 'S' in that order.
        for (const char* key : {"DIR1HG", "DIR1SG"}) {
            Directivity& d = direc.records.emplace(key);
            d.groundType = key[4];
            d.mode = key[5];
            d.levels[0] = -2.0;
        }
    }

    // A helicopter with a noise identifier holding one curve per family for each of `modes`.
    Aircraft& helicopter(const std::string& id, const std::string& noiseId,
                         const std::string& modesA, const std::string& modesP) {
        Aircraft& h = study.aircraft.emplace(id, 'H');
        h.rotorDiameter = 40.0;  // ground effect up to 60 ft
        h.rotorSpeed = 300.0;
        h.maxWeight = 9000.0;
        h.referenceSpeeds = {60, 70, 100};
        h.heloSpectralClasses = {&study.spectralClasses.findOrCreate("201"),
                                 &study.spectralClasses.findOrCreate("101"),
                                 &study.spectralClasses.findOrCreate("110")};
        h.directivityId = "DIR1";
        // The noise identifier is chosen separately from the helicopter id, which lets the curve
        // check give one helicopter an identifier named like another.
        h.heloNoise = &study.heloNoiseGroups.findOrCreate(noiseId);
        h.heloNoise->read = true;
        giveCurves(*h.heloNoise, 'A', modesA);
        giveCurves(*h.heloNoise, 'P', modesP);
        return h;
    }
    // Makes one curve per mode letter, keyed from a type letter, the mode and side 'C'. All
    // exposure levels are 80 and all maxima 75, so any written curve can be checked by value.
    void giveCurves(HeloNoiseGroup& group, char weighting, const std::string& modes) {
        for (char mode : modes) {
            const char type = weighting == 'A' ? 'S' : 'E';
            HeloNpdCurve* c = HeloNpdCurve::create(group, std::string{type, '-', mode, '-', 'C'},
                                                   weighting, mode, *global);
            c->side = 'C';
            c->exposure.fill(80.0);
            c->maximum.fill(75.0);
        }
    }

    // The helicopter's profile flown from the helipad northwards (departures) or onto it
    // from the south (approaches), as one operation of the case.
    FlightPath& fly(Aircraft& h, char op, const std::vector<Step>& steps) {
        // The operation name, such as DEP, goes into both the profile key and the track key
        // P1-DEP-HD-0 that missing-curve messages name.
        const std::string name = heloOperationTypes.name_of(op);
        HelicopterProfile& p =
            HelicopterProfile::create(h, name + "-STANDARD-1", op, "STANDARD", "1");
        p.found = true;
        p.weight = 8000.0;
        p.useDirectivity = true;
        addHelicopterSteps(p, steps);
        ComputedProfile& c = ComputedProfile::create(p, "K", firstCase(), 8.0, 0.0);
        // The profile is computed before the track and path exist, since the path is built from
        // the computed points.
        p.compute(*global);
        const std::string trackId = op == 'D' ? "HD" : "HA";
        Track& t = Track::create(*pad, "P1-" + name + "-" + trackId + "-0", 'H', op, trackId, "0");
        const double x = pad->position.x, y = pad->position.y;
        // Track y values are in nautical miles. Departures start at the pad and run north;
        // approaches come from 100 nmi south, reach the pad at their second point and end a little
        // north of it.
        const std::vector<double> ys = op == 'D' ? std::vector<double>{y, y + 5, y + 105}
                                                 : std::vector<double>{y - 100, y, y + 0.0165};
        for (double py : ys) t.addPoint(x, py, {0.0, 1.0, 0.0});
        FlightPath& path = FlightPath::create(c, t, op);
        EXPECT_TRUE(path.compute_path_points(*global));
        path.adjust_path_points(*global);
        // The last argument comes back in the file as numb_ops.
        HeloOperation::create(firstCase(), h, path, {1, 0.5, 0});
        return path;
    }

    // Writes the helicopter sections of the case's file behind a header.
    fs::path write() {
        const fs::path file = freshFolder("helo-writers") / "flight.pth";
        apx::engines::FlightPthWriter writer;
        EXPECT_TRUE(writer.open(file.string()));
        PthWrite out{writer, false, *global, study, {}};
        apx::engines::PthHeader header;
        // countHelicopters counts every helicopter in the study, including one that flies nothing,
        // while the operation count comes from the case.
        header.numb_helo = countHelicopters(study);
        header.numb_helo_ops = countHelicopterOperations(firstCase());
        writer.write(header);
        writeHelicopters(out, firstCase());
        EXPECT_TRUE(writer.commit()) << writer.error();
        return file;
    }

    // Sums the curves of both families over every mode of the helicopter's noise group. A mode
    // without curves gives null and adds nothing. The file-size check relies on this total.
    static size_t curveTotal(const Aircraft& a) {
        size_t n = 0;
        for (int family = 0; family < 2; ++family)
            for (int mode = 0; mode < HeloNoiseGroup::kModes; ++mode)
                if (const auto* list = a.heloNoise->npdCurvesIfAny(family, mode)) n += list->size();
        return n;
    }

    RunwayEnd* pad = nullptr;
};

// TH3 flies nothing but is still written; TH1 and TH2 fly one operation each.
TEST_F(HelicopterWriters, EveryHelicopterIsWrittenWithItsCurvesAndEachOperationWithItsSegments) {
    Aircraft& first = helicopter("TH1", "HN1", kModes, kModes);
    Aircraft& second = helicopter("TH2", "HN2", kModes, kModes);
    helicopter("TH3", "HN3", "AD", "");  // in the study, flying nothing
    const FlightPath& departure = fly(first, 'D', kDeparture);
    const FlightPath& approach = fly(second, 'A', kApproach);

    FlightPthReader reader;
    ASSERT_TRUE(reader.open(write().string())) << reader.error();
    EXPECT_EQ(reader.header().numb_helo, 3);
    EXPECT_EQ(reader.header().numb_helo_ops, 2);
    ASSERT_TRUE(reader.readNoiseCurves() && reader.readHelicopters()) << reader.error();
    const auto& helos = reader.helicopters();
    ASSERT_EQ(helos.size(), 3u);
    const auto& h1 = helos[0].noise;
    EXPECT_EQ(h1.helo_id, "TH1");
    // helo_index is the helicopter's place among the written helicopters (0, 1, 2), and each
    // operation repeats it.
    EXPECT_EQ(h1.helo_index, 0);
    EXPECT_EQ(h1.rotor_diam, 40.0f);
    EXPECT_EQ(h1.rotor_rpm, 300.0f);
    EXPECT_EQ(h1.ref_weight, 9000.0f);
    EXPECT_EQ(h1.ref_speeds, (std::array<float, 3>{60, 70, 100}));
    EXPECT_EQ(h1.model_type, 'I');
    // Spectral numbers follow the order of heloSpectralClasses.
    EXPECT_EQ(h1.spect_nums, (std::array<int32_t, 3>{201, 101, 110}));
    // Sixteen per family: one curve for each letter of kModes.
    EXPECT_EQ(h1.numb_npd_a, 16);
    EXPECT_EQ(h1.numb_npd_p, 16);
    ASSERT_EQ(h1.numb_direc, 2);
    // Curves come numbered in kModes order, each family with its own fq_type.
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(helos[0].curves_a[k].npd_index, k);
        EXPECT_EQ(helos[0].curves_a[k].fq_type, 'A');
        EXPECT_EQ(helos[0].curves_p[k].fq_type, 'P');
        EXPECT_EQ(helos[0].curves_a[k].side_type, 'C');
    }
    EXPECT_EQ(helos[0].curves_a[0].exposure[0], 80.0f);
    EXPECT_EQ(helos[0].directivity[0].ground_type, 'H');
    EXPECT_EQ(helos[0].directivity[1].ground_type, 'S');
    EXPECT_EQ(helos[0].directivity[1].levels[0], -2.0f);
    EXPECT_EQ(helos[1].noise.helo_index, 1);
    EXPECT_EQ(helos[2].noise.helo_id, "TH3");
    EXPECT_EQ(helos[2].noise.numb_npd_a, 2);
    EXPECT_EQ(helos[2].noise.numb_npd_p, 0);

    // The departure: its place among the helicopters, its identity, and segments standing
    // on the helipad 2 ft above the airport; it flies on past its last point.
    ASSERT_TRUE(reader.readHeloOperation()) << reader.error();
    const PthHeloOperation& dep = reader.heloOperation();
    EXPECT_EQ(dep.helo_id, "TH1");
    EXPECT_EQ(dep.helo_index, 0);
    EXPECT_EQ(dep.op_type, 'D');
    EXPECT_EQ(dep.profile_id, "STANDARD");
    EXPECT_EQ(dep.stage, "1");
    EXPECT_EQ(dep.rwy_id, "P1");
    EXPECT_EQ(dep.trk_id, "HD");
    EXPECT_EQ(dep.sub_trk, "0");
    EXPECT_EQ(dep.weight, 8000.0f);
    EXPECT_EQ(dep.numb_ops, (std::array<float, 3>{1, 0.5f, 0}));
    EXPECT_EQ(dep.use_direc, 1);
    EXPECT_EQ(dep.rwy_elev, 2.0f);
    const std::vector<PthHeloSegment>& segs = reader.heloSegments();
    ASSERT_EQ(segs.size(), departure.points.size());
    // The first five departure segments are the idle, two 'V' and two 'W' points, each indexed by
    // its mode's place in kModes.
    const std::string written = "GVVWW";
    for (size_t k = 0; k < written.size(); ++k)
        EXPECT_EQ(segs[k].npd_index, static_cast<int16_t>(std::string(kModes).find(written[k])))
            << k;
    EXPECT_EQ(segs[0].time, 30.0f);
    EXPECT_EQ(segs[0].z, 2.0f);
    // The 100 ft top of the rise plus the pad's 2 ft.
    EXPECT_NEAR(segs[4].z, 102.0f, 1e-3);
    // x is in feet: the pad's 0.5 nmi.
    EXPECT_NEAR(segs[0].x, 0.5 * kFeetPerNmi, 1e-2);
    // Every segment but the last has its path point's length in feet and the speed change to the
    // next segment; the last has no next segment.
    for (size_t k = 0; k + 1 < segs.size(); ++k) {
        const PathPoint& p = *departure.points.item(static_cast<int>(k));
        EXPECT_NEAR(segs[k].length, p.length * kFeetPerNmi, 1e-2) << k;
        EXPECT_NEAR(segs[k].d_spd, segs[k + 1].speed - segs[k].speed, 1e-4) << k;
    }
    // The departure's last segment gets length 1 and no speed change, flying on past the last
    // point.
    EXPECT_EQ(segs.back().length, 1.0f);
    EXPECT_EQ(segs.back().d_spd, 0.0f);

    // The approach ends where it idles: no length, its idle time kept.
    ASSERT_TRUE(reader.readHeloOperation()) << reader.error();
    EXPECT_EQ(reader.heloOperation().helo_index, 1);
    EXPECT_EQ(reader.heloOperation().op_type, 'A');
    EXPECT_EQ(reader.heloSegments().size(), approach.points.size());
    const PthHeloSegment& last = reader.heloSegments().back();
    EXPECT_EQ(last.length, 0.0f);
    EXPECT_EQ(last.d_spd, 0.0f);
    EXPECT_EQ(last.time, 20.0f);
    EXPECT_EQ(last.npd_index, 3);  // ground idle
    // The two operations take up the rest of the file.
    EXPECT_EQ(reader.position(), reader.fileSize());
    EXPECT_EQ(countOf("E> "), 0) << messages();
}

// One parameter set: a test name, the modes given curves in each family, whether the perceived
// family is wanted, and the expected message.
struct CurveCase {
    const char* name;
    std::string modesA, modesP;
    bool perceivedNeeded;
    const char* message;  // empty when every segment is written
};

class HelicopterCurveCheck : public HelicopterWriters,
                             public ::testing::WithParamInterface<CurveCase> {};

// The check looks in the helicopter's own noise identifier, at the segment's own mode:
// an identifier named like the helicopter, or curves of a later mode, do not count.
TEST_P(HelicopterCurveCheck, SegmentsStopAtTheFirstModeWithoutCurves) {
    const CurveCase& c = GetParam();
    // TH0 owns a group keyed "TH1" with every mode. Because it is named like the helicopter under
    // test, the check must not take TH1's curves from it.
    helicopter("TH0", "TH1", kModes, kModes);  // an identifier with the helicopter's name
    Aircraft& h = helicopter("TH1", "HN1", c.modesA, c.modesP);
    // The second weighting decides whether the 'P' family is checked at all.
    firstCase().weightings = {true, c.perceivedNeeded, false};
    const FlightPath& path = fly(h, 'D', kDeparture);
    const fs::path file = write();
    const bool stops = *c.message != '\0';
    // When the check stops at 'E', only the five segments before it are written; otherwise all of
    // them are.
    const size_t written = stops ? kFirstAccelerationPoint : path.points.size();
    size_t records = 0;
    // The expected size is a fixed part, plus for each helicopter in the study (TH0 included) one
    // record, one record per curve and two records of another size, then one operation record and
    // a fixed size per written segment. The exact size shows where writing stopped, not only that
    // a message was given.
    for (const Aircraft& a : study.aircraft) records += 106 + 84 * curveTotal(a) + 102 * 2;
    EXPECT_EQ(fs::file_size(file), 1662 + records + 74 + 46 * written);
    const std::string text = messages();
    EXPECT_EQ(countOf("E> "), stops ? 1 : 0) << text;
    if (stops) {
        EXPECT_TRUE(contains(text, c.message)) << text;
    }
}

// kModes without 'E'.
const std::string kWithoutE = "ADLGHIJVWYZBCFX";
// Three cases. The 'P' family lacks 'E', giving the Perceived message. The 'A' family lacks 'E'
// even though later modes such as 'F' have curves, giving the Aweighted message. The 'P' family
// lacks 'E' but is not wanted, so there is no error and every segment is written. Each case's name
// field names its test.
INSTANTIATE_TEST_SUITE_P(
    Modes, HelicopterCurveCheck,
    ::testing::Values(CurveCase{"OwnIdentifierLacksTheMode", kModes, kWithoutE, true,
                                "E> Missing helo NPD curves for P1-DEP-HD-0-Perceived-DepHorAcc"},
                      CurveCase{"LaterModesDoNotStandIn", kWithoutE, kModes, true,
                                "E> Missing helo NPD curves for P1-DEP-HD-0-Aweighted-DepHorAcc"},
                      CurveCase{"FamilyNotNeeded", kModes, kWithoutE, false, ""}),
    [](const ::testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

// The demo study's two helicopters depart from and approach its helipad; run as apx runs
// it: calculated operations, then flight paths, then the file's own walk.
TEST(HelicopterDemo, HelipadOperationsReachTheFlightPathFile) {
    const fs::path study = demoCopy("helo-demo");
    // The study runs the way the program is run: mode "O" first, then mode "F", and errors are
    // read from SCEN1's Error&Warning.txt.
    const ProgramRun o = runFlightProgram({"O", kProgramFolder, folderArg(study), "CASE1"});
    EXPECT_EQ(o.status, 0) << o.console;
    const ProgramRun f =
        runFlightProgram({"F", kProgramFolder, folderArg(study), "SCEN1", "CASE1"});
    ASSERT_EQ(f.status, 0) << f.console;
    const std::string errors = readText(study / "SCEN1" / "Error&Warning.txt");
    EXPECT_EQ(countOf(errors, "E> "), 0) << errors;

    const fs::path pth = study / "SCEN1" / "CASE1" / "flight.pth";
    const fs::path out = freshFolder("helo-demo-info") / "out.txt";
    apx::platform::ProcessOptions options;
    options.stdoutFile = out;
    // pthinfo's report, sent to out.txt, must show both helicopter counts and its own "size ok"
    // check.
    EXPECT_EQ(apx::platform::runProgram(fs::path(APX_BIN_DIR) / "pthinfo", {pth.string()}, options),
              0);
    const std::string info = readText(out);
    for (const char* line : {"numb_helo         = 2", "numb_helo_ops     = 4", "size ok"})
        EXPECT_TRUE(contains(info, line)) << line << "\n" << info;

    FlightPthReader reader;
    ASSERT_TRUE(reader.open(pth.string()) && reader.readNoiseCurves()) << reader.error();
    // Airplane operations come before the helicopter records, so each is read and passed over to
    // reach them.
    for (int k = 0; k < reader.header().numb_apln_ops; ++k) ASSERT_TRUE(reader.readOperation());
    ASSERT_TRUE(reader.readHelicopters()) << reader.error();
    // Taxi noise is lent from hover without wheels (HELO01), from flight idle with them
    // (HELO02), once for each side.
    const struct {
        const char* id;
        int16_t source;
    } taxi[] = {{"HELO01", 5}, {"HELO02", 4}};
    for (size_t h = 0; h < 2; ++h) {
        const apx::engines::PthHelicopter& helo = reader.helicopters()[h];
        EXPECT_EQ(helo.noise.helo_id, taxi[h].id);
        EXPECT_EQ(helo.noise.numb_direc, 8);
        std::string sides;
        for (const auto& c : helo.curves_a) {
            if (c.npd_index != 15) continue;
            sides += c.side_type;
            for (const auto& from : helo.curves_a) {
                if (from.npd_index == taxi[h].source) {
                    EXPECT_EQ(c.exposure, from.exposure) << taxi[h].id;
                }
            }
        }
        // Taxi curves are written in side order L, C, R.
        EXPECT_EQ(sides, "LCR") << taxi[h].id;
    }
    for (int k = 0; k < reader.header().numb_helo_ops; ++k) {
        ASSERT_TRUE(reader.readHeloOperation()) << reader.error();
        const PthHeloOperation& op = reader.heloOperation();
        const auto& segs = reader.heloSegments();
        ASSERT_FALSE(segs.empty());
        SCOPED_TRACE(op.helo_id + " " + op.op_type);
        // Departures end with length 1 and approaches with 0, as in the fixture test.
        EXPECT_EQ(segs.back().length, op.op_type == 'D' ? 1.0f : 0.0f);
        EXPECT_EQ(op.rwy_elev, 2.0f);
        // Standing and hovering points stand still whatever the wind, and those of an
        // approach face its track (225 degrees) as the landing headings are relative to it.
        for (const PthHeloSegment& s : segs) {
            // Indexes 3 to 10 are G, H, I, J, V, W, Y and Z in kModes.
            if (s.npd_index < 3 || s.npd_index > 10) continue;
            EXPECT_EQ(s.speed, 0.0f);
            if (op.op_type == 'A') {
                EXPECT_NEAR(s.heading, 225.0f, 1e-3);
            }
        }
    }
}

// The profile-chart mode computes a helicopter's profile from its steps.
TEST(HelicopterDemo, ChartModeWritesTheStepPointsOfAHelicopterProfile) {
    const fs::path study = demoCopy("helo-chart");
    // Chart mode for HELO02's departure on H1. The nine points land in calc_prof_pts.dbf, one row
    // each.
    const ProgramRun p =
        runFlightProgram({"P", kProgramFolder, folderArg(study), "CASE1/", "HELO02", "D", "H1"});
    ASSERT_EQ(p.status, 0) << p.console;
    const std::vector<std::string> rows = tableRows(study / "calc_prof_pts.dbf");
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0], "CASE1|HELO02|D|H1|STANDARD|1|1|0.0|0.0|0.0|4|H|30.0");
    EXPECT_EQ(rows[2], "CASE1|HELO02|D|H1|STANDARD|1|3|0.0|66.0|0.0|7|V|6.2");
    EXPECT_EQ(rows[8], "CASE1|HELO02|D|H1|STANDARD|1|9|16500.0|1000.0|100.0|2|L|0.0");
}

// A study's own steps replace the standard ones; an approach that does not start with its
// altitude and speed ends the run after the profiles.
TEST(HelicopterDemo, ApproachWithoutStartAltitudeEndsTheRunAfterTheProfiles) {
    const fs::path study = demoCopy("helo-no-start");
    // The approach's steps start with 'L', with no 'S' giving a start altitude and speed.
    writeTemplateTable(study, "proc_helo.dbf",
                       {{"HELO01", "A", "STANDARD", "1", "1", "L", "0", "5000", "0", "0"},
                        {"HELO01", "A", "STANDARD", "1", "2", "C", "0", "3000", "50", "0"},
                        {"HELO01", "A", "STANDARD", "1", "3", "Y", "15", "0", "0", "0"},
                        {"HELO01", "A", "STANDARD", "1", "4", "G", "30", "0", "0", "0"},
                        {"HELO01", "A", "STANDARD", "1", "5", "G", "30", "0", "0", "0"}});
    const ProgramRun f =
        runFlightProgram({"F", kProgramFolder, folderArg(study), "SCEN1", "CASE1"});
    // The process status is taken modulo 256, so 249 = 256 - 7.
    EXPECT_EQ(f.status, 249) << f.console;  // -7
    EXPECT_TRUE(contains(f.console, "FATAL COMPUTE PROFILE ERRORS")) << f.console;
    const std::string errors = readText(study / "SCEN1" / "Error&Warning.txt");
    EXPECT_TRUE(contains(errors,
                         "E> First step of APP operation must be StartAltitude on step 1 "
                         "on profile HELO01-APP-STANDARD-1"))
        << errors;
    // The run ends after the profiles, so no flight-path file is written.
    EXPECT_FALSE(fs::exists(study / "SCEN1" / "CASE1" / "flight.pth"));
}

}  // namespace
