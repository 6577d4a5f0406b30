#pragma once
// A family of the tests' own, so the generic table document and form are exercised without
// borrowing a table the program has a family for: records keyed by their first field, in
// "records.dbf" of the study folder, opened by the program's table commands through its own
// template (title "Test Records") and shown in a generic form of its own class.
#include <optional>
#include <string>

#include "apx/app/doc_relations.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/stand_in_doc.h"
#include "apx/app/frame/child_frames.h"
#include "apx/app/study_app.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/views/stand_in_form.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

class CTestRecordsDoc : public CStandInDoc {
    DECLARE_DYNCREATE(CTestRecordsDoc)
public:
    CTestRecordsDoc() : CStandInDoc(true) {}
};

class CTestRecordsForm : public CStandInForm {
    DECLARE_DYNCREATE(CTestRecordsForm)
};

namespace apptest {

// The family's template texts on top of the program's.
class TestFamilyStrings : public apx::platform::StringSource {
public:
    static constexpr unsigned kTemplateId = 19901;
    static constexpr const char* kTableFile = "records.dbf";

    explicit TestFamilyStrings(const apx::platform::StringSource& base) : m_base(base) {}
    std::optional<std::string> find(unsigned id) const override {
        if (id == kTemplateId) return std::string("\nRecords\nTest Records\n") + kTableFile + "\n.dbf";
        return m_base.find(id);
    }

private:
    const apx::platform::StringSource& m_base;
};

// Installs the family in a started application for the life of the object; `form` is the
// form class its template shows.
class TestFamily {
public:
    static constexpr unsigned kTemplateId = TestFamilyStrings::kTemplateId;

    explicit TestFamily(AppDriver& app, const CRuntimeClass* form = RUNTIME_CLASS(CTestRecordsForm))
        : m_previous(&apx::platform::stringSource()), m_strings(*m_previous) {
        AfxRegisterClasses({RUNTIME_CLASS(CTestRecordsDoc), form});
        apx::platform::setStringSource(&m_strings);
        m_template = new CMDTNoView(kTemplateId, RUNTIME_CLASS(CTestRecordsDoc), RUNTIME_CLASS(CAPXMDIFormFrame), form);
        if (CDocTemplate* cases = apx::app::FindTemplateById(app.App(), IDR_CASE_TEMPLATE); cases != nullptr)
            m_template->m_hMenuShared = cases->m_hMenuShared;
        app.App().AddDocTemplate(m_template);
        apx::app::DocRelation relation;
        relation.docClass = "CTestRecordsDoc";
        relation.levelFlags = apx::app::kLevelStudy;
        app.App().GetDocumentLists().Relations().Add(TestFamilyStrings::kTableFile, relation);
    }
    ~TestFamily() { apx::platform::setStringSource(m_previous); }
    TestFamily(const TestFamily&) = delete;
    TestFamily& operator=(const TestFamily&) = delete;

    CDocTemplate* Template() const { return m_template; }

private:
    const apx::platform::StringSource* m_previous;
    TestFamilyStrings m_strings;
    CDocTemplate* m_template = nullptr;
};

}  // namespace apptest
