#include "tools/drawport/dxf_text.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

namespace drawport {

namespace {

constexpr std::size_t kShownChars = 40;
constexpr std::string_view kBinarySentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);
constexpr std::string_view kByteOrderMark("\xEF\xBB\xBF");

// The lines of a text as the drawing library splits them.
class Lines {
public:
    explicit Lines(std::string_view text) : m_text(text) {}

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
    int Number() const { return m_number; }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
    int m_number = 0;
};

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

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
    const std::string value(Trimmed(text));
    char* end = nullptr;
    std::strtod(value.c_str(), &end);
    return !value.empty() && end == value.c_str() + value.size();
}

bool ReadGroupCode(std::string_view text, int& code) {
    text = Trimmed(text);
    if (!IsInteger(text) || text.size() > 6) return false;
    code = std::atoi(std::string(text).c_str());
    return true;
}

enum class ValueType { kText, kReal, kInteger };

// The type of a group code's value, by the ranges the format gives each type.
ValueType TypeOf(int code) {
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
    bool InEntities() const { return section == "ENTITIES" || section == "BLOCKS"; }
};

// The layer of the entity being read at `lines`: given before the damage, or later in it.
std::string LayerOf(const Place& place, Lines lines) {
    if (!place.InEntities() || !place.layer.empty()) return place.layer;
    std::string_view code, value;
    while (lines.Next(code) && lines.Next(value)) {
        int group = 0;
        if (!ReadGroupCode(code, group) || group == 0) break;
        if (group == 8) return std::string(Trimmed(value));
    }
    return std::string();
}

// The first INSERT that would draw more entities than any real drawing; none when no
// INSERT does.
DxfTextDamage TooManyCopies(DxfBlockCounter& blocks) {
    DxfTextDamage damage;
    if (std::optional<BlockInsert> insert = blocks.FirstBeyond(kMostDrawnByAnInsert)) {
        damage.kind = DxfTextDamage::kTooManyCopies;
        damage.line = insert->line;
        damage.layer = insert->layer;
        damage.insert = std::move(*insert);
    }
    return damage;
}

}  // namespace

std::string DxfTextDamage::Why() const {
    const std::string at = " (line " + std::to_string(line) + ")";
    switch (kind) {
        case kCut:
            return "it ends before its EOF";
        case kNulByte:
            return (layer.empty() ? "it" : "layer " + layer) + " holds a NUL byte" + at;
        case kNoNumber: {
            const std::string what = groupCode ? "a group code" : "a value";
            return (layer.empty() ? "it" : "layer " + layer) + " has " + what +
                   " that is not a number, '" + text + "'" + at;
        }
        case kTooManyCopies:
            return (layer.empty() ? "it" : "layer " + layer) + " has an INSERT of block '" +
                   Shown(insert.block) + "' in " + std::to_string(insert.columns) +
                   " columns and " + std::to_string(insert.rows) +
                   " rows that would draw more than " + std::to_string(kMostDrawnByAnInsert) +
                   " entities, more than any real drawing" + at;
        case kNone:
            break;
    }
    return std::string();
}

bool IsBinaryDxf(const std::string& bytes) {
    return std::string_view(bytes).substr(0, kBinarySentinel.size()) == kBinarySentinel;
}

DxfTextDamage FindDxfTextDamage(const std::string& text) {
    std::string_view body(text);
    if (body.starts_with(kByteOrderMark)) body.remove_prefix(kByteOrderMark.size());
    Lines lines(body);
    Place place;
    DxfBlockCounter blocks;
    std::string_view code, value;
    bool sectionName = false;  // the pair after "0 / SECTION" names the section
    while (lines.Next(code)) {
        const int codeLine = lines.Number();
        const bool haveValue = lines.Next(value);
        DxfTextDamage damage;
        int group = 0;
        if (HoldsNul(code) || (haveValue && HoldsNul(value))) {
            damage.kind = DxfTextDamage::kNulByte;
            damage.line = HoldsNul(code) ? codeLine : lines.Number();
        } else if (!haveValue) {
            damage.kind = DxfTextDamage::kCut;
        } else if (!ReadGroupCode(code, group) || !IsValueOf(TypeOf(group), value)) {
            damage.kind = DxfTextDamage::kNoNumber;
            damage.groupCode = !ReadGroupCode(code, group);
            damage.line = damage.groupCode ? codeLine : lines.Number();
            damage.text = Shown(damage.groupCode ? code : value);
        }
        if (damage) {
            if (damage.kind != DxfTextDamage::kCut) damage.layer = LayerOf(place, lines);
            return damage;
        }
        const std::string_view word = Trimmed(value);
        blocks.Take(place.section, group, word, lines.Number());
        if (group == 0) {
            if (word == "EOF") return TooManyCopies(blocks);
            sectionName = word == "SECTION";
            if (word == "ENDSEC") place.section.clear();
            place.layer.clear();
        } else if (group == 2 && sectionName) {
            place.section = std::string(word);
            sectionName = false;
        } else if (group == 8) {
            place.layer = std::string(word);
        }
    }
    DxfTextDamage cut;
    cut.kind = DxfTextDamage::kCut;
    return cut;
}

}  // namespace drawport
