#pragma once
// One entity of a DXF text as the drawing library reads it: the value of its group 0 pair
// (its type) and what the checks need of the pairs up to the next group 0 pair. The library
// compares types and section names as written but in any case, block names exactly, keeps
// the first 256 characters of a value and the last value of a group.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drawport {

// The characters of a value the library keeps.
inline constexpr std::size_t kLibraryValueChars = 256;

// Whether `value`, as written, is `word` (upper case) in any case.
bool IsWord(std::string_view value, std::string_view word);

// "an" or "a", as an entity type reads: "an ARC", "an LWPOLYLINE", "a HATCH".
std::string_view Article(std::string_view type);

// An arc edge of a HATCH boundary: its start and end angles as written.
struct HatchArcEdge {
    bool elliptic = false;
    std::string ratio, start, end;  // groups 40, 50 and 51
    bool counterClockwise = false;  // group 73
};

struct DxfEntity {
    DxfEntity() = default;
    DxfEntity(std::string_view type, int line);

    std::string type;  // as written
    int line = 0;      // the line of its type
    std::string layer;
    // Group 2 as the library keeps it: a block's own name, the block an entity draws, or a
    // dimension style's name.
    std::string name;
    std::string recordHandle;                     // group 330: a block's record handle
    std::string columns, rows;                    // groups 70 and 71: an INSERT's array
    std::optional<std::string> angle50, angle51;  // an ARC's angles, as written
    std::optional<std::string> param41, param42;  // an ELLIPSE's parameters, as written
    std::uint64_t points = 0;                     // groups 10 to 18, one a point
    std::uint64_t bulges = 0;         // group 42 not 0: a polyline segment drawn as an arc
    std::uint64_t radii = 0;          // group 40: a hatch's arc edge
    // The characters of the text it draws, as kept: its group 1 value (any entity's), an
    // MTEXT's continuations (3) and a MULTILEADER's text (304).
    std::uint64_t textChars = 0;
    std::vector<std::string> styles;  // group 3: dimension styles a DIMENSION or LEADER names
    // Hashes of the handles of the arrowhead blocks it names itself: a dimension style's, a
    // MULTILEADER's, or a DIMENSION's or LEADER's overrides of its style.
    std::vector<std::uint64_t> arrows;
    // What the library leaves out of it: the first bulge that is no finite number (of an
    // LWPOLYLINE, a VERTEX or a HATCH's polyline boundary), the first arc edge of a HATCH
    // drawing no arc, more vertices of an LWPOLYLINE than its count (group 90).
    std::optional<std::string> bulgeNotFinite;
    std::optional<HatchArcEdge> arcEdgeLeftOut;
    std::optional<std::string> verticesBeyondCount;

    bool Is(std::string_view word) const { return IsWord(type, word); }
    // Each pair after its type, the value as written.
    void Take(int code, std::string_view value);
    // Once its last pair is taken.
    void Finish();

private:
    enum class Kind {
        kOther,
        kMText,
        kLwPolyline,
        kVertex,
        kHatch,
        kDimension,
        kLeader,
        kMultiLeader,
        kDimStyle
    };
    void TakeHatch(int code, std::string_view value);
    void TakeOverride(int code, std::string_view value);
    void CountLwVertex(int code, std::string_view value);
    void EndArcEdge();

    Kind m_kind = Kind::kOther;
    // A HATCH: within a polyline boundary; the arc edge being read.
    bool m_polylinePath = false;
    std::optional<HatchArcEdge> m_arcEdge;
    bool m_afterEnd = false;  // its end angle was the last pair
    // A DIMENSION's or LEADER's style overrides: after "1001 ACAD"; the pair before was the
    // key of an arrowhead block.
    bool m_acad = false;
    bool m_arrowKey = false;
    // An LWPOLYLINE's vertices as the library counts them.
    long long m_lwCount = 1, m_lwDeclared = 1;
    std::string m_lwDeclaredText;
    bool m_lwX = false, m_lwY = false;
};

// The hash a handle is known by in `DxfEntity::arrows`.
std::uint64_t HandleHash(std::string_view handle);

// Whether the library draws an ARC of its angles: it reads them negated (51 the start, 50
// the end, 0 and 360 when missing), moves the end a turn on when it lies before the start,
// and leaves out an arc that then spans more than 361 degrees or is no number.
bool ArcIsDrawn(const DxfEntity& arc);

// Whether the library draws an ELLIPSE of its parameters: as an ARC's angles, read from
// radians negated (42 the start, 41 the end, 0 and 360 degrees when missing).
bool EllipseIsDrawn(const DxfEntity& ellipse);

}  // namespace drawport
