#pragma once
// The message map of a class template, which the framework's BEGIN_MESSAGE_MAP cannot name:
// its parameters, the class and its base each in parentheses (they hold commas), as
//   BEGIN_TEMPLATE_MESSAGE_MAP((class T), (TForm<T>), (CFormView))
//   ON_COMMAND(...)
//   END_MESSAGE_MAP()
// with DECLARE_MESSAGE_MAP() in the template.
#include "platform/qt/cmdtarget.h"

#define APX_UNPAREN(...) __VA_ARGS__

#define BEGIN_TEMPLATE_MESSAGE_MAP(params, theClass, baseClass)     \
    template <APX_UNPAREN params>                                   \
    const AFX_MSGMAP* APX_UNPAREN theClass::GetMessageMap() const { \
        return GetThisMessageMap();                                 \
    }                                                               \
    template <APX_UNPAREN params>                                   \
    const AFX_MSGMAP* APX_UNPAREN theClass::GetThisMessageMap() {   \
        using ThisClass = APX_UNPAREN theClass;                     \
        using TheBaseClass = APX_UNPAREN baseClass;                 \
        static const AFX_MSGMAP_ENTRY entries[] = {
