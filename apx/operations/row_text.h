#pragma once
// Text helpers of the operation rows: the normalised identifiers, right-justified numbers
// and key parts with the key wildcard that the rows of several tables share.
#include "platform/base/cstring.h"

namespace apx::operations {

// Trimmed, upper-cased and blank-padded on the right to `width`.
CString NormalizedId(const CString& text, int width);
// Trimmed and right-justified to `width`.
CString RightJustifiedNumber(const CString& text, int width);
bool IsBlankText(const CString& text);
// Padded with blanks to `width`, or all key wildcards when blank.
CString IndexKeyPart(const CString& text, int width);
// The character at `at`, or a blank past the end.
inline char KeyCharAt(const CString& key, int at) { return at < key.GetLength() ? key.GetAt(at) : ' '; }
// Sets the failing field and gives the message id.
inline int FailOnField(int* pField, int field, unsigned id) {
    if (pField != nullptr) *pField = field;
    return static_cast<int>(id);
}

}  // namespace apx::operations
