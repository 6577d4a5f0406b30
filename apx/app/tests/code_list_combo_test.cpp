// Code lists filling the framework's combo boxes: texts in the box's order, each entry's
// item data leading back to its code, a refill replacing what was there.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "apx/core/values/code_list.h"
#include "platform/qt/combobox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/testing/fwtest.h"

namespace {

// Dialog 9400 holds two drop-down combos: 410 sorts its entries and 411 does not, so the same list
// can be compared in both orders.
constexpr const char* kForm = R"(
dialog 9400 "Operations" 0 0 160 60 font 8 style popup caption
  combobox 410 "" 8 8 70 60 dropdownlist sort vscroll tabstop
  combobox 411 "" 84 8 70 60 dropdownlist vscroll tabstop
end
)";

class ComboFill : public ::testing::Test {
protected:
    void SetUp() override {
        // The templates must be registered before Create can look up id 9400.
        RegisterDialogTemplates(kForm);
        ASSERT_TRUE(dlg.Create(9400));
    }
    void TearDown() override { dlg.DestroyWindow(); }
    // The control is assumed to exist; GetDlgItem's result is dereferenced unchecked.
    CComboBox& Combo(int id) { return *static_cast<CComboBox*>(dlg.GetDlgItem(id)); }
    // Each entry's text and the code its item data names.
    std::vector<std::pair<std::string, char>> Entries(CComboBox& combo) {
        std::vector<std::pair<std::string, char>> out;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString text;
            combo.GetLBText(i, text);
            // Each entry's item data is read as a position in the code list and mapped back to its
            // code through CodeAt.
            out.emplace_back(text.str(), operations.CodeAt(static_cast<int>(combo.GetItemData(i))));
        }
        return out;
    }
    CDialog dlg;
    // The list covers the OperationTypes id range taken from kCodeListRanges.
    const apx::core::CodeList operations{
        apx::core::kCodeListRanges[static_cast<int>(apx::core::CodeListId::OperationTypes)].firstId,
        apx::core::kCodeListRanges[static_cast<int>(apx::core::CodeListId::OperationTypes)].lastId};
};

TEST_F(ComboFill, ACodeListFillsASortedComboWithItsCodesAsItemData) {
    CComboBox& sorted = Combo(410);
    EXPECT_EQ(operations.FillCombo(sorted), 5);
    EXPECT_EQ(Entries(sorted), (std::vector<std::pair<std::string, char>>{
                                   {"APP", 'A'}, {"CIR", 'F'}, {"DEP", 'D'}, {"OVF", 'V'}, {"TGO", 'T'}}));
    // Filling a combo leaves nothing selected.
    EXPECT_EQ(sorted.GetCurSel(), CB_ERR) << "nothing selected until code selects";

    CComboBox& unsorted = Combo(411);
    operations.FillCombo(unsorted);
    // Without sort, entries keep the list's own order: DEP, APP, TGO, OVF, CIR.
    EXPECT_EQ(Entries(unsorted), (std::vector<std::pair<std::string, char>>{
                                     {"DEP", 'D'}, {"APP", 'A'}, {"TGO", 'T'}, {"OVF", 'V'}, {"CIR", 'F'}}));
}

TEST_F(ComboFill, ARefillReplacesTheEntries) {
    CComboBox& combo = Combo(410);
    operations.FillCombo(combo);
    combo.SetCurSel(2);
    // Mask bits follow list positions: 0b00011 keeps positions 0 and 1, DEP and APP, which the
    // sorted box shows as APP, DEP. The count 2 and the cleared selection show that the old
    // entries were removed.
    EXPECT_EQ(operations.FillComboMasked(combo, 0b00011), 2);
    EXPECT_EQ(Entries(combo), (std::vector<std::pair<std::string, char>>{{"APP", 'A'}, {"DEP", 'D'}}));
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
}

}  // namespace
