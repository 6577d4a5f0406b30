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

unsigned HeloStudy::CopyAs(CAPXDoc& doc, CView* view, const char* key, const char* newKey) {
    std::unique_ptr<apx::core::CTDbfObj> source = Stored<apx::core::CTDbfObj>(doc, key);
    if (source == nullptr) return 1;
    std::unique_ptr<apx::core::CTDbfObj> copy(doc.NewRecord(apx::core::kRecordUserData, FALSE));
    copy->Copy(*source);
    copy->SetKey(newKey, true);
    copy->Normalize(true);
    copy->SetFlags(static_cast<std::uint8_t>(copy->GetFlags() | apx::core::kRecordUserData | apx::core::kRecordModified));
    CAPXDoc::Records pasted{copy.get()}, sources{source.get()};
    return doc.InsertRecords(view, pasted, TRUE, &sources);
}

bool HeloStudy::IsEnabled(CWnd* form, UINT command) {
    return fwtest::IsEnabled(command, form);
}

}  // namespace aircrafttest
