// The display-control dialogs driven as a user would over a view's tables: Contours Width,
// Population Symbols, Census, Terrain, Location Point, Grid and CAD Display Control.
#include <gtest/gtest.h>

#include <QComboBox>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "apx/core/tests/dbf_test_support.h"
#include "apx/import/cad/cad_file.h"
#include "graph/output/cad_grid_dlgs.h"
#include "graph/output/layer_display_dlgs.h"
#include "graph/output/output_options.h"
#include "graph/output/tests/contour_fixture.h"
#include "graph/output/tests/file_bytes.h"
#include "graph/output/width_symbol_dlgs.h"
#include "graph/tracks/color_pattern_dlg.h"
#include "graph/tracks/graph_classes.h"
#include "graph/tracks/graph_view.h"
#include "graph/tracks/track_display_dlg.h"
#include "graph/tracks/track_view.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using graph::output::testing::TestFolder;

// Counts the background redraws it is asked for.
class CRedrawCountingView : public CGraphView {
public:
    // Each ID_GRAPH_UPDATEBACKGROUND command routed to this view adds one here, so a test can
    // check how many redraws a dialog asked for after each step.
    void OnUpdateBackground() { ++redraws; }
    // Starts at zero in every test, because the fixture builds a fresh view each time.
    int redraws = 0;
    DECLARE_MESSAGE_MAP()
};

// Binds the update-background command to the counter. Without this entry the command would not
// reach OnUpdateBackground and every redraw count would stay at zero.
BEGIN_MESSAGE_MAP(CRedrawCountingView, CGraphView)
ON_COMMAND(graph::ID_GRAPH_UPDATEBACKGROUND, OnUpdateBackground)
END_MESSAGE_MAP()

// An output view's tables with their defaults.
class DisplayDialogs : public ::testing::Test {
protected:
    // Registers the graph classes before any dialog is built. It then copies the default item
    // names into the CString array that Tables() hands out. Later edits to names do not flow back
    // into opts.itemName.
    void SetUp() override {
        graph::RegisterGraphClasses();
        std::copy(opts.itemName.begin(), opts.itemName.end(), names.begin());
    }
    // Points the tables at opts and names themselves, not copies, so whatever a dialog writes or
    // restores lands in opts, where the tests read it. The colour array is handed over
    // reinterpreted as 16-bit entries.
    graph::ItemTables Tables() {
        return {reinterpret_cast<std::int16_t*>(opts.itemColor.data()), opts.itemWidth.data(),
                opts.itemStyle.data(), names.data(), opts.itemEnable.data()};
    }

    // Starts at its defaults in each test; the dialogs edit it in place through Tables().
    graph::output::OutputOptions opts;
    // One name per output item. The terrain test overwrites three of them to give its list its
    // rows.
    std::array<CString, graph::output::kOutputItemCount> names;
    CRedrawCountingView view;
    // Holds handlers that run in turn on each modal dialog as it opens. A test that opens a
    // chooser from inside a dialog queues a second handler for it.
    fwtest::Script script;
};

TEST_F(DisplayDialogs,
       ContoursWidthStoresTheSecondLevelsWidthAndStyleAndOnlyFiftyOneLevelsAreEditable) {
    const fs::path dir = TestFolder("graph_display_dlgs");
    // Sixty levels, more than the 51 the dialog stores, so rows 51 to 59 are listed but their
    // edits are dropped.
    std::vector<graph::output::testing::FixtureLevel> levels(60);
    // Level i gets value 40 + i, so row 0 shows "40.0" and row 59 shows "99.0".
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i].value = 40.0F + static_cast<float>(i);
    levels[1].pieces.push_back({false, graph::output::testing::RingPoints(5, 1.0F)});
    graph::output::testing::ContourFileImage(levels, graph::output::kNoisePieceBytes)
        .Save(dir / "_apx.bin");

    CContoursWidthDlg dialog;
    // The trailing separator matters, because the dialog finds _apx.bin under this prefix, as the
    // listed rows show.
    dialog.m_strPrefix = (dir.string() + "/").c_str();
    // Every entry starts at 1 so that any entry the dialog changes stands out against the copy
    // taken below.
    dialog.m_Width.fill(1);
    dialog.m_Style.fill(1);
    const auto widths = dialog.m_Width;
    script.OnDialog([](CDialog& dlg) {
        const Strings rows = fwtest::ListRows(&dlg, 2135);
        ASSERT_EQ(rows.size(), 60u);
        EXPECT_EQ(rows[0], "40.0");
        EXPECT_EQ(rows[59], "99.0");
        // On row 1, width "3" is combo index 2 and style entry 3 is stored as 4; the checks after
        // DoModal bear out both values.
        fwtest::ClickRow(&dlg, 2135, 1);
        fwtest::Select(&dlg, 2142, "3");
        fwtest::ChooseEntry(&dlg, 2099, 3);
        EXPECT_FALSE(fwtest::SavePng(dlg, "contours_width").isEmpty());
        // Row 55 is past the 51 stored levels. Its width 2 and style entry 4 must leave m_Width
        // and m_Style untouched.
        fwtest::ClickRow(&dlg, 2135, 55);
        fwtest::Select(&dlg, 2142, "2");
        fwtest::ChooseEntry(&dlg, 2099, 4);
        // Going back to row 1 reloads that level's stored width into the combo, so it shows index
        // 2 again and not the "2" just picked on row 55.
        fwtest::ClickRow(&dlg, 2135, 1);
        EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(2142).GetCurSel(), 2) << "width 3 shown again";
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_Width[1], 3);
    EXPECT_EQ(dialog.m_Style[1], 4);
    auto expected = widths;
    expected[1] = 3;
    // Compares the whole array, so an edit that leaked from row 55 into any stored entry would
    // fail here.
    EXPECT_EQ(dialog.m_Width, expected) << "level 56 is beyond the 51 editable ones";
}

// With no contour file under the prefix, the list is empty. Picking a width with no row selected
// must then leave the stored widths as they were.
TEST_F(DisplayDialogs, ContoursWidthWithoutAFileListsNothingAndStoresNothing) {
    CContoursWidthDlg dialog;
    dialog.m_strPrefix = "/nonexistent/";
    dialog.m_Width.fill(2);
    script.OnDialog([](CDialog& dlg) {
        EXPECT_TRUE(fwtest::ListRows(&dlg, 2135).empty());
        fwtest::Select(&dlg, 2142, "3");
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_Width[0], 2);
}

// Entry 3 on the last of the ten classes comes back as symbol 4, and the class before it keeps its
// 1.
TEST_F(DisplayDialogs, PopulationSymbolsStoresTheTriangleForTheLastClass) {
    CPopulationSymbolsDlg dialog;
    dialog.m_Symbol.fill(1);
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(fwtest::ListRows(&dlg, 2319), (Strings{"100", "200", "300", "500", "750", "1000",
                                                         "1500", "2000", "3000", "10000"}));
        fwtest::ClickRow(&dlg, 2319, 9);
        fwtest::ChooseEntry(&dlg, 2317, 3);
        EXPECT_FALSE(fwtest::SavePng(dlg, "population_symbols").isEmpty());
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_Symbol[9], 4);
    EXPECT_EQ(dialog.m_Symbol[8], 1);
}

TEST_F(DisplayDialogs, CensusCancelAfterApplyRestoresTheSettingsAndRedrawsOnceMore) {
    // Snapshot of the defaults, which SameSavedValues compares against after Cancel.
    const graph::output::OutputOptions before = opts;
    script.OnDialog([this, &before](CDialog& dlg) {
        EXPECT_EQ(fwtest::ListRows(&dlg, 2130).size(), 8u);
        EXPECT_EQ(fwtest::ListRows(&dlg, 2136).size(), 10u);
        fwtest::ClickRow(&dlg, 2130, 0);
        fwtest::Click(&dlg, 2139);  // no population class
        fwtest::Select(&dlg, 2142, "5");
        EXPECT_FALSE(fwtest::SavePng(dlg, "census_display_control").isEmpty());
        // This click applies the edits at once: by the time it returns, opts already holds them
        // and one redraw has been asked for.
        fwtest::Click(&dlg, 2141);
        EXPECT_EQ(view.redraws, 1);
        // Item 139's switch ends opposite to its default, whichever that was.
        EXPECT_EQ(opts.itemEnable[139], before.itemEnable[139] != 0 ? 0 : 1);
        EXPECT_EQ(opts.itemEnable[128], 0);
        EXPECT_EQ(opts.itemWidth[139], 5);
        fwtest::Click(&dlg, IDCANCEL);
    });
    // Cancel makes the run return false. It also restores the snapshot and asks for a second
    // redraw, so the count goes from 1 to 2.
    EXPECT_FALSE(graph::RunCensusDisplayDlg(Tables(), &view));
    EXPECT_TRUE(opts.SameSavedValues(before));
    EXPECT_EQ(view.redraws, 2);
}

// A width picked before any class row is chosen goes to item 139. After row 2 is picked, widths go
// to item 141.
TEST_F(DisplayDialogs, CensusStreetWidthFollowsTheSelectedClassAndSymbolsComeBackOnOk) {
    script.OnDialog([](CDialog& dlg) {
        fwtest::Select(&dlg, 2142, "4");
        fwtest::ClickRow(&dlg, 2135, 2);
        fwtest::Select(&dlg, 2142, "2");
        // Opens the symbols dialog, which the second queued handler drives before the first one
        // presses OK.
        fwtest::Click(&dlg, 2318);
        fwtest::Click(&dlg, IDOK);
    });
    script.OnDialog([](CDialog& symbols) {
        fwtest::ClickRow(&symbols, 2319, 9);
        fwtest::ChooseEntry(&symbols, 2317, 3);
        fwtest::Click(&symbols, IDOK);
    });
    // OK redraws once, and the symbol picked for the last class comes back as 4 in itemStyle[137].
    EXPECT_TRUE(graph::RunCensusDisplayDlg(Tables(), &view));
    EXPECT_EQ(opts.itemWidth[139], 4);
    EXPECT_EQ(opts.itemWidth[141], 2);
    EXPECT_EQ(opts.itemStyle[137], 4);
    EXPECT_EQ(view.redraws, 1);
}

TEST_F(DisplayDialogs, TerrainCancelPutsBackTheLayerSwitchToo) {
    // For i = 0 to 2 this gives names[148] = "100", names[149] = "200" and names[150] = "300",
    // which become the three terrain rows.
    for (int i = 0; i < 3; ++i) names[148 + i] = std::to_string(100 * (i + 1)).c_str();
    const graph::output::OutputOptions before = opts;
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(fwtest::ListRows(&dlg, 2145), (Strings{"100", "200", "300"}));
        fwtest::Click(&dlg, 2148);
        fwtest::Click(&dlg, 2153);
        fwtest::Click(&dlg, 2201);
        fwtest::ClickRow(&dlg, 2149, 1);
        fwtest::Select(&dlg, 2150, "3");
        EXPECT_FALSE(fwtest::SavePng(dlg, "terrain_display_control").isEmpty());
        // Applies the edits live (one redraw). Cancel must then undo them, including the layer
        // switch, and redraw a second time.
        fwtest::Click(&dlg, 2151);
        fwtest::Click(&dlg, IDCANCEL);
    });
    EXPECT_FALSE(graph::RunTerrainDisplayDlg(Tables(), &view));
    EXPECT_TRUE(opts.SameSavedValues(before));
    EXPECT_EQ(view.redraws, 2);
}

TEST_F(DisplayDialogs, LocationNoneClearsAllThirteenKinds) {
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(fwtest::ListRows(&dlg, 2160).size(), 13u);
        fwtest::Click(&dlg, 2162);
        EXPECT_FALSE(fwtest::SavePng(dlg, "location_point_control").isEmpty());
        fwtest::Click(&dlg, IDOK);
    });
    // Items 249 to 261 are thirteen switches, one per listed row. Turning them all on first makes
    // the clearing visible for each one.
    for (int item = 249; item <= 261; ++item) opts.itemEnable[item] = 1;
    EXPECT_TRUE(graph::RunLocationPointDlg(Tables(), &view));
    for (int item = 249; item <= 261; ++item) EXPECT_EQ(opts.itemEnable[item], 0) << item;
    EXPECT_EQ(view.redraws, 1);
}

TEST_F(DisplayDialogs, GridsAreListedOnceWithoutThePointSetsAndKeptInListOrder) {
    const fs::path dir = TestFolder("graph_display_dlgs");
    apx::core::testing::TableSpec grid;
    grid.fields = {{"GRID_ID", 'C', 8}, {"TYPE", 'C', 1}};
    // The point sets' grids as a run writes them and as the program's strings name them.
    grid.records = {" CONTOUR C", " PopulatnD", " SPOT    S", " POPULATND",
                    " LocationD", " CONTOUR C", " EAST    C", " LOCATIOND"};
    apx::core::testing::WriteFile(dir / "grid.dbf", apx::core::testing::MakeTable(grid));
    StudyPaths paths;
    // The grid table is looked up in the folder given as the fourth path.
    paths.Set("", "", "", (dir.string() + "/").c_str());
    // EAST and SPOT start out chosen, so the list opens with them selected and CONTOUR unselected.
    std::vector<std::string> chosen{"EAST", "SPOT"};
    std::int16_t color = 3;
    std::uint8_t style = 0, width = 0;
    std::int32_t enable = 1;
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(fwtest::ListRows(&dlg, 2210), (Strings{"CONTOUR", "SPOT", "EAST"}));
        auto& list = dlg.GetDlgItemAs<CListBox>(2210);
        EXPECT_EQ(list.GetSel(0), 0);
        EXPECT_GT(list.GetSel(1), 0);
        fwtest::ClickRow(&dlg, 2210, 0);
        fwtest::ChooseEntry(&dlg, 2316, 2);
        EXPECT_FALSE(fwtest::SavePng(dlg, "grid_display_control").isEmpty());
        fwtest::Click(&dlg, IDOK);
    });
    // After CONTOUR is added, OK hands back the chosen grids in list order, not in the order they
    // were passed in.
    EXPECT_TRUE(graph::RunGridDisplayDlg(paths, chosen, color, style, enable, width, &view));
    EXPECT_EQ(chosen, (Strings{"CONTOUR", "SPOT", "EAST"}));
    EXPECT_EQ(style, 2);
    EXPECT_EQ(view.redraws, 1);

    // A second run that is cancelled must leave the three chosen grids and the redraw count as the
    // first run left them.
    script.OnDialog([](CDialog& dlg) {
        fwtest::Click(&dlg, 2310);
        fwtest::Click(&dlg, IDCANCEL);
    });
    EXPECT_FALSE(graph::RunGridDisplayDlg(paths, chosen, color, style, enable, width, &view));
    EXPECT_EQ(chosen.size(), 3u) << "Cancel changes nothing";
    EXPECT_EQ(view.redraws, 1);
}

// A contour file with these levels, each one ring.
void WriteLevels(const fs::path& file, std::initializer_list<float> values) {
    // Each level gets one eight-point ring whose size is v / 10; for example, level 55 gets 5.5.
    std::vector<graph::output::testing::FixtureLevel> levels;
    for (const float v : values)
        levels.push_back({v, 1.0F, {{false, graph::output::testing::RingPoints(8, v / 10)}}});
    graph::output::testing::ContourFileImage(levels, graph::output::kNoisePieceBytes).Save(file);
}

TEST_F(DisplayDialogs, ContourLevelsFollowTheFlagsAndCopyOverlayReplacesTheOverlayFile) {
    const fs::path dir = TestFolder("graph_display_dlgs");
    WriteLevels(dir / "_apx.bin", {55, 60, 65});
    WriteLevels(dir / "_overlay.bin", {40});
    fs::create_directories(dir / "other");
    WriteLevels(dir / "other" / "_apx.bin", {70, 75});
    // With item 26 off, row 1 of the first list opens unselected while row 0 opens selected.
    opts.itemEnable[26] = 0;
    std::string overlay = "before";
    const std::string source = (dir / "other" / "_apx.bin").string();
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(fwtest::ListRows(&dlg, 2111), (Strings{"55.0", "60.0", "65.0"}));
        auto& noise = dlg.GetDlgItemAs<CListBox>(2111);
        EXPECT_GT(noise.GetSel(0), 0);
        EXPECT_EQ(noise.GetSel(1), 0);
        EXPECT_EQ(fwtest::ListRows(&dlg, 2113), (Strings{"40.0"}));
        // Opens the "Contour File" chooser, which the second handler answers. The overlay list
        // then shows the chosen file's levels, 70.0 and 75.0.
        fwtest::Click(&dlg, 2197);
        EXPECT_EQ(fwtest::ListRows(&dlg, 2113), (Strings{"70.0", "75.0"}));
        // After this click, all fifty switches from 25 to 74 are found off once the run ends.
        fwtest::Click(&dlg, 2120);
        EXPECT_FALSE(fwtest::SavePng(dlg, "contour_display_control").isEmpty());
        fwtest::Click(&dlg, IDOK);
    });
    script.OnDialog([&source](CDialog& open) {
        CString title;
        open.GetWindowText(title);
        EXPECT_EQ(title, "Contour File");
        fwtest::ChooseFile(open, source.c_str());
    });
    EXPECT_TRUE(
        graph::RunContourDisplayDlg(Tables(), (dir.string() + "/").c_str(), overlay, &view));
    // After the run, _overlay.bin holds exactly the chosen file's bytes, and the overlay string
    // holds that file's path.
    EXPECT_EQ(graph::output::testing::FileBytes(dir / "_overlay.bin"),
              graph::output::testing::FileBytes(source));
    EXPECT_EQ(overlay, source);
    for (int item = 25; item <= 74; ++item) EXPECT_EQ(opts.itemEnable[item], 0) << item;
    EXPECT_EQ(view.redraws, 1);
}

class CadDisplay : public DisplayDialogs {
protected:
    // Writes a five-layer drawing, L0 to L4, where layer n carries number n and one polyline from
    // (0, 0) to (n, 1).
    void SetUp() override {
        DisplayDialogs::SetUp();
        dir = TestFolder("graph_display_dlgs");
        drawing = dir / "site.cad";
        std::vector<apx::cad::CadLayer> layers;
        for (std::uint8_t n = 0; n < 5; ++n)
            layers.push_back({"L" + std::to_string(n), n, {{0, 0}, {1.0F * n, 1}}});
        std::FILE* out = std::fopen(drawing.c_str(), "wb");
        // A fatal failure in SetUp means gtest skips the test body.
        ASSERT_NE(out, nullptr);
        ASSERT_TRUE(apx::cad::WriteCadFile(out, layers, apx::cad::CadPolylineLayout::kEveryLayer));
        // Closed before any dialog runs, so the file is complete when the dialog reads it.
        std::fclose(out);
        // The drawing's folder is the second of the study paths.
        paths.Set("", (dir.string() + "/").c_str(), "", "");
        path = drawing.string();
    }
    // The layer colours, the path and the shown flag are written back through these arguments, as
    // the tests' checks after each run show.
    BOOL Run() {
        return graph::RunCadDisplayDlg(reinterpret_cast<std::int16_t*>(opts.cadLayerColor.data()),
                                       paths, path, opts.cadShown, &view);
    }
    fs::path dir, drawing;
    StudyPaths paths;
    std::string path;
};

TEST_F(CadDisplay, CancelLeavesTheDrawingByteIdenticalAndPutsBackTheColours) {
    const auto bytes = graph::output::testing::FileBytes(drawing);
    const auto colors = opts.cadLayerColor;
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(fwtest::ListRows(&dlg, 2173),
                  (Strings{"Layer 0    L0", "Layer 1    L1", "Layer 2    L2", "Layer 3    L3",
                           "Layer 4    L4"}));
        fwtest::ClickRow(&dlg, 2173, 3);
        fwtest::Type(&dlg, 2200, "12.5");
        EXPECT_FALSE(fwtest::SavePng(dlg, "cad_display_control").isEmpty());
        // Opens the colour selector that the second handler drives. It recolours row 0 to the
        // tenth colour button before Cancel is pressed on this dialog.
        fwtest::Click(&dlg, 2172);
        fwtest::Click(&dlg, IDCANCEL);
    });
    script.OnDialog([](CDialog& selector) {
        fwtest::ClickRow(&selector, 2250, 0);
        fwtest::Click(&selector, graph::kFirstColorButton + 9);
        fwtest::Click(&selector, IDOK);
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(graph::output::testing::FileBytes(drawing), bytes);
    EXPECT_EQ(opts.cadLayerColor, colors);
    EXPECT_EQ(path, drawing.string());
    // Only one redraw is counted over the colour change and its undoing by Cancel.
    EXPECT_EQ(view.redraws, 1) << "the colours changed and went back";
}

TEST_F(CadDisplay, OkWritesTheShownLayersAndOffsetIntoTheHeader) {
    auto bytes = graph::output::testing::FileBytes(drawing);
    script.OnDialog([](CDialog& dlg) {
        fwtest::ClickRow(&dlg, 2173, 3);
        fwtest::Type(&dlg, 2200, "12.5");
        fwtest::Click(&dlg, 2171);
        fwtest::Click(&dlg, IDOK);
    });
    opts.cadShown = 0;
    EXPECT_TRUE(Run());
    const auto after = graph::output::testing::FileBytes(drawing);
    ASSERT_EQ(after.size(), bytes.size());
    // Layer n's shown byte sits at offset 822 + n, so layer 3 is byte 825.
    EXPECT_EQ(after[825], 0) << "layer 3 hidden";
    EXPECT_EQ(after[824], 1);
    float x = 0;
    // The typed offset 12.5 is stored as a float starting at byte 1.
    std::memcpy(&x, after.data() + 1, sizeof x);
    EXPECT_EQ(x, 12.5F);
    // The shown bytes are rewritten whole: of the listed layers only, the selected ones.
    for (std::size_t at = 822; at < 1022; ++at) bytes[at] = at < 827 && at != 825 ? 1 : 0;
    std::memcpy(bytes.data() + 1, &x, sizeof x);
    EXPECT_EQ(after, bytes) << "nothing else changed";
    EXPECT_EQ(opts.cadShown, 1);
    EXPECT_EQ(view.redraws, 1);
}

// A drawing that cannot be opened shows an empty name and no layers, and OK then hands back an
// empty path.
TEST_F(CadDisplay, ADrawingThatDoesNotOpenEmptiesThePath) {
    path = (dir / "missing.cad").string();
    script.OnDialog([](CDialog& dlg) {
        CString text;
        dlg.GetDlgItemText(2311, text);
        EXPECT_TRUE(text.IsEmpty());
        EXPECT_TRUE(fwtest::ListRows(&dlg, 2173).empty());
        fwtest::Click(&dlg, IDOK);
    });
    EXPECT_TRUE(Run());
    EXPECT_TRUE(path.empty());
}

}  // namespace
