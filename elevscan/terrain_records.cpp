/*
 * Builds keyed terrain file and point records and derives a record's outlines. The four geographic
 * corners become a closed five-point ring, the map projects each one to study x/y, and the inner
 * rectangle is cut from that planar ring. The list helpers cast items back to TerrainFileRecord.
 */
#include "terrain_records.h"

#include <algorithm>

namespace apx::elevscan {

namespace {
constexpr double kInnerMargin = 0.05;  // nautical miles
}  // namespace

TerrainFileRecord::TerrainFileRecord(const std::string& name)
    : core::SortedKeyItem(name.c_str()), fileName(name) {}

void TerrainFileRecord::SetOutlines(const core::ApxMap& map, const Corners& geographic) {
    for (std::size_t i = 0; i < 5; ++i) {
        // i % 4 runs 0, 1, 2, 3, 0, so the fifth point repeats the south-west corner.
        const OutlinePoint& corner = geographic[i % 4];
        geographicOutline[i] = corner;
        // A corner the map cannot place is taken as the origin (0, 0), as the map gives it.
        map.LatLongToXY(corner.y, corner.x, &planarOutline[i].x, &planarOutline[i].y, false);
    }
    innerRectangle = InnerRectangle(planarOutline);
}

TerrainFileRecord* TerrainRecordAt(const core::SortedKeyArray& list, int i) {
    return static_cast<TerrainFileRecord*>(list.GetAt(i));
}

TerrainFileRecord* TerrainRecordNamed(const core::SortedKeyArray& list, const std::string& name) {
    return static_cast<TerrainFileRecord*>(list.FindText(name.c_str()));
}

void NoteUsedFile(core::SortedKeyArray& usedFiles, const std::string& name) {
    // A name already in the list adds nothing, so repeated calls keep one record per file.
    if (!TerrainRecordNamed(usedFiles, name)) usedFiles.Add(new TerrainFileRecord(name));
}

Outline InnerRectangle(const Outline& planar) {
    const OutlinePoint &sw = planar[0], &se = planar[1], &ne = planar[2], &nw = planar[3];
    // Each side takes its inner edge, then steps 0.05 nmi inward: SW x 1.0 and NW x 1.2 give west
    // 1.25. On a tile narrower than 0.1 nmi, west passes east.
    const double west = std::max(sw.x, nw.x) + kInnerMargin;
    const double east = std::min(se.x, ne.x) - kInnerMargin;
    const double south = std::max(sw.y, se.y) + kInnerMargin;
    const double north = std::min(nw.y, ne.y) - kInnerMargin;
    return {{{west, south}, {east, south}, {east, north}, {west, north}, {west, south}}};
}

PointRecord::PointRecord(const std::string& recordName)
    : core::SortedKeyItem(recordName.c_str()), name(recordName) {}

}  // namespace apx::elevscan
