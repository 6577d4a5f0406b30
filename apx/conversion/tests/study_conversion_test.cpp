// The whole conversion of a previous-version study into a new folder, on copies of the demo
// study of the previous version, with a host that answers for the windows.
#include "apx/conversion/study_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

#include "apx/conversion/tests/conversion_test_support.h"
#include "apx/core/tests/dbf_test_support.h"
#include "platform/base/file_lookup.h"

namespace apx::conversion::testing {
namespace {

// The demo study keeps its own copy of the standard substitution, whose name it must give up.
const std::string kDemoSubstitutionQuestion =
    "The identifier SUBJT1 matches a standard identifier in the APX database.\n"
    "Would you like APX to rename this substitution?\n"
    "By selecting YES, APX will automatically rename all matching identifiers.\n"
    "By selecting NO, you will be prompted to enter a new identifier each time it is necessary.";

class StudyConversionTest : public testing::DemoCopyConversionTest {
protected:
    StudyConversionTest() : DemoCopyConversionTest("demo600") {}

    int Convert() { return ConvertStudy((old_ / "study.apx").string(), newFolder_, host_); }

    // After a failure: the result and the boxes after the copy question; no process stays
    // linked, no work folder stays and nothing is written beside the study.
    void ExpectFailure(int result, const std::vector<std::string>& boxes) {
        boxes_.answer(IDNO);
        EXPECT_EQ(Convert(), result);
        std::vector<std::string> shown = BoxTexts();
        if (!shown.empty() && shown[0].rfind("Would you like to copy ALL", 0) == 0)
            shown.erase(shown.begin());
        EXPECT_EQ(shown, boxes);
        EXPECT_FALSE(fs::exists(root_ / "x"));
        EXPECT_FALSE(host_.linked);
        EXPECT_TRUE(fs::is_empty(host_.data));
    }

    // A table of the older study damaged (the flight operations of its case, say): the table
    // is reported with `damage`, the steps that read it cannot open it, and the log and the
    // closing box name it. Each box is shown once, though several steps read the table: the
    // message log holds what was shown, no more. The older study stays as it was.
    void ExpectDamagedTable(const fs::path& flights, const std::string& damage) {
        const auto before = apx::testing::readFilesBelow(old_);
        boxes_.answer(IDNO);
        const fs::path messages = root_ / "messages.log";
        ::setenv("APX_MESSAGE_LOG", messages.c_str(), 1);
        const int result = Convert();
        ::unsetenv("APX_MESSAGE_LOG");
        ASSERT_EQ(result, kConvertedWithErrors);
        std::string shown;
        for (const auto& m : boxes_.messages()) shown += m.caption + "|" + m.text + "\n";
        EXPECT_EQ(apx::testing::readFile(messages), shown);
        std::vector<std::string> texts = BoxTexts();
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(std::adjacent_find(texts.begin(), texts.end()), texts.end());
        const std::string closing = BoxTexts().back();
        EXPECT_EQ(closing.rfind("The conversion of your study to APX 7.0 finished with ", 0), 0u)
            << closing;
        EXPECT_NE(closing.find("Cannot open \"" + flights.string() + "\""), std::string::npos)
            << closing;
        EXPECT_NE(closing.find("DBF file '" + flights.string() + "' is damaged: " + damage),
                  std::string::npos)
            << closing;
        EXPECT_NE(closing.find((converted_ / "version.txt").string()), std::string::npos)
            << closing;
        EXPECT_NE(log_.blocks.at(log_.blocks.size() - 2)
                      .find("\tCannot open \"" + flights.string() + "\""),
                  std::string::npos)
            << Log();
        EXPECT_EQ(log_.blocks.back().rfind("Your study was converted to APX 7.0 with ", 0), 0u);
        EXPECT_EQ(Log().find("successfully"), std::string::npos);
        EXPECT_EQ(apx::testing::readFilesBelow(old_), before);
    }

    // One field of a table of a fresh copy of the older study written as `text`: the table is
    // named damaged by `damage`, as ExpectDamagedTable says.
    struct DamagedField {
        const char* table;
        int record;  // from 0
        int field;   // from 1
        std::string text;
        const char* damage;
    };
    void ExpectDamagedField(const DamagedField& row) {
        FreshCopy();
        fs::remove(root_ / "messages.log");
        const fs::path table = old_ / row.table;
        ASSERT_NO_FATAL_FAILURE(
            core::testing::SetFieldText(table, row.record, row.field, row.text));
        ExpectDamagedTable(table, row.damage);
    }

    // A fresh copy of the older study in place of the one a row changed, nothing shown or
    // logged yet.
    void FreshCopy() {
        fs::remove_all(old_);
        fs::remove_all(converted_);
        fs::copy(APX_DEMO600_DIR, old_, fs::copy_options::recursive);
        boxes_ = platform::ScriptedMessageSink();
        log_.blocks.clear();
        log_.senders.clear();
    }

    std::string newFolder_;
};

TEST_F(StudyConversionTest, DemoStudyBecomesACurrentStudyInANewFolder) {
    const auto before = apx::testing::readFilesBelow(old_);
    boxes_.answer(IDNO);  // copy only what the study needs
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(newFolder_, converted_.string());
    EXPECT_EQ(BoxTexts().size(), 2u);
    EXPECT_EQ(BoxTexts().at(1), kDemoSubstitutionQuestion);

    for (const char* entry :
         {"CASE1", "SCENARIO_CASE1/CASE1", "case.dbf", "scenario.dbf", "study.apx", "study.csv",
          "aircraft.dbf", "runway.dbf", "CASE1/grp_pct.dbf", "SCENARIO_CASE1/grid.dbf"})
        EXPECT_TRUE(fs::exists(converted_ / entry)) << entry;
    EXPECT_EQ(TableRows(converted_ / "SCENARIO_CASE1" / "scen_par.dbf"),
              (testing::Rows{{"CASE1", "100.0", "1", "Y"}}));
    const auto scenarios = TableRows(converted_ / "scenario.dbf");
    ASSERT_EQ(scenarios.size(), 1u);
    EXPECT_EQ(scenarios[0][0], "SCENARIO_CASE1");
    EXPECT_EQ(TableRows(converted_ / "case.dbf").at(0).at(0), "CASE1");
    EXPECT_EQ(apx::testing::readFile(converted_ / "study.apx").substr(0, 2),
              std::string("\xBC\x02", 2));  // 700

    ASSERT_GE(log_.blocks.size(), 4u);
    EXPECT_EQ(log_.blocks.front(), "Converting APX study 6.0 data to version 7.0  \n" +
                                       (converted_ / "version.txt").string() + "\n");
    EXPECT_EQ(log_.blocks.back(), "Your study was successfully converted to APX 7.0.");
    EXPECT_EQ(Log().find("The following errors were reported"), std::string::npos);
    EXPECT_EQ(host_.logPath, (converted_ / "version.txt").string());
    EXPECT_EQ(host_.processFolder, converted_);
    EXPECT_NE(Log().find("Created a scenario 'SCENARIO_CASE1' for case 'CASE1'.\n"
                         "\tCreated 1 case.dbf and scenario.dbf record(s) in the new study.\n"),
              std::string::npos);
    for (const std::string& sender : log_.senders) EXPECT_EQ(sender, "Study Conversion");

    EXPECT_EQ(apx::testing::readFilesBelow(old_), before);
    EXPECT_TRUE(fs::is_empty(host_.data)) << "the work folder is removed";
    EXPECT_FALSE(host_.linked);
}

TEST_F(StudyConversionTest, ExistingFolderLetsTheUserStopOrChooseAnother) {
    fs::create_directories(converted_);
    boxes_.answer(IDYES);
    EXPECT_EQ(Convert(), kConversionStopped);
    EXPECT_TRUE(newFolder_.empty());
    EXPECT_TRUE(fs::is_empty(converted_));
    EXPECT_TRUE(log_.blocks.empty());
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], "The directory \"" + converted_.string() +
                                 "\" already exists.\n"
                                 "Would you like to cancel the conversion?  If not, you will be "
                                 "prompted to enter a new study path.");

    // No, then the dialog closed without OK: stopped, nothing made.
    boxes_.answer(IDNO);
    EXPECT_EQ(Convert(), kConversionStopped);
    EXPECT_EQ(host_.dialogStarts, std::vector<std::string>{root_.string()});
    EXPECT_TRUE(newFolder_.empty());

    // No, then another folder.
    host_.dialogAnswer = (root_ / "chosen").string();
    boxes_.answer(IDNO);
    boxes_.answer(IDNO);
    EXPECT_EQ(Convert(), kConverted);
    EXPECT_EQ(newFolder_, (root_ / "chosen").string());
    EXPECT_TRUE(fs::exists(root_ / "chosen" / "study.apx"));
}

TEST_F(StudyConversionTest, ANewFolderThatIsNoValidPathKeepsItsLogInTheDataFolder) {
    fs::create_directories(converted_);
    host_.dialogAnswer = (root_ / "odd*folder" / "study").string();
    boxes_.answer(IDNO);
    boxes_.answer(IDNO);
    ASSERT_EQ(Convert(), kConverted);
    EXPECT_EQ(newFolder_, host_.dialogAnswer);
    const std::string log = (host_.data / "version.txt").string();
    EXPECT_EQ(host_.logPath, log);
    EXPECT_EQ(host_.processFolder, host_.data);
    EXPECT_EQ(log_.blocks.front(), "Converting APX study 6.0 data to version 7.0  \n" + log + "\n");
    EXPECT_TRUE(fs::exists(root_ / "odd*folder" / "study" / "study.apx"));
}

// The steps' error boxes do not stop the conversion, but it is no success: the log names every
// error before its last line, and the closing box says how many there were, which, and where
// the log is. The runways and tracks, copied first and converted later, are named once.
TEST_F(StudyConversionTest, ErrorBoxesOfTheStepsAreNamedInTheLogAndTheClosingBox) {
    for (const char* table : {"runway.dbf", "track.dbf"})
        testing::WriteBytes(old_ / table, {'n', 'o', 't'});
    boxes_.answer(IDNO);
    ASSERT_EQ(Convert(), kConvertedWithErrors);
    const std::string track = "Cannot open \"" + (old_ / "track.dbf").string() + "\"";
    const std::string runway = "Cannot open \"" + (old_ / "runway.dbf").string() + "\"";
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{BoxTexts().at(0), runway, track, kDemoSubstitutionQuestion,
                                        "The conversion of your study to APX 7.0 finished with 2 "
                                        "error(s). These tables were not "
                                        "converted, or not converted whole:\n" +
                                            runway + "\n" + track + "\nThe conversion log is \"" +
                                            (converted_ / "version.txt").string() + "\"."}));
    EXPECT_EQ(boxes_.messages().back().caption, "WARNING");
    ASSERT_GE(log_.blocks.size(), 2u);
    EXPECT_EQ(log_.blocks[log_.blocks.size() - 2],
              "**********************************\nThe following errors were reported during the "
              "conversion; the "
              "tables they name were not converted, or not converted "
              "whole:\n**********************************\n\t" +
                  runway + "\n\t" + track + "\n");
    EXPECT_EQ(log_.blocks.back(), "Your study was converted to APX 7.0 with 2 error(s).");
    EXPECT_EQ(Log().find("successfully"), std::string::npos);
}

// The flight operations of the older case cut short (its header counts 13 records, the file
// holds 5): the table is reported damaged, the steps that read it cannot open it, and the step
// that reads the converted table finds none; the log and the closing box name them. Several
// steps read the older table: each error is shown and named once, and the message log lists
// the boxes as they were shown. The older study stays as it was.
TEST_F(StudyConversionTest, ACutOperationsTableIsNamedAndTheOlderStudyStaysAsItWas) {
    const fs::path flights = old_ / "CASE1" / "ops_flt.dbf";
    testing::CutTable(flights, 5);
    const auto before = apx::testing::readFilesBelow(old_);
    boxes_.answer(IDNO);
    const fs::path messageLog = root_ / "messages.log";
    ::setenv("APX_MESSAGE_LOG", messageLog.c_str(), 1);
    const int converted = Convert();
    ::unsetenv("APX_MESSAGE_LOG");
    ASSERT_EQ(converted, kConvertedWithErrors);
    std::string shown;
    for (const auto& box : boxes_.messages()) shown += box.caption + "|" + box.text + "\n";
    EXPECT_EQ(apx::testing::readFile(messageLog), shown);
    const std::string damaged = "DBF file '" + flights.string() +
                                "' is damaged: its header counts 13 records, the file holds 5";
    const std::string cannotOpen = "Cannot open \"" + flights.string() + "\"";
    const std::string noneMade =
        "Cannot open \"" + (converted_ / "CASE1" / "ops_flt.dbf").string() + "\"";
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{
                  BoxTexts().at(0), kDemoSubstitutionQuestion, damaged, cannotOpen, noneMade,
                  "The conversion of your study to APX 7.0 finished with 3 error(s). These tables "
                  "were not converted, or not converted whole:\n" +
                      damaged + "\n" + cannotOpen + "\n" + noneMade + "\nThe conversion log is \"" +
                      (converted_ / "version.txt").string() + "\"."}));
    EXPECT_EQ(log_.blocks.at(log_.blocks.size() - 2),
              "**********************************\nThe following errors were reported during the "
              "conversion; the tables they name were not converted, or not converted "
              "whole:\n**********************************\n\t" +
                  damaged + "\n\t" + cannotOpen + "\n\t" + noneMade + "\n");
    EXPECT_EQ(log_.blocks.back().rfind("Your study was converted to APX 7.0 with ", 0), 0u);
    EXPECT_EQ(apx::testing::readFilesBelow(old_), before);
}

// Its header counts 2 of the 13 records the file holds.
TEST_F(StudyConversionTest, AnOperationsTableCountingTooFewIsNamedAndTheOlderStudyStaysAsItWas) {
    const fs::path flights = old_ / "CASE1" / "ops_flt.dbf";
    std::string bytes = apx::testing::readFile(flights);
    ASSERT_EQ(bytes[4], 13);
    bytes[4] = 2;
    std::ofstream(flights, std::ios::binary | std::ios::trunc) << bytes;
    ExpectDamagedTable(flights, "its header counts 2 records, the file holds 13");
}

// A table of the previous version whose header is one byte longer than its fields need (a
// byte after the terminator): read on from its descriptors, every record would be shifted by
// that byte. It is refused by name, as a cut one is, and the conversion says no success.
TEST_F(StudyConversionTest, AnOperationsTableWhoseHeaderIsAByteTooLongIsNamed) {
    const fs::path flights = old_ / "CASE1" / "ops_flt.dbf";
    std::string bytes = apx::testing::readFile(flights);
    const auto header = static_cast<std::size_t>(static_cast<unsigned char>(bytes[8]) |
                                                 static_cast<unsigned char>(bytes[9]) << 8);
    ASSERT_EQ(bytes[header - 1], '\x0D');
    bytes.insert(header, 1, '\0');
    bytes[8] = static_cast<char>((header + 1) & 0xFF);
    bytes[9] = static_cast<char>((header + 1) >> 8);
    std::ofstream(flights, std::ios::binary | std::ios::trunc) << bytes;
    ExpectDamagedTable(flights, "its header size " + std::to_string(header + 1) + " is wrong");
}

// A number of the older study that is no number (not a number, infinite, unreadable, cut by
// a NUL byte that every reader stops at, inside it or ending it) or none its field holds (1e38 in a
// field of nine characters) is never converted as 0, as the number before the NUL or clamped to the
// field's digits: its table is named damaged by record and field wherever it is read, as a table
// with a damaged header is, the conversion ends with its errors and says no success, and the older
// study stays as it was.
TEST_F(StudyConversionTest, ANumberThatIsNoNumberIsNamedByRecordAndFieldAndNeverConverted) {
    using namespace std::string_literals;
    const DamagedField rows[] = {
        {"CASE1/ops_flt.dbf", 0, 7, "nan",
         "record 1 field 7 (DAY) holds 'nan', which is no number"},
        {"CASE1/ops_flt.dbf", 0, 7,
         "   3\0"
         "000000"s,
         "record 1 field 7 (DAY) holds '3?000000', which is no number"},
        // Set to the field's right, 12.500005 with its last digit lost would be read as 12.5.
        {"CASE1/ops_flt.dbf", 0, 7, "12.50000\0"s,
         "record 1 field 7 (DAY) holds '12.50000?', which is no number"},
        {"runway.dbf", 1, 4, "inf", "record 2 field 4 (WIDTH) holds 'inf', which is no number"},
        {"rwy_end.dbf", 0, 2, "1e38",
         "record 1 field 2 (X) holds '1e38', a number wider than the field"},
        {"trk_segs.dbf", 2, 7, "2.5x",
         "record 3 field 7 (PARAM1) holds '2.5x', which is no number"},
    };
    for (const DamagedField& row : rows) {
        SCOPED_TRACE(row.table);
        ExpectDamagedField(row);
    }
}

// A field without decimals holds a whole number: a segment number of "1e1" or ".5", a
// population of "2.6" or a grid's row count of "0.6" would be converted as another number than
// the older table says (1, 0, 3, 0). Each is named as a conversion error by record and field,
// the conversion says no success, and the older study stays as it was.
TEST_F(StudyConversionTest, AFieldWithoutDecimalsHoldingNoWholeNumberIsNamedAndNeverConverted) {
    const DamagedField rows[] = {
        {"trk_segs.dbf", 1, 5, "1e1",
         "record 2 field 5 (SEG) holds '1e1', which is no whole number"},
        {"trk_segs.dbf", 0, 5, ".5", "record 1 field 5 (SEG) holds '.5', which is no whole number"},
        {"pop_pts.dbf", 0, 4, "2.6",
         "record 1 field 4 (POPULATION) holds '2.6', which is no whole number"},
        {"CASE1/grid.dbf", 1, 8, "0.6",
         "record 2 field 8 (NUM_I) holds '0.6', which is no whole number"},
    };
    for (const DamagedField& row : rows) {
        SCOPED_TRACE(std::string(row.table) + " " + row.text);
        ExpectDamagedField(row);
    }
}

// A units word that is neither feet (0) nor metres (1) is named, and the conversion ends before
// it makes a folder: the converted study could not be opened.
TEST_F(StudyConversionTest, AUnitsWordOfNoUnitsIsNamedAndStopsBeforeAnyFolder) {
    std::string header = apx::testing::readFile(old_ / "study.apx");
    header[2] = header[3] = '\xFF';
    std::ofstream(old_ / "study.apx", std::ios::binary | std::ios::trunc) << header;
    const auto before = apx::testing::readFilesBelow(old_);
    boxes_.answer(IDNO);
    EXPECT_EQ(Convert(), kPreviousStudyUnreadable);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"\"" + (old_ / "study.apx").string() +
                                            "\": its units word is 65535 (0 for feet, 1 for "
                                            "metres).",
                                        "Error reading \"study.apx\" or \"study.csv\"."}));
    EXPECT_EQ(Log().find("successfully"), std::string::npos);
    EXPECT_TRUE(newFolder_.empty());
    EXPECT_FALSE(fs::exists(converted_));
    EXPECT_EQ(apx::testing::readFilesBelow(old_), before);
}

// An output setup without an identifier names no folder: the conversion goes on without it,
// in the converted table and the folders, and names it in the log.
TEST_F(StudyConversionTest, AnOutputSetupWithoutAnIdentifierIsPassedOverAndLogged) {
    {
        core::DbfFile outputs;
        ASSERT_TRUE(outputs.Open(core::DbfFile::kUpdate, (old_ / "output.dbf").c_str()));
        ASSERT_EQ(outputs.GetRecordCount(), 1);
        outputs.BlankRecord();
        ASSERT_TRUE(outputs.AppendRecord());
        ASSERT_TRUE(outputs.Close());
    }
    boxes_.answer(IDNO);
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());
    const fs::path outputs = converted_ / "output.dbf";
    EXPECT_EQ(Column(TableRows(outputs)), std::vector<std::string>{"DNL65"});
    EXPECT_TRUE(fs::is_directory(converted_ / "DNL65"));
    EXPECT_NE(Log().find(outputs.string() +
                         ":\n\tThe output setup of record 2 has no identifier: it was not "
                         "converted.\n"),
              std::string::npos)
        << Log();
    EXPECT_EQ(log_.blocks.back(), "Your study was successfully converted to APX 7.0.");
}

// A name the conversion makes that a record of another kind takes, in any letter case, would
// share that record's folder, and the converted study refused one of the two when it opened
// (deleting it on the default answer). Cases keep their names; an output setup or a scenario
// whose name is taken gets the first free one, said in the log, and every record naming it
// follows: each record of the converted study has a folder of its own, and the conversion
// succeeds. A scenario name longer than a key is cut to fit, in the log too.
constexpr char kLongCase[] = "A_CASE_WITH_A_NAME_OF_35_CHARACTERS";
constexpr char kLongTwin[] = "A_CASE_WITH_A_NAME_OF_35_CHARACTEXS";
constexpr char kBlankCutCase[] = "ALTERNATIVE 3A NORTH FLOW 2030 WITH";  // the 31st a blank
constexpr char kBlankCutScenario[] = "SCENARIO_ALTERNATIVE 3A NORTH FLOW 2030";

TEST_F(StudyConversionTest, NamesThatWouldShareAFolderGetFreeOnesThatTheRecordsNamingThemFollow) {
    using namespace std::string_literals;
    const fs::path outputTable = converted_ / "output.dbf";
    const struct {
        const char* name;
        std::function<void(const fs::path& old)> edit;
        std::vector<std::string> cases;
        std::vector<std::string> scenarios;  // of the cases, in their order
        testing::Rows outputs;               // identifier and first scenario
        std::string logged;
    } rows[] = {
        {"the case dnl65 beside its output setup DNL65",
         [](const fs::path& old) {
             testing::SetFields(old / "case.dbf", 0, {{1, "dnl65"}});
             testing::SetFields(old / "output.dbf", 0, {{4, "dnl65"}});
             fs::rename(old / "CASE1", old / "dnl65");
         },
         {"DNL65"},
         {"SCENARIO_DNL65"},
         {{"DNL65_2", "SCENARIO_DNL65"}},
         outputTable.string() +
             ":\n\tThe output setup 'DNL65' was named 'DNL65_2': 'DNL65' names the folder of the "
             "case 'DNL65'.\n"},
        {"a case named SCENARIO_CASE1 beside CASE1",
         [](const fs::path& old) {
             testing::SetFields(old / "case.dbf", 0, {{1, "SCENARIO_CASE1"}}, true);
             fs::copy(old / "CASE1", old / "SCENARIO_CASE1", fs::copy_options::recursive);
         },
         {"CASE1", "SCENARIO_CASE1"},
         {"SCENARIO_CASE1_2", "SCENARIO_SCENARIO_CASE1"},
         {{"DNL65", "SCENARIO_CASE1_2"}},
         "Created a scenario 'SCENARIO_CASE1_2' for case 'CASE1'.\n\tThe scenario of case "
         "'CASE1' was named 'SCENARIO_CASE1_2': 'SCENARIO_CASE1' names the folder of the case "
         "'SCENARIO_CASE1'.\n"},
        {"an output setup named in lower case like the scenario of its case",
         [](const fs::path& old) {
             testing::SetFields(old / "output.dbf", 0, {{1, "scenario_case1"}});
         },
         {"CASE1"},
         {"SCENARIO_CASE1_2"},
         {{"scenario_case1", "SCENARIO_CASE1_2"}},
         "\tThe scenario of case 'CASE1' was named 'SCENARIO_CASE1_2': 'SCENARIO_CASE1' names the "
         "folder of the output setup 'scenario_case1'.\n"},
        {"two output setups whose identifiers differ in letter case",
         [](const fs::path& old) {
             testing::SetFields(old / "output.dbf", 0, {{1, "dnl65"}}, true);
         },
         {"CASE1"},
         {"SCENARIO_CASE1"},
         {{"DNL65", "SCENARIO_CASE1"}, {"dnl65_2", "SCENARIO_CASE1"}},
         "\tThe output setup 'dnl65' was named 'dnl65_2': 'dnl65' names the folder of the output "
         "setup 'DNL65'.\n"},
        // The older case key is 40 wide, a scenario name 40 with its prefix: the scenario's name
        // is cut to fit, table and folder alike.
        {"a case name of 35 characters",
         [](const fs::path& old) {
             testing::SetFields(old / "case.dbf", 0, {{1, kLongCase}});
             testing::SetFields(old / "output.dbf", 0, {{4, kLongCase}});
             fs::rename(old / "CASE1", old / kLongCase);
         },
         {kLongCase},
         {"SCENARIO_A_CASE_WITH_A_NAME_OF_35_CHARAC"},
         {{"DNL65", "SCENARIO_A_CASE_WITH_A_NAME_OF_35_CHARAC"}},
         "Created a scenario 'SCENARIO_A_CASE_WITH_A_NAME_OF_35_CHARAC' for case '"s + kLongCase +
             "'.\n\tThe scenario of case '" + kLongCase +
             "' was named 'SCENARIO_A_CASE_WITH_A_NAME_OF_35_CHARAC': 'SCENARIO_" + kLongCase +
             "' is longer than the 40 characters of a name.\n"},
        {"two case names of 35 characters alike in their first 31",
         [](const fs::path& old) {
             testing::SetFields(old / "case.dbf", 0, {{1, kLongCase}});
             testing::SetFields(old / "case.dbf", 0, {{1, kLongTwin}}, true);
             testing::SetFields(old / "output.dbf", 0, {{4, kLongTwin}});
             fs::rename(old / "CASE1", old / kLongCase);
             fs::copy(old / kLongCase, old / kLongTwin, fs::copy_options::recursive);
         },
         {kLongCase, kLongTwin},
         {"SCENARIO_A_CASE_WITH_A_NAME_OF_35_CHARAC", "SCENARIO_A_CASE_WITH_A_NAME_OF_35_CHAR_2"},
         {{"DNL65", "SCENARIO_A_CASE_WITH_A_NAME_OF_35_CHAR_2"}},
         "\tThe scenario of case '"s + kLongTwin +
             "' was named 'SCENARIO_A_CASE_WITH_A_NAME_OF_35_CHAR_2': 'SCENARIO_" + kLongTwin +
             "' is longer than the 40 characters of a name, and "
             "'SCENARIO_A_CASE_WITH_A_NAME_OF_35_CHARAC' names the folder of the scenario of case "
             "'" +
             kLongCase + "'.\n"},
        // The cut ends in a blank that the key drops: the folder and the records drop it too.
        {"a case name whose cut scenario name ends in a blank",
         [](const fs::path& old) {
             testing::SetFields(old / "case.dbf", 0, {{1, kBlankCutCase}});
             testing::SetFields(old / "output.dbf", 0, {{4, kBlankCutCase}});
             fs::rename(old / "CASE1", old / kBlankCutCase);
         },
         {kBlankCutCase},
         {kBlankCutScenario},
         {{"DNL65", kBlankCutScenario}},
         "Created a scenario '"s + kBlankCutScenario + "' for case '" + kBlankCutCase +
             "'.\n\tThe scenario of case '" + kBlankCutCase + "' was named '" + kBlankCutScenario +
             "': 'SCENARIO_" + kBlankCutCase + "' is longer than the 40 characters of a name.\n"},
        {"a case named like the trimmed scenario name of another",
         [](const fs::path& old) {
             testing::SetFields(old / "case.dbf", 0, {{1, kBlankCutCase}});
             testing::SetFields(old / "case.dbf", 0, {{1, kBlankCutScenario}}, true);
             testing::SetFields(old / "output.dbf", 0, {{4, kBlankCutCase}});
             fs::rename(old / "CASE1", old / kBlankCutCase);
             fs::copy(old / kBlankCutCase, old / kBlankCutScenario, fs::copy_options::recursive);
         },
         {kBlankCutCase, kBlankCutScenario},
         {"SCENARIO_ALTERNATIVE 3A NORTH FLOW 203_2", "SCENARIO_SCENARIO_ALTERNATIVE 3A NORTH F"},
         {{"DNL65", "SCENARIO_ALTERNATIVE 3A NORTH FLOW 203_2"}},
         "\tThe scenario of case '"s + kBlankCutCase +
             "' was named 'SCENARIO_ALTERNATIVE 3A NORTH FLOW 203_2': 'SCENARIO_" + kBlankCutCase +
             "' is longer than the 40 characters of a name, and '" + kBlankCutScenario +
             "' names the folder of the case '" + kBlankCutScenario + "'.\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FreshCopy();
        row.edit(old_);
        boxes_.answer(IDNO);
        ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());
        EXPECT_EQ(log_.blocks.back(), "Your study was successfully converted to APX 7.0.");
        EXPECT_NE(Log().find(row.logged), std::string::npos) << Log();

        EXPECT_EQ(testing::Column(TableRows(converted_ / "case.dbf")), row.cases);
        EXPECT_EQ(testing::Column(TableRows(converted_ / "scenario.dbf")), row.scenarios);
        testing::Rows outputs;
        for (const auto& fields : TableRows(outputTable))
            outputs.push_back({fields.at(0), fields.at(3)});
        EXPECT_EQ(outputs, row.outputs);
        // Each record in a folder of its own: a case's holds its tables, a scenario's its
        // parameters and grids with a folder for its case, an output setup's is made.
        for (size_t i = 0; i < row.cases.size(); ++i) {
            const fs::path scenario = converted_ / row.scenarios[i];
            EXPECT_TRUE(fs::exists(converted_ / row.cases[i] / "ops_flt.dbf")) << row.cases[i];
            EXPECT_FALSE(fs::exists(converted_ / row.cases[i] / "scen_par.dbf")) << row.cases[i];
            EXPECT_EQ(TableRows(scenario / "scen_par.dbf"),
                      (testing::Rows{{row.cases[i], "100.0", "1", "Y"}}));
            EXPECT_TRUE(fs::exists(scenario / "grid.dbf")) << scenario;
            EXPECT_TRUE(fs::is_directory(scenario / row.cases[i])) << scenario;
            EXPECT_FALSE(fs::exists(scenario / "ops_flt.dbf")) << scenario;
        }
        // and no other folder.
        std::set<std::string> expected(row.cases.begin(), row.cases.end());
        expected.insert(row.scenarios.begin(), row.scenarios.end());
        for (const auto& output : row.outputs) expected.insert(output.at(0));
        EXPECT_EQ(testing::FolderNames(converted_), expected);
    }
    // Copying everything, the results of the renamed output setup, copied with the folder of
    // its old name, are not kept there either: that folder is the case's.
    FreshCopy();
    rows[0].edit(old_);
    testing::WriteBytes(old_ / "dnl65" / "zontra.grd", {'r'});
    boxes_.answer(IDYES);
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());
    EXPECT_FALSE(fs::exists(converted_ / "DNL65" / "zontra.grd"));
    EXPECT_TRUE(fs::exists(converted_ / "DNL65" / "ops_flt.dbf"));
    EXPECT_TRUE(fs::is_directory(converted_ / "DNL65_2"));
}

// The run results the new version no longer reads stay with the older study: in its folder,
// its case folders (in any letter case) and its output setup folders. Other files are copied.
TEST_F(StudyConversionTest, CopyAllKeepsEveryFileButTheRunResultsAndFollowsNoLink) {
    testing::WriteBytes(old_ / "notes" / "readme.txt", {'x'});
    testing::WriteBytes(root_ / "outside" / "secret.txt", {'s'});
    fs::create_directory_symlink(root_ / "outside", old_ / "linked");
    fs::create_symlink(root_ / "outside" / "secret.txt", old_ / "notes" / "secret.txt");
    const std::vector<std::string> caseResults = {
        "status.dat",   "report.txt",   "ops_calc.dbf", "ops_err.txt",  "flight.pth",
        "flt_err.txt",  "flight.txt",   "grid",         "grid.mn",      "grid.mx",
        "grid.ta",      "contour",      "contour.mn",   "contour.mx",   "contour.ta",
        "grid_dtl.dbf", "GRID_STD.DBF", "pop_nois.dbf", "loc_nois.dbf", "_rwy_trk.bin",
        "flight.err",   "ops_calc.err"};
    const std::vector<std::string> studyResults = {"apxerror.txt", "track.opt", "lut.dat"};
    const std::vector<std::string> outputResults = {"contours.dat", "zontra.grd", "screening.bin"};
    const std::string output = TableRows(old_ / "output.dbf").at(0).at(0);
    for (const std::string& file : caseResults) testing::WriteBytes(old_ / "CASE1" / file, {'r'});
    for (const std::string& file : studyResults) testing::WriteBytes(old_ / file, {'r'});
    for (const std::string& file : outputResults) testing::WriteBytes(old_ / output / file, {'r'});
    testing::WriteBytes(old_ / "CASE1" / "notes.txt", {'n'});
    const auto before = apx::testing::readFilesBelow(old_);
    boxes_.answer(IDYES);
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());
    EXPECT_TRUE(fs::exists(converted_ / "notes" / "readme.txt"));
    EXPECT_TRUE(fs::exists(converted_ / "CASE1" / "notes.txt"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(converted_ / "linked")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(converted_ / "notes" / "secret.txt")));
    for (const std::string& file : caseResults)
        EXPECT_FALSE(fs::exists(converted_ / "CASE1" / file)) << file;
    for (const std::string& file : studyResults)
        EXPECT_FALSE(fs::exists(converted_ / file)) << file;
    for (const std::string& file : outputResults)
        EXPECT_FALSE(fs::exists(converted_ / output / file)) << file;
    EXPECT_EQ(apx::testing::readFilesBelow(old_), before);
}

// An older study whose header is named in upper case (copied from a system whose file names
// ignore case) is read by that name. Copying only what the new study needs gives it a header
// of the program's name; copying everything replaces the copied header in the case it has,
// so that the new study holds one header, of the new version.
TEST_F(StudyConversionTest, AnUpperCaseHeaderIsReadAndTheNewOneReplacesItsCopy) {
    fs::rename(old_ / "study.apx", old_ / "STUDY.APX");
    for (const int copyAll : {IDNO, IDYES}) {
        SCOPED_TRACE(copyAll == IDYES ? "copy all" : "copy the tables");
        fs::remove_all(converted_);
        boxes_ = platform::ScriptedMessageSink();
        boxes_.answer(copyAll);
        ASSERT_EQ(ConvertStudy((old_ / "STUDY.APX").string(), newFolder_, host_), kConverted)
            << ::testing::PrintToString(BoxTexts());
        std::vector<std::string> headers;
        for (const auto& entry : fs::directory_iterator(converted_)) {
            const std::string name = entry.path().filename().string();
            if (platform::equalsIgnoreCase(name, "study.apx")) headers.push_back(name);
        }
        std::sort(headers.begin(), headers.end());
        ASSERT_EQ(headers,
                  (std::vector<std::string>{copyAll == IDYES ? "STUDY.APX" : "study.apx"}));
        EXPECT_EQ(apx::testing::readFile(converted_ / headers.front()).substr(0, 2),
                  std::string("\xBC\x02", 2))
            << "version 700";
    }
}

// Copying everything gives every case and output setup folder under its converted name,
// holding what the other mode gives it, whatever the older folder's letter case: a case folder
// written in lower case, an output setup whose folder is in lower case, and one that has none.
TEST_F(StudyConversionTest, CopyAllGivesEveryCaseAndOutputFolderItsConvertedTables) {
    boxes_.answer(IDNO);
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());
    const fs::path reference = root_ / "copied only";
    fs::rename(converted_, reference);

    fs::rename(old_ / "CASE1", old_ / "case1");
    testing::WriteTable(old_ / "output.dbf", "OUTPUT:C:40\nDNL65\nNOISE60\n");
    testing::WriteBytes(old_ / "noise60" / "notes.txt", {'n'});
    testing::WriteBytes(old_ / "noise60" / "zontra.grd", {'r'});
    const auto before = apx::testing::readFilesBelow(old_);
    boxes_ = platform::ScriptedMessageSink();
    boxes_.answer(IDYES);
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(BoxTexts().size(), 2u) << ::testing::PrintToString(BoxTexts());

    for (const char* gone : {"case1", "noise60"})
        EXPECT_FALSE(fs::exists(converted_ / gone)) << gone;
    EXPECT_TRUE(fs::is_directory(converted_ / "DNL65"));
    EXPECT_TRUE(fs::exists(converted_ / "NOISE60" / "notes.txt"));
    EXPECT_FALSE(fs::exists(converted_ / "NOISE60" / "zontra.grd")) << "a run result";
    size_t tables = 0;
    for (const auto& entry : fs::directory_iterator(reference / "CASE1")) {
        const fs::path table = converted_ / "CASE1" / entry.path().filename();
        ASSERT_TRUE(fs::exists(table)) << table;
        EXPECT_EQ(TableRows(table), TableRows(entry.path())) << table;
        ++tables;
    }
    EXPECT_EQ(tables, 9u);  // four operation tables, five of group percentages and more
    EXPECT_EQ(TableRows(converted_ / "SCENARIO_CASE1" / "grid.dbf"),
              TableRows(reference / "SCENARIO_CASE1" / "grid.dbf"));
    EXPECT_EQ(apx::testing::readFilesBelow(old_), before);
}

// A table the conversion only copies is checked to read whole: a damaged one is still copied
// as it is, and named in the closing box and the log like the tables the steps read.
TEST_F(StudyConversionTest, ACopiedTableThatDoesNotReadWholeIsNamed) {
    const fs::path directivity = old_ / "directivity.dbf";
    testing::WriteTable(directivity, "DIRECT:C:12\tG:C:1\tM:C:1\tL0:N:5:1\n");
    std::string bytes = apx::testing::readFile(directivity);
    bytes[4] = 3;  // its header counts 3 records; it holds none
    testing::WriteBytes(directivity, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    boxes_.answer(IDNO);
    ASSERT_EQ(Convert(), kConvertedWithErrors);
    const std::string damaged = "DBF file '" + directivity.string() +
                                "' is damaged: its header counts 3 records, the file holds 0";
    const std::string cannotOpen = "Cannot open \"" + directivity.string() + "\"";
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{
                  BoxTexts().at(0), damaged, cannotOpen, kDemoSubstitutionQuestion,
                  "The conversion of your study to APX 7.0 finished with 2 error(s). These tables "
                  "were not converted, or not converted whole:\n" +
                      damaged + "\n" + cannotOpen + "\nThe conversion log is \"" +
                      (converted_ / "version.txt").string() + "\"."}));
    EXPECT_EQ(log_.blocks.at(log_.blocks.size() - 2),
              "**********************************\nThe following errors were reported during the "
              "conversion; the tables they name were not converted, or not converted "
              "whole:\n**********************************\n\t" +
                  damaged + "\n\t" + cannotOpen + "\n");
    EXPECT_EQ(apx::testing::readFile(converted_ / "directivity.dbf"), bytes);
}

// The previous header had no helicopter list: the converted study lists the helicopters of its
// helicopter table and those its cases fly that this table or the standard data hold.
TEST_F(StudyConversionTest, TheHelicoptersOfTheTablesAreListed) {
    boxes_.answer(IDNO);
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(testing::SettingsLine(converted_ / "study.csv", "HELICOPTERS"),
              "HELICOPTERS, 2, HELO01, HELO02");

    fs::remove_all(converted_);
    testing::WriteTable(old_ / "helicopter.dbf",
                        "HELO:C:12\tDESCRIP:C:40\nOWNHEL\tOwn helicopter\n");
    const std::string operations =
        "ACFT:C:12\tOP:C:1\tPROFILE:C:8\tSTAGE:C:1\tRWY:C:8\tTRACK:C:8\tDAY:N:11:6\tEVENING:N:11:"
        "6\tNIGHT:N:11:6\n";
    testing::WriteTable(old_ / "CASE1" / "ops_helo.dbf",
                        operations +
                            "HELO02\tD\tSTANDARD\t1\tH1\tHD\t1.0\t0.0\t0.0\n"
                            "NOSUCH\tD\tSTANDARD\t1\tH1\tHD\t1.0\t0.0\t0.0\n"
                            "HELO02\tA\tSTANDARD\t1\tH1\tHA\t1.0\t0.0\t0.0\n");
    boxes_.answer(IDNO);
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(testing::SettingsLine(converted_ / "study.csv", "HELICOPTERS"),
              "HELICOPTERS, 2, HELO02, OWNHEL");
}

TEST_F(StudyConversionTest, OutputSetupIdentifierLeavingTheStudyFailsTheConversion) {
    testing::WriteTable(old_ / "output.dbf", "OUTPUT:C:40\n../x\n");
    ExpectFailure(kConversionFailed,
                  {"Could not create directory \"" + converted_.string() + "\""});
    EXPECT_EQ(newFolder_, converted_.string());
}

TEST_F(StudyConversionTest, CaseNameLeavingTheStudyStopsTheConversion) {
    testing::WriteTable(old_ / "case.dbf", "CASE:C:40\tDESCRIP:C:80\n../x\tbad\n");
    ExpectFailure(kConversionFailed, {"The case name \"../X\" cannot name a folder.",
                                      "Errors creating scenarios for this conversion."});
    EXPECT_EQ(newFolder_, converted_.string());  // the caller removes it
}

// A case name longer than the case table's key would be cut in the table and not in its
// folder's name; only a table made elsewhere, wider than the older key, holds one.
TEST_F(StudyConversionTest, CaseNamesRepeatedOrLongerThanTheKeyStopTheConversion) {
    testing::WriteTable(old_ / "case.dbf", "CASE:C:40\tDESCRIP:C:80\nBase\ta\nBASE\tb\n");
    ExpectFailure(kConversionFailed, {"The case name \"BASE\" repeats an earlier case name.",
                                      "Errors creating scenarios for this conversion."});
    testing::WriteTable(old_ / "case.dbf",
                        "CASE:C:50\tDESCRIP:C:80\n" + std::string(41, 'L') + "\ta\n");
    fs::remove_all(converted_);
    log_.blocks.clear();
    boxes_ = platform::ScriptedMessageSink();
    ExpectFailure(kConversionFailed,
                  {"The case name \"" + std::string(41, 'L') + "\" is too long for a case name.",
                   "Errors creating scenarios for this conversion."});
}

TEST_F(StudyConversionTest, UnreadableHeaderStopsBeforeAnyFolder) {
    testing::WriteBytes(old_ / "study.apx", {0x58, 0x02});
    boxes_.answer(IDNO);
    EXPECT_EQ(Convert(), kPreviousStudyUnreadable);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Error reading \"study.apx\" or \"study.csv\"."});
    EXPECT_TRUE(newFolder_.empty());
    EXPECT_FALSE(fs::exists(converted_));
}

// A header whose origin no study could open on is refused before anything is written.
TEST_F(StudyConversionTest, AHeaderOfNoStudyCentreStopsBeforeAnyFolder) {
    const std::string text = apx::testing::readFile(old_ / "study.apx");
    const std::vector<std::uint8_t> header(text.begin(), text.end());
    // The origin follows the description and the airport, each a length byte and its text.
    const size_t description = header.at(8);
    const size_t latitude = 10 + description + header.at(9 + description);
    const double kDegree = M_PI / 180.0;
    const std::pair<double, double> origins[] = {{39.75 * kDegree, std::nan("")},
                                                 {74.0 * kDegree, -98.5 * kDegree},
                                                 {39.75 * kDegree, 181.0 * kDegree}};
    for (const auto& [lat, lon] : origins) {
        SCOPED_TRACE(std::to_string(lat) + ", " + std::to_string(lon));
        std::vector<std::uint8_t> bytes = header;
        std::memcpy(bytes.data() + latitude, &lat, sizeof lat);
        std::memcpy(bytes.data() + latitude + 8, &lon, sizeof lon);
        testing::WriteBytes(old_ / "study.apx", bytes);
        const auto before = apx::testing::readFilesBelow(old_);
        boxes_ = platform::ScriptedMessageSink();
        EXPECT_EQ(Convert(), kPreviousStudyUnreadable);
        EXPECT_EQ(BoxTexts(),
                  std::vector<std::string>{"Error reading \"study.apx\" or \"study.csv\"."});
        EXPECT_TRUE(newFolder_.empty());
        EXPECT_FALSE(fs::exists(converted_));
        EXPECT_EQ(apx::testing::readFilesBelow(old_), before);
    }
}

TEST_F(StudyConversionTest, MissingSystemTableStopsTheConversion) {
    host_.program = root_ / "program";
    fs::create_directories(host_.program);
    fs::copy(APX_BIN_DIR "/sys_data", host_.program / "sys_data", fs::copy_options::recursive);
    fs::copy(APX_BIN_DIR "/sys_dbf", host_.program / "sys_dbf", fs::copy_options::recursive);
    fs::remove(host_.program / "sys_data" / "milnois_grp.dbf");
    ExpectFailure(
        kSystemTableUnreadable,
        {"Cannot open \"" + (host_.program / "sys_data" / "milnois_grp.dbf").string() + "\""});
    EXPECT_EQ(newFolder_, converted_.string());
}

TEST_F(StudyConversionTest, WithoutAWorkFolderNothingIsConverted) {
    testing::WriteBytes(root_ / "file", {'x'});
    host_.data = root_ / "file" / "data";
    boxes_.answer(IDNO);
    EXPECT_EQ(Convert(), kConversionFailed);
    EXPECT_EQ(BoxTexts().back(), "Could not create directory \"" + host_.data.string() + "\"");
    EXPECT_FALSE(host_.linked);
    EXPECT_FALSE(fs::exists(converted_ / "case.dbf"));
}

TEST_F(StudyConversionTest, WithoutALogNothingIsConverted) {
    host_.sink = nullptr;
    boxes_.answer(IDNO);
    EXPECT_EQ(Convert(), kConversionFailed);
    EXPECT_FALSE(fs::exists(converted_ / "case.dbf"));
}

// Older studies converted with a program folder whose archive holds change and removed-records
// tables with rows. After every conversion the work folder is gone and the program folder is
// as it was.
class StudyStandardDataTest : public StudyConversionTest {
protected:
    void SetUp() override {
        StudyConversionTest::SetUp();
        host_.program = testing::MakeProgramFolder(root_);
    }
    void TearDown() override {
        EXPECT_TRUE(fs::is_empty(host_.data)) << "the work folder is removed";
        if (!programBefore_.empty()) {
            EXPECT_EQ(apx::testing::readFilesBelow(host_.program), programBefore_);
        }
        StudyConversionTest::TearDown();
    }

    void UseArchiveTables(const std::map<std::string, std::string>& tables) {
        testing::SetArchiveTables(host_.program, tables);
        programBefore_ = apx::testing::readFilesBelow(host_.program);
    }
    void UseAircraft(const std::string& civil, const std::string& substitutions = "SUBJT1") {
        testing::WriteBytes(old_ / "study.apx",
                            testing::HeaderBytes(testing::OlderStudyHeader(civil, substitutions)));
    }

    std::map<std::string, std::string> programBefore_;
};

constexpr const char* kOldProcedures = testing::kProcedureLayout;
constexpr const char* kRemovedProcedure = "JETLG1\tD\tOLDPROC\t1\t1\tT\tT-05\tT\t0.0\t0.0\t0.0\n";
// The study's profile the removed procedure belongs to: steps of no profile are not kept.
const std::string kOldProcProfile =
    std::string(testing::kProfileLayout) + "JETLG1\tD\tOLDPROC\t1\t90000\n";

TEST_F(StudyStandardDataTest, AircraftListsFollowTheAircraftChanges) {
    const std::string changes = testing::kChangeLayout;
    UseArchiveTables(
        {{"AcftChange.dbf", changes + "OLD1\t\tNEW1\tC\nMIL2\t\tMIL2\tM\nA\t\tB\tC\nB\t\tC\tC\n"},
         // Substitutions stay, the aircraft they stand for join the civil list once;
         // a removed substitution leaves the list.
         {"SubChange.dbf", changes + "SUBJT1\t\tSUBJT1\tOLD1\nSUB2\t\tSUB2\tTPROP1\n"},
         {"DelSubChange.dbf", changes + "SUB2\t\tTPROP1\t\n"}});
    UseAircraft("OLD1, MIL2, A, JETLG1", "SUBJT1, SUB2");
    boxes_.answer(IDNO);
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());
    const fs::path settings = converted_ / "study.csv";
    EXPECT_EQ(testing::SettingsLine(settings, "CIVIL_AIRCRAFT"),
              "CIVIL_AIRCRAFT, 4, C, JETLG1, NEW1, TPROP1");
    EXPECT_EQ(testing::SettingsLine(settings, "MILITARY_AIRCRAFT"), "MILITARY_AIRCRAFT, 1, MIL2");
    // The study's SUBJT1 gave its name up to the standard one.
    EXPECT_EQ(testing::SettingsLine(settings, "SUBSTITUTIONS"), "SUBSTITUTIONS, 1, SUBJT1_U");
}

TEST_F(StudyStandardDataTest, ARemovedProcedureOfAStandardAircraftIsAppended) {
    UseArchiveTables({{"Deleted_procedur.dbf", std::string(kOldProcedures) + kRemovedProcedure}});
    UseAircraft("JETLG1, TPROP1");
    testing::WriteTable(old_ / "profile.dbf", kOldProcProfile);
    boxes_.answer(IDNO);
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(TableRows(converted_ / "procedur.dbf"),
              (testing::Rows{
                  {"JETLG1", "D", "OLDPROC", "1", "1", "T", "T-05", "T", "0.0", "0.0", "0.0"}}));
    EXPECT_NE(Log().find(std::string(kAddedHeading) +
                         "\t1 previously deleted record(s) added to: procedur.dbf.\n"),
              std::string::npos)
        << Log();
    EXPECT_EQ(Log().find("\tNone.\n", Log().find(kAddedHeading)), std::string::npos);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{BoxTexts().at(0), kDemoSubstitutionQuestion}));
}

TEST_F(StudyStandardDataTest, AProcedureTheStudyHoldsIsNotAppendedAgain) {
    UseArchiveTables({{"Deleted_procedur.dbf", std::string(kOldProcedures) + kRemovedProcedure}});
    UseAircraft("JETLG1, TPROP1");
    testing::WriteTable(old_ / "profile.dbf", kOldProcProfile);
    testing::WriteTable(old_ / "procedur.dbf", std::string(kOldProcedures) + kRemovedProcedure);
    boxes_.answer(IDNO);
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(TableRows(converted_ / "procedur.dbf").size(), 1u);
    EXPECT_NE(Log().find(std::string(kAddedHeading) + "\tNone.\n"), std::string::npos) << Log();
}

// The standard data's own change table moves a standard military airplane that the previous
// version kept with the civil ones into the military tables: its aircraft record, its list
// and its flights.
TEST_F(StudyStandardDataTest, AStandardMilitaryAirplaneBecomesMilitary) {
    UseAircraft("JETLG1, JETSM1, TPROP1, PISTN1, MILJET1");
    testing::WriteTable(old_ / "aircraft.dbf",
                        testing::kDemoAircraft + testing::kStandardMilitaryAircraft);
    const fs::path flights = old_ / "CASE1" / "ops_flt.dbf";
    const testing::Rows before = TableRows(flights);
    std::string table = testing::kFlights;
    for (const auto& row : before) {
        for (size_t f = 0; f < row.size(); ++f)
            table += row[f] + (f + 1 < row.size() ? "\t" : "\n");
    }
    table +=
        "MILJET1\tD\tNOISEMAP\t1\t27\tDW\t1.000000\t0.000000\t0.000000\n"
        "MILJET1\tA\tNOISEMAP\t1\t27\tAS\t1.000000\t0.000000\t0.000000\n";
    testing::WriteTable(flights, table);
    boxes_.answer(IDNO);
    ASSERT_EQ(Convert(), kConverted) << ::testing::PrintToString(BoxTexts());

    const fs::path settings = converted_ / "study.csv";
    EXPECT_EQ(testing::SettingsLine(settings, "MILITARY_AIRCRAFT"),
              "MILITARY_AIRCRAFT, 1, MILJET1");
    EXPECT_EQ(testing::SettingsLine(settings, "CIVIL_AIRCRAFT"),
              "CIVIL_AIRCRAFT, 4, JETLG1, JETSM1, PISTN1, TPROP1");
    // Equal to the standard airplane, it keeps no record of the study's own.
    EXPECT_TRUE(TableRows(converted_ / "milacft.dbf").empty());
    const testing::Rows military = TableRows(converted_ / "CASE1" / "milops_flt.dbf");
    ASSERT_EQ(military.size(), 2u);
    EXPECT_EQ(testing::Column(military), (std::vector<std::string>{"MILJET1", "MILJET1"}));
    EXPECT_EQ(testing::Column(military, 1), (std::vector<std::string>{"A", "D"}));
    const std::vector<std::string> civil =
        testing::Column(TableRows(converted_ / "CASE1" / "ops_flt.dbf"));
    EXPECT_EQ(std::ranges::count(civil, "MILJET1"), 0);
    EXPECT_EQ(civil.size(), before.size());
}

TEST_F(StudyStandardDataTest, AnAircraftChangeOfAnUnknownTypeStopsTheConversion) {
    UseArchiveTables(
        {{"AcftChange.dbf", std::string(testing::kChangeLayout) + "OLD1\t\tNEW1\tX\n"}});
    UseAircraft("OLD1, JETLG1");
    ExpectFailure(kUnknownAircraftType, {});
    EXPECT_EQ(newFolder_, converted_.string());  // the caller removes it
}

TEST_F(StudyStandardDataTest, AChangeTableThatIsNoTableStopsTheConversion) {
    UseArchiveTables({{"AcftChange.dbf", "raw:no table at all"}});
    boxes_.answer(IDNO);
    EXPECT_EQ(Convert(), kSystemTableUnreadable);
    const std::vector<std::string> shown = BoxTexts();
    ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
    const std::string prefix = "Cannot open \"" + (host_.data / "conversion-").string();
    EXPECT_EQ(shown[1].rfind(prefix, 0), 0u) << shown[1];
    EXPECT_TRUE(shown[1].ends_with("/AcftChange.DBF\"")) << shown[1];
}

TEST_F(StudyStandardDataTest, NoiseTablesAreSplitByKindAndRenamedCurvesMove) {
    UseArchiveTables(
        {{"NpdChange.dbf", std::string(testing::kChangeLayout) + "OLDM\t\tNEWM\tM\n"}});
    const std::string groups = "NOISE:C:12\tT:C:1\tM:C:1\tAPP:N:3\tDEP:N:3\tAFB:N:3\n";
    testing::WriteTable(old_ / "nois_grp.dbf",
                        groups + "CIV1\tL\tI\t1\t2\t3\nMIL1\tL\tN\t223\t121\t121\n");
    const std::string curves = "NOISE:C:12\tT:C:1\tM:C:1\tTHRUST:N:9:2\tL200:N:5:1\n";
    testing::WriteTable(old_ / "npd_curv.dbf", curves +
                                                   "CIV1\tS\tA\t1000\t80.0\n"
                                                   "OLDM\tS\tA\t60\t81.0\n"
                                                   "UNKNOWN\tS\tA\t10\t82.0\n"
                                                   "MIL1\tS\tA\t70\t83.0\n");
    // A curve that reaches the standard curves finds none to read: that table stops there.
    fs::remove(host_.program / "sys_data" / "npd_curv.dbf");
    programBefore_ = apx::testing::readFilesBelow(host_.program);
    boxes_.answer(IDNO);
    ASSERT_EQ(Convert(), kConvertedWithErrors) << ::testing::PrintToString(BoxTexts());

    EXPECT_EQ(BoxTexts().at(1),
              "Cannot open \"" + (host_.program / "sys_data" / "npd_curv.dbf").string() + "\"");
    EXPECT_EQ(TableRows(converted_ / "nois_grp.dbf").size(), 1u);
    EXPECT_EQ(TableRows(converted_ / "milnois_grp.dbf").at(0).at(1), "X");
    // The civil curves stop before the unknown one; the template's further levels stay blank.
    const testing::Rows civil = TableRows(converted_ / "npd_curv.dbf");
    ASSERT_EQ(civil.size(), 1u);
    EXPECT_EQ(std::vector<std::string>(civil[0].begin(), civil[0].begin() + 6),
              (std::vector<std::string>{"CIV1", "S", "A", "1000.00", "80.0", ""}));
    const testing::Rows military = TableRows(converted_ / "milnpd_curv.dbf");
    ASSERT_EQ(military.size(), 2u);
    EXPECT_EQ(military[0][0], "NEWM");
    EXPECT_EQ(military[1][0], "MIL1");
    EXPECT_NE(
        Log().find(":\n\tThe noise id 'OLDM' was changed to 'NEWM'.\n\tConverted 2 record(s).\n"),
        std::string::npos)
        << Log();
    ASSERT_GE(log_.blocks.size(), 2u);
    EXPECT_NE(
        log_.blocks[log_.blocks.size() - 2].find(
            "\tCannot open \"" + (host_.program / "sys_data" / "npd_curv.dbf").string() + "\"\n"),
        std::string::npos);
    EXPECT_EQ(log_.blocks.back(), "Your study was converted to APX 7.0 with 1 error(s).");
}

}  // namespace
}  // namespace apx::conversion::testing
