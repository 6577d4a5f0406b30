#include "tools/drawport/dxf_entity.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>

namespace drawport {

namespace {

// A number as the library reads it: as far as it is one, leading blanks skipped.
double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }
double Number(std::string_view text) { return Number(std::string(text)); }

std::string Kept(std::string_view value) {
    return std::string(value.substr(0, kLibraryValueChars));
}

// The comments the library passes over.
constexpr int kComment = 999;

// The handles of arrowhead blocks: DIMLDRBLK, DIMBLK, DIMBLK1 and DIMBLK2.
bool IsArrowCode(int code) { return code >= 341 && code <= 344; }

// Whether the library draws an arc from `start` to `end` degrees, the end moved a turn on
// when it lies before the start: no more than a turn and a degree, and a number.
bool SpansAnArc(double start, double end) {
    if (start > end) end += 360.0;
    return std::fabs(end - start) <= 361.0;
}

// An angle of an elliptic arc edge as the library turns it into the ellipse's parameter.
double EllipseParameter(double angle, double ratio) {
    const double half =
        std::fabs(std::fmod(angle, 180)) == 90 ? (std::signbit(angle) ? 180 : -180) : 0;
    return 180.0 * std::round(angle / 180) + half +
           std::atan((1.0 / ratio) * std::tan(angle * std::numbers::pi / 180)) * 180 /
               std::numbers::pi;
}

bool HatchArcIsDrawn(const HatchArcEdge& edge) {
    double start = Number(edge.start), end = Number(edge.end);
    if (start > end) end += 360.0;
    if (edge.counterClockwise) {
        start = -start;
        end = -end;
    }
    if (edge.elliptic) {
        const double ratio = Number(edge.ratio);
        if (ratio == 0.0) return false;  // the library stops reading the edges there
        start = EllipseParameter(start, ratio);
        end = EllipseParameter(end, ratio);
    }
    return std::fabs(end - start) <= 361.0;
}

}  // namespace

bool IsWord(std::string_view value, std::string_view word) {
    if (value.size() != word.size()) return false;
    for (std::size_t i = 0; i < value.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(value[i])) != word[i]) return false;
    return true;
}

std::string_view Article(std::string_view type) {
    const char first = static_cast<char>(
        std::toupper(static_cast<unsigned char>(type.empty() ? 'x' : type.front())));
    const bool vowel = std::string_view("AEIOU").find(first) != std::string_view::npos;
    return vowel || IsWord(type, "LWPOLYLINE") ? "an" : "a";
}

std::uint64_t HandleHash(std::string_view handle) {
    return std::hash<std::string_view>{}(handle.substr(0, kLibraryValueChars));
}

DxfEntity::DxfEntity(std::string_view type, int line) : type(type), line(line) {
    const struct {
        const char* word;
        Kind kind;
    } kinds[] = {{"LWPOLYLINE", Kind::kLwPolyline}, {"VERTEX", Kind::kVertex},
                 {"HATCH", Kind::kHatch},           {"DIMENSION", Kind::kDimension},
                 {"LEADER", Kind::kLeader},         {"MULTILEADER", Kind::kMultiLeader},
                 {"MLEADER", Kind::kMultiLeader},   {"DIMSTYLE", Kind::kDimStyle},
                 {"MTEXT", Kind::kMText}};
    for (const auto& k : kinds)
        if (Is(k.word)) m_kind = k.kind;
}

void DxfEntity::Take(int code, std::string_view value) {
    if (code >= 10 && code <= 18) ++points;
    switch (m_kind) {
        case Kind::kLwPolyline:
            CountLwVertex(code, value);
            [[fallthrough]];
        case Kind::kVertex:
            if (code == 42 && !std::isfinite(Number(value)) && !bulgeNotFinite)
                bulgeNotFinite = Kept(value);
            break;
        case Kind::kHatch:
            TakeHatch(code, value);
            break;
        case Kind::kDimension:
        case Kind::kLeader:
            TakeOverride(code, value);
            if (code == 3) styles.push_back(Kept(value));
            break;
        case Kind::kMultiLeader:
            if (code == 304) textChars += Kept(value).size();
            [[fallthrough]];
        case Kind::kDimStyle:
            if (IsArrowCode(code)) arrows.push_back(HandleHash(value));
            break;
        case Kind::kMText:
            if (code == 3) textChars += Kept(value).size();
            break;
        case Kind::kOther:
            break;
    }
    switch (code) {
        case 1:
            textChars += Kept(value).size();
            break;
        case 2:
            name = Kept(value);
            break;
        case 8:
            layer = Kept(value);
            break;
        case 40:
            ++radii;
            break;
        case 41:
            param41 = Kept(value);
            break;
        case 42:
            param42 = Kept(value);
            if (Number(value) != 0.0) ++bulges;
            break;
        case 50:
            angle50 = Kept(value);
            break;
        case 51:
            angle51 = Kept(value);
            break;
        case 70:
            columns = Kept(value);
            break;
        case 71:
            rows = Kept(value);
            break;
        case 330:
            recordHandle = Kept(value);
            break;
        default:
            break;
    }
}

void DxfEntity::Finish() {
    if (m_afterEnd) EndArcEdge();
}

// The library checks the count before each pair it reads, comments aside, and counts a
// vertex once the next one begins.
void DxfEntity::CountLwVertex(int code, std::string_view value) {
    if (code == kComment) return;
    if (m_lwCount > m_lwDeclared && !verticesBeyondCount) verticesBeyondCount = m_lwDeclaredText;
    if (code == 90) {
        m_lwDeclared = std::atoi(std::string(value).c_str());
        m_lwDeclaredText = Kept(value);
    } else if (code == 10 || code == 20) {
        bool& same = code == 10 ? m_lwX : m_lwY;
        bool& other = code == 10 ? m_lwY : m_lwX;
        if (same && other) {
            ++m_lwCount;
            other = false;
        }
        same = true;
    }
}

// Boundary edges as the library reads them: a polyline boundary (group 92 with bit 2) has
// bulges; an edge boundary has edges of a type (group 72), an arc (2) or elliptic arc (3)
// ending with its angles (50, 51) and, optionally, its direction (73).
void DxfEntity::TakeHatch(int code, std::string_view value) {
    if (m_afterEnd) {
        if (code == 73 && m_arcEdge) m_arcEdge->counterClockwise = Number(value) != 0;
        EndArcEdge();
        if (code == 73) return;
    }
    if (code == 92) {
        m_arcEdge.reset();
        m_polylinePath = (std::atoi(std::string(value).c_str()) & 2) != 0;
    } else if (code == 42 && m_polylinePath) {
        if (!std::isfinite(Number(value)) && !bulgeNotFinite) bulgeNotFinite = Kept(value);
    } else if (code == 72 && !m_polylinePath) {
        const int edgeType = std::atoi(std::string(value).c_str());
        m_arcEdge.reset();
        if (edgeType == 2 || edgeType == 3) m_arcEdge = HatchArcEdge{edgeType == 3, "", "", ""};
    } else if (m_arcEdge && code == 40) {
        m_arcEdge->ratio = Kept(value);
    } else if (m_arcEdge && code == 50) {
        m_arcEdge->start = Kept(value);
    } else if (m_arcEdge && code == 51) {
        m_arcEdge->end = Kept(value);
        m_afterEnd = true;
    }
}

void DxfEntity::EndArcEdge() {
    m_afterEnd = false;
    if (m_arcEdge && !arcEdgeLeftOut && !HatchArcIsDrawn(*m_arcEdge)) arcEdgeLeftOut = m_arcEdge;
    m_arcEdge.reset();
}

// Overrides of the style, "1001 ACAD" then pairs of "1070 <DIMSTYLE group code>" and its
// value. A value after an arrowhead block's code is taken for a handle whatever the pairs
// around it, so that no arrowhead the library may draw is missed.
void DxfEntity::TakeOverride(int code, std::string_view value) {
    if (code == 1001) m_acad = IsWord(value, "ACAD");
    if (m_arrowKey && (code == 1005 || code == 1040 || code == 1070))
        arrows.push_back(HandleHash(value));
    m_arrowKey = m_acad && code == 1070 && IsArrowCode(std::atoi(std::string(value).c_str()));
}

bool ArcIsDrawn(const DxfEntity& arc) {
    return SpansAnArc(arc.angle51 ? -Number(*arc.angle51) : 0.0,
                      arc.angle50 ? -Number(*arc.angle50) : 360.0);
}

bool EllipseIsDrawn(const DxfEntity& ellipse) {
    const auto degrees = [](const std::string& radians) {
        return -Number(radians) * 180.0 / std::numbers::pi;
    };
    return SpansAnArc(ellipse.param42 ? degrees(*ellipse.param42) : 0.0,
                      ellipse.param41 ? degrees(*ellipse.param41) : 360.0);
}

}  // namespace drawport
