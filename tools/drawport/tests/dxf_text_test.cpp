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
// block of 302,500 lamps (907,502 vertices) named so draws beyond the bound; the same block's
// handle anywhere else (a dynamic block's representation in the objects section, a style no
// entity names) draws no arrowhead.
TEST(DxfCopiesBound, ArrowheadsAreTheBlocksAStyleOrAnOverrideNames) {
    const std::string blocks = DxfBlock("LAMP", DxfLine("0", 0, 0, 1, 0)) +
                               DxfBlock("ARROW", DxfInsert("LAMP", "0", "550", "550"), "1F") +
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
                                    "drawing holds, more than any real drawing (line " +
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
// 6,400 polylines of 100 vertices (646,400 counted) inside a block inserted once is within the
// bound, as it is among the entities, and so is one in a block nothing draws; the block drawn
// twice (1,292,800) is not, and the INSERT drawing it is named.
TEST(DxfCopiesBound, AnInsertInABlockCountsWithEachCopyOfThatBlockOnly) {
    const std::string blocks = DxfBlock("EDGE", DxfPolyline("0", 100)) +
                               DxfBlock("FIELD", DxfInsert("EDGE", "0", "80", "80"));
    const struct {
        const char* name;
        std::string text;
    } drawn[] = {
        {"the array among the entities",
         DxfDrawing(DxfBlock("EDGE", DxfPolyline("0", 100)), DxfInsert("EDGE", "Lights", "80", "80"))},
        {"the block of the array inserted once",
         DxfDrawing(blocks, DxfInsert("FIELD", "Lights", "1", "1"))},
        {"the block of a far larger array never inserted",
         DxfDrawing(DxfBlock("EDGE", DxfPolyline("0", 100)) +
                        DxfBlock("FIELD", DxfInsert("EDGE", "0", "1000", "1000")),
                    DxfLine("Lights", 0, 0, 1, 0))},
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
        {"400 copies of a TEXT written 100,000 characters long", DxfText("0", 100000), "20",
         false},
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
