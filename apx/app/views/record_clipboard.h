#pragma once
// The record clipboard every form shares: clones of the records copied last, the class of
// the document they came from (none when it holds no record) and the rows of their families
// as they were then. Emptied at start-up, its records deleted at exit; a paste leaves them,
// so they can be pasted again, in this study or another.
#include <memory>
#include <vector>

#include "apx/app/documents/record_family.h"
#include "apx/core/tables/dbf_record.h"
#include "platform/base/object.h"

namespace apx::app {

class RecordClipboard {
public:
    // The program's one.
    static RecordClipboard& Get();

    ~RecordClipboard() { Clear(); }
    // Deletes every record and family row; the class becomes none.
    void Clear();
    void Add(std::unique_ptr<core::CTDbfObj> record) { m_records.push_back(record.release()); }
    const std::vector<core::CTDbfObj*>& Records() const { return m_records; }
    bool IsEmpty() const { return m_records.empty(); }
    const CRuntimeClass* GetClass() const { return m_class; }
    void SetClass(const CRuntimeClass* cls) { m_class = cls; }
    RecordFamily& Family() { return m_family; }
    const RecordFamily& Family() const { return m_family; }

private:
    std::vector<core::CTDbfObj*> m_records;
    const CRuntimeClass* m_class = nullptr;
    RecordFamily m_family;
};

}  // namespace apx::app
