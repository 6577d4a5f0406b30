#pragma once
// Message maps: static tables per class, walked from the most derived class to the root.
// Each entry binds a message (and for commands a code and an id range) to a thunk that
// calls the member with its own signature, so a mismatch fails to compile.
#include "platform/base/cstring.h"
#include "platform/base/object.h"
#include "platform/qt/afxdefs.h"

class CCmdTarget;
class CCmdUI;

struct AFX_CALL {
    UINT nID = 0;
    int nCode = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    void* pExtra = nullptr;  // CCmdUI* for update requests
};

using AFX_PMSG = LRESULT (*)(CCmdTarget* target, AFX_CALL& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND for commands and notifications, 0 ends the table
    int nCode;      // CN_COMMAND, CN_UPDATE_COMMAND_UI or a notification code
    UINT nID;
    UINT nLastID;
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    // Handles a command (code CN_COMMAND or a notification) or an update request
    // (CN_UPDATE_COMMAND_UI, pExtra the CCmdUI). With pHandlerInfo only answers whether a
    // handler exists. Routing classes override it to pass the command along their chain.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The entry of this object's maps for a window message other than WM_COMMAND.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;

    virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
};

// Update handlers' view of a menu item, toolbar button or status pane.
class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE) = 0;
    virtual void SetCheck(int check = 1) = 0;
    virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
    virtual void SetText(const char* text) = 0;

    // Asks the target's chain; when no update handler answers and disableIfNoHandler is
    // set, the item is enabled exactly when some command handler exists for its id.
    // Returns whether an update handler ran.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};

#define DECLARE_MESSAGE_MAP()                         \
protected:                                            \
    static const AFX_MSGMAP* GetThisMessageMap();     \
                                                      \
public:                                               \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
        using ThisClass = theClass;                                                   \
        using TheBaseClass = baseClass;                                               \
        static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                           \
    {0, 0, 0, 0, nullptr}                                                           \
    }                                                                               \
    ;                                                                               \
    static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
    return &map;                                                                    \
    }

#define AFX_THIS(t) static_cast<ThisClass*>(t)

#define ON_COMMAND(id, memberFxn)                                                    \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id),           \
     [](CCmdTarget* t, AFX_CALL&) -> LRESULT { AFX_THIS(t)->memberFxn(); return 1; }},

#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                            \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast),             \
     [](CCmdTarget* t, AFX_CALL& c) -> LRESULT { AFX_THIS(t)->memberFxn(c.nID); return 1; }},

#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                         \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(id), \
     [](CCmdTarget* t, AFX_CALL& c) -> LRESULT {                                    \
         AFX_THIS(t)->memberFxn(static_cast<CCmdUI*>(c.pExtra));                    \
         return 1;                                                                  \
     }},

#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(idLast), \
     [](CCmdTarget* t, AFX_CALL& c) -> LRESULT {                                         \
         AFX_THIS(t)->memberFxn(static_cast<CCmdUI*>(c.pExtra));                         \
         return 1;                                                                       \
     }},

#define ON_CONTROL(code, id, memberFxn)                                              \
    {WM_COMMAND, static_cast<int>(code), static_cast<UINT>(id), static_cast<UINT>(id), \
     [](CCmdTarget* t, AFX_CALL&) -> LRESULT { AFX_THIS(t)->memberFxn(); return 1; }},

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)

// A window message with its two parameters: LRESULT member(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                                  \
    {static_cast<UINT>(message), 0, 0, 0, [](CCmdTarget* t, AFX_CALL& c) -> LRESULT {   \
         return AFX_THIS(t)->memberFxn(c.wParam, c.lParam);                             \
     }},

#define ON_WM_CLOSE() \
    {WM_CLOSE, 0, 0, 0, [](CCmdTarget* t, AFX_CALL&) -> LRESULT { AFX_THIS(t)->OnClose(); return 0; }},
#define ON_WM_DESTROY() \
    {WM_DESTROY, 0, 0, 0, [](CCmdTarget* t, AFX_CALL&) -> LRESULT { AFX_THIS(t)->OnDestroy(); return 0; }},
#define ON_WM_TIMER()                                                        \
    {WM_TIMER, 0, 0, 0, [](CCmdTarget* t, AFX_CALL& c) -> LRESULT {          \
         AFX_THIS(t)->OnTimer(static_cast<UINT>(c.wParam));                  \
         return 0;                                                           \
     }},
// WM_GETMINMAXINFO: lParam points at the MINMAXINFO the frame may change.
#define ON_WM_GETMINMAXINFO()                                                     \
    {WM_GETMINMAXINFO, 0, 0, 0, [](CCmdTarget* t, AFX_CALL& c) -> LRESULT {       \
         AFX_THIS(t)->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(c.lParam));   \
         return 0;                                                                \
     }},
// WM_MDIACTIVATE: wParam says whether this frame is activated; lParam points at the activated
// and the deactivated frame.
#define ON_WM_MDIACTIVATE()                                                          \
    {WM_MDIACTIVATE, 0, 0, 0, [](CCmdTarget* t, AFX_CALL& c) -> LRESULT {            \
         auto* wnds = reinterpret_cast<CWnd**>(c.lParam);                                 \
         AFX_THIS(t)->OnMDIActivate(static_cast<BOOL>(c.wParam), wnds[0], wnds[1]);  \
         return 0;                                                                   \
     }},
