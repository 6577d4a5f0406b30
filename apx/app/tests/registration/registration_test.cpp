// A class of a static library that nothing refers to but its library's registration
// function, and that only a document template row names, is made by name through the
// application's template once the program's start-up has registered it.
#include <gtest/gtest.h>

#include "apx/app/testing/app_driver.h"
#include "apx/app/tests/registration/grid_doc.h"
#include "platform/qt/docview.h"

namespace {

TEST(ClassRegistration, ALibraryClassNamedOnlyInATemplateRowIsCreatedByName) {
    EXPECT_EQ(CRuntimeClass::FromName("CGridDoc"), nullptr) << "not found before its library registers it";
    fixture::RegisterFixtureFamilyClasses();  // where PrepareProgram calls each library's function
    apptest::AppDriver app("ClassRegistration");
    ASSERT_TRUE(app.Start());
    CDocument* doc = app.OpenDocument(10008);  // "Grid Points Setup": CGridDoc, CAPXMDIFormFrame, CGridForm
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(doc->GetRuntimeClass()->m_lpszClassName, "CGridDoc");
    EXPECT_EQ(doc->GetRuntimeClass(), CRuntimeClass::FromName("CGridDoc"));
    doc->OnCloseDocument();
}

}  // namespace
