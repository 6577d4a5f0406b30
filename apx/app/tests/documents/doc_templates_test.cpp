// Template registration, the relation map and which template opens a path.
#include <gtest/gtest.h>

#include "apx/app/documents/doc_registry.h"
#include "apx/app/doc_templates.h"
#include "apx/core/text/error_report.h"
#include "apx/res/ids.h"
#include "docs_test_support.h"

namespace docstest {
namespace {

using TemplatesTest = DocsTest;

// Walks the application's template list in registration order using the POSITION cursor.
std::vector<CDocTemplate*> Templates(CWinApp& app) {
    std::vector<CDocTemplate*> out;
    POSITION pos = app.GetFirstDocTemplatePosition();
    while (pos != nullptr) out.push_back(app.GetNextDocTemplate(pos));
    return out;
}

TEST_F(TemplatesTest, AllTemplatesRegisterInTableOrderWithOneRelationPerTable) {
    const std::vector<CDocTemplate*> templates = Templates(*app_);
    // 78 templates are expected, registered in table order with the study template first.
    ASSERT_EQ(templates.size(), 78u);
    EXPECT_EQ(templates.front()->GetResourceId(), IDR_STUDY);
    EXPECT_EQ(templates[1]->GetResourceId(), IDR_AIRPLANE_TEMPLATE);
    EXPECT_EQ(templates.back()->GetResourceId(), IDR_OUTPUT_GRAPHICS);
    // The last template is a CMultiDocTemplateEx but not a CMDTName.
    EXPECT_TRUE(templates.back()->IsKindOf(RUNTIME_CLASS(CMultiDocTemplateEx)));
    EXPECT_FALSE(templates.back()->IsKindOf(RUNTIME_CLASS(CMDTName)));
    // Every template's string is in the string table with its table file.
    for (std::size_t i = 0; i < templates.size(); ++i) {
        CString name;
        // docName must be readable for every template; the failure message names the resource id.
        EXPECT_TRUE(templates[i]->GetDocString(name, CDocTemplate::docName)) << templates[i]->GetResourceId();
    }
    // The relation map holds the relation table, each under its table's file name.
    const auto& relations = lists_->Relations();
    // There are 58 relations, fewer than the templates. A template without a row, such as the
    // study file's, has no relation (see study.apx below).
    ASSERT_EQ(relations.GetCount(), 58);
    // Each row of kDocRelationRows is found under its table file and keeps its document class.
    for (const auto& row : apx::app::kDocRelationRows) {
        const apx::app::DocRelation* relation = relations.Find(row.tableFile);
        ASSERT_NE(relation, nullptr) << row.tableFile;
        EXPECT_EQ(relation->docClass, row.docClass);
    }
    EXPECT_EQ(relations.Find("track.dbf")->children, std::vector<std::string>{"CTrackSegDoc"});
    EXPECT_EQ(relations.Find("study.apx"), nullptr);
}

TEST_F(TemplatesTest, APathOpensWithTheFirstTemplateOfItsFileName) {
    // Each file name maps to the template expected to claim it, or to 0 for none.
    // calc_prof_pts.dbf must not be taken by the profile points template, and TRACK.DBF shows that
    // matching ignores case.
    const std::pair<const char*, unsigned> cases[] = {
        {"scenario.dbf", IDR_SCENARIO_TABLE}, {"npd_curv.dbf", IDR_CIVIL_NPD_DATA}, {"track.dbf", IDR_TRACK_TEMPLATE},  {"TRACK.DBF", IDR_TRACK_TEMPLATE},
        {"calc_prof_pts.dbf", IDR_CALC_POINTS_TEMPLATE}, {"ops_calc.dbf", IDR_CALC_OPS_TEMPLATE}, {"report.txt", IDR_CASE_INPUT_REPORT}, {"unknown.dbf", 0}};
    for (const auto& [file, id] : cases) {
        unsigned chosen = 0;
        for (CDocTemplate* tpl : Templates(*app_)) {
            CDocument* match = nullptr;
            // Only yesAttemptNative counts as a claim, and the first template that claims the path
            // wins.
            if (tpl->MatchDocType((study_ / file).c_str(), match) == CDocTemplate::yesAttemptNative) {
                chosen = tpl->GetResourceId();
                break;
            }
        }
        EXPECT_EQ(chosen, id) << file;
    }
}

TEST_F(TemplatesTest, TemplatesAreFoundByIdAndRegistryIdsByClass) {
    CDocTemplate* tpl = apx::app::FindTemplateById(*app_, IDR_CIVIL_GRAPH_TEMPLATE);
    ASSERT_NE(tpl, nullptr);
    EXPECT_EQ(tpl->GetResourceId(), IDR_CIVIL_GRAPH_TEMPLATE);
    EXPECT_EQ(apx::app::FindTemplateById(*app_, IDR_RUN_OPTIONS)->GetResourceId(), IDR_RUN_OPTIONS);
    // The graph template has no registered document class, while the airplane template's class is
    // the CAcftDoc that RegisterStandIns made findable.
    EXPECT_EQ(apx::app::TemplateClassOf(IDR_CIVIL_GRAPH_TEMPLATE), nullptr);
    ASSERT_NE(apx::app::TemplateClassOf(IDR_AIRPLANE_TEMPLATE), nullptr);
    EXPECT_STREQ(apx::app::TemplateClassOf(IDR_AIRPLANE_TEMPLATE)->m_lpszClassName, "CAcftDoc");
    // The three run-type code getters and the scenario kind code for 0 and 3 return single
    // characters, checked here as strings.
    EXPECT_EQ(std::string({apx::app::GetRunTypeCodeSingleMetric(), apx::app::GetRunTypeCodeScreening(),
                           apx::app::GetRunTypeCodeAudibility()}),
              "SCA");
    EXPECT_EQ(std::string({apx::app::GetScenarioKindCode(0), apx::app::GetScenarioKindCode(3)}), "SM");
}

TEST_F(TemplatesTest, StudyFilePathFitsOnlyWithinTheGivenSize) {
    const std::string full = lists_->GetStudyPath() + "case.dbf";
    // The buffer is one byte larger than the path and filled with 'x'. This shows that the call
    // writes the terminator itself and clears the buffer on failure.
    std::vector<char> buffer(full.size() + 1, 'x');
    // Surrounding spaces are trimmed. A size equal to the path's length fits, so the size counts
    // characters without the terminator.
    EXPECT_STREQ(apx::app::GetStudyFilePath(" case.dbf ", buffer.data(), full.size()), full.c_str());
    // One character short returns null and leaves an empty string in the buffer.
    EXPECT_EQ(apx::app::GetStudyFilePath("case.dbf", buffer.data(), full.size() - 1), nullptr);
    EXPECT_EQ(buffer[0], '\0');
    // An empty name throws rather than returning false.
    EXPECT_THROW(apx::app::FileExistsChecked(""), apx::core::CSoftwareException);
}

}  // namespace
}  // namespace docstest
