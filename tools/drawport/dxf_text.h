#pragma once
// The text of a DXF drawing checked before the drawing library reads it. The library reads a
// value that is no number as 0 (or as far as it is one), passes over a group code that is
// no number, and never ends on some cut or NUL-holding files; so the text must be whole
// pairs of a group code and its value, up to the end pair "0 / EOF", with a number wherever
// the group code calls for one. Lines end as the library ends them: LF, CR LF, LF CR or a
// CR alone. What follows the end pair (padding some programs add) is not looked at, nor a
// UTF-8 byte-order mark before the first pair; an end pair the library reads past (one
// before the last ENDSEC) is no end. The library leaves out, under success, an ARC, an
// ELLIPSE or a HATCH's arc edge whose angles span no arc it draws, a polyline vertex whose
// bulge is no finite number, a block that draws itself and blocks nested deeper than it
// draws; each is refused, as are block copies beyond what drawport converts, those the
// library makes reading a block counted whether or not anything draws it (dxf_blocks.h): the
// library would draw them for hours, or run out of memory. So is an entity the library never
// reads (dxf_reach.h), and an LWPOLYLINE of more vertices than its count, which it fails to
// read without saying where.
#include <cstdint>
#include <string>

#include "tools/drawport/dxf_blocks.h"
#include "tools/drawport/dxf_reach.h"

namespace drawport {

// The most vertices the block copies of a drawing may draw beyond those it could hold by
// itself (dxf_blocks.h), arrays, nested blocks and the features the library keeps of them
// counted: far beyond an airport drawing's, far below what keeps the library drawing for
// minutes.
inline constexpr std::uint64_t kMostDrawnByCopies = 1'000'000;

struct DxfTextDamage {
    enum Kind {
        kNone,
        kCut,
        kNulByte,
        kNoNumber,
        kNoArc,        // an ARC, ELLIPSE or HATCH arc edge drawing no arc
        kBulge,        // a bulge that is no finite number
        kVertexCount,  // an LWPOLYLINE of more vertices than its count
        kTooManyCopies,
        kTooManyKept,  // an INSERT in a block whose copies the library keeps reading it
        kBlockLoop,
        kTooDeep,
        kLeftOut
    };
    Kind kind = kNone;
    int line = 0;             // 1-based line of the damage
    std::string layer;        // the layer of the entity it lies in; empty outside one
    std::string text;         // the value or group code that is no number, printable
    bool groupCode = false;   // the group code itself is no number
    std::string from, to;     // the angles or parameters of an arc drawing none, printable
    BlockCopies copies;       // the entity drawing too many copies, a loop or too deep
    std::uint64_t depth = 0;  // the blocks it nests
    std::string type;         // the type of the entity, printable
    ReadingStop stop;         // where the library stops before it

    explicit operator bool() const { return kind != kNone; }
    // Refused only for what its block copies would draw: whole, but too large to convert.
    bool TooLarge() const { return kind == kTooManyCopies || kind == kTooManyKept; }
    // Why the drawing is refused, as the end of a sentence "<file> is damaged: ...", or
    // "<file> is too large: ..." when it is too large.
    std::string Why() const;
};

// Whether the bytes of a DXF file begin as a binary DXF does: no text to check.
bool IsBinaryDxf(const std::string& bytes);

// The first damage of a DXF text; none for a whole drawing.
DxfTextDamage FindDxfTextDamage(const std::string& text);

// The entity of a DXF text holding its 1-based `line`, as the drawing library reads the
// text, named for a message: "the SPLINE of layer Plan (line 52)"; "line 3" outside any.
std::string EntityAt(const std::string& text, int line);

}  // namespace drawport
