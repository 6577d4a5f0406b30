#include "helo_test_support.h"

#include <memory>

#include "apx/noise/keyed_rows.h"
#include "platform/qt/listbox.h"

namespace aircrafttest {

HeloStudy::Strings HeloStudy::Rows(CWnd* form) {
    auto& list = form->GetDlgItemAs<CListBox>(CAPXFormView::kRecordList);
    Strings rows;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString row;
        list.GetText(i, row);
        row.TrimRight();
        rows.push_back(row.str());
    }
    return rows;
}

int HeloStudy::RowsOf(CStaticDoc& doc, const char* id, int letters) {
    std::vector<std::unique_ptr<apx::core::CTDbfObj>> out;
    const CString pattern = apx::noise::CTKeyedRow::IdentifierPattern(id, letters);
    doc.GetRecords(nullptr, out, pattern);
    return static_cast<int>(out.size());
}

bool HeloStudy::IsEnabled(CWnd* form, UINT command) {
    return fwtest::IsEnabled(command, form);
}

}  // namespace aircrafttest
