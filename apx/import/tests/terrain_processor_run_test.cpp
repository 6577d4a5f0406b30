// File > Import Data into Study > Terrain Files on the demo study with a generated tile
// N39W099 and the study's own terrain settings: the terrain contour layer it makes, drawn by
// an output window, and a 3TX text tile converted first and used.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "apx/app/frame/frame_operations.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/testing/app_driver.h"
#include "apx/res/ids.h"
#include "engines/common/terrain/tests/terrain_fixtures.h"
#include "graph/output/contour_file.h"
#include "graph/output/output_options.h"
#include "graph/output/output_view.h"
#include "graph/tracks/palette.h"
#include "graph/tracks/testing/canvas_probe.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/testing/fwtest.h"
#include "platform/qt/winapp.h"

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

// Metres of the generated tile: up to the north-east, 490 m to 634 m over the study's
// rectangle (columns 392..808, rows 740..1060).
int16_t Slope(int c, int r) { return static_cast<int16_t>(300 + c / 4 + r / 8); }

class TerrainProcessorRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.StartOnDemoCopy());
        study = app.StudyCopy();
        tiles = app.Home().root / "tiles";
        fs::create_directories(tiles);
    }
    void TearDown() override { AfxSetCanvasSizeOverride(std::nullopt); }
    static std::string Text(CWnd& dlg, int id) {
        CString text;
        dlg.GetDlgItemText(id, text);
        return text.str();
    }
    // OK on the study's settings with the tiles folder; the messages the run showed.
    Texts Run() {
        script.OnDialog([&](CDialog& dlg) {
            EXPECT_EQ(Text(dlg, IDC_TERRAIN_FORMAT), "3CD/3TX");
            EXPECT_EQ(Text(dlg, IDC_TERRAIN_INTERVAL), "100");
            EXPECT_EQ(Text(dlg, IDC_TERRAIN_CORNER_X), "-8");
            EXPECT_EQ(Text(dlg, IDC_TERRAIN_CORNER_Y), "-8");
            EXPECT_EQ(Text(dlg, IDC_TERRAIN_SIZE_X), "16");
            EXPECT_EQ(Text(dlg, IDC_TERRAIN_SIZE_Y), "16");
            fwtest::Type(&dlg, IDC_TERRAIN_DIR, tiles.c_str());
            fwtest::Click(&dlg, IDOK);
        });
        const size_t shown = script.Texts().size();
        EXPECT_TRUE(fwtest::SendCommand(ID_IMPORT_TERRAIN));
        const Texts all = script.Texts();
        return Texts(all.begin() + static_cast<long>(shown), all.end());
    }
    Texts Success() {
        return {"APX 7.0|Terrain processing complete.\nContour file '_terrain70.bin' and Zontra file 'terrain.grd' "
                "are\nin the study directory '" +
                app.App().GetStudyPath() + "'.\n"};
    }

    fwtest::Script script;
    apptest::AppDriver app;
    fs::path study, tiles;
};

int16_t Int16At(const std::string& bytes, size_t at) {
    int16_t value = 0;
    std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

int32_t Int32At(const std::string& bytes, size_t at) {
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

TEST_F(TerrainProcessorRun, TheDemoStudysTerrainIsContouredAndDrawnInTheOutputWindow) {
    apx::terrain::testing::write3cdTile(tiles, {39, -99}, Slope);
    ASSERT_EQ(Run(), Success());
    EXPECT_TRUE(fs::exists(study / "terrain.grd"));
    EXPECT_FALSE(fs::exists(study / "contours.dat"));
    ASSERT_TRUE(fs::exists(study / "_terrain70.bin"));

    // The layer: its texts in the header, then per level a 10-byte record and its pieces of
    // 42 bytes, each followed by its points, to the end of the file. Levels every 100 ft
    // between 1608 ft and 2080 ft.
    const std::string layer = apx::testing::readFile(study / "_terrain70.bin");
    ASSERT_GT(layer.size(), graph::output::kContourHeaderBytes);
    EXPECT_EQ(layer.substr(33, 8), std::string("TERRAIN\0", 8));
    EXPECT_EQ(layer.substr(41, 5), std::string("ELEV\0", 5));
    const int16_t levels = Int16At(layer, 177);
    EXPECT_GE(levels, 4);
    EXPECT_LE(levels, 5);
    size_t at = graph::output::kContourHeaderBytes;
    std::vector<float> values;
    for (int l = 0; l < levels; ++l) {
        ASSERT_LE(at + 10, layer.size());
        float value = 0;
        std::memcpy(&value, layer.data() + at, 4);
        values.push_back(value);
        const int16_t pieces = Int16At(layer, at + 8);
        EXPECT_GT(pieces, 0) << value;
        at += 10;
        for (int k = 0; k < pieces; ++k) {
            ASSERT_LE(at + 42, layer.size());
            at += 42 + 8 * static_cast<size_t>(Int32At(layer, at + 6));
        }
    }
    EXPECT_EQ(at, layer.size());
    for (float value : values) {
        EXPECT_EQ(std::fmod(value, 100.0f), 0.0f) << value;
        EXPECT_GE(value, 1600.0f);
        EXPECT_LE(value, 2000.0f);
    }

    // An output window of the study with the terrain layer on, filled and labelled; the
    // canvas fits the window's client area, so the whole rectangle shows.
    AfxSetCanvasSizeOverride(CSize(970, 700));
    graph::output::OutputOptions options;
    options.window = {-10, 10, -13.86f, 13.86f};
    options.itemEnable[graph::output::OITEM_NOISE_SWITCH] = 0;
    options.itemEnable[graph::output::OITEM_TERRAIN_SWITCH] = 1;
    options.itemColor[graph::output::OITEM_TERRAIN_SWITCH] = 1;
    options.itemWidth[graph::output::OITEM_TERRAIN_SWITCH] = 1;
    const int palette[] = {10, 11, 3, 13, 12};
    for (int l = 0; l < 5; ++l) {
        options.itemEnable[graph::output::OITEM_FIRST_TERRAIN + l] = 1;
        options.itemColor[graph::output::OITEM_FIRST_TERRAIN + l] = static_cast<std::uint16_t>(palette[l]);
    }
    fs::create_directories(study / "OUT1");
    ASSERT_TRUE(graph::output::WriteOutputOptions(study / "OUT1", options));
    apx::app::FrameOperations::Current().OpenOutputGraphicsWindow("OUT1");
    CMDIChildWnd* child = app.MainFrame()->MDIGetActive();
    ASSERT_NE(child, nullptr) << ::testing::PrintToString(script.Texts());
    auto* view = dynamic_cast<COutputVw*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);
    child->MoveWindow(0, 0, 1000, 780);
    fwtest::RunIdle();
    for (int l = 0; l < levels; ++l) {
        char name[16];
        std::snprintf(name, sizeof name, "%.1f", static_cast<double>(values[static_cast<size_t>(l)]));
        EXPECT_EQ(view->GetOptions().itemName[graph::output::OITEM_FIRST_TERRAIN + l], name);
    }
    const QString png = fwtest::SavePng(*child, "terrain_layer_output_window");
    ASSERT_FALSE(png.isEmpty());
    const QImage image(png);
    // The levels' fills: the highest lies over the north-east of the rectangle.
    const COLORREF highest = graph::GetPaletteColor(static_cast<short>(palette[levels - 1]));
    EXPECT_GT(graphtest::CountColour(image, image.rect(), highest), 100);
    child->SendMessage(WM_CLOSE);
}

TEST_F(TerrainProcessorRun, AText3txTileIsConvertedFirstAndUsed) {
    apx::terrain::testing::write3tx(tiles / "N39W099.3TX", "39 -99", Slope);
    ASSERT_EQ(Run(), Success());
    ASSERT_TRUE(fs::exists(tiles / "N39W099.3CD"));
    EXPECT_EQ(fs::file_size(tiles / "N39W099.3CD"), 2884820u);
    EXPECT_TRUE(fs::exists(study / "_terrain70.bin"));
    EXPECT_FALSE(fs::exists(study / "contours.dat"));
}

}  // namespace
