/*
 * Follows where the drawing library reads entities: the section, the block, and whether it is
 * among a POLYLINE's vertices. Take is called once per entity in order; it judges the entity
 * against the state the earlier ones left, then TakeStructure moves that state on, so an ENDSEC or
 * ENDBLK affects only the entities after it. PassedOver and LeftOutBy describe the entity last
 * taken.
 */
#include "tools/drawport/dxf_reach.h"

#include <utility>

namespace drawport {

namespace {

// The library looks for the first block of its BLOCKS section, passing over all before it.
const ReadingStop kBeforeBlocks{"", 0, false, ""};

// A pair that draws nothing, lost or not.
bool DrawsNothing(const DxfEntity& entity) {
    return entity.Is("SECTION") || entity.Is("ENDSEC") || entity.Is("ENDBLK") || entity.Is("EOF") ||
           entity.Is("SEQEND");
}

}  // namespace

void DxfReach::Take(const DxfEntity& entity, const std::string& section) {
    m_passedOver = false;
    m_leftOutBy = nullptr;
    // A POLYLINE's vertices are handled before anything else, so even an ENDSEC among them is
    // passed over and does not end a section.
    if (m_vertices) {
        m_vertices = !entity.Is("SEQEND");
        m_passedOver = m_vertices && !entity.Is("VERTEX");
        return;
    }
    if (!DrawsNothing(entity)) {
        // Between sections an entity is left out only once the entities have ended; one ahead of
        // the ENTITIES section is not flagged.
        if (m_in == In::kPast || (m_in == In::kOutside && m_entitiesEnd))
            m_leftOutBy = &*m_entitiesEnd;
        else if (m_in == In::kBlocks && !entity.Is("BLOCK"))
            m_leftOutBy = m_blockEnd ? &*m_blockEnd : &kBeforeBlocks;
    }
    TakeStructure(entity, section);
}

void DxfReach::TakeStructure(const DxfEntity& entity, const std::string& section) {
    const bool reading = m_in == In::kEntities || m_in == In::kBlock;
    const bool endsec = entity.Is("ENDSEC");
    if (reading && (endsec || entity.Is("ENDBLK"))) {
        const bool inBlock = m_in == In::kBlock;
        ReadingStop stop{entity.type, entity.line, inBlock, inBlock ? m_block : std::string()};
        (inBlock ? m_blockEnd : m_entitiesEnd) = std::move(stop);
        if (endsec)
            m_in = In::kOutside;
        else
            m_in = inBlock ? In::kBlocks : In::kPast;
    } else if (reading) {
        // Within what it reads, any other pair is an entity, known or not.
        m_vertices = entity.Is("POLYLINE");
    } else if (endsec) {
        m_in = In::kOutside;
    } else if (entity.Is("SECTION") && (m_in == In::kOutside || m_in == In::kPast)) {
        if (IsWord(section, "ENTITIES")) {
            // A second ENTITIES section, after the first has ended, is read as past.
            m_in = m_entitiesEnd ? In::kPast : In::kEntities;
        } else if (IsWord(section, "BLOCKS")) {
            m_in = In::kBlocks;
            m_blockEnd.reset();
        } else {
            m_in = In::kOther;
        }
    } else if (m_in == In::kBlocks && entity.Is("BLOCK")) {
        m_in = In::kBlock;
        m_block = entity.name;
    }
}

}  // namespace drawport
