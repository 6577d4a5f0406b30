#pragma once
// The terrain processor as the Terrain Processor dialog runs it: the importers install it
// when they register.
#include "apx/app/dialogs/terrain_processor_dlg.h"

namespace apx::import {

int RunTerrainProcessor(const app::TerrainRequest& request);

}  // namespace apx::import
