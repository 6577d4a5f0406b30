// The MapInfo pairs: header, REGION, PLINE and POINT objects with their pens, brushes and
// symbols, and the data rows that name them.
#include "graph/output/mif_writer.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <system_error>
#include <vector>

#include "graph/output/c_format.h"
#include "graph/output/export_readers.h"
#include "graph/output/layer_items.h"
#include "graph/output/output_options.h"

namespace graph::output {

namespace {

// Limit on the length of the .mif file name, extension included, checked before anything is
// opened.
constexpr std::size_t kMaxFileName = 255;

// Lines end in CRLF; a null handle is skipped, so writes after Discard are dropped.
void PutLine(std::FILE* file, const std::string& line) {
    if (file == nullptr) return;
    const std::string text = line + "\r\n";
    std::fwrite(text.data(), 1, text.size(), file);
}

std::filesystem::path WithExtension(const std::filesystem::path& base, const char* extension) {
    std::filesystem::path path = base;
    path += extension;
    return path;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes past the inserted text, so replacements are never rescanned; "a___b" with
    // "__" to "_" becomes "a__b".
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string RightTrimmedName(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A point as "%f %f" longitude and latitude; none when the map cannot place it.
std::optional<std::string> MifPoint(const ExportSettings& settings, const ExportPoint& p) {
    double lat = 0, lon = 0;
    if (!settings.map.XYToLatLong(p.x, p.y, &lat, &lon, false)) return std::nullopt;
    return CFormat("%f %f", lon, lat);
}

std::vector<std::string> MifPoints(const ExportSettings& settings,
                                   const std::vector<ExportPoint>& points) {
    std::vector<std::string> out;
    for (const ExportPoint& p : points)
        if (auto text = MifPoint(settings, p)) out.push_back(*text);
    return out;
}

// A section: its point count line, then its points after `indent`.
void WriteSection(const MifFiles& files, const std::vector<std::string>& points,
                  const char* indent) {
    // MifPoints has already dropped points the map cannot place, so this count always equals the
    // lines that follow.
    files.MifLine(CFormat("  %d", static_cast<int>(points.size())));
    for (const std::string& p : points) files.MifLine(indent + p);
}

std::string Pen(int w, int p, int c) { return CFormat("  PEN (%d, %d, %d)", w, p, c); }
std::string Brush(int a, int b, int c) { return CFormat("  BRUSH (%d, %d, %d)", a, b, c); }
std::string Symbol(int a, int b, int c) { return CFormat("  SYMBOL (%d, %d, %d)", a, b, c); }

// An item outside the table, such as the -1 from MifTrackItem, gets style 0 here and width 1 in
// ItemWidth.
int ItemStyle(const ExportSettings& settings, int item) {
    if (item < 0 || item >= kOutputItemCount) return 0;
    return settings.options.itemStyle[static_cast<std::size_t>(item)];
}

int ItemWidth(const ExportSettings& settings, int item) {
    if (item < 0 || item >= kOutputItemCount) return 1;
    return settings.options.itemWidth[static_cast<std::size_t>(item)];
}

// The display item of a track part: points main tracks, points sub-tracks, vector tracks.
int MifTrackItem(const ExportPart& part) {
    static const char* const kOperations[] = {"Dep", "App", "Tgo", "Tax", "Ovf"};
    constexpr int kPointItems[] = {4, 5, 7, 8, 6};
    constexpr int kSubItems[] = {17, 18, 20, 21, 19};
    constexpr int kVectorItems[] = {13, 14, 15, 16, -1};
    for (int op = 0; op < 5; ++op) {
        if (part.operation != kOperations[op]) continue;
        if (part.trackKind != 'P') return kVectorItems[op];
        return part.subTrack ? kSubItems[op] : kPointItems[op];
    }
    return -1;
}

// Each POINT object gets exactly one data row, keeping the .mif objects and .mid rows in step.
void PointObject(const MifFiles& files, const std::string& point, const std::string& symbol,
                 const std::string& row) {
    files.MifLine("POINT  " + point);
    files.MifLine(symbol);
    files.MidLine(row);
}

}  // namespace

void MifFiles::MifLine(const std::string& line) const { PutLine(mif, line); }
void MifFiles::MidLine(const std::string& line) const { PutLine(mid, line); }

bool MifFiles::Close() {
    // Close reports success only when both files were open and the commit succeeded, and it
    // discards the handles either way.
    const bool ok = IsOpen() && files.Commit();
    Discard();
    return ok;
}

void MifFiles::Discard() {
    files.Discard();
    mif = mid = nullptr;
}

// Errors from removing either file are swallowed through the error_code.
void MifFiles::Delete() {
    Discard();
    if (base.empty()) return;
    std::error_code ec;
    for (const char* extension : {".mif", ".mid"})
        std::filesystem::remove(WithExtension(base, extension), ec);
}

bool OpenMifMid(const std::filesystem::path& base, MifFiles& files) {
    // Any earlier state is cleared first, so a failed open leaves files closed with no base set.
    files.files.Discard();
    files.mif = files.mid = nullptr;
    files.base.clear();
    const std::filesystem::path mif = WithExtension(base, ".mif"),
                                mid = WithExtension(base, ".mid");
    if (mif.filename().string().size() > kMaxFileName) return false;
    files.mif = files.files.Open(mif);
    // The .mid file is opened only when the .mif file opened.
    files.mid = files.mif != nullptr ? files.files.Open(mid) : nullptr;
    if (!files.IsOpen()) {
        files.files.Discard();
        files.mif = files.mid = nullptr;
        return false;
    }
    files.base = base;
    files.MifLine("VERSION 450");
    files.MifLine("Charset \"WindowsLatin1\"");
    files.MifLine("DELIMITER \",\"");
    // The one ID column means each MidLine call is one data row with a single value.
    files.MifLine("COLUMNS 1");
    files.MifLine("  ID char(256)");
    files.MifLine("Data");
    return true;
}

// Packs the table's red, green and blue as r × 65536 + g × 256 + b; entry 3 gives 255 and entry 13
// gives 8388608, while 0 or anything above 15 gives 0.
int MifColour(unsigned colourWord) {
    static constexpr int kRgb[][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},     {255, 255, 0},
                                      {0, 255, 255}, {255, 0, 255}, {128, 128, 128}, {0, 128, 128},
                                      {128, 128, 0}, {128, 0, 128}, {0, 0, 128},     {0, 128, 0},
                                      {128, 0, 0},   {0, 64, 64},   {255, 255, 255}};
    if (colourWord < 1 || colourWord > 15) return 0;
    const int* rgb = kRgb[colourWord - 1];
    return rgb[0] * 65536 + rgb[1] * 256 + rgb[2];
}

int MifPenPattern(int style) {
    constexpr int kPatterns[] = {2, 7, 3, 14, 20};
    // A style outside the table draws solid.
    return style >= 1 && style <= 5 ? kPatterns[style - 1] : 2;
}

void WriteMifContours(MifFiles& files, const ExportLayer& layer, const ExportSettings& settings,
                      int kind) {
    if (!files.IsOpen()) return;
    // Each contour q takes its width and style from the item at the kind's first item plus q.
    const int base = kind == kNoiseContourExport     ? OITEM_FIRST_NOISE_LEVEL
                     : kind == kOverlayContourExport ? OITEM_FIRST_OVERLAY_LEVEL
                                                     : OITEM_FIRST_TERRAIN;
    const OutputOptions& o = settings.options;
    const bool filled = (kind == kNoiseContourExport && o.itemWidth[OITEM_NOISE_SWITCH] == 1) ||
                        (kind == kTerrainContourExport && o.itemColor[OITEM_TERRAIN_SWITCH] == 1);
    for (int q = 0; q < layer.Count(); ++q) {
        const ExportFeature& entry = *layer.At(q);
        files.MifLine(CFormat("REGION %d", entry.PartCount()));
        for (int k = 0; k < entry.PartCount(); ++k)
            WriteSection(files, MifPoints(settings, entry.PartAt(k)->points), "    ");
        files.MidLine(entry.Name());
        const int w = ItemWidth(settings, base + q),
                  p = MifPenPattern(ItemStyle(settings, base + q));
        const int c = MifColour(entry.color);
        // A filled region gets pen colour 0 and a brush of pattern 2 in the contour colour;
        // otherwise the pen carries the colour and the brush uses pattern 1.
        files.MifLine(filled ? Pen(w, p, 0) : Pen(w, p, c));
        files.MifLine(filled ? Brush(2, c, 0) : Brush(1, c, 0));
    }
}

void WriteMifRunways(MifFiles& files, const ExportLayer& layer, const ExportSettings& settings) {
    if (!files.IsOpen()) return;
    for (int i = 0; i < layer.Count(); ++i) {
        const ExportFeature& runway = *layer.At(i);
        const int c = MifColour(runway.color);
        files.MifLine("REGION 1");
        WriteSection(files, MifPoints(settings, runway.points), "    ");
        files.MifLine(Pen(1, 2, c));
        files.MifLine(Brush(2, c, c));
        files.MidLine(Replaced(runway.Name(), " ", "_"));
    }
}

int MifTrackPattern(const ExportPart& part, const ExportSettings& settings) {
    return MifPenPattern(ItemStyle(settings, MifTrackItem(part)));
}

void WriteMifTracks(MifFiles& files, const ExportLayer& layer, const ExportSettings& settings) {
    if (!files.IsOpen()) return;
    for (int i = 0; i < layer.Count(); ++i) {
        const ExportFeature& track = *layer.At(i);
        // A track gives a PLINE for its first part and, when there are more parts, a second PLINE
        // MULTIPLE holding the rest; each object has its own data row.
        if (track.PartCount() == 0) continue;  // nothing to draw
        const std::string name = Replaced(track.Name(), "~", "_");
        const ExportPart& backbone = *track.PartAt(0);
        const int c = MifColour(track.color), w = ItemWidth(settings, MifTrackItem(backbone));
        files.MifLine("PLINE");
        WriteSection(files, MifPoints(settings, backbone.points), " ");
        files.MifLine(Pen(w, MifTrackPattern(backbone, settings), c));
        files.MidLine(name);
        if (track.PartCount() < 2) continue;
        files.MifLine(CFormat("PLINE MULTIPLE %d", track.PartCount() - 1));
        for (int k = 1; k < track.PartCount(); ++k)
            WriteSection(files, MifPoints(settings, track.PartAt(k)->points), " ");
        // The sub-tracks share one pen with the backbone's width and colour and pattern 71.
        files.MifLine(Pen(w, 71, c));
        files.MidLine(name + "_Subtracks");
    }
}

void WriteMifGridPoints(MifFiles& files, const ExportLayer& layer, const ExportSettings& settings) {
    if (!files.IsOpen()) return;
    constexpr int kShapes[] = {38, 39, 40, 42, 50};
    const int style = ItemStyle(settings, LITEM_GRID);
    const int shape = style >= 0 && style <= 4 ? kShapes[style] : 38;
    for (int f = 0; f < layer.Count(); ++f) {
        const ExportFeature& grid = *layer.At(f);
        const std::string g = RightTrimmedName(grid.Name()) + "_";
        const int c = MifColour(grid.color);
        std::vector<const ExportPoint*> byIndex(
            static_cast<std::size_t>(std::max(0, grid.countI * grid.countJ)), nullptr);
        for (std::size_t k = 0; k < grid.points.size(); ++k) {
            const ExportPoint& p = grid.points[k];
            const auto i = static_cast<int>(p.spare1), j = static_cast<int>(p.spare2);
            // A point whose index is out of range is still written as a POINT but never feeds a
            // gridline.
            if (i >= 0 && i < grid.countI && j >= 0 && j < grid.countJ)
                byIndex[static_cast<std::size_t>(i * grid.countJ + j)] = &p;
            const auto point = MifPoint(settings, p);
            if (!point) continue;
            const int n = static_cast<int>(k);
            // With name "STD1" and point 3 of value zero, the row is "STD1__3", and the
            // replacement makes it "STD1_3".
            const std::string suffix =
                p.value == kExportNoData ? CFormat("_Point_%d_NO_DATA", n)
                : p.value != 0 ? CFormat("_Point_%d_%3.1f%s", n, p.value, grid.metric.c_str())
                               : CFormat("_%d", n);
            PointObject(files, *point, Symbol(shape, c, 10), Replaced(g + suffix, "__", "_"));
        }
        auto at = [&](int i, int j) -> std::string {
            const ExportPoint* p =
                byIndex.empty() ? nullptr : byIndex[static_cast<std::size_t>(i * grid.countJ + j)];
            const auto text = p != nullptr ? MifPoint(settings, *p) : std::nullopt;
            // A corner with no point, or one the map cannot place, is written as 0 0.
            return text ? *text : CFormat("%f %f", 0.0, 0.0);
        };
        if (grid.countI < 1 || grid.countJ < 1) continue;
        // One two-point section for each i row from j = 0 to the last j, then one for each j
        // column; countI 3 and countJ 2 give PLINE MULTIPLE 5.
        files.MifLine(CFormat("PLINE MULTIPLE %d", grid.countI + grid.countJ));
        for (int i = 0; i < grid.countI; ++i)
            WriteSection(files, {at(i, 0), at(i, grid.countJ - 1)}, " ");
        for (int j = 0; j < grid.countJ; ++j)
            WriteSection(files, {at(0, j), at(grid.countI - 1, j)}, " ");
        files.MidLine(Replaced(g + "_Gridlines", "__", "_"));
    }
}

void WriteMifLocations(MifFiles& files, const ExportLayer& layer, const ExportSettings& settings) {
    if (!files.IsOpen()) return;
    for (int i = 0; i < layer.Count(); ++i) {
        const ExportFeature& feature = *layer.At(i);
        // Every placeable point becomes its own POINT object with the feature's name as its row.
        for (const ExportPoint& p : feature.points)
            if (const auto point = MifPoint(settings, p))
                PointObject(files, *point, Symbol(49, MifColour(feature.color), 10),
                            feature.Name());
    }
}

void WriteMifPopulation(MifFiles& files, const ExportLayer& layer, const ExportSettings& settings) {
    if (!files.IsOpen()) return;
    for (int i = 0; i < layer.Count(); ++i) {
        const ExportFeature& feature = *layer.At(i);
        if (feature.points.empty()) continue;
        // Only the first point is written, with the layer position and its value truncated to a
        // whole number in the row.
        const ExportPoint& p = feature.points.front();
        if (const auto point = MifPoint(settings, p))
            PointObject(files, *point, Symbol(38, MifColour(feature.color), 10),
                        CFormat("POINT %d_POP %ld", i, static_cast<long>(p.value)));
    }
}

void WriteMifPolylines(MifFiles& files, const ExportLayer& layer, const ExportSettings& settings) {
    if (!files.IsOpen()) return;
    for (int i = 0; i < layer.Count(); ++i) {
        const ExportFeature& feature = *layer.At(i);
        const int n = feature.PartCount();
        if (n == 0) continue;  // a PLINE needs a section
        // A single part is written as a plain PLINE; more use PLINE MULTIPLE with the part count.
        files.MifLine(n < 2 ? std::string("PLINE") : CFormat("PLINE MULTIPLE %d", n));
        for (int k = 0; k < n; ++k)
            WriteSection(files, MifPoints(settings, feature.PartAt(k)->points), " ");
        files.MifLine(Pen(1, 2, MifColour(feature.color)));
        files.MidLine(Replaced(Replaced(feature.Name(), "-", "_"), " ", "_"));
    }
}

}  // namespace graph::output
