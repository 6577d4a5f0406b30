#pragma once
// The No-Data scan of a line-of-sight area over GridFloat or DEM terrain: a terrain file can
// cover the area by its outline and still hold no elevation in some cells. The area is
// sampled about one arc-second apart and every sample must find an elevation in one of the
// files the area uses.
#include <string>
#include <vector>

#include "apx/core/tables/sorted_key_array.h"
#include "apx/core/values/apx_map.h"
#include "elevscan/terrain_records.h"
#include "engines/common/terrain/grid_float_layer.h"

namespace apx::elevscan {

// 1 when every sample point has an elevation (or the area is empty), 0 after the message.
// `corner` is the area's south-west corner (nmi); width and height in nmi.
int CheckNoDataValues(const core::ApxMap& map, const std::string& scenarioName,
                      const std::string& terrainDir, const core::SortedKeyArray& usedFiles,
                      const OutlinePoint& corner, float width, float height);

// The sampling itself over layers already open: true when every sample point found an
// elevation in one of them, asked in table order.
bool SampleHasElevations(const core::ApxMap& map, std::vector<terrain::GridFloatLayer>& layers,
                         const OutlinePoint& corner, float width, float height);

}  // namespace apx::elevscan
