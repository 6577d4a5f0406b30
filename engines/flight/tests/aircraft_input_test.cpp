// The airplanes, noise identifiers and NPD curves of the flight-path input, and the
// completion of each identifier's curves.
#include <gtest/gtest.h>

#include <cmath>

#include "engines/flight/aircraft_input.h"
#include "engines/flight/constants.h"
#include "engines/flight/tests/input_fixture.h"

using namespace apx::flight;
using namespace apx::flight::test;

namespace {
// Each row string gives one value per field of this layout, in order: A2's row sets O to 'G', E to
// 'P', ENGINES to 1, ATR to 'Y', COEF_TYPE to 'P' and THRUST to 700, as the checks on a2 below
// expect.
const char* kAircraftLayout =
    "ACFT:C:12 DESCRIP:C:40 W:C:1 O:C:1 E:C:1 S:C:1 NOISE:C:12 ENGINES:N:1 ATR:C:1 MGTW:N:7 "
    "MGLW:N:7 STOP:N:5 COEF_TYPE:C:1 THRUST:N:6";
const char* kNoiseGroupLayout = "NOISE:C:12 T:C:1 M:C:1 APP:N:3 DEP:N:3 AFB:N:3";
// Index k of a filled curve holds the k-th of these levels, and index 0 holds a value made for 20
// ft. So 90 is read at index 1, the 200 ft level, and 82 at index 4, the 1000 ft level.
const char* kLevels = "90|87|85|82|78|73|70|66|61|55";

const NpdCurve& curve(const NoiseGroup& group, int family, int mode, const char* key) {
    const SortedList<NpdCurve>* list = group.npdCurvesIfAny(family, mode);
    EXPECT_NE(list, nullptr);
    const NpdCurve* found = list ? list->find(key) : nullptr;
    EXPECT_NE(found, nullptr) << key;
    // A missing curve has already failed the test; the static placeholder only lets the caller go
    // on reading fields. It is built once, from the first group passed.
    static const NpdCurve none(*const_cast<NoiseGroup*>(&group), '?', 0.0);
    return found ? *found : none;
}
}  // namespace

TEST(AircraftNoiseInput, CurvesCompletedBorrowedOrRefused) {
    StudyFolder folder;
    writeTable(folder.dir / "aircraft.dbf", kAircraftLayout,
               {"A1||L|C|J|3|G1|2|N|0|0|0|J|10000", "A2||L|G|P|0|G2|1|Y|0|0|0|P|700",
                "A3||L|M|J|0|G3|4|N|0|0|0|J|20000", "ODD||L|C|J|0|NOGRP|2|N|0|0|0|J|1"});
    writeTable(folder.dir / "nois_grp.dbf", kNoiseGroupLayout,
               {"G1|L|I|201|101|0", "G2|P|I|202|102|0", "G3|L|N|203|103|0"});
    writeTable(folder.dir / "npd_curv.dbf", kNpdLayout,
               {std::string("G1|S|A|4000|") + kLevels, std::string("G1|S|A|8000|") + kLevels,
                std::string("G2|M|A|50|") + kLevels, std::string("G3|E|A|12000|") + kLevels,
                std::string("G3|E|A|6000|") + kLevels, std::string("G3|E|D|12000|") + kLevels,
                std::string("G3|P|D|12000|") + kLevels,
                // The study's value wins over the system's curve of the same thrust.
                "NJLG1|S|A|4000|99|98|97|96|95|94|93|92|91|90"});
    InputRun run(folder.dir, {"O", "CASE1"});
    ASSERT_TRUE(run.ready()) << run.console();
    Study& s = run.study();
    // GHOST has no aircraft record in either folder, which gives the first error line. ODD names
    // the group NOGRP, which gives the second.
    for (const char* id : {"A1", "A2", "A3", "ODD", "JETLG1", "GHOST"}) s.aircraft.emplace(id);
    s.aircraft.emplace("HELO", 'H');
    run.firstCase().active = true;
    // With only the first weighting on, reading sets s.weightings[0], as checked below.
    run.firstCase().weightings = {true, false, false};
    readAircraft(run.global, s);
    readNoiseGroups(run.global, s);
    readNpdCurves(run.global, s);

    const Aircraft& a2 = *s.aircraft.find("A2");
    EXPECT_EQ(a2.ownerCategory, 'G');
    EXPECT_EQ(a2.engineType, 'P');
    EXPECT_EQ(a2.engineCount, 1);
    EXPECT_EQ(a2.thrustRestoration, 'Y');
    EXPECT_EQ(a2.thrustCoefficientType, 'P');
    EXPECT_EQ(a2.staticThrust, 700.0);
    ASSERT_NE(a2.noiseGroup, nullptr);
    EXPECT_EQ(a2.noiseGroup->key, "G2");
    EXPECT_EQ(a2.noiseGroup->thrustType, 'P');
    EXPECT_NE(a2.noiseGroup->aircraft.find("A2"), nullptr);
    EXPECT_TRUE(s.weightings[0]);

    // SEL 90 at 200 ft: 100 at 20 ft, and the maximum levels from the model-I constants.
    const NoiseGroup& g1 = *s.noiseGroups.find("G1");
    // Family 0 with mode 0 is the A-weighted approach set, as the message names show. The key is
    // NpdCurve::keyOf(4000).
    const NpdCurve& sel = curve(g1, 0, 0, "004000.00");
    EXPECT_EQ(sel.exposure[0], 100.0);
    EXPECT_EQ(sel.exposure[1], 90.0);
    EXPECT_DOUBLE_EQ(sel.maximum[4], 82.0 - 7.19);  // 1000 ft
    // Here the maximum is the exposure, plus -7.19, plus -7.73 times the log-distance term. At
    // 1000 ft the check above shows no distance term.
    EXPECT_DOUBLE_EQ(sel.maximum[0], 100.0 + -7.19 + -7.73 * kNpdLogDistances[0]);
    // The departure set is borrowed from the approach curves, levels and all.
    const NpdCurve& borrowed = curve(g1, 0, 1, "008000.00");
    EXPECT_EQ(borrowed.mode, 'D');
    EXPECT_EQ(borrowed.thrust, 8000.0);
    EXPECT_EQ(borrowed.maximum, curve(g1, 0, 0, "008000.00").maximum);

    // LAMAX 90 at 200 ft: 110 at 20 ft, exposure levels back from the model-I constants.
    const NpdCurve& lamax = curve(*s.noiseGroups.find("G2"), 0, 0, "000050.00");
    EXPECT_EQ(lamax.maximum[0], 110.0);
    EXPECT_DOUBLE_EQ(lamax.exposure[4], 82.0 + 7.19);
    // Model N, perceived: filled although the run does not need the family.
    const NpdCurve& epnl = curve(*s.noiseGroups.find("G3"), 1, 1, "012000.00");
    EXPECT_EQ(epnl.maximum[1], 90.0);  // the PNLTM row given
    const NpdCurve& epnlOnly = curve(*s.noiseGroups.find("G3"), 1, 0, "006000.00");
    // Given only an E row, the 6000 curve gets its maximum as exposure + 2.508.
    EXPECT_DOUBLE_EQ(epnlOnly.maximum[4], 82.0 + 2.508);

    const NoiseGroup& large = *s.noiseGroups.find("NJLG1");
    EXPECT_EQ(curve(large, 0, 0, "004000.00").exposure[1], 99.0);
    // The 8000 curve is only in the system table, so it keeps the system's level; at 4000 the
    // study's row won with 99.
    EXPECT_EQ(curve(large, 0, 0, "008000.00").exposure[1], 96.6);

    EXPECT_EQ(messageLines(run.finish()),
              (std::vector<std::string>{
                  "E> Cannot find record for aircraft GHOST",
                  "E> Cannot find record for noise group NOGRP",
                  "w  Used approach NPD for missing depart NPD for G1-Aweighted",
                  "E> There must be at least two NPD curves for G2-Aweighted-Approach",
                  "w  Used approach NPD for missing depart NPD for G2-Aweighted",
                  "E> Missing approach or depart NPD curves for G3-Aweighted",
                  "E> Missing approach or depart NPD curves for G3-Aweighted",
              }));
}

TEST(AircraftNoiseInput, MissingTablesNameBothFolders) {
    StudyFolder folder;
    fs::path program = programCopy();
    // Both the plain and the mil-prefixed tables are removed, yet the lines name only the plain
    // ones, two for each reader.
    for (const char* name : {"aircraft.dbf", "milacft.dbf", "npd_curv.dbf", "milnpd_curv.dbf"})
        fs::remove(program / "sys_data" / name);
    InputRun run(folder.dir, {"O", "CASE1"}, folderArg(program));
    ASSERT_TRUE(run.ready()) << run.console();
    readAircraft(run.global, run.study());
    readNpdCurves(run.global, run.study());
    EXPECT_EQ(messageLines(run.finish()),
              (std::vector<std::string>{
                  "E> Cannot open file " + folder.path() + "aircraft.dbf",
                  "E> Cannot open file " + folderArg(program) + "sys_data/aircraft.dbf",
                  "E> Cannot open file " + folder.path() + "npd_curv.dbf",
                  "E> Cannot open file " + folderArg(program) + "sys_data/npd_curv.dbf",
              }));
}

TEST(NpdCurveKeys, ZeroPaddedSoThatTextOrderIsThrustOrder) {
    EXPECT_EQ(NpdCurve::keyOf(12000), "012000.00");
    // Padding to six whole digits and two decimals ("000950.50" against "012000.00") makes text
    // order agree with numeric order.
    EXPECT_LT(NpdCurve::keyOf(950.5), NpdCurve::keyOf(12000));
}
