#pragma once
// The program started on a copy of the demo study, with its case, scenario and metric
// documents at hand, for the tests of this subsystem.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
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

    fwtest::Script script_;
    apptest::AppDriver app_;
};

// The text without trailing blanks.
std::string TrimmedRight(CString text);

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
