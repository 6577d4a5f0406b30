#include "cases_test_support.h"

#include <algorithm>

namespace casestest {

namespace fs = std::filesystem;

bool DemoStudyTest::StartOnDemo() { return app_.StartOnDemoCopy(); }

CCaseDoc* DemoStudyTest::Cases() {
    return dynamic_cast<CCaseDoc*>(app_.App().OpenDocumentById(apx::app::kListStudy, 10005));
}

CScenarioDoc* DemoStudyTest::Scenarios() {
    return dynamic_cast<CScenarioDoc*>(app_.App().OpenDocumentById(apx::app::kListStudy, 10248));
}

CStudyMetricDoc* DemoStudyTest::Metrics() {
    return dynamic_cast<CStudyMetricDoc*>(app_.App().OpenDocumentById(apx::app::kListStudy, 10004));
}

std::vector<std::string> DemoStudyTest::Keys(const CStaticDoc* doc) const {
    std::vector<CString> keys;
    doc->GetKeyList(keys, 1);
    std::vector<std::string> out;
    for (CString key : keys) {
        key.TrimRight(' ');
        out.push_back(key.str());
    }
    return out;
}

bool DemoStudyTest::Saw(const std::string& part) const {
    for (const auto& m : script_.Messages())
        if (m.text.find(part) != std::string::npos || m.caption.find(part) != std::string::npos) return true;
    return false;
}

CString ControlText(const CWnd* form, int id) {
    CString text;
    form->GetDlgItemText(id, text);
    return text;
}

bool IsShown(const CWnd* form, int id) { return form->GetDlgItem(id)->IsWindowVisible() != FALSE; }

bool IsEnabled(const CWnd* form, int id) { return form->GetDlgItem(id)->IsWindowEnabled() != FALSE; }

std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) out.push_back(fs::relative(it->path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace casestest
