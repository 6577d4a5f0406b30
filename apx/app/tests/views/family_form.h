#pragma once
// A test family's form over a table: the table opened as the output setups' stand-in (known
// to the lists) and shown in a form of the test's own class, as the program opens tables:
// the document first, then its window.
#include <filesystem>

#include "apx/app/documents/static_doc.h"
#include "apx/app/frame/child_frames.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/views/apx_form_view.h"

namespace apptest {

inline CAPXFormView* OpenInForm(AppDriver& app, const std::filesystem::path& table, const CRuntimeClass* form) {
    AfxRegisterClasses({form});
    auto* tpl = new CMultiDocTemplate(10007, CRuntimeClass::FromName("COutputSetupDoc"), RUNTIME_CLASS(CAPXMDIFormFrame), form);
    app.App().AddDocTemplate(tpl);
    auto* doc = dynamic_cast<CStaticDoc*>(tpl->CreateNewDocument());
    if (doc == nullptr || !doc->OnOpenDocument(table.c_str()) || doc->OpenViewOfTemplate(tpl) == nullptr)
        return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    return dynamic_cast<CAPXFormView*>(doc->GetNextView(pos));
}

}  // namespace apptest
