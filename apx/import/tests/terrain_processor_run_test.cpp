// File > Import Data into Study > Terrain Files on the demo study with a generated tile
// N39W099 and the study's own terrain settings: the terrain contour layer it makes, drawn by
// an output window, and a 3TX text tile converted first and used.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>

#include "apx/app/frame/frame_operations.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/testing/app_driver.h"
#include "apx/res/ids.h"
#include "engines/common/terrain/tests/terrain_fixtures.h"
#include "graph/output/contour_file.h"
#include "graph/output/export_features.h"
#include "graph/output/output_options.h"
#include "graph/output/output_view.h"
#include "graph/output/tests/ogr_probe.h"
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

// What an output window and the three exports make of the study's terrain layer.
struct TerrainReadBack {
    Texts itemNames;  // the window's terrain items
    QImage window;
    Texts messages;  // every box shown from opening the window to the last export
    std::map<fs::path, std::string> files;  // exported, by their paths below the destination
};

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
        return {
            "APX 7.0|Terrain processing complete.\nContour file '_terrain70.bin' and Zontra "
            "file 'terrain.grd' are\nin the study directory '" +
            app.App().GetStudyPath() + "'.\n"};
    }

    // An output window of the study with only the terrain layer and its levels on, filled;
    // the canvas fits the window's client area, so the whole rectangle shows.
    COutputVw* OpenTerrainWindow() {
        AfxSetCanvasSizeOverride(CSize(970, 700));
        graph::output::OutputOptions options;
        options.window = {-10, 10, -13.86f, 13.86f};
        options.itemEnable.fill(0);
        options.itemWidth[graph::output::kExportTrackSwitchItem] = 0;
        options.itemColor[graph::output::kExportTrackSwitchItem] = 0;
        options.itemEnable[graph::output::OITEM_TERRAIN_SWITCH] = 1;
        options.itemColor[graph::output::OITEM_TERRAIN_SWITCH] = 1;
        options.itemWidth[graph::output::OITEM_TERRAIN_SWITCH] = 1;
        for (int l = 0; l < 5; ++l) {
            options.itemEnable[graph::output::OITEM_FIRST_TERRAIN + l] = 1;
            options.itemColor[graph::output::OITEM_FIRST_TERRAIN + l] =
                static_cast<std::uint16_t>(kPalette[l]);
        }
        fs::create_directories(study / "OUT1");
        EXPECT_TRUE(graph::output::WriteOutputOptions(study / "OUT1", options));
        apx::app::FrameOperations::Current().OpenOutputGraphicsWindow("OUT1");
        child = app.MainFrame()->MDIGetActive();
        if (child == nullptr) return nullptr;
        child->MoveWindow(0, 0, 1000, 780);
        fwtest::RunIdle();
        return dynamic_cast<COutputVw*>(child->GetActiveView());
    }

    // The study's terrain layer in an output window, then exported as shapefiles into
    // `dest`/shapes, as MapInfo pairs into `dest`/maps and as the drawing `dest`/terrain.dxf.
    TerrainReadBack ReadBack(const fs::path& dest, const std::string& picture) {
        TerrainReadBack back;
        const size_t shown = script.Texts().size();
        COutputVw* view = OpenTerrainWindow();
        if (view == nullptr) {
            ADD_FAILURE() << "no output window: " << ::testing::PrintToString(script.Texts());
            return back;
        }
        for (int l = 0; l < 5; ++l)
            back.itemNames.push_back(
                view->GetOptions().itemName[graph::output::OITEM_FIRST_TERRAIN + l]);
        back.window = QImage(fwtest::SavePng(*child, picture));
        fs::create_directories(dest);
        const auto exportTo = [&](UINT command, const std::string& path) {
            script.OnDialog([&](CDialog& dlg) {
                fwtest::Type(&dlg, kExportPathEdit, path.c_str());
                fwtest::Click(&dlg, IDOK);
            });
            EXPECT_TRUE(fwtest::SendCommand(command));
        };
        exportTo(graph::output::ID_OUTPUT_EXPORT_SHAPEFILE, (dest / "shapes").string() + "/");
        exportTo(graph::output::ID_OUTPUT_EXPORT_MIF, (dest / "maps").string() + "/");
        exportTo(graph::output::ID_OUTPUT_EXPORT_DXF, (dest / "terrain.dxf").string());
        child->SendMessage(WM_CLOSE);
        const Texts all = script.Texts();
        back.messages.assign(all.begin() + static_cast<long>(shown), all.end());
        for (const auto& entry : fs::recursive_directory_iterator(dest))
            if (entry.is_regular_file())
                back.files[fs::relative(entry.path(), dest)] = apx::testing::readFile(entry.path());
        return back;
    }

    static constexpr int kPalette[5] = {10, 11, 3, 13, 12};
    static constexpr int kExportPathEdit = 2225;
    fwtest::Script script;
    apptest::AppDriver app;
    fs::path study, tiles;
    CMDIChildWnd* child = nullptr;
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

// The levels of a terrain layer as its level records count them, and their pieces.
struct TerrainLevels {
    std::vector<float> values;
    std::vector<int> pieces;
    int PieceCount() const { return std::accumulate(pieces.begin(), pieces.end(), 0); }
    bool whole = false;  // 42-byte piece records, each followed by its points, to the file's end
};

TerrainLevels WalkTerrainLayer(const std::string& layer) {
    TerrainLevels walked;
    if (layer.size() < graph::output::kContourHeaderBytes) return walked;
    size_t at = graph::output::kContourHeaderBytes;
    for (int l = 0; l < Int16At(layer, 177); ++l) {
        if (at + 10 > layer.size()) return walked;
        float value = 0;
        std::memcpy(&value, layer.data() + at, 4);
        walked.values.push_back(value);
        walked.pieces.push_back(Int16At(layer, at + 8));
        at += 10;
        for (int k = 0; k < walked.pieces.back(); ++k) {
            if (at + 42 > layer.size()) return walked;
            at += 42 + 8 * static_cast<size_t>(Int32At(layer, at + 6));
        }
    }
    walked.whole = at == layer.size();
    return walked;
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
    const TerrainLevels walked = WalkTerrainLayer(layer);
    EXPECT_TRUE(walked.whole);
    const int levels = static_cast<int>(walked.values.size());
    EXPECT_GE(levels, 4);
    EXPECT_LE(levels, 5);
    const std::vector<float>& values = walked.values;
    for (int pieces : walked.pieces) EXPECT_GT(pieces, 0);
    for (float value : values) {
        EXPECT_EQ(std::fmod(value, 100.0f), 0.0f) << value;
        EXPECT_GE(value, 1600.0f);
        EXPECT_LE(value, 2000.0f);
    }

    // An output window of the study with the terrain layer on, filled and labelled.
    COutputVw* view = OpenTerrainWindow();
    ASSERT_NE(child, nullptr) << ::testing::PrintToString(script.Texts());
    ASSERT_NE(view, nullptr);
    for (int l = 0; l < levels; ++l) {
        char name[16];
        std::snprintf(name, sizeof name, "%.1f",
                      static_cast<double>(values[static_cast<size_t>(l)]));
        EXPECT_EQ(view->GetOptions().itemName[graph::output::OITEM_FIRST_TERRAIN + l], name);
    }
    const QString png = fwtest::SavePng(*child, "terrain_layer_output_window");
    ASSERT_FALSE(png.isEmpty());
    const QImage image(png);
    // The levels' fills: the highest lies over the north-east of the rectangle.
    const COLORREF highest = graph::GetPaletteColor(static_cast<short>(kPalette[levels - 1]));
    EXPECT_GT(graphtest::CountColour(image, image.rect(), highest), 100);
    child->SendMessage(WM_CLOSE);
}

// Every level of the layer in the window's items and in each export, and nothing told but
// the exports' closing words.
void ExpectEveryLevelRead(const TerrainReadBack& back, const fs::path& dest,
                          const TerrainLevels& walked) {
    for (size_t l = 0; l < back.itemNames.size(); ++l) {
        char name[16] = "";
        if (l < walked.values.size())
            std::snprintf(name, sizeof name, "%.1f", static_cast<double>(walked.values[l]));
        EXPECT_EQ(back.itemNames[l], name) << l;
    }
    EXPECT_EQ(back.messages, (Texts{"Message|Finished exporting to shapefiles\nWritten to " +
                                        (dest / "shapes").string() + "/:\nTerrain-Contours",
                                    "Message|Finished exporting to MIF/MID files\nWritten to " +
                                        (dest / "maps").string() + "/:\nTerrain-Contours"}));
    namespace gt = graph::output::testing;
    const auto levels = static_cast<GIntBig>(walked.values.size());
    EXPECT_EQ(gt::ProbeShapefile(dest / "shapes" / "Terrain-Contours").count, levels);
    const auto mif = gt::ProbeVectorFile(dest / "maps" / "Terrain-Contours.mif", "MapInfo File");
    ASSERT_EQ(mif.size(), 1u);
    EXPECT_EQ(mif[0].count, levels);
    // The drawing: each piece of each level a line and a label.
    const std::map<std::string, int> drawn = gt::DxfFeaturesByLayer(dest / "terrain.dxf");
    EXPECT_EQ(drawn.count("TERRAIN_CONTOURS") ? drawn.at("TERRAIN_CONTOURS") : 0,
              walked.PieceCount());
    EXPECT_EQ(drawn.count("TERRAIN_LABELS") ? drawn.at("TERRAIN_LABELS") : 0, walked.PieceCount());
}

// A study named in upper case (or in mixed case) holds its terrain layer and grid so: they are
// replaced in the case they have, the layer with the terrain layer's 42-byte piece records,
// and the output window and the shapefile, MapInfo and DXF exports read all its levels, equal
// to what they make of the lower-case twin.
TEST_F(TerrainProcessorRun, AStudyNamedInUpperCaseHasItsTerrainLayerWrittenAndReadWhole) {
    apx::terrain::testing::write3cdTile(tiles, {39, -99}, Slope);
    ASSERT_EQ(Run(), Success());
    // The layer names itself by its path; all else is the same in each case.
    const auto layerBytes = [](const fs::path& file) {
        std::string layer = apx::testing::readFile(file);
        if (layer.size() >= 130) std::fill_n(layer.begin() + 49, 81, '\0');
        return layer;
    };
    fs::path layer = study / "_terrain70.bin", grid = study / "terrain.grd";
    const std::string lowerCase = layerBytes(layer);
    const TerrainLevels walked = WalkTerrainLayer(lowerCase);
    ASSERT_TRUE(walked.whole);
    ASSERT_GE(walked.values.size(), 4u);
    const fs::path twinExports = app.Home().root / "lower-case";
    const TerrainReadBack twin = ReadBack(twinExports, "terrain_layer_lower_case");
    ExpectEveryLevelRead(twin, twinExports, walked);

    struct Names {
        const char* layer;
        const char* grid;
        const char* picture;
    };
    for (const Names names : {Names{"_TERRAIN70.BIN", "TERRAIN.GRD", "terrain_layer_upper_case"},
                              Names{"_Terrain70.Bin", "Terrain.Grd", "terrain_layer_mixed_case"}}) {
        SCOPED_TRACE(names.layer);
        fs::rename(layer, study / names.layer);
        fs::rename(grid, study / names.grid);
        layer = study / names.layer, grid = study / names.grid;
        ASSERT_EQ(Run(), Success());
        EXPECT_FALSE(fs::exists(study / "_terrain70.bin"));
        EXPECT_FALSE(fs::exists(study / "terrain.grd"));
        EXPECT_TRUE(fs::exists(grid));
        EXPECT_NE(apx::testing::readFile(layer).find(layer.string().substr(0, 80)),
                  std::string::npos);
        const std::string written = layerBytes(layer);
        EXPECT_TRUE(WalkTerrainLayer(written).whole);
        EXPECT_TRUE(written == lowerCase);

        const fs::path exports = app.Home().root / names.layer;
        const TerrainReadBack back = ReadBack(exports, names.picture);
        ExpectEveryLevelRead(back, exports, walked);
        EXPECT_EQ(back.itemNames, twin.itemNames);
        EXPECT_TRUE(back.window == twin.window) << "the window draws the twin's levels";
        EXPECT_EQ(back.files.size(), twin.files.size());
        for (const auto& [file, bytes] : twin.files) {
            const auto made = back.files.find(file);
            EXPECT_TRUE(made != back.files.end() && made->second == bytes) << file;
        }
    }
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
