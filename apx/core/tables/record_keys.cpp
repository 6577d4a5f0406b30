/*
 * Builds the two key forms from field text. Stored keys are normalised, and blank index-key parts
 * become wildcards so they match anything.
 */
#include "apx/core/tables/record_keys.h"

#include "apx/core/tables/dbf_record.h"
#include "apx/core/text/general_helpers.h"

namespace apx::core {

CString NormalizedKey(const CString& text, int width) {
    CString key = text;
    TrimBlanks(key);
    key.MakeUpper();
    PadRight(key, static_cast<std::uint8_t>(width), ' ');
    return key;
}

// Unlike NormalizedKey, the text is neither trimmed nor upper-cased.
CString IndexKeyPart(const CString& text, int width) {
    if (IsBlank(text)) return CString(kKeyWildcard, width);
    CString part = text;
    PadRight(part, static_cast<std::uint8_t>(width), ' ');
    return part;
}

}  // namespace apx::core
