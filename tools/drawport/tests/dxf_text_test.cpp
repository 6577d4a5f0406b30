// The bound of a drawing's text check on what block copies draw, as the drawing library draws
// them: counted without the library, so that the counts may be large.
#include "tools/drawport/dxf_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/drawport/tests/dxf_text_fixture.h"

namespace {

using namespace dxftext;
using drawport::DxfTextDamage;
using drawport::FindDxfTextDamage;

std::string Circles(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += DxfCircle("0");
    return text;
}

// A block the drawing draws is allowed one copy of its own vertices beyond the bound. 8,000
// circles of 93 vertices each (a point, a whole turn of 91 and one more) are 744,000: two
// copies (1,488,000) are within the bound of 1,000,000, the text's 328,000 bytes and that one
// copy; three (2,232,000) are not.
TEST(DxfCopiesBound, AllowsOneCopyOfEachBlockTheDrawingDraws) {
    const std::string rings = DxfBlock("RINGS", Circles(8000));
    EXPECT_FALSE(FindDxfTextDamage(DxfDrawing(rings, DxfInsert("RINGS", "Lights", "2", "1"))));
    const std::string three = DxfDrawing(rings, DxfInsert("RINGS", "Lights", "3", "1"));
    const DxfTextDamage damage = FindDxfTextDamage(three);
    EXPECT_EQ(damage.kind, DxfTextDamage::kTooManyCopies);
    EXPECT_EQ(damage.line, LineOf(three, "INSERT\n8\nLights"));
}

// Arrowheads are the blocks a dimension style or the entity's own overrides name by record
// handle: a LEADER draws one at each of its two points and two more, a DIMENSION two. A
// block of 900 copies of a 1000-vertex polyline (2 + 900 x 1001 = 900,902 a copy, and 900 x 16
// kept reading it) named so draws beyond the bound; the same block's handle anywhere else (a
// dynamic block's representation in the objects section, a style no entity names) draws no
// arrowhead.
TEST(DxfCopiesBound, ArrowheadsAreTheBlocksAStyleOrAnOverrideNames) {
    const std::string blocks = DxfBlock("EDGE", DxfPolyline("0", 1000)) +
                               DxfBlock("ARROW", DxfInsert("EDGE", "0", "30", "30"), "1F") +
                               DxfBlock("*D1", DxfLine("0", 0, 0, 0, 10));
    const std::string arrowStyle = DxfDimStyleTable("ARROWS", {{341, "1F"}, {344, "1F"}});
    const std::string representation =
        DxfPairs({{0, "ACDB_BLOCKREPRESENTATION_DATA"}, {5, "1A0"}, {70, "1"}, {340, "1F"}});
    const struct {
        const char* name;
        std::string text;
        std::string entity;  // the entity refused, its type and layer
        std::string what;
    } refused[] = {
        {"a leader whose style names it",
         WithTables(DxfDrawing(blocks, DxfStyledLeader("Lights", "ARROWS")), arrowStyle),
         "LEADER\n8\nLights", "a LEADER drawing arrowhead blocks"},
        {"a leader whose override names it", DxfDrawing(blocks, DxfLeader("Lights", "1F")),
         "LEADER\n8\nLights", "a LEADER drawing arrowhead blocks"},
        {"a dimension whose style names its second arrowhead",
         WithTables(DxfDrawing(blocks, DxfDimension("*D1", "Lights", "ARROWS")), arrowStyle),
         "DIMENSION\n8\nLights", "a DIMENSION drawing arrowhead blocks"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const DxfTextDamage damage = FindDxfTextDamage(c.text);
        EXPECT_EQ(damage.kind, DxfTextDamage::kTooManyCopies);
        EXPECT_EQ(damage.line, LineOf(c.text, c.entity));
        EXPECT_EQ(damage.Why(), "layer Lights has " + c.what +
                                    " that would draw more than 1000000 vertices beyond what the "
                                    "drawing holds (line " +
                                    std::to_string(damage.line) + ")");
    }
    const struct {
        const char* name;
        std::string text;
    } drawn[] = {
        {"a leader of a style naming none, the block's handle among the objects",
         WithObjects(WithTables(DxfDrawing(blocks, DxfStyledLeader("Lights", "PLAIN")),
                                DxfDimStyleTable("PLAIN", {})),
                     representation)},
        {"dimensions of another style than the one naming the block",
         WithTables(DxfDrawing(blocks, DxfDimension("*D1", "Lights", "PLAIN") +
                                           DxfDimension("*D1", "Lights")),
                    arrowStyle)},
    };
    for (const auto& c : drawn) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(FindDxfTextDamage(c.text)) << FindDxfTextDamage(c.text).Why();
    }
}

// An INSERT in a block is drawn with each copy of that block and nowhere else: an array of
// 6,400 polylines of 100 vertices inside a block inserted once is within the bound (its copies
// kept as features, 6,400 x 16 reading the block, and 2 + 6,400 x 101 drawing it: 748,802), as
// it is among the entities (646,400); the block drawn twice (1,395,204) is not, and the INSERT
// drawing it is named.
TEST(DxfCopiesBound, AnInsertInABlockCountsWithEachCopyOfThatBlockOnly) {
    const std::string blocks = DxfBlock("EDGE", DxfPolyline("0", 100)) +
                               DxfBlock("FIELD", DxfInsert("EDGE", "0", "80", "80"));
    const struct {
        const char* name;
        std::string text;
    } drawn[] = {
        {"the array among the entities", DxfDrawing(DxfBlock("EDGE", DxfPolyline("0", 100)),
                                                    DxfInsert("EDGE", "Lights", "80", "80"))},
        {"the block of the array inserted once",
         DxfDrawing(blocks, DxfInsert("FIELD", "Lights", "1", "1"))},
    };
    for (const auto& c : drawn) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(FindDxfTextDamage(c.text)) << FindDxfTextDamage(c.text).Why();
    }
    const std::string twice = DxfDrawing(blocks, DxfInsert("FIELD", "Lights", "2", "1"));
    const DxfTextDamage damage = FindDxfTextDamage(twice);
    EXPECT_EQ(damage.kind, DxfTextDamage::kTooManyCopies);
    EXPECT_EQ(damage.line, LineOf(twice, "INSERT\n8\nLights"));
}

// A drawn copy of a block counts what the library draws of it, the feature it keeps of an
// INSERT in a block counted once, where it is read: each copy drawn counted 16 more, and a car
// park of 44 lots was refused at a third of the bound. A lot of 20 rows of 50 stalls (a closed
// four-corner polyline, 1 + 4, and a wheel-stop line, 1 + 2) counts 2 + 20 x (2 + 50 x 8) =
// 8,042, the 2s its INSERTs, and reading its blocks keeps 50 + 20 features (1,120). 124 lots
// (997,208) are within the bound, the drawing's 770 bytes and the 12 of one copy of each block;
// 125 (1,005,250) are not. 200 verges of 250 trees of a closed twelve-corner polyline count
// 200 x (2 + 250 x 13) = 650,400, and 250 x 16 kept.
TEST(DxfCopiesBound, ADrawnCopyCountsWhatItsBlockDraws) {
    const struct {
        const char* name;
        std::string text;
        bool refused;
    } cases[] = {
        {"44 lots", DxfDrawing(DxfCarParkBlocks(), DxfInsert("LOT", "Parking", "44", "1")), false},
        {"124 lots", DxfDrawing(DxfCarParkBlocks(), DxfInsert("LOT", "Parking", "124", "1")),
         false},
        {"125 lots", DxfDrawing(DxfCarParkBlocks(), DxfInsert("LOT", "Parking", "125", "1")), true},
        {"200 verges of trees", DxfDrawing(DxfVergeBlocks(), DxfVerges(200)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DxfTextDamage damage = FindDxfTextDamage(c.text);
        if (!c.refused) {
            EXPECT_FALSE(damage) << damage.Why();
            continue;
        }
        EXPECT_EQ(damage.kind, DxfTextDamage::kTooManyCopies);
        EXPECT_TRUE(damage.TooLarge());
        EXPECT_EQ(damage.line, LineOf(c.text, "INSERT\n8\nParking"));
    }
}

// Reading a block, drawn or not, the library keeps a feature for each copy an INSERT in it asks
// (16 counted): a 3000 x 3000 array in a block nothing draws kept it reading for minutes until
// memory ran out, and a 700 x 700 array of a point in a block drawn once cost several times its
// twin among the entities. 250 x 250 kept (1,000,000) are within the bound, 251 x 251
// (1,008,016) are not; 700 x 700 points among the entities draw 980,000. 700 rows of 700 points
// keep 1,400 features reading the blocks (22,400), and one copy of them draws 490,000 points
// (2 + 700 x (2 + 700 x 2) = 981,402 counted): 1,003,802, beyond the bound and the drawing's
// few hundred bytes. A DIMENSION in a block nothing draws draws them as the library reads that
// block.
TEST(DxfCopiesBound, AnInsertInABlockCountsTheFeaturesTheLibraryKeepsOfIt) {
    const std::string dot =
        DxfBlock("DOT", DxfPairs({{0, "POINT"}, {8, "0"}, {10, "0.0"}, {20, "0.0"}}));
    const auto unused = [&](const std::string& columns, const std::string& rows) {
        return DxfDrawing(dot + DxfBlock("FIELD", DxfInsert("DOT", "Lights", columns, rows)), "");
    };
    const std::string rowsOfRows = dot + DxfBlock("ROW", DxfInsert("DOT", "0", "700", "1")) +
                                   DxfBlock("*D1", DxfInsert("ROW", "0", "1", "700"));
    const struct {
        const char* name;
        std::string text;
        DxfTextDamage::Kind kind;
        std::string entity;  // the entity refused, its type and layer
    } cases[] = {
        {"3000 x 3000 in a block nothing draws", unused("3000", "3000"),
         DxfTextDamage::kTooManyKept, "INSERT\n8\nLights"},
        {"251 x 251 in a block nothing draws", unused("251", "251"), DxfTextDamage::kTooManyKept,
         "INSERT\n8\nLights"},
        {"250 x 250 in a block nothing draws", unused("250", "250"), DxfTextDamage::kNone, ""},
        {"700 x 700 in a block drawn once",
         DxfDrawing(dot + DxfBlock("FIELD", DxfInsert("DOT", "Lights", "700", "700")),
                    DxfInsert("FIELD", "Apron", "1", "1")),
         DxfTextDamage::kTooManyKept, "INSERT\n8\nLights"},
        {"700 x 700 among the entities", DxfDrawing(dot, DxfInsert("DOT", "Lights", "700", "700")),
         DxfTextDamage::kNone, ""},
        {"rows of rows in a block nothing draws", DxfDrawing(rowsOfRows, ""), DxfTextDamage::kNone,
         ""},
        {"rows of rows in a block drawn once",
         DxfDrawing(rowsOfRows, DxfInsert("*D1", "Lights", "1", "1")),
         DxfTextDamage::kTooManyCopies, "INSERT\n8\nLights"},
        {"a dimension of rows of rows in a block nothing draws",
         DxfDrawing(rowsOfRows + DxfBlock("PLAN", DxfDimension("*D1", "Lights")), ""),
         DxfTextDamage::kTooManyCopies, "DIMENSION\n8\nLights"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DxfTextDamage damage = FindDxfTextDamage(c.text);
        EXPECT_EQ(damage.kind, c.kind) << damage.Why();
        if (c.kind != DxfTextDamage::kNone) {
            EXPECT_EQ(damage.line, LineOf(c.text, c.entity));
        }
    }
    const std::string kept = unused("3000", "3000");
    EXPECT_EQ(FindDxfTextDamage(kept).Why(),
              "layer Lights has an INSERT of block 'DOT' in 3000 columns and 3000 rows in block "
              "'FIELD' whose copies the drawing library keeps as it reads that block, drawn or "
              "not, costing more than 1000000 vertices beyond what the drawing holds (line " +
                  std::to_string(LineOf(kept, "INSERT\n8\nLights")) + ")");
}

// The library draws the attributes of an INSERT among the entities with each of its copies,
// and those of one in a block with none: each attribute here counts 3 (a point, a text of two
// characters, and one), so a copy of a point with 10 of them 32. 700 x 700 such copies draw
// 15,680,000, 170 x 170 draw 924,800; 150 x 150 in a block drawn once count 405,033 (22,500
// kept reading the block at 16, and 33 + 22,500 x 2 drawn, the 33 the block's INSERT, its
// attributes and SEQEND), the copies' attributes none.
TEST(DxfCopiesBound, AnInsertsAttributesCountWithEachOfItsCopies) {
    const std::string dot =
        DxfBlock("DOT", DxfPairs({{0, "POINT"}, {8, "0"}, {10, "0.0"}, {20, "0.0"}}));
    const std::string refused =
        DxfDrawing(dot, DxfAttributedInsert("DOT", "Lights", "700", "700", 10));
    const DxfTextDamage damage = FindDxfTextDamage(refused);
    EXPECT_EQ(damage.kind, DxfTextDamage::kTooManyCopies);
    EXPECT_EQ(damage.line, LineOf(refused, "INSERT\n8\nLights"));
    const struct {
        const char* name;
        std::string text;
    } drawn[] = {
        {"170 x 170 among the entities",
         DxfDrawing(dot, DxfAttributedInsert("DOT", "Lights", "170", "170", 10))},
        {"150 x 150 in a block drawn once",
         DxfDrawing(dot + DxfBlock("FIELD", DxfAttributedInsert("DOT", "0", "150", "150", 10)),
                    DxfInsert("FIELD", "Lights", "1", "1"))},
    };
    for (const auto& c : drawn) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(FindDxfTextDamage(c.text)) << FindDxfTextDamage(c.text).Why();
    }
}

// A copy of a text costs the library a vertex for every 16 characters it keeps of the text:
// an MTEXT's continuations and its last part all count, a TEXT's one value no more than the
// 256 characters the library keeps of it. A 100,000-character note counts 6,252 a copy: 100
// copies (625,200) are within the bound, 400 (2,500,800) are not; 400 copies of a TEXT
// written 100,000 characters long count 18 each.
TEST(DxfCopiesBound, ATextCountsByTheCharactersTheLibraryKeepsOfIt) {
    const struct {
        const char* name;
        std::string note;
        const char* columns;
        bool refused;
    } rows[] = {
        {"100 copies of a 100,000-character MTEXT", DxfMText("0", 100000), "10", false},
        {"400 copies of a 100,000-character MTEXT", DxfMText("0", 100000), "20", true},
        {"400 copies of a TEXT written 100,000 characters long", DxfText("0", 100000), "20", false},
    };
    for (const auto& c : rows) {
        SCOPED_TRACE(c.name);
        const std::string text =
            DxfDrawing(DxfBlock("NOTE", c.note), DxfInsert("NOTE", "Notes", c.columns, c.columns));
        const DxfTextDamage damage = FindDxfTextDamage(text);
        EXPECT_EQ(damage.kind, c.refused ? DxfTextDamage::kTooManyCopies : DxfTextDamage::kNone)
            << damage.Why();
        if (c.refused) {
            EXPECT_EQ(damage.line, LineOf(text, "INSERT\n8\nNotes"));
        }
    }
}

}  // namespace
