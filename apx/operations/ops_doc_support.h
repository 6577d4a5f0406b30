#pragma once
// What the operation documents of every family do alike with their rows' key map.
#include <functional>
#include <map>
#include <string>

#include "apx/app/documents/static_doc.h"

namespace apx::operations {

// Moves the key map's count of `from` to `to`, runs `rename` and, when it fails, gives the
// count back to `from`; a count that cannot move is reported by `reporter` and refused.
unsigned RenameCountedKey(std::map<std::string, int>* keys, const CString& from, const CString& to,
                          const CStaticDoc& reporter, const std::function<unsigned()>& rename);

}  // namespace apx::operations
