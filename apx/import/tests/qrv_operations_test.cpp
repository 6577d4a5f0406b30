// QRV operations sections imported into a copy of the demo study: helicopter tracks with
// their segments, the profiles the operations fly written with their steps (variants for
// other headings, one row per helicopter), the operations gathered into the selected cases,
// and the lines and profiles the import refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "apx/app/doc_lists.h"
#include "apx/cases/case_doc.h"
#include "apx/import/qrv_items.h"
#include "apx/import/qrv_reader.h"
#include "apx/res/ids.h"
#include "qrv_test_support.h"

namespace qrvtest {
namespace {

using apx::import::QrvImportContext;
using apx::import::QrvImportOptions;
using Strings = std::vector<std::string>;

// H2, the helicopters flying DEP1 at stage 1, and one departure and one approach profile.
const std::string kHeliportLines =
    "BEGIN.\n"
    "FT.\n"
    "RUNWAYS\n"
    "RW H2 2000 1000\n"
    "AIRCRAFT:\n"
    "  ID        STAGES\n"
    "AC HELO01\n"
    "STAGE 1_DEP1\n"
    "AC HELO02\n"
    "STAGE 1_DEP1\n"
    "PROFILES TAKEOFF\n"
    "PF DEP1 SEGMENTS= 6 W 0\n"
    "DISTANCES 0 0 0 1000 3000 10000\n"
    "ALTITUDES 0 0 100 100 500 500\n"
    "SPEEDS 30 10 20 60 80 80\n"
    "THRUSTS GIDLE HIGE VASC ACLH ACLC LFLO\n"
    "PROFILES APPROACH\n"
    "PF APP1 SEGMENTS= 6\n"
    "DISTANCES 8000 5000 2000 0 0 0\n"
    "ALTITUDES 1000 1000 300 50 0 0\n"
    "SPEEDS 80 80 60 15 15 30\n"
    "THRUSTS LFLO APPR DCLD DCLD GIDLE GIDLE\n";

// H2 and HELO01 flying TX1 at stage 1, a departure and an approach of that id.
const std::string kTaxiHeliportLines =
    "BEGIN.\nFT.\nRUNWAYS\nRW H2 2000 1000\n"
    "AIRCRAFT:\n  ID        STAGES\nAC HELO01\nSTAGE 1_TX1\n"
    "PROFILES TAKEOFF\n"
    "PF TX1 SEGMENTS= 4 W 4000\n"
    "DISTANCES 0 0 0 500\nALTITUDES 0 0 5 5\nSPEEDS 30 20 15 15\n"
    "THRUSTS GIDLE HIGE x TAXI\n"
    "PROFILES APPROACH\n"
    "PF TX1 SEGMENTS= 5\n"
    "DISTANCES 500 0 0 0 0\nALTITUDES 5 5 0 0 0\nSPEEDS 15 20 10 10 0\n"
    "THRUSTS TAXI HIGE x HIGE y\n";

class QrvOps : public QrvStudy {
protected:
    // The heliport lines and `sections` read into the study for the cases; X/Y mode.
    int Import(const std::string& sections, const std::vector<CString>& cases = {"CASE1"},
               int* skipped = nullptr) {
        const fs::path file = WriteQrv("ops.inp", kHeliportLines + sections + "END.\n");
        QrvImportOptions options;
        options.offsetMode = QrvImportOptions::kXYMode;
        options.selectedCases = cases;
        return Read(file, context_, options, skipped);
    }
    // A whole file of these lines read for CASE1; X/Y mode.
    int ReadIntoCase1(const std::string& name, const std::string& text, int* skipped) {
        QrvImportOptions options;
        options.offsetMode = QrvImportOptions::kXYMode;
        options.selectedCases = {"CASE1"};
        return Read(WriteQrv(name, text), context_, options, skipped);
    }
    Strings CaseRows(const std::string& caseName, const std::string& key) const {
        return RowsOf(caseName + "/ops_helo.dbf", key);
    }
    // The steps of a helicopter's profiles, each without its profile id.
    Strings Steps(const std::string& helicopter, const std::string& profile) const {
        Strings steps;
        const std::string prefix = helicopter + "|D|" + profile + "|";
        for (const std::string& row : RowsOf("proc_helo.dbf", helicopter))
            if (row.rfind(prefix, 0) == 0) steps.push_back(row.substr(prefix.size()));
        return steps;
    }
    void CopyCase1(const char* name) {
        auto* cases = dynamic_cast<CCaseDoc*>(
            app.App().OpenDocumentById(apx::app::kListStudy, IDR_CASE_TEMPLATE));
        ASSERT_NE(cases, nullptr);
        ASSERT_EQ(cases->CopyCase("CASE1", name), 0u) << Messages();
    }

    QrvImportContext context_;
};

TEST_F(QrvOps, ATakeoffSectionWritesItsTrackProfileStepsAndOperations) {
    StartStudy();
    const Strings demoOperations = CaseRows("CASE1", "HELO01");
    int skipped = -1;
    ASSERT_EQ(Import("TAKEOFFS\n"
                     "TRACK HD2 X H2 Y 90\n"
                     "STRAIGHT 6076.1155\n"
                     "RIGHT 180 H 3038.0577\n"
                     "LEFT 90 X 3038.0577\n"
                     "OPER HELO01 X 1_DEP1 D 2 N 1 GHDT 90 x 90\n"
                     "OPER HELO01 X 1_DEP1 D 1.5 GHDT 90 x 90\n",
                     {"CASE1"}, &skipped),
              1)
        << Messages();
    EXPECT_EQ(skipped, 0) << Messages();
    EXPECT_EQ(RowsOf("track.dbf", "H2"), Strings{"H2|D|HD2|0|100.00|V|90.0"});
    // Right from 90 to 180, then 90 further left: a heading of 90 again.
    EXPECT_EQ(RowsOf("trk_segs.dbf", "H2"),
              (Strings{"H2|D|HD2|0|1|S|1.0000|0.0000", "H2|D|HD2|0|2|R|90.0|0.5000",
                       "H2|D|HD2|0|3|L|90.0|0.5000"}));
    // Weight "0": HELO01's maximum weight. The headings of the first operation.
    EXPECT_EQ(RowsOf("prof_helo.dbf", "HELO01"),
              Strings{"HELO01|D|DEP1|1|5000|Y|N|90.0|90.0|0.0|0.0"});
    EXPECT_EQ(
        RowsOf("proc_helo.dbf", "HELO01"),
        (Strings{"HELO01|D|DEP1|1|1|G|29.9|0.0|0.0|0.0", "HELO01|D|DEP1|1|2|H|0.1|0.0|0.0|0.0",
                 "HELO01|D|DEP1|1|3|V|10.0|0.0|100.0|0.0", "HELO01|D|DEP1|1|4|E|1.0|1.0|100.0|20.0",
                 "HELO01|D|DEP1|1|5|E|1.0|999.0|100.0|60.0",
                 "HELO01|D|DEP1|1|6|F|1.0|2000.0|500.0|80.0",
                 "HELO01|D|DEP1|1|7|L|1.0|7000.0|500.0|80.0"}));
    // The two lines are one operation; the demo's rows stay.
    Strings expected = demoOperations;
    expected.push_back("HELO01|D|DEP1|1|H2|HD2|3.500000|0.000000|1.000000");
    EXPECT_EQ(Sorted(CaseRows("CASE1", "HELO01")), Sorted(expected));
}

TEST_F(QrvOps, AMetricStudyTakesSegmentsInKilometresAndStepsInMetresAndKilometresPerHour) {
    StartStudy(true);
    ASSERT_EQ(Import("TAKEOFFS\n"
                     "TRACK HD2 X H2 Y 90\n"
                     "STRAIGHT 6076.1155\n"
                     "RIGHT 180 H 3038.0577\n"
                     "OPER HELO01 X 1_DEP1 D 2 GHDT 90 x 90\n"),
              1)
        << Messages();
    // The tables keep nautical miles, feet and knots: the file's values come back, rounded
    // where the metric field held one decimal (100 ft was 30.5 m). The acceleration's unit
    // of distance is the study's: 1 m.
    EXPECT_EQ(RowsOf("trk_segs.dbf", "H2"),
              (Strings{"H2|D|HD2|0|1|S|1.0000|0.0000", "H2|D|HD2|0|2|R|90.0|0.5000"}));
    EXPECT_EQ(
        RowsOf("proc_helo.dbf", "HELO01"),
        (Strings{"HELO01|D|DEP1|1|1|G|29.9|0.0|0.0|0.0", "HELO01|D|DEP1|1|2|H|0.1|0.0|0.0|0.0",
                 "HELO01|D|DEP1|1|3|V|10.0|0.0|100.1|0.0", "HELO01|D|DEP1|1|4|E|1.0|3.3|100.1|20.0",
                 "HELO01|D|DEP1|1|5|E|1.0|996.7|100.1|60.0",
                 "HELO01|D|DEP1|1|6|F|1.0|2000.0|500.0|80.0",
                 "HELO01|D|DEP1|1|7|L|1.0|7000.0|500.0|80.0"}));
}

// The steps DEP1 becomes (see the step tests), from the step number on.
const Strings kDep1Steps = {"1|1|G|29.9|0.0|0.0|0.0",     "1|2|H|0.1|0.0|0.0|0.0",
                            "1|3|V|10.0|0.0|100.0|0.0",   "1|4|E|1.0|1.0|100.0|20.0",
                            "1|5|E|1.0|999.0|100.0|60.0", "1|6|F|1.0|2000.0|500.0|80.0",
                            "1|7|L|1.0|7000.0|500.0|80.0"};

TEST_F(QrvOps, OtherHeadingsMakeAVariantAndEqualOperationsAreOneRowInEveryCase) {
    StartStudy();
    CopyCase1("CASE2");
    ASSERT_EQ(Import("TAKEOFFS\n"
                     "TRACK HD2 X H2 Y 90\n"
                     "STRAIGHT 6076.1155\n"
                     "OPER HELO01 X 1_DEP1 D 2 GHDT 90 x 90\n"
                     "OPER HELO01 X 1_DEP1 D 1 GHDT 270 x 270\n"
                     "OPER HELO01 X 1_DEP1 N 4 GHDT 270 x 270\n"
                     "OPER HELO01 X 1_DEP1 D 3 GHDT 90 x 90\n",
                     {"CASE1", "CASE2"}),
              1)
        << Messages();
    // The variant flies the same points with its own takeoff headings.
    EXPECT_EQ(RowsOf("prof_helo.dbf", "HELO01"),
              (Strings{"HELO01|D|DEP1|1|5000|Y|N|90.0|90.0|0.0|0.0",
                       "HELO01|D|DEP1_00|1|5000|Y|N|270.0|270.0|0.0|0.0"}));
    EXPECT_EQ(Steps("HELO01", "DEP1"), kDep1Steps);
    EXPECT_EQ(Steps("HELO01", "DEP1_00"), kDep1Steps);
    for (const char* caseName : {"CASE1", "CASE2"}) {
        SCOPED_TRACE(caseName);
        EXPECT_EQ(CaseRows(caseName, "HELO01").size(), 4u);
        Strings imported;
        for (const std::string& row : CaseRows(caseName, "HELO01"))
            if (row.find("|H2|") != std::string::npos) imported.push_back(row);
        EXPECT_EQ(imported, (Strings{"HELO01|D|DEP1|1|H2|HD2|5.000000|0.000000|0.000000",
                                     "HELO01|D|DEP1_00|1|H2|HD2|1.000000|0.000000|4.000000"}));
    }
}

TEST_F(QrvOps, ATrackImportedAgainKeepsExactlyItsNewSegments) {
    StartStudy();
    // The file ends inside the block: the block ends there, its track without operations.
    ASSERT_EQ(Import("TAKEOFFS\n"
                     "TRACK HD2 X H2 Y 90\n"
                     "STRAIGHT 6076.1155\n"
                     "RIGHT 180 H 3038.0577\n"
                     "STRAIGHT 12152.231\n"),
              1)
        << Messages();
    EXPECT_EQ(RowsOf("trk_segs.dbf", "H2").size(), 3u);
    QrvImportContext again;
    QrvImportOptions options;
    options.offsetMode = QrvImportOptions::kXYMode;
    options.selectedCases = {"CASE1"};
    int skipped = -1;
    ASSERT_EQ(Read(WriteQrv("again.inp", "NM.\nTAKEOFFS\nTRACK HD2 X H2 Y 90\nSTRAIGHT 0.5\nEND."),
                   again, options, &skipped),
              1)
        << Messages();
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(RowsOf("track.dbf", "H2"), Strings{"H2|D|HD2|0|100.00|V|90.0"});
    EXPECT_EQ(RowsOf("trk_segs.dbf", "H2"), Strings{"H2|D|HD2|0|1|S|0.5000|0.0000"});
    EXPECT_TRUE(CaseRows("CASE1", "HELO01").size() == 2u) << "no operations";
}

TEST_F(QrvOps, AProfileFlownByTwoHelicoptersIsWrittenForEach) {
    StartStudy();
    ASSERT_EQ(Import("TAKEOFFS\n"
                     "TRACK HD2 X H2 Y 90\n"
                     "STRAIGHT 6076.1155\n"
                     "OPER HELO01 X 1_DEP1 D 1 GHDT 90 x 90\n"
                     "OPER HELO02 X 1_DEP1 D 2 GHDT 90 x 90\n"),
              1)
        << Messages();
    EXPECT_TRUE(script.Messages().empty()) << Messages();
    // Each with its own maximum weight.
    EXPECT_EQ(RowsOf("prof_helo.dbf", "HELO01"),
              Strings{"HELO01|D|DEP1|1|5000|Y|N|90.0|90.0|0.0|0.0"});
    EXPECT_EQ(RowsOf("prof_helo.dbf", "HELO02"),
              Strings{"HELO02|D|DEP1|1|11000|Y|N|90.0|90.0|0.0|0.0"});
    EXPECT_EQ(Steps("HELO01", "DEP1"), kDep1Steps);
    EXPECT_EQ(Steps("HELO02", "DEP1"), kDep1Steps);
    EXPECT_EQ(CaseRows("CASE1", "HELO02").size(), 3u);
}

TEST_F(QrvOps, OperLinesWithoutAProfileAreSkippedAndCountedInTheClosingMessage) {
    StartStudy();
    const fs::path file = WriteQrv("skips.inp", kHeliportLines +
                                                    "TAKEOFFS\n"
                                                    "TRACK HD2 X H2 Y 90\n"
                                                    "STRAIGHT 6076.1155\n"
                                                    "OPER HELO01 X 3_DEP1 D 1 GHDT 90 x 90\n"
                                                    "OPER HELO01 X 1_DEP1 D 2 GHDT 90 x 90\n"
                                                    "LANDINGS\n"
                                                    "TRACK HA2 X H2 Y 270\n"
                                                    "STRAIGHT 6076.1155\n"
                                                    "OPER HELO01 APPR_NONE D 1 GHDA 270 x 270\n"
                                                    "OPER HELO02 APPR_APP1 D 1 GHDA 270 x 270\n"
                                                    "END.\n");
    ImportThroughDialog(DialogInput(file.string()));
    EXPECT_TRUE(
        SawMessage("QRV data imported.\n2 operations were left out:\n"
                   "  line 26, HELO01: the AIRCRAFT section gives no profile for its stage 3\n"
                   "  line 31, HELO01: the file has no APPROACH profile NONE\n"))
        << Messages();
    EXPECT_EQ(CaseRows("CASE1", "HELO01").size(), 3u);
    EXPECT_EQ(CaseRows("CASE1", "HELO02").size(), 3u);
    // An approach's weight is the helicopter's maximum weight.
    EXPECT_EQ(RowsOf("prof_helo.dbf", "HELO02"),
              Strings{"HELO02|A|APP1|1|11000|Y|N|0.0|0.0|270.0|270.0"});
    // Start at 1000 ft and 80 kt; level, two decelerating descents, the vertical descent into
    // ground idle with its flight idle, and the ground idle 0.1 s shorter.
    EXPECT_EQ(
        RowsOf("proc_helo.dbf", "HELO02"),
        (Strings{"HELO02|A|APP1|1|1|S|1.0|0.0|1000.0|80.0",
                 "HELO02|A|APP1|1|2|L|1.0|3000.0|1000.0|80.0",
                 "HELO02|A|APP1|1|3|C|1.0|3000.0|300.0|60.0",
                 "HELO02|A|APP1|1|4|C|1.0|2000.0|50.0|15.0", "HELO02|A|APP1|1|5|Y|15.0|0.0|0.0|0.0",
                 "HELO02|A|APP1|1|6|H|0.1|0.0|0.0|0.0", "HELO02|A|APP1|1|7|G|14.9|0.0|0.0|0.0"}));
}

// An operation line that cannot be read whole, or whose count its field cannot hold, is passed
// over and told with its line and reason; one whose heading words are damaged never takes the
// next operation for its heading line.
TEST_F(QrvOps, OperLinesPassedOverAreListedAndNeverTakeTheNextOperation) {
    StartStudy();
    const Strings demoOperations = CaseRows("CASE1", "HELO02");
    const fs::path file = WriteQrv("passed.inp", kHeliportLines +
                                                     "TAKEOFFS\n"
                                                     "TRACK HD2 X H2 Y 90\n"
                                                     "STRAIGHT 6076.1155\n"
                                                     "OPER HELO01 X 1_DEP1 D 1 GH#T 90 x 90\n"
                                                     "OPER HELO02 X 1_DEP1 D 2 GHDT 90 x 90\n"
                                                     "OPER HELO01 X 1_DEP1 D 1e308 GHDT 90 x 90\n"
                                                     "OPER\n"
                                                     "LANDINGS\n"
                                                     "TRACK HA2 X H2 Y 270\n"
                                                     "STRAIGHT 6076.1155\n"
                                                     "OPER HELO02 APPR D 1 GHDA 270 x 270\n"
                                                     "END.\n");
    ImportThroughDialog(DialogInput(file.string()));
    EXPECT_TRUE(
        SawMessage("QRV data imported.\n4 operations were left out:\n"
                   "  line 26, HELO01: no heading line follows it\n"
                   "  line 28, HELO01: its count 1e+308 lies beyond its field\n"
                   "  line 29: it names no helicopter\n"
                   "  line 33, HELO02: it names no profile\n"))
        << Messages();
    Strings expected = demoOperations;
    expected.push_back("HELO02|D|DEP1|1|H2|HD2|2.000000|0.000000|0.000000");
    EXPECT_EQ(Sorted(CaseRows("CASE1", "HELO02")), Sorted(expected));
}

TEST_F(QrvOps, AProfileNeedingMoreThan99StepsIsRefusedByNameWithItsOperations) {
    StartStudy();
    // 51 points of vertical climb: each segment a climb and an acceleration, 100 steps.
    auto* big = new apx::import::QrvProfileItem("D_BIG", &context_.profiles);
    big->operation = 'D';
    big->profileId = "BIG";
    big->weight = "4000";
    big->pointCount = 51;
    for (int i = 0; i < big->pointCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        big->distances[at] = "0.0";
        big->altitudes[at] = CString(std::to_string(10 * i) + ".0");
        big->speeds[at] = "10.0";
        big->modes[at] = "VASC";
    }
    new apx::import::QrvStageItem(apx::import::QrvStageKey("HELO01", '5'), &context_.stageTable);
    dynamic_cast<apx::import::QrvStageItem*>(
        context_.stageTable.FindText(apx::import::QrvStageKey("HELO01", '5')))
        ->profile = "BIG";
    int skipped = -1;
    ASSERT_EQ(Import("TAKEOFFS\n"
                     "TRACK HD2 X H2 Y 90\n"
                     "STRAIGHT 6076.1155\n"
                     "OPER HELO01 X 5_BIG D 1 GHDT 0 x 0\n"
                     "OPER HELO01 X 1_DEP1 D 2 GHDT 90 x 90\n"
                     "OPER HELO01 X 5_BIG N 1 GHDT 0 x 0\n",
                     {"CASE1"}, &skipped),
              1);
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(LeftOut(), (Strings{"line 26, HELO01: its profile BIG is refused",
                                  "line 28, HELO01: its profile BIG is refused"}));
    int shown = 0;
    for (const auto& message : script.Messages())
        shown +=
            message.text == "Profile BIG needs more than 99 procedure steps and is not imported.";
    EXPECT_EQ(shown, 1) << Messages();
    EXPECT_EQ(RowsOf("prof_helo.dbf", "HELO01"),
              Strings{"HELO01|D|DEP1|1|5000|Y|N|90.0|90.0|0.0|0.0"});
    EXPECT_TRUE(Steps("HELO01", "BIG").empty());
    EXPECT_EQ(Steps("HELO01", "DEP1"), kDep1Steps);
    for (const std::string& row : CaseRows("CASE1", "HELO01"))
        EXPECT_EQ(row.find("BIG"), std::string::npos) << row;
    EXPECT_EQ(CaseRows("CASE1", "HELO01").size(), 3u);
}

TEST_F(QrvOps, ATaxiFliesItsDepartureAndApproachAsOneProfileAndOtherHeadingsAsAVariant) {
    StartStudy();
    const std::string taxiProfiles = kTaxiHeliportLines +
                                     "TAXIS\n"
                                     "TRACK HX2 X H2 a b c 0\n"
                                     "STRAIGHT 164\n"
                                     "OPER HELO01 X 1_TX1 Y D 2\n"
                                     "GHDT 10 a 20 b 30 c 40\n"
                                     "OPER HELO01 X 1_TX1 Y D 1\n"
                                     "GHDT 0 a 0 b 0 c 0\n"
                                     "END.\n";
    int skipped = -1;
    ASSERT_EQ(ReadIntoCase1("taxi.inp", taxiProfiles, &skipped), 1) << Messages();
    EXPECT_EQ(skipped, 0);
    EXPECT_TRUE(script.Messages().empty()) << Messages();
    EXPECT_EQ(RowsOf("track.dbf", "H2"), Strings{"H2|X|HX2|0|100.00|V|0.0"});
    EXPECT_EQ(RowsOf("trk_segs.dbf", "H2"), Strings{"H2|X|HX2|0|1|S|0.0270|0.0000"});
    // The row of the approach (weight "0": the maximum weight) with the departure's takeoff
    // headings; the variant takes all four of its operation.
    EXPECT_EQ(RowsOf("prof_helo.dbf", "HELO01"),
              (Strings{"HELO01|X|TX1|1|5000|Y|N|10.0|20.0|30.0|40.0",
                       "HELO01|X|TX1_00|1|5000|Y|N|0.0|0.0|0.0|0.0"}));
    // The departure's ground idle, climb and taxi, the approach's descent and hover; the
    // variant walks both tables as one and lifts off without taxi speed.
    EXPECT_EQ(
        RowsOf("proc_helo.dbf", "HELO01"),
        (Strings{
            "HELO01|X|TX1|1|1|G|29.9|0.0|0.0|0.0", "HELO01|X|TX1|1|2|H|0.1|0.0|0.0|0.0",
            "HELO01|X|TX1|1|3|V|20.0|0.0|5.0|20.0", "HELO01|X|TX1|1|4|X|15.0|0.0|5.0|15.0",
            "HELO01|X|TX1|1|5|Y|10.0|0.0|0.0|0.0", "HELO01|X|TX1|1|6|I|10.0|0.0|0.0|0.0",
            "HELO01|X|TX1_00|1|1|G|29.9|0.0|0.0|0.0", "HELO01|X|TX1_00|1|2|H|0.1|0.0|0.0|0.0",
            "HELO01|X|TX1_00|1|3|V|20.0|0.0|5.0|0.0", "HELO01|X|TX1_00|1|4|X|15.0|0.0|5.0|15.0",
            "HELO01|X|TX1_00|1|5|Y|10.0|0.0|0.0|0.0", "HELO01|X|TX1_00|1|6|I|10.0|0.0|0.0|0.0"}));
    Strings taxis;
    for (const std::string& row : CaseRows("CASE1", "HELO01"))
        if (row.find("|X|") != std::string::npos) taxis.push_back(row);
    EXPECT_EQ(taxis, (Strings{"HELO01|X|TX1|1|H2|HX2|2.000000|0.000000|0.000000",
                              "HELO01|X|TX1_00|1|H2|HX2|1.000000|0.000000|0.000000"}));
}

TEST_F(QrvOps, ATaxiVariantTakesAnIdNoOtherKindHoldsAndAnApproachFlownAsALandingIsNoTaxisPair) {
    StartStudy();
    const std::string text =
        kTaxiHeliportLines +
        // The takeoffs make the variant TX1_00, the landings TX1_01: an id no kind holds.
        "TAKEOFFS\nTRACK HD2 X H2 Y 90\nSTRAIGHT 6076.1155\n"
        "OPER HELO01 X 1_TX1 D 1 GHDT 90 x 90\n"
        "OPER HELO01 X 1_TX1 D 1 GHDT 180 x 180\n"
        "LANDINGS\nTRACK HA2 X H2 Y 270\nSTRAIGHT 6076.1155\n"
        "OPER HELO01 APPR_TX1 D 1 GHDA 270 x 270\n"
        "OPER HELO01 APPR_TX1 D 1 GHDA 45 x 45\n"
        "TAXIS\nTRACK HX2 X H2 a b c 0\nSTRAIGHT 164\n"
        // Other headings: a taxi variant, not the pair of TX1_00.
        "OPER HELO01 X 1_TX1 Y D 2\n"
        "GHDT 10 a 20 b 30 c 40\n"
        // The profile's own headings: its approach is a landing's, no taxi's pair.
        "OPER HELO01 X 1_TX1 Y D 4\n"
        "GHDT 90 a 90 b 270 c 270\n"
        "END.\n";
    int skipped = -1;
    ASSERT_EQ(ReadIntoCase1("kinds.inp", text, &skipped), 1) << Messages();
    EXPECT_EQ(skipped, 0);
    // A whole taxi line that cannot be placed is told why, not as a line that could not be read.
    EXPECT_EQ(LeftOut(),
              Strings{"line 36, HELO01: its APPROACH profile TX1 is flown by a landing, so no taxi "
                      "can fly it"});
    Strings taxiProfiles, taxiSteps, taxiOperations;
    for (const std::string& row : RowsOf("prof_helo.dbf", "HELO01"))
        if (row.rfind("HELO01|X|", 0) == 0) taxiProfiles.push_back(row);
    for (const std::string& row : RowsOf("proc_helo.dbf", "HELO01"))
        if (row.rfind("HELO01|X|", 0) == 0) taxiSteps.push_back(row);
    for (const std::string& row : CaseRows("CASE1", "HELO01"))
        if (row.find("|X|") != std::string::npos) taxiOperations.push_back(row);
    EXPECT_EQ(taxiProfiles, Strings{"HELO01|X|TX1_02|1|5000|Y|N|10.0|20.0|30.0|40.0"});
    // The departure's points followed by the approach's.
    EXPECT_EQ(taxiSteps.size(), 6u) << ::testing::PrintToString(taxiSteps);
    EXPECT_EQ(taxiOperations, Strings{"HELO01|X|TX1_02|1|H2|HX2|2.000000|0.000000|0.000000"});
    Strings others;
    for (const std::string& row : RowsOf("prof_helo.dbf", "HELO01"))
        if (row.rfind("HELO01|X|", 0) != 0) others.push_back(row);
    EXPECT_EQ(others, (Strings{"HELO01|A|TX1|1|5000|Y|N|0.0|0.0|270.0|270.0",
                               "HELO01|A|TX1_01|1|5000|Y|N|0.0|0.0|45.0|45.0",
                               "HELO01|D|TX1|1|4000|Y|N|90.0|90.0|0.0|0.0",
                               "HELO01|D|TX1_00|1|4000|Y|N|180.0|180.0|0.0|0.0"}));
}

}  // namespace
}  // namespace qrvtest
