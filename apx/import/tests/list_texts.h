#pragma once
// The rows of a dialog's list box as it shows them.
#include <string>
#include <vector>

#include "platform/qt/dialog.h"
#include "platform/qt/listbox.h"

namespace importtest {

inline std::vector<std::string> ListTexts(CDialog& dlg, int id) {
    auto* list = static_cast<CListBox*>(dlg.GetDlgItem(id));
    std::vector<std::string> rows;
    for (int i = 0; i < list->GetCount(); ++i) {
        CString text;
        list->GetText(i, text);
        rows.push_back(text.str());
    }
    return rows;
}

}  // namespace importtest
