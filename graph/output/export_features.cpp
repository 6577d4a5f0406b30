// The export feature model and its settings.
#include "graph/output/export_features.h"

#include <algorithm>

#include "graph/output/layer_items.h"

namespace graph::output {

namespace {

constexpr double kMetresPerNmi = 1852.0;
// About 6076.1 feet per nautical mile, from a foot of 0.3048 m.
constexpr double kFeetPerNmi = 1852.0 / 0.3048;

}  // namespace

std::string TrimmedText(std::string text) {
    // For all-blank text, npos + 1 wraps to 0 and erases everything, and the min keeps the second
    // erase in range. Only spaces are trimmed: "  ab " becomes "ab", while tabs stay.
    text.erase(text.find_last_not_of(' ') + 1);
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    return text;
}

ExportPart* ExportFeature::AddPart(const char* name) {
    auto* part = new ExportPart(name);
    m_parts.Add(part);
    return part;
}

ExportPart* ExportFeature::FindPart(const char* name) const {
    for (int i = 0; i < m_parts.GetCount(); ++i) {
        auto* part = static_cast<ExportPart*>(m_parts.GetAt(i));
        // Parts added with a null name, as the readers add them, never match.
        if (part->TextKey() != nullptr && std::string(part->TextKey()) == name) return part;
    }
    return nullptr;
}

ExportPart* ExportFeature::PartAt(int i) const { return static_cast<ExportPart*>(m_parts.GetAt(i)); }

ExportFeature* ExportLayer::Add(const std::string& name) {
    auto* feature = new ExportFeature(name.c_str());
    m_items.Add(feature);
    return feature;
}

ExportFeature* ExportLayer::Find(const std::string& name) const {
    // Sorted layers search by key; unsorted ones compare names in insertion order and return the
    // first match.
    if (m_items.IsSorted()) return static_cast<ExportFeature*>(m_items.FindText(name.c_str()));
    for (int i = 0; i < m_items.GetCount(); ++i)
        if (At(i)->Name() == name) return At(i);
    return nullptr;
}

ExportFeature* ExportLayer::At(int i) const { return static_cast<ExportFeature*>(m_items.GetAt(i)); }

bool ExportSettings::Enabled(int item) const {
    // Out-of-range items, such as the -1 the location reader uses for an unknown kind, count as
    // disabled.
    return item >= 0 && item < kOutputItemCount && options.itemEnable[static_cast<std::size_t>(item)] != 0;
}

bool ExportSettings::EndShown(const std::string& end) const {
    // Without a runway list, every end counts as shown.
    if (runways == nullptr) return true;
    for (const auto& runway : *runways) {
        // Hidden runways are passed over; the first shown runway that names the end decides,
        // checking end 1 before end 2.
        if (!runway->m_bShown) continue;
        if (runway->m_strEnd1.str() == end) return runway->m_bEnd1Shown != 0;
        if (runway->m_strEnd2.str() == end) return runway->m_bEnd2Shown != 0;
    }
    return false;
}

bool IsExportLayerSelected(const ExportSettings& settings, ExportLayerKind kind) {
    const OutputOptions& o = settings.options;
    switch (kind) {
        case ExportLayerKind::NoiseContours: return settings.Enabled(OITEM_NOISE_SWITCH);
        case ExportLayerKind::OverlayContours: return settings.Enabled(OITEM_OVERLAY_SWITCH);
        case ExportLayerKind::TerrainContours: return settings.Enabled(OITEM_TERRAIN_SWITCH);
        case ExportLayerKind::Runways: return settings.Enabled(kExportRunwayItem);
        case ExportLayerKind::FlightTracks:
            // Tracks count as selected when any of kExportTrackSwitchItem's enable, colour or
            // width entries is set.
            return settings.Enabled(kExportTrackSwitchItem) || o.itemColor[kExportTrackSwitchItem] != 0 ||
                   o.itemWidth[kExportTrackSwitchItem] != 0;
        case ExportLayerKind::GridPoints: return settings.Enabled(LITEM_GRID);
        case ExportLayerKind::LocationPoints: return settings.Enabled(LITEM_LOCATION_SWITCH);
        case ExportLayerKind::PopulationPoints: return settings.Enabled(LITEM_POPULATION_SWITCH);
        case ExportLayerKind::TigerLines: return settings.Enabled(LITEM_TIGER_SWITCH);
        case ExportLayerKind::RadarTracks: return settings.Enabled(LITEM_RADAR_SWITCH);
        case ExportLayerKind::Drawings: return o.cadShown != 0;
    }
    // Reached only for a value outside the enum.
    return false;
}

bool ConvertExportPoint(const ExportSettings& settings, double x, double y, double& outX, double& outY) {
    // Feet and metres scale study nautical miles, so 0.5 nmi gives 926 m. Degrees and any other
    // unit value go through the study map, with x becoming longitude and y latitude; on failure
    // the outputs are left untouched.
    switch (settings.units) {
        case kExportFeet:
            outX = x * kFeetPerNmi;
            outY = y * kFeetPerNmi;
            return true;
        case kExportMetres:
            outX = x * kMetresPerNmi;
            outY = y * kMetresPerNmi;
            return true;
        default: {
            double lat = 0, lon = 0;
            if (!settings.map.XYToLatLong(x, y, &lat, &lon, false)) return false;
            outX = lon;
            outY = lat;
            return true;
        }
    }
}

}  // namespace graph::output
