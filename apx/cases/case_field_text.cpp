// The text shaping and choice lists of the case fields, apart from the study they name:
// the records of other families use them without the documents.
#include <cstdlib>

#include "apx/cases/case_fields.h"
#include "apx/core/text/general_helpers.h"

namespace apx::cases {

const core::CodeList& List(core::CodeListId id) { return core::StandardCodeList(id); }

// An index outside 0 to count-1 gives '\0' instead of reading past the list.
char CodeAt(core::CodeListId id, int index) {
    const core::CodeList& list = List(id);
    return index >= 0 && index < list.GetCount() ? list.CodeAt(index) : '\0';
}

int IndexOfCode(core::CodeListId id, char code) { return List(id).IndexOfCode(code); }

// '\0' never counts as listed, even if the list holds it.
bool InList(core::CodeListId id, char code) { return code != '\0' && IndexOfCode(id, code) >= 0; }

void PadText(CString& text, int width) {
    // Trimming first lets a text already padded to another width come out exactly at width.
    core::TrimBlanks(text);
    core::PadRight(text, static_cast<std::uint8_t>(width), ' ');
}

void RightJustify(CString& text, int width) {
    core::TrimBlanks(text);
    core::PadLeft(text, static_cast<std::uint8_t>(width), ' ');
}

CString IndexKey(const CString& key, int width) {
    CString out = key;
    // Only trailing blanks are trimmed, so "A" at width 4 gives "A" plus three blanks. An
    // all-blank key becomes width wildcards.
    out.TrimRight(' ');
    if (out.IsEmpty()) return CString(core::kKeyWildcard, width);
    core::PadRight(out, static_cast<std::uint8_t>(width), ' ');
    return out;
}

CString FormatReal(const core::RealFieldFormat& format, double value, bool bMetric) {
    CString out;
    format.Format(out, value, bMetric);
    return out;
}

CString FormatInt(const core::IntFieldFormat& format, long value, bool bMetric) {
    CString out;
    format.Format(out, value, bMetric);
    return out;
}

// strtod skips leading blanks and stops at the first character that is not part of a number.
// "12.5ft" gives 12.5, and "" gives 0.
double ToNumber(const CString& text) { return std::strtod(text.GetString(), nullptr); }

}  // namespace apx::cases
