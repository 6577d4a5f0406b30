// The result tables opened in the program on the demo study: the check of their fields at
// open, their headings, the population recounted for one-scenario outputs, and the demo's
// standard grid shown, switched to metric and exported as text.
#include "apx/output/result_docs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "apx/app/documents/static_doc.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/study/study_header.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/views/apx_row_view.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/output/output_records.h"
#include "apx/res/ids.h"
#include "output_test_support.h"
#include "platform/qt/dialog.h"
#include "platform/qt/frame.h"

namespace outputtest {
namespace {

namespace fs = std::filesystem;
namespace dbf = apx::core::testing;

// A copy of the empty template `name` at `path` with field `field` of another width and
// decimals.
void TemplateWithField(const fs::path& path, const std::string& name, int field, int width,
                       int decimals) {
    // Patches the template's dBASE header. The descriptors of 32 bytes follow a 32-byte header, so
    // field n's descriptor starts at 32 × n. Its byte 16 is the width and byte 17 the decimals.
    // Header bytes 10 and 11 hold the little-endian record size, which changes by the width
    // difference: for example, a 100-byte record whose 6-wide field becomes 5 wide gives 99.
    std::vector<std::uint8_t> bytes = dbf::ReadFile(SysDbf(name));
    const std::size_t at = 32 * static_cast<std::size_t>(field);
    const int recordSize = bytes[10] | (bytes[11] << 8);
    const int grown = recordSize + width - bytes[at + 16];
    bytes[10] = static_cast<std::uint8_t>(grown & 0xFF);
    bytes[11] = static_cast<std::uint8_t>(grown >> 8);
    bytes[at + 16] = static_cast<std::uint8_t>(width);
    bytes[at + 17] = static_cast<std::uint8_t>(decimals);
    dbf::WriteFile(path, bytes);
}

// Reads the file's bytes unchanged, so two reads can be compared byte for byte.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ResultDocs : public DemoStudyTest {
protected:
    // Clears the export runner that ShowAndExportStandardGrid installs, so the next test starts
    // without it.
    void TearDown() override { apx::app::SetExportDialogRunner(nullptr); }

    fs::path Folder(const char* name) {
        const fs::path folder = Study() / name;
        fs::create_directories(folder);
        return folder;
    }
    // Null when the open fails or the document is not a CStaticDoc.
    CStaticDoc* Open(UINT templateId, const fs::path& path) {
        return dynamic_cast<CStaticDoc*>(app_.OpenDocument(templateId, path.string().c_str()));
    }
    // The type is 'S' or 'D', and both first scenario slots name SCEN1. AddRecord must return 0.
    void AddOutput(const char* name, char type) {
        apx::output::CTOutputSetup output(apx::core::kRecordUserData, true);
        output.SetKey(name, false);
        output.type = type;
        output.scenarios[0] = "SCEN1";
        output.scenarios[1] = "SCEN1";
        output.Normalize(true);
        ASSERT_EQ(Outputs()->AddRecord(nullptr, &output, TRUE, TRUE), 0u);
    }
    // The engines on the demo's scenario, and the copy of the case's standard grid that run
    // control keeps for the scenario.
    void RunDemo() {
        const fs::path run = Study() / "SCEN1" / "CASE1";
        // flight must exit with 0 and compute with kNoiseCompleted.
        ASSERT_EQ(RunFlight({"F", "SCEN1", "CASE1"}, Study()), 0);
        ASSERT_EQ(RunCompute(run / "flight.pth"), kNoiseCompleted);
        fs::copy_file(run / "grid_std.dbf", Study() / "SCEN1" / "BASE_CASE1_grid_std.dbf");
    }
    // The row view of the active child window.
    CAPXRowView* ActiveRowView() {
        CMDIChildWnd* child = app_.MainFrame()->MDIGetActive();
        return child != nullptr ? dynamic_cast<CAPXRowView*>(child->GetActiveView()) : nullptr;
    }
    // Output > Standard Grids for the first scenario, and the text export of what opens.
    std::string ShowAndExportStandardGrid(const char* exportName) {
        // Answers the scenario choice the command opens by selecting the first row of the list and
        // pressing OK.
        script_.OnDialog([](CDialog& d) {
            fwtest::ClickRow(&d, IDC_SELECT_LIST, 0);
            fwtest::Click(&d, IDOK);
        });
        EXPECT_TRUE(fwtest::SendCommand(ID_OUTPUT_STANDARD_GRIDS));
        CAPXRowView* view = ActiveRowView();
        EXPECT_NE(view, nullptr) << testing::PrintToString(script_.Texts());
        // Without a view there is nothing to export, so empty text is returned.
        if (view == nullptr) return {};
        EXPECT_NE(dynamic_cast<CStandardGridDoc*>(view->GetDocument()), nullptr);
        const fs::path exported = Study() / exportName;
        // Answers the export dialog with the fixed layout and the test's file, which is read back
        // right after the export command.
        apx::app::SetExportDialogRunner([&](CStaticDoc&, unsigned, apx::app::ExportRequest& out) {
            out.path = exported.string().c_str();
            out.format = apx::app::kLayoutFixed;
            return TRUE;
        });
        view->SendMessage(WM_COMMAND, ID_FILE_EXPORT_AS);
        return ReadText(exported);
    }
};

TEST_F(ResultDocs, ATableOfOtherFieldsIsRefusedAtOpen) {
    const fs::path folder = Folder("CHECK");
    ASSERT_TRUE(Start());
    // TALA is a level: N 6.1.
    TemplateWithField(folder / "grid_std.dbf", "grid_std.dbf", 17, 5, 1);
    EXPECT_EQ(Open(IDR_GRID_STD_TEMPLATE, folder / "grid_std.dbf"), nullptr);
    EXPECT_TRUE(Saw("Incorrect data type for field TALA."))
        << testing::PrintToString(script_.Texts());

    // A table with one field more than the layout is refused as a wrong file format rather than
    // for a field type.
    dbf::WriteFile(folder / "loc_nois.dbf",
                   dbf::MakeTable({{{"POINT", 'C', 6}, {"METRIC", 'N', 6, 1}, {"EXTRA", 'C', 1}}}));
    EXPECT_EQ(Open(IDR_LOC_NOIS_TEMPLATE, folder / "loc_nois.dbf"), nullptr);
    EXPECT_TRUE(Saw("Incorrect file format for this database."))
        << testing::PrintToString(script_.Texts());

    // Millions of square feet and acres are not compared; the square miles are.
    TemplateWithField(folder / "pop_conr.dbf", "pop_conr.dbf", 7, 10, 1);
    // A different width for field 7 still opens, but field 5, SQ_MI, with width 9 and 2 decimals
    // is refused.
    EXPECT_NE(Open(IDR_CONTOUR_AREA_POPULATION, folder / "pop_conr.dbf"), nullptr);
    fs::create_directories(Folder("CHECK2"));
    TemplateWithField(Study() / "CHECK2" / "pop_conr.dbf", "pop_conr.dbf", 5, 9, 2);
    EXPECT_EQ(Open(IDR_CONTOUR_AREA_POPULATION, Study() / "CHECK2" / "pop_conr.dbf"), nullptr);
    EXPECT_TRUE(Saw("Incorrect data type for field SQ_MI."))
        << testing::PrintToString(script_.Texts());

    // Counting the messages first shows that neither a missing file nor a folder path adds one,
    // even though both opens return null.
    const std::size_t shown = script_.Messages().size();
    EXPECT_EQ(Open(IDR_CONTOUR_POINTS, folder / "conr_pts.dbf"), nullptr);
    EXPECT_EQ(Open(IDR_CONTOUR_POINTS, folder), nullptr);
    EXPECT_EQ(script_.Messages().size(), shown) << "a missing contour-point table opens silently";
}

TEST_F(ResultDocs, RowsAreReadWithEveryNumberRightJustifiedToItsField) {
    const fs::path folder = Folder("CHECK");
    // The numbers are printed through SetFieldDouble by each field's width and decimals. Reading
    // the row back through the document shows them right-justified.
    WriteTable(folder / "grid_dtl.dbf", "grid_dtl.dbf",
               {{std::string("DNL"),
                 std::string("G1"),
                 1.0,
                 2.0,
                 std::string("JETLG1"),
                 std::string("D"),
                 std::string("STANDARD"),
                 std::string("1"),
                 std::string("09"),
                 std::string("D1"),
                 std::string("0"),
                 1500.0,
                 1000.0,
                 30.0,
                 160.0,
                 1.0,
                 12.0,
                 82.0,
                 56.1,
                 17.568}});
    ASSERT_TRUE(Start());
    auto* doc = dynamic_cast<CDetailGridDoc*>(Open(IDR_GRID_DTL_TEMPLATE, folder / "grid_dtl.dbf"));
    ASSERT_NE(doc, nullptr);
    std::vector<std::unique_ptr<apx::core::CTDbfObj>> rows;
    // Asks for rows 0 to 10 and gets the count read: the table holds one row.
    ASSERT_EQ(doc->ReadRecordRange(rows, 0, 10, TRUE, TRUE, FALSE, FALSE), 1);
    const auto* row = dynamic_cast<const apx::output::CTDetailGrid*>(rows[0].get());
    ASSERT_NE(row, nullptr);
    // THRUST, field 16, is 9 characters with 2 decimals, so 1.0 reads as "     1.00". ALT, field
    // 13, is 5 characters with no decimals.
    EXPECT_EQ(std::string(row->Text(16)), "     1.00") << "THRUST at its 9 characters";
    EXPECT_EQ(std::string(row->Text(13)), " 1000");
    EXPECT_EQ(std::string(row->Text(20)), " 17.568");
    CString key;
    row->GetKey(key);
    EXPECT_EQ(std::string(key), "DNL   G1        1  2JETLG1      DSTANDARD109      D1      0");
}

TEST_F(ResultDocs, FixedTextTakesTheHeadingsAsTheyAre) {
    const fs::path folder = Folder("CHECK");
    fs::copy_file(SysDbf("pct_area.dbf"), folder / "pct_area.dbf");
    ASSERT_TRUE(Start());
    CStaticDoc* doc = Open(IDR_AREA_COVERAGE, folder / "pct_area.dbf");
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(dynamic_cast<CContourBoundDoc*>(doc), nullptr);
    std::vector<std::string> headings;
    for (int field = 1; field <= 4; ++field) {
        CString heading;
        // In the fixed layout the headings come back with their blanks untouched.
        EXPECT_TRUE(doc->GetColumnHeading(heading, field, apx::app::kLayoutFixed));
        headings.push_back(heading.str());
    }
    EXPECT_EQ(headings, (std::vector<std::string>{" LEVEL", " CONTOUR OK ", " BOUNDARY OK ",
                                                  "   % OF AREA  "}));
    // Without the heading, column 4 is 6 characters wide. With it, the width is 14, the length of
    // "   % OF AREA  ".
    EXPECT_EQ(doc->GetColumnWidth(4, apx::app::kLayoutFixed, FALSE), 6);
    EXPECT_EQ(doc->GetColumnWidth(4, apx::app::kLayoutFixed, TRUE), 14);
}

TEST_F(ResultDocs, AOneScenarioOutputRecountsItsPopulationAtOpenAndOthersDoNot) {
    ASSERT_TRUE(Start());
    AddOutput("NORTH", 'S');
    AddOutput("DIFF", 'D');
    // The first population point at 70 dB, the others at 50.
    const auto points = ReadTable(Study() / "pop_pts.dbf");
    ASSERT_GE(points.size(), 2u);
    std::vector<Row> noise;
    for (std::size_t i = 0; i < points.size(); ++i)
        noise.push_back({points[i][0], i == 0 ? 70.0 : 50.0});
    WriteTable(Study() / "SCEN1" / "pop_nois.dbf", "pop_nois.dbf", noise);

    // The contours 55 to 85 by 5 as the contouring writes their rows: areas, no people yet.
    const fs::path north = Study() / "NORTH" / "pop_conr.dbf";
    std::vector<Row> contours;
    for (int level = 55; level <= 85; level += 5)
        contours.push_back({double(level), "Y", 0.0, 2.5, 1.0, 27.0, 620.0});
    WriteTable(north, "pop_conr.dbf", contours);
    CStaticDoc* counted = Open(IDR_CONTOUR_AREA_POPULATION, north);
    ASSERT_NE(counted, nullptr);
    const auto rows = ReadTable(north);
    ASSERT_EQ(rows.size(), 7u) << "55 to 85 by 5";
    // The first point's population, the fourth field of pop_pts.dbf, is the count expected in
    // field 3 of every level the point reaches.
    const std::string first = points[0][3];
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i][0]);
        // Rows 0 to 3 are levels 55, 60, 65 and 70, all at or below the point's 70 dB. The 50 dB
        // points lie inside none of them.
        EXPECT_EQ(rows[i][2], i <= 3 ? first : "0") << "only levels up to 70 hold the first point";
        EXPECT_DOUBLE_EQ(std::atof(rows[i][4].c_str()), 1.0) << "the area kept";
    }

    WriteTable(Study() / "DIFF" / "pop_conr.dbf", "pop_conr.dbf",
               {{60.0, "Y", 5.0, 0.0, 0.0, 0.0, 0.0}});
    // The difference output's table must be left byte for byte as written.
    const std::string before = ReadText(Study() / "DIFF" / "pop_conr.dbf");
    ASSERT_NE(Open(IDR_CONTOUR_AREA_POPULATION, Study() / "DIFF" / "pop_conr.dbf"), nullptr);
    EXPECT_EQ(ReadText(Study() / "DIFF" / "pop_conr.dbf"), before);

    // Without a contour (the contouring failed, or reached no level) no row is made up to
    // hold the people: a missing table stays missing, an empty one empty.
    counted->OnCloseDocument();
    fs::remove(north);
    // The result is ignored: only that no file appears is checked.
    Open(IDR_CONTOUR_AREA_POPULATION, north);
    EXPECT_FALSE(fs::exists(north));
    WriteTable(north, "pop_conr.dbf", {});
    ASSERT_NE(Open(IDR_CONTOUR_AREA_POPULATION, north), nullptr);
    EXPECT_TRUE(ReadTable(north).empty());
}

TEST_F(ResultDocs, TheDemoRunsStandardGridListsItsPointsAndExportsTheHeadings) {
    const fs::path study = Study();
    RunDemo();
    ASSERT_TRUE(Start());
    const std::string text = ShowAndExportStandardGrid("grid_std.txt");
    CAPXRowView* view = ActiveRowView();
    ASSERT_NE(view, nullptr);
    // 49 rows is the 7 × 7 grid.
    EXPECT_EQ(view->GetRowCount(), 49) << "the 7 x 7 standard grid";
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "standard_grids").isEmpty());

    const std::string heading = text.substr(0, text.find('\n'));
    std::size_t at = 0;
    for (const char* h :
         {"GRID", "  I", "  J", "  X-COORD", "  Y-COORD", "    ELEV", "  LATITUDE", "  LONGITUDE",
          " METRIC", "  DNL", " CNEL", "LAMAX", "  TALA", "WECPNL", " TAPNL", "  TALC"}) {
        // Each search starts where the previous heading was found, which checks the order. After
        // one miss, every later heading also reports as missing.
        at = heading.find(h, at);
        EXPECT_NE(at, std::string::npos) << h << " in order in: " << heading;
    }
    // The run, the display and the export must raise no message at all.
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

TEST_F(ResultDocs, AMetricStudyShowsTheGridsCoordinatesInKilometres) {
    const fs::path study = Study();
    RunDemo();
    // Sets units 1 in the study header before the start, so the program opens in metric.
    ASSERT_TRUE(apptest::EditStudyHeader(study / "study.apx", [](StudyHeader& h) { h.units = 1; }));
    ASSERT_TRUE(Start());
    const std::string text = ShowAndExportStandardGrid("grid_std_metric.txt");
    const auto table = ReadTable(study / "SCEN1" / "grid_std.dbf");
    ASSERT_FALSE(table.empty());
    // The first row's X and Y in nautical miles, shown in kilometres (1.852 km each).
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);  // the headings
    // Skips lines made only of blanks, dashes and carriage returns, such as a rule under the
    // headings, to reach the first data row.
    while (std::getline(lines, line) && line.find_first_not_of(" -\r") == std::string::npos) {
    }
    std::istringstream fields(line);
    std::string grid, i, j, x, y, elevation;
    fields >> grid >> i >> j >> x >> y >> elevation;
    char expectedX[32], expectedY[32];
    // Coordinates are printed with 4 decimals: 1.0 nmi becomes "1.8520".
    std::snprintf(expectedX, sizeof expectedX, "%.4f", std::stod(table[0][3]) * 1.852);
    std::snprintf(expectedY, sizeof expectedY, "%.4f", std::stod(table[0][4]) * 1.852);
    EXPECT_EQ(grid + " " + i + " " + j, table[0][0] + " " + table[0][1] + " " + table[0][2])
        << line;
    EXPECT_EQ(x, expectedX) << line;
    EXPECT_EQ(y, expectedY) << line;
    char expectedElevation[32];
    // Elevation is printed with 1 decimal: 100 ft × 0.3048 = 30.48, shown as "30.5".
    std::snprintf(expectedElevation, sizeof expectedElevation, "%.1f",
                  std::stod(table[0][5]) * 0.3048);
    EXPECT_EQ(elevation, expectedElevation) << "feet become metres";
}

}  // namespace
}  // namespace outputtest
