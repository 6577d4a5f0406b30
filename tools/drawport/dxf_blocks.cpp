#include "tools/drawport/dxf_blocks.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace drawport {

namespace {

// a x b, no more than `cap`.
std::uint64_t Times(std::uint64_t a, std::uint64_t b, std::uint64_t cap) {
    if (a != 0 && b > cap / a) return cap;
    return std::min(a * b, cap);
}

// What an insert draws: its copies of the block's `content`, an empty block counting one.
std::uint64_t CopiesDrawn(const BlockInsert& insert, std::uint64_t content, std::uint64_t cap) {
    return Times(Times(insert.columns, insert.rows, cap), std::max<std::uint64_t>(content, 1), cap);
}

// A column or row count as the library takes it; a count below one draws the block once.
std::uint64_t Count(std::string_view value) {
    const std::string text(value);
    errno = 0;
    const long long count = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE && count > 0) return UINT64_MAX;
    return count < 1 ? 1 : static_cast<std::uint64_t>(count);
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

}  // namespace

void DxfBlockCounter::Take(std::string_view section, int code, std::string_view value, int line) {
    if (code == 0) {
        EndEntity();
        if (section != "ENTITIES" && section != "BLOCKS") return;
        if (value == "BLOCK") {
            m_block = m_blocks.size();
            m_blocks.emplace_back();
            m_blockHeader = true;
        } else if (value == "ENDBLK") {
            m_block = kNoBlock;
            m_blockHeader = false;
        } else if (value != "ENDSEC") {
            m_blockHeader = false;
            m_entity = value;
            m_insert = BlockInsert{};
            m_insert.line = line;
        }
        return;
    }
    if (m_blockHeader && code == 2 && m_block != kNoBlock) {
        m_blockNames.emplace(Upper(value), m_block);  // a name defined twice: the first holds
        return;
    }
    if (m_entity != "INSERT") return;
    if (code == 2) m_insert.block = value;
    if (code == 8) m_insert.layer = value;
    if (code == 70) m_insert.columns = Count(value);
    if (code == 71) m_insert.rows = Count(value);
}

void DxfBlockCounter::EndEntity() {
    if (m_entity == "INSERT") {
        if (m_block != kNoBlock) m_blocks[m_block].inserts.push_back(m_inserts.size());
        m_inserts.push_back(m_insert);
    } else if (!m_entity.empty() && m_block != kNoBlock && m_entity != "VERTEX" &&
               m_entity != "SEQEND") {
        ++m_blocks[m_block].plain;  // the vertices of a polyline are the polyline's
    }
    m_entity.clear();
}

std::size_t DxfBlockCounter::FindBlock(const std::string& name) const {
    const auto found = m_blockNames.find(Upper(name));
    return found == m_blockNames.end() ? kNoBlock : found->second;
}

std::uint64_t DxfBlockCounter::InsertDrawn(const BlockInsert& insert, std::uint64_t most) {
    const std::size_t block = FindBlock(insert.block);
    const std::uint64_t content = block == kNoBlock ? 0 : DrawnBy(block, most);
    return CopiesDrawn(insert, content, most + 1);
}

// Counted depth first without recursion: blocks may nest as deep as the drawing is long.
std::uint64_t DxfBlockCounter::DrawnBy(std::size_t root, std::uint64_t most) {
    struct Frame {
        std::size_t block, next;
        std::uint64_t sum;
    };
    if (m_blocks[root].drawn) return *m_blocks[root].drawn;
    const std::uint64_t cap = most + 1;
    std::vector<bool> open(m_blocks.size());
    std::vector<Frame> stack{{root, 0, std::min(m_blocks[root].plain, cap)}};
    open[root] = true;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        Block& block = m_blocks[frame.block];
        if (frame.next == block.inserts.size()) {
            block.drawn = frame.sum;
            open[frame.block] = false;
            stack.pop_back();
            continue;
        }
        const BlockInsert& insert = m_inserts[block.inserts[frame.next]];
        const std::size_t inner = FindBlock(insert.block);
        if (inner != kNoBlock && !m_blocks[inner].drawn && !open[inner]) {
            open[inner] = true;
            stack.push_back({inner, 0, std::min(m_blocks[inner].plain, cap)});
            continue;
        }
        // A block inserting itself draws no copy of itself: the library refuses the loop.
        const std::uint64_t content = inner == kNoBlock || open[inner] ? 0 : *m_blocks[inner].drawn;
        frame.sum = std::min(frame.sum + CopiesDrawn(insert, content, cap), cap);
        ++frame.next;
    }
    return *m_blocks[root].drawn;
}

std::optional<BlockInsert> DxfBlockCounter::FirstBeyond(std::uint64_t most) {
    EndEntity();
    for (BlockInsert& insert : m_inserts) {
        insert.drawn = InsertDrawn(insert, most);
        if (insert.drawn > most) return insert;
    }
    return std::nullopt;
}

}  // namespace drawport
