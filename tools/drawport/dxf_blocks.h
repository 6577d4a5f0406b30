#pragma once
// What the block copies of a DXF drawing draw. An INSERT draws its block once for each of its
// columns (group code 70) and rows (71), a DIMENSION its block once, a LEADER, MULTILEADER or
// DIMENSION the arrowhead blocks it names by handle, itself or through its dimension style; a
// block may draw other blocks. The drawing library draws every copy, vertex by vertex, so a few
// numbers can ask for more than any drawing holds and keep it drawing for hours.
//
// Counted so that nothing the library draws is missed, and nothing twice: an entity that draws
// blocks counts with each copy of the block it lies in, and on its own too unless it is an
// INSERT (the library draws a DIMENSION's or LEADER's blocks as it reads the block holding
// it, an INSERT's only with the copies of that block), a name that several blocks bear counts
// the largest, and the arrowheads of an entity count the largest of the blocks it names for
// them. What the drawing holds by itself is allowed beyond the bound: a byte of its text, and
// one copy of each block it draws; a block drawn by nothing is no allowance. The attributes
// of an INSERT among the entities are drawn with each of its copies.
//
// An INSERT in a block costs the library more than its vertices: reading the block, drawn or
// not, it makes and keeps a feature for each copy the INSERT asks, each counted
// `kKeptFeatureVertices` where the INSERT lies. Drawing a copy of the block, it takes each kept
// feature only as the place to draw the INSERT's block: a drawn copy counts what that block
// draws, as a copy among the entities does.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/drawport/dxf_entity.h"

namespace drawport {

// An entity that draws copies of blocks.
struct BlockCopies {
    std::string type;         // INSERT, DIMENSION, LEADER or MULTILEADER
    std::string block;        // the block it names
    bool arrowheads = false;  // it draws the blocks its arrowheads name by handle instead
    std::string layer;
    int line = 0;  // the line of its type
    std::uint64_t columns = 1, rows = 1;
    std::string within;  // the block it lies in; empty among the entities
};

// Why the copies of a drawing are refused, and the entity that shows it.
struct CopiesRefused {
    enum Why {
        kTooMany,      // with this entity the copies draw more than the bound
        kReadTooMany,  // with this INSERT in a block, what reading the blocks keeps is more
        kLoop,         // it draws a block it lies in: the library leaves the loop out
        kTooDeep,      // its blocks nest deeper than the library draws them
    };
    Why why = kTooMany;
    BlockCopies at;
    std::uint64_t depth = 0;  // kTooDeep: the blocks nested, the outermost included
};

// The most blocks the library draws one within another; it leaves out those deeper.
inline constexpr std::uint64_t kLibraryBlockDepth = 129;

// What a feature the library keeps costs beside its vertices: as much memory as some twenty
// vertices of a line, and more time than a feature drawn and handed on at once.
inline constexpr std::uint64_t kKeptFeatureVertices = 16;

// The most vertices the library draws for an entity itself, block copies aside: one for
// each of its points and one more; a whole turn for each circle, arc and ellipse, each
// polyline segment drawn as an arc and each hatch edge with a radius; eight for each control
// point of a spline; one for every 16 characters of its text, which cost the library as
// much.
std::uint64_t VerticesDrawn(const DxfEntity& entity);

class DxfBlockCounter {
public:
    // Each entity of the drawing in order.
    void Take(const DxfEntity& entity);
    // The first entity, in the drawing's order, with which the block copies would draw more
    // than `most` vertices beyond those the drawing holds by itself (one a byte of its
    // `textBytes`, and one copy of each block drawn so far), the features the library keeps
    // of an INSERT in a block counted; or the first that draws a block it lies in, or blocks
    // nested deeper than the library draws.
    std::optional<CopiesRefused> FirstBeyond(std::uint64_t most, std::uint64_t textBytes);

private:
    static constexpr std::size_t kNone = SIZE_MAX;
    // Copies of a block, or of the largest of a group of blocks. References without a type
    // lead from a group to its blocks.
    struct Reference {
        BlockCopies copies;
        std::uint64_t times = 1;
        bool byHandle = false;  // arrowheads: a loop through it is no block drawing itself
        bool inBlock = false;
        std::uint64_t attributes = 0;  // what the attributes of an INSERT draw with each copy
        // Arrowheads: the handles it names, and the dimension styles naming more.
        std::vector<std::uint64_t> arrows;
        std::vector<std::string> styles;
        std::size_t to = kNone;
    };
    // A block, or a group of blocks one name or an entity's arrowheads may mean.
    struct Node {
        std::string name;
        std::string recordHandle;
        bool group = false;                   // draws the largest of its references
        std::uint64_t plain = 0;              // drawn by its entities themselves
        std::vector<std::size_t> references;  // into m_references
        std::optional<std::uint64_t> drawn;   // once counted
        std::uint64_t depth = 0;              // once counted: the blocks a copy nests
        bool allowed = false;                 // its own vertices are allowed once
    };

    void Refer(const DxfEntity& entity, const char* type, std::uint64_t times, bool byHandle);
    void Resolve();
    std::size_t Group(const std::vector<std::size_t>& blocks, bool byHandle);
    void AddRecords(const std::vector<std::uint64_t>& handles,
                    std::vector<std::size_t>& blocks) const;
    std::size_t SharedGroup(std::vector<std::size_t> members);
    std::size_t Arrowheads(std::size_t i);
    // What one copy of `root` draws, at most `cap`; `loop` the reference closing a loop.
    std::uint64_t Drawn(std::size_t root, std::uint64_t cap, std::size_t& loop);
    std::uint64_t ReferenceDrawn(const Reference& reference, std::uint64_t cap, std::size_t& loop);
    // What one copy of `reference` draws, `content` what its block draws.
    static std::uint64_t EachCopy(const Reference& reference, std::uint64_t content);
    // The blocks one copy of `reference` nests at once, as the library draws it.
    std::uint64_t Depth(const Reference& reference) const;
    // An INSERT in a block, drawn only with each copy of that block.
    static bool DrawnWithItsBlock(const Reference& reference) {
        return reference.inBlock && reference.copies.type == "INSERT";
    }
    // The vertices of one copy of each block `root` draws not yet allowed.
    std::uint64_t Allow(std::size_t root);

    std::vector<Node> m_nodes;
    std::map<std::string, std::vector<std::size_t>> m_names;
    std::map<std::string, std::vector<std::uint64_t>> m_styles;  // arrowhead handles by style
    std::vector<Reference> m_references;                         // the drawing's, then its groups'
    std::size_t m_drawingReferences = 0;
    std::vector<std::pair<std::uint64_t, std::size_t>> m_records;  // blocks by record handle
    std::map<std::string, std::size_t> m_styleNodes;               // a style's arrowheads
    std::map<std::vector<std::size_t>, std::size_t> m_groups;      // arrowheads by their members
    std::vector<bool> m_open;                                      // blocks being counted
    std::size_t m_block = kNone;                                   // the block being read
    std::size_t m_attributed = kNone;  // the INSERT of the entities whose attributes follow
};

}  // namespace drawport
