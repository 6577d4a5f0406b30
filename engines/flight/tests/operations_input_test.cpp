// The operations input: substitutions, group percents, tracks and profiles of the case
// tables, checked and renormalized, on small studies over the synthetic system data.
#include "engines/flight/operations_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engines/flight/phases.h"
#include "engines/flight/tests/input_fixture.h"

using namespace apx::flight;
using namespace apx::flight::test;

namespace {
// A study.apx text: two civil aircraft, JETLG1 and JETSM1, and one substitution, S1.
const std::string kCsv = "CIVIL_AIRCRAFT,2,JETLG1,JETSM1\nSUBSTITUTIONS,1,S1\n";

// The path of a study table as the error lines spell it: the study folder's path text followed
// directly by the table name, such as CASE1/ops_flt.dbf.
std::string tableIn(const StudyFolder& folder, const std::string& name) {
    return folder.path() + name;
}
}  // namespace

TEST(SubstitutionInput, PercentsRenormalizedOrRefused) {
    // Each row gives the substitution id, its acft_sub.dbf record, the member percents expected
    // after reading, and the error and warning lines expected, in order.
    struct {
        std::string id;
        std::string record;
        std::vector<double> percents;
        std::vector<std::string> lines;
    } rows[] = {
        {"S1",
         "S1|Mix|JETLG1|60.0|JETSM1|30.0|-NONE-|0.0||0.0|-NONE-|0.0",
         {200.0 / 3.0, 100.0 / 3.0},
         {"w  Aircraft percents do not add to 100% for substitution S1",
          "w  These aircraft percents were renormalized to add to 100%"}},
        {"S1", "S1|Mix|JETLG1|40.0|JETSM1|60.0|-NONE-|0.0|-NONE-|0.0|-NONE-|0.0", {40, 60}, {}},
        {"S1",
         "S1|Mix|JETLG1|0.0|JETSM1|0.0|-NONE-|0.0|-NONE-|0.0|-NONE-|0.0",
         {0, 0},
         {"E> Sum of aircraft percents cannot be 0 for substitution S1"}},
        {"S1",
         "S1|Mix|JETLG1|50.0|XYZ|50.0|-NONE-|0.0|-NONE-|0.0|-NONE-|0.0",
         {50},
         {"E> Substitution S1 uses aircraft XYZ and it is not in the study.apx file",
          "E> Cannot find an acft_sub.dbf record for study.apx substitution S1"}},
        // The system data has SUBJT1 (40/60); the study's record wins.
        {"SUBJT1",
         "SUBJT1|Ours|JETSM1|100.0|-NONE-|0.0|-NONE-|0.0|-NONE-|0.0|-NONE-|0.0",
         {100},
         {}},
    };
    // Each row gets a fresh study folder, so no record or message carries over between rows.
    for (auto& r : rows) {
        StudyFolder folder({"CASE1"},
                           "CIVIL_AIRCRAFT,2,JETLG1,JETSM1\nSUBSTITUTIONS,1," + r.id + "\n");
        writeTable(folder.dir / "acft_sub.dbf", kAcftSubLayout, {r.record});
        // The study is read in mode O for CASE1, then only the substitution step is run.
        InputRun run(folder.dir, {"O", "CASE1"});
        ASSERT_TRUE(run.ready()) << run.console();
        readSubstitutions(run.global, run.study());
        // The first row's members are 60 and 30, so the sum is 90 and they scale to 60*100/90 =
        // 200/3 and 30*100/90 = 100/3. Both the -NONE- name and the blank name add no member. With
        // a sum of 0 the percents stay at 0 and the substitution is refused. An unknown aircraft
        // XYZ leaves only JETLG1 at 50.
        const Substitution& sub = *run.study().substitutions.find(r.id);
        ASSERT_EQ(sub.members.size(), r.percents.size()) << r.record;
        for (size_t i = 0; i < r.percents.size(); ++i)
            EXPECT_DOUBLE_EQ(sub.members[i].percent, r.percents[i]) << r.record;
        // The message lines are compared whole and in order, so any extra or missing line fails
        // the row.
        EXPECT_EQ(messageLines(run.finish()), r.lines) << r.record;
    }
}

// A number the field's form cannot hold is an error line naming the record, the field and the
// table, and is read as 0; what the form holds is read as it stands.
TEST(SubstitutionInput, NumbersNoFieldHoldsAreErrorLines) {
    const struct {
        const char* text;  // PCT2, a field N5.1
        bool held;
    } rows[] = {
        {"nan", false},  {"-inf", false}, {"1e300", false}, {"99999", false},  // 99999.0
        {"60.04", true}, {"6e1", true},                                        // 60.0
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        StudyFolder folder({"CASE1"}, kCsv);
        writeTable(folder.dir / "acft_sub.dbf", kAcftSubLayout,
                   {std::string("S1|Mix|JETLG1|40.0|JETSM1|") + r.text +
                    "|-NONE-|0.0|-NONE-|0.0|-NONE-|0.0"});
        InputRun run(folder.dir, {"O", "CASE1"});
        ASSERT_TRUE(run.ready()) << run.console();
        readSubstitutions(run.global, run.study());
        // The run turns fatal exactly when the number was refused.
        EXPECT_EQ(run.global.fatal(), !r.held);
        const std::vector<std::string> lines = messageLines(run.finish());
        // PCT2 is field 6 counting from 1: SUB, DESCRIP, ACFT1, PCT1, ACFT2, PCT2.
        const std::string refusal = std::string("E> Bad number '") + r.text +
                                    "' in record 1 field 6 (PCT2) in file " +
                                    tableIn(folder, "acft_sub.dbf");
        // A number the form holds gives no refusal line; one it cannot hold gives exactly one.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), refusal), r.held ? 0 : 1);
    }
}

TEST(OperationTables, TracksProfilesAndSubjectsChecked) {
    StudyFolder folder({"CASE1"}, kCsv);
    writeTable(folder.dir / "acft_sub.dbf", kAcftSubLayout,
               {"S1|Mix|JETLG1|50.0|JETSM1|50.0|-NONE-|0.0|-NONE-|0.0|-NONE-|0.0"});
    writeTable(folder.dir / "track.dbf", kTrackLayout,
               {"RW09|T|T1|0|100.0|V|0.0", "RW09|D|D1|0|100.0|V|0.0"});
    // A circuit profile of the study, merged with the system's profiles.
    writeTable(folder.dir / "profile.dbf", kProfileLayout, {"JETLG1|F|circ|1|250000"});
    writeTable(folder.dir / "CASE1" / "ops_flt.dbf", kOpsFltLayout,
               {"JETLG1|F|CIRC|1|RW09|T1|1|0|0",      // circuits fly the touch-and-go track
                "JETLG1|D|STANDARD|1|RW09|D1|0|0|0",  // no flights
                "JETLG1|D|STANDARD|1|RW27|D1|1|0|0",  // no such track
                "NOBODY|D|STANDARD|1|RW09|D1|1|0|0",
                "S1|F|CIRC|1|RW09|T1|1|0|0"});  // JETSM1 has no circuit profile
    writeTable(folder.dir / "CASE1" / "ops_aprt.dbf", kOpsAprtLayout, {"JETSM1|A|1|0|0|0"});
    InputRun run(folder.dir, {"O", "CASE1"});
    ASSERT_TRUE(run.ready()) << run.console();
    Study& s = run.study();
    Case& c = run.firstCase();
    c.active = true;
    // Substitutions, profile ids and track splits are read before the operation rows, which are
    // checked against them: the fifth row's error names a profile of a substitution member.
    readSubstitutions(run.global, s);
    readProfileIds(run.global, s, 'C');
    readSubTrackPercents(run.global, s);
    readAirportOperations(run.global, s, c);
    readFlightOperations(run.global, s, c, 'C');
    // Rows that draw an error or warning still count among the five inputs.
    ASSERT_EQ(c.flightOperationInputs.size(), 5u);
    // Track splits are keyed runway-operation-track, as in RW09-T-T1.
    EXPECT_EQ(c.flightOperationInputs.front().trackSplit, s.trackSplits.find("RW09-T-T1"));
    EXPECT_EQ(c.flightOperationInputs.front().profileId, "CIRC");
    const std::string table = tableIn(folder, "CASE1/ops_flt.dbf");
    // Zero-operation warnings give the table's case-relative name, the record number and a key
    // that spells the operation as DEP or APP. Errors give the full path and a five-digit record
    // number. The airport table's warning comes first.
    EXPECT_EQ(messageLines(run.finish()),
              (std::vector<std::string>{
                  "w  Zero operations CASE1/ops_aprt.dbf 1 JETSM1-APP-1",
                  "w  Zero operations CASE1/ops_flt.dbf 2 JETLG1-DEP-STANDARD-1-RW09-D1",
                  "E> Invalid track RW27-D-D1 in " + table + " 00003",
                  "E> Invalid aircraft or substitution NOBODY in " + table + " 00004",
                  "E> Invalid profile JETSM1-F-CIRC in substitution S1 in " + table + " 00005",
              }));
}

TEST(OperationTables, GroupPercentsRenormalizedOncePerPeriod) {
    StudyFolder folder({"CASE1"}, kCsv);
    writeTable(folder.dir / "group.dbf", kGroupLayout, {"JETLG1|JETS|C"});
    writeTable(folder.dir / "track.dbf", kTrackLayout,
               {"RW09|D|T1|0|100.0|V|0.0", "RW27|D|T2|0|100.0|V|0.0"});
    writeTable(folder.dir / "CASE1" / "grp_pct.dbf", kGrpPctLayout,
               {"JETS|RW09|D|T1|standard|50.00|60.00|100.00", "NONE|RW09|A|T1|STANDARD|100|100|100",
                "JETS|RW09|D|XX|STANDARD|0|0|0"});
    // A second table whose row joins the same group operation, JETS-D.
    writeTable(folder.dir / "CASE1" / "helo_grp_pct.dbf", kGrpPctLayout,
               {"JETS|RW27|D|T2|STANDARD|40.00|40.00|0.00"});
    InputRun run(folder.dir, {"O", "CASE1"});
    ASSERT_TRUE(run.ready()) << run.console();
    Study& s = run.study();
    Case& c = run.firstCase();
    readAircraftGroups(run.global, s);
    readSubTrackPercents(run.global, s);
    readGroupPercents(run.global, s, c);
    GroupOperation* jets = c.groupOperations.find("JETS-D");
    ASSERT_NE(jets, nullptr);
    // The XX row is kept with its zero percents. Day: 50 + 40 + 0 = 90, scaled to 50*100/90 ≈
    // 55.56 and 40*100/90 ≈ 44.44. Evening: 60 + 40 = 100 and night: 100 + 0 = 100, both left as
    // they are, so only one pair of warning lines appears.
    ASSERT_EQ(jets->rows.size(), 3u);
    // Rows are numbered within their table, so the second table's first row sorts second.
    EXPECT_NEAR(jets->rows[0].percents[0], 55.5555555, 1e-6);
    EXPECT_NEAR(jets->rows[1].percents[0], 44.4444444, 1e-6);
    EXPECT_EQ(jets->rows[0].percents[1], 60.0);
    // The lower-case profile of the first row reads back in upper case.
    EXPECT_EQ(jets->rows[0].profileId, "STANDARD");
    EXPECT_EQ(jets->rows[1].trackSplit, s.trackSplits.find("RW27-D-T2"));
    const std::string table = tableIn(folder, "CASE1/grp_pct.dbf");
    // The unknown group's line is keyed by group-operation (NONE-A), while the track lines give
    // record numbers.
    EXPECT_EQ(messageLines(run.finish()),
              (std::vector<std::string>{
                  "E> Invalid aircraft group NONE in " + table + " NONE-A",
                  "E> Invalid track RW09-A-T1 in " + table + " 00002",
                  "E> Invalid track RW09-D-XX in " + table + " 00003",
                  "w  Day-time percents add to 90.00 for aircraft group operation JETS-D",
                  "w    these group percents were renormalized to add to 100%",
              }));
}

TEST(StudyAircraftInput, EveryStudyAircraftNeedsItsRecordAndGroupKind) {
    StudyFolder folder({"CASE1"}, "CIVIL_AIRCRAFT,3,JETLG1,JETSM1,NOSUCH\nHELICOPTERS,1,HELO9\n");
    // GHOST is not in study.apx. Group MIL has one record of kind M and one of kind C, and the
    // expected lines hold two mismatch lines for it.
    writeTable(folder.dir / "group.dbf", kGroupLayout,
               {"JETLG1|MIL|M", "JETSM1|MIL|C", "GHOST|JETS|C"});
    InputRun run(folder.dir, {"O", "CASE1"});
    ASSERT_TRUE(run.ready()) << run.console();
    readAircraftGroups(run.global, run.study());
    // Each aircraft kind is checked in turn, civil, military and helicopter, so a study aircraft
    // with no aircraft.dbf record is named under its own list.
    for (char kind : {'C', 'M', 'H'}) checkStudyAircraft(run.global, run.study(), kind);
    EXPECT_EQ(messageLines(run.finish()),
              (std::vector<std::string>{
                  "E> Cannot find in the study.apx aircraft list the group.dbf aircraft GHOST",
                  "E> Study.apx aircraft type does not match group.dbf aircraft type for group MIL",
                  "E> Study.apx aircraft type does not match group.dbf aircraft type for group MIL",
                  "E> Cannot find aircraft.dbf record for study.apx aircraft NOSUCH",
                  "E> Cannot find aircraft.dbf record for study.apx aircraft HELO9",
              }));
}

// A percent of 0 is none the track form takes (0.10 to 100.00): it is named, and its track's
// sum of 0 is refused rather than scaled.
TEST(SubTrackInput, PercentsRenormalizedOrRefusedWhenTheyAddToZero) {
    StudyFolder folder({"CASE1"}, kCsv);
    // Track T1 has sub-tracks at 30 and 30, which scale to 30*100/60 = 50 each. Both sub-tracks of
    // T2 are 0, which the form refuses and whose sum of 0 cannot be scaled.
    writeTable(folder.dir / "track.dbf", kTrackLayout,
               {"RW09|D|T1|A|30.0|V|0.0", "RW09|D|T1|B|30.0|V|0.0", "RW27|D|T2|A|0.0|V|0.0",
                "RW27|D|T2|B|0.0|V|0.0"});
    InputRun run(folder.dir, {"O", "CASE1"});
    ASSERT_TRUE(run.ready()) << run.console();
    Study& s = run.study();
    readSubTrackPercents(run.global, s);
    for (const SubTrack& sub : s.trackSplits.find("RW09-D-T1")->subTracks)
        EXPECT_DOUBLE_EQ(sub.percent, 50.0);
    for (const SubTrack& sub : s.trackSplits.find("RW27-D-T2")->subTracks)
        EXPECT_TRUE(std::isfinite(sub.percent));
    const std::string track = (folder.dir / "track.dbf").string();
    // The record lines come first, as they arise while the table is read, and the per-track sum
    // lines follow.
    EXPECT_EQ(messageLines(run.finish()),
              (std::vector<std::string>{
                  "E> Value no form accepts in record 3 field 5 (PERCENT) in file " + track +
                      ": PERCENT 0 is not within 0.10 to 100.00",
                  "E> Value no form accepts in record 4 field 5 (PERCENT) in file " + track +
                      ": PERCENT 0 is not within 0.10 to 100.00",
                  "w  Sum of subtrack percents is not 100 for track RW09-D-T1",
                  "E> Sum of subtrack percents cannot be 0 for track RW27-D-T2",
              }));
}
