// The civil noise identifier form driven as a user drives it, and the noise combo box of
// the airplane form, offscreen on a copy of the demo study.
#include <gtest/gtest.h>

#include "aircraft_test_support.h"
#include "apx/aircraft/acft_form.h"
#include "apx/noise/noise_group_form.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/listbox.h"

namespace aircrafttest {
namespace {

using apx::noise::CTNoiseGroup;

class NoiseGroupForm : public AircraftStudy {
protected:
    // The lambda hands FormByMenu the way to reach the noise group document the form is expected
    // to sit on.
    CNoiseGroupForm* OpenByMenu() {
        return FormByMenu<CNoiseGroupForm>(ID_CIVIL_NOISE_IDS, [this] { return NoiseGroups(); });
    }
    // A text missing from the record list leaves the form untouched, so a missing row shows up as
    // a failed expectation later rather than as a click on row -1.
    static void ClickRowOf(CWnd* form, const char* text) {
        if (const int row = RowOf(form, text); row >= 0) fwtest::ClickRow(form, CAPXFormView::kRecordList, row);
    }
};

// Identifiers appear in the combo box padded with blanks to twelve characters, and each item's
// data holds a packed value per identifier. The expected values are checked exactly, so a change
// to the packing shows up here.
TEST_F(NoiseGroupForm, TheAirplaneNoiseComboCarriesThePackedTypes) {
    StartStudy();
    CNoiseGroupDoc* groups = NoiseGroups();
    ASSERT_NE(groups, nullptr);
    // AddNoiseGroup answers 0 when the record went in; any other answer prints the collected
    // messages.
    ASSERT_EQ(AddNoiseGroup(*groups, "NMAP1", 'L', 'N', 201, 101, 0), 0u) << Messages();
    auto* form = OpenForm<CAcftForm>(IDR_AIRPLANE_TEMPLATE);
    ASSERT_NE(form, nullptr);
    auto& combo = form->GetDlgItemAs<CComboBox>(IDC_ACFT_NOISE);
    const auto dataOf = [&](const char* id) {
        const int at = combo.FindStringExact(-1, id);
        // -2 marks an absent item, apart from every expected value, including 0.
        return at >= 0 ? static_cast<long>(combo.GetItemData(at)) : -2L;
    };
    EXPECT_EQ(dataOf("NMAP1       "), 0x0001);
    EXPECT_EQ(dataOf("NJSM1       "), 0x0100);
    EXPECT_EQ(dataOf("NJLG1       "), 0x0000);
    EXPECT_EQ(dataOf("NPS1        "), 0x0200);

    // An identifier added while the form is open joins the combo box.
    ASSERT_EQ(AddNoiseGroup(*groups, "NADD1", 'L', 'I', 201, 101, 0), 0u) << Messages();
    // The combo box follows the document while the form stays open, with no reopen needed.
    EXPECT_GE(combo.FindStringExact(-1, "NADD1       "), 0);
}

// The typed "xx" is upper-cased and padded to twelve characters before it is checked, as the
// message and the refused key show.
TEST_F(NoiseGroupForm, TypedPlaceholderAndTwoNoneClassesAreRefused) {
    StartStudy();
    CNoiseGroupForm* form = OpenByMenu();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    EXPECT_TRUE(Enabled(form, IDC_NOISE_THRUST)) << "a new identifier chooses its thrust type";
    // A new record starts with both spectral classes at 000_None, so choosing a departure class
    // alone makes a committable pair.
    EXPECT_STREQ(Selected(form, IDC_NOISE_APPROACH), "000_None");
    fwtest::Type(form, IDC_NOISE_ID, "xx");
    fwtest::Select(form, IDC_NOISE_DEPART, "102_Eng2.HiBy.Tfan");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    ASSERT_FALSE(script.Messages().empty());
    EXPECT_EQ(script.Messages().back().text, "Error in record: XX          \nThe value XX  of field NOISE is invalid.");
    EXPECT_FALSE(NoiseGroups()->HasKey("XX          "));

    // Departure goes back to 000_None while approach keeps its default, so both classes are none
    // and the commit is refused.
    fwtest::Type(form, IDC_NOISE_ID, "nnone");
    fwtest::Select(form, IDC_NOISE_DEPART, "000_None");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_EQ(script.Messages().back().text,
              "Both Spectral Class types cannot be assigned to Spectral Class \"000_None\".");
    EXPECT_EQ(script.Messages().back().caption, "Input Error");
    EXPECT_FALSE(NoiseGroups()->HasKey("NNONE       "));

    // Thrust can still be chosen because the record has not yet been committed.
    fwtest::Select(form, IDC_NOISE_THRUST, "percent");
    fwtest::Select(form, IDC_NOISE_APPROACH, "203_Eng2.HiBy.Tfan+Business");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    const auto stored = Stored<CTNoiseGroup>(*NoiseGroups(), "NNONE");
    ASSERT_NE(stored, nullptr) << Messages();
    EXPECT_EQ(stored->thrustType, 'P');
    EXPECT_STREQ(stored->approach, "203");
    // Only the number before the underscore of the class text is stored, right-aligned in three
    // characters, so 000_None becomes "  0".
    EXPECT_STREQ(stored->departure, "  0");
    EXPECT_FALSE(Enabled(form, IDC_NOISE_THRUST)) << "a committed identifier keeps its thrust type";
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "noise_group_form").isEmpty());
}

TEST_F(NoiseGroupForm, UserClassesSurviveACommitAndAnAfterburnerClassBecomesTheLast) {
    StartStudy();
    CNoiseGroupDoc* groups = NoiseGroups();
    ASSERT_NE(groups, nullptr);
    // Approach 999 is a user class, departure 101 is a listed class, and afterburner 122 is not in
    // the afterburner list.
    ASSERT_EQ(AddNoiseGroup(*groups, "NUSER1", 'L', 'I', 999, 101, 122), 0u) << Messages();
    CNoiseGroupForm* form = OpenByMenu();
    ASSERT_NE(form, nullptr);
    ClickRowOf(form, "NUSER1      ");
    EXPECT_STREQ(Selected(form, IDC_NOISE_APPROACH), "USER_Approach");
    EXPECT_STREQ(Selected(form, IDC_NOISE_DEPART), "101_Eng2/3.LoBy.Tfan");
    // Afterburner classes have no user entry: 122 shows as the list's last class.
    EXPECT_STREQ(Selected(form, IDC_NOISE_AFTERBURNER), "131_Military_11");
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "noise_group_form_user_classes").isEmpty());
    fwtest::Select(form, IDC_NOISE_MODEL, "NOISEMAP");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    const auto stored = Stored<CTNoiseGroup>(*groups, "NUSER1");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->modelType, 'N') << Messages();
    // The user approach class survives the commit unchanged, but the afterburner is stored as 131,
    // the value the combo showed in place of 122.
    EXPECT_STREQ(stored->approach, "999");
    EXPECT_STREQ(stored->afterburner, "131");

    // A standard identifier is shown, not edited.
    ClickRowOf(form, "NJLG1       ");
    // A standard identifier disables its fields, and its empty afterburner shows as 000_None.
    EXPECT_FALSE(Enabled(form, IDC_NOISE_ID));
    EXPECT_FALSE(Enabled(form, IDC_NOISE_APPROACH));
    EXPECT_STREQ(Selected(form, IDC_NOISE_AFTERBURNER), "000_None");
}

}  // namespace
}  // namespace aircrafttest
