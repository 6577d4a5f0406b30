/*
 * Keeps run-time class records: a process-wide list searched by exact class name, base-chain walks
 * for kind-of tests, and creation through a record's factory pointer, which is null for classes
 * that cannot be created. FromName finds only classes already passed to AfxRegisterClasses.
 */
#include "platform/base/object.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// Built on first use, so registration from any static initializer finds it ready.
std::vector<const CRuntimeClass*>& registry() {
    static std::vector<const CRuntimeClass*> classes;
    return classes;
}
}  // namespace

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // A class counts as derived from itself; the walk stops after CObject, whose base is null.
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass)
        if (c == base) return TRUE;
    return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* name) {
    for (const CRuntimeClass* c : registry())
        if (std::strcmp(c->m_lpszClassName, name) == 0) return c;
    return nullptr;
}

void AfxRegisterClasses(std::initializer_list<const CRuntimeClass*> classes) {
    for (const CRuntimeClass* cls : classes)
        if (std::find(registry().begin(), registry().end(), cls) == registry().end()) registry().push_back(cls);
}

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)),
                                             0xFFFF, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const {
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

void CObject::Serialize(CArchive&) {}
