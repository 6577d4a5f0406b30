// GridFloat headers and the layer checks: a header changed field by field, a data file cut
// or grown, each refused with the file at fault and why, before the raster library reads a
// value; the header forms a layer may take are still read.
#include "engines/common/terrain/grid_float_header.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engines/common/terrain/grid_float_layer.h"
#include "platform/base/testing/temp_dir.h"
#include "terrain_fixtures.h"

namespace fs = std::filesystem;
using namespace apx::terrain;
using namespace apx::terrain::testing;

namespace {

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The header line of the key replaced by `line` (removed when empty).
void changeHeaderLine(const fs::path& hdr, const std::string& key, const std::string& line) {
    std::string text = readText(hdr);
    const auto at = text.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    const auto end = text.find('\n', at);
    text.replace(at, end + 1 - at, line.empty() ? "" : line + "\n");
    std::ofstream(hdr, std::ios::binary) << text;
}

// The fixture's layer: 4 columns and 3 rows of 4-byte values, 48 bytes.
fs::path writeLayer(const fs::path& dir) {
    return writeGridFloat(dir / "layer", GridFloatSpec{}, [](int, int) { return 5.0f; });
}

}  // namespace

TEST(GridFloatHeader, DamagedLayersAreRefusedNamingTheFileAtFault) {
    const struct {
        const char* name;
        std::function<void(const fs::path& flt, const fs::path& hdr)> damage;
        const char* file;
        std::string reason;
    } cases[] = {
        {"ncols beyond the data",
         [](auto&, auto& hdr) { changeHeaderLine(hdr, "ncols", "ncols 5"); }, "layer.flt",
         "It holds 48 bytes, but the 5 columns and 3 rows of its header 'layer.hdr' take 60 "
         "bytes."},
        {"nrows short of the data",
         [](auto&, auto& hdr) { changeHeaderLine(hdr, "nrows", "nrows 2"); }, "layer.flt",
         "It holds 48 bytes, but the 4 columns and 2 rows of its header 'layer.hdr' take 32 "
         "bytes."},
        {"data cut to half", [](auto& flt, auto&) { fs::resize_file(flt, 24); }, "layer.flt",
         "It holds 24 bytes, but the 4 columns and 3 rows of its header 'layer.hdr' take 48 "
         "bytes."},
        {"data a byte long", [](auto& flt, auto&) { fs::resize_file(flt, 49); }, "layer.flt",
         "It holds 49 bytes, but the 4 columns and 3 rows of its header 'layer.hdr' take 48 "
         "bytes."},
        {"unknown byte order",
         [](auto&, auto& hdr) { changeHeaderLine(hdr, "byteorder", "byteorder VAX"); }, "layer.hdr",
         "Its byteorder 'VAX' is neither LSBFIRST nor MSBFIRST."},
        {"no byte order", [](auto&, auto& hdr) { changeHeaderLine(hdr, "byteorder", ""); },
         "layer.hdr", "It gives no byteorder (LSBFIRST or MSBFIRST)."},
        {"no-data text",
         [](auto&, auto& hdr) { changeHeaderLine(hdr, "NODATA", "NODATA_value none"); },
         "layer.hdr", "Its NODATA_value 'none' is not a number."},
        {"no-data nan",
         [](auto&, auto& hdr) { changeHeaderLine(hdr, "NODATA", "NODATA_value nan"); }, "layer.hdr",
         "Its NODATA_value 'nan' is not a number."},
        {"no-data inf",
         [](auto&, auto& hdr) { changeHeaderLine(hdr, "NODATA", "NODATA_value -inf"); },
         "layer.hdr", "Its NODATA_value '-inf' is not a number."},
        {"ncols zero", [](auto&, auto& hdr) { changeHeaderLine(hdr, "ncols", "ncols 0"); },
         "layer.hdr", "Its ncols and nrows values are not positive whole numbers."},
        {"ncols a fraction", [](auto&, auto& hdr) { changeHeaderLine(hdr, "ncols", "ncols 4.5"); },
         "layer.hdr", "Its ncols and nrows values are not positive whole numbers."},
        {"nrows infinite", [](auto&, auto& hdr) { changeHeaderLine(hdr, "nrows", "nrows inf"); },
         "layer.hdr", "Its ncols and nrows values are not positive whole numbers."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = apx::testing::freshTestDir("terrain", "");
        const fs::path flt = writeLayer(dir);
        c.damage(flt, dir / "layer.hdr");
        const auto damage = gridFloatDamage(flt);
        ASSERT_TRUE(damage.has_value());
        EXPECT_EQ(damage->file, c.file);
        EXPECT_EQ(damage->inData, std::string(c.file) == "layer.flt");
        EXPECT_EQ(damage->reason, c.reason);

        // The layer refuses it before the raster library reads a value.
        GridFloatLayer layer;
        EXPECT_EQ(layer.open(flt), GridFloatLayer::OpenStatus::Damaged);
        ASSERT_TRUE(layer.damage().has_value());
        EXPECT_EQ(layer.damage()->reason, c.reason);
        EXPECT_EQ(layer.elevationMetres(-76.9, 38.1), std::nullopt);
    }
}

TEST(GridFloatHeader, KeysInAnyOrderAndCaseAndEitherByteOrderAreRead) {
    const fs::path dir = apx::testing::freshTestDir("terrain", "");
    const fs::path flt = writeLayer(dir);
    std::ofstream(dir / "LAYER.HDR", std::ios::binary)
        << "BYTEORDER msbfirst\r\nCellSize 0.25\r\nNROWS 3\r\nyllcorner 38\r\nnodata_value "
           "-9999\r\nNCOLS 4\r\nxllcorner -77\r\n";
    fs::remove(dir / "layer.hdr");
    const auto header = readGridFloatHeader(dir / "LAYER.HDR");
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->columns, 4);
    EXPECT_EQ(header->rows, 3);
    EXPECT_EQ(header->west, -77.0);
    EXPECT_EQ(header->south, 38.0);
    EXPECT_EQ(header->cellSize, 0.25);
    EXPECT_EQ(header->byteOrder, "msbfirst");
    EXPECT_EQ(header->noData, "-9999");
    EXPECT_EQ(gridFloatDamage(flt), std::nullopt) << "the header found by its name in any case";

    // Without a no-data value every cell holds an elevation.
    changeHeaderLine(dir / "LAYER.HDR", "nodata_value", "");
    EXPECT_EQ(gridFloatDamage(flt), std::nullopt);
    // Values that are no numbers read as missing.
    std::ofstream(dir / "LAYER.HDR", std::ios::binary) << "ncols 4x\nxllcorner nan\ncellsize\n";
    const auto unread = readGridFloatHeader(dir / "LAYER.HDR");
    ASSERT_TRUE(unread.has_value());
    EXPECT_FALSE(unread->columns || unread->west || unread->cellSize);
    EXPECT_EQ(readGridFloatHeader(dir / "absent.hdr"), std::nullopt);
}
