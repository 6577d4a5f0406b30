#pragma once
// How far the drawing library reads the entities it draws. It reads those of the first
// ENTITIES section, and those of each block of the BLOCKS section, up to the first ENDSEC or
// ENDBLK pair (in any case, otherwise as written), passing over any entity but a VERTEX
// between a POLYLINE and its SEQEND. An entity past where it stops, a later ENTITIES section's,
// or one of the BLOCKS section outside its blocks is left out under success.
#include <optional>
#include <string>

#include "tools/drawport/dxf_entity.h"

namespace drawport {

// A pair where the library stops reading entities.
struct ReadingStop {
    std::string pair;  // as written; empty for the BLOCKS section before its first block
    int line = 0;
    bool inBlock = false;  // it ends `block`, not the entities section
    std::string block;
};

class DxfReach {
public:
    // Each entity of the drawing in order, its pairs read; `section` the section a SECTION
    // begins.
    void Take(const DxfEntity& entity, const std::string& section);
    // The entity last taken lies among a POLYLINE's vertices and is no vertex: the library
    // passes over it.
    bool PassedOver() const { return m_passedOver; }
    // Where the library stopped before the entity last taken, which it leaves out; null
    // while it reads that entity, or the entity draws nothing.
    const ReadingStop* LeftOutBy() const { return m_leftOutBy; }

private:
    enum class In {
        kOutside,   // between sections
        kOther,     // a section of no entities
        kEntities,  // the entities the library reads
        kPast,      // entities it has stopped reading, or a later ENTITIES section
        kBlocks,    // between blocks
        kBlock,     // a block it reads
    };
    void TakeStructure(const DxfEntity& entity, const std::string& section);

    In m_in = In::kOutside;
    bool m_vertices = false;  // among a POLYLINE's vertices
    std::string m_block;
    std::optional<ReadingStop> m_entitiesEnd, m_blockEnd;
    bool m_passedOver = false;
    const ReadingStop* m_leftOutBy = nullptr;
};

}  // namespace drawport
