// Item defaults and track.opt.
#include "graph/tracks/display_items.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "platform/base/archive.h"
#include "platform/base/file_lookup.h"
#include "platform/qt/winapp.h"

namespace graph {

namespace {

namespace fs = std::filesystem;

// The file name looked up in the study folder.
constexpr const char* kTrackOptName = "track.opt";
// Width of the CAD path field in the old format; the current format uses kCadPathBytes.
constexpr std::size_t kOldCadPathBytes = 40;

// Items 0-24 in order.
constexpr std::array<ItemDefault, 25> kTrackItems = {{
    {"Background", 15, 255, 1},     {"Runway", 7, 1, 1},           {"Rwy Label", 0, 0, 0},
    {"Selected Track", 0, 1, 1},    {"DEP P-track", 3, 2, 1},      {"APP P-track", 1, 2, 1},
    {"OVF P-track", 6, 2, 1},       {"TGO P-track", 12, 2, 1},     {"TAX P-track", 6, 2, 1},
    {"DEP Radar", 5, 1, 1},         {"APP Radar", 2, 1, 1},        {"OVF Radar", 6, 1, 1},
    {"TGO Radar", 4, 1, 1},         {"DEP V-track", 3, 1, 1},      {"APP V-track", 1, 1, 1},
    {"TGO V-track", 12, 1, 1},      {"TAX V-track", 6, 1, 1},      {"DEP P-sub-track", 3, 1, 1},
    {"APP P-sub-track", 1, 1, 1},   {"OVF P-sub-track", 6, 1, 1},  {"TGO P-sub-track", 12, 1, 1},
    {"TAX P-sub-track", 6, 1, 1},   {"", 1, 1, 1},                 {"", 1, 1, 0},
    {"Label", 0, 1, 0},
}};
// Defaults for the eight TIGER/Line feature classes.
constexpr std::array<ItemDefault, 8> kTigerItems = {{
    {"Highways", 10, 2, 1}, {"Streets", 7, 1, 1}, {"Railroads", 12, 2, 1}, {"Airports", 0, 3, 1},
    {"Water", 3, 1, 1},     {"Counties", 0, 2, 1}, {"Places", 6, 2, 1},   {"Census Blocks", 5, 1, 1},
}};

// A fixed field holding a path up to its first NUL.
void PutOrGetPath(CArchive& ar, CString& path, std::size_t bytes) {
    // Goes through a std::string so one call serves both directions. When storing, the path's text
    // is written; when loading, the text read replaces the path.
    std::string text = path.str();
    PutOrGetText(ar, text, bytes);
    if (ar.IsLoading()) path = CString(text);
}

}  // namespace

// The CAD file name starts as a single space, and all 64 CAD layer colours start as 12.
CTrackOptions::CTrackOptions() : m_lfLabel(DefaultLabelFont()), m_strCadFile(" ") {
    m_CadLayerColor.fill(12);
    SetItemDefaults();
}

void CTrackOptions::SetItemDefaults() {
    // The default tables carry no style, so every item gets style 1.
    m_ItemStyle.fill(1);
    ForEachItemDefault(kTrackItems, kTigerItems, {"", 0, 0, 0}, [this](int item, const ItemDefault& d) {
        m_ItemName[item] = d.name;
        // Narrowed to the 16-bit colour word of the table.
        m_ItemColor[item] = static_cast<std::int16_t>(d.color);
        m_ItemWidth[item] = d.width;
        m_ItemEnable[item] = d.enable;
    });
}

void CTrackOptions::SerializeTables(CArchive& ar, FileFormat format) {
    // The names are not serialized, so a load keeps the names set by SetItemDefaults.
    PutOrGetItemTables(ar, format == FileFormat::Current, m_ItemColor, m_ItemWidth, m_ItemStyle, m_ItemEnable);
}

void CTrackOptions::SerializeSettings(CArchive& ar, FileFormat format) {
    // The order of these calls is the file layout after the tables. Reordering them would misread
    // existing files.
    PutOrGetEach(ar, m_Window, m_rcPrintSize, m_ptSavedScroll, m_nDotSubdiv, m_fDotInterval,
                 m_fRingInterval, m_nRingCount, m_bRings, m_bFullGrid);
    PutOrGetFont(ar, m_lfLabel);
    PutOrGetEach(ar, m_nCursorUnit, m_bScaleMetric, m_fScale, m_nScaleUnit, m_bScaledPrint);
    PutOrGetTable(ar, m_CadLayerColor);
    PutOrGet(ar, m_bShowCad);
    // The CAD path field is kCadPathBytes wide in the current format and 40 bytes in the old one.
    PutOrGetPath(ar, m_strCadFile, format == FileFormat::Current ? std::size_t{kCadPathBytes} : kOldCadPathBytes);
    PutOrGetEach(ar, m_fPaperHeight, m_fPaperWidth);
}

CTrackOptions::LoadResult CTrackOptions::Load(const fs::path& path) {
    // Read into a copy: a file cut short leaves every value as it was.
    CTrackOptions read = *this;
    FileFormat format = FileFormat::Current;
    try {
        CArchive ar(path, CArchive::load);
        LONG mark = 0;
        ar >> mark;
        // An unknown mark returns before anything is read, and the copy is discarded.
        if (mark != kTrackOptMark && mark != kTrackOptOldMark) return LoadResult::BadMark;
        format = mark == kTrackOptMark ? FileFormat::Current : FileFormat::Old;
        read.SerializeTables(ar, format);
        read.SerializeSettings(ar, format);
    } catch (const CArchiveException&) {
        // A file cut short throws partway through the read; since only the copy was filled, this
        // object is unchanged.
        return LoadResult::Unreadable;
    }
    *this = std::move(read);
    return format == FileFormat::Current ? LoadResult::Current : LoadResult::Old;
}

void CTrackOptions::ReadOptions(const fs::path& studyDir) {
    const std::optional<fs::path> path = apx::platform::findNamedFile(studyDir, kTrackOptName);
    // Only an unknown mark goes further. A missing, unreadable, old or current file returns here.
    if (!path || Load(*path) != LoadResult::BadMark) return;
    // When the file cannot be moved aside, the user is asked to delete it.
    if (!MoveAsideAsBad(*path)) AfxMessageBox(("Incorrect format, please delete file: " + path->string()).c_str(), MB_OK);
}

bool CTrackOptions::SameSavedValues(const CTrackOptions& o) const {
    // Names are left out because track.opt does not store them.
    return m_ItemColor == o.m_ItemColor && m_ItemWidth == o.m_ItemWidth && m_ItemStyle == o.m_ItemStyle &&
           m_ItemEnable == o.m_ItemEnable && m_Window == o.m_Window && m_rcPrintSize == o.m_rcPrintSize &&
           m_ptSavedScroll == o.m_ptSavedScroll && m_nDotSubdiv == o.m_nDotSubdiv &&
           m_fDotInterval == o.m_fDotInterval && m_fRingInterval == o.m_fRingInterval &&
           m_nRingCount == o.m_nRingCount && m_bRings == o.m_bRings && m_bFullGrid == o.m_bFullGrid &&
           SameFont(m_lfLabel, o.m_lfLabel) && m_nCursorUnit == o.m_nCursorUnit &&
           m_bScaleMetric == o.m_bScaleMetric && m_fScale == o.m_fScale && m_nScaleUnit == o.m_nScaleUnit &&
           m_bScaledPrint == o.m_bScaledPrint && m_CadLayerColor == o.m_CadLayerColor &&
           m_bShowCad == o.m_bShowCad && m_strCadFile == o.m_strCadFile && m_fPaperHeight == o.m_fPaperHeight &&
           m_fPaperWidth == o.m_fPaperWidth;
}

void CTrackOptions::WriteOptions(const fs::path& studyDir) const {
    const fs::path path = apx::platform::namedFilePath(studyDir, kTrackOptName);
    {
        // A current-format file with these values stays untouched.
        std::error_code ec;
        CTrackOptions saved;
        // The file is skipped only if it has the current size (file_size fails through ec), loads
        // as current, and holds equal values.
        if (fs::file_size(path, ec) == kTrackOptBytes && !ec && saved.Load(path) == LoadResult::Current &&
            SameSavedValues(saved))
            return;
    }
    try {
        CArchive ar(path, CArchive::store);
        ar << static_cast<LONG>(kTrackOptMark);
        // The serialize methods are non-const, so they run on a copy.
        CTrackOptions image = *this;
        image.SerializeTables(ar, FileFormat::Current);
        image.SerializeSettings(ar, FileFormat::Current);
        // Any archive exception below is swallowed, so the caller sees no error.
        ar.Close();
    } catch (const CArchiveException&) {
    }
}

}  // namespace graph
