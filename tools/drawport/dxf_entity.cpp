#include "tools/drawport/dxf_entity.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace drawport {

namespace {

// A number as the library reads it: as far as it is one, leading blanks skipped.
double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::string Kept(std::string_view value) {
    return std::string(value.substr(0, kLibraryValueChars));
}

}  // namespace

bool IsWord(std::string_view value, std::string_view word) {
    if (value.size() != word.size()) return false;
    for (std::size_t i = 0; i < value.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(value[i])) != word[i]) return false;
    return true;
}

std::uint64_t HandleHash(std::string_view handle) {
    return std::hash<std::string_view>{}(handle.substr(0, kLibraryValueChars));
}

void DxfEntity::Take(int code, std::string_view value) {
    if (code >= 10 && code <= 18) ++points;
    if ((code >= 340 && code <= 349) || code == 1005) pointers.push_back(HandleHash(value));
    switch (code) {
        case 2:
            name = Kept(value);
            break;
        case 8:
            layer = Kept(value);
            break;
        case 40:
            ++radii;
            break;
        case 42:
            if (Number(std::string(value)) != 0.0) ++bulges;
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

bool ArcIsDrawn(const DxfEntity& arc) {
    const double start = arc.angle51 ? -Number(*arc.angle51) : 0.0;
    double end = arc.angle50 ? -Number(*arc.angle50) : 360.0;
    if (start > end) end += 360.0;
    return std::fabs(end - start) <= 361.0;
}

}  // namespace drawport
