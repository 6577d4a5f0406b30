#pragma once
// The output view's display settings and output.opt, the file that keeps them per output
// folder: the 264 display items in five parallel tables (colour word, width, style, name,
// shown flag) with the view-wide settings. Qt-free, so the exports read the same file.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "graph/tracks/option_fields.h"
#include "platform/base/wintypes.h"

namespace graph::output {

// Slots of the output view's item tables that the readers and layers name.
enum OutputItem : int {
    OITEM_BACKGROUND = 0,
    OITEM_NOISE_LABEL = 24,
    OITEM_FIRST_NOISE_LEVEL = 25,  // 25-74
    OITEM_LAST_NOISE_LEVEL = 74,
    OITEM_NOISE_SWITCH = 75,  // width and style: filled rings and holes
    OITEM_OVERLAY_LABEL = 76,
    OITEM_FIRST_OVERLAY_LEVEL = 77,  // 77-126
    OITEM_LAST_OVERLAY_LEVEL = 126,
    OITEM_OVERLAY_SWITCH = 127,
    OITEM_FIRST_TERRAIN = 148,  // 148-247
    OITEM_LAST_TERRAIN = 247,
    OITEM_TERRAIN_SWITCH = 248,  // colour: filled; width: labels
    OITEM_GRID = 263,
};

inline constexpr int kOutputItemCount = 264;
inline constexpr int kOutputCadColors = 64;
inline constexpr std::size_t kOutputCadPathBytes = 260;
inline constexpr std::size_t kGridNameBytes = 10;
inline constexpr std::size_t kOutputTextBytes = 300;

inline constexpr std::int32_t kOutputOptVersion = 100900;
inline constexpr std::int32_t kOutputOptOldVersion = 970706;
// The size of a version-100900 file with no chosen grid; each grid adds kGridNameBytes.
inline constexpr std::size_t kOutputOptBaseBytes = 3249;
inline constexpr const char* kOutputOptName = "output.opt";

struct OutputOptions {
    // Defaults of a new output folder; `canvasAspect` (height / width) sets the world
    // window's y range over the x range -60..60.
    explicit OutputOptions(double canvasAspect = 0.75);

    void SetItemDefaults();

    std::array<std::uint16_t, kOutputItemCount> itemColor{};
    std::array<std::uint8_t, kOutputItemCount> itemWidth{};
    std::array<std::uint8_t, kOutputItemCount> itemStyle{};
    std::array<std::string, kOutputItemCount> itemName{};  // not kept in the file
    std::array<std::int32_t, kOutputItemCount> itemEnable{};

    WorldWindow window;
    WorldWindow printWindow;
    std::int32_t scrollX = 0, scrollY = 0;
    std::uint8_t dotSubdiv = 4;
    float gridSpacing = 5.0F;
    float ringSpacing = 2.0F;
    std::uint8_t ringCount = 10;
    std::int32_t ringsShown = 0;
    std::int32_t wholeGrid = 0;
    std::array<std::uint16_t, kOutputCadColors> cadLayerColor{};
    std::int32_t cadShown = 0;
    std::uint8_t cursorUnit = 0;  // 0 latitude/longitude, 1 km, 2 nmi
    std::string cadPath;
    std::vector<std::string> gridNames;  // the receiver grids chosen for display
    LOGFONT labelFont;
    std::int16_t paperUnit = 0;
    float paperLength = 2.0F;
    std::int16_t worldUnit = 0;
    std::int32_t scaledPrint = 0;
    std::string overlaySource;
    std::string exportDestination;
    float areaPaperLength = 0;
    float areaPaperWidth = 0;

    // Whether the values the file keeps are equal (names are not kept).
    bool SameSavedValues(const OutputOptions& other) const;
};

enum class OptionsRead {
    Missing,      // no file, or one shorter than its version's layout: defaults kept
    Renamed,      // an unknown version, moved aside to output.opt.bad
    RenameFailed, // an unknown version that could not be moved aside
    Old,          // version 970706, mapped onto the current items
    Current,
};

// Reads output.opt of `outputDir` into `options`; only a whole file changes them.
OptionsRead ReadOutputOptions(const std::filesystem::path& outputDir, OutputOptions& options);
// Writes version 100900 whole through a temporary file, or nothing when the file already
// holds these values. False when the write failed (the old file stays).
bool WriteOutputOptions(const std::filesystem::path& outputDir, const OutputOptions& options);

}  // namespace graph::output
