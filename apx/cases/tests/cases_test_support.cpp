/*
 * Helpers shared by the case tests. DemoStudyTest opens the study's case, scenario and metric
 * documents through the running app, so StartOnDemo runs first. It also lists document keys,
 * searches the messages the script recorded, and writes case and scenario-parameter records
 * through the documents. The free functions read a form's list boxes and controls, and read dBase
 * tables and folders directly from disk, so a test can compare what is stored with what a document
 * shows.
 */
#include "apx/res/ids.h"
#include "cases_test_support.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "apx/app/documents/apx_doc.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/case_records.h"
#include "apx/cases/scenario_records.h"
#include "platform/qt/listbox.h"

namespace casestest {

namespace fs = std::filesystem;

bool DemoStudyTest::StartOnDemo() { return app_.StartOnDemoCopy(); }

CCaseDoc* DemoStudyTest::Cases() {
    // The cast gives null when no document opens or it is of another class, and callers test for
    // that.
    return dynamic_cast<CCaseDoc*>(app_.App().OpenDocumentById(apx::app::kListStudy, IDR_CASE_TEMPLATE));
}

CScenarioDoc* DemoStudyTest::Scenarios() {
    return dynamic_cast<CScenarioDoc*>(app_.App().OpenDocumentById(apx::app::kListStudy, IDR_SCENARIO_TABLE));
}

CStudyMetricDoc* DemoStudyTest::Metrics() {
    return dynamic_cast<CStudyMetricDoc*>(app_.App().OpenDocumentById(apx::app::kListStudy, IDR_METRIC_TEMPLATE));
}

// Stored keys are padded with blanks, such as "STD1    ", so each key is trimmed on the right
// before comparison with plain names.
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

// A message counts when the part appears in either its text or its caption.
bool DemoStudyTest::Saw(const std::string& part) const {
    for (const auto& m : script_.Messages())
        if (m.text.find(part) != std::string::npos || m.caption.find(part) != std::string::npos) return true;
    return false;
}

std::string TrimmedRight(CString text) {
    text.TrimRight();
    return text.str();
}

std::vector<std::string> RowTexts(const CWnd* form, int id) {
    const auto& list = form->GetDlgItemAs<CListBox>(id);
    std::vector<std::string> out;
    for (int row = 0; row < list.GetCount(); ++row) {
        CString text;
        list.GetText(row, text);
        out.push_back(TrimmedRight(text));
    }
    return out;
}

// The first matching row wins; -1 when no row's trimmed text equals `text`.
int RowOfText(const CWnd* form, int id, const char* text) {
    const std::vector<std::string> rows = RowTexts(form, id);
    const auto found = std::find(rows.begin(), rows.end(), text);
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

// Each key gets a default-weather record. Normalize(true) pads the key before AddRecord, which
// returns 0 when the record is accepted. A failing ASSERT here ends only this helper, and the
// calling test goes on.
void DemoStudyTest::AddCases(std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        apx::cases::CTCase record(apx::core::kRecordUserData, true);
        record.SetKey(key, false);
        record.Normalize(true);
        ASSERT_EQ(Cases()->AddRecord(nullptr, &record, TRUE, TRUE), 0u) << key;
    }
}

void DemoStudyTest::SetScenarioRows(const char* scenario, const std::vector<ParamRow>& rows) {
    auto* params =
        dynamic_cast<CAPXDoc*>(apx::cases::FindOrOpenStudyTable(IDR_SCENARIO_PARAMS, scenario));
    ASSERT_NE(params, nullptr);
    for (const auto& [key, percentage, scale] : rows) {
        apx::cases::CTScenarioParam row(apx::core::kRecordUserData, true);
        row.SetKey(key, false);
        row.percentage = percentage;
        row.scale = scale;
        row.useSwitch = 'N';
        row.Normalize(true);
        // Lookups use the padded key, as the table stores it. An existing case is updated and a
        // new one added, so the helper can be called again for the same scenario.
        const unsigned id = params->FindRecord(apx::app::PadKey(key).c_str()) != nullptr
                                ? params->UpdateRecord(nullptr, &row, TRUE, TRUE)
                                : params->AddRecord(nullptr, &row, TRUE, TRUE);
        ASSERT_EQ(id, 0u) << key;
    }
    // The document is marked modified and then saved, so the rows reach scen_par.dbf on disk for
    // tests that read the file.
    params->SetModifiedFlag(TRUE);
    ASSERT_TRUE(params->OnSaveDocument(nullptr));
}

CString ControlText(const CWnd* form, int id) {
    CString text;
    form->GetDlgItemText(id, text);
    return text;
}

bool IsShown(const CWnd* form, int id) { return form->GetDlgItem(id)->IsWindowVisible() != FALSE; }

bool IsEnabled(const CWnd* form, int id) { return form->GetDlgItem(id)->IsWindowEnabled() != FALSE; }

// Reads the record count from bytes 4-7, the header length from bytes 8-9 and the record length
// from bytes 10-11, low byte first. For example, bytes 0x01, 0x02 at offset 8 give 0x0201 = 513.
// Each record starts with its deletion byte, '*' for deleted. The loop stops at the count or where
// the file ends, and a file under 12 bytes yields nothing.
std::vector<std::string> DbfRecords(const fs::path& table) {
    std::ifstream in(table, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> out;
    if (bytes.size() < 12) return out;
    auto u = [&](std::size_t at, int n) {
        std::size_t v = 0;
        // The bytes are folded from the highest address down, so the last byte read is the least
        // significant.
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
    // Errors end the walk quietly: a missing folder gives an empty list.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) out.push_back(fs::relative(it->path(), folder).string());
    // Sorted so that comparisons do not depend on the directory order.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace casestest
