/*
 * Copies a terrain request into processor settings and smoothing, then runs the processor. A
 * format text equal to the tile format takes the 3CD path. Any other text takes the DEM/GridFloat
 * path, which returns -1 for an unknown format.
 */
#include "apx/import/terrain/terrain_runner.h"

#include "apx/import/terrain/terrain_processor.h"

namespace apx::import {

int RunTerrainProcessor(const app::TerrainRequest& request) {
    TerrainProcessorSettings settings;
    settings.studyDir = request.studyDir;
    settings.terrainDir = request.terrainDir;
    settings.unit = request.unit;
    settings.originLat = request.originLat;
    settings.originLon = request.originLon;
    settings.interval = request.interval;
    settings.cornerX = request.cornerX;
    settings.cornerY = request.cornerY;
    settings.sizeX = request.sizeX;
    settings.sizeY = request.sizeY;
    settings.rotation = request.rotation;
    TerrainProcessor processor(settings, {request.tension, request.maxAngle, request.minLength});
    return request.format == kTileFormat ? processor.Process3CD() : processor.ProcessDemOrGridFloat(request.format);
}

}  // namespace apx::import
