// The scenario run input report, opened through the main frame's command on a copy of the
// demo study with a run log for SCEN1: report.txt's lines, sections and units, the answer No,
// and a report that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "apx/airport/runway_docs.h"
#include "apx/airport/track_docs.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/study/study_header.h"
#include "apx/app/study_app.h"
#include "apx/app/text_doc.h"
#include "apx/cases/case_doc.h"
#include "apx/cases/grid_doc.h"
#include "apx/output/std_report_doc.h"
#include "apx/output/tests/output_test_support.h"
#include "apx/res/ids.h"
#include "platform/qt/dialog.h"
#include "platform/qt/listbox.h"

namespace fs = std::filesystem;
using outputtest::DemoStudyTest;

namespace {

using Lines = std::vector<std::string>;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file's lines without their CR LF; `bare` counts the lines that end in a LF alone.
Lines SplitLines(const std::string& bytes, int& bare) {
    Lines lines;
    bare = 0;
    std::string line;
    for (char c : bytes) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line.empty() || line.back() != '\r') ++bare;
        else line.pop_back();
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) {
        ++bare;
        lines.push_back(line);
    }
    return lines;
}

long IndexOf(const Lines& lines, const std::string& line, long from = 0) {
    const auto at = std::find(lines.begin() + from, lines.end(), line);
    return at == lines.end() ? -1 : at - lines.begin();
}

// The lines of a runway end's entry (its id as the table holds it, 8 wide) to the next entry or section.
Lines EntryOf(const Lines& lines, const std::string& id) {
    Lines entry;
    const long at = IndexOf(lines, "   " + id);
    for (long k = at + 1; at >= 0 && k < static_cast<long>(lines.size()); ++k) {
        if (lines[k].rfind("   ", 0) == 0 && lines[k].rfind("      ", 0) != 0 && lines[k][3] != ' ') break;
        if (lines[k] == " ") break;
        entry.push_back(lines[k]);
    }
    return entry;
}

bool Has(const Lines& lines, const std::string& line) { return IndexOf(lines, line) >= 0; }

class RunInputReport : public DemoStudyTest {
protected:
    // SCEN1's run log as run control writes it after a run of CASE1.
    void WriteRunLog() {
        outputtest::WriteTable(Study() / "SCEN1" / "scen_log.dbf", "scen_log.dbf",
                               {{std::string("CASE1"), std::string("Demo average day"), std::string("01-Jan-24 00:00"),
                                 53.7, 29.92, std::string("N"), 70.0, 8.0, std::string("13-Dec-26 09:00")}});
    }
    void UseMetricUnits() {
        ASSERT_TRUE(apptest::EditStudyHeader(Study() / "study.apx", [](StudyHeader& h) { h.units = 1; }));
    }
    // Output > Scenario Run Input Report on SCEN1, answering the question with `answer`.
    void OpenReport(int answer) {
        script_.Answer(answer);
        script_.OnDialog([](CDialog& d) {
            fwtest::ClickRow(&d, IDC_SELECT_LIST, 0, Qt::NoModifier);
            fwtest::Click(&d, IDOK);
        });
        ASSERT_TRUE(fwtest::SendCommand(ID_OUTPUT_RUN_INPUT_REPORT));
    }
    CStdReportDoc* Report() {
        CMDIChildWnd* child = app_.MainFrame()->MDIGetActive();
        CView* view = child != nullptr ? child->GetActiveView() : nullptr;
        return view != nullptr ? dynamic_cast<CStdReportDoc*>(view->GetDocument()) : nullptr;
    }
    fs::path ReportFile() { return Study() / "SCEN1" / "report.txt"; }
    Lines ReportLines() {
        int bare = 0;
        Lines lines = SplitLines(ReadBytes(ReportFile()), bare);
        EXPECT_EQ(bare, 0) << "every line ends in CR LF";
        return lines;
    }
    // Whether each table the report reads is open: tracks, runway ends, runways, segments,
    // cases, grids.
    std::vector<bool> OpenTables() {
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
    OpenReport(IDYES);
    ASSERT_EQ(script_.Messages().size(), 1u);
    EXPECT_EQ(script_.Messages()[0].text, "Do you want to create new report.txt file for scenario SCEN1");
    EXPECT_EQ(script_.Messages()[0].caption, " Scenario Run Input Report - [SCEN1]");
    CStdReportDoc* report = Report();
    ASSERT_NE(report, nullptr);

    const Lines lines = ReportLines();
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(report->GetLineCount(), static_cast<int>(lines.size()));
    EXPECT_EQ(lines[0], "  ");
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
    EXPECT_EQ(IndexOf(lines, "   H1      "), helipads + 1);
    EXPECT_EQ(lines[helipads + 6], " ");

    // The case run: a blank line, its name, then its weather.
    const long cases = IndexOf(lines, "CASES RUN: ");
    ASSERT_GT(cases, 0);
    EXPECT_EQ(lines[cases - 1], "");
    EXPECT_EQ(lines[cases - 2], "");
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
    EXPECT_EQ(lines[dn + 2], "       2  Right-Turn       90.0000 deg       1.5000");

    const long options = IndexOf(lines, "SCENARIO RUN OPTIONS");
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
    EXPECT_TRUE(Has(lines, "   STD1      Standard    -3.0000    -3.0000      0.0    1.0000    1.0000  7  7  85.0  0.0   0.00"));

    // The window shows the file.
    CString shown;
    app_.MainFrame()->MDIGetActive()->GetActiveView()->GetWindowText(shown);
    EXPECT_NE(shown.Find("STUDY TRACK DETAIL"), -1);
    fwtest::SavePng(*app_.MainFrame(), "run_input_report");
}

TEST_F(RunInputReport, AMetricStudyShowsMetricUnits) {
    WriteRunLog();
    UseMetricUnits();
    ASSERT_TRUE(Start());
    OpenReport(IDYES);
    ASSERT_NE(Report(), nullptr);
    const Lines lines = ReportLines();
    EXPECT_TRUE(Has(lines, "   Units       : Metric"));
    const Lines r09 = EntryOf(lines, "09      ");
    EXPECT_TRUE(Has(r09, "      Length    : 2743 m"));          // 8999 ft
    EXPECT_TRUE(Has(r09, "      Xcoord    : -1.3716 km"));      // 0.7406 nmi
    EXPECT_TRUE(Has(r09, "      RwyWind   : 14.8 km/h"));       // 8 kt
    EXPECT_TRUE(Has(lines, "   Temperature : 12.1 C"));          // 53.7 F
    EXPECT_TRUE(Has(lines, "   Pressure    : 759.97 mm-Hg"));    // 29.92 in-Hg
    EXPECT_TRUE(Has(EntryOf(lines, "27      "), "      AppThresh : 152 m"));  // 500 ft
    EXPECT_TRUE(Has(lines, "   STD1      Standard    -5.5560    -5.5560      0.0    1.8520    1.8520  7  7  85.0  0.0   0.00"));
}

TEST_F(RunInputReport, TextsAreWrittenAsTheyStandOneLineEachAndCutAt255) {
    // The study file holds at most 255 characters of description: "a", CR LF and 252 more.
    const std::string longLine(252, 'x');
    ASSERT_TRUE(apptest::EditStudyHeader(Study() / "study.apx", [&](StudyHeader& h) {
        h.airport = "100% %s %n";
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
    EXPECT_EQ(lines[at + 1], "   Description :");
    EXPECT_EQ(lines[at + 2], "      a");
    EXPECT_EQ(lines[at + 3], "      " + longLine.substr(0, 255 - 6));
    EXPECT_EQ(lines[at + 4], "  ");

    // Save As copies the report, never over another file; its own name does nothing.
    const fs::path copy = Study() / "copy.txt";
    EXPECT_TRUE(report->OnSaveDocument(copy.c_str()));
    EXPECT_EQ(ReadBytes(copy), ReadBytes(ReportFile()));
    std::ofstream(Study() / "other.txt") << "other";
    EXPECT_FALSE(report->OnSaveDocument((Study() / "other.txt").c_str()));
    EXPECT_EQ(ReadBytes(Study() / "other.txt"), "other");
    EXPECT_TRUE(report->OnSaveDocument(ReportFile().c_str()));
}

TEST_F(RunInputReport, AnsweringNoShowsTheFileAsItIsOrFailsWithoutOne) {
    ASSERT_TRUE(Start());
    OpenReport(IDNO);
    ASSERT_EQ(script_.Messages().size(), 2u);
    EXPECT_EQ(script_.Messages()[1].text, "Could not open file (" + ReportFile().string() + ")");
    EXPECT_EQ(Report(), nullptr) << "no window";

    // An existing report is read as it stands: its lines counted, nothing rewritten.
    const std::string kept = "  \r\nOLD REPORT\r\n\r\nlast\r\n";
    std::ofstream(ReportFile(), std::ios::binary) << kept;
    OpenReport(IDNO);
    ASSERT_NE(Report(), nullptr);
    EXPECT_EQ(Report()->GetLineCount(), 4);
    EXPECT_EQ(ReadBytes(ReportFile()), kept);
}

TEST_F(RunInputReport, AReportThatCannotBeWrittenFailsAndClosesWhatItOpened) {
    WriteRunLog();
    fs::create_directory(Study() / "SCEN1" / "report.txt");
    ASSERT_TRUE(Start());
    // A table the user has open (with the runway tables it opens) stays open.
    ASSERT_NE(app_.App().OpenDocumentById(apx::app::kListStudy, 10027), nullptr);
    const std::vector<bool> before = OpenTables();
    ASSERT_TRUE(before[0]);
    ASSERT_FALSE(before[3]);
    OpenReport(IDYES);
    ASSERT_EQ(script_.Messages().size(), 2u);
    EXPECT_EQ(script_.Messages()[1].text,
              "Could not open the file for writing; another process may be using it (" + ReportFile().string() + ")");
    EXPECT_EQ(Report(), nullptr);
    EXPECT_TRUE(fs::is_directory(ReportFile()));
    EXPECT_EQ(OpenTables(), before);
}

TEST_F(RunInputReport, TablesTheReportOpenedAreClosedAfterIt) {
    WriteRunLog();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(fwtest::SendCommand(ID_RUN_OPTIONS));  // the scenarios, as the command opens them
    const std::vector<bool> before = OpenTables();
    OpenReport(IDYES);
    ASSERT_NE(Report(), nullptr);
    EXPECT_EQ(OpenTables(), before);
    EXPECT_EQ(before, (std::vector<bool>{false, false, false, false, true, false})) << "only the cases, with the scenarios";
}

}  // namespace
