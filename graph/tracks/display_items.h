#pragma once
// The display items of the input graphics: every thing the track view draws has a colour
// word, a line width, a line style, a name and a shown flag, kept in five parallel tables.
// Some slots are not items but switches for a group, read from the table their use names.
// CTrackOptions holds the tables with the other view settings kept per study in track.opt.
#include <array>
#include <cstdint>
#include <filesystem>

#include "graph/tracks/option_fields.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/wintypes.h"

class CArchive;

namespace graph {

enum ITEM_ID : int {
    ITEM_BACKGROUND = 0,
    ITEM_RUNWAY = 1,
    ITEM_RWY_LABEL = 2,  // width: track ids drawn
    ITEM_SELECTED_TRACK = 3,
    ITEM_DEP_PTRACK = 4,  // 4-8: points tracks by operation
    ITEM_DEP_RADAR = 9,   // 9-12: radar flights
    ITEM_DEP_VTRACK = 13,  // 13-16: vector tracks
    ITEM_DEP_PSUBTRACK = 17,  // 17-21: sub-tracks of points tracks
    ITEM_TRACK_SWITCH = 22,   // enable: points tracks; colour: sub-tracks; width: vector tracks
    ITEM_RADAR_SWITCH = 23,
    ITEM_LABEL = 24,
    ITEM_FIRST_LEVEL = 25,
    ITEM_FIRST_POPULATION = 128,  // 128-137: population classes
    ITEM_POPULATION_SWITCH = 138,
    ITEM_FIRST_TIGER = 139,  // 139-146: TIGER/Line feature classes
    ITEM_TIGER_SWITCH = 147,
    ITEM_FIRST_TERRAIN = 148,  // 148-247: terrain contour levels
    ITEM_TERRAIN_SWITCH = 248,  // enable: shown; colour: filled; width: level labels
    ITEM_FIRST_LOCATION = 249,  // 249-261: location point kinds
    ITEM_LOCATION_SWITCH = 262,  // enable: shown; width: labels; colour: label colour
    ITEM_UNUSED = 263,
};

inline constexpr int kItemCount = 264;
// The sub-track item of a points track's item.
inline constexpr int kSubTrackItemOffset = ITEM_DEP_PSUBTRACK - ITEM_DEP_PTRACK;
inline constexpr int kCadLayerColors = 64;
inline constexpr int kCadPathBytes = 260;

class CTrackOptions {
public:
    // The defaults of a new study.
    CTrackOptions();

    void SetItemDefaults();
    short GetColorIndex(int item) const { return m_ItemColor[item]; }
    int GetItemWidth(int item) const { return m_ItemWidth[item]; }
    int GetItemStyle(int item) const { return m_ItemStyle[item]; }

    // track.opt in `studyDir`. A missing file, or one shorter than its format, leaves every
    // value as it was; one with an unknown format mark is renamed to track.opt.bad (the
    // user's bytes are kept) and the values stay.
    void ReadOptions(const std::filesystem::path& studyDir);
    // Writes the current format whole, or nothing when the file already holds these values;
    // a failure says nothing and leaves the old file.
    void WriteOptions(const std::filesystem::path& studyDir) const;

    // Whether the values that track.opt keeps are equal.
    bool SameSavedValues(const CTrackOptions& other) const;

    // ---- Item tables.
    std::array<std::int16_t, kItemCount> m_ItemColor{};
    std::array<std::uint8_t, kItemCount> m_ItemWidth{};
    std::array<std::uint8_t, kItemCount> m_ItemStyle{};
    std::array<CString, kItemCount> m_ItemName{};
    std::array<std::int32_t, kItemCount> m_ItemEnable{};

    // ---- The other saved view settings.
    WorldWindow m_Window;      // the base view's current world window
    WorldWindow m_rcPrintSize;  // the last printed page's world window
    CPoint m_ptSavedScroll;
    std::uint8_t m_nDotSubdiv = 4;
    float m_fDotInterval = 0;
    float m_fRingInterval = 2.0F;
    std::uint8_t m_nRingCount = 10;
    std::int32_t m_bRings = 0;
    std::int32_t m_bFullGrid = 0;
    LOGFONT m_lfLabel;
    std::uint8_t m_nCursorUnit = 0;  // 0 latitude/longitude, 1 km, 2 nmi
    std::int16_t m_bScaleMetric = 0;
    float m_fScale = 2.0F;
    std::int16_t m_nScaleUnit = 0;
    std::int32_t m_bScaledPrint = 0;
    std::array<std::int16_t, kCadLayerColors> m_CadLayerColor{};
    std::int32_t m_bShowCad = 0;
    CString m_strCadFile;
    float m_fPaperHeight = 0;
    float m_fPaperWidth = 0;

private:
    enum class FileFormat { Current, Old };
    enum class LoadResult { Unreadable, BadMark, Old, Current };
    // Loads the file into this only when it is whole.
    LoadResult Load(const std::filesystem::path& path);
    void SerializeTables(CArchive& ar, FileFormat format);
    void SerializeSettings(CArchive& ar, FileFormat format);
};

// The format marks of track.opt and the size of the current format.
inline constexpr std::int32_t kTrackOptMark = 100900;
inline constexpr std::int32_t kTrackOptOldMark = 970628;
inline constexpr std::size_t kTrackOptBytes = 2647;

}  // namespace graph
