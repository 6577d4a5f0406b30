// A class of a library that apx refers to by nothing but a document template row (the
// graphics library's output document) is made by name through the application's template
// once the program's start-up has registered the library's classes.
#include <gtest/gtest.h>

#include "apx/app/testing/app_driver.h"
#include "apx/res/ids.h"
#include "platform/qt/docview.h"

namespace {

TEST(ClassRegistration, ALibraryClassNamedOnlyInATemplateRowIsCreatedByName) {
    EXPECT_EQ(CRuntimeClass::FromName("COutDoc"), nullptr) << "not found before its library registers it";
    apptest::AppDriver app("ClassRegistration");
    ASSERT_TRUE(app.Start());  // PrepareProgram calls each library's registration function
    CDocument* doc = app.OpenDocument(IDR_OUTPUT_GRAPHICS);  // "Output Graphics": COutDoc, COutChildWnd, COutputVw
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(doc->GetRuntimeClass()->m_lpszClassName, "COutDoc");
    EXPECT_EQ(doc->GetRuntimeClass(), CRuntimeClass::FromName("COutDoc"));
    POSITION pos = doc->GetFirstViewPosition();
    ASSERT_NE(pos, nullptr);
    EXPECT_STREQ(doc->GetNextView(pos)->GetRuntimeClass()->m_lpszClassName, "COutputVw");
    doc->OnCloseDocument();
}

}  // namespace
