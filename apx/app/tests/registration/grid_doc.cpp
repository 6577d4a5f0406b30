/*
 * Defines a bare document class CGridDoc, and the fixture registration function that hands its
 * runtime class to AfxRegisterClasses.
 */
#include "apx/app/tests/registration/grid_doc.h"

#include "platform/qt/docview.h"

class CGridDoc : public CDocument {
    DECLARE_DYNCREATE(CGridDoc)
};
IMPLEMENT_DYNCREATE(CGridDoc, CDocument)

namespace fixture {

void RegisterFixtureFamilyClasses() { AfxRegisterClasses({RUNTIME_CLASS(CGridDoc)}); }

}  // namespace fixture
