// The ambient map read whole or refused: the forms honest writers leave, and the damage that
// would otherwise be read as made-up levels.
#include "engines/common/ambient_map_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;
using namespace apx::engines;

namespace {

const std::string kHeader =
    "ncols 3\nnrows 2\nxllcorner -77.0\nyllcorner 38.0\ncellsize 0.01\nnodata_value -9999\n";

// Binary mode lets CR LF, a NUL or a byte-order mark reach the file exactly as given.
fs::path writeMap(const std::string& bytes) {
    const fs::path dir = apx::testing::freshTestDir("ambient_map", "");
    // The unnamed stream closes at the end of this statement, so the file is whole before its path
    // is returned and read.
    std::ofstream(dir / "ambient.txt", std::ios::binary) << bytes;
    return dir / "ambient.txt";
}

}  // namespace

TEST(AmbientMapText, HonestFormsAreReadWhole) {
    const std::string rows = "500 510 520\n600 610 620\n";
    const std::string crlf =
        "ncols 3\r\nnrows 2\r\nxllcorner -77.0\r\nyllcorner 38.0\r\ncellsize 0.01\r\n"
        "nodata_value -9999\r\n500 510 520\r\n600 610 620\r\n";
    // The variants differ only in how the same header and six values are written. The last one
    // cuts kHeader before its nodata line and gives NODATA instead.
    for (const std::string& text : {
             kHeader + rows,
             "\xEF\xBB\xBF" + kHeader + rows,              // a byte-order mark
             crlf,                                         // CR LF line ends
             kHeader + "500 510 520\n600 610 620",         // no last line end
             kHeader + rows + "\n  \n",                    // blank lines after the rows
             kHeader + " 500\t510  520 \n600 610\t620\n",  // tabs and runs of blanks
             "NCOLS 3\nNROWS 2\nXLLCORNER -77.0\nYLLCORNER 38.0\nCELLSIZE 0.01\n"
             "NODATA_VALUE -9999\n" +
                 rows,
             kHeader.substr(0, kHeader.find("nodata")) + "NODATA -9999\n" + rows,
         }) {
        SCOPED_TRACE(text);
        AmbientMapText map;
        const AmbientMapResult result = readAmbientMapText(writeMap(text), map);
        // An ASSERT failure returns from the whole test, so a refused variant stops the later ones
        // and prints its reason.
        ASSERT_EQ(result.status, AmbientMapStatus::Read) << result.reason;
        EXPECT_EQ(map.columns, 3);
        EXPECT_EQ(map.rows, 2);
        EXPECT_EQ(map.west, -77.0);
        EXPECT_EQ(map.south, 38.0);
        EXPECT_EQ(map.cellSize, 0.01);
        EXPECT_EQ(map.nodata, -9999);
        // Values come back in the order the file gives them, first line first.
        EXPECT_EQ(map.values, (std::vector<std::int32_t>{500, 510, 520, 600, 610, 620}));
        // None of these maps counts as two-digit, though the map below holding 55 and -5 does.
        EXPECT_FALSE(map.twoDigit);
    }
    AmbientMapText map;
    ASSERT_EQ(readAmbientMapText(writeMap(kHeader + "55 510 -5\n600 610 620\n"), map).status,
              AmbientMapStatus::Read);
    EXPECT_TRUE(map.twoDigit);
    // A negative value keeps its sign.
    EXPECT_EQ(map.values[2], -5);
}

// Maps as other writers leave them are read as the map written in whole numbers from the
// south-west corner: a raster exporter's float grid of whole values (its first cell "600.0",
// the rest without decimals; its rows led by a blank) and a header giving the centre of the
// south-west cell, half a cell north-east of the corner. Either way the header is read.
TEST(AmbientMapText, OtherWritersFormsAreReadAsTheirWholeNumberCornerTwins) {
    const std::string exportHeader =
        "ncols        3\nnrows        2\nxllcorner    -77.000000000000\n"
        "yllcorner    38.000000000000\ncellsize     0.010000000000\nNODATA_value  -9999\n";
    // -76.995 and 38.005 are the corner plus half of 0.01, the centre of the south-west cell.
    const std::string centreHeader =
        "ncols 3\nnrows 2\nxllcenter -76.995\nyllcenter 38.005\ncellsize 0.01\n"
        "nodata_value -9999\n";
    struct Case {
        const char* what;
        std::string text;
        std::string twin;
    };
    // Each text is a form another writer leaves, and its twin is the same map written plainly. The
    // export rows start with a blank and mix "500.0" with bare whole values.
    const Case cases[] = {
        {"float export of whole values", exportHeader + " 500.0 510 520\n 600 610 620\n",
         kHeader + "500 510 520\n600 610 620\n"},
        {"float export with no data in its first cell",
         exportHeader + " -9999.0 610 600\n 550 500 620\n",
         kHeader + "-9999 610 600\n550 500 620\n"},
        {"float export of a two-digit map", exportHeader + " 55.0 510 -5\n 600 610 620\n",
         kHeader + "55 510 -5\n600 610 620\n"},
        {"more zero decimals", kHeader + "500.00 510.000 520\n600 610. 620\n",
         kHeader + "500 510 520\n600 610 620\n"},
        {"centre of the corner cell", centreHeader + "500 510 520\n600 610 620\n",
         kHeader + "500 510 520\n600 610 620\n"},
        {"centre in capitals, corner of longitude",
         "NCOLS 3\nNROWS 2\nXLLCORNER -77.0\nYLLCENTER 38.005\nCELLSIZE 0.01\n"
         "NODATA_VALUE -9999\n500 510 520\n600 610 620\n",
         kHeader + "500 510 520\n600 610 620\n"},
    };
    // Every case must give the same map under both header forms.
    for (const AmbientHeaderForm form : {AmbientHeaderForm::Named, AmbientHeaderForm::ByPosition}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) +
                         (form == AmbientHeaderForm::Named ? ", named" : ", by position"));
            AmbientMapText map, twin;
            // The twin is read first, so a failure of the plain form shows before the case itself
            // is judged.
            AmbientMapResult result = readAmbientMapText(writeMap(c.twin), twin, form);
            ASSERT_EQ(result.status, AmbientMapStatus::Read) << result.reason;
            result = readAmbientMapText(writeMap(c.text), map, form);
            ASSERT_EQ(result.status, AmbientMapStatus::Read) << result.reason;
            EXPECT_EQ(map.columns, twin.columns);
            EXPECT_EQ(map.rows, twin.rows);
            // West and south are compared within 1e-12, because taking half a cell off a centre in
            // floating point need not land exactly on -77 or 38.
            EXPECT_NEAR(map.west, -77.0, 1e-12);
            EXPECT_NEAR(map.south, 38.0, 1e-12);
            EXPECT_EQ(map.cellSize, twin.cellSize);
            EXPECT_EQ(map.nodata, twin.nodata);
            EXPECT_EQ(map.values, twin.values);
            // twoDigit follows the values, so the two-digit export case must match its twin's
            // true.
            EXPECT_EQ(map.twoDigit, twin.twoDigit);
        }
    }
}

TEST(AmbientMapText, DamagedMapsAreRefusedWithTheReason) {
    // A 2 by 2 header whose nodata line is cut away below to test a missing header line.
    const std::string header2x2 =
        "ncols 2\nnrows 2\nxllcorner -77.0\nyllcorner 38.0\ncellsize 0.01\nnodata_value -9\n";
    struct Case {
        std::string text;
        std::string reason;
    };
    // A blank line inside the rows counts as a row of 0 values, though blank lines after the last
    // row are read. "610." is whole, but ".0", "620.5" and nine or more digits are not. The
    // oversized header's file is 17 + 17 + 16 + 15 + 14 + 19 + 8 = 106 bytes.
    const Case cases[] = {
        {kHeader + "500 510 520\n", "It ends after 1 of the 2 rows of values its header gives."},
        {kHeader + "500 510 520\n600 610\n", "Its row 2 holds 2 values where its header gives 3."},
        {kHeader + "500 510 520\n\n600 610 620\n",
         "Its row 2 holds 0 values where its header gives 3."},
        {kHeader + "500 510 520\n600 55.3 620\n",
         "Its value '55.3' in row 2 is not a whole number of at most 8 digits."},
        {kHeader + "500 510 520\n600 610 1234567890\n",
         "Its value '1234567890' in row 2 is not a whole number of at most 8 digits."},
        {kHeader + "500 510 520\n600 610 620.5\n",
         "Its value '620.5' in row 2 is not a whole number of at most 8 digits."},
        {kHeader + "500 510 520\n600 610 .0\n",
         "Its value '.0' in row 2 is not a whole number of at most 8 digits."},
        {kHeader + "500 510 520\n600 610 123456789.0\n",
         "Its value '123456789.0' in row 2 is not a whole number of at most 8 digits."},
        // A byte that does not print is shown, so that nothing after a NUL is lost.
        {kHeader + "500 510 520\n600 6" + std::string(1, '\0') + "1\t\x7f\n",
         "Its value '6?1' in row 2 is not a whole number of at most 8 digits."},
        {kHeader + "500 510 520\n600 610 620\n700 710 720\n",
         "It holds more than the 2 rows of values its header gives."},
        // 2e9 x 2e9 cells: refused from the header and the file's size, nothing allocated.
        {"ncols 2000000000\nnrows 2000000000\nxllcorner -77.0\nyllcorner 38.0\ncellsize 0.01\n"
         "nodata_value -9999\n500 510\n",
         "Its header gives 2000000000 x 2000000000 values, more than its 106 bytes can hold."},
        {header2x2.substr(0, header2x2.find("nodata")) + "1 2\n3 4\n",
         "Its line 6 does not give nodata_value and its value."},
        {"nrows 2\nncols 2\nxllcorner -77.0\nyllcorner 38.0\ncellsize 0.01\nnodata_value -9\n",
         "Its line 1 does not give ncols and its value."},
        {"ncols 2.5\n", "Its ncols '2.5' is not a positive whole number."},
        {"ncols 0\n", "Its ncols '0' is not a positive whole number."},
        {"ncols 2\nnrows 2\nxllcorner nan\n", "Its xllcorner 'nan' is not a position in degrees."},
        {"ncols 2\nnrows 2\nxllcorner -77\nyllcorner 95\n",
         "Its yllcorner '95' is not a position in degrees."},
        {"ncols 2\nnrows 2\nxllcorner -77\nyllcorner 38\ncellsize 0\n",
         "Its cellsize '0' is not a cell size in degrees."},
        {"ncols 2\nnrows 2\nxllcorner -77\n", "It ends before its header line yllcorner."},
        {"", "It ends before its header line ncols."},
    };
    // Each case must be refused as Damaged with exactly the reason shown. Only the first problem
    // is named, so a cut header names the first header line missing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AmbientMapText map;
        const AmbientMapResult result = readAmbientMapText(writeMap(c.text), map);
        EXPECT_EQ(result.status, AmbientMapStatus::Damaged);
        EXPECT_EQ(result.reason, c.reason);
    }
}

// A path that does not exist and a folder are both NotOpened rather than Damaged, each with its
// own reason.
TEST(AmbientMapText, WhatIsNoFileDoesNotOpen) {
    const fs::path dir = apx::testing::freshTestDir("ambient_map", "");
    AmbientMapText map;
    AmbientMapResult result = readAmbientMapText(dir / "missing.txt", map);
    EXPECT_EQ(result.status, AmbientMapStatus::NotOpened);
    EXPECT_EQ(result.reason, "It does not exist.");
    // dir exists but is a folder, not a regular file.
    result = readAmbientMapText(dir, map);
    EXPECT_EQ(result.status, AmbientMapStatus::NotOpened);
    EXPECT_EQ(result.reason, "It is not a regular file.");
}
