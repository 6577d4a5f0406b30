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

}  // namespace
