/*
 * Writes terrainfiles.txt and the maps of refused or filled-in terrain checks. MapText gathers a
 * polyline text layer by layer (a "LAYER" line, then one y x line per vertex). ConvertAndDelete
 * then writes that text in one piece, converts it to a layer file in the same folder and removes
 * the text. Each map starts with its area layer, adds any fill-in tiles, then each terrain file's
 * planar outline. A map that would be too large is refused before anything is written.
 */
#include "elevscan/terrain_maps.h"

#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>

#include "apx/core/text/safe_file.h"
#include "apx/import/cad/polyline_text.h"
#include "elevscan/terrain_utils.h"
#include "platform/base/message_sink.h"

namespace apx::elevscan {

namespace {

constexpr std::size_t kMaxListLine = 252;  // 254 with the line end
// With the area layer this caps a map at 200 layers: 199 terrain files pass, 200 are refused.
constexpr std::size_t kMaxMapLayers = 200;

// The polyline text of a map in the converter's plain mode: y then x per vertex. A scratch
// file of the study, gathered whole and written as results are, never through a link.
class MapText {
public:
    explicit MapText(const std::filesystem::path& path) : m_path(path) {}

    void Layer(const std::string& name, const Outline& ring) {
        m_text += "LAYER " + name + "\r\n";
        for (const OutlinePoint& p : ring) {
            char line[64];
            // y comes before x, each padded to 11 with 6 decimals; (x 12.5, y -3.25) gives "
            // -3.250000    12.500000".
            std::snprintf(line, sizeof line, "%11.6f  %11.6f\r\n", p.y, p.x);
            m_text += line;
        }
    }
    void Layer(const std::string& name, const Corners& corners) {
        // Repeating the first corner closes the ring in Outline order: SW, SE, NE, NW, SW.
        Layer(name, Outline{corners[0], corners[1], corners[2], corners[3], corners[0]});
    }

    // Writes and converts the text beside itself and deletes it, whatever the conversion gave.
    int ConvertAndDelete(double originLat, double originLon) {
        // If the text cannot be written, nothing is converted or removed.
        if (!core::WriteFileWhole(m_path, m_text)) return -1;
        // The converter takes the origin in radians: 40 degrees becomes 40 × π/180 ≈ 0.698132.
        constexpr double kRad = std::numbers::pi / 180.0;
        const int result = cad::MakeCadLayerFile(m_path.string(), m_path.parent_path().string(),
                                                 originLat * kRad, originLon * kRad, false, true);
        // A failed removal is ignored through the error code, so it neither throws nor changes the
        // result.
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
        return result == cad::kCadOk ? 0 : -1;
    }

private:
    std::filesystem::path m_path;
    std::string m_text;
};

void TerrainFileLayers(MapText& text, std::span<const TerrainFileRecord> records) {
    for (const TerrainFileRecord& record : records)
        text.Layer("TerrainFile_" + record.fileName, record.planarOutline);
}

// A 300-character text keeps its first 252 characters, then gets "\r\n".
std::string ListLine(std::string text) {
    if (text.size() > kMaxListLine) text.resize(kMaxListLine);
    return text + "\r\n";
}

// Exact two-letter match in any case: "cd" and "Cd" match "CD", "CDX" does not; `wanted` must be
// upper case.
bool IsKind(const std::string& kind, const char* wanted) {
    return kind.size() == 2 && std::toupper(static_cast<unsigned char>(kind[0])) == wanted[0] &&
           std::toupper(static_cast<unsigned char>(kind[1])) == wanted[1];
}

}  // namespace

int WriteTerrainFilesTxt(core::SortedKeyArray& fillIn, core::SortedKeyArray& usedFiles,
                         std::string directory) {
    const auto path = TerrainFilePath(directory, "terrainfiles.txt");
    std::string text;
    for (int i = 0; i < usedFiles.GetCount(); ++i)
        text += ListLine(usedFiles.GetAt(i)->TextKey() ? usedFiles.GetAt(i)->TextKey() : "");
    for (int i = 0; i < fillIn.GetCount(); ++i)
        text += ListLine(std::string(fillIn.GetAt(i)->TextKey() ? fillIn.GetAt(i)->TextKey() : "") +
                         " FilledInFile");
    if (!core::WriteFileWhole(path, text)) {
        platform::showMessage("Could not create '" + path.string() + "'.  Compute will not run.",
                              "Warning", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    // The lists are freed only after the write succeeds, so a failed write leaves both for the
    // caller.
    usedFiles.Free();
    fillIn.Free();
    return 0;
}

int WriteTerrainErrorMap(const std::string& studyDir, std::uint8_t lineOfSightFlag,
                         std::uint8_t scenarioFlag, std::string scenarioName, double originLat,
                         double originLon, std::span<const TerrainFileRecord> records,
                         const Corners& area) {
    if (records.size() >= kMaxMapLayers) return -1;
    // Only the value 1 selects the scenario folder and wording; 2 counts as unset.
    const bool forScenario = scenarioFlag == 1;
    const auto folder = forScenario ? TerrainFilePath(studyDir, WithoutTrailingBlanks(scenarioName))
                                    : TerrainFilePath(studyDir, "");
    MapText text(
        TerrainFilePath(folder, forScenario ? "terrain_error.txt" : "terrain_import_error.txt"));
    // The line-of-sight flag wins over the scenario flag: flags 0 and 1 give "Contour_Grid_Area",
    // flags 1 and 0 give "Line-of-Sight_Coverage_Area".
    const char* areaLayer = lineOfSightFlag == 1 ? "Line-of-Sight_Coverage_Area"
                            : forScenario        ? "Contour_Grid_Area"
                                                 : "Terrain_Grid_Area";
    text.Layer(areaLayer, area);
    TerrainFileLayers(text, records);
    return text.ConvertAndDelete(originLat, originLon);
}

std::string FillInLayerName(const std::string& tileName, const std::string& kind,
                            int elevation, bool metric, int index) {
    // The extension is the last four characters including the dot, such as ".3CD"; a name shorter
    // than that has none.
    const std::string extension = tileName.size() >= 4 ? tileName.substr(tileName.size() - 4) : "";
    const std::string height = std::to_string(elevation) + (metric ? "m" : "ft");
    // "N40W075.3CD" at 500 feet becomes "N40W075" + "_500ft" + ".Fillin" + ".3CD".
    if (IsKind(kind, "CD"))
        return tileName.substr(0, tileName.size() - extension.size()) + "_" + height + ".Fillin" +
               extension;
    // Other kinds drop the last 12 characters: a 15-character name starting "GF_" gives
    // "GF_500ft.Fillin_0.FLT" at index 0. Names shorter than 12 leave no stem.
    const std::string stem = tileName.size() >= 12 ? tileName.substr(0, tileName.size() - 12) : "";
    return stem + height + ".Fillin_" + std::to_string(index) + extension;
}

int WriteFilledInTerrainList(const TerrainScenario& scenario, const TerrainStudyHeader& study,
                             const std::string& studyDir, const std::string& kind,
                             const core::SortedKeyArray& fillIn, std::string scenarioName,
                             double originLat, double originLon,
                             std::span<const TerrainFileRecord> records, const Corners& area) {
    // Fill-in tiles and terrain files share the cap; the area layer is the one more.
    if (static_cast<std::size_t>(fillIn.GetCount()) + records.size() >= kMaxMapLayers) return -1;
    // Always the scenario folder, whatever the flags.
    MapText text(TerrainFilePath(TerrainFilePath(studyDir, WithoutTrailingBlanks(scenarioName)),
                                 "filled_in_terrain.txt"));
    text.Layer("Line-of-Sight_Coverage_Area", area);
    // Grid-cell kinds draw each fill-in tile by its inner rectangle, 3CD tiles by their planar
    // outline.
    const bool gridCells = !IsKind(kind, "CD");
    for (int i = 0; i < fillIn.GetCount(); ++i) {
        const TerrainFileRecord& tile = *TerrainRecordAt(fillIn, i);
        // The index is the tile's list position, so only non-3CD names take it.
        text.Layer("TerrainFile_" + FillInLayerName(tile.fileName, kind, scenario.fillInElevation,
                                                    study.metric(), i),
                   gridCells ? tile.innerRectangle : tile.planarOutline);
    }
    // Terrain files follow the fill-in tiles, so both sets appear on one map.
    TerrainFileLayers(text, records);
    return text.ConvertAndDelete(originLat, originLon);
}

}  // namespace apx::elevscan
