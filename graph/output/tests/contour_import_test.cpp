// Contour import: polygon shapefiles in feet turned into the contour binary file, and the
// exported contours read back.
#include "graph/output/contour_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <tuple>
#include <utility>

#include "apx/core/tests/dbf_test_support.h"
#include "graph/output/contour_file.h"
#include "graph/output/export_readers.h"
#include "graph/output/shapefile_writer.h"
#include "graph/output/tests/contour_fixture.h"
#include "graph/output/tests/export_fixture.h"

namespace graph::output {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::FileBytes;
using testing::TestFolder;

constexpr double kFeet = 1852.0 / 0.3048;  // feet per nautical mile

struct ShapePoint {
    double x = 0, y = 0;
};
using ShapeParts = std::vector<std::vector<ShapePoint>>;

// Appends a big-endian word.
void PutBigWord(Bytes& b, std::int32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        b.Put(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> shift) & 0xFF));
}

// Writes the 100-byte main header: file code 9994 and five zero words big-endian, the file length
// in 16-bit words big-endian, then version 1000 and shape type 5, polygon, little-endian, and a
// zero bounding box of eight doubles.
void PutMainHeader(Bytes& b, std::size_t bytes) {
    PutBigWord(b, 9994);
    for (int i = 0; i < 5; ++i) PutBigWord(b, 0);
    PutBigWord(b, static_cast<std::int32_t>(bytes / 2));
    b.Put<std::int32_t>(1000).Put<std::int32_t>(5);
    for (int i = 0; i < 8; ++i) b.Put(0.0);
}

// A polygon shapefile triple made by hand; `claimedPoints` overstates a record's point count.
void WriteShapefile(const fs::path& base, const std::vector<ShapeParts>& shapes,
                    const std::vector<std::string>& levels, int claimedPoints = -1) {
    Bytes records, index;
    // `at` is each record's byte offset in the main file; the first record follows the 100-byte
    // header.
    std::size_t at = 100;
    for (const ShapeParts& parts : shapes) {
        Bytes content;
        int points = 0;
        for (const auto& part : parts) points += static_cast<int>(part.size());
        // Record content: type 5, a zero box, part and point counts, each part's first point
        // index, then the points as doubles, x before y; a one-part square of 5 points takes 4 +
        // 32 + 8 + 4 + 80 = 128 bytes.
        content.Put<std::int32_t>(5);
        for (int i = 0; i < 4; ++i) content.Put(0.0);
        content.Put(static_cast<std::int32_t>(parts.size()))
            .Put(claimedPoints >= 0 ? claimedPoints : points);
        int start = 0;
        for (const auto& part : parts) {
            content.Put(start);
            start += static_cast<int>(part.size());
        }
        for (const auto& part : parts)
            for (const ShapePoint& p : part) content.Put(p.x).Put(p.y);
        // Index entries give each record's offset and content length in 16-bit words; the first
        // square's entry holds 50 and 64.
        PutBigWord(index, static_cast<std::int32_t>(at / 2));
        PutBigWord(index, static_cast<std::int32_t>(content.data.size() / 2));
        PutBigWord(records, static_cast<std::int32_t>(at));
        PutBigWord(records, static_cast<std::int32_t>(content.data.size() / 2));
        records.data.insert(records.data.end(), content.data.begin(), content.data.end());
        // Each record adds its 8-byte header to the offset, so three squares sit at bytes 100, 236
        // and 372.
        at += 8 + content.data.size();
    }
    Bytes shp, shx;
    PutMainHeader(shp, 100 + records.data.size());
    shp.data.insert(shp.data.end(), records.data.begin(), records.data.end());
    PutMainHeader(shx, 100 + index.data.size());
    shx.data.insert(shx.data.end(), index.data.begin(), index.data.end());
    shp.Save(base.string() + ".shp");
    shx.Save(base.string() + ".shx");
    apx::core::testing::TableSpec table;
    table.fields = {{"LEVEL", 'C', 10}};
    for (const std::string& level : levels) {
        char row[16];
        // Each row is a blank deletion mark and the level left-set in 10 characters, 11 bytes in
        // all, to fit the single 10-wide LEVEL field.
        std::snprintf(row, sizeof row, " %-10s", level.c_str());
        table.records.push_back(row);
    }
    apx::core::testing::WriteFile(base.string() + ".dbf", apx::core::testing::MakeTable(table));
}

// A closed square of `side` nmi from (x, y), in feet, clockwise.
std::vector<ShapePoint> FeetSquare(double x, double y, double side) {
    const double f = kFeet;
    return {{x * f, y * f},
            {x * f, (y + side) * f},
            {(x + side) * f, (y + side) * f},
            {(x + side) * f, y * f},
            {x * f, y * f}};
}

// ImportedPiece and ImportedLevel hold what ReadImported reads back from a contour file.
struct ImportedPiece {
    int number = 0;
    bool hole = false;
    std::vector<ContourFilePoint> points;
};
struct ImportedLevel {
    float value = 0, area = 0;
    std::vector<ImportedPiece> pieces;
};

// Reads a contour file with the noise piece size; on a failed open or seek it returns no levels,
// and on a failed piece it returns what it has, that piece left in with number 0.
std::vector<ImportedLevel> ReadImported(const fs::path& file, std::string* metric = nullptr) {
    ContourFileReader reader(kNoisePieceBytes);
    std::vector<ImportedLevel> levels;
    if (!reader.Open(file) || !reader.SeekLevels()) return levels;
    if (metric != nullptr) *metric = reader.Header().metric;
    for (int l = 0; l < reader.Header().levelCount; ++l) {
        ContourFileLevel record;
        if (!reader.ReadLevel(record)) break;
        ImportedLevel& level = levels.emplace_back();
        level.value = record.value;
        level.area = record.area;
        for (int p = 0; p < record.pieceCount; ++p) {
            ContourFilePiece piece;
            ImportedPiece& out = level.pieces.emplace_back();
            if (!reader.ReadPiece(piece) || !reader.ReadPoints(piece, out.points)) return levels;
            out.number = piece.number;
            out.hole = piece.hole;
        }
    }
    return levels;
}

TEST(ContourImport, OnePolygonInFeetBecomesOneLevel) {
    const fs::path dir = TestFolder("contour_import");
    const std::vector<ShapePoint> ring = {{0, 0}, {0, 6000}, {3000, 6000}, {3000, 0}, {0, 0}};
    WriteShapefile(dir / "zone", {{ring}}, {"65"});
    ExportLayer levels(false);
    // A return of 1 is success; the layer gets one feature per level, named by metric, an
    // underscore and the level.
    ASSERT_EQ(ImportContourShapefile(dir / "zone", levels, dir / "_apx.bin", "DNL"), 1);
    ASSERT_EQ(levels.Count(), 1);
    EXPECT_EQ(levels.At(0)->Name(), "DNL_65");

    const auto b = FileBytes(dir / "_apx.bin");
    // 185 + 10 + 40 + 5 × 8 = 275: the header, a level record, a 40-byte piece record and five
    // points.
    ASSERT_EQ(b.size(), 275u);  // header, level, piece, 5 points
    EXPECT_EQ(testing::LittleEndianAt<std::int32_t>(b, 1), 185);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[33])), "NOISE");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[41])), "dB");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[49])),
              (dir / "_apx.bin").string().substr(0, 80));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[130])), " ");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[170])), "DNL");
    EXPECT_EQ(testing::LittleEndianAt<std::int16_t>(b, 177), 1);
    EXPECT_EQ(testing::LittleEndianAt<float>(b, 185), 65.0f);
    // The level record holds its value at 185, its area in square nautical miles at 189 and its
    // piece count at 193; 6000 × 3000 ft is about 0.488 square nautical miles.
    const double nmi = 0.3048 / 1852;
    EXPECT_NEAR(testing::LittleEndianAt<float>(b, 189), 6000 * 3000 * nmi * nmi, 1e-6);  // area
    EXPECT_EQ(testing::LittleEndianAt<std::int16_t>(b, 193), 1);
    EXPECT_EQ(b[195], 1);  // piece number
    EXPECT_EQ(b[196], 0);  // not a hole
    EXPECT_EQ(testing::LittleEndianAt<float>(b, 197), 65.0f);
    // The point count is read as 16 bits at 201; the points begin 40 bytes after the piece's start
    // at 195, at 235.
    EXPECT_EQ(testing::LittleEndianAt<std::uint16_t>(b, 201), 5);
    for (std::size_t i = 0; i < ring.size(); ++i) {
        // Points are compared exactly, so the import has to round the feet to float before scaling
        // to nautical miles, as the expectation does.
        EXPECT_EQ(testing::LittleEndianAt<float>(b, 235 + 8 * i),
                  static_cast<float>(static_cast<float>(ring[i].x) * nmi))
            << i;
        EXPECT_EQ(testing::LittleEndianAt<float>(b, 239 + 8 * i),
                  static_cast<float>(static_cast<float>(ring[i].y) * nmi))
            << i;
    }
}

TEST(ContourImport, LevelsNamesPiecesAndHoles) {
    // Both squares of the first shape wind the same way, yet the inner one, lying within the
    // first, is expected back as a hole; the empty third shape yields a level without pieces.
    const fs::path dir = TestFolder("contour_import");
    // In input order: 70 with an island hole, then 64.4 in one piece.
    // The third as the export names its levels.
    WriteShapefile(dir / "zone",
                   {{FeetSquare(0, 0, 2), FeetSquare(0.5, 0.5, 1)}, {FeetSquare(5, 5, 1)}, {}},
                   {"70", "64.4", "DNL_75"});
    ExportLayer levels(false);
    // The layer's names keep the whole metric, while the file's 7-byte metric field keeps only its
    // first six letters, as read back below.
    ASSERT_EQ(ImportContourShapefile(dir / "zone", levels, dir / "_overlay.bin", "LONGNAME"), 1);
    ASSERT_EQ(levels.Count(), 3);
    EXPECT_EQ(levels.At(0)->Name(), "LONGNAME_70");
    // 64.4 becomes the level 64 in name and value alike; in a later test 64.6 becomes 65, so
    // levels are rounded to whole numbers.
    EXPECT_EQ(levels.At(1)->Name(), "LONGNAME_64");
    // A level text such as DNL_75 loses its prefix, and the name takes this import's metric.
    EXPECT_EQ(levels.At(2)->Name(), "LONGNAME_75");
    std::string metric;
    const auto read = ReadImported(dir / "_overlay.bin", &metric);
    EXPECT_EQ(metric, "LONGNA");
    ASSERT_EQ(read.size(), 3u);
    // Levels keep the input order, 70, 64, 75, not the order of their values.
    EXPECT_EQ(read[2].value, 75.0f);
    EXPECT_TRUE(read[2].pieces.empty());
    EXPECT_EQ(read[0].value, 70.0f);
    EXPECT_NEAR(read[0].area, 4 - 1, 1e-4) << "the hole counts against the ring";
    ASSERT_EQ(read[0].pieces.size(), 2u);
    // Pieces are numbered from 1 in the order their rings were written.
    EXPECT_EQ(read[0].pieces[0].number, 1);
    EXPECT_FALSE(read[0].pieces[0].hole);
    EXPECT_EQ(read[0].pieces[1].number, 2);
    EXPECT_TRUE(read[0].pieces[1].hole);
    EXPECT_EQ(read[1].value, 64.0f);
    EXPECT_NEAR(read[1].area, 1, 1e-4);
}

TEST(ContourImport, DeletedRowDropsItsShapeAndUpperCaseNamesAreFound) {
    const fs::path dir = TestFolder("contour_import");
    WriteShapefile(dir / "zone",
                   {{FeetSquare(0, 0, 1)}, {FeetSquare(0, 0, 2)}, {FeetSquare(0, 0, 3)}},
                   {"60", "65", "70"});
    auto dbf = FileBytes(dir / "zone.dbf");
    // A 32-byte header, one 32-byte field descriptor and the 1-byte end mark put the rows at 65;
    // with 11-byte rows, 76 is the second row's deletion mark.
    dbf[32 + 32 + 1 + 11] = '*';  // the second row
    Bytes{dbf}.Save(dir / "zone.dbf");
    // The index is still found under an upper-case extension.
    fs::rename(dir / "zone.shx", dir / "zone.SHX");
    ExportLayer levels(false);
    ASSERT_EQ(ImportContourShapefile(dir / "zone", levels, dir / "_apx.bin", "DNL"), 1);
    // Shapes and rows pair by position, so the deleted row's shape goes with it and only 60 and 70
    // remain.
    ASSERT_EQ(levels.Count(), 2);
    EXPECT_EQ(levels.At(1)->Name(), "DNL_70");
    const auto read = ReadImported(dir / "_apx.bin");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_NEAR(read[1].area, 9, 1e-4) << "the 70 keeps its own shape";
}

TEST(ContourImport, MissingOrDamagedInputWritesNothing) {
    const fs::path dir = TestFolder("contour_import");
    const Bytes old = testing::ContourFileImage({{55, 1, {{false, testing::RingPoints(5, 1)}}}},
                                                kNoisePieceBytes);
    old.Save(dir / "_apx.bin");

    WriteShapefile(dir / "zone", {{FeetSquare(0, 0, 1)}}, {"65"});
    // Without the index the import fails before writing: the old output stays byte for byte, and a
    // new output name is never created.
    fs::remove(dir / "zone.shx");
    ExportLayer levels(false);
    EXPECT_EQ(ImportContourShapefile(dir / "zone", levels, dir / "_apx.bin", "DNL"), 0);
    EXPECT_EQ(FileBytes(dir / "_apx.bin"), old.data);
    EXPECT_EQ(ImportContourShapefile(dir / "zone", levels, dir / "new_apx.bin", "DNL"), 0);
    EXPECT_FALSE(fs::exists(dir / "new_apx.bin"));

    // A record claiming more points than it holds.
    WriteShapefile(dir / "zone", {{FeetSquare(0, 0, 1)}}, {"65"}, 500);
    levels.Clear();
    EXPECT_EQ(ImportContourShapefile(dir / "zone", levels, dir / "_apx.bin", "DNL"), 0);
    EXPECT_EQ(FileBytes(dir / "_apx.bin"), old.data);
    // No temporary or partial file stays behind after a failed import: the folder holds only the
    // old output and the three inputs.
    EXPECT_EQ(apx::core::testing::FileNames(dir),
              (std::vector<std::string>{"_apx.bin", "zone.dbf", "zone.shp", "zone.shx"}));
}

// Files that disagree with their headers, a shapefile without a level, levels that are no
// number and points that are no position are refused with the damage named (the row, or the
// shape and its point); the earlier contour file stays byte for byte.
TEST(ContourImport, InputThatWouldBeReadInPartOrYieldsNoLevelIsRefusedByName) {
    const fs::path dir = TestFolder("contour_import");
    const Bytes old = testing::ContourFileImage({{55, 1, {{false, testing::RingPoints(5, 1)}}}},
                                                kNoisePieceBytes);
    // Sets the DBF record count, the little-endian uint32 at header bytes 4 to 7.
    const auto setCount = [](std::vector<unsigned char>& dbf, std::uint32_t count) {
        for (int i = 0; i < 4; ++i)
            dbf[4 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(count >> (8 * i));
    };
    const fs::path shp = dir / "zone.shp", shx = dir / "zone.shx", dbf = dir / "zone.dbf";
    const std::vector<ShapeParts> squares = {
        {FeetSquare(0, 0, 1)}, {FeetSquare(0, 0, 2)}, {FeetSquare(0, 0, 3)}};
    // Makes a case writing `text` as row 2's level, with the message naming it; `text` is captured
    // by value and the rest by reference, as every case runs within this test.
    const auto secondLevel = [&](const std::string& text) {
        return std::pair{std::function<void()>([&squares, &dir, text] {
                             WriteShapefile(dir / "zone", squares, {"60", text, "70"});
                         }),
                         "DBF file '" + dbf.string() + "' is damaged: the level '" + text +
                             "' of row 2 is no number"};
    };
    // Makes a case replacing shape 2, with the message naming its point `point`, counted from 1.
    const auto secondShape = [&](const ShapeParts& shape, int point) {
        std::vector<ShapeParts> shapes = squares;
        shapes[1] = shape;
        return std::pair{std::function<void()>([shapes, &dir] {
                             WriteShapefile(dir / "zone", shapes, {"60", "65", "70"});
                         }),
                         "Shapefile '" + (dir / "zone.shp").string() + "' is damaged: point " +
                             std::to_string(point) +
                             " of shape 2 is no position within 1000000 ft of the study origin"};
    };
    // The second row's level field: after the header, the field list's end mark and the
    // first row, past the row's deletion mark.
    constexpr std::size_t kSecondLevelAt = 32 + 32 + 1 + 11 + 1;
    ShapeParts notFinite = squares[1];
    // The ring's third point, index 2, becomes NaN, named point 3 in the message.
    notFinite[0][2].y = std::nan("");
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string said;
    };
    // The first case: three index entries make 100 + 24 = 124 bytes, and cutting 3 leaves 121,
    // inside the last entry.
    const Case cases[] = {
        {"an index cut inside its last entry", [&] { fs::resize_file(shx, 100 + 3 * 8 - 3); },
         "Shapefile '" + shx.string() +
             "' is damaged: its header gives 124 bytes, the file holds 121"},
        {"a table counting none of its rows",
         [&] {
             auto bytes = FileBytes(dbf);
             setCount(bytes, 0);
             Bytes{bytes}.Save(dbf);
         },
         "DBF file '" + dbf.string() +
             "' is damaged: its header counts 0 records, the file holds 3"},
        {"a table holding more rows than it counts",
         [&] {
             auto bytes = FileBytes(dbf);
             setCount(bytes, 2);
             Bytes{bytes}.Save(dbf);
         },
         "DBF file '" + dbf.string() +
             "' is damaged: its header counts 2 records, the file holds 3"},
        // Rows and shapes pair by position: the last level would lose its contour, or a
        // level its shape.
        {"a table one row short",
         [&] {
             WriteShapefile(dir / "zone", squares, {"60", "65"});
         },
         "DBF file '" + dbf.string() + "' is damaged: it holds 2 rows for the 3 shapes of '" +
             shx.string() + "'"},
        {"a shape fewer than the rows",
         [&] {
             WriteShapefile(dir / "zone", {squares[0], squares[1]}, {"60", "65", "70"});
         },
         "DBF file '" + dbf.string() + "' is damaged: it holds 3 rows for the 2 shapes of '" +
             shx.string() + "'"},
        // A reader takes the level up to the NUL: 65 would be read as 6.
        {"a NUL inside a level",
         [&] {
             auto bytes = FileBytes(dbf);
             // Row 2's level 65 sits at 77 and 78; a NUL at 78 with the 5 moved to 79 gives 6,
             // NUL, 5, named with the NUL shown as '?'.
             bytes[kSecondLevelAt + 1] = '\0';
             bytes[kSecondLevelAt + 2] = '5';
             Bytes{bytes}.Save(dbf);
         },
         "DBF file '" + dbf.string() +
             "' is damaged: field LEVEL of row 2 holds a NUL byte inside its level '6?5'"},
        // A level set to the field's right whose last digit is lost to a NUL: read as 6.
        {"a NUL ending a level set to the right",
         [&] {
             auto bytes = FileBytes(dbf);
             // Eight blanks, 6 and a NUL fill the 10-byte field, and the named level drops the
             // blanks; NULs after a left-set level, as in the next test, pass as padding.
             const std::string level("        6\0", 10);
             std::copy(level.begin(), level.end(), bytes.begin() + kSecondLevelAt);
             Bytes{bytes}.Save(dbf);
         },
         "DBF file '" + dbf.string() +
             "' is damaged: field LEVEL of row 2 holds a NUL byte inside its level '6?'"},
        // Each square's record: 8 bytes of header and 128 of content (type, box, counts, one
        // part start, five points), the first at byte 100. A shape written twice in the main
        // file, its header's length mended: read in order, 70 would take the shape of 65.
        {"a shape written twice",
         [&] {
             auto bytes = FileBytes(shp);
             // Bytes 236 to 372 are the second record, 8 + 128 = 136 bytes, inserted again right
             // after itself.
             const std::vector<unsigned char> second(bytes.begin() + 236, bytes.begin() + 372);
             bytes.insert(bytes.begin() + 372, second.begin(), second.end());
             // The main header's length becomes (100 + 4 × 136) / 2 = 322 words, whose two low
             // bytes are the last two of the big-endian word at 24.
             constexpr int kWords = (100 + 4 * 136) / 2;
             bytes[26] = kWords >> 8;
             bytes[27] = kWords & 0xFF;
             Bytes{bytes}.Save(shp);
         },
         "Shapefile '" + shp.string() + "' is damaged: it holds 4 shapes, its index '" +
             shx.string() + "' lists 3"},
        {"an index entry at another shape's offset",
         [&] {
             auto bytes = FileBytes(shx);
             // Entry 2's offset word starts at 108; its low byte set to 50 points at byte 100,
             // while the shape lies at 236, 118 words.
             bytes[100 + 8 + 3] = 50;  // 100 bytes in 16-bit words
             Bytes{bytes}.Save(shx);
         },
         "Shapefile '" + shp.string() +
             "' is damaged: its shape 2 lies at byte 236 with 128 "
             "bytes, its index '" +
             shx.string() + "' gives byte 100 with 128"},
        {"an index entry of another length",
         [&] {
             auto bytes = FileBytes(shx);
             // Entry 3's length word ends at byte 123; 60 words are 120 bytes against the record's
             // 64 words, 128 bytes.
             bytes[100 + 16 + 7] = 60;
             Bytes{bytes}.Save(shx);
         },
         "Shapefile '" + shp.string() +
             "' is damaged: its shape 3 lies at byte 372 with 128 "
             "bytes, its index '" +
             shx.string() + "' gives byte 372 with 120"},
        {"a shapefile without a shape", [&] { WriteShapefile(dir / "zone", {}, {}); },
         "The shapefile '" + (dir / "zone.shp").string() + "' holds no contour level"},
        // A byte lost before the records: the length still fits, with the end mark taken
        // for the last record's last byte, and every row would read one byte on.
        {"a table whose header is one byte short",
         [&] {
             auto bytes = FileBytes(dbf);
             // Byte 40 lies inside the field descriptor, so the descriptor and end mark no longer
             // fill the 65 bytes, 32 + 32 + 1, the header gives.
             bytes.erase(bytes.begin() + 40);
             Bytes{bytes}.Save(dbf);
         },
         "DBF file '" + dbf.string() +
             "' is damaged: its fields do not end where its header of 65 bytes says"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Refused level texts: NaN, empty, letters, trailing letters, a prefixed level ending in a
    // letter, and 1e400, which overflows a double, while 1e1 in the next test reads as 10.
    for (const char* text : {"nan", "", "abc", "65abc", "DNL_5U", "1e400"}) {
        auto [damage, said] = secondLevel(text);
        all.push_back({text, damage, said});
    }
    // 170 nautical miles are about 1.03 million ft, so point 2, the corner (0, 170 nmi), is the
    // first beyond the bound; point 1 is the origin.
    for (const auto& [what, shape, point] :
         {std::tuple{"a point not finite", notFinite, 3},
          std::tuple{"a point 1.03e6 ft away", ShapeParts{FeetSquare(0, 0, 170)}, 2}}) {
        auto [damage, said] = secondShape(shape, point);
        all.push_back({what, damage, said});
    }
    // Each case restores the old contour file and a good three-square shapefile, damages one
    // input, then expects failure, exactly the named message and the old file untouched.
    for (const Case& c : all) {
        SCOPED_TRACE(c.what);
        old.Save(dir / "_apx.bin");
        WriteShapefile(dir / "zone", squares, {"60", "65", "70"});
        c.damage();
        ExportLayer levels(false);
        std::string damage;
        EXPECT_EQ(ImportContourShapefile(dir / "zone", levels, dir / "_apx.bin", "DNL", &damage),
                  0);
        EXPECT_EQ(damage, c.said);
        EXPECT_EQ(FileBytes(dir / "_apx.bin"), old.data);
    }
}

// Level texts as other programs write them: blanks or NULs about the number, a sign, decimals,
// the export's own names; a point just within reach of the origin.
TEST(ContourImport, LevelTextsOfOtherWritersAreNumbers) {
    const fs::path dir = TestFolder("contour_import");
    // The last shape is a closed triangle reaching -1e6 and 1e6 ft; its corner (-1e6, 1e6) lies
    // 1.41e6 ft from the origin yet passes, so the bound holds each coordinate, not the distance.
    std::vector<ShapeParts> shapes(6, {FeetSquare(0, 0, 1)});
    shapes[5] = {{{-1e6, 0}, {-1e6, 1e6}, {0, 1e6}, {-1e6, 0}}};
    WriteShapefile(dir / "zone", shapes, {"  65 ", "+70", "64.6", "LAEQ_75", "DNL_-5", "1e1"});
    // NULs that pad a field's end, as some writers fill their fields.
    auto dbf = FileBytes(dir / "zone.dbf");
    // Row 2's field spans 77 to 86 with +70 at 77 to 79, so bytes 80 to 86 become NULs.
    std::fill_n(dbf.begin() + 32 + 32 + 1 + 11 + 1 + 3, 7, '\0');
    Bytes{dbf}.Save(dir / "zone.dbf");
    ExportLayer levels(false);
    std::string damage;
    ASSERT_EQ(ImportContourShapefile(dir / "zone", levels, dir / "_apx.bin", "DNL", &damage), 1)
        << damage;
    // Blanks about 65 are trimmed, +70 loses its sign, 64.6 rounds to 65, LAEQ_75 and DNL_-5 lose
    // their prefixes, and 1e1 reads as 10.
    std::vector<std::string> names;
    for (int l = 0; l < levels.Count(); ++l) names.push_back(levels.At(l)->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"DNL_65", "DNL_70", "DNL_65", "DNL_75", "DNL_-5",
                                               "DNL_10"}));
}

// A level table as some writers leave it, with a byte after its end mark (a NUL or a blank),
// is read whole: nothing of a row can hide in less than a row.
TEST(ContourImport, ATablePaddedAfterItsEndMarkIsReadWhole) {
    // Each pad gets a freshly written shapefile, so the second pad is not appended after the
    // first.
    for (const char pad : {'\0', ' '}) {
        const fs::path dir = TestFolder("contour_import");
        WriteShapefile(dir / "zone", {{FeetSquare(0, 0, 1)}, {FeetSquare(0, 0, 2)}}, {"60", "65"});
        std::ofstream(dir / "zone.dbf", std::ios::binary | std::ios::app).put(pad);
        ExportLayer levels(false);
        std::string damage;
        ASSERT_EQ(ImportContourShapefile(dir / "zone", levels, dir / "_apx.bin", "DNL", &damage), 1)
            << damage;
        const auto imported = ReadImported(dir / "_apx.bin");
        ASSERT_EQ(imported.size(), 2u);
        EXPECT_EQ(imported[0].value, 60.0f);
        EXPECT_EQ(imported[1].value, 65.0f);
    }
}

TEST(ContourImport, ExportedContoursInFeetComeBackAsTheyWere) {
    const fs::path dir = TestFolder("contour_import");
    // Two levels, 65 with a hole and 70, go through the export reader into a shapefile in feet,
    // are imported again and compared with what was exported.
    testing::ContourFileImage(
        {{65, 0, {{false, testing::RingPoints(40, 3)}, {true, testing::RingPoints(12, 1)}}},
         {70, 0, {{false, testing::RingPoints(30, 1.5f)}}}},
        kNoisePieceBytes)
        .Save(dir / "_apx.bin");
    const ExportSettings settings = testing::AllShown(kExportFeet);
    ExportLayer exported;
    ASSERT_EQ(ReadContourFeatures(dir / "_apx.bin", exported, settings, OITEM_FIRST_NOISE_LEVEL,
                                  kNoiseContourExport),
              1);
    ASSERT_TRUE(WriteContourShapefile(
        dir / "Noise-Contours", testing::AttributeTemplate("shapefile.dbf"), exported, settings));
    ExportLayer imported(false);
    ASSERT_EQ(ImportContourShapefile(dir / "Noise-Contours", imported, dir / "back_apx.bin", "DNL"),
              1);
    const auto levels = ReadImported(dir / "back_apx.bin");
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].value, 65.0f);
    EXPECT_EQ(levels[1].value, 70.0f);
    ASSERT_EQ(levels[0].pieces.size(), 2u);
    EXPECT_FALSE(levels[0].pieces[0].hole);
    EXPECT_TRUE(levels[0].pieces[1].hole);
    for (std::size_t l = 0; l < levels.size(); ++l) {
        const ExportFeature& level = *exported.At(static_cast<int>(l));
        for (std::size_t p = 0; p < levels[l].pieces.size(); ++p) {
            const auto& before = level.PartAt(static_cast<int>(p))->points;
            for (const ContourFilePoint& point : levels[l].pieces[p].points) {
                // Each imported point need only lie within 1e-5 of some exported point of the same
                // part, in the contour file's units, so a changed starting point or an added
                // closing point still passes.
                double nearest = 1e9;
                for (const ExportPoint& e : before)
                    nearest =
                        std::min(nearest, std::hypot(double(point.x) - e.x, double(point.y) - e.y));
                EXPECT_LT(nearest, 1e-5);
            }
        }
    }
}

}  // namespace
}  // namespace graph::output
