// The scenario run input report, opened through the main frame's command on a copy of the
// demo study with a run log for SCEN1: report.txt's lines, sections and units, the answer No,
// and a report that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "apx/airport/runway_docs.h"
#include "apx/airport/track_docs.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/study/study_header.h"
#include "apx/app/study_app.h"
#include "apx/app/text_doc.h"
#include "apx/cases/case_doc.h"
#include "apx/cases/grid_doc.h"
#include "apx/core/tests/shown_text.h"
#include "apx/output/std_report_doc.h"
#include "apx/output/std_report_view.h"
#include "apx/output/tests/output_test_support.h"
#include "apx/res/ids.h"
#include "platform/qt/dialog.h"
#include "platform/qt/listbox.h"

namespace fs = std::filesystem;
using outputtest::DemoStudyTest;

namespace {

using Lines = std::vector<std::string>;

// Reads the whole file in binary mode, so CR LF pairs reach SplitLines unchanged; a file that
// cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file's lines without their CR LF; `bare` counts the lines that end in a LF alone.
Lines SplitLines(const std::string& bytes, int& bare) {
    // Splits on LF alone; a CR is dropped only when it directly precedes the LF. For example,
    // "a\r\nb\n" gives {"a", "b"} with bare = 1.
    Lines lines;
    bare = 0;
    std::string line;
    for (char c : bytes) {
        if (c != '\n') {
            line += c;
            continue;
        }
        // An empty line ended by a lone LF also counts as bare, since it has no CR to remove.
        if (line.empty() || line.back() != '\r') ++bare;
        else line.pop_back();
        lines.push_back(line);
        line.clear();
    }
    // Trailing text with no newline becomes a last line and counts as bare, so a report whose last
    // line lacks CR LF fails ReadLines' check.
    if (!line.empty()) {
        ++bare;
        lines.push_back(line);
    }
    return lines;
}

// Finds the first line equal to `line` exactly, searching from index `from`, which must lie within
// 0 to lines.size(). Returns -1 when there is no match, and callers test for that with >= 0 or >
// 0.
long IndexOf(const Lines& lines, const std::string& line, long from = 0) {
    const auto at = std::find(lines.begin() + from, lines.end(), line);
    return at == lines.end() ? -1 : at - lines.begin();
}

// The lines of a runway end's entry (its id as the table holds it, 8 wide) to the next entry or section.
Lines EntryOf(const Lines& lines, const std::string& id) {
    Lines entry;
    // An entry opens with three spaces and the padded id, for example "   09      ". An id that is
    // not found leaves `at` at -1, and the loop below then never runs, so the entry is empty.
    const long at = IndexOf(lines, "   " + id);
    for (long k = at + 1; at >= 0 && k < static_cast<long>(lines.size()); ++k) {
        // The next entry's heading ends this entry: a line with exactly three leading spaces and
        // then a non-space. The six-space field lines such as "      Length    : 8999 ft" stay in
        // the entry.
        if (lines[k].rfind("   ", 0) == 0 && lines[k].rfind("      ", 0) != 0 && lines[k][3] != ' ') break;
        // A line holding one space opens the next section and so also ends the entry.
        if (lines[k] == " ") break;
        entry.push_back(lines[k]);
    }
    return entry;
}

bool Has(const Lines& lines, const std::string& line) { return IndexOf(lines, line) >= 0; }

// The lines from the title to the next section's opening.
Lines Section(const Lines& lines, const std::string& title) {
    Lines section;
    // A missing title makes IndexOf return -1, so k starts at 0 and fails k > 0, giving an empty
    // section. Only a line of a single space stops the loop; empty lines and dash separators are
    // taken into the section.
    for (long k = IndexOf(lines, title) + 1; k > 0 && k < static_cast<long>(lines.size()) && lines[k] != " "; ++k)
        section.push_back(lines[k]);
    return section;
}

// Adds report-specific steps to the demo study fixture. Files are edited on disk before Start(),
// the command is driven through script_, and the resulting window and tables are inspected through
// app_.
class RunInputReport : public DemoStudyTest {
protected:
    // SCEN1's run log as run control writes it after a run of CASE1.
    void WriteRunLog() {
        // Writes the one row that SCEN1's log holds. Its 53.7, 29.92, "N" and 8.0 reappear in the
        // report as the case's temperature, pressure, ChangeNPD and wind, and 8.0 also appears as
        // the runway wind. It must run before OpenReport(IDYES), because the failure test shows
        // that without a log the report is not created.
        outputtest::WriteTable(Study() / "SCEN1" / "scen_log.dbf", "scen_log.dbf",
                               {{std::string("CASE1"), std::string("Demo average day"), std::string("01-Jan-24 00:00"),
                                 53.7, 29.92, std::string("N"), 70.0, 8.0, std::string("13-Dec-26 09:00")}});
    }
    void UseMetricUnits() {
        // Sets the header's units field to 1, which the report shows as Metric. Because it edits
        // study.apx on disk, it has to run before Start().
        ASSERT_TRUE(apptest::EditStudyHeader(Study() / "study.apx", [](StudyHeader& h) { h.units = 1; }));
    }
    // Output > Scenario Run Input Report on SCEN1, answering the question with `answer`.
    void OpenReport(int answer) {
        // The answer and the dialog handler are queued before the command is sent, because the
        // command shows its question and its selection dialog while SendCommand is still running.
        script_.Answer(answer);
        script_.OnDialog([](CDialog& d) {
            // Selects row 0 of the selection list, the scenario named SCEN1 in the question's
            // text, and confirms with OK.
            fwtest::ClickRow(&d, IDC_SELECT_LIST, 0, Qt::NoModifier);
            fwtest::Click(&d, IDOK);
        });
        ASSERT_TRUE(fwtest::SendCommand(ID_OUTPUT_RUN_INPUT_REPORT));
    }
    CStdReportDoc* Report() {
        // Returns null when there is no active MDI child, no active view, or a document that is
        // not a CStdReportDoc. The tests treat null as "no report window".
        CMDIChildWnd* child = app_.MainFrame()->MDIGetActive();
        CView* view = child != nullptr ? child->GetActiveView() : nullptr;
        return view != nullptr ? dynamic_cast<CStdReportDoc*>(view->GetDocument()) : nullptr;
    }
    fs::path ReportFile() { return Study() / "SCEN1" / "report.txt"; }
    Lines ReportLines() {
        int bare = 0;
        // A bare LF fails the test through EXPECT rather than ASSERT, so the lines are still
        // returned and the content checks still run.
        Lines lines = SplitLines(ReadBytes(ReportFile()), bare);
        EXPECT_EQ(bare, 0) << "every line ends in CR LF";
        return lines;
    }
    // Whether each table the report reads is open: tracks, runway ends, runways, segments,
    // cases, grids.
    std::vector<bool> OpenTables() {
        // The order of the classes fixes each index: 0 tracks, 1 runway ends, 2 runways, 3
        // segments, 4 cases, 5 grids. The tests compare whole vectors and read before[0] and
        // before[3] by position.
        std::vector<bool> open;
        for (const CRuntimeClass* cls : {RUNTIME_CLASS(CTrackDoc), RUNTIME_CLASS(CRwyEndDoc), RUNTIME_CLASS(CRwyDoc),
                                         RUNTIME_CLASS(CTrackSegDoc), RUNTIME_CLASS(CCaseDoc), RUNTIME_CLASS(CGridDoc)})
            open.push_back(app_.App().FindOpenDocument(cls, apx::app::kListStudy) != nullptr);
        return open;
    }
};

TEST_F(RunInputReport, WritesTheSectionsInOrderWithCrLfAndCountsTheLines) {
    WriteRunLog();
    ASSERT_TRUE(Start());
    // IDYES asks for report.txt to be written anew from the study's tables.
    OpenReport(IDYES);
    // The question is the only message box; a write failure or a flight failure would add a second
    // one.
    ASSERT_EQ(script_.Messages().size(), 1u);
    EXPECT_EQ(script_.Messages()[0].text, "Do you want to create new report.txt file for scenario SCEN1");
    EXPECT_EQ(script_.Messages()[0].caption, " Scenario Run Input Report - [SCEN1]");
    CStdReportDoc* report = Report();
    ASSERT_NE(report, nullptr);

    const Lines lines = ReportLines();
    ASSERT_GT(lines.size(), 10u);
    // The document's line count must equal the number of CR LF lines in the file, so the window
    // and the file hold the same text.
    EXPECT_EQ(report->GetLineCount(), static_cast<int>(lines.size()));
    EXPECT_EQ(lines[0], "  ");
    // The title line ends with a date and time in the form dd-Mon-yy hh:mm, matched by pattern
    // rather than by value.
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("APX 7\\.0 SCENARIO RUN INPUT REPORT  "
                                                      "[0-9]{2}-[A-Z][a-z]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}")))
        << lines[1];
    EXPECT_EQ(lines[3], "STUDY: " + app_.App().GetStudyPath());
    EXPECT_TRUE(Has(lines, "   Units       : English"));

    // Each title follows its opening: a blank line, or a separator between blank lines.
    const std::string dashes69(69, '-'), dashes68(68, '-');
    struct Title {
        const char* text;
        const std::string* separator;
    };
    const Title titles[] = {{"STUDY AIRPORT", nullptr},        {"STUDY RUNWAYS", nullptr},
                            {"STUDY HELIPADS", nullptr},       {"STUDY TRACKS", &dashes68},
                            {"STUDY TRACK DETAIL", nullptr},   {"SCENARIO RUN OPTIONS", &dashes69},
                            {"SCENARIO GRID DEFINITIONS", nullptr}};
    long previous = 0;
    for (const Title& t : titles) {
        const long at = IndexOf(lines, t.text);
        ASSERT_GT(at, previous) << t.text;
        if (t.separator == nullptr) {
            EXPECT_EQ(lines[at - 1], " ") << t.text;
        } else {
            // A separated title has three lines above it: " ", the dashes, then " " directly above
            // the title.
            EXPECT_EQ(lines[at - 1], " ") << t.text;
            EXPECT_EQ(lines[at - 2], *t.separator) << t.text;
            EXPECT_EQ(lines[at - 3], " ") << t.text;
        }
        previous = at;
    }

    // Runway 09: 1.4812 nmi is 8999.9 ft, cut to 8999; (1495 - 1505) x 100 / 8999 = -0.111 %.
    const Lines r09 = EntryOf(lines, "09      ");
    EXPECT_TRUE(Has(r09, "      OtherEnd  : 27      "));
    EXPECT_TRUE(Has(r09, "      Length    : 8999 ft"));
    EXPECT_TRUE(Has(r09, "      Gradient  : -0.11 %"));
    EXPECT_TRUE(Has(r09, "      RwyWind   : 8.0 kt"));
    const Lines r27 = EntryOf(lines, "27      ");
    EXPECT_TRUE(Has(r27, "      OtherEnd  : 09      "));
    EXPECT_TRUE(Has(r27, "      AppThresh : 500 ft"));
    EXPECT_TRUE(Has(r27, "      Gradient  : -0.11 %")) << "the runway's, from its first end";
    // The helipad only among the helipads, with its position and nothing more.
    const long helipads = IndexOf(lines, "STUDY HELIPADS");
    // H1's heading must be the line directly after the section title, so no runway entry lies in
    // this section.
    EXPECT_EQ(IndexOf(lines, "   H1      "), helipads + 1);
    // The single-space line six lines below the title closes the section, which leaves H1's
    // heading and four lines under it.
    EXPECT_EQ(lines[helipads + 6], " ");

    // The case run: a blank line, its name, then its weather.
    const long cases = IndexOf(lines, "CASES RUN: ");
    ASSERT_GT(cases, 0);
    EXPECT_EQ(lines[cases - 1], "");
    EXPECT_EQ(lines[cases - 2], "");
    // The search starts at CASES RUN, so a CASE1 line elsewhere in the report cannot match first.
    const long case1 = IndexOf(lines, "CASENAME: CASE1 ", cases);
    EXPECT_EQ(lines[case1 - 1], "");
    EXPECT_EQ(lines[case1 + 1], "   Temperature : 53.7 F");
    EXPECT_EQ(lines[case1 + 2], "   Pressure    : 29.92 in-Hg");
    EXPECT_EQ(lines[case1 + 3], "   AverageWind : 8.0 kt");
    EXPECT_EQ(lines[case1 + 4], "   ChangeNPD   : No");

    // Tracks: DW's three sub-tracks under one heading; a turn's angle, radius and unit.
    const long dw = IndexOf(lines, "   27-DEP-DW      ");
    ASSERT_GT(dw, 0);
    EXPECT_EQ(lines[dw + 1], "      0    60.00   Vectors         0.0");
    EXPECT_EQ(lines[dw + 3], "      2    20.00   Vectors         0.0");
    EXPECT_NE(lines[dw + 4].rfind("      ", 0), 0u);
    const long dn = IndexOf(lines, "   27-DEP-DN-0");
    ASSERT_GT(dn, 0);
    // Two lines below DN-0's heading is its second segment: a right turn of 90 degrees with radius
    // 1.5000.
    EXPECT_EQ(lines[dn + 2], "       2  Right-Turn       90.0000 deg       1.5000");

    const long options = IndexOf(lines, "SCENARIO RUN OPTIONS");
    // The first 16 lines after the title must match exactly and in order. The remaining metric
    // flags run to TALC on line options + 30, and the single-space line right after it closes the
    // section.
    const Lines expected = {"   Run Type      : Single-Metric", "   NoiseMetric   : DNL   ",
                            "   Do Terrain    : No Terrain",    "   Do Contour    : Recursive Grid",
                            "   Refinement    : 8",             "   Tolerance     : 0.25",
                            "   Low Cutoff    : 55.0",          "   High Cutoff   : 85.0",
                            "   Ground Type   : All-Soft-Ground", "   Do Population : Yes",
                            "   Do Locations  : Yes",           "   Do Standard   : Yes",
                            "   Do Detailed   : No",            "   Compute System Metrics:",
                            "      DNL    : Yes",               "      CNEL   : No"};
    EXPECT_EQ(Lines(lines.begin() + options + 1, lines.begin() + options + 1 + static_cast<long>(expected.size())),
              expected);
    EXPECT_EQ(lines[options + 30], "      TALC   : No");
    EXPECT_EQ(lines[options + 31], " ");
    // The grid row with its values in the study's English units; the metric test expects the same
    // row in kilometres.
    EXPECT_TRUE(Has(lines, "   STD1      Standard    -3.0000    -3.0000      0.0    1.0000    1.0000  7  7  85.0  0.0   0.00"));

    // The demo's aircraft, each identifier in its column at the width of its table's field.
    EXPECT_EQ(Section(lines, "STUDY AIRPLANES"),
              (Lines{"   JETLG1        Standard data", "   JETSM1        Standard data", "   PISTN1        Standard data",
                     "   TPROP1        Standard data"}));
    EXPECT_EQ(Section(lines, "STUDY SUBSTITUTION AIRPLANES"), (Lines{"   SUBJT1        Standard data"}));
    EXPECT_EQ(Section(lines, "STUDY HELICOPTERS"),
              (Lines{"   HELO01        Standard data", "   HELO02        Standard data"}));

    // The window shows the file, every line of it.
    auto* view = dynamic_cast<CStdReportView*>(app_.MainFrame()->MDIGetActive()->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetLineCount(), static_cast<int>(lines.size()));
    // Saves a picture of the main frame under the name run_input_report so the window can be
    // inspected.
    fwtest::SavePng(*app_.MainFrame(), "run_input_report");
}

TEST_F(RunInputReport, AMetricStudyShowsMetricUnits) {
    WriteRunLog();
    // The units are switched before Start(), so the study opens as metric.
    UseMetricUnits();
    ASSERT_TRUE(Start());
    OpenReport(IDYES);
    ASSERT_NE(Report(), nullptr);
    const Lines lines = ReportLines();
    EXPECT_TRUE(Has(lines, "   Units       : Metric"));
    const Lines r09 = EntryOf(lines, "09      ");
    // 8999 ft × 0.3048 = 2742.9 m, shown as 2743.
    EXPECT_TRUE(Has(r09, "      Length    : 2743 m"));          // 8999 ft
    // 0.7406 nmi × 1.852 = 1.37159 km, shown to four places as -1.3716.
    EXPECT_TRUE(Has(r09, "      Xcoord    : -1.3716 km"));      // 0.7406 nmi
    // 8 kt × 1.852 = 14.816 km/h, shown as 14.8.
    EXPECT_TRUE(Has(r09, "      RwyWind   : 14.8 km/h"));       // 8 kt
    // (53.7 − 32) × 5 / 9 = 12.06 C, shown as 12.1.
    EXPECT_TRUE(Has(lines, "   Temperature : 12.1 C"));          // 53.7 F
    // 29.92 in-Hg × 25.4 = 759.968 mm-Hg, shown as 759.97.
    EXPECT_TRUE(Has(lines, "   Pressure    : 759.97 mm-Hg"));    // 29.92 in-Hg
    // 500 ft × 0.3048 = 152.4 m, shown as 152.
    EXPECT_TRUE(Has(EntryOf(lines, "27      "), "      AppThresh : 152 m"));  // 500 ft
    // The grid's -3 and 1 nmi are converted at 1.852 km each, giving -5.5560 and 1.8520; the
    // counts and levels are unchanged.
    EXPECT_TRUE(Has(lines, "   STD1      Standard    -5.5560    -5.5560      0.0    1.8520    1.8520  7  7  85.0  0.0   0.00"));
}

TEST_F(RunInputReport, TextsAreWrittenAsTheyStandOneLineEachAndCutAt255) {
    // The study file holds at most 255 characters of description: "a", CR LF and 252 more.
    const std::string longLine(252, 'x');
    // The airport name's percent signs would expand if the report passed the name through a
    // printf-style format. Matching them literally shows the text is written as it stands.
    ASSERT_TRUE(apptest::EditStudyHeader(Study() / "study.apx", [&](StudyHeader& h) {
        h.airport = "100% %s %n";
        // "a\r\n" is 3 characters, and with the 252 x's the description is 255 characters.
        h.description = ("a\r\n" + longLine).c_str();
    }));
    ASSERT_TRUE(Start());
    OpenReport(IDYES);
    CStdReportDoc* report = Report();
    ASSERT_NE(report, nullptr);
    const Lines lines = ReportLines();
    EXPECT_EQ(report->GetLineCount(), static_cast<int>(lines.size()));
    const long at = IndexOf(lines, "   Airport     : 100% %s %n");
    ASSERT_GT(at, 0);
    // The description's CR LF splits it into two report lines under its label, each indented six
    // spaces.
    EXPECT_EQ(lines[at + 1], "   Description :");
    EXPECT_EQ(lines[at + 2], "      a");
    // The indent counts toward the cut: 6 spaces plus 249 x's make a 255-character line, so three
    // of the 252 x's are dropped.
    EXPECT_EQ(lines[at + 3], "      " + longLine.substr(0, 255 - 6));
    // The two-space line ends the description, so the cut text was not carried onto another line.
    EXPECT_EQ(lines[at + 4], "  ");

    // Save As copies the report, never over another file; its own name does nothing.
    const fs::path copy = Study() / "copy.txt";
    // Saving under a new name writes a byte-for-byte copy of report.txt.
    EXPECT_TRUE(report->OnSaveDocument(copy.c_str()));
    EXPECT_EQ(ReadBytes(copy), ReadBytes(ReportFile()));
    std::ofstream(Study() / "other.txt") << "other";
    // An existing file other than the report is refused, and the next check confirms its content
    // is untouched.
    EXPECT_FALSE(report->OnSaveDocument((Study() / "other.txt").c_str()));
    EXPECT_EQ(ReadBytes(Study() / "other.txt"), "other");
    // Saving under the report's own name succeeds; the copy checks above show it changes nothing.
    EXPECT_TRUE(report->OnSaveDocument(ReportFile().c_str()));
}

TEST_F(RunInputReport, AnsweringNoShowsTheFileAsItIsOrFailsWithoutOne) {
    // No run log and no report.txt are written, so answering No has no file to show.
    ASSERT_TRUE(Start());
    OpenReport(IDNO);
    // The second message follows the question and names the missing report path.
    ASSERT_EQ(script_.Messages().size(), 2u);
    EXPECT_EQ(script_.Messages()[1].text, apx::core::testing::Shown("Could not open file (" + ReportFile().string() + ")"));
    EXPECT_EQ(Report(), nullptr) << "no window";

    // An existing report is read as it stands: its lines counted, nothing rewritten.
    const std::string kept = "  \r\nOLD REPORT\r\n\r\nlast\r\n";
    // The content is written in binary mode so the CR LF pairs reach the disk unchanged. Its third
    // line is empty, and it is still counted.
    std::ofstream(ReportFile(), std::ios::binary) << kept;
    OpenReport(IDNO);
    ASSERT_NE(Report(), nullptr);
    // The four CR LF lines of `kept` are counted without a header being added, and the next check
    // confirms the bytes on disk are unchanged.
    EXPECT_EQ(Report()->GetLineCount(), 4);
    EXPECT_EQ(ReadBytes(ReportFile()), kept);
}

TEST_F(RunInputReport, AReportThatCannotBeWrittenFailsAndClosesWhatItOpened) {
    WriteRunLog();
    // A folder at the report's path means the report file cannot be opened for writing.
    fs::create_directory(Study() / "SCEN1" / "report.txt");
    ASSERT_TRUE(Start());
    // A table the user has open (with the runway tables it opens) stays open.
    ASSERT_NE(app_.App().OpenDocumentById(apx::app::kListStudy, IDR_TRACK_TEMPLATE), nullptr);
    const std::vector<bool> before = OpenTables();
    ASSERT_TRUE(before[0]);
    ASSERT_FALSE(before[3]);
    OpenReport(IDYES);
    ASSERT_EQ(script_.Messages().size(), 2u);
    // This is the write-failure message, distinct from the "Could not open file" shown when the
    // answer is No and there is no file.
    EXPECT_EQ(script_.Messages()[1].text,
              apx::core::testing::Shown("Could not open the file for writing; another process may be using it (" +
                  ReportFile().string() + ")"));
    EXPECT_EQ(Report(), nullptr);
    // The folder is left in place, so nothing was deleted or replaced.
    EXPECT_TRUE(fs::is_directory(ReportFile()));
    // Tables opened only for the report, such as the segments, are closed again; the user's track
    // and runway tables remain open.
    EXPECT_EQ(OpenTables(), before);
}

TEST_F(RunInputReport, TablesTheReportOpenedAreClosedAfterIt) {
    WriteRunLog();
    ASSERT_TRUE(Start());
    // Run Options opens the case table, which the report also reads; the report must leave it open
    // afterwards.
    ASSERT_TRUE(fwtest::SendCommand(ID_RUN_OPTIONS));  // the scenarios, as the command opens them
    const std::vector<bool> before = OpenTables();
    OpenReport(IDYES);
    ASSERT_NE(Report(), nullptr);
    EXPECT_EQ(OpenTables(), before);
    EXPECT_EQ(before, (std::vector<bool>{false, false, false, false, true, false})) << "only the cases, with the scenarios";
}

// The tables of the study folder and its subfolders, by path within the study.
std::set<std::string> StudyTables(const fs::path& study) {
    // Paths are relative to the study and kept in a set, so the result is comparable across runs
    // whatever the order of the directory listing, for example "CASE1/ops_calc.dbf".
    std::set<std::string> tables;
    for (const auto& entry : fs::recursive_directory_iterator(study))
        if (entry.path().extension() == ".dbf")
            tables.insert(fs::relative(entry.path(), study).string());
    return tables;
}

// Opening the demo, making its report and closing the study adds no table to it: a table
// the study lacks reads as empty.
TEST_F(RunInputReport, MakingTheReportAddsNoTableToTheStudy) {
    WriteRunLog();
    const std::set<std::string> before = StudyTables(Study());
    // With no flaps.dbf, a report that wrote an empty flaps table to the study would show up in
    // the comparison.
    ASSERT_FALSE(before.count("flaps.dbf")) << "the demo has no flap coefficients of its own";
    ASSERT_TRUE(Start());
    OpenReport(IDYES);
    // On failure, the script's message texts are printed to explain why no window opened.
    ASSERT_NE(Report(), nullptr) << testing::PrintToString(script_.Texts());
    EXPECT_TRUE(Has(ReportLines(), "STUDY AIRPORT")) << "the report was written";
    // Closing the study comes before the listing, so any table written when documents close is
    // counted as well.
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_CLOSE_STUDY));
    // The report has flight compute the case's operations: ops_calc.dbf is that result.
    std::set<std::string> after = StudyTables(Study());
    // erase returns 1 only if the table is in `after`. If the table had also been in `before`, the
    // following equality would fail, so the table must be new.
    EXPECT_EQ(after.erase("CASE1/ops_calc.dbf"), 1u);
    EXPECT_EQ(after, before);
}

}  // namespace

namespace {

class RunInputReportSections : public RunInputReport {
protected:
    // A program folder whose flight logs each start's arguments and then runs the built
    // flight (or, with `fail`, ends with that code).
    void StandInFlight() {
        // The folder lies under the app's home root, so each test gets its own program folder.
        bin_ = app_.Home().root / "bin";
        fs::create_directories(bin_);
        const fs::path built(APX_BIN_DIR);
        for (const char* data : {"sys_data", "sys_dbf", "usr_data"}) fs::create_directory_symlink(built / data, bin_ / data);
        // The graphics library, whose version the start-up checks.
        fs::create_symlink(built / "libgraph.so", bin_ / "libgraph.so");
        // The script appends its arguments to starts.txt, then replaces itself with the built
        // flight with the same arguments. Flight's standard output is discarded, while its exit
        // code is passed through to the caller.
        std::ofstream script(bin_ / "flight");
        script << "#!/bin/sh\n"
               << "echo \"$*\" >> '" << (bin_ / "starts.txt").string() << "'\n"
               << "exec '" << (built / "flight").string() << "' \"$@\" > /dev/null\n";
        script.close();
        // owner_all includes execute permission, which the script needs in order to be started as
        // a program.
        fs::permissions(bin_ / "flight", fs::perms::owner_all);
        setenv("APX_HOME", bin_.c_str(), 1);
    }
    Lines FlightStarts() {
        // One line per start. With no starts.txt, ReadBytes gives an empty string and the list is
        // empty.
        std::istringstream in(ReadBytes(bin_ / "starts.txt"));
        Lines starts;
        for (std::string line; std::getline(in, line);) starts.push_back(line);
        return starts;
    }
    fs::path bin_;
};

// The demo copy with a user-defined airplane, a user profile of JETLG1 with three procedure
// steps, a user noise identifier with two curves and a user metric.
class RunInputReportUserData : public RunInputReportSections {
protected:
    // Adds the user data on disk before the study is opened; each ASSERT stops the test if the
    // demo list does not read as expected.
    void AddUserData() {
        const fs::path list = Study() / "study.csv";
        std::string text = ReadBytes(list);
        // The civil list's entry carries its count; replacing the whole entry keeps the count (4 →
        // 5) in line with the names added.
        const std::string civil = "CIVIL_AIRCRAFT, 4, JETLG1, JETSM1, TPROP1, PISTN1";
        ASSERT_NE(text.find(civil), std::string::npos);
        text.replace(text.find(civil), civil.size(), "CIVIL_AIRCRAFT, 5, JETLG1, JETSM1, TPROP1, PISTN1, USRJT1");
        // Binary mode writes the edited text back with its line endings as read.
        std::ofstream(list, std::ios::binary) << text;
        using S = std::string;
        // The four demo airplanes are written again together with USRJT1. USRJT1's "Y" and its
        // weights, distance and thrust appear in the report as ATRS Yes and the values in lb and
        // ft.
        outputtest::WriteTable(
            Study() / "aircraft.dbf", "aircraft.dbf",
            {{S("JETLG1"), S("Fictitious large twin-engine jet"), S("H"), S("C"), S("J"), S("3"), S("NJLG1"), S("2"),
              S("N"), 400000.0, 320000.0, 6000.0, S("J"), 55000.0},
             {S("JETSM1"), S("Fictitious small twin-engine jet"), S("L"), S("C"), S("J"), S("3"), S("NJSM1"), S("2"),
              S("N"), 85000.0, 75000.0, 4500.0, S("J"), 14000.0},
             {S("TPROP1"), S("Fictitious twin turboprop"), S("L"), S("C"), S("T"), S("0"), S("NTP1"), S("2"), S("N"),
              48000.0, 46000.0, 3500.0, S("P"), 8000.0},
             {S("PISTN1"), S("Fictitious single-engine piston airplane"), S("S"), S("G"), S("P"), S("0"), S("NPS1"),
              S("1"), S("N"), 3000.0, 2900.0, 1500.0, S("P"), 700.0},
             {S("USRJT1"), S("User twin jet"), S("L"), S("C"), S("J"), S("3"), S("NJLG1"), S("2"), S("Y"), 100001.0,
              90000.0, 5001.0, S("J"), 20000.0}});
        // NUSR1's 201, 101 and 0 become "app=201 dep=101 afb=0" in its identifier line.
        outputtest::WriteTable(Study() / "nois_grp.dbf", "nois_grp.dbf",
                               {{S("NUSR1"), S("L"), S("I"), 201.0, 101.0, 0.0}});
        // Two SEL curves of NUSR1 at thrusts 4000 and 8000, each with ten levels for the ten
        // distance columns of the curve header.
        outputtest::WriteTable(Study() / "npd_curv.dbf", "npd_curv.dbf",
                               {{S("NUSR1"), S("S"), S("A"), 4000.0, 95.0, 92.0, 90.0, 88.0, 84.0, 80.0, 76.0, 71.0, 65.0, 57.0},
                                {S("NUSR1"), S("S"), S("A"), 8000.0, 98.0, 95.0, 93.0, 91.0, 87.0, 83.0, 79.0, 74.0, 68.0, 60.0}});
        outputtest::WriteTable(Study() / "profile.dbf", "profile.dbf",
                               {{S("JETLG1"), S("D"), S("USERDEP"), S("1"), 300000.0}});
        // Three steps of JETLG1's departure USERDEP, stage 1: the types T, C and A become Takeoff,
        // Climb and Accelerate. The step 2 value 1000 is printed in ft, and the step 3 value 1500
        // in fpm with speed 190.
        outputtest::WriteTable(Study() / "procedur.dbf", "procedur.dbf",
                               {{S("JETLG1"), S("D"), S("USERDEP"), S("1"), 1.0, S("T"), S("T-05"), S("T"), 0.0, 0.0, 0.0},
                                {S("JETLG1"), S("D"), S("USERDEP"), S("1"), 2.0, S("C"), S("T-05"), S("T"), 1000.0, 0.0, 0.0},
                                {S("JETLG1"), S("D"), S("USERDEP"), S("1"), 3.0, S("A"), S("T-05"), S("C"), 1500.0, 190.0, 0.0}});
        outputtest::WriteTable(Study() / "metric.dbf", "metric.dbf",
                               {{S("MYDNL"), S("E"), S("A"), 1.0, 3.0, 10.0, 49.37}});
    }
};

TEST_F(RunInputReportUserData, ListsTheStudysAircraftAndItsUserDefinedData) {
    WriteRunLog();
    AddUserData();
    StandInFlight();
    ASSERT_TRUE(Start());
    OpenReport(IDYES);
    ASSERT_NE(Report(), nullptr);
    // Kept to be looked at.
    fs::copy_file(ReportFile(), fs::path(APX_BIN_DIR).parent_path() / "testtmp" / "report_user_data.txt",
                  fs::copy_options::overwrite_existing);
    const Lines lines = ReportLines();

    // Only the four demo airplanes are listed here, each with its group and its type.
    EXPECT_EQ(Section(lines, "AIRCRAFT GROUP ASSIGNMENTS"),
              (Lines{"   AcftId            GroupId         AcftType", "   JETLG1                    JETS    Civil",
                     "   JETSM1                    JETS    Civil", "   PISTN1                   PROPS    Civil",
                     "   TPROP1                   PROPS    Civil"}));
    // The standard airplanes first, then the user's with its values.
    const long airplanes = IndexOf(lines, "STUDY AIRPLANES");
    ASSERT_GT(airplanes, 3);
    // The airplane sections open with a 69-dash separator two lines above the title.
    EXPECT_EQ(lines[airplanes - 2], std::string(69, '-'));
    // The standard airplanes show one line each, while the user airplane lists its fields. The
    // coded values map as follows: L Large, C Commercial, J Jet, 3 Stage3, Y Yes.
    EXPECT_EQ(Section(lines, "STUDY AIRPLANES"),
              (Lines{"   JETLG1        Standard data", "   JETSM1        Standard data", "   PISTN1        Standard data",
                     "   TPROP1        Standard data", "   USRJT1        User-defined", "      Descrip   : User twin jet",
                     "      WgtCat    : Large", "      OwnerCat  : Commercial", "      EngType   : Jet",
                     "      NoiseCat  : Stage3", "      Type      : Jet", "      NumEng    : 2",
                     "      NoiseId   : NJLG1", "      ATRS      : Yes", "      TkoWgt    : 100001 lb",
                     "      LndWgt    : 90000 lb", "      LndDist   : 5001 ft", "      StaticThr : 20000 lb"}));
    EXPECT_EQ(Section(lines, "STUDY SUBSTITUTION AIRPLANES"), (Lines{"   SUBJT1        Standard data"}));

    // Two curves of one identifier: one identifier line.
    EXPECT_EQ(Section(lines, "USER-DEFINED NOISE CURVES"),
              (Lines{"      Type    Thrust  Op   200   400   630  1000  2000  4000  6300 10000 16000 25000(ft)",
                     "    NUSR1  type=pounds  model=APX  app=201  dep=101  afb=0",
                     "      SEL   4000.00   A   95.0  92.0  90.0  88.0  84.0  80.0  76.0  71.0  65.0  57.0",
                     "      SEL   8000.00   A   98.0  95.0  93.0  91.0  87.0  83.0  79.0  74.0  68.0  60.0"}));
    EXPECT_EQ(Section(lines, "USER-DEFINED METRICS"),
              (Lines{"   Name    Type        Family         Day     Eve   Night  10Log(T)",
                     "   MYDNL   Exposure    A-weighted    1.00    3.00   10.00     49.37"}));
    EXPECT_EQ(Section(lines, "USER-DEFINED PROFILE IDENTIFIERS"),
              (Lines{"      Op   Profile  Stg  Weight(lb)", "   JETLG1", "      DEP   USERDEP   1      300000"}));
    // The profile's heading once, above its three steps.
    EXPECT_EQ(Section(lines, "USER-DEFINED PROCEDURAL PROFILES"),
              (Lines{"      #  StepType        Flap     ThrType             Alt/Clm/Pct    Speed(kt)   Ang/Thr/Dis",
                     "   JETLG1-DEP-USERDEP-1",
                     "      1  Takeoff           T-05   MaxTakeOff                  0.0          0.0           0.0 ",
                     "      2  Climb             T-05   MaxTakeOff               1000.0 ft       0.0           0.0 ",
                     "      3  Accelerate        T-05   MaxClimb                 1500.0 fpm    190.0           0.0 "}));
    // Sections without user records: their blank line and title only.
    for (const char* title : {"USER-DEFINED FIXED-POINT PROFILES", "USER-DEFINED FLAP COEFFICIENTS",
                              "USER-DEFINED MILITARY NOISE CURVES", "USER-DEFINED HELICOPTER DIRECTIVITY"}) {
        const long at = IndexOf(lines, title);
        ASSERT_GT(at, 0) << title;
        EXPECT_EQ(lines[at - 1], " ") << title;
        EXPECT_EQ(lines[at + 1], " ") << title;
    }
}

TEST_F(RunInputReportUserData, AMetricStudyConvertsWeightsDistancesAndSpeedsButNotStaticThrust) {
    WriteRunLog();
    AddUserData();
    UseMetricUnits();
    StandInFlight();
    ASSERT_TRUE(Start());
    OpenReport(IDYES);
    ASSERT_NE(Report(), nullptr);
    const Lines lines = ReportLines();
    // The searches are confined to the airplane section, so a matching line from another section
    // cannot pass.
    const Lines airplanes = Section(lines, "STUDY AIRPLANES");
    // 100001 lb = 45359.69 kg, 90000 lb = 40823.31 kg, 5001 ft = 1524.30 m.
    for (const char* line : {"      TkoWgt    : 45360 kg", "      LndWgt    : 40823 kg", "      LndDist   : 1524 m",
                             "      StaticThr : 20000 lb"})
        EXPECT_TRUE(Has(airplanes, line)) << line;
    // 300000 lb = 136077.71 kg.
    EXPECT_EQ(Section(lines, "USER-DEFINED PROFILE IDENTIFIERS"),
              (Lines{"      Op   Profile  Stg  Weight(kg)", "   JETLG1", "      DEP   USERDEP   1      136078"}));
    // 1000 ft = 304.8 m; 1500 fpm = 457.2 m/min; 190 kt = 351.88 km/h, under a header in km/h.
    const Lines steps = Section(lines, "USER-DEFINED PROCEDURAL PROFILES");
    // The five lines are the header, the profile's identifier line and three steps; steps[3] and
    // steps[4] are steps 2 and 3.
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0], "      #  StepType        Flap     ThrType             Alt/Clm/Pct    Speed(km/h)   Ang/Thr/Dis");
    // The climb's altitude is in metres; the unit follows the value.
    EXPECT_EQ(steps[3], "      2  Climb             T-05   MaxTakeOff                304.8 m        0.0           0.0 ");
    EXPECT_EQ(steps[4], "      3  Accelerate        T-05   MaxClimb                  457.2 m/min    351.9           0.0 ");
    // The run-up at 0.3 and 0.15 nmi: 0.5556 and 0.2778 km.
    const Lines runups = Section(lines, "CASE RUNUP OPERATIONS - [CASE1]");
    // The header and CASE1's one run-up; the header's columns change to km.
    ASSERT_EQ(runups.size(), 2u);
    EXPECT_EQ(runups[0],
              "   Acft          RunupId      X(km)    Y(km)   Head   Thrust      Dur(sec)        Day    Evening      Night");
    EXPECT_EQ(runups[1],
              "   JETLG1        PAD1         0.5556    0.2778  270.0  20000.0 lb       60.0     0.5000     0.0000     0.0000");
}

// Each case's operations are recomputed by flight while the report is written; the section
// lists the table as flight left it, even when the document was open with other rows.
TEST_F(RunInputReportSections, RecomputesEachCasesFlightOperationsAndListsItsRunups) {
    WriteRunLog();
    StandInFlight();
    using S = std::string;
    const fs::path calculated = Study() / "CASE1" / "ops_calc.dbf";
    // A made-up row with 9.0 counts, placed where flight's result is written; the checks below
    // require flight's own rows to replace it.
    outputtest::WriteTable(calculated, "ops_calc.dbf",
                           {{S("JETLG1"), S("D"), S("STANDARD"), S("1"), S("27"), S("DW"), S("0"), S("JETS"), 9.0, 9.0, 9.0}});
    ASSERT_TRUE(Start());
    // CASE1's calculated-operations document is open before the report, holding the made-up row.
    ASSERT_NE(app_.App().OpenDocumentById(apx::app::kListStudy, IDR_CALC_OPS_TEMPLATE, "CASE1"), nullptr);
    OpenReport(IDYES);
    ASSERT_NE(Report(), nullptr);
    // Only the question was shown; a failing flight would add an information box.
    EXPECT_EQ(script_.Messages().size(), 1u) << "flight succeeded: no message";
    const Lines starts = FlightStarts();
    ASSERT_EQ(starts.size(), 1u);
    // The program and study folders (their trailing separators dropped), the case and a token.
    EXPECT_EQ(starts[0].rfind("O " + bin_.string() + " " + Study().string() + " CASE1 ", 0), 0u) << starts[0];

    const Lines lines = ReportLines();
    const long title = IndexOf(lines, "CASE FLIGHT OPERATIONS - [CASE1]");
    ASSERT_GT(title, 3);
    // The section opens with the 69-dash separator between two single-space lines.
    EXPECT_EQ(Lines(lines.begin() + title - 3, lines.begin() + title), (Lines{" ", std::string(69, '-'), " "}));
    const Lines operations = Section(lines, "CASE FLIGHT OPERATIONS - [CASE1]");
    const auto recomputed = outputtest::ReadTable(calculated);
    ASSERT_GT(recomputed.size(), 10u);
    // One report line for each row of the recomputed table, plus the column header.
    ASSERT_EQ(operations.size(), recomputed.size() + 1);
    EXPECT_EQ(operations[0], "   Acft          Op   Profile  Stg  Rwy     Track    Sub  Group                Day    "
                             "Evening      Night");
    // In key order the helicopters come first, without a group; ops_helo.dbf's HELO01 arrival.
    EXPECT_EQ(operations[1],
              "   HELO01        APP  STANDARD   1  H1      HA         0  ---               3.0000     1.0000     0.0000");
    // JETLG1's stage-2 departure on 27 DW (2.0, 0.5, 0.5) on its first sub-track of 60 percent.
    EXPECT_TRUE(
        Has(operations, "   JETLG1        DEP  STANDARD   2  27      DW         0  JETS              1.2000     0.3000     0.3000"));
    EXPECT_FALSE(
        Has(operations, "   JETLG1        DEP  STANDARD   1  27      DW         0  JETS              9.0000     9.0000     9.0000"))
        << "the rows the open document held before";

    // The run-up row's coordinates are in nmi in an English study.
    EXPECT_EQ(Section(lines, "CASE RUNUP OPERATIONS - [CASE1]"),
              (Lines{"   Acft          RunupId      X(nmi)    Y(nmi)   Head   Thrust      Dur(sec)        Day    Evening      Night",
                     "   JETLG1        PAD1         0.3000    0.1500  270.0  20000.0 lb       60.0     0.5000     0.0000     0.0000"}));
}

TEST_F(RunInputReportSections, AFailingFlightIsToldAndTheCaseIsStillListed) {
    WriteRunLog();
    StandInFlight();
    // CASE2 takes four tables copied from CASE1, so it differs from CASE1 only in its flight
    // operations below.
    AddCases({"CASE2"});
    for (const char* table : {"ops_rnup.dbf", "ops_aprt.dbf", "grp_pct.dbf", "ops_helo.dbf"})
        fs::copy_file(Study() / "CASE1" / table, Study() / "CASE2" / table);
    using S = std::string;
    // The track NOSUCH makes flight fail for CASE2.
    outputtest::WriteTable(Study() / "CASE2" / "ops_flt.dbf", "ops_flt.dbf",
                           {{S("JETLG1"), S("D"), S("STANDARD"), S("1"), S("27"), S("NOSUCH"), 2.0, 0.5, 0.5}});
    // What the case held from an earlier run.
    outputtest::WriteTable(Study() / "CASE2" / "ops_calc.dbf", "ops_calc.dbf",
                           {{S("JETLG1"), S("D"), S("STANDARD"), S("1"), S("27"), S("DW"), S("0"), S("JETS"), 1.0, 2.0, 3.0}});
    // SCEN1's parameters name both cases, so the report covers CASE1 and CASE2 and flight starts
    // twice.
    outputtest::WriteTable(Study() / "SCEN1" / "scen_par.dbf", "scen_par.dbf",
                           {{S("CASE1"), 50.0, 1.0, S("Y")}, {S("CASE2"), 50.0, 1.0, S("Y")}});
    ASSERT_TRUE(Start());
    OpenReport(IDYES);
    ASSERT_NE(Report(), nullptr);
    EXPECT_EQ(FlightStarts().size(), 2u) << "once per case";
    // The question, then the information box with flight's message for the failing case.
    ASSERT_EQ(script_.Messages().size(), 2u);
    // The message names CASE2's folder under the study, so the user can find its Error&Warning
    // file.
    EXPECT_EQ(script_.Messages()[1].text, "There were errors calculating flight paths.\nError information is in the " +
                                              Study().string() + "/CASE2 Error&Warning file.");
    // The failure is shown with the information icon; the report is still written.
    EXPECT_NE(script_.Messages()[1].type & MB_ICONINFORMATION, 0u);

    const Lines lines = ReportLines();
    const long case1 = IndexOf(lines, "CASE FLIGHT OPERATIONS - [CASE1]");
    const long case2 = IndexOf(lines, "CASE FLIGHT OPERATIONS - [CASE2]");
    ASSERT_GT(case1, 0);
    ASSERT_GT(case2, case1);
    EXPECT_GT(IndexOf(lines, "CASE RUNUP OPERATIONS - [CASE1]"), case1);
    // CASE2's section lists its table as the failed run left it, that is, the row written above.
    EXPECT_EQ(Section(lines, "CASE FLIGHT OPERATIONS - [CASE2]"),
              (Lines{"   Acft          Op   Profile  Stg  Rwy     Track    Sub  Group                Day    Evening      Night",
                     "   JETLG1        DEP  STANDARD   1  27      DW         0  JETS              1.0000     2.0000     3.0000"}));
    // The header plus the one run-up copied from CASE1.
    EXPECT_EQ(Section(lines, "CASE RUNUP OPERATIONS - [CASE2]").size(), 2u);
    // Both cases' sections come before the run options.
    EXPECT_LT(IndexOf(lines, "CASE RUNUP OPERATIONS - [CASE2]"), IndexOf(lines, "SCENARIO RUN OPTIONS"));
}

// User rows of the coefficient, helicopter, directivity, substitution and military tables; the
// military airplane is MILJET1 of the standard data, whose noise identifier gives %N1 thrusts.
TEST_F(RunInputReportUserData, ListsTheUserRowsOfTheOtherTables) {
    WriteRunLog();
    using S = std::string;
    const fs::path list = Study() / "study.csv";
    std::string text = ReadBytes(list);
    // Adds SUBUSR as a second substitution and MILJET1 as the one military airplane; each ASSERT
    // stops the test if the demo list does not contain the expected entry.
    for (const auto& [from, to] :
         {std::pair<S, S>{"SUBSTITUTIONS, 1, SUBJT1", "SUBSTITUTIONS, 2, SUBJT1, SUBUSR"},
          std::pair<S, S>{"MILITARY_AIRCRAFT, 0", "MILITARY_AIRCRAFT, 1, MILJET1"}}) {
        ASSERT_NE(text.find(from), S::npos) << from;
        text.replace(text.find(from), from.size(), to);
    }
    std::ofstream(list, std::ios::binary) << text;
    // Writes a table under the study, or under `folder` within it; with the default "", the table
    // goes in the study folder itself.
    const auto table = [this](const char* name, const std::vector<outputtest::Row>& rows, const char* folder = "") {
        outputtest::WriteTable(Study() / folder / name, name, rows);
    };
    // Both substitutions list five slots; "-NONE-" slots and 0 percent entries are left out of the
    // report, so SUBUSR shows only JETLG1 30 and TPROP1 70.
    table("acft_sub.dbf", {{S("SUBJT1"), S("Fictitious mixed jet fleet"), S("JETLG1"), 40.0, S("JETSM1"), 60.0,
                            S("-NONE-"), 0.0, S("-NONE-"), 0.0, S("-NONE-"), 0.0},
                           {S("SUBUSR"), S("User mix"), S("JETLG1"), 30.0, S("-NONE-"), 0.0, S("TPROP1"), 70.0,
                            S("-NONE-"), 0.0, S("-NONE-"), 0.0}});
    table("flaps.dbf", {{S("JETLG1"), S("D"), S("T-10"), 0.11, 0.3, 0.0056}});
    // Type "H" is listed as ReduceTakeoff; the string coefficients are printed as written, for
    // example -0.0000090.
    table("thr_jet.dbf", {{S("JETLG1"), S("H"), 50000.0, -45.0, S("0.55"), S("-0.0000090"), S("-55.0")}});
    // Type "T" is listed as MaxTakeOff, with efficiency 0.80 and power 2600.0.
    table("thr_prop.dbf", {{S("TPROP1"), S("T"), 0.8, 2600.0}});
    // "E" and "N" rows are listed as EPR and N1%; each row's K1 and K2 are printed as given.
    table("thr_gnrl.dbf", {{S("JETLG1"), S("E"), -100000.0, -50.0, S("0.60"), S("-0.0000100"), S("-60.0"),
                            S("106000.0"), S("0.0")},
                           {S("JETSM1"), S("N"), 900.0, -14.0, S("0.15"), S("-0.0000025"), S("-15.0"), S("-50.0"),
                            S("2.0")}});
    table("profile.dbf", {{S("JETSM1"), S("D"), S("USERPTS"), S("1"), 72000.0}});
    // Two fixed points of JETSM1's departure USERPTS: at 0 and 2400 ft, thrust 84.4, shown in
    // percent.
    table("prof_pts.dbf", {{S("JETSM1"), S("D"), S("USERPTS"), S("1"), 1.0, 0.0, 0.0, 20.0, 84.4, S("D")},
                           {S("JETSM1"), S("D"), S("USERPTS"), S("1"), 2.0, 2400.0, 0.0, 140.0, 84.4, S("D")}});
    table("milacft.dbf", {{S("MILJET1"), S("Fictitious military twin-engine jet"), S("L"), S("M"), S("J"), S("0"),
                           S("NMIL1"), S("2"), S("N"), 45000.0, 40000.0, 5000.0, S("J"), 16000.0}});
    table("milnpd_curv.dbf", {{S("NMIL1"), S("S"), S("A"), 95.0, 99.0, 96.0, 94.0, 92.0, 88.0, 84.0, 80.0, 75.0, 69.0, 61.0}});
    table("milprofile.dbf", {{S("MILJET1"), S("D"), S("USERMIL"), S("1"), 42000.0}});
    // The military point's thrust 100.0 is shown with the military unit %N1, followed by its mode
    // X.
    table("milprof_pts.dbf", {{S("MILJET1"), S("D"), S("USERMIL"), S("1"), 1.0, 0.0, 0.0, 10.0, 100.0, S("X")}});
    table("prof_helo.dbf", {{S("HELO01"), S("D"), S("USERHD"), S("1"), 5000.0, S("Y"), S("Y"), 0.0, 0.0, 0.0, 0.0}});
    table("proc_helo.dbf", {{S("HELO01"), S("D"), S("USERHD"), S("1"), 1.0, S("G"), 30.0, 0.0, 0.0, 0.0},
                            {S("HELO01"), S("D"), S("USERHD"), S("1"), 2.0, S("V"), 20.0, 0.0, 100.0, 0.0}});
    // Three curves of HELO01 with positions L, C and R; the report lists them in key order C, L,
    // R, each after an identifier line.
    table("npd_helo.dbf", {{S("HELO01"), S("S"), S("A"), S("L"), 90.0, 86.0, 84.0, 82.0, 78.0, 74.0, 70.0, 66.0, 61.0, 55.0},
                           {S("HELO01"), S("S"), S("A"), S("C"), 91.0, 87.0, 85.0, 83.0, 79.0, 75.0, 71.0, 67.0, 62.0, 56.0},
                           {S("HELO01"), S("S"), S("A"), S("R"), 89.0, 85.0, 83.0, 81.0, 77.0, 73.0, 69.0, 65.0, 60.0, 54.0}});
    // 25 levels: the left and centre levels (13) on the first line and the right levels (12) on
    // the second.
    table("directivity.dbf", {{S("DIRH01"), S("S"), S("G"), -3.0, -2.0, -1.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0, 0.0, 0.0,
                               0.0, 0.0, 1.0, 1.0, 2.0, 2.0, 2.0, 1.0, 0.0, 0.0, -1.0, -2.0, -3.0}});
    // CASE1's run-ups: none civil, one military.
    table("ops_rnup.dbf", {}, "CASE1");
    table("milops_rnup.dbf", {{S("MILJET1"), S("R1"), 0.2, 0.1, 90.0, 95.0, 30.0, 1.0, 0.0, 0.0}}, "CASE1");
    StandInFlight();
    ASSERT_TRUE(Start());
    OpenReport(IDYES);
    ASSERT_NE(Report(), nullptr);
    // Keeps a copy of this report beside the other one for inspection.
    fs::copy_file(ReportFile(), fs::path(APX_BIN_DIR).parent_path() / "testtmp" / "report_other_tables.txt",
                  fs::copy_options::overwrite_existing);
    const Lines lines = ReportLines();

    // Two entries of five; "-NONE-" and 0 percent are left out.
    EXPECT_EQ(Section(lines, "STUDY SUBSTITUTION AIRPLANES"),
              (Lines{"   SUBJT1        Standard data", "   User Defined:", "      Acft         Percent",
                     "   SUBUSR        User mix", "      JETLG1          30.0 % ", "      TPROP1          70.0 % "}));
    EXPECT_EQ(Section(lines, "USER-DEFINED FLAP COEFFICIENTS"),
              (Lines{"   Acft          Flap    Op    Coeff-R  Coeff-C/D   Coeff-B",
                     "   JETLG1        T-10    DEP  0.110000   0.300000  0.005600"}));
    EXPECT_EQ(Section(lines, "USER-DEFINED JET THRUST COEFFICIENTS"),
              (Lines{"   Acft          ThrType              Coeff-E   Coeff-F              Coeff-Ga              "
                     "Coeff-Gb     Coeff-H",
                     "   JETLG1        ReduceTakeoff        50000.0 -45.00000                  0.55            "
                     "-0.0000090       -55.0"}));
    EXPECT_EQ(Section(lines, "USER-DEFINED PROP THRUST COEFFICIENTS"),
              (Lines{"   Name          ThrType   Efficiency   Power", "   TPROP1        MaxTakeOff        0.80  2600.0"}));
    // K1 and K2 of the row's own type, EPR or N1%.
    EXPECT_EQ(Section(lines, "USER-DEFINED GENERAL THRUST COEFFICIENTS"),
              (Lines{"   Acft          Type  Coeff-E   Coeff-F              Coeff-Ga              Coeff-Gb       "
                     "Coeff-H      Coeff-K1     Coeff-K2",
                     "   JETLG1        EPR  -100000.0 -50.00000                  0.60            -0.0000100         "
                     "-60.0      106000.0         0.0",
                     "   JETSM1        N1%     900.0 -14.00000                  0.15            -0.0000025         "
                     "-15.0         -50.0         2.0"}));
    // Fixed points: the thrust unit of the airplane's noise identifier (percent; the military %N1).
    EXPECT_EQ(Section(lines, "USER-DEFINED FIXED-POINT PROFILES"),
              (Lines{"      #    Dist(ft)  Alt(ft)  Spd(kt)   Thrust      OpMode FlapId", "   JETSM1-DEP-USERPTS-1",
                     "    1           0.0      0.0     20.0     84.4 %    D      /**/",
                     "    2        2400.0      0.0    140.0     84.4 %    D      /**/"}));
    EXPECT_EQ(Section(lines, "USER-DEFINED MILITARY FIXED-POINT PROFILES"),
              (Lines{"      #    Dist(ft)  Alt(ft) Spd(kt)  Thrust    OpMode FlapId", "   MILJET1-DEP-USERMIL-1",
                     "    1           0.0      0.0    10.0   100.0 %N1X     /* */"}));
    EXPECT_EQ(Section(lines, "STUDY MILITARY AIRPLANES"), (Lines{"   MILJET1       Standard data"}));
    // A military identifier's thrust type is named from the military list.
    EXPECT_EQ(Section(lines, "USER-DEFINED MILITARY NOISE CURVES"),
              (Lines{"      Type    Thrust  Op   200   400   630  1000  2000  4000  6300 10000 16000 25000(ft)",
                     "    NMIL1  type=%N1  model=NOISEMAP  app=223  dep=121  afb=121",
                     "      SEL   95.00     A   99.0  96.0  94.0  92.0  88.0  84.0  80.0  75.0  69.0  61.0"}));
    EXPECT_EQ(Section(lines, "USER-DEFINED HELICOPTER PROFILE IDENTIFIERS"),
              (Lines{"      Op   Profile Stg  Weight(lb)", "   HELO01", "      DEP    USERHD  1        5000"}));
    EXPECT_EQ(Section(lines, "USER-DEFINED HELICOPTER PROCEDURAL PROFILES"),
              (Lines{"      #  StepType         Duration(sec)    Distance(ft)    Altitude(ft)     Speed(kt)",
                     "   HELO01-DEP-USERHD-1",
                     "      1  Ground Idle               30.0             0.0             0.0           0.0",
                     "      2  Dep Vertical              20.0             0.0           100.0           0.0"}));
    // A helicopter identifier's line before each of its curves.
    const Lines curves = Section(lines, "USER-DEFINED HELICOPTER NOISE CURVES");
    // 7 lines: the header, then an identifier line and a curve for each of the three positions.
    ASSERT_EQ(curves.size(), 7u);
    EXPECT_EQ(std::count(curves.begin(), curves.end(), "HELO01      "), 3);
    // In key order: centre, left, right.
    EXPECT_EQ(curves[4], "      SEL   Approach Left       90.0  86.0  84.0  82.0  78.0  74.0  70.0  66.0  61.0  55.0");
    // A directivity record: its identifier, the left and centre levels, the right levels.
    EXPECT_EQ(Section(lines, "USER-DEFINED HELICOPTER DIRECTIVITY"),
              (Lines{" Type    L180  L165  L150  L135  L120  L105  L090  L075  L060  L045  L030  L015  C000",
                     "         R015  R030  R045  R060  R075  R090  R105  R120  R135  R150  R165  R180", "DIRH01      ",
                     " Soft    -3.0  -2.0  -1.0   0.0   0.0   0.0   1.0   1.0   1.0   1.0   0.0   0.0   0.0",
                     "          0.0   1.0   1.0   2.0   2.0   2.0   1.0   0.0   0.0  -1.0  -2.0  -3.0"}));
    // An empty civil run-up table: the header, then the military rows with their own thrust unit.
    EXPECT_EQ(Section(lines, "CASE RUNUP OPERATIONS - [CASE1]"),
              (Lines{"   Acft          RunupId      X(nmi)    Y(nmi)   Head   Thrust      Dur(sec)        Day    Evening      Night",
                     "   MILJET1       R1           0.2000    0.1000   90.0     95.0 %N1      30.0     1.0000     0.0000     0.0000"}));
}

}  // namespace

