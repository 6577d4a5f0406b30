#include "apx/core/tables/contour_layer_file.h"

#include <gtest/gtest.h>

namespace {

using apx::core::ContourPieceBytes;

// The terrain layer is known by its file name in any letter case (a study copied from a system
// whose names ignore case); the folders above it and any other layer say nothing.
TEST(ContourLayerFile, TheTerrainLayerIsKnownByItsNameInAnyLetterCase) {
    struct Case {
        const char* path;
        std::size_t pieceBytes;
    };
    const Case cases[] = {
        {"/studies/one/_terrain70.bin", 42},      {"/studies/ONE/_TERRAIN70.BIN", 42},
        {"/studies/one/_Terrain70.Bin", 42},      {"_tERRAIN70.bIN", 42},
        {"/studies/one/old_terrain70.bin", 42},   {"/studies/one/_apx.bin", 40},
        {"/studies/one/OUT1/_OVERLAY.BIN", 40},   {"/studies/one/_terrain.bin", 40},
        {"/studies/one/terrain70.bin", 40},       {"/studies/one/_terrain70.bin.partial", 40},
        {"/studies/_terrain70.bin/_apx.bin", 40}, {"", 40},
    };
    for (const Case& c : cases) EXPECT_EQ(ContourPieceBytes(c.path), c.pieceBytes) << c.path;
}

}  // namespace
