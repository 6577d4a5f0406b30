#include "apx/operations/ops_doc_support.h"

#include "apx/res/ids.h"

namespace apx::operations {

unsigned RenameCountedKey(std::map<std::string, int>* keys, const CString& from, const CString& to,
                          const CStaticDoc& reporter, const std::function<unsigned()>& rename) {
    const bool counted = keys != nullptr && keys->count(from.str()) > 0;
    if (counted && !CStaticDoc::UpdateKeyRefCount(*keys, from, to)) {
        reporter.ShowDocError(IDS_DOCUMENT_ERROR, IDS_DOCUMENT_ERROR, nullptr);
        return IDS_DOCUMENT_ERROR;
    }
    const unsigned id = rename();
    if (id != 0 && counted) {
        const int moved = (*keys)[to.str()];
        keys->erase(to.str());
        (*keys)[from.str()] = moved;
    }
    return id;
}

}  // namespace apx::operations
