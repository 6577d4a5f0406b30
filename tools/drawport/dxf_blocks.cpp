#include "tools/drawport/dxf_blocks.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>

namespace drawport {

namespace {

// A whole turn at the library's arc step of 4 degrees, its closing vertex included.
constexpr std::uint64_t kTurnVertices = 91;
// The library draws a spline through eight vertices for each of its control points.
constexpr std::uint64_t kSplineVerticesPerPoint = 8;
// Each copy of a text costs the library no more than a vertex does for every 16 of its
// characters; an MTEXT's continuations make a text of any length.
constexpr std::uint64_t kTextCharsPerVertex = 16;

// a x b, no more than `cap`.
std::uint64_t Times(std::uint64_t a, std::uint64_t b, std::uint64_t cap) {
    if (a != 0 && b > cap / a) return cap;
    return std::min(a * b, cap);
}

// Far beyond any bound, far below where the sums overflow.
constexpr std::uint64_t kCap = UINT64_MAX / 4;

std::uint64_t Plus(std::uint64_t a, std::uint64_t b, std::uint64_t cap) {
    return b > cap - std::min(a, cap) ? cap : a + b;
}

// A column or row count as the library takes it; one below one counts once (the library
// refuses it).
std::uint64_t Count(const std::string& value) {
    errno = 0;
    const long long count = std::strtoll(value.c_str(), nullptr, 10);
    if (errno == ERANGE && count > 0) return UINT64_MAX;
    return count < 1 ? 1 : static_cast<std::uint64_t>(count);
}

}  // namespace

std::uint64_t VerticesDrawn(const DxfEntity& entity) {
    std::uint64_t drawn = 1 + entity.points + entity.bulges * (kTurnVertices - 1) +
                          (entity.textChars + kTextCharsPerVertex - 1) / kTextCharsPerVertex;
    if (entity.Is("CIRCLE") || entity.Is("ARC") || entity.Is("ELLIPSE"))
        drawn += kTurnVertices;
    else if (entity.Is("SPLINE"))
        drawn += entity.points * (kSplineVerticesPerPoint - 1);
    else if (entity.Is("HATCH"))
        drawn += entity.radii * kTurnVertices;
    return drawn;
}

void DxfBlockCounter::Take(const DxfEntity& entity) {
    // The attributes after an INSERT of the entities, up to its SEQEND, are drawn with each
    // of its copies; those of one in a block are not.
    if (entity.Is("ATTRIB") && m_attributed != kNone) {
        Reference& insert = m_references[m_attributed];
        insert.attributes = Plus(insert.attributes, VerticesDrawn(entity), kCap);
        return;
    }
    m_attributed = kNone;
    if (entity.Is("DIMSTYLE")) {
        auto& arrows = m_styles[entity.name];
        arrows.insert(arrows.end(), entity.arrows.begin(), entity.arrows.end());
        return;
    }
    if (entity.Is("BLOCK")) {
        // Within a block the library passes over a BLOCK as an entity it does not know.
        if (m_block != kNone) return;
        m_block = m_nodes.size();
        Node& block = m_nodes.emplace_back();
        block.name = entity.name;
        block.recordHandle = entity.recordHandle;
        m_names[entity.name].push_back(m_block);
        return;
    }
    if (entity.Is("ENDBLK") || entity.Is("ENDSEC")) {
        m_block = kNone;
        return;
    }
    if (m_block != kNone) m_nodes[m_block].plain += VerticesDrawn(entity);
    if (entity.Is("INSERT")) {
        if (m_block == kNone) m_attributed = m_references.size();
        Refer(entity, "INSERT", Times(Count(entity.columns), Count(entity.rows), UINT64_MAX),
              false);
    } else if (entity.Is("DIMENSION")) {
        Refer(entity, "DIMENSION", 1, false);
        Refer(entity, "DIMENSION", 2, true);  // its two arrowheads
    } else if (entity.Is("LEADER") || entity.Is("MULTILEADER") || entity.Is("MLEADER")) {
        // An arrowhead or content block at its points at most.
        Refer(entity, entity.Is("LEADER") ? "LEADER" : "MULTILEADER", 2 + entity.points, true);
    }
}

void DxfBlockCounter::Refer(const DxfEntity& entity, const char* type, std::uint64_t times,
                            bool byHandle) {
    Reference reference;
    reference.copies.type = type;
    reference.copies.block = byHandle ? std::string() : entity.name;
    reference.copies.arrowheads = byHandle;
    reference.copies.layer = entity.layer;
    reference.copies.line = entity.line;
    if (m_block != kNone) reference.copies.within = m_nodes[m_block].name;
    if (reference.copies.type == "INSERT") {
        reference.copies.columns = Count(entity.columns);
        reference.copies.rows = Count(entity.rows);
    }
    reference.times = times;
    reference.byHandle = byHandle;
    reference.inBlock = m_block != kNone;
    if (byHandle) {
        reference.arrows = entity.arrows;
        reference.styles = entity.styles;
    }
    if (m_block != kNone) m_nodes[m_block].references.push_back(m_references.size());
    m_references.push_back(std::move(reference));
}

// A node drawing the largest of `blocks`.
std::size_t DxfBlockCounter::Group(const std::vector<std::size_t>& blocks, bool byHandle) {
    if (blocks.empty()) return kNone;
    if (blocks.size() == 1) return blocks.front();
    const std::size_t group = m_nodes.size();
    m_nodes.emplace_back().group = true;
    for (const std::size_t block : blocks) {
        m_nodes[group].references.push_back(m_references.size());
        Reference& member = m_references.emplace_back();
        member.byHandle = byHandle;
        member.to = block;
    }
    return group;
}

// Gives every reference the node it draws, once the whole drawing is read.
void DxfBlockCounter::Resolve() {
    m_drawingReferences = m_references.size();
    for (std::size_t block = 0; block < m_nodes.size(); ++block)
        if (!m_nodes[block].recordHandle.empty())
            m_records.emplace_back(HandleHash(m_nodes[block].recordHandle), block);
    std::sort(m_records.begin(), m_records.end());
    std::map<std::string, std::size_t> named;
    for (std::size_t i = 0; i < m_drawingReferences; ++i) {
        if (m_references[i].byHandle) {
            m_references[i].to = Arrowheads(i);
            continue;
        }
        const std::string& name = m_references[i].copies.block;
        const auto found = m_names.find(name);
        if (found == m_names.end()) continue;
        auto [group, added] = named.try_emplace(name, kNone);
        if (added) group->second = Group(found->second, false);
        m_references[i].to = group->second;
    }
    m_open.assign(m_nodes.size(), false);
}

// The blocks of record `handles`, added to `blocks`.
void DxfBlockCounter::AddRecords(const std::vector<std::uint64_t>& handles,
                                 std::vector<std::size_t>& blocks) const {
    for (const std::uint64_t handle : handles) {
        auto record = std::lower_bound(m_records.begin(), m_records.end(),
                                       std::make_pair(handle, std::size_t{0}));
        for (; record != m_records.end() && record->first == handle; ++record)
            blocks.push_back(record->second);
    }
}

// A node drawing the largest of `members`, one for the same members.
std::size_t DxfBlockCounter::SharedGroup(std::vector<std::size_t> members) {
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    if (members.size() < 2) return members.empty() ? kNone : members.front();
    auto [group, added] = m_groups.try_emplace(members, kNone);
    if (added) group->second = Group(group->first, true);
    return group->second;
}

// The largest of the arrowhead blocks reference `i` names by handle, itself or through the
// dimension styles it names.
std::size_t DxfBlockCounter::Arrowheads(std::size_t i) {
    std::vector<std::size_t> members;
    AddRecords(m_references[i].arrows, members);
    // Copied: a new group adds references.
    const std::vector<std::string> styles = m_references[i].styles;
    for (const std::string& style : styles) {
        const auto found = m_styles.find(style);
        if (found == m_styles.end()) continue;
        auto [node, added] = m_styleNodes.try_emplace(style, kNone);
        if (added) {
            std::vector<std::size_t> blocks;
            AddRecords(found->second, blocks);
            node->second = SharedGroup(std::move(blocks));
        }
        if (node->second != kNone) members.push_back(node->second);
    }
    return SharedGroup(std::move(members));
}

// Counted depth first without recursion: blocks may nest as deep as the drawing is long.
std::uint64_t DxfBlockCounter::Drawn(std::size_t root, std::uint64_t cap, std::size_t& loop) {
    struct Frame {
        std::size_t node, next;
        std::uint64_t sum, depth;
    };
    if (m_nodes[root].drawn) return *m_nodes[root].drawn;
    std::vector<Frame> stack{{root, 0, std::min(m_nodes[root].plain, cap), 0}};
    m_open[root] = true;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        Node& node = m_nodes[frame.node];
        if (frame.next == node.references.size()) {
            node.drawn = frame.sum;
            node.depth = frame.depth + (node.group ? 0 : 1);
            m_open[frame.node] = false;
            stack.pop_back();
            continue;
        }
        const Reference& reference = m_references[node.references[frame.next]];
        std::uint64_t content = 0, depth = 0;
        if (reference.to != kNone && m_open[reference.to]) {
            if (!reference.byHandle) {
                // Named by the innermost entity of the drawing on the way.
                auto entered = stack.rbegin();
                while (std::next(entered) != stack.rend() &&
                       m_references[m_nodes[entered->node].references[entered->next]]
                           .copies.type.empty())
                    ++entered;
                loop = m_nodes[entered->node].references[entered->next];
                for (const Frame& open : stack) m_open[open.node] = false;
                return cap;
            }
        } else if (reference.to != kNone && !m_nodes[reference.to].drawn) {
            m_open[reference.to] = true;
            stack.push_back({reference.to, 0, std::min(m_nodes[reference.to].plain, cap), 0});
            continue;
        } else if (reference.to != kNone) {
            content = *m_nodes[reference.to].drawn;
            depth = m_nodes[reference.to].depth;
        }
        const std::uint64_t copies = Times(reference.times, EachCopy(reference, content), cap);
        frame.sum = node.group ? std::max(frame.sum, copies) : Plus(frame.sum, copies, cap);
        frame.depth = std::max(frame.depth, depth);
        ++frame.next;
    }
    return *m_nodes[root].drawn;
}

// A copy draws at least a vertex, and the attributes of its INSERT. The feature the library
// keeps of an INSERT in a block is counted where it is kept, reading the block, not with each
// copy drawn.
std::uint64_t DxfBlockCounter::EachCopy(const Reference& reference, std::uint64_t content) {
    return Plus(std::max<std::uint64_t>(content, 1), reference.attributes, kCap);
}

std::uint64_t DxfBlockCounter::ReferenceDrawn(const Reference& reference, std::uint64_t cap,
                                              std::size_t& loop) {
    const std::uint64_t content = reference.to == kNone ? 0 : Drawn(reference.to, cap, loop);
    return Times(reference.times, EachCopy(reference, content), cap);
}

// The library draws the blocks of an INSERT in a block when it draws that block, and those
// of any other entity in a block as it reads the block, within it.
std::uint64_t DxfBlockCounter::Depth(const Reference& reference) const {
    if (reference.to == kNone || DrawnWithItsBlock(reference)) return 0;
    return m_nodes[reference.to].depth + (reference.inBlock ? 1 : 0);
}

// Each block once, through the largest block of a group as it is counted.
std::uint64_t DxfBlockCounter::Allow(std::size_t root) {
    std::uint64_t allowed = 0;
    std::vector<std::size_t> stack;
    if (root != kNone) stack.push_back(root);
    while (!stack.empty()) {
        Node& node = m_nodes[stack.back()];
        stack.pop_back();
        if (node.allowed) continue;
        node.allowed = true;
        if (!node.group) allowed = Plus(allowed, node.plain, kCap);
        std::size_t largest = kNone;
        for (const std::size_t r : node.references) {
            const std::size_t to = m_references[r].to;
            if (to == kNone) continue;
            if (!node.group)
                stack.push_back(to);
            else if (largest == kNone ||
                     m_nodes[to].drawn.value_or(0) > m_nodes[largest].drawn.value_or(0))
                largest = to;
        }
        if (largest != kNone) stack.push_back(largest);
    }
    return allowed;
}

std::optional<CopiesRefused> DxfBlockCounter::FirstBeyond(std::uint64_t most,
                                                          std::uint64_t textBytes) {
    Resolve();
    const std::uint64_t held = Plus(most, textBytes, kCap);
    std::uint64_t drawn = 0, allowed = 0;
    for (std::size_t i = 0; i < m_drawingReferences; ++i) {
        const Reference& reference = m_references[i];
        std::size_t loop = kNone;
        const std::uint64_t copies = ReferenceDrawn(reference, kCap, loop);
        if (loop != kNone) return CopiesRefused{CopiesRefused::kLoop, m_references[loop].copies, 0};
        if (const std::uint64_t depth = Depth(reference); depth > kLibraryBlockDepth)
            return CopiesRefused{CopiesRefused::kTooDeep, reference.copies, depth};
        // The library draws an INSERT in a block only with each copy of that block, where its
        // copies are counted already; reading the block, drawn or not, it keeps a feature for
        // each copy.
        if (DrawnWithItsBlock(reference)) {
            drawn = Plus(drawn, Times(reference.times, kKeptFeatureVertices, kCap), kCap);
            if (drawn > Plus(held, allowed, kCap))
                return CopiesRefused{CopiesRefused::kReadTooMany, reference.copies, 0};
            continue;
        }
        drawn = Plus(drawn, copies, kCap);
        allowed = Plus(allowed, Allow(reference.to), kCap);
        if (drawn > Plus(held, allowed, kCap))
            return CopiesRefused{CopiesRefused::kTooMany, reference.copies, 0};
    }
    return std::nullopt;
}

}  // namespace drawport
