// GridFloat headers and the layer checks: a header changed field by field, a data file cut
// or grown, each refused with the file at fault and why, before the raster library reads a
// value; the header forms a layer may take are still read.
#include "engines/common/terrain/grid_float_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "engines/common/terrain/grid_float_layer.h"
#include "platform/base/testing/temp_dir.h"
#include "terrain_fixtures.h"

namespace fs = std::filesystem;
using namespace apx::terrain;
using namespace apx::terrain::testing;

namespace {

// Reads the whole file as bytes with no line-end translation, so the header can be edited and the
// data's bytes reversed exactly as stored.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The header line of the key replaced by `line` (removed when empty).
void changeHeaderLine(const fs::path& hdr, const std::string& key, const std::string& line) {
    std::string text = readText(hdr);
    // The first case-sensitive match anywhere in the text is taken, so the key "NODATA" also finds
    // a line that starts "NODATA_value".
    const auto at = text.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    // When the key's line is the last one and has no line end, end + 1 wraps to 0 and the count
    // runs past the text, so everything from the key on is replaced.
    const auto end = text.find('\n', at);
    text.replace(at, end + 1 - at, line.empty() ? "" : line + "\n");
    std::ofstream(hdr, std::ios::binary) << text;
}

// The fixture's layer: 4 columns and 3 rows of 4-byte values, 48 bytes.
fs::path writeLayer(const fs::path& dir) {
    // Every cell holds 5 m, well inside the ground limits, so the only damage reported is the one
    // a case makes.
    return writeGridFloat(dir / "layer", GridFloatSpec{}, [](int, int) { return 5.0f; });
}

}  // namespace

// Sizes follow from 4 columns x 3 rows x 4 bytes = 48: ncols 5 needs 5 x 3 x 4 = 60 bytes, nrows 2
// needs 4 x 2 x 4 = 32, and a data file of 24 or 49 bytes matches neither.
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
        // Which of the two holds cannot be told: the ground would lie elsewhere.
        {"cellsize twice",
         [](auto&, auto& hdr) { changeHeaderLine(hdr, "cellsize", "cellsize 0.25\nCELLSIZE 0.3"); },
         "layer.hdr", "It gives its key 'CELLSIZE' twice."},
        {"byteorder twice, alike",
         [](auto&, auto& hdr) {
             // Refused even though both lines agree: a repeated key is damage whatever its values.
             changeHeaderLine(hdr, "byteorder", "byteorder LSBFIRST\nbyteorder LSBFIRST");
         },
         "layer.hdr", "It gives its key 'byteorder' twice."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = apx::testing::freshTestDir("terrain", "");
        const fs::path flt = writeLayer(dir);
        c.damage(flt, dir / "layer.hdr");
        const auto damage = gridFloatDamage(flt);
        ASSERT_TRUE(damage.has_value());
        EXPECT_EQ(damage->file, c.file);
        // inData is expected true exactly when the data file, not the header, is at fault.
        EXPECT_EQ(damage->inData, std::string(c.file) == "layer.flt");
        EXPECT_EQ(damage->reason, c.reason);

        // The layer refuses it before the raster library reads a value.
        GridFloatLayer layer;
        // The same check runs inside open, which reports Damaged with the same reason, and a point
        // inside the fixture's 77 W to 76 W, 38 N to 38.75 N footprint then returns nothing.
        EXPECT_EQ(layer.open(flt), GridFloatLayer::OpenStatus::Damaged);
        ASSERT_TRUE(layer.damage().has_value());
        EXPECT_EQ(layer.damage()->reason, c.reason);
        EXPECT_EQ(layer.elevationMetres(-76.9, 38.1), std::nullopt);
    }
}

// Every cell but the no-data ones must hold an elevation some ground on Earth has, -1500 to
// 30000 ft (-457.2 to 9144 m); the first that does not is named, row by row from the north.
TEST(GridFloatHeader, CellsNoGroundHasAreRefusedAndNoDataCellsPass) {
    const float inf = std::numeric_limits<float>::infinity();
    // Cases straddle each limit: -457.3 m is about -1500.33 ft and 9144.1 m about 30000.33 ft,
    // both past the hundredth-foot slack, while -457.2f, not exact as a float, is about
    // -1500.00004 ft and is expected to pass only through that slack; -9999 m is about -32805 ft
    // and passes only as the header's own no-data value.
    const struct {
        const char* name;
        float value;       // at column 3, row 2 of the 4 x 3 layer; 5 m elsewhere
        float noData;      // the header's NODATA_value
        const char* held;  // empty: the layer is refused for the value
    } cases[] = {
        {"3e38", 3e38f, -9999, "holds 3e+38 m"},
        {"infinity", inf, -9999, "holds inf m"},
        {"minus infinity", -inf, -9999, "holds -inf m"},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), -9999, "holds nan m"},
        {"-5000 m", -5000, -9999, "holds -5000 m"},
        {"just below -1500 ft", -457.3f, -9999, "holds -457.3 m"},
        {"just above 30000 ft", 9144.1f, -9999, "holds 9144.1 m"},
        {"-1500 ft", -457.2f, -9999, ""},
        {"30000 ft", 9144, -9999, ""},
        {"the no-data value", -9999, -9999, ""},
        {"the no-data value of another layer", -9999, -32768, "holds -9999 m"},
        {"a no-data value no ground has", -32768, -32768, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = apx::testing::freshTestDir("terrain", "");
        GridFloatSpec spec;
        spec.noData = c.noData;
        // The lambda takes zero-based indexes, so column 2, row 1 here is the reason's column 3,
        // row 2 counted from 1.
        const fs::path flt = writeGridFloat(dir / "layer", spec, [&](int col, int row) {
            return col == 2 && row == 1 ? c.value : 5.0f;
        });
        const auto damage = gridFloatDamage(flt);
        if (*c.held == '\0') {
            EXPECT_EQ(damage, std::nullopt);
            continue;
        }
        ASSERT_TRUE(damage.has_value());
        EXPECT_EQ(damage->file, "layer.flt");
        EXPECT_TRUE(damage->inData);
        // The value part matches the words offGroundText builds, in shortest form such as 3e+38,
        // inf or nan.
        EXPECT_EQ(damage->reason,
                  "Its cell in row 2 from the north, column 3 from the west " +
                      std::string(c.held) +
                      ": no ground on Earth lies below -1500 ft or above 30000 ft.");
    }

    // A layer written most significant byte first is read so, as its header says.
    for (const float value : {5.0f, 3e38f}) {
        SCOPED_TRACE(value);
        const fs::path dir = apx::testing::freshTestDir("terrain", "");
        // The odd cell is at zero-based column 0, row 2, the south-west corner, which the reason
        // calls row 3, column 1.
        const fs::path flt = writeGridFloat(dir / "layer", GridFloatSpec{}, [&](int col, int row) {
            return col == 0 && row == 2 ? value : 5.0f;
        });
        std::string bytes = readText(flt);
        // Reversing every 4-byte group turns each float's bytes around, so the header must then
        // say MSBFIRST for the values to read as written.
        for (std::size_t at = 0; at < bytes.size(); at += 4)
            std::reverse(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
        std::ofstream(flt, std::ios::binary) << bytes;
        changeHeaderLine(dir / "layer.hdr", "byteorder", "byteorder MSBFIRST");
        const auto damage = gridFloatDamage(flt);
        // 5 passing shows the swapped bytes are read back as 5; 3e38 failing shows the
        // out-of-range cell is still found after the swap.
        if (value == 5.0f) {
            EXPECT_EQ(damage, std::nullopt);
        } else {
            ASSERT_TRUE(damage.has_value());
            // rfind at position 0 only matches at the first character, so this checks that the
            // reason begins with the cell and its value.
            EXPECT_EQ(damage->reason.rfind("Its cell in row 3 from the north, column 1 from the "
                                           "west holds 3e+38 m",
                                           0),
                      0u)
                << damage->reason;
        }
    }
}

// One header with every key in another case and order, CRLF line ends and a file name in capitals;
// the fixture's lowercase header is removed so only this one can be found.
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
    // An optional holding 0 would test true, so this proves all three fields are empty rather than
    // zero.
    EXPECT_FALSE(unread->columns || unread->west || unread->cellSize);
    EXPECT_EQ(readGridFloatHeader(dir / "absent.hdr"), std::nullopt);
}

// Some writers spell the no-data key NODATA, as the raster library also reads it: its cells
// are no data, not ground no terrain has, and the layer reads as its clean twin. Given in
// both spellings, the key is given twice.
TEST(GridFloatHeader, ANoDataKeySpelledNodataIsTaken) {
    // Opens the layer, prepares queries and reads the centre of each of the 12 cells row by row
    // from the north: cell (c, r) is at -77 + 0.25c + 0.125, 38.75 - 0.25r - 0.125 and lands at
    // index 4r + c.
    const auto elevations = [](const fs::path& flt) {
        GridFloatLayer layer;
        std::vector<std::optional<float>> cells;
        EXPECT_EQ(layer.open(flt), GridFloatLayer::OpenStatus::Ok);
        EXPECT_EQ(layer.prepareQueries(), GridFloatLayer::QueryStatus::Ok);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                cells.push_back(
                    layer.elevationMetres(-77 + 0.25 * c + 0.125, 38.75 - 0.25 * r - 0.125));
        return cells;
    };
    const auto write = [](const fs::path& dir) {
        // Column 2, row 1 holds -9999; every other cell holds 5 plus its column, so neighbouring
        // cells can be told apart.
        return writeGridFloat(dir / "layer", GridFloatSpec{},
                              [](int c, int r) { return c == 2 && r == 1 ? -9999.0f : 5.0f + c; });
    };
    const fs::path cleanDir = apx::testing::freshTestDir("terrain", "clean");
    const fs::path clean = write(cleanDir);
    ASSERT_EQ(gridFloatDamage(clean), std::nullopt);
    const auto expected = elevations(clean);
    // Index 6 is 4 x 1 + 2, the no-data cell; index 7 is its east neighbour, 5 + 3 = 8.
    ASSERT_EQ(expected[6], std::nullopt) << "the no-data cell";
    ASSERT_EQ(expected[7], 8.0f);

    const fs::path dir = apx::testing::freshTestDir("terrain", "nodata");
    const fs::path flt = write(dir);
    // The run of blanks after NODATA shows that blanks between key and value are skipped.
    changeHeaderLine(dir / "layer.hdr", "NODATA_value", "NODATA        -9999");
    const auto header = readGridFloatHeader(dir / "layer.hdr");
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->noData, "-9999");
    EXPECT_EQ(gridFloatDamage(flt), std::nullopt);
    // With the other spelling every cell, the no-data one included, reads the same as in the clean
    // layer.
    EXPECT_EQ(elevations(flt), expected);

    // The key NODATA finds the line just written, which is replaced by both spellings; the reason
    // names the second, nodata_value, so the two spellings count as one key.
    changeHeaderLine(dir / "layer.hdr", "NODATA", "NODATA -9999\nnodata_value -9999");
    const auto twice = gridFloatDamage(flt);
    ASSERT_TRUE(twice.has_value());
    EXPECT_EQ(twice->reason, "It gives its key 'nodata_value' twice.");
}
