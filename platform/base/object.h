#pragma once
// Run-time class records: kind-of tests along the base chain, creation by class and
// lookup by name. Qt-free, so code without a window system may derive from CObject.
// A class is found by name only once it is registered: every library registers its
// classes in one function the program calls at start-up (a class referred to only by name
// would otherwise be left out by the linker).
#include <initializer_list>

#include "platform/base/afxtypes.h"

class CObject;
class CArchive;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    unsigned m_wSchema;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // Null for a class made without DECLARE_DYNCREATE.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;

    // A registered class; names compare exactly.
    static const CRuntimeClass* FromName(const char* name);
};

// Makes classes findable by name; registering a class again does nothing.
void AfxRegisterClasses(std::initializer_list<const CRuntimeClass*> classes);

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

class CObject {
public:
    static const CRuntimeClass classCObject;
    static const CRuntimeClass* GetThisClass() { return &classCObject; }
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    // Stores or loads the object's image (platform/base/archive.h); nothing by default.
    virtual void Serialize(CArchive& ar);
    BOOL IsKindOf(const CRuntimeClass* cls) const;
    BOOL IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }
};

#define DECLARE_DYNAMIC(class_name)                                                \
public:                                                                            \
    static const CRuntimeClass class##class_name;                                  \
    static const CRuntimeClass* GetThisClass() { return &class##class_name; }      \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, pfnNew)          \
    const CRuntimeClass class_name::class##class_name = {                                \
        #class_name, static_cast<int>(sizeof(class_name)), schema, pfnNew,               \
        RUNTIME_CLASS(base_class_name)};                                                 \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                  \
    CObject* class_name::CreateObject() { return new class_name; }        \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)             \
    CObject* class_name::CreateObject() { return new class_name; }        \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject)

// The object as `T*` when it is of class T or derived, else null.
#define DYNAMIC_DOWNCAST(class_name, object) \
    (AfxDynamicDownCast<class_name>(RUNTIME_CLASS(class_name), object))

template <class T>
T* AfxDynamicDownCast(const CRuntimeClass* cls, CObject* object) {
    return object != nullptr && object->IsKindOf(cls) ? static_cast<T*>(object) : nullptr;
}
