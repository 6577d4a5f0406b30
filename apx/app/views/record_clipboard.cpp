/*
 * Keeps one shared record clipboard, created on first use, and empties it by deleting records and
 * family rows.
 */
#include "apx/app/views/record_clipboard.h"

#include "apx/app/documents/static_doc.h"

namespace apx::app {

RecordClipboard& RecordClipboard::Get() {
    static RecordClipboard clipboard;
    return clipboard;
}

void RecordClipboard::Clear() {
    DeleteAllInArray(m_records);
    m_family.Clear();
    m_class = nullptr;
}

}  // namespace apx::app
