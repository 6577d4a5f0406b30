#pragma once
// The identifier keys the record families share: a key as stored (trimmed, upper case,
// blank-padded to its width) and as a part of an index key (blank-padded, or all key
// wildcards when empty, so that an empty part matches anything in a key search).
#include "platform/base/cstring.h"

namespace apx::core {

// Trimmed of blanks, upper-cased and blank-padded on the right to `width`.
CString NormalizedKey(const CString& text, int width);
// Blank-padded to `width`; `width` key wildcards when the text is empty or blanks only.
CString IndexKeyPart(const CString& text, int width);

}  // namespace apx::core
