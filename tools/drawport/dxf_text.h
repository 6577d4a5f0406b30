#pragma once
// The text of a DXF drawing checked before the drawing library reads it. The library reads a
// value that is no number as 0 (or as far as it is one), passes over a group code that is
// no number, and never ends on some cut or NUL-holding files; so the text must be whole
// pairs of a group code and its value, up to the end pair "0 / EOF", with a number wherever
// the group code calls for one. Lines end as the library ends them: LF, CR LF, LF CR or a
// CR alone. What follows the end pair (padding some programs add) is not looked at, nor a
// UTF-8 byte-order mark before the first pair. A block insert that would draw more entities
// than any real drawing holds (dxf_blocks.h) is refused too: the library would draw it for
// hours.
#include <cstdint>
#include <string>

#include "tools/drawport/dxf_blocks.h"

namespace drawport {

// The most entities one INSERT may draw, its array and nested blocks counted: far beyond an
// airport drawing's, far below what keeps the library drawing for minutes.
inline constexpr std::uint64_t kMostDrawnByAnInsert = 1'000'000;

struct DxfTextDamage {
    enum Kind { kNone, kCut, kNulByte, kNoNumber, kTooManyCopies };
    Kind kind = kNone;
    int line = 0;            // 1-based line of the damage
    std::string layer;       // the layer of the entity it lies in; empty outside one
    std::string text;        // the value or group code that is no number, printable
    bool groupCode = false;  // the group code itself is no number
    BlockInsert insert;      // the INSERT that would draw too many entities

    explicit operator bool() const { return kind != kNone; }
    // Why the drawing is refused, as the end of a sentence "<file> is damaged: ...".
    std::string Why() const;
};

// Whether the bytes of a DXF file begin as a binary DXF does: no text to check.
bool IsBinaryDxf(const std::string& bytes);

// The first damage of a DXF text; none for a whole drawing.
DxfTextDamage FindDxfTextDamage(const std::string& text);

}  // namespace drawport
