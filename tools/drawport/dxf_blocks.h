#pragma once
// The entities a DXF drawing's block inserts would draw. An INSERT draws its block once for
// each of its columns (group code 70) and rows (71), and a block may insert other blocks; the
// drawing library draws every copy, so a few numbers can ask for more entities than any
// drawing holds and keep it drawing for hours.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drawport {

struct BlockInsert {
    std::string block;  // the name of the block it draws
    std::string layer;
    int line = 0;  // the line of its entity type
    std::uint64_t columns = 1, rows = 1;
    // The entities it would draw: every copy of its block with the blocks that block
    // inserts, an empty or unknown block counting one. Filled by FirstBeyond, at most its
    // bound + 1.
    std::uint64_t drawn = 0;
};

class DxfBlockCounter {
public:
    // Each pair of the drawing in order: the section it lies in, its group code, its value
    // and the line of the value.
    void Take(std::string_view section, int code, std::string_view value, int line);
    // The first INSERT, in the drawing's order, that would draw more than `most` entities.
    std::optional<BlockInsert> FirstBeyond(std::uint64_t most);

private:
    struct Block {
        std::uint64_t plain = 0;             // entities drawn once
        std::vector<std::size_t> inserts;    // into m_inserts
        std::optional<std::uint64_t> drawn;  // once counted
    };
    static constexpr std::size_t kNoBlock = SIZE_MAX;

    void EndEntity();
    std::uint64_t DrawnBy(std::size_t block, std::uint64_t most);
    std::uint64_t InsertDrawn(const BlockInsert& insert, std::uint64_t most);
    std::size_t FindBlock(const std::string& name) const;

    std::vector<Block> m_blocks;
    std::map<std::string, std::size_t> m_blockNames;  // upper case
    std::vector<BlockInsert> m_inserts;
    std::size_t m_block = kNoBlock;  // the block being read
    bool m_blockHeader = false;      // between BLOCK and its first entity
    std::string m_entity;            // the type of the entity being read; empty between
    BlockInsert m_insert;            // the INSERT being read
};

}  // namespace drawport
