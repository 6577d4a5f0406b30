#pragma once
// What the list and combo boxes of a dialog under test show, entry by entry.
#include <string>
#include <type_traits>
#include <vector>

#include "platform/qt/combobox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/listbox.h"

namespace dlgtest {

using Texts = std::vector<std::string>;

template <class Box>
Texts BoxEntries(CDialog& dlg, int id) {
    Texts out;
    auto& box = dlg.GetDlgItemAs<Box>(id);
    for (int row = 0; row < box.GetCount(); ++row) {
        CString text;
        if constexpr (std::is_same_v<Box, CComboBox>)
            box.GetLBText(row, text);
        else
            box.GetText(row, text);
        out.push_back(text.str());
    }
    return out;
}

inline Texts Entries(CDialog& dlg, int id) { return BoxEntries<CListBox>(dlg, id); }
inline Texts ComboEntries(CDialog& dlg, int id) { return BoxEntries<CComboBox>(dlg, id); }

}  // namespace dlgtest
