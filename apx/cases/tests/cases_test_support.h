#pragma once
// The program started on a copy of the demo study, with its case, scenario and metric
// documents at hand, for the tests of this subsystem.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "apx/app/doc_lists.h"
#include "apx/app/testing/app_driver.h"
#include "apx/cases/case_doc.h"
#include "apx/cases/scenario_doc.h"
#include "apx/cases/study_metric.h"
#include "platform/qt/testing/fwtest.h"

namespace casestest {

class DemoStudyTest : public ::testing::Test {
protected:
    // Starts on the demo copy, after `prepare` changed it.
    bool StartOnDemo();
    std::filesystem::path Study() const { return app_.StudyCopy(); }
    CCaseDoc* Cases();
    CScenarioDoc* Scenarios();
    CStudyMetricDoc* Metrics();
    std::vector<std::string> Keys(const CStaticDoc* doc) const;
    bool Saw(const std::string& part) const;
    // New cases of the study with the default weather.
    void AddCases(std::initializer_list<const char*> keys);
    // Rows {case, percentage, scale factor} of the scenario's scen_par.dbf, added or changed
    // (switch N) and saved.
    using ParamRow = std::tuple<const char*, const char*, const char*>;
    void SetScenarioRows(const char* scenario, const std::vector<ParamRow>& rows);

    fwtest::Script script_;
    apptest::AppDriver app_;
};

// The text without trailing blanks.
std::string TrimmedRight(CString text);

// The first view of the document of class View, or null.
template <class View>
View* FindView(CDocument* doc) {
    for (POSITION pos = doc != nullptr ? doc->GetFirstViewPosition() : nullptr; pos != nullptr;)
        if (auto* view = dynamic_cast<View*>(doc->GetNextView(pos))) return view;
    return nullptr;
}

// The row of a list box whose text without trailing blanks is `text`, -1 without one; and
// all its rows so.
int RowOfText(const CWnd* form, int id, const char* text);
std::vector<std::string> RowTexts(const CWnd* form, int id);

// A control of a form as a test reads it.
CString ControlText(const CWnd* form, int id);
bool IsShown(const CWnd* form, int id);
bool IsEnabled(const CWnd* form, int id);

// The records of a dBase table as they stand in the file (deletion mark dropped, deleted
// records left out), read byte by byte.
std::vector<std::string> DbfRecords(const std::filesystem::path& table);

// Every file below `folder` (relative paths, sorted).
std::vector<std::string> FilesBelow(const std::filesystem::path& folder);

}  // namespace casestest
