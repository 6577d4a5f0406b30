// Shared option-file fields.
#include "graph/tracks/option_fields.h"

#include <algorithm>
#include <cstring>

namespace graph {

void PutOrGet(CArchive& ar, WorldWindow& w) {
    for (float* f : {&w.yMin, &w.yMax, &w.xMin, &w.xMax}) PutOrGet(ar, *f);
}

void PutOrGetText(CArchive& ar, std::string& text, std::size_t bytes) {
    std::string field(bytes, '\0');
    if (ar.IsStoring()) {
        std::copy_n(text.begin(), std::min(text.size(), bytes - 1), field.begin());
        ar.Write(field.data(), field.size());
        return;
    }
    ar.Read(field.data(), field.size());
    text.assign(field.data(), strnlen(field.data(), bytes));
}

void PutOrGetFont(CArchive& ar, LOGFONT& font) {
    for (std::int32_t* v : {&font.lfHeight, &font.lfWidth, &font.lfEscapement, &font.lfOrientation, &font.lfWeight})
        PutOrGet(ar, *v);
    for (std::uint8_t* b : {&font.lfItalic, &font.lfUnderline, &font.lfStrikeOut, &font.lfCharSet, &font.lfOutPrecision,
                            &font.lfClipPrecision, &font.lfQuality, &font.lfPitchAndFamily})
        PutOrGet(ar, *b);
    std::string face(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
    PutOrGetText(ar, face, sizeof font.lfFaceName);
    if (ar.IsLoading()) {
        std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
        face.copy(font.lfFaceName, sizeof font.lfFaceName - 1);
    }
}

bool SameFont(const LOGFONT& a, const LOGFONT& b) {
    static_assert(sizeof(LOGFONT) == 60, "LOGFONT has no padding");
    return std::memcmp(&a, &b, sizeof a) == 0;
}

LOGFONT DefaultLabelFont() {
    LOGFONT font;
    font.lfHeight = -12;
    font.lfWeight = 400;           // normal
    font.lfOutPrecision = 1;       // string precision
    font.lfClipPrecision = 2;      // stroke precision
    font.lfQuality = 1;            // draft
    font.lfPitchAndFamily = 0x31;  // fixed pitch, modern family
    std::strcpy(font.lfFaceName, "Terminal");
    return font;
}

}  // namespace graph
