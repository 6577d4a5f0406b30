#include "cases_test_support.h"

#include <algorithm>
#include <fstream>
#include <iterator>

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

std::string TrimmedRight(CString text) {
    text.TrimRight();
    return text.str();
}

CString ControlText(const CWnd* form, int id) {
    CString text;
    form->GetDlgItemText(id, text);
    return text;
}

bool IsShown(const CWnd* form, int id) { return form->GetDlgItem(id)->IsWindowVisible() != FALSE; }

bool IsEnabled(const CWnd* form, int id) { return form->GetDlgItem(id)->IsWindowEnabled() != FALSE; }

std::vector<std::string> DbfRecords(const fs::path& table) {
    std::ifstream in(table, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> out;
    if (bytes.size() < 12) return out;
    auto u = [&](std::size_t at, int n) {
        std::size_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = v * 256 + static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return v;
    };
    const std::size_t count = u(4, 4), header = u(8, 2), size = u(10, 2);
    for (std::size_t i = 0; i < count && header + (i + 1) * size <= bytes.size(); ++i) {
        const std::string record = bytes.substr(header + i * size, size);
        if (record[0] != '*') out.push_back(record.substr(1));
    }
    return out;
}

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
