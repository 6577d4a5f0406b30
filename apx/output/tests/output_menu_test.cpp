// The Output menu on the demo study after its scenario ran: Contour Points brings the chosen
// output up to date under its wait box (converted, annualized, contoured through the link,
// recorded) and lists its contour points; asked again it converts nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <set>
#include <sstream>

#include "apx/app/frame/frame_operations.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/testing/pdf_pages.h"
#include "apx/app/views/apx_row_view.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/tables/dbf_file.h"
#include "apx/core/values/apx_map.h"
#include "apx/output/case_grids.h"
#include "apx/output/contour_output.h"
#include "apx/output/grid_header.h"
#include "apx/output/output_bin.h"
#include "apx/output/output_records.h"
#include "apx/output/zrbgf/contour_link.h"
#include "apx/output/zrbgf/zrbgf_reader.h"
#include "apx/output/zrbgf/zrbgf_writer.h"
#include "apx/res/ids.h"
#include "apx/run/run_wait_dlgs.h"
#include "engines/common/rwy_trk_file.h"
#include "graph/output/contour_file.h"
#include "graph/output/contour_import.h"
#include "graph/output/export_readers.h"
#include "graph/output/output_view.h"
#include "graph/output/shapefile_writer.h"
#include "graph/output/tests/ogr_probe.h"
#include "graph/tracks/palette.h"
#include "graph/tracks/testing/canvas_probe.h"
#include "graph/tracks/view_helpers.h"
#include "output_test_support.h"
#include "platform/qt/frame.h"
#include "platform/qt/imagedc.h"
#include "platform/qt/print.h"
#include "platform/qt/printdlg.h"

namespace outputtest::outputmenutest {
namespace {

namespace fs = std::filesystem;
using apx::output::ContourLinkCalls;
using apx::output::ContourOutputBuilder;

// What the link saw of the program while it contoured.
struct Contouring {
    int computed = 0;
    bool waitShown = false;
};
Contouring gContouring;

bool PreparationWaitShown() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* wait = dynamic_cast<CMessageDlg*>(CWnd::FromWidget(w));
        if (wait != nullptr && w->isVisible() && wait->Text() == "Zontra calculating contours.")
            return true;
    }
    return false;
}

// The program's own link, watched while it computes the contours.
ContourLinkCalls WatchedLink() {
    ContourLinkCalls c;
#define APX_TEST_FORWARD(op, result, params) c.op = &APX_Zontra_Link_##op;
    APX_CONTOUR_LINK_OPS(APX_TEST_FORWARD)
#undef APX_TEST_FORWARD
    c.ComputeContours = [] {
        ++gContouring.computed;
        gContouring.waitShown = PreparationWaitShown();
        APX_Zontra_Link_ComputeContours();
    };
    return c;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class OutputMenu : public DemoStudyTest {
protected:
    void SetUp() override {
        gContouring = {};
        ContourOutputBuilder::UseContourLink(&link_);
    }
    void TearDown() override {
        ContourOutputBuilder::UseContourLink(nullptr);
        AfxSetCanvasSizeOverride(std::nullopt);
    }

    // The demo scenario switched to a fixed grid of 4000 ft spacing.
    void UseFixedGrid() {
        apx::core::DbfFile table;
        ASSERT_TRUE(table.Open(apx::core::DbfFile::kUpdate, (Study() / "scenario.dbf").c_str()));
        ASSERT_TRUE(table.ReadRecord(0));
        table.SetField(kContourField, "B");
        table.SetField(kSpacingSwitchField, "N");
        table.SetFieldDouble(kSpacingField, 4000.0);
        ASSERT_TRUE(table.WriteRecord(0));
        ASSERT_TRUE(table.Close());
    }
    static constexpr int kContourField = 7, kSpacingSwitchField = 40, kSpacingField = 41;

    // The demo scenario as its run leaves it: the engines' results and the copy of the
    // population noise that run control keeps for the annualization.
    void RunScenario() {
        const fs::path run = Study() / "SCEN1" / "CASE1";
        ASSERT_EQ(RunFlight({"F", "SCEN1", "CASE1"}, Study()), 0);
        ASSERT_EQ(RunCompute(run / "flight.pth"), kNoiseCompleted);
        fs::copy_file(run / "pop_nois.dbf", Study() / "SCEN1" / "BASE_CASE1_pop_nois.dbf");
        WriteTable(Study() / "output.dbf", "output.dbf",
                   {{std::string("OUT1"), std::string("DNL"), std::string("S"),
                     std::string("SCEN1"), std::string("-NONE-"), std::string("-NONE-"),
                     std::string("-NONE-"), std::string("-NONE-"), 55.0, 85.0, 5.0}});
        fs::create_directories(Study() / "OUT1");
    }
    void MarkRun(const std::string& scenario = "SCEN1") {
        auto* s = dynamic_cast<apx::cases::CScenario*>(Scenarios()->FindRecord(
            CString((scenario + std::string(40 - scenario.size(), ' ')).c_str())));
        ASSERT_NE(s, nullptr);
        s->lastRun = "01-Jan-24 00:00";
        s->duration = "0000:01:05";
    }
    std::unique_ptr<apx::output::CTOutputSetup> Out1() {
        std::vector<std::unique_ptr<apx::core::CTDbfObj>> rows;
        Outputs()->GetRecords(nullptr, rows, nullptr);
        if (rows.empty()) return nullptr;
        return std::unique_ptr<apx::output::CTOutputSetup>(
            dynamic_cast<apx::output::CTOutputSetup*>(rows.front().release()));
    }
    // OUT1 deleted as its form deletes it, No answered to the question about the one file
    // left in its folder and OK to the warning that the folder stays; the questions asked.
    std::vector<std::string> DeleteOut1KeepingAFile() {
        std::vector<std::string> asked;
        script_.OnDialog([&asked](CDialog& d) {
            CString text;
            d.GetDlgItemText(IDC_QUESTION_TEXT, text);
            asked.push_back(text.str());
            fwtest::Click(&d, IDNO);
        });
        script_.Answer(IDOK);
        auto row = Out1();
        EXPECT_NE(row, nullptr);
        if (row == nullptr) return asked;
        CAPXDoc::Records one{row.get()};
        EXPECT_EQ(Outputs()->DeleteRecords(nullptr, one, TRUE, TRUE), 0u);
        EXPECT_EQ(Out1(), nullptr);
        return asked;
    }
    void ContourPoints() {
        script_.OnDialog([](CDialog& d) {
            fwtest::ClickRow(&d, IDC_SELECT_LIST, 0);
            fwtest::Click(&d, IDOK);
        });
        ASSERT_TRUE(fwtest::SendCommand(ID_OUTPUT_CONTOUR_POINTS));
    }
    // The scenario run, OUT1 marked for preparing, and Contour Points on it.
    void RunAndContourOut1() {
        RunScenario();
        ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
        MarkRun();
        auto row = Out1();
        ASSERT_NE(row, nullptr);
        row->repeat = 'Y';
        Outputs()->UpdateRecord(nullptr, row.get(), TRUE, TRUE);
        ContourPoints();
    }
    // OUT1's row committed again as OUT2 in the program, the study not saved.
    void CommitOut2() {
        auto row = OutputRow("OUT1");
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->SetKey(CString("OUT2"), false));
        row->repeat = 'Y';
        row->Normalize(true);
        ASSERT_EQ(Outputs()->AddRecord(nullptr, row.get(), TRUE, TRUE), 0u);
    }
    // The cells of an output row of DNL over one or two scenarios.
    static Row OutputCells(const char* name, const char* type, const char* first,
                           const char* second, double low, double high, double step) {
        return Row{std::string(name),
                   std::string("DNL"),
                   std::string(type),
                   std::string(first),
                   std::string(second),
                   std::string("-NONE-"),
                   std::string("-NONE-"),
                   std::string("-NONE-"),
                   low,
                   high,
                   step};
    }
    CAPXRowView* ActiveRowView() {
        CMDIChildWnd* child = app_.MainFrame()->MDIGetActive();
        return child != nullptr ? dynamic_cast<CAPXRowView*>(child->GetActiveView()) : nullptr;
    }

    // The scenario run and OUT1's window opened by Output Graphics, by default on a canvas
    // pixel of 0.1 nmi: x from -80 to 80, y from -60 to 60; (1, -2) at pixel (810, 620), shown
    // at client point (400, 320) of the 800 x 640 window.
    void OpenOut1Graphics(graph::WorldWindow window = {-60, 60, -80, 80}, int scrollX = 410,
                          int scrollY = 300) {
        RunScenario();
        ShowWindowAs("OUT1", window, scrollX, scrollY);
        ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
        MarkRun();
        OpenSizedGraphics("OUT1");
    }
    // The output's window as the canvas and the settings of OpenOut1Graphics make it.
    void ShowWindowAs(const char* output, graph::WorldWindow window = {-60, 60, -80, 80},
                      int scrollX = 410, int scrollY = 300) {
        AfxSetCanvasSizeOverride(CSize(1600, 1200));
        graph::output::OutputOptions settings(0.75);
        settings.window = window;
        settings.scrollX = scrollX;
        settings.scrollY = scrollY;
        ASSERT_TRUE(graph::output::WriteOutputOptions(Study() / output, settings));
    }
    void OpenSizedGraphics(const char* output) {
        ASSERT_NO_FATAL_FAILURE(OpenOutputGraphics(output));
        child_->MoveWindow(0, 0, 800, 640);
        QCoreApplication::sendPostedEvents();
        fwtest::RunIdle();
    }
    // Output > Output Graphics on the output `name`: its window active.
    void OpenOutputGraphics(const char* name) {
        ASSERT_NO_FATAL_FAILURE(ChooseOutputGraphics(name));
        child_ = app_.MainFrame()->MDIGetActive();
        ASSERT_NE(child_, nullptr) << testing::PrintToString(script_.Texts());
        view_ = dynamic_cast<COutputVw*>(child_->GetActiveView());
        ASSERT_NE(view_, nullptr);
        QCoreApplication::sendPostedEvents();
        fwtest::RunIdle();
    }
    // Output > Output Graphics with the output `name` chosen.
    void ChooseOutputGraphics(const char* name) { AskFor(ID_OUTPUT_GRAPHICS, name); }
    // An Output menu command with the output `name` chosen.
    void AskFor(UINT command, const char* name) {
        script_.OnDialog([name](CDialog& d) {
            const std::vector<std::string> rows = fwtest::ListRows(&d, IDC_SELECT_LIST);
            const auto row = std::find_if(rows.begin(), rows.end(), [name](const std::string& r) {
                return r.rfind(name, 0) == 0;
            });
            ASSERT_NE(row, rows.end()) << name << " in " << testing::PrintToString(rows);
            fwtest::ClickRow(&d, IDC_SELECT_LIST, static_cast<int>(row - rows.begin()));
            fwtest::Click(&d, IDOK);
        });
        ASSERT_TRUE(fwtest::SendCommand(command));
    }
    // The windows open on the table file.
    int WindowsOn(const fs::path& table) {
        std::vector<CView*> views;
        app_.App().CollectViews(views, nullptr, nullptr);
        return static_cast<int>(std::count_if(views.begin(), views.end(), [&](CView* v) {
            return fs::path(v->GetDocument()->GetPathName().str()) == table;
        }));
    }
    // The output windows open on the output's folder.
    int OutputWindowsOf(const std::string& output) {
        std::vector<CView*> views;
        app_.App().CollectViews(views, nullptr, RUNTIME_CLASS(COutputVw));
        return static_cast<int>(std::count_if(views.begin(), views.end(), [&](CView* v) {
            return fs::path(dynamic_cast<COutputVw*>(v)->GetPaths().GetOutputPath().str()) ==
                   Study() / output / "";
        }));
    }
    // The study's boundary file: a square of kSide nmi from (kWest, kSouth) about the
    // runway's east end.
    static constexpr double kWest = -0.5, kSouth = -1.0, kSide = 2.0;
    void UseBoundarySquare() {
        apx::core::ApxMap map;  // the demo's study map
        map.SetOrigin(39.75, -98.5, false);
        std::string text = "# the coverage area\nL\n";
        for (const auto& [x, y] : {std::pair{kWest, kSouth},
                                   {kWest + kSide, kSouth},
                                   {kWest + kSide, kSouth + kSide},
                                   {kWest, kSouth + kSide},
                                   {kWest, kSouth}}) {
            double lat = 0, lon = 0;
            ASSERT_TRUE(map.XYToLatLong(x, y, &lat, &lon, false));
            char line[64];
            std::snprintf(line, sizeof line, "%.9f, %.9f\n", lat, lon);
            text += line;
        }
        const fs::path boundary = Study() / "area.txt";
        std::ofstream(boundary, std::ios::binary) << text;
        auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
        ASSERT_NE(app, nullptr);
        app->GetOpenStudy()->GetHeader().boundaryFile = boundary.c_str();
    }
    // How far from the middle of the view's client area the study origin shows.
    QPoint OriginOffCentre() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        CRect client;
        view_->GetClientRect(&client);
        return graphtest::ClientOf(*view_, {0, 0}) -
               QPoint(client.Width() / 2, client.Height() / 2);
    }
    // Pixels of the 55 dB contour's colour the view shows.
    int ShownContourInk() {
        const QImage shown = view_->RenderToImage();
        return graphtest::CountColour(
            shown, shown.rect(),
            graph::GetPaletteColor(static_cast<short>(view_->GetOptions().itemColor[25])));
    }

    // The window scrolled to centre `point` (nmi).
    void CentreOn(FPOINT point) {
        const CPoint middle = view_->Global2Screen(point);
        CRect client;
        view_->GetClientRect(&client);
        view_->ScrollToPosition(
            CPoint(middle.x - client.Width() / 2, middle.y - client.Height() / 2));
    }
    // The pixels of `shown` in the colour of the view's item `item`.
    int ItemInk(const QImage& shown, int item) {
        const auto colour = view_->GetOptions().itemColor[item];
        return graphtest::CountColour(shown, shown.rect(),
                                      graph::GetPaletteColor(static_cast<short>(colour)));
    }

    // SCEN2: SCEN1's run copied, its case's contouring grid SCEN1's lowered by 6 dB at every
    // point (kept: its case is not converted again). Outputs OUT1 and OUT2 of DNL show
    // SCEN1 and SCEN2, DIFF 1-2 their difference; none has been prepared.
    void TwoScenariosAndTheirDifference() {
        RunScenario();
        const fs::path scen1 = Study() / "SCEN1", scen2 = Study() / "SCEN2";
        AddScenario("SCEN2", "DNL", {});
        WriteTable(scen2 / "scen_par.dbf", "scen_par.dbf",
                   {{std::string("CASE1"), 100.0, 1.0, std::string("N")}});
        fs::copy(scen1 / "CASE1", scen2 / "CASE1", fs::copy_options::recursive);
        for (const char* file : {"grid.dbf", "_rwy_trk.bin", "BASE_CASE1_pop_nois.dbf"})
            fs::copy_file(scen1 / file, scen2 / file);
        ASSERT_EQ(apx::output::ConvertRecursiveCaseGrid(scen2 / "CASE1", scen2 / "level.grd",
                                                        apx::output::GridHeader{}),
                  0);
        WriteLowered(scen2 / "level.grd", scen2 / "BASE_CASE1_zontra.grd", 6.0F);
        WriteTable(Study() / "output.dbf", "output.dbf",
                   {OutputCells("OUT1", "S", "SCEN1", "-NONE-", 55, 85, 5),
                    OutputCells("OUT2", "S", "SCEN2", "-NONE-", 55, 85, 5),
                    OutputCells("DIFF 1-2", "D", "SCEN1", "SCEN2", 2, 10, 2)});
        for (const char* output : {"OUT2", "DIFF 1-2"}) fs::create_directories(Study() / output);
    }
    // The grid file `from` written to `to` with every value lowered by `drop`.
    static void WriteLowered(const fs::path& from, const fs::path& to, float drop) {
        std::string error;
        const auto doc = apx::zrbgf::ReadZrbgf(from.string(), error);
        ASSERT_TRUE(doc && doc->grids.cart && doc->grids.grid) << error;
        const apx::zrbgf::GridSet& g = doc->grids;
        ZrbgfFile* w = ZrbgfCreate(to.string());
        ASSERT_NE(w, nullptr);
        ZrbgfWriteCART(w, g.cart->lon, g.cart->lat, 0, 0, kZrbgfFeet, 0);
        apx::output::GridHeader header;
        header.metric = "DNL";
        header.unitText = "dB";
        apx::output::WriteGridHeader(w, header);
        const apx::zrbgf::Grid& grid = *g.grid;
        ZrbgfWriteGRID(w, grid.name.c_str(), grid.nx, grid.ny, grid.dx, grid.dy, kZrbgfFeet,
                       grid.x0, grid.y0, grid.rotation);
        for (float v : grid.values) ZrbgfWriteValue(w, v - drop);
        for (const apx::zrbgf::SubGrid& s : g.subgrids) {
            ZrbgfWriteSUBG(w, s.name.c_str(), s.parent.c_str(), s.i, s.j, s.nx, s.ny);
            for (float v : s.values) ZrbgfWriteValue(w, v - drop);
        }
        ASSERT_TRUE(ZrbgfClose(w));
    }
    // Every value of the grid file, its sub-grids' too.
    static std::vector<float> GridValues(const fs::path& path) {
        std::string error;
        const auto doc = apx::zrbgf::ReadZrbgf(path.string(), error);
        std::vector<float> values;
        if (!doc || !doc->grids.grid) return values;
        values = doc->grids.grid->values;
        for (const auto& s : doc->grids.subgrids)
            values.insert(values.end(), s.values.begin(), s.values.end());
        return values;
    }
    // The noise pane over `point` (nmi, y north) of the active output window.
    std::string NoiseAt(FPOINT point) {
        fwtest::MouseMove(*view_, graphtest::ClientOf(*view_, {point.x, -point.y}));
        fwtest::RunIdle();
        return fwtest::PaneText(33018).str();
    }

    ContourLinkCalls link_ = WatchedLink();
    CMDIChildWnd* child_ = nullptr;
    COutputVw* view_ = nullptr;
};

TEST_F(OutputMenu, ContourPointsPreparesTheDemoOutputAndListsItsPoints) {
    RunAndContourOut1();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(gContouring.computed, 1) << testing::PrintToString(script_.Texts());
    EXPECT_TRUE(gContouring.waitShown)
        << "\"Zontra calculating contours.\" while the contours are computed";
    EXPECT_FALSE(PreparationWaitShown()) << "and gone afterwards";
    CAPXRowView* view = ActiveRowView();
    ASSERT_NE(view, nullptr) << testing::PrintToString(script_.Texts());
    EXPECT_GT(view->GetRowCount(), 0);
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "output_contour_points").isEmpty());

    const fs::path out1 = Study() / "OUT1";
    for (const char* file :
         {"contours.dat", "_apx.bin", "conr_pts.dbf", "pop_conr.dbf", "grid.dbf", "_rwy_trk.bin"})
        EXPECT_TRUE(fs::exists(out1 / file)) << file;
    const std::string bin = ReadBytes(Study() / "output.bin");
    EXPECT_NE(bin.find("OUT1"), std::string::npos);
    EXPECT_EQ(Out1()->repeat, 'N');
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
    // The old tables were not there to delete: nothing to log.
    EXPECT_EQ(ReadBytes(Study() / "apxerror.txt").find("Could not delete file"), std::string::npos)
        << ReadBytes(Study() / "apxerror.txt");

    // Positions in degrees about the demo origin (39.75, -98.5): one nautical mile is close
    // to a minute of latitude, and to a minute over cos(latitude) of longitude.
    const auto points = ReadTable(out1 / "conr_pts.dbf");
    ASSERT_FALSE(points.empty());
    for (const auto& point : points) {
        const double x = std::atof(point[3].c_str()), y = std::atof(point[4].c_str());
        EXPECT_NEAR(std::atof(point[6].c_str()), 39.75 + y / 60, 0.002)
            << point[3] << " " << point[4];
        EXPECT_NEAR(std::atof(point[7].c_str()), -98.5 + x / (60 * std::cos(39.75 * M_PI / 180)),
                    0.002)
            << point[3] << " " << point[4];
    }

    // Each level counts the people of every population point whose noise reaches it.
    std::map<std::string, double> population;
    for (const auto& point : ReadTable(Study() / "pop_pts.dbf"))
        population[point[0]] = std::atof(point[3].c_str());
    const auto noise = ReadTable(Study() / "SCEN1" / "pop_nois.dbf");
    ASSERT_EQ(noise.size(), population.size());
    const auto levels = ReadTable(out1 / "pop_conr.dbf");
    ASSERT_EQ(levels.size(), 7u) << "55 to 85 by 5";
    for (const auto& level : levels) {
        double expected = 0;
        for (const auto& point : noise)
            if (std::atof(point[1].c_str()) >= std::atof(level[0].c_str()))
                expected += population.at(point[0]);
        EXPECT_DOUBLE_EQ(std::atof(level[2].c_str()), expected) << level[0];
    }

    // Nothing changed: asked again, the output is neither converted nor contoured.
    const auto baseTime = fs::last_write_time(Study() / "SCEN1" / "BASE_CASE1_zontra.grd");
    const auto contoursTime = fs::last_write_time(out1 / "contours.dat");
    ContourPoints();
    EXPECT_EQ(gContouring.computed, 1);
    EXPECT_EQ(fs::last_write_time(Study() / "SCEN1" / "BASE_CASE1_zontra.grd"), baseTime);
    EXPECT_EQ(fs::last_write_time(out1 / "contours.dat"), contoursTime);
    EXPECT_NE(ActiveRowView(), nullptr);
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

// The same output of the scenario run on a fixed grid goes through the contouring program
// and turns the noise under the cursor off.
TEST_F(OutputMenu, FixedGridRunIsContouredByTheProgram) {
    UseFixedGrid();
    RunScenario();
    ASSERT_TRUE(fs::exists(Study() / "SCEN1" / "CASE1" / "fixedgrid"));
    ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
    MarkRun();
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    ASSERT_NE(app, nullptr);
    app->SetNoiseAtCursor(TRUE);

    ContourPoints();
    EXPECT_EQ(gContouring.computed, 0) << "the link is not asked";
    EXPECT_FALSE(app->IsNoiseAtCursorOn());
    EXPECT_NE(ActiveRowView(), nullptr) << testing::PrintToString(script_.Texts());
    const fs::path out1 = Study() / "OUT1";
    for (const char* file : {"zontra_ContourLine_Lines.shp", "_apx.bin", "conr_pts.dbf",
                             "pop_conr.dbf", "grid.dbf", "_rwy_trk.bin"})
        EXPECT_TRUE(fs::exists(out1 / file)) << file;
    EXPECT_FALSE(fs::exists(out1 / "contours.dat"));
    // The program lists the levels its contours reach, from 55 by 5.
    const auto levels = ReadTable(out1 / "pop_conr.dbf");
    ASSERT_FALSE(levels.empty());
    for (size_t k = 0; k < levels.size(); ++k)
        EXPECT_EQ(std::atof(levels[k][0].c_str()), 55.0 + 5.0 * static_cast<double>(k));
    EXPECT_NE(ReadBytes(Study() / "output.bin").find("OUT1"), std::string::npos);
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

// The fixed-grid output contoured, then its case run again and its contouring program failing:
// the earlier contours go with the output's tables and the program's files, so the window
// shows none and its export writes none, and no population row stands for a contour not
// made, not even through Contour Area and Pop. With the program back the contours return.
TEST_F(OutputMenu, AFailedContouringLeavesNoEarlierContoursToShowOrExport) {
    UseFixedGrid();
    RunScenario();
    ASSERT_NO_FATAL_FAILURE(ShowWindowAs("OUT1"));
    ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
    MarkRun();
    const fs::path out1 = Study() / "OUT1";
    ASSERT_NO_FATAL_FAILURE(OpenSizedGraphics("OUT1"));
    ASSERT_GT(ShownContourInk(), 0) << "the first run's 55 dB contour";
    ASSERT_FALSE(ReadTable(out1 / "pop_conr.dbf").empty());
    child_->SendMessage(WM_CLOSE);

    const fs::path built = BinDir();
    const fs::path program = apptest::UseLinkedProgramFolder(app_.Home());
    fs::remove(program / "zontra");
    std::ofstream(program / "zontra") << "#!/bin/sh\nexit 1\n";
    fs::permissions(program / "zontra", fs::perms::owner_all);
    const fs::path caseGrid = Study() / "SCEN1" / "CASE1" / "fixedgrid";
    fs::last_write_time(caseGrid, fs::file_time_type::clock::now());
    ASSERT_NO_FATAL_FAILURE(OpenSizedGraphics("OUT1"));
    EXPECT_TRUE(Saw("Unable to create shapefiles.")) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(ShownContourInk(), 0) << "no contour of the earlier run";
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "output_failed_contouring").isEmpty());
    for (const char* file :
         {"_apx.bin", "conr_pts.dbf", "pop_conr.dbf", "zontra_ContourLine_Lines.shp",
          "zontra_ContourLine_Lines.shx", "zontra_ContourLine_Lines.dbf"})
        EXPECT_FALSE(fs::exists(out1 / file)) << file;
    const fs::path shapes = Study() / "shapes";
    fs::create_directories(shapes);
    script_.OnDialog([&shapes](CDialog& d) {
        fwtest::Type(&d, 2225, (shapes.string() + "/").c_str());
        fwtest::Click(&d, IDOK);
    });
    EXPECT_TRUE(fwtest::SendCommand(graph::output::ID_OUTPUT_EXPORT_SHAPEFILE));
    EXPECT_TRUE(Saw("Cannot read output/_apx.bin file")) << testing::PrintToString(script_.Texts());
    EXPECT_FALSE(fs::exists(shapes / "Noise-Contours.shp"));
    EXPECT_TRUE(fs::exists(shapes / "Airport-Runways.shp")) << "the other layers go out";
    child_->SendMessage(WM_CLOSE);

    // Contour Area and Pop contours again, fails again, and finds no table to fill.
    script_.OnDialog([](CDialog& d) {
        fwtest::ClickRow(&d, IDC_SELECT_LIST, 0);
        fwtest::Click(&d, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_OUTPUT_CONTOUR_AREA_POP));
    EXPECT_FALSE(fs::exists(out1 / "pop_conr.dbf"));
    CAPXRowView* table = ActiveRowView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetRowCount(), 0);
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "contour_area_pop_failed").isEmpty());

    setenv("APX_HOME", built.c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(OpenSizedGraphics("OUT1"));
    EXPECT_GT(ShownContourInk(), 0) << "contoured again";
    EXPECT_FALSE(ReadTable(out1 / "pop_conr.dbf").empty());
}

// A fixed-grid output above every level its noise reaches is contoured without a contour:
// its contour area table holds no row, not one at level 0 holding every person.
TEST_F(OutputMenu, ContoursNotReachedCountNoOne) {
    UseFixedGrid();
    RunScenario();
    WriteTable(Study() / "output.dbf", "output.dbf",
               {OutputCells("OUT1", "S", "SCEN1", "-NONE-", 150, 160, 5)});
    ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
    MarkRun();
    ContourPoints();
    const fs::path out1 = Study() / "OUT1";
    graph::output::ContourFileReader layer(graph::output::kNoisePieceBytes);
    ASSERT_TRUE(layer.Open(out1 / "_apx.bin")) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(layer.Header().levelCount, 0);
    ASSERT_TRUE(fs::exists(out1 / "pop_conr.dbf"));
    EXPECT_TRUE(ReadTable(out1 / "pop_conr.dbf").empty());
}

// Output Graphics brings the output up to date and opens its window over the contours,
// with the output-graphics menu: the commands still to come are greyed, the cursor panes
// follow Geo Units.
TEST_F(OutputMenu, OutputGraphicsOpensTheOutputsWindowOverItsContours) {
    ASSERT_NO_FATAL_FAILURE(OpenOut1Graphics());
    CMDIChildWnd* child = child_;
    COutputVw* view = view_;
    CString caption;
    child->GetWindowText(caption);
    EXPECT_STREQ(caption, "Output - [OUT1]");
    EXPECT_TRUE(apx::app::FrameOperations::Current().IsOutputGraphicsOpen());
    EXPECT_TRUE(apx::app::FrameOperations::Current().IsOutputGraphicsFocused());

    // Greyed until their commands come, in the menu and on the tool bar.
    const auto greyed = [](const std::vector<std::string>& items, const std::string& text) {
        return std::find(items.begin(), items.end(), text + " (disabled)") != items.end();
    };
    const std::vector<std::string> viewMenu = fwtest::MenuItems("&View");
    for (const char* item :
         {"Zoom &In", "A&xis ...", "&Fonts...", "&Tracks...", "La&yers On/Off...", "C&ontours...",
          "Ce&nsus...", "C&AD...", "&Locations...", "T&errain...", "&Grids..."})
        EXPECT_FALSE(greyed(viewMenu, item)) << item << testing::PrintToString(viewMenu);
    const std::vector<std::string> fileMenu = fwtest::MenuItems("&File");
    for (const char* item :
         {"Export as &DXF...", "Export as S&hapeFile...", "Export as &MIF/MID...",
          "Sc&aled Printing...", "&Print...\tCtrl+P", "Print Pre&view"})
        EXPECT_FALSE(greyed(fileMenu, item)) << item;
    for (UINT id : {33001u, 33002u, 33003u, 33007u, 32995u, 32779u, 32912u, 32777u, 32778u, 32970u,
                    32954u, 33032u})
        EXPECT_TRUE(fwtest::IsEnabled(id)) << id;
    EXPECT_FALSE(fwtest::IsEnabled(ID_FILE_SAVE_STUDY));

    // View > Geo Units > km, the cursor at (1, -2) nmi.
    ASSERT_TRUE(fwtest::SendCommand(33013));
    fwtest::MouseMove(*view, graphtest::ClientOf(*view, {1, 2}));
    fwtest::RunIdle();
    EXPECT_STREQ(fwtest::PaneText(33019), "1.8520");
    EXPECT_STREQ(fwtest::PaneText(33020), "-3.7040");
    EXPECT_STREQ(fwtest::PaneText(33021), "km");
    EXPECT_EQ(fwtest::MenuItems("&View", "&Geo Units"),
              (std::vector<std::string>{"&nmi", "[x] &km", "&lat/long"}));
    // The contours of 55 to 85 dB close up, filled in their levels' colours, with their
    // labels and the axes.
    view->GetOptions().itemEnable[24] = 1;
    CentreOn({0.3F, 0});
    for (int i = 0; i < 5; ++i) view->DoZoomInFromCenter();
    view->OnUpdateBackground();
    const QImage shown = view->RenderToImage();
    const auto ink = [&](int item) { return ItemInk(shown, item); };
    EXPECT_GT(ink(25), 5000) << "55 dB";
    EXPECT_GT(ink(26), 1000) << "60 dB";
    EXPECT_GT(ink(24), 20) << "labels";
    EXPECT_EQ(view->GetMetricLabel(), "DNL");
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "output_graphics_out1").isEmpty());

    // A view made and destroyed outside any window leaves the open one alone.
    apx::app::FrameOperations::Current().ReleaseNoiseGridProbe();
    EXPECT_TRUE(apx::app::FrameOperations::Current().IsOutputGraphicsOpen());
    // Closed, the window keeps its settings in the output folder.
    child->SendMessage(WM_CLOSE);
    EXPECT_FALSE(apx::app::FrameOperations::Current().IsOutputGraphicsOpen());
    graph::output::OutputOptions kept;
    ASSERT_EQ(graph::output::ReadOutputOptions(Study() / "OUT1", kept),
              graph::output::OptionsRead::Current);
    EXPECT_EQ(kept.cursorUnit, 1);
    EXPECT_EQ(kept.itemEnable[24], 1);
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

// OUT1 viewed, its contours exported and imported back as its overlay, and its window closed:
// the program wrote output.opt and _overlay.bin into its folder. Deleting the output takes
// them with the rest of its files, asking only about the file the analyst put there.
TEST_F(OutputMenu, DeletingAViewedOutputAsksOnlyAboutTheAnalystsFiles) {
    ASSERT_NO_FATAL_FAILURE(OpenOut1Graphics());
    const fs::path out1 = Study() / "OUT1";
    const fs::path shapes = Study() / "shapes";
    script_.OnDialog([&](CDialog& d) {
        fwtest::Select(&d, 2306, "feet");  // as the import reads them
        fwtest::Type(&d, 2225, (shapes.string() + "/").c_str());
        fwtest::Click(&d, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(graph::output::ID_OUTPUT_EXPORT_SHAPEFILE));
    script_.OnDialog([&](CDialog& d) {
        fwtest::Type(&d, 2320, (shapes / "Noise-Contours.shp").c_str());
        fwtest::Click(&d, 2322);  // Import as Overlay
        fwtest::Click(&d, IDOK);
    });
    view_->OnImportContours();
    child_->SendMessage(WM_CLOSE);
    ASSERT_TRUE(fs::exists(out1 / "_overlay.bin")) << testing::PrintToString(script_.Texts());
    ASSERT_TRUE(fs::exists(out1 / "output.opt"));
    std::ofstream(out1 / "notes.txt") << "the analyst's";

    const std::vector<std::string> asked = DeleteOut1KeepingAFile();
    ASSERT_EQ(asked.size(), 1u) << testing::PrintToString(asked);
    EXPECT_NE(asked[0].find("notes.txt"), std::string::npos) << asked[0];
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(out1)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"notes.txt"});
}

// OUT1's windows, the output window and its three contour tables (Contour Points, Contour
// Area and Pop, Area Contour Coverage), open beside OUT2's output window while a command
// removes OUT1's files: deleting OUT1 in its setup, and File > Delete Non-essential Files,
// which removes every output's contours. Each closes the windows on the files it removes, so
// that none shows what is no longer there; OUT2's window stays while only OUT1 goes, and the
// output window OUT1 closed leaves no settings file behind in its folder.
TEST_F(OutputMenu, RemovingAnOutputsFilesClosesTheWindowsOnThem) {
    ASSERT_NO_FATAL_FAILURE(RunScenario());
    ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
    MarkRun();
    ASSERT_NO_FATAL_FAILURE(CommitOut2());
    fs::create_directories(Study() / "OUT2");
    ASSERT_TRUE(app_.App().SaveStudy(nullptr));  // Delete Non-essential Files reads it
    ASSERT_NO_FATAL_FAILURE(UseBoundarySquare());
    const fs::path out1 = Study() / "OUT1";
    const fs::path tables[] = {out1 / "conr_pts.dbf", out1 / "pop_conr.dbf", out1 / "pct_area.dbf"};
    const auto openAll = [&] {
        const std::size_t shown = script_.Messages().size();
        // Area Contour Coverage contours anew each time: first, so that the others find
        // the output up to date and add their windows.
        for (UINT command :
             {ID_OUTPUT_AREA_COVERAGE, ID_OUTPUT_CONTOUR_POINTS, ID_OUTPUT_CONTOUR_AREA_POP})
            ASSERT_NO_FATAL_FAILURE(AskFor(command, "OUT1"));
        ASSERT_NO_FATAL_FAILURE(OpenOutputGraphics("OUT2"));
        ASSERT_NO_FATAL_FAILURE(OpenOutputGraphics("OUT1"));
        for (const fs::path& table : tables) ASSERT_EQ(WindowsOn(table), 1) << table;
        ASSERT_EQ(OutputWindowsOf("OUT1"), 1);
        ASSERT_EQ(OutputWindowsOf("OUT2"), 1);
        EXPECT_EQ(script_.Messages().size(), shown) << testing::PrintToString(script_.Texts());
    };

    ASSERT_NO_FATAL_FAILURE(openAll());
    script_.OnDialog([](CDialog& d) { fwtest::Click(&d, IDOK); });
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_DELETE_NONESSENTIAL));
    for (const fs::path& table : tables) {
        EXPECT_FALSE(fs::exists(table)) << table;
        EXPECT_EQ(WindowsOn(table), 0) << table;
    }
    EXPECT_FALSE(fs::exists(out1 / "_apx.bin"));
    EXPECT_EQ(OutputWindowsOf("OUT1"), 0);
    EXPECT_EQ(OutputWindowsOf("OUT2"), 0) << "its contours went too";
    fwtest::RunIdle();
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "output_files_deleted").isEmpty());

    ASSERT_NO_FATAL_FAILURE(openAll());
    const std::size_t shown = script_.Messages().size();
    auto row = OutputRow("OUT1");
    ASSERT_NE(row, nullptr);
    CAPXDoc::Records one{row.get()};
    EXPECT_EQ(Outputs()->DeleteRecords(nullptr, one, TRUE, TRUE), 0u);
    EXPECT_EQ(script_.Messages().size(), shown) << testing::PrintToString(script_.Texts());
    for (const fs::path& table : tables) EXPECT_EQ(WindowsOn(table), 0) << table;
    EXPECT_EQ(OutputWindowsOf("OUT1"), 0);
    EXPECT_EQ(OutputWindowsOf("OUT2"), 1);
    EXPECT_FALSE(fs::exists(out1)) << "nothing of the output is left in its folder";
    fwtest::RunIdle();
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "output_deleted_windows").isEmpty());
}

// Output > Output Graphics on OUT1 with a program folder that lacks the contouring link: the
// preparation of the output and the noise probe of its window both ask for the link, and the
// command says once that it did not load. In a process of its own, where no test loaded the
// link before; the process ends with the number of times it was said.
TEST_F(OutputMenu, AContouringLinkThatDoesNotLoadIsReportedOnceByTheCommand) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            fs::remove(apptest::UseLinkedProgramFolder(app_.Home()) / "libzontralk.so");
            OpenOut1Graphics();
            int said = 0;
            for (const auto& m : script_.Messages())
                said += m.text == "Zontra DLL did not load, error code = 1" ? 1 : 0;
            std::fprintf(stderr, "shown: %s\n", testing::PrintToString(script_.Texts()).c_str());
            std::_Exit(HasFailure() ? 100 : said);
        },
        ::testing::ExitedWithCode(1), "");
}

// OUT1 as the demo run leaves it, its contours exported as shapefiles into a folder of its
// own, with a file of the analyst's beside them. Deleting the output asks about that file, and
// says once that the folder stays, with the shapefiles as they were.
TEST_F(OutputMenu, DeletingAnOutputWithItsExportsFolderAsksAboutTheAnalystsFileAndWarnsOnce) {
    ASSERT_NO_FATAL_FAILURE(OpenOut1Graphics());
    const fs::path out1 = Study() / "OUT1";
    const fs::path shapefiles = out1 / "shapefiles";
    script_.OnDialog([&](CDialog& d) {
        fwtest::Type(&d, 2225, (shapefiles.string() + "/").c_str());
        fwtest::Click(&d, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(graph::output::ID_OUTPUT_EXPORT_SHAPEFILE));
    child_->SendMessage(WM_CLOSE);
    ASSERT_TRUE(fs::exists(shapefiles / "Noise-Contours.shp"))
        << testing::PrintToString(script_.Texts());
    const auto exported = apx::testing::readFilesBelow(shapefiles);
    std::ofstream(out1 / "notes.txt") << "the analyst's";
    const std::size_t before = script_.Messages().size();

    EXPECT_EQ(DeleteOut1KeepingAFile(),
              std::vector<std::string>{"Do you want to delete the file " +
                                       (out1 / "notes.txt").string() + "?"});
    std::vector<std::string> shown;
    for (std::size_t i = before; i < script_.Messages().size(); ++i)
        shown.push_back(script_.Messages()[i].caption + "|" + script_.Messages()[i].text);
    EXPECT_EQ(shown, std::vector<std::string>{
                         "Warning - Output Setup|Please note: the directory contains one or more "
                         "files. (" +
                         out1.string() + ")"});
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(out1)) left.insert(entry.path().filename());
    EXPECT_EQ(left, (std::set<std::string>{"notes.txt", "shapefiles"}));
    EXPECT_EQ(apx::testing::readFilesBelow(shapefiles), exported);
}

// The demo's contours of 55 to 85 dB around the runways, each level filled in its colour and
// labelled, with the runways, the tracks and the axes: the README's picture of the window
// (build/testtmp/output_window_demo.png).
TEST_F(OutputMenu, TheDemoContoursShowInTheOutputWindow) {
    // A canvas pixel of 0.0125 nmi: x from -10 to 10, y from -7.5 to 7.5.
    ASSERT_NO_FATAL_FAILURE(OpenOut1Graphics({-7.5, 7.5, -10, 10}, 0, 0));
    child_->MoveWindow(0, 0, 1016, 636);
    QCoreApplication::sendPostedEvents();
    view_->GetOptions().itemEnable[24] = 1;  // the levels' labels
    // The contours reach from about 3.5 nmi west of the origin to 6.5 east.
    CentreOn({1.5F, -0.2F});
    view_->OnUpdateBackground();
    const QImage shown = view_->RenderToImage();
    const auto ink = [&](int item) { return ItemInk(shown, item); };
    EXPECT_GT(ink(25), 20000) << "55 dB, across the window";
    for (int level = 1; level < 4; ++level)
        EXPECT_GT(ink(25 + level), 20) << 55 + 5 * level << " dB";
    EXPECT_GT(ink(24), 20) << "labels";
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "output_window_demo").isEmpty());
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

// Area Contour Coverage reads the study's boundary file by its lines' first characters: a
// square of 2 nmi about the runway's east end gets, level by level, the share of it that the
// level's contours cover, as sampling the square against the contours finds it.
TEST_F(OutputMenu, AreaContourCoverageTakesEachLevelsShareOfTheBoundary) {
    RunScenario();
    ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
    MarkRun();
    ASSERT_NO_FATAL_FAILURE(UseBoundarySquare());
    const double west = kWest, south = kSouth, side = kSide;

    script_.OnDialog([](CDialog& d) {
        fwtest::ClickRow(&d, IDC_SELECT_LIST, 0);
        fwtest::Click(&d, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_OUTPUT_AREA_COVERAGE));
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
    const fs::path out1 = Study() / "OUT1";
    for (const char* file : {"conr_pts.dbf", "pop_conr.dbf", "pct_area.dbf"})
        EXPECT_TRUE(fs::exists(out1 / file)) << file;
    const auto rows = ReadTable(out1 / "pct_area.dbf");
    ASSERT_EQ(rows.size(), 7u) << "55 to 85 by 5";

    // The share of sample points inside a level's rings (even-odd over all its pieces).
    namespace go = graph::output;
    go::ContourFileReader file(go::kNoisePieceBytes);
    ASSERT_TRUE(file.Open(out1 / "_apx.bin") && file.SeekLevels());
    for (const auto& row : rows) {
        go::ContourFileLevel level;
        ASSERT_TRUE(file.ReadLevel(level));
        std::vector<std::vector<go::ContourFilePoint>> rings;
        for (int p = 0; p < level.pieceCount; ++p) {
            go::ContourFilePiece piece;
            ASSERT_TRUE(file.ReadPiece(piece) && file.ReadPoints(piece, rings.emplace_back()));
        }
        constexpr int kSamples = 200;
        int inside = 0;
        for (int i = 0; i < kSamples; ++i)
            for (int j = 0; j < kSamples; ++j) {
                const double x = west + side * (i + 0.5) / kSamples,
                             y = south + side * (j + 0.5) / kSamples;
                bool in = false;
                for (const auto& ring : rings)
                    for (std::size_t k = 0, m = ring.size() - 1; k < ring.size(); m = k++)
                        if ((ring[k].y > y) != (ring[m].y > y) &&
                            x < ring[k].x + (ring[m].x - ring[k].x) * (y - ring[k].y) /
                                                (ring[m].y - ring[k].y))
                            in = !in;
                inside += in ? 1 : 0;
            }
        EXPECT_DOUBLE_EQ(std::atof(row[0].c_str()), level.value);
        EXPECT_EQ(row[2], "Y") << "the square lies inside the contour grid";
        EXPECT_NEAR(std::atof(row[3].c_str()), 100.0 * inside / (kSamples * kSamples), 1.0)
            << row[0];
    }
}

// An output that cannot be prepared until the user does something first says what, in one
// box, and opens no window: its scenario has not run, or a scenario it combines has no
// output of its own yet.
TEST_F(OutputMenu, AnOutputThatCannotBePreparedSaysWhyOnceAndOpensNoWindow) {
    // SCEN1 carries no run date: its noise counts as not computed.
    AddScenario("SCEN2", "DNL", {{"CASE1", 100.0, 1.0}});
    WriteTable(Study() / "output.dbf", "output.dbf",
               {OutputCells("OUT1", "S", "SCEN1", "-NONE-", 55, 85, 5),
                OutputCells("DIFF 1-2", "D", "SCEN1", "SCEN2", 55, 85, 5)});
    for (const char* output : {"OUT1", "DIFF 1-2"}) fs::create_directories(Study() / output);
    ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
    const struct {
        const char* output;
        const char* box;
    } cases[] = {
        {"OUT1", "Run noise computations for SCEN1"},
        {"DIFF 1-2", "Please create output for Case 'SCEN2' before doing Output 'DIFF 1-2'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const std::size_t before = script_.Messages().size();
        ASSERT_NO_FATAL_FAILURE(ChooseOutputGraphics(c.output));
        ASSERT_EQ(script_.Messages().size(), before + 1) << testing::PrintToString(script_.Texts());
        EXPECT_EQ(script_.Messages().back().text, c.box);
        EXPECT_EQ(app_.MainFrame()->MDIGetActive(), nullptr) << "no window";
        EXPECT_TRUE(app_.MainFrame()->GetMdiArea()->subWindowList().isEmpty());
    }
    EXPECT_EQ(gContouring.computed, 0);
    EXPECT_FALSE(fs::exists(Study() / "output.bin"));
    EXPECT_FALSE(fs::exists(Study() / "DIFF 1-2" / "zontra.grd"));
}

// A Difference output reads SCEN1 less SCEN2 under the cursor, and holds it in its grid file,
// however often it is opened: contoured again only when its grid is not the combination or
// a scenario ran again. The output of its second scenario, never opened, is prepared on
// the way.
TEST_F(OutputMenu, ADifferenceOutputShowsTheDifferenceEveryTimeItIsOpened) {
    ASSERT_NO_FATAL_FAILURE(TwoScenariosAndTheirDifference());
    for (const char* output : {"OUT1", "DIFF 1-2"}) ASSERT_NO_FATAL_FAILURE(ShowWindowAs(output));
    ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
    MarkRun("SCEN1");
    MarkRun("SCEN2");
    const fs::path diff = Study() / "DIFF 1-2";
    // The third time over SCEN1's grid, as an earlier preparation left it in the output.
    const int contoured[] = {3, 3, 4};
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        if (opening == 3)
            fs::copy_file(Study() / "OUT1" / "zontra.grd", diff / "zontra.grd",
                          fs::copy_options::overwrite_existing);
        ASSERT_NO_FATAL_FAILURE(OpenSizedGraphics("DIFF 1-2"));
        EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
        const std::vector<float> values = GridValues(diff / "zontra.grd");
        ASSERT_FALSE(values.empty());
        for (float v : values) ASSERT_NEAR(v, 6.0F, 1e-3F);
        EXPECT_EQ(NoiseAt({0.3F, 0}), "DNL 6.0");
        EXPECT_EQ(NoiseAt({1, -2}), "DNL 6.0");
        EXPECT_EQ(gContouring.computed, contoured[opening - 1])
            << "OUT1, OUT2 and DIFF 1-2 contoured once";
        EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "difference_output").isEmpty());
        child_->SendMessage(WM_CLOSE);
    }
    EXPECT_TRUE(fs::exists(Study() / "OUT2" / "zontra.grd"));

    // SCEN2 run again, 9 dB below SCEN1 now: its output and the difference follow.
    const fs::path scen2 = Study() / "SCEN2";
    ASSERT_NO_FATAL_FAILURE(
        WriteLowered(scen2 / "level.grd", scen2 / "BASE_CASE1_zontra.grd", 9.0F));
    fs::last_write_time(scen2 / "CASE1" / "grid", fs::file_time_type::clock::now());
    ASSERT_NO_FATAL_FAILURE(OpenSizedGraphics("DIFF 1-2"));
    EXPECT_EQ(gContouring.computed, 6) << "OUT2 and DIFF 1-2 contoured again";
    EXPECT_EQ(NoiseAt({0.3F, 0}), "DNL 9.0");
    for (float v : GridValues(diff / "zontra.grd")) ASSERT_NEAR(v, 9.0F, 1e-3F);
    child_->SendMessage(WM_CLOSE);

    // SCEN1's own level there is far above the difference.
    ASSERT_NO_FATAL_FAILURE(OpenSizedGraphics("OUT1"));
    const std::string level = NoiseAt({0.3F, 0});
    ASSERT_EQ(level.rfind("DNL ", 0), 0u) << level;
    EXPECT_GT(std::atof(level.c_str() + 4), 55.0) << level;
}

// The demo's straight vector tracks, the helipad's among them, exported from the window as
// shapefile, MIF and DXF lie where the window draws them: the same points in all three, in
// the order they are flown (an approach ends at its runway or pad).
TEST_F(OutputMenu, ExportedTracksLieWhereTheWindowDrawsThem) {
    namespace go = graph::output;
    ASSERT_NO_FATAL_FAILURE(OpenOut1Graphics());
    go::OutputOptions& options = view_->GetOptions();
    options.itemWidth[go::kExportTrackSwitchItem] = 1;
    for (int item = kItemDepVectorTrack; item <= kItemTaxVectorTrack; ++item)
        options.itemEnable[static_cast<std::size_t>(item)] = 1;

    // The window's own walk of each track, at 1e-6 nmi.
    constexpr double kScale = 1e6;
    const graph::ScreenOfWorld toScreen = [](FPOINT p) {
        return CPoint(static_cast<int>(std::lround(p.x * kScale)),
                      static_cast<int>(std::lround(-p.y * kScale)));
    };
    const graph::ScreenOfLength toLength = [](FSIZE s) {
        return CSize(static_cast<int>(s.cx * kScale), static_cast<int>(s.cy * kScale));
    };
    struct Drawn {
        std::string operation, end, id;
        std::vector<std::array<double, 2>> points;  // nmi, north up, in flown order
    };
    const char* const kOperations[] = {"Dep", "App", "Tgo", "Tax"};
    std::vector<Drawn> drawn;
    CImageDC image(96, 96, CRect(0, 0, 1, 1));
    for (const auto& track : view_->GetTracks()) {
        if (track->IsPointsTrack() || track->m_strTrackId == "S") continue;
        bool straight = true;
        for (int i = 0; i < track->GetLegCount(); ++i)
            straight = straight && track->GetLeg(i)->m_nKind == CSegVector::kStraight;
        if (!straight) continue;
        FPOINT start;
        float heading = 0;
        ASSERT_TRUE(
            graph::GetVectorTrackStart(track.get(), &view_->GetRunways(), &start, &heading));
        graph::GetHelipadHeading(track.get(), &view_->GetRunways(), &heading);
        const bool approach = track->m_nItem == kItemAppVectorTrack;
        // The exports start 27's approaches at its threshold, displaced by 500 ft, which the
        // window's runway records do not carry.
        if (approach && track->m_strRunwayId == "27") continue;
        Drawn d{kOperations[track->m_nItem - kItemDepVectorTrack],
                track->m_strRunwayId.str(),
                track->m_strTrackId.str(),
                {}};
        const auto world = [&](CPoint p) {
            return std::array<double, 2>{p.x / kScale, p.y / kScale};
        };
        ASSERT_TRUE(graph::DrawVectorLegs(&image.DC(), *track, start, heading, approach, toScreen,
                                          toLength, [&](const graph::VectorLegStep& leg) {
                                              if (d.points.empty())
                                                  d.points.push_back(world(leg.from));
                                              d.points.push_back(world(leg.to));
                                          }));
        if (approach) std::reverse(d.points.begin(), d.points.end());
        drawn.push_back(d);
    }
    const auto has = [&](const char* op, const char* end) {
        return std::any_of(drawn.begin(), drawn.end(),
                           [&](const Drawn& d) { return d.operation == op && d.end == end; });
    };
    ASSERT_TRUE(has("App", "H1") && has("Dep", "H1") && has("App", "09") && has("Dep", "27"))
        << drawn.size();

    const fs::path dest = Study() / "exports";
    fs::create_directories(dest);
    const auto exportWith = [&](UINT command, const char* units, const fs::path& path) {
        script_.OnDialog([&](CDialog& d) {
            if (units != nullptr) fwtest::Select(&d, 2306, units);
            fwtest::Type(&d, 2225, path.c_str());
            fwtest::Click(&d, IDOK);
        });
        ASSERT_TRUE(fwtest::SendCommand(command));
    };
    exportWith(go::ID_OUTPUT_EXPORT_SHAPEFILE, "feet", dest.string() + "/");
    exportWith(go::ID_OUTPUT_EXPORT_MIF, nullptr, dest.string() + "/");
    exportWith(go::ID_OUTPUT_EXPORT_DXF, "feet", dest / "tracks.dxf");
    namespace gt = graph::output::testing;
    const gt::OgrLayerProbe shapes = gt::ProbeShapefile(dest / "Flight-Tracks");
    ASSERT_TRUE(shapes.opened) << shapes.lastError;
    const auto mif = gt::ProbeVectorFile(dest / "Flight-Tracks.mif", "MapInfo File");
    ASSERT_EQ(mif.size(), 1u);
    const auto dxf = gt::ProbeVectorFile(dest / "tracks.dxf", "DXF");
    ASSERT_EQ(dxf.size(), 1u);

    constexpr double kFeetPerNmi = 1852 / 0.3048;
    apx::core::ApxMap map;  // the demo's study map
    map.SetOrigin(39.75, -98.5, false);
    // The first points exported, a backbone's before its sub-tracks', against the drawn ones.
    const auto same = [](const std::vector<std::array<double, 2>>& got,
                         const std::vector<std::array<double, 2>>& want, double tolerance) {
        if (got.size() < want.size()) return false;
        for (std::size_t i = 0; i < want.size(); ++i)
            if (std::fabs(got[i][0] - want[i][0]) > tolerance ||
                std::fabs(got[i][1] - want[i][1]) > tolerance)
                return false;
        return true;
    };
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(d.operation + " " + d.end + " " + d.id);
        std::vector<std::array<double, 2>> feet, degrees;
        for (const auto& p : d.points) {
            feet.push_back({p[0] * kFeetPerNmi, p[1] * kFeetPerNmi});
            double lat = 0, lon = 0;
            ASSERT_TRUE(map.XYToLatLong(p[0], p[1], &lat, &lon, false));
            degrees.push_back({lon, lat});
        }
        int inShapes = 0, inMif = 0, inDxf = 0;
        for (const auto& f : shapes.features)
            if (f.fields.size() == 3 && f.fields[0] == d.operation && f.fields[1] == d.end &&
                f.fields[2] == d.id) {
                ++inShapes;
                EXPECT_TRUE(same(f.vertices, feet, 0.1))
                    << testing::PrintToString(f.vertices) << " drawn "
                    << testing::PrintToString(feet);
            }
        for (const auto& f : mif[0].features)
            if (!f.fields.empty() && f.fields[0] == d.operation + "_" + d.end + "_" + d.id) {
                ++inMif;
                EXPECT_TRUE(same(f.vertices, degrees, 2e-6))
                    << testing::PrintToString(f.vertices) << " drawn "
                    << testing::PrintToString(degrees);
            }
        std::string layer = "TRACK_V_" + d.operation + "_" + d.end;
        std::transform(layer.begin(), layer.end(), layer.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        for (const auto& f : dxf[0].features)
            if (dxf[0].Field(f, "Layer") == layer && f.vertices.size() == feet.size() &&
                same(f.vertices, feet, 0.1))
                ++inDxf;
        EXPECT_EQ(inShapes, 1);
        EXPECT_EQ(inMif, 1);
        EXPECT_EQ(inDxf, 1) << layer;
    }
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "output_graphics_tracks").isEmpty());
}

// A new output's window shows the study origin in the middle of its client area, its
// contours around it: as it opens, maximised, tiled beside a form and cascaded. Cascade
// gives every window back the size it opened with.
TEST_F(OutputMenu, TheOutputWindowShowsTheOriginInItsMiddleOpenedMaximisedTiledAndCascaded) {
    RunScenario();
    ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
    MarkRun();
    ASSERT_FALSE(fs::exists(Study() / "OUT1" / graph::output::kOutputOptName)) << "a new output";
    ASSERT_NO_FATAL_FAILURE(OpenOutputGraphics("OUT1"));
    const auto centred = [](QPoint d) { return std::abs(d.x()) <= 1 && std::abs(d.y()) <= 1; };
    const auto offText = [](QPoint d) {
        return std::to_string(d.x()) + ", " + std::to_string(d.y());
    };

    QPoint off = OriginOffCentre();
    EXPECT_TRUE(centred(off)) << "opened: " << offText(off);
    EXPECT_GT(ShownContourInk(), 100) << "the contours around the origin";
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "output_window_opened").isEmpty());

    child_->ShowWindow(SW_SHOWMAXIMIZED);
    off = OriginOffCentre();
    EXPECT_TRUE(centred(off)) << "maximised: " << offText(off);
    EXPECT_GT(ShownContourInk(), 100);
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "output_window_maximised").isEmpty());
    child_->ShowWindow(SW_RESTORE);

    // A form opens beside it; Tile gives each a tile.
    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_CASES));
    CMDIChildWnd* form = app_.MainFrame()->MDIGetActive();
    ASSERT_NE(form, child_);
    ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_TILE_HORZ));
    off = OriginOffCentre();
    EXPECT_TRUE(centred(off)) << "tiled: " << offText(off);
    EXPECT_GT(ShownContourInk(), 100) << "the output's tile is drawn";
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "output_window_tiled").isEmpty());

    ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_CASCADE));
    QCoreApplication::processEvents();
    for (CMDIChildWnd* frame : {child_, form}) {
        const QSize size = frame->GetWidget()->size();
        EXPECT_EQ(size, frame->OpenSize()) << size.width() << " x " << size.height();
    }
    CRect client;
    view_->GetClientRect(&client);
    EXPECT_GT(client.Height(), 200) << "more than a title bar";
    off = OriginOffCentre();
    EXPECT_TRUE(centred(off)) << "cascaded: " << offText(off);
    EXPECT_GT(ShownContourInk(), 100);
    EXPECT_NE(child_->GetWidget()->pos(), form->GetWidget()->pos());
    EXPECT_TRUE(fwtest::IsInsideMdiArea(*child_));
    app_.MainFrame()->MDIActivate(child_);
    fwtest::RunIdle();
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "output_window_cascaded").isEmpty());
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

// An output added in the program and not yet saved shows the noise under the cursor: the
// probe reads the output's row as the program holds it.
TEST_F(OutputMenu, ANewOutputShowsTheNoiseAtTheCursorBeforeTheStudyIsSaved) {
    RunScenario();
    ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
    MarkRun();
    ASSERT_NO_FATAL_FAILURE(CommitOut2());
    ASSERT_NO_FATAL_FAILURE(OpenOutputGraphics("OUT2"));
    ASSERT_TRUE(fs::exists(Study() / "OUT2" / "zontra.grd"))
        << testing::PrintToString(script_.Texts());
    const auto onDisk = ReadTable(Study() / "output.dbf");
    EXPECT_TRUE(std::none_of(onDisk.begin(), onDisk.end(), [](const auto& r) {
        return r[0] == "OUT2";
    })) << "the study is not saved";

    fwtest::MouseMove(*view_, graphtest::ClientOf(*view_, {0.3F, 0}));
    fwtest::RunIdle();
    const std::string noise = fwtest::PaneText(33018).str();
    ASSERT_EQ(noise.rfind("DNL ", 0), 0u) << "\"" << noise << "\"";
    EXPECT_GT(std::atof(noise.c_str() + 4), 55.0) << noise;
    EXPECT_FALSE(fwtest::IsEnabled(ID_FILE_SAVE_STUDY))
        << "greyed while the output window is active";
}

// Cascade over six windows, one of them Standard Grids, which opens as large as the area:
// every title bar shows, the later windows made smaller to fit from their place.
TEST_F(OutputMenu, CascadeLeavesEveryTitleBarShowingWithAWindowAsLargeAsTheArea) {
    // The copy of the case's standard grid that run control keeps: seven by seven points.
    std::vector<Row> grid;
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= 7; ++j) {
            Row row(25, 0.0);
            row[0] = std::string("STD1");
            row[1] = static_cast<double>(i);
            row[2] = static_cast<double>(j);
            row[8] = 60.0;
            grid.push_back(row);
        }
    WriteTable(Study() / "SCEN1" / "BASE_CASE1_grid_std.dbf", "grid_std.dbf", grid);
    ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
    QMdiArea& mdi = *app_.MainFrame()->GetMdiArea();
    for (UINT id : {ID_SETUP_CASES, ID_SETUP_NOISE_METRICS, ID_OUTPUT_STANDARD_GRIDS,
                    ID_TRACKS_RUNWAYS, ID_TRACKS_INPUT_GRAPHICS, ID_OUTPUT_SETUP}) {
        if (id == ID_OUTPUT_STANDARD_GRIDS)
            script_.OnDialog([](CDialog& d) {
                fwtest::ClickRow(&d, IDC_SELECT_LIST, 0);
                fwtest::Click(&d, IDOK);
            });
        ASSERT_TRUE(fwtest::SendCommand(id)) << id;
        QCoreApplication::sendPostedEvents();
    }
    ASSERT_EQ(mdi.subWindowList().size(), 6) << testing::PrintToString(script_.Texts());
    CMDIChildWnd* grids = nullptr;
    for (QMdiSubWindow* sub : mdi.subWindowList())
        if (sub->windowTitle().contains("SCEN1"))
            grids = dynamic_cast<CMDIChildWnd*>(CWnd::FromWidget(sub));
    ASSERT_NE(grids, nullptr);
    ASSERT_EQ(grids->OpenSize().width(), mdi.viewport()->width()) << "opened as wide as the area";

    ASSERT_TRUE(fwtest::SendCommand(ID_WINDOW_CASCADE));
    QCoreApplication::processEvents();
    fwtest::RunIdle();
    for (QMdiSubWindow* sub : mdi.subWindowList()) {
        CWnd& frame = *CWnd::FromWidget(sub);
        EXPECT_GE(fwtest::ShownTitleBarWidth(frame), 100) << sub->windowTitle().toStdString();
    }
    EXPECT_LT(grids->GetWidget()->width(), mdi.viewport()->width()) << "smaller from its place";
    EXPECT_EQ(mdi.activeSubWindow()->windowTitle(), "Output Setup") << "the active one on top";
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "cascaded_six_windows").isEmpty());
}

// An output committed in Output Setup and not yet saved exports its standard grid with its
// scenario's values, as shapefile and as MIF/MID: the export reads the output's row as the
// program holds it. Before Output > Standard Grids has made the scenario's table, the warning
// names the table, the metric, the case and what makes the table.
TEST_F(OutputMenu, AnOutputNotYetSavedExportsItsGridValues) {
    RunScenario();
    // The copy of the case's standard-grid results that run control keeps for Standard Grids.
    const fs::path scen1 = Study() / "SCEN1";
    fs::copy_file(scen1 / "CASE1" / "grid_std.dbf", scen1 / "BASE_CASE1_grid_std.dbf");
    ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
    MarkRun();
    ASSERT_NO_FATAL_FAILURE(CommitOut2());
    ASSERT_NO_FATAL_FAILURE(OpenOutputGraphics("OUT2"));
    graph::output::OutputOptions& options = view_->GetOptions();
    options.itemEnable.fill(0);
    options.itemEnable[graph::output::OITEM_GRID] = 1;
    options.gridNames = {"STD1"};
    // The track kinds shown (kept in item 22's colour and width) stay on: the flight tracks
    // go out beside the grid points.
    const auto exportTo = [&](UINT command, const fs::path& folder) {
        fs::create_directories(folder);
        script_.OnDialog([folder](CDialog& d) {
            fwtest::Type(&d, 2225, (folder.string() + "/").c_str());
            fwtest::Click(&d, IDOK);
        });
        const std::size_t before = script_.Messages().size();
        EXPECT_TRUE(fwtest::SendCommand(command));
        std::vector<std::string> said;
        for (std::size_t m = before; m < script_.Messages().size(); ++m)
            said.push_back(script_.Messages()[m].caption + "|" + script_.Messages()[m].text);
        return said;
    };

    EXPECT_EQ(exportTo(graph::output::ID_OUTPUT_EXPORT_SHAPEFILE, Study() / "before"),
              (std::vector<std::string>{
                  "Warning|Unable to open '" + (scen1 / "grid_std.dbf").string() +
                      "'. 'DNL' metric values will not be displayed at Detailed or Standard grid "
                      "points in the exported files. Output > Standard Grids makes this file for "
                      "case 'SCEN1'.",
                  "Message|Finished exporting to shapefiles\nWritten to " +
                      (Study() / "before").string() + "/:\nFlight-Tracks\nGrid-Points"}));

    // Output > Standard Grids on SCEN1.
    apx::app::FrameOperations::Current().AnnualizeScenarioOutput("SCEN1", IDR_GRID_STD_TEMPLATE);
    const auto results = ReadTable(scen1 / "grid_std.dbf");
    ASSERT_EQ(results.size(), 7u * 7u);
    EXPECT_EQ(exportTo(graph::output::ID_OUTPUT_EXPORT_SHAPEFILE, Study() / "shapes"),
              (std::vector<std::string>{"Message|Finished exporting to shapefiles\nWritten to " +
                                        (Study() / "shapes").string() +
                                        "/:\nFlight-Tracks\nGrid-Points"}));
    EXPECT_EQ(
        exportTo(graph::output::ID_OUTPUT_EXPORT_MIF, Study() / "maps"),
        (std::vector<std::string>{"Message|Finished exporting to MIF/MID files\nWritten to " +
                                  (Study() / "maps").string() + "/:\nFlight-Tracks\nGrid-Points"}));

    // Each shapefile point carries the value of the table's row at its place.
    std::map<std::string, double> byPlace;  // "x y" (nmi) of each point: its value
    std::multiset<std::string> shown;       // the values as the MapInfo rows show them
    for (const auto& point : results) {
        byPlace[point[3] + " " + point[4]] = std::atof(point[8].c_str());
        char text[32];
        std::snprintf(text, sizeof text, "%3.1fDNL", std::atof(point[8].c_str()));
        shown.insert(text);
    }
    apx::core::ApxMap map;
    map.SetOrigin(39.75, -98.5, false);
    const auto points = graph::output::testing::ProbeShapefile(Study() / "shapes" / "Grid-Points");
    ASSERT_TRUE(points.opened) << points.lastError;
    ASSERT_EQ(points.features.size(), results.size());
    for (const auto& point : points.features) {
        double x = 0, y = 0;
        ASSERT_TRUE(map.LatLongToXY(point.firstY, point.firstX, &x, &y, false));
        char place[64];
        std::snprintf(place, sizeof place, "%.4f %.4f", x, y);
        ASSERT_EQ(byPlace.count(place), 1u) << place;
        char label[64];
        std::snprintf(label, sizeof label, "Grid_STD1_%3.1fDNL", byPlace[place]);
        EXPECT_EQ(point.fields[0], label);
    }
    std::multiset<std::string> rows;
    std::ifstream mid(Study() / "maps" / "Grid-Points.mid");
    for (std::string line; std::getline(mid, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto at = line.find("_Point_");
        if (at == std::string::npos) continue;
        rows.insert(line.substr(line.find('_', at + 7) + 1));
    }
    EXPECT_EQ(rows, shown);
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "unsaved_output_export").isEmpty());
}

// Printed with the dialogs' own choices, the output's window and then the run input report
// each make a PDF of their own, named and titled after the job, beside the output and the
// report; the preview shows the job's title. A PDF that exists is replaced only after Yes.
TEST_F(OutputMenu, EachPrintJobMakesAPdfOfItsOwnAndReplacesOneOnlyAfterYes) {
    RunScenario();
    ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
    MarkRun();
    ASSERT_NO_FATAL_FAILURE(OpenOutputGraphics("OUT1"));
    // No printer to print on: a job makes a PDF file.
    QPrinter& printer = AfxGetPrinter();
    printer.setPrinterName(QString());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString());
    std::vector<std::string> named;
    auto previous = AfxSetPrintDialogRunner([&named](QPrinter& p, CPrintInfo&) {
        named.push_back(p.outputFileName().toStdString());
        return TRUE;
    });
    const fs::path outputPdf = Study() / "OUT1" / "Output - OUT1.pdf";
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_PRINT));
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0], outputPdf.string()) << "the dialog names the job's file";
    ASSERT_TRUE(fs::exists(outputPdf));
    EXPECT_EQ(apptest::PdfTitle(outputPdf), "Output - [OUT1]");
    std::string previewTitle;
    auto previousHook = AfxSetPreviewHook([&previewTitle](QWidget* preview) {
        previewTitle = preview->windowTitle().toStdString();
        preview->close();
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(previewTitle, "Output - [OUT1] - Print Preview");

    // The run input report of SCEN1, printed with its own print dialog's defaults.
    const std::string outputBytes = ReadBytes(outputPdf);
    script_.Answer(IDYES);
    script_.OnDialog([](CDialog& d) {
        fwtest::ClickRow(&d, IDC_SELECT_LIST, 0);
        fwtest::Click(&d, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_OUTPUT_RUN_INPUT_REPORT));
    CString printerLine;
    script_.OnDialog([&printerLine](CDialog& d) {
        d.GetDlgItemText(IDC_PRINTER_NAME, printerLine);
        EXPECT_FALSE(fwtest::SavePng(d, "report_print_dialog").isEmpty());
        fwtest::Click(&d, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_PRINT));
    const fs::path reportPdf = Study() / "SCEN1" / "Scenario Run Input Report - SCEN1.pdf";
    ASSERT_TRUE(fs::exists(reportPdf)) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(apptest::PdfTitle(reportPdf), "Scenario Run Input Report - [SCEN1]");
    EXPECT_TRUE(printerLine.str().ends_with("SCEN1.pdf"))
        << "the dialog names the file: " << printerLine.str();
    EXPECT_EQ(ReadBytes(outputPdf), outputBytes) << "the output's PDF is not printed over";

    // The output's window printed again: its file exists.
    app_.MainFrame()->MDIActivate(child_);
    const std::size_t shown = script_.Messages().size();
    script_.Answer(IDNO);
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_PRINT));
    ASSERT_EQ(script_.Messages().size(), shown + 1);
    EXPECT_EQ(script_.Messages().back().text,
              outputPdf.string() + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(ReadBytes(outputPdf), outputBytes) << "No keeps the file";
    fs::last_write_time(outputPdf, fs::file_time_type::clock::now() - std::chrono::hours(1));
    const auto old = fs::last_write_time(outputPdf);
    script_.Answer(IDYES);
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_PRINT));
    EXPECT_GT(fs::last_write_time(outputPdf), old) << "Yes replaces it";

    AfxSetPreviewHook(std::move(previousHook));
    AfxSetPrintDialogRunner(std::move(previous));
    printer.setOutputFileName(QString());
}

// The status bar keeps no text of a window that is gone or of a state that has passed: a
// saved record is no longer "Modified", no record pane outlives its form, no "Reading ..."
// outlives the reading. Closing the study closes the windows of its results.
TEST_F(OutputMenu, TheStatusBarKeepsNoStaleTextAndClosingTheStudyClosesItsResultWindows) {
    RunScenario();
    fs::copy_file(Study() / "SCEN1" / "CASE1" / "grid_std.dbf",
                  Study() / "SCEN1" / "BASE_CASE1_grid_std.dbf");
    ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
    MarkRun();
    ASSERT_TRUE(fwtest::SendCommand(ID_OUTPUT_SETUP));
    CMDIChildWnd* form = app_.MainFrame()->MDIGetActive();
    ASSERT_NE(form, nullptr);
    auto row = Out1();
    ASSERT_NE(row, nullptr);
    row->repeat = 'Y';
    ASSERT_EQ(Outputs()->UpdateRecord(nullptr, row.get(), TRUE, TRUE), 0u);
    fwtest::RunIdle();
    EXPECT_STREQ(fwtest::PaneText(33018), "Modified");
    EXPECT_STREQ(fwtest::PaneText(33020), "1 of 1  Records");
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_SAVE_STUDY));
    fwtest::RunIdle();
    EXPECT_STREQ(fwtest::PaneText(33018), "") << "saved";
    EXPECT_STREQ(fwtest::PaneText(33020), "1 of 1  Records");
    form->SendMessage(WM_CLOSE);
    ASSERT_EQ(app_.MainFrame()->MDIGetActive(), nullptr);
    fwtest::RunIdle();
    for (UINT pane : {33018u, 33019u, 33020u})
        EXPECT_STREQ(fwtest::PaneText(pane), "") << pane << " with no window";

    // A result table read into its window, and the output's graphics.
    script_.OnDialog([](CDialog& d) {
        fwtest::ClickRow(&d, IDC_SELECT_LIST, 0);
        fwtest::Click(&d, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_OUTPUT_STANDARD_GRIDS));
    ASSERT_NE(app_.MainFrame()->MDIGetActive(), nullptr) << testing::PrintToString(script_.Texts());
    fwtest::RunIdle();
    EXPECT_STREQ(fwtest::PaneText(ID_SEPARATOR), "APX 7.0")
        << "the idle text once the table is read";
    ASSERT_NO_FATAL_FAILURE(OpenOutputGraphics("OUT1"));
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "study_result_windows").isEmpty());

    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_CLOSE_STUDY));
    EXPECT_EQ(app_.MainFrame()->MDIGetActive(), nullptr);
    EXPECT_TRUE(app_.MainFrame()->GetMdiArea()->subWindowList().isEmpty())
        << "no result window outlives its study";
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

// Layers On/Off hides the noise contours with one redraw, its Cancel leaves every table, and
// the cursor reads the noise grid through the program's own link.
TEST_F(OutputMenu, LayersOnOffHidesTheNoiseContoursAndTheCursorReadsTheNoiseGrid) {
    ASSERT_NO_FATAL_FAILURE(OpenOut1Graphics());
    COutputVw* view = view_;

    // The program's own link answers for the output's grid: inside the 55 dB contour at
    // (0.3, 0) nmi, and less out at (1, -2).
    ASSERT_TRUE(fs::exists(Study() / "OUT1" / "zontra.grd"));
    const auto noiseAt = [view](FPOINT stored) {
        fwtest::MouseMove(*view, graphtest::ClientOf(*view, stored));
        fwtest::RunIdle();
        return fwtest::PaneText(33018).str();
    };
    const std::string inside = noiseAt({0.3F, 0});
    ASSERT_EQ(inside.rfind("DNL ", 0), 0u) << inside;
    EXPECT_GT(std::atof(inside.c_str() + 4), 55.0) << inside;
    const std::string out = noiseAt({1, 2});
    ASSERT_EQ(out.rfind("DNL ", 0), 0u) << out;
    EXPECT_LT(std::atof(out.c_str() + 4), 55.0) << out;

    const auto ink = [view](int item) {
        const QImage shown = view->RenderToImage();
        return graphtest::CountColour(
            shown, shown.rect(),
            graph::GetPaletteColor(static_cast<short>(view->GetOptions().itemColor[item])));
    };
    const int shownInk = ink(25);
    EXPECT_GT(shownInk, 100) << "55 dB";
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "output_layers_before").isEmpty());
    const int updates = view->BackgroundUpdates();
    script_.OnDialog([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(2180), 1u);
        fwtest::Click(&d, 2180);
        EXPECT_FALSE(fwtest::SavePng(d, "output_layers_dialog").isEmpty());
        fwtest::Click(&d, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(32779));
    EXPECT_EQ(view->BackgroundUpdates(), updates + 1) << "redrawn once";
    EXPECT_EQ(view->GetOptions().itemEnable[75], 0);
    EXPECT_LT(ink(25), shownInk / 20) << "the noise contours hidden";
    EXPECT_FALSE(fwtest::SavePng(*app_.MainFrame(), "output_layers_after").isEmpty());

    // Cancel after switching layers and running a layer's dialog leaves every table.
    const graph::output::OutputOptions before = view->GetOptions();
    script_.OnDialog([](CDialog& d) {
        fwtest::Click(&d, 2180);
        fwtest::Click(&d, 2176);
        fwtest::Click(&d, 2181);
        fwtest::Click(&d, IDCANCEL);
    });
    script_.OnDialog([](CDialog& contours) {
        fwtest::Click(&contours, 2120);
        fwtest::Click(&contours, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(32779));
    EXPECT_TRUE(view->GetOptions().SameSavedValues(before));
    EXPECT_EQ(view->BackgroundUpdates(), updates + 1);
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

// Memory running out while the outputs are prepared ends the command with its box.
TEST_F(OutputMenu, RunningOutOfMemoryWhilePreparingEndsTheCommand) {
    struct OutOfMemory : apx::app::FrameOperations {
        std::vector<CString> PrepareOutputGraphics(const std::vector<CString>&, int) override {
            throw std::bad_alloc();
        }
    };
    RunScenario();
    ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
    apx::app::FrameOperations::Set(std::make_unique<OutOfMemory>());
    ContourPoints();
    apx::app::FrameOperations::Set(nullptr);
    ASSERT_EQ(script_.Messages().size(), 1u) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(script_.Messages()[0].text, "Insufficient memory");
    EXPECT_EQ(ActiveRowView(), nullptr) << "no table opens";
}

// The demo output's layers exported as shapefiles open with GDAL/OGR, and its contours
// exported in feet and imported back keep their levels and points.
TEST_F(OutputMenu, TheDemoOutputsLayersExportAsShapefilesAndItsContoursComeBack) {
    namespace go = graph::output;
    RunAndContourOut1();
    ASSERT_FALSE(HasFatalFailure());
    const fs::path out1 = Study() / "OUT1";
    ASSERT_TRUE(fs::exists(out1 / "_apx.bin")) << testing::PrintToString(script_.Texts());
    // The scenario's standard-grid results, as annualizing its one case leaves them.
    fs::copy_file(Study() / "SCEN1" / "CASE1" / "grid_std.dbf", Study() / "SCEN1" / "grid_std.dbf");

    go::ExportSettings settings;
    settings.options.itemEnable.fill(1);
    settings.options.itemColor.fill(3);
    settings.options.itemWidth.fill(1);
    settings.options.gridNames = {"STD1", "CONTOUR"};
    settings.map.SetOrigin(39.75, -98.5, false);
    const fs::path dest = Study() / "export";
    fs::create_directories(dest);
    const fs::path templates = BinDir() / "process" / "census";
    const auto probe = [&](const char* name, GIntBig count) {
        const auto layer = graph::output::testing::ProbeShapefile(dest / name);
        EXPECT_TRUE(layer.opened && layer.errorFree) << name << ": " << layer.lastError;
        EXPECT_EQ(layer.count, count) << name;
        return layer;
    };

    go::ExportLayer contours;
    ASSERT_EQ(go::ReadContourFeatures(out1 / "_apx.bin", contours, settings,
                                      go::OITEM_FIRST_NOISE_LEVEL, go::kNoiseContourExport),
              1);
    go::ContourFileReader file(go::kNoisePieceBytes);
    ASSERT_TRUE(file.Open(out1 / "_apx.bin"));
    ASSERT_GT(file.Header().levelCount, 0);
    ASSERT_TRUE(go::WriteContourShapefile(dest / "Noise-Contours", templates / "shapefile.dbf",
                                          contours, settings));
    probe("Noise-Contours", file.Header().levelCount);

    apx::engines::RwyTrkFile graphics;
    std::string error;
    ASSERT_TRUE(apx::engines::readRwyTrkFile(out1 / "_rwy_trk.bin", graphics, error)) << error;
    go::ExportLayer runways, tracks;
    ASSERT_EQ(go::ReadRunwayTrackFeatures(out1 / "_rwy_trk.bin", runways, tracks, settings), 1);
    ASSERT_EQ(go::ReadTrackSegmentFeatures(Study() / "trk_segs.dbf", tracks), 1);
    ASSERT_TRUE(go::WriteRunwayShapefile(dest / "Airport-Runways", templates / "shapefile.dbf",
                                         runways, settings));
    ASSERT_TRUE(go::WritePolylineShapefile(dest / "Flight-Tracks",
                                           templates / "shapefile.track.dbf", tracks, settings));
    std::set<std::string> trackNames;
    for (const auto& track : graphics.tracks)
        if (track.head.trackId != "S")
            trackNames.insert(track.head.runwayEnd + "~" + track.head.trackId);
    probe("Airport-Runways", static_cast<GIntBig>(graphics.runwayEnds.size()));
    const auto flights = probe("Flight-Tracks", static_cast<GIntBig>(trackNames.size()));
    for (const auto& flight : flights.features) {
        ASSERT_EQ(flight.fields.size(), 3u);
        EXPECT_EQ(trackNames.count(flight.fields[1] + "~" + flight.fields[2]), 1u)
            << flight.fields[1] << flight.fields[2];
        EXPECT_GT(flight.points, 1) << flight.fields[2];
    }

    go::ExportLayer grids, locations;
    ASSERT_EQ(go::ReadGridFeatures(out1, Study(), grids, settings), 1);
    ASSERT_TRUE(go::WritePointSetShapefile(dest / "Grid-Points", templates / "shapefile.dbf", grids,
                                           settings));
    const auto gridLayer = probe("Grid-Points", 7 * 7 + 2 * 2);
    std::map<std::string, std::string> results;  // "x y" of each standard-grid point: its value
    for (const auto& point : ReadTable(Study() / "SCEN1" / "grid_std.dbf"))
        results[point[3] + " " + point[4]] = point[8];
    int valued = 0;
    for (const auto& point : gridLayer.features) {
        const std::string& label = point.fields[0];
        if (label.rfind("Grid_STD1_", 0) != 0) continue;
        ++valued;
        double x = 0, y = 0;
        ASSERT_TRUE(settings.map.LatLongToXY(point.firstY, point.firstX, &x, &y, false));
        char key[64];
        std::snprintf(key, sizeof key, "%.4f %.4f", x, y);
        ASSERT_EQ(results.count(key), 1u) << key;
        char text[64];
        std::snprintf(text, sizeof text, "Grid_STD1_%3.1fDNL", std::atof(results[key].c_str()));
        EXPECT_EQ(label, text);
    }
    EXPECT_EQ(valued, 49);
    ASSERT_EQ(go::ReadLocationFeatures(Study(), locations, settings), 1);
    ASSERT_TRUE(go::WritePointSetShapefile(dest / "Location-Points", templates / "shapefile.dbf",
                                           locations, settings));
    probe("Location-Points", static_cast<GIntBig>(ReadTable(Study() / "loc_pts.dbf").size()));

    // In feet and back.
    settings.units = go::kExportFeet;
    ASSERT_TRUE(go::WriteContourShapefile(dest / "Noise-Contours", templates / "shapefile.dbf",
                                          contours, settings));
    go::ExportLayer imported(false);
    ASSERT_EQ(
        go::ImportContourShapefile(dest / "Noise-Contours", imported, dest / "_apx.bin", "DNL"), 1);
    go::ContourFileReader back(go::kNoisePieceBytes);
    ASSERT_TRUE(back.Open(dest / "_apx.bin") && back.SeekLevels() && file.SeekLevels());
    ASSERT_EQ(back.Header().levelCount, file.Header().levelCount);
    for (int l = 0; l < file.Header().levelCount; ++l) {
        go::ContourFileLevel before, after;
        ASSERT_TRUE(file.ReadLevel(before) && back.ReadLevel(after));
        EXPECT_EQ(after.value, before.value);
        std::vector<go::ContourFilePoint> exported, points;
        for (int p = 0; p < before.pieceCount; ++p) {
            go::ContourFilePiece piece;
            ASSERT_TRUE(file.ReadPiece(piece) && file.ReadPoints(piece, points));
            if (points.size() > 3) exported.insert(exported.end(), points.begin(), points.end());
        }
        for (int p = 0; p < after.pieceCount; ++p) {
            go::ContourFilePiece piece;
            ASSERT_TRUE(back.ReadPiece(piece) && back.ReadPoints(piece, points));
            for (const auto& point : points) {
                double nearest = 1e9;
                for (const auto& e : exported)
                    nearest =
                        std::min(nearest, std::hypot(double(point.x) - e.x, double(point.y) - e.y));
                EXPECT_LT(nearest, 1e-5) << after.value;
            }
        }
    }

    // The exported contours with the second level's name made "nan": refused by name, and the
    // contours imported before kept byte for byte.
    const fs::path dbf = dest / "Noise-Contours.dbf";
    std::string table = ReadBytes(dbf);
    ASSERT_GT(file.Header().levelCount, 1);
    const auto word = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(table[at]) |
                                        (static_cast<unsigned char>(table[at + 1]) << 8));
    };
    const std::size_t second = word(8) + word(10) + 1;  // the first field of row 2
    table.replace(second, 6, "nan   ");
    std::ofstream(dbf, std::ios::binary) << table;
    const std::string before = ReadBytes(dest / "_apx.bin");
    go::ExportLayer refused(false);
    std::string damage;
    EXPECT_EQ(go::ImportContourShapefile(dest / "Noise-Contours", refused, dest / "_apx.bin", "DNL",
                                         &damage),
              0);
    EXPECT_NE(damage.find(dbf.string()), std::string::npos) << damage;
    EXPECT_NE(damage.find("the level 'nan' of row 2 is no number"), std::string::npos) << damage;
    EXPECT_EQ(ReadBytes(dest / "_apx.bin"), before);
}

}  // namespace
}  // namespace outputtest::outputmenutest
