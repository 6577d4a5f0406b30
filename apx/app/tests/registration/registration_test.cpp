// A class of a static library that nothing refers to but its library's registration
// function, and that only a document template row names, is made by name through the
// application's template once the program's start-up has registered it.
#include <gtest/gtest.h>

#include "apx/app/testing/app_driver.h"
#include "apx/app/tests/registration/fixture_doc.h"
#include "apx/res/ids.h"
#include "platform/qt/docview.h"

namespace {

TEST(ClassRegistration, ALibraryClassNamedOnlyInATemplateRowIsCreatedByName) {
    EXPECT_EQ(CRuntimeClass::FromName("COutDoc"), nullptr) << "not found before its library registers it";
    fixture::RegisterFixtureFamilyClasses();  // where PrepareProgram calls each library's function
    apptest::AppDriver app("ClassRegistration");
    ASSERT_TRUE(app.Start());
    CDocument* doc = app.OpenDocument(IDR_OUTPUT_GRAPHICS);  // "Output Graphics": COutDoc, COutChildWnd, COutputVw
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(doc->GetRuntimeClass()->m_lpszClassName, "COutDoc");
    EXPECT_EQ(doc->GetRuntimeClass(), CRuntimeClass::FromName("COutDoc"));
    doc->OnCloseDocument();
}

}  // namespace
