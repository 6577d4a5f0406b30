/*
 * Defines a bare document class COutDoc, and the fixture registration function that hands its
 * runtime class to AfxRegisterClasses.
 */
#include "apx/app/tests/registration/fixture_doc.h"

#include "platform/qt/docview.h"

class COutDoc : public CDocument {
    DECLARE_DYNCREATE(COutDoc)
};
IMPLEMENT_DYNCREATE(COutDoc, CDocument)

namespace fixture {

void RegisterFixtureFamilyClasses() { AfxRegisterClasses({RUNTIME_CLASS(COutDoc)}); }

}  // namespace fixture
