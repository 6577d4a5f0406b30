// Output view item defaults and output.opt.
#include "graph/output/output_options.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "graph/tracks/layer_damage.h"
#include "platform/base/archive.h"
#include "platform/base/file_lookup.h"

namespace graph::output {

namespace {

namespace fs = std::filesystem;

// Current is the version-100900 layout. Old is 970706, which differs in its item tables and in the
// CAD path width.
enum class OptVersion { Current, Old };

// Width of the CAD path field in old files, against kOutputCadPathBytes (260) in current ones.
constexpr std::size_t kOldOptCadPathBytes = 40;

// Items 0-24 in order.
constexpr std::array<ItemDefault, 25> kOutputTrackItems = {{
    {"Background", 15, 255, 1},
    {"Runway", 7, 1, 1},
    {"Rwy Label", 0, 0, 0},
    {"Selected Track", 0, 1, 1},
    {"DEP P-track", 3, 1, 1},
    {"APP P-track", 1, 1, 1},
    {"OVF P-track", 6, 1, 1},
    {"TGO P-track", 12, 1, 1},
    {"TAX P-track", 12, 1, 1},
    {"DEP Radar", 5, 1, 1},
    {"APP Radar", 2, 1, 1},
    {"OVF Radar", 4, 1, 1},
    {"TGO Radar", 6, 1, 1},
    {"DEP V-track", 3, 1, 1},
    {"APP V-track", 1, 1, 1},
    {"TGO V-track", 12, 1, 1},
    {"TAX V-track", 6, 1, 1},
    {"DEP P-sub-track", 3, 1, 1},
    {"APP P-sub-track", 1, 1, 1},
    {"OVF P-sub-track", 6, 1, 1},
    {"TGO P-sub-track", 12, 1, 1},
    {"TAX P-sub-track", 12, 1, 1},
    {"", 1, 1, 1},
    {"", 1, 1, 0},
    {"Label", 0, 1, 0},
}};
// ForEachItemDefault places these beside the 25 track items and the grid default.
constexpr std::array<ItemDefault, 8> kTigerClassItems = {{
    {"Highways", 10, 2, 1},
    {"Streets", 7, 1, 1},
    {"Railroads", 12, 2, 1},
    {"Airports", 0, 3, 1},
    {"Water", 3, 1, 1},
    {"Counties", 0, 2, 0},
    {"Places", 6, 2, 0},
    {"Census Blocks", 5, 1, 0},
}};

// The format is a 16-bit count followed by fixed 10-byte names, so each grid adds kGridNameBytes
// to the file. More than 65535 names are cut to the first 65535, and loading replaces the list.
void PutOrGetGridNames(CArchive& ar, std::vector<std::string>& names) {
    if (ar.IsStoring()) {
        const auto count = static_cast<std::uint16_t>(std::min<std::size_t>(names.size(), 0xFFFF));
        ar << count;
        for (std::size_t i = 0; i < count; ++i) PutOrGetText(ar, names[i], kGridNameBytes);
        return;
    }
    std::uint16_t count = 0;
    ar >> count;
    names.clear();
    for (std::uint16_t i = 0; i < count; ++i)
        PutOrGetText(ar, names.emplace_back(), kGridNameBytes);
}

// One routine both writes and reads, so this call order is the file layout. Reordering or resizing
// a field breaks files already saved, and only the item tables and the CAD path width depend on
// the version.
void PutOrGetAll(CArchive& ar, OutputOptions& o, OptVersion version) {
    PutOrGetEach(ar, o.window, o.printWindow, o.scrollX, o.scrollY, o.dotSubdiv, o.gridSpacing,
                 o.ringSpacing, o.ringCount, o.ringsShown, o.wholeGrid);
    PutOrGetItemTables(ar, version == OptVersion::Current, o.itemColor, o.itemWidth, o.itemStyle,
                       o.itemEnable);
    PutOrGetTable(ar, o.cadLayerColor);
    PutOrGetEach(ar, o.cadShown, o.cursorUnit);
    PutOrGetText(ar, o.cadPath,
                 version == OptVersion::Current ? kOutputCadPathBytes : kOldOptCadPathBytes);
    PutOrGetGridNames(ar, o.gridNames);
    PutOrGetFont(ar, o.labelFont);
    PutOrGetEach(ar, o.paperUnit, o.paperLength, o.worldUnit, o.scaledPrint);
    PutOrGetText(ar, o.overlaySource, kOutputTextBytes);
    PutOrGetText(ar, o.exportDestination, kOutputTextBytes);
    PutOrGetEach(ar, o.areaPaperLength, o.areaPaperWidth);
}

// Unreadable means the archive threw, for example because the file ended early. Overlong means
// bytes were left after the layout, and BadVersion means an unknown leading mark.
enum class OptLoad { Unreadable, Overlong, BadVersion, Old, Current };

// Loads into `options` only a whole file of a known version. Bytes inserted into a file
// shift the settings after them and leave bytes over at its end: such a file is no whole one.
OptLoad LoadOutputOptions(const fs::path& path, OutputOptions& options) {
    // Works on a copy, so a throw or a leftover byte leaves `options` as it was. The copy is moved
    // in only after the layout and the end check both pass.
    OutputOptions read = options;
    OptVersion version = OptVersion::Current;
    try {
        CArchive ar(path, CArchive::load);
        std::int32_t mark = 0;
        ar >> mark;
        if (mark != kOutputOptVersion && mark != kOutputOptOldVersion) return OptLoad::BadVersion;
        version = mark == kOutputOptVersion ? OptVersion::Current : OptVersion::Old;
        PutOrGetAll(ar, read, version);
        // A current file with two grids is 3249 + 20 = 3269 bytes; one byte more makes it
        // Overlong.
        if (!ar.IsAtEnd()) return OptLoad::Overlong;
    } catch (const CArchiveException&) {
        return OptLoad::Unreadable;
    }
    options = std::move(read);
    return version == OptVersion::Current ? OptLoad::Current : OptLoad::Old;
}

}  // namespace

// With the default aspect of 0.75, halfHeight is 45, giving a y range of ±45 beside x's ±60. Every
// CAD layer colour starts at 12.
OutputOptions::OutputOptions(double canvasAspect) : labelFont(DefaultLabelFont()) {
    const auto halfHeight = static_cast<float>(60.0 * canvasAspect);
    window = {-halfHeight, halfHeight, -60.0F, 60.0F};
    cadLayerColor.fill(12);
    SetItemDefaults();
}

// Every style is set to 1 first; the lambda then fills name, colour, width and enable for each
// item ForEachItemDefault visits.
void OutputOptions::SetItemDefaults() {
    itemStyle.fill(1);
    ForEachItemDefault(kOutputTrackItems, kTigerClassItems, {"Grid", 0, 0, 1},
                       [this](int item, const ItemDefault& d) {
                           itemName[item] = d.name;
                           itemColor[item] = static_cast<std::uint16_t>(d.color);
                           itemWidth[item] = d.width;
                           itemEnable[item] = d.enable;
                       });
}

// Compares every field PutOrGetAll writes except itemName, using SameFont for the font. A field
// added to the file must also be added here, or WriteOutputOptions would skip writing a change to
// it.
bool OutputOptions::SameSavedValues(const OutputOptions& o) const {
    return itemColor == o.itemColor && itemWidth == o.itemWidth && itemStyle == o.itemStyle &&
           itemEnable == o.itemEnable && window == o.window && printWindow == o.printWindow &&
           scrollX == o.scrollX && scrollY == o.scrollY && dotSubdiv == o.dotSubdiv &&
           gridSpacing == o.gridSpacing && ringSpacing == o.ringSpacing &&
           ringCount == o.ringCount && ringsShown == o.ringsShown && wholeGrid == o.wholeGrid &&
           cadLayerColor == o.cadLayerColor && cadShown == o.cadShown &&
           cursorUnit == o.cursorUnit && cadPath == o.cadPath && gridNames == o.gridNames &&
           SameFont(labelFont, o.labelFont) && paperUnit == o.paperUnit &&
           paperLength == o.paperLength && worldUnit == o.worldUnit &&
           scaledPrint == o.scaledPrint && overlaySource == o.overlaySource &&
           exportDestination == o.exportDestination && areaPaperLength == o.areaPaperLength &&
           areaPaperWidth == o.areaPaperWidth;
}

// Damaged files are reported and returned as Missing, so defaults are kept. Only an unknown
// version reaches the move-aside below.
OptionsRead ReadOutputOptions(const fs::path& outputDir, OutputOptions& options) {
    const std::optional<fs::path> path = apx::platform::findNamedFile(outputDir, kOutputOptName);
    if (!path) return OptionsRead::Missing;
    switch (LoadOutputOptions(*path, options)) {
        case OptLoad::Unreadable:
            // The window opens with its defaults; the file is replaced when it closes.
            ReportDamagedLayerFile(*path, "it ends before the settings of its version");
            return OptionsRead::Missing;
        case OptLoad::Overlong:
            ReportDamagedLayerFile(*path, "it holds more than the settings of its version");
            return OptionsRead::Missing;
        case OptLoad::Old:
            return OptionsRead::Old;
        case OptLoad::Current:
            return OptionsRead::Current;
        case OptLoad::BadVersion:
            break;
    }
    // Only BadVersion gets here, because every other case returns above.
    return MoveAsideAsBad(*path) ? OptionsRead::Renamed : OptionsRead::RenameFailed;
}

bool WriteOutputOptions(const fs::path& outputDir, const OutputOptions& options) {
    const fs::path path = apx::platform::namedFilePath(outputDir, kOutputOptName);
    // LoadOutputOptions assigns only on success, and values are compared only for a Current load.
    // An old or unreadable file is therefore always rewritten.
    OutputOptions saved;
    if (LoadOutputOptions(path, saved) == OptLoad::Current && options.SameSavedValues(saved))
        return true;
    try {
        CArchive ar(path, CArchive::store);
        ar << kOutputOptVersion;
        // PutOrGetAll takes a non-const reference because it also reads, so a local copy of
        // `options` is what gets written.
        OutputOptions image = options;
        PutOrGetAll(ar, image, OptVersion::Current);
        ar.Close();
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

}  // namespace graph::output
