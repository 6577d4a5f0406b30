/*
 * Checks a text DXF pair by pair for what would keep the drawing library from drawing all of it,
 * and names the first problem found. FindDxfTextDamage reads a group code line, then a value line,
 * and refuses a NUL byte, a missing value, or a code or value that is no number where the code's
 * range calls for one. Pairs other than group 0 go to the current DxfEntity; each group 0 pair
 * finishes it and passes it to its own checks, then to DxfReach and DxfBlockCounter.
 * DxfTextDamage::Why turns the result into a sentence, and EntityAt names the entity holding a
 * line.
 */
#include "tools/drawport/dxf_text.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

namespace drawport {

namespace {

constexpr std::size_t kShownChars = 40;
// The length is given explicitly so the view keeps the final NUL byte; built from the literal
// alone, it would stop short of it.
constexpr std::string_view kBinarySentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);
constexpr std::string_view kByteOrderMark("\xEF\xBB\xBF");

// The pairs of a text: all of it but a byte-order mark before the first.
std::string_view Body(const std::string& text) {
    std::string_view body(text);
    if (body.starts_with(kByteOrderMark)) body.remove_prefix(kByteOrderMark.size());
    return body;
}

// The lines of a text as the drawing library splits them.
class Lines {
public:
    explicit Lines(std::string_view text) : m_text(text) {}

    // Returns the next line without its end, splitting at CR or LF, and false once the text is
    // used up, so a text ending in a line end yields no empty last line. Two like ends are two
    // lines: "a\r\rb" gives "a", "" and "b".
    bool Next(std::string_view& line) {
        if (m_at >= m_text.size()) return false;
        const std::size_t end = m_text.find_first_of("\r\n", m_at);
        ++m_number;
        if (end == std::string_view::npos) {
            line = m_text.substr(m_at);
            m_at = m_text.size();
            return true;
        }
        line = m_text.substr(m_at, end - m_at);
        m_at = end + 1;
        // CR LF and LF CR are one line end each.
        if (m_at < m_text.size() && (m_text[m_at] == '\r' || m_text[m_at] == '\n') &&
            m_text[m_at] != m_text[end])
            ++m_at;
        return true;
    }
    // Counts the lines returned so far, so after Next it is the 1-based number of the line just
    // read.
    int Number() const { return m_number; }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
    int m_number = 0;
};

// Strips spaces and tabs only; an all-blank line becomes empty.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// An optional sign, then at least one digit, with blanks around allowed: "-12" passes, "+" and
// "1.0" do not. There is no length limit here; ReadGroupCode adds one.
bool IsInteger(std::string_view text) {
    text = Trimmed(text);
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
    if (text.empty()) return false;
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Read whole as a number; one that is not finite is a number here, refused by the caller
// with the coordinate it gives.
bool IsReal(std::string_view text) {
    // strtod must consume all of the trimmed text: "1.5" and "1e3" pass, while "1.5x" and an empty
    // value fail.
    const std::string value(Trimmed(text));
    char* end = nullptr;
    std::strtod(value.c_str(), &end);
    return !value.empty() && end == value.c_str() + value.size();
}

bool ReadGroupCode(std::string_view text, int& code) {
    text = Trimmed(text);
    // At most six characters once trimmed, sign included, so atoi cannot overflow an int.
    if (!IsInteger(text) || text.size() > 6) return false;
    code = std::atoi(std::string(text).c_str());
    return true;
}

enum class ValueType { kText, kReal, kInteger };

// The type of a group code's value, by the ranges the format gives each type.
ValueType TypeOf(int code) {
    // Codes outside every range listed, such as 0 to 9, 330 or 999, take any text.
    const auto in = [code](int low, int high) { return code >= low && code <= high; };
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059))
        return ValueType::kReal;
    if (in(60, 99) || in(160, 179) || in(270, 299) || in(370, 389) || in(400, 409) ||
        in(420, 429) || in(440, 459) || in(1060, 1071))
        return ValueType::kInteger;
    return ValueType::kText;
}

bool IsValueOf(ValueType type, std::string_view value) {
    switch (type) {
        case ValueType::kReal:
            return IsReal(value);
        case ValueType::kInteger:
            return IsInteger(value);
        case ValueType::kText:
            return true;
    }
    return true;
}

// Keeps the first 40 characters, each unprintable byte as '?', and adds "..." when more followed:
// a 45-character value shows 40 characters and the ellipsis.
std::string Shown(std::string_view text) {
    std::string shown(text.substr(0, kShownChars));
    for (char& c : shown)
        if (!std::isprint(static_cast<unsigned char>(c))) c = '?';
    if (text.size() > kShownChars) shown += "...";
    return shown;
}

bool HoldsNul(std::string_view line) { return line.find('\0') != std::string_view::npos; }

// Where the text is read: the section, and whether its entities have layers.
struct Place {
    std::string section;
    std::string layer;
    bool InEntities() const { return IsWord(section, "ENTITIES") || IsWord(section, "BLOCKS"); }
};

// The layer of the entity being read at `lines`: given before the damage, or later in it.
std::string LayerOf(const Place& place, Lines lines) {
    // Takes `lines` by value, so looking ahead leaves the caller's reader where it was. A layer
    // already given wins; otherwise it scans the entity's remaining pairs for group 8, stopping at
    // the next group 0 or at an unreadable code.
    if (!place.InEntities() || !place.layer.empty()) return place.layer;
    std::string_view code, value;
    while (lines.Next(code) && lines.Next(value)) {
        int group = 0;
        if (!ReadGroupCode(code, group) || group == 0) break;
        if (group == 8) return std::string(Trimmed(value));
    }
    return std::string();
}

// The line of the last ENDSEC of the text, in any case: the library reads no further than
// the ENDSEC of its entities, and past any pair before it.
int LastEndsecLine(std::string_view text) {
    Lines lines(text);
    std::string_view line;
    int last = 0;
    while (lines.Next(line))
        if (IsWord(Trimmed(line), "ENDSEC")) last = lines.Number();
    return last;
}

// The damage of an entity whose pairs are all read: what the library leaves out of it.
DxfTextDamage EntityDamage(const DxfEntity& entity) {
    DxfTextDamage damage;
    const auto shown = [](const std::optional<std::string>& value) {
        return Shown(Trimmed(value.value_or("")));
    };
    // Only the first matching fault is reported, in this order: an ARC's angles, an ELLIPSE's
    // parameters, a HATCH arc edge, a non-finite bulge, then too many vertices. A missing angle or
    // parameter is shown empty.
    if (entity.Is("ARC") && !ArcIsDrawn(entity)) {
        damage.kind = DxfTextDamage::kNoArc;
        damage.from = shown(entity.angle50);
        damage.to = shown(entity.angle51);
    } else if (entity.Is("ELLIPSE") && !EllipseIsDrawn(entity)) {
        damage.kind = DxfTextDamage::kNoArc;
        damage.from = shown(entity.param41);
        damage.to = shown(entity.param42);
    } else if (entity.arcEdgeLeftOut) {
        damage.kind = DxfTextDamage::kNoArc;
        damage.from = Shown(Trimmed(entity.arcEdgeLeftOut->start));
        damage.to = Shown(Trimmed(entity.arcEdgeLeftOut->end));
    } else if (entity.bulgeNotFinite) {
        damage.kind = DxfTextDamage::kBulge;
        damage.text = shown(entity.bulgeNotFinite);
    } else if (entity.verticesBeyondCount) {
        damage.kind = DxfTextDamage::kVertexCount;
        damage.text = shown(entity.verticesBeyondCount);
    } else {
        return damage;
    }
    damage.line = entity.line;
    damage.layer = std::string(Trimmed(entity.layer));
    damage.type = Shown(entity.type);
    return damage;
}

// An entity the library leaves out, having stopped reading before it.
DxfTextDamage LeftOutDamage(const DxfEntity& entity, const ReadingStop& stop) {
    DxfTextDamage damage;
    damage.kind = DxfTextDamage::kLeftOut;
    damage.line = entity.line;
    damage.layer = std::string(Trimmed(entity.layer));
    damage.type = Shown(entity.type);
    damage.stop = stop;
    // The stop's pair and block name are shortened for the message; an empty pair stays empty, and
    // Why reads it as the BLOCKS section before its first block.
    damage.stop.pair = Shown(stop.pair);
    damage.stop.block = Shown(stop.block);
    return damage;
}

// The first entity whose block copies draw more than drawport converts, or a block itself;
// none when none does.
DxfTextDamage CopiesDamage(DxfBlockCounter& blocks, std::uint64_t textBytes) {
    DxfTextDamage damage;
    // The damage keeps its kind of none unless the counter refuses an entity; then the reason
    // picks the kind, and its depth, line, layer and copies fill the message.
    if (std::optional<CopiesRefused> refused = blocks.FirstBeyond(kMostDrawnByCopies, textBytes)) {
        switch (refused->why) {
            case CopiesRefused::kTooMany:
                damage.kind = DxfTextDamage::kTooManyCopies;
                break;
            case CopiesRefused::kReadTooMany:
                damage.kind = DxfTextDamage::kTooManyKept;
                break;
            case CopiesRefused::kLoop:
                damage.kind = DxfTextDamage::kBlockLoop;
                break;
            case CopiesRefused::kTooDeep:
                damage.kind = DxfTextDamage::kTooDeep;
                break;
        }
        damage.depth = refused->depth;
        damage.line = refused->at.line;
        damage.layer = std::string(Trimmed(refused->at.layer));
        damage.copies = std::move(refused->at);
    }
    return damage;
}

// How an entity drawing copies is named: "an INSERT of block 'LAMP' in 3 columns and 2 rows".
std::string Described(const BlockCopies& copies, bool withArray) {
    // An entity drawing arrowhead blocks is named without a block; the array is added only when
    // `copies.type` is written exactly "INSERT".
    std::string text = std::string(Article(copies.type)) + " " + copies.type;
    if (copies.arrowheads) return text + " drawing arrowhead blocks";
    text += " of block '" + Shown(copies.block) + "'";
    if (withArray && copies.type == "INSERT")
        text += " in " + std::to_string(copies.columns) + " columns and " +
                std::to_string(copies.rows) + " rows";
    return text;
}

// The entity holding `line`; none before the first or past the last line.
std::optional<DxfEntity> FindEntityAt(const std::string& text, int line) {
    // Rereads the text from its start. Each group 0 pair begins an entity whose own line is its
    // type's value line, and the entity returned is the one whose group 0 code line is the last at
    // or before `line`.
    Lines lines(Body(text));
    std::optional<DxfEntity> entity;
    std::string_view code, value;
    while (lines.Next(code)) {
        const int codeLine = lines.Number();
        int group = 0;
        // An unreadable code or a missing value ends the search early, keeping the entity begun so
        // far.
        if (!lines.Next(value) || !ReadGroupCode(code, group)) break;
        if (group != 0) {
            if (entity) entity->Take(group, value);
        } else if (codeLine > line) {
            return entity;
        } else {
            entity = DxfEntity(value, lines.Number());
        }
    }
    // A line past the last one read gives none; a line before the first group 0 also gives none,
    // since no entity has begun.
    if (line > lines.Number()) return std::nullopt;
    return entity;
}

}  // namespace

std::string DxfTextDamage::Why() const {
    // `at` ends each message with the line; `where` names the layer, or "it" when the entity had
    // none.
    const std::string at = " (line " + std::to_string(line) + ")";
    const std::string where = layer.empty() ? "it" : "layer " + layer;
    switch (kind) {
        case kCut:
            return "it ends before its EOF";
        case kNulByte:
            return where + " holds a NUL byte" + at;
        case kNoNumber: {
            const std::string what = groupCode ? "a group code" : "a value";
            return where + " has " + what + " that is not a number, '" + text + "'" + at;
        }
        case kNoArc: {
            const bool ellipse = IsWord(type, "ELLIPSE");
            // An ELLIPSE's values are parameters, a HATCH's are its arc edge's angles, and an
            // ARC's are plain angles.
            const char* values = ellipse                 ? "parameters"
                                 : IsWord(type, "HATCH") ? "arc edge angles"
                                                         : "angles";
            return where + " has " + std::string(Article(type)) + " " + type + " whose " + values +
                   ", '" + from + "' and '" + to + "', draw no " + (ellipse ? "ellipse" : "arc") +
                   at;
        }
        case kBulge:
            return where + " has " + std::string(Article(type)) + " " + type + " whose bulge, '" +
                   text + "', is not a finite number" + at;
        case kVertexCount:
            return where + " has " + std::string(Article(type)) + " " + type +
                   " of more vertices than its count, '" + text +
                   "', which the drawing library cannot read" + at;
        case kTooManyCopies:
            return where + " has " + Described(copies, true) + " that would draw more than " +
                   std::to_string(kMostDrawnByCopies) + " vertices beyond what the drawing holds" +
                   at;
        case kTooManyKept:
            return where + " has " + Described(copies, true) + " in block '" +
                   Shown(copies.within) +
                   "' whose copies the drawing library keeps as it reads that block, drawn or "
                   "not, costing more than " +
                   std::to_string(kMostDrawnByCopies) + " vertices beyond what the drawing holds" +
                   at;
        case kBlockLoop:
            return where + " has " + Described(copies, false) +
                   " that draws a block it lies in, a loop the drawing library leaves out" + at;
        case kTooDeep:
            return where + " has " + Described(copies, false) + " whose blocks nest " +
                   std::to_string(depth) + " deep, deeper than the " +
                   std::to_string(kLibraryBlockDepth) + " the drawing library draws" + at;
        case kLeftOut: {
            const std::string lost = type + (layer.empty() ? "" : " of layer " + layer);
            // An empty stop pair is the kBeforeBlocks stop: the entity lies in the BLOCKS section
            // ahead of any block.
            if (stop.pair.empty())
                return "the drawing library reads no entity of the blocks section outside its "
                       "blocks and leaves out the " +
                       lost + at;
            return "the drawing library stops reading " +
                   (stop.inBlock ? "block '" + stop.block + "'" : std::string("its entities")) +
                   " at the " + stop.pair + " of line " + std::to_string(stop.line) +
                   " and leaves out the " + lost + " after it" + at;
        }
        case kNone:
            break;
    }
    return std::string();
}

bool IsBinaryDxf(const std::string& bytes) {
    // Compares the first bytes over the sentinel's whole length, its NUL included; shorter input
    // cannot match.
    return std::string_view(bytes).substr(0, kBinarySentinel.size()) == kBinarySentinel;
}

DxfTextDamage FindDxfTextDamage(const std::string& text) {
    // Line numbers are counted on the body, after any byte-order mark, both here and in
    // LastEndsecLine, so the two agree.
    const std::string_view body = Body(text);
    const int lastEndsec = LastEndsecLine(body);
    Lines lines(body);
    Place place;
    DxfBlockCounter blocks;
    DxfReach reach;
    DxfEntity entity;
    std::string_view code, value;
    // The pair after "0 / SECTION" names the section, whatever its group code.
    bool sectionName = false;
    while (lines.Next(code)) {
        const int codeLine = lines.Number();
        // An odd number of lines leaves the last code without a value, which is reported as cut
        // unless the code holds a NUL.
        const bool haveValue = lines.Next(value);
        DxfTextDamage damage;
        int group = 0;
        // A NUL byte is checked before anything else; the line given is the code's if it holds
        // one, otherwise the value's.
        if (HoldsNul(code) || (haveValue && HoldsNul(value))) {
            damage.kind = DxfTextDamage::kNulByte;
            damage.line = HoldsNul(code) ? codeLine : lines.Number();
        } else if (!haveValue) {
            damage.kind = DxfTextDamage::kCut;
        } else if (!ReadGroupCode(code, group) || !IsValueOf(TypeOf(group), value)) {
            damage.kind = DxfTextDamage::kNoNumber;
            // ReadGroupCode is run again to tell whether the code or the value failed; `group`
            // changes only when it succeeds.
            damage.groupCode = !ReadGroupCode(code, group);
            damage.line = damage.groupCode ? codeLine : lines.Number();
            damage.text = Shown(damage.groupCode ? code : value);
        }
        if (damage) {
            // The layer is looked for past the damaged pair for every kind but a cut, where no
            // pairs remain.
            if (damage.kind != DxfTextDamage::kCut) damage.layer = LayerOf(place, lines);
            return damage;
        }
        const std::string_view word = Trimmed(value);
        // Set by the pair after a SECTION's group 0, so when that SECTION entity is finished at
        // the next group 0, place.section already names the section for DxfReach::Take.
        if (sectionName) place.section = std::string(word);
        sectionName = false;
        if (group != 0) {
            entity.Take(group, value);
            if (group == 8) place.layer = std::string(word);
            continue;
        }
        // A group 0 pair ends the current entity. Finish closes a HATCH arc edge still waiting for
        // a 73, and the entity's own damage is checked before whether the library reached it. An
        // entity passed over among a POLYLINE's vertices is kept from the block counter. Pairs
        // before any group 0 go to a default entity.
        entity.Finish();
        if (DxfTextDamage damage = EntityDamage(entity)) return damage;
        reach.Take(entity, place.section);
        if (const ReadingStop* stop = reach.LeftOutBy()) return LeftOutDamage(entity, *stop);
        if (!reach.PassedOver()) blocks.Take(entity);
        entity = DxfEntity(value, lines.Number());
        // Only an EOF after the last ENDSEC ends the check; one before a later ENDSEC is read
        // past. The block copies are then judged, and a damage of kind none means the text passed.
        if (IsWord(word, "EOF") && lines.Number() > lastEndsec)
            return CopiesDamage(blocks, body.size());
        sectionName = IsWord(word, "SECTION");
        // Clearing the section at ENDSEC keeps LayerOf from looking for layers between sections;
        // the layer is cleared for each new entity.
        if (IsWord(word, "ENDSEC")) place.section.clear();
        place.layer.clear();
    }
    // The lines ran out without an EOF after the last ENDSEC.
    DxfTextDamage cut;
    cut.kind = DxfTextDamage::kCut;
    return cut;
}

std::string EntityAt(const std::string& text, int line) {
    const std::optional<DxfEntity> entity = FindEntityAt(text, line);
    if (!entity) return "line " + std::to_string(line);
    const std::string_view layer = Trimmed(entity->layer);
    return "the " + Shown(entity->type) +
           (layer.empty() ? std::string() : " of layer " + Shown(layer)) + " (line " +
           std::to_string(entity->line) + ")";
}

}  // namespace drawport
