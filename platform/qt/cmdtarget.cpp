/*
 * Walks message maps for CCmdTarget. OnCmdMsg finds the first WM_COMMAND entry matching a code and
 * an id range, searching the most derived map first and then its base maps. It either runs that
 * entry's thunk or, given handler info, only reports the target. FindMessageEntry walks the maps
 * the same way for other messages, and CCmdUI::DoUpdate builds on OnCmdMsg.
 */
#include "platform/qt/cmdtarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // The root map has no base and only the terminating entry, so every walk ends here.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Derived maps are searched first, so a derived entry for the same id and code hides a base
    // one.
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        // An entry with nMessage 0 ends each table.
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nMessage != 0; ++e) {
            if (e->nMessage != WM_COMMAND || e->nCode != nCode || nID < e->nID || nID > e->nLastID)
                continue;
            if (pHandlerInfo != nullptr) {
                pHandlerInfo->pTarget = this;
                return TRUE;
            }
            AFX_CALL call;
            call.nID = nID;
            call.nCode = nCode;
            call.pExtra = pExtra;
            // The thunk's LRESULT is dropped; once a handler has run the answer is always TRUE.
            e->pfn(this, call);
            return TRUE;
        }
    }
    return FALSE;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nMessage != 0; ++e)
            if (e->nMessage == message) return e;
    return nullptr;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
    if (target == nullptr) return FALSE;
    if (target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr)) return TRUE;
    if (disableIfNoHandler) {
        AFX_CMDHANDLERINFO info;
        // The info request runs no handler, so the item is enabled exactly when a command handler
        // exists for its id.
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, nullptr, &info));
    }
    return FALSE;
}
