/*
 * Defines a bare document class and a registration function that hands its runtime class to
 * AfxRegisterClasses.
 */
#include "apx/app/tests/registration/detail_grid_doc.h"

#include "platform/qt/docview.h"

class CDetailGridDoc : public CDocument {
    DECLARE_DYNCREATE(CDetailGridDoc)
};
// IMPLEMENT_DYNCREATE lets the class be created by name once registered.
IMPLEMENT_DYNCREATE(CDetailGridDoc, CDocument)

namespace fixture {

void RegisterFixtureFamilyClasses() { AfxRegisterClasses({RUNTIME_CLASS(CDetailGridDoc)}); }

}  // namespace fixture
