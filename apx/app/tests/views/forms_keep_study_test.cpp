// Every record form of the program on a copy of the demo study, as a user looks through a
// table: the form opened on each of the study's tables of its kind, each row it lists shown
// in turn, the window closed, and at last the study closed. A row shown is not a row
// changed: no file of the study may differ afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "apx/app/doc_lists.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/views/apx_form_view.h"
#include "platform/qt/frame.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"

namespace {

namespace fs = std::filesystem;

bool ShowsRecordForms(const CDocTemplate* tpl) {
    for (const CRuntimeClass* c = tpl->m_pViewClass; c != nullptr; c = c->m_pBaseClass)
        if (c == RUNTIME_CLASS(CAPXFormView)) return true;
    return false;
}

// The tables of that file name in the study folder and its case and scenario folders.
std::vector<fs::path> TablesNamed(const fs::path& study, const std::string& name) {
    std::vector<fs::path> tables;
    for (const auto& entry : fs::recursive_directory_iterator(study))
        if (entry.is_regular_file() && apx::platform::equalsIgnoreCase(entry.path().filename().string(), name))
            tables.push_back(entry.path());
    return tables;
}

CAPXFormView* FormOfTemplate(CDocument* doc, const CDocTemplate* tpl) {
    for (POSITION pos = doc->GetFirstViewPosition(); pos != nullptr;) {
        CView* view = doc->GetNextView(pos);
        if (view->GetRuntimeClass() == tpl->m_pViewClass) return dynamic_cast<CAPXFormView*>(view);
    }
    return nullptr;
}

TEST(FormsKeepTheStudy, EveryFormShowingEachOfItsRowsAndClosedLeavesEveryFileAsItWas) {
    fwtest::Script script;
    apptest::AppDriver app;
    const fs::path study = app.CopyDemo();
    ASSERT_FALSE(study.empty());
    const auto before = apx::testing::readFilesBelow(study, "apxerror.txt");
    ASSERT_TRUE(app.Start({(study / "study.apx").string()}));

    std::set<std::string> looked;
    for (POSITION t = app.App().GetFirstDocTemplatePosition(); t != nullptr;) {
        CDocTemplate* tpl = app.App().GetNextDocTemplate(t);
        CString file;
        if (!ShowsRecordForms(tpl) || !tpl->GetDocString(file, CDocTemplate::filterName)) continue;
        for (const fs::path& table : TablesNamed(study, file.str())) {
            auto* doc = dynamic_cast<CStaticDoc*>(app.App().GetDocumentLists().OpenDocWithParents(table.string()));
            if (doc == nullptr) continue;
            doc->ActivateViewOfTemplate(tpl);
            CAPXFormView* form = FormOfTemplate(doc, tpl);
            if (form == nullptr) continue;
            auto& list = form->GetDlgItemAs<CListBox>(CAPXFormView::kRecordList);
            for (int row = 0; row < list.GetCount(); ++row) fwtest::ClickRow(form, CAPXFormView::kRecordList, row);
            looked.insert(form->GetRuntimeClass()->m_lpszClassName);
            form->GetParentFrame()->SendMessage(WM_CLOSE);
        }
    }
    // Among them the run options and the receiver grids, whose controls read back otherwise
    // than their rows hold.
    for (const char* form : {"CCaseForm2", "CGridForm", "CScenarioForm", "CCaseForm", "CLocPtForm", "CRwyForm"})
        EXPECT_EQ(looked.count(form), 1u) << form << " not looked at; looked at " << testing::PrintToString(looked);
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_CLOSE_STUDY));
    ASSERT_EQ(app.App().GetOpenStudy(), nullptr);
    EXPECT_EQ(apx::testing::changedFiles(before, apx::testing::readFilesBelow(study, "apxerror.txt")),
              std::vector<std::string>{});
}

}  // namespace
