/*
 * Builds fixed-width field text for rows. Identifiers are trimmed, upper-cased and right-padded,
 * and numbers are trimmed and left-padded. A blank key part becomes a run of key wildcards, so an
 * index lookup matches any value there.
 */
#include "apx/operations/row_text.h"

#include <cstdint>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/text/general_helpers.h"

namespace apx::operations {

CString NormalizedId(const CString& text, int width) {
    CString out = text;
    core::TrimBlanks(out);
    out.MakeUpper();
    core::PadRight(out, static_cast<std::uint8_t>(width), ' ');
    return out;
}

CString RightJustifiedNumber(const CString& text, int width) {
    CString out = text;
    core::TrimBlanks(out);
    core::PadLeft(out, static_cast<std::uint8_t>(width), ' ');
    return out;
}

bool IsBlankText(const CString& text) {
    CString trimmed = text;
    core::TrimBlanks(trimmed);
    return trimmed.IsEmpty();
}

CString IndexKeyPart(const CString& text, int width) {
    // Text of only spaces counts as blank too, and gives `width` wildcards instead of padded
    // blanks.
    if (IsBlankText(text)) return CString(core::kKeyWildcard, width);
    CString out = text;
    core::PadRight(out, static_cast<std::uint8_t>(width), ' ');
    return out;
}

}  // namespace apx::operations
