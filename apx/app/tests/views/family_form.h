#pragma once
// A test family's form over a table: the table opened as the tests' own keyed family and
// shown in the family's form, as the program opens tables: the document first, then its
// window.
#include <filesystem>

#include "apx/app/documents/static_doc.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/tests/views/test_family.h"
#include "apx/app/views/apx_form_view.h"

namespace apptest {

inline CAPXFormView* OpenInForm(TestFamily& family, const std::filesystem::path& table) {
    CDocTemplate* tpl = family.Template();
    auto* doc = dynamic_cast<CStaticDoc*>(tpl->CreateNewDocument());
    if (doc == nullptr || !doc->OnOpenDocument(table.c_str()) || doc->OpenViewOfTemplate(tpl) == nullptr)
        return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    return dynamic_cast<CAPXFormView*>(doc->GetNextView(pos));
}

}  // namespace apptest
