// The dialogs that ask for a new identifier: what OK stores and refuses, the width of each
// kind, and Cancel.
#include "apx/conversion/app/identifier_change_dlgs.h"

#include <gtest/gtest.h>

#include "apx/app/testing/app_driver.h"
#include "apx/conversion/profile_lists.h"
#include "apx/conversion/study_conversion_maps.h"
#include "apx/core/tests/shown_text.h"
#include "apx/res/ids.h"
#include "platform/qt/testing/fwtest.h"

namespace {

using apx::core::SortedKeyArray;
using apx::core::SortedKeyItem;

class IdentifierChangeDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test needs the running application before any dialog can be built, so a failed
        // start stops the test here.
        ASSERT_TRUE(app.Start());
        // Each item is made with its list, so JETLG1 becomes a standard aircraft identifier, OWN1
        // a civil one and MIL1 a military one for the aircraft dialog to refuse.
        new SortedKeyItem("JETLG1", &stdAircraft);
        new SortedKeyItem("OWN1", &header.CivilAircraftIds);
        new SortedKeyItem("MIL1", &header.MilitaryAircraftIds);
    }

    static std::string Text(CDialog& dlg) {
        CString text;
        dlg.GetDlgItemText(IDC_NEW_IDENTIFIER, text);
        return text.str();
    }
    // OK with this text: the box it shows, empty when the dialog closed.
    std::string TryOk(CDialog& dlg, const char* text) {
        // Counting the recorded boxes first tells a refusal, which adds one, from a close, which
        // adds none.
        const size_t shown = script.Texts().size();
        // Other texts are typed like keys, so the box's width limit applies to them.
        if (*text == '\0')
            dlg.SetDlgItemText(IDC_NEW_IDENTIFIER, "");
        else
            fwtest::Type(&dlg, IDC_NEW_IDENTIFIER, text);
        fwtest::Click(&dlg, IDOK);
        // No new box means OK was taken and the dialog closed; callers compare this empty result
        // with "".
        if (script.Texts().size() == shown) return {};
        EXPECT_TRUE(dlg.IsModalRunning()) << "a refusal keeps the dialog open";
        return script.Texts().back();
    }
    // Builds the expected refusal as caption, bar, then the text as boxes record it.
    static std::string Error(const char* text) {
        return "ERROR|" + apx::core::testing::Shown(text);
    }

    // Declared first, so the recorder of boxes and dialog handlers exists before the app driver
    // starts.
    fwtest::Script script;
    apptest::AppDriver app;
    SortedKeyArray stdAircraft;
    apx::conversion::StudyConversionMaps header;
};

TEST_F(IdentifierChangeDialog, AircraftIdentifierIsStoredUpperCaseAndFreeOfTakenOnes) {
    CAcftNameChangeDlg dlg(stdAircraft, header);
    // Set before DoModal, so the box opens holding it.
    dlg.m_proposal = "B727_1";
    script.OnDialog([&](CDialog& d) {
        EXPECT_STREQ(d.GetRuntimeClass()->m_lpszClassName, "CAcftNameChangeDlg");
        EXPECT_EQ(Text(d), "B727_1") << "the box starts with the proposal";
        EXPECT_FALSE(fwtest::SavePng(d, "identifier_change").isEmpty());
        EXPECT_EQ(TryOk(d, ""), Error("Enter new aircraft identifier, Please."));
        // Refused in other letter cases too: jetlg1 matches the standard JETLG1, and Mil1 matches
        // the military MIL1.
        EXPECT_EQ(TryOk(d, "jetlg1"), Error("Please enter a valid identifier."));
        EXPECT_EQ(TryOk(d, "Mil1"), Error("Please enter a valid identifier."));
        // Thirteen letters are typed, but the box keeps only twelve.
        fwtest::Type(&d, IDC_NEW_IDENTIFIER, "ABCDEFGHIJKLM");
        EXPECT_EQ(Text(d), "ABCDEFGHIJKL") << "twelve characters";
        // Accepted: the dialog closes and stores the text upper case, "ab12" becoming "AB12".
        EXPECT_EQ(TryOk(d, "ab12"), "");
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetNewIdentifier(), "AB12");
}

TEST_F(IdentifierChangeDialog, EachKindHasItsEmptyTextAndTakenIdentifiers) {
    apx::conversion::StandardLists standard;
    new SortedKeyItem("NJLG1", &standard.StdCivilNoiseIds);
    new SortedKeyItem("NMIL1", &standard.StdMilNoiseIds);
    SortedKeyArray noiseIds;
    new SortedKeyItem("MYNOISE", &noiseIds);
    CNoiseIdChangeDlg noise(standard, noiseIds);
    noise.m_proposal = "NJLG1_1";
    script.OnDialog([&](CDialog& d) {
        // The proposal set on the noise dialog does not reach its box.
        EXPECT_EQ(Text(d), "") << "only the aircraft dialog shows its proposal";
        EXPECT_EQ(TryOk(d, ""), Error("Enter new noise identifier, Please."));
        // One taken identifier from each list: standard civil, standard military and the study's
        // own, each in another letter case.
        for (const char* taken : {"njlg1", "NMIL1", "mynoise"})
            EXPECT_EQ(TryOk(d, taken), Error("Please enter a valid identifier.")) << taken;
        // A blank inside is accepted and kept, giving "N 1".
        EXPECT_EQ(TryOk(d, "n 1"), "");
    });
    EXPECT_EQ(noise.DoModal(), IDOK);
    EXPECT_EQ(noise.GetNewIdentifier(), "N 1");

    // The group dialog checks only the identifiers given to it.
    SortedKeyArray seen;
    new SortedKeyItem("JETS", &seen);
    CGroupIdChangeDlg group(seen);
    script.OnDialog([&](CDialog& d) {
        EXPECT_EQ(TryOk(d, ""), Error("Enter new group identifier, Please."));
        EXPECT_EQ(TryOk(d, "Jets"), Error("Please enter a valid identifier."));
        EXPECT_EQ(TryOk(d, "JETS2"), "");
    });
    EXPECT_EQ(group.DoModal(), IDOK);
    EXPECT_EQ(group.GetNewIdentifier(), "JETS2");
}

TEST_F(IdentifierChangeDialog, ProfileIdentifierTakesEightCharacters) {
    SortedKeyArray civil;
    SortedKeyArray military;
    // The profile slot makes STANDARD taken, so "standard" is refused below.
    auto* entry = new apx::conversion::ProfileListEntry("JETLG1|A|STANDARD|1");
    entry->SetSlot(apx::conversion::ProfileListEntry::kProfile, "STANDARD");
    civil.Add(entry);
    CProfileIdChangeDlg dlg(civil, military);
    script.OnDialog([&](CDialog& d) {
        EXPECT_EQ(TryOk(d, ""), Error("Enter new profile identifier, Please."));
        EXPECT_EQ(TryOk(d, "standard"), Error("Please enter a valid identifier."));
        fwtest::Type(&d, IDC_NEW_IDENTIFIER, "steep123X");
        // Eight characters are kept: "steep123X" loses its X.
        EXPECT_EQ(Text(d), "steep123") << "no 9th character";
        // Clicked directly, since the stored value is checked after DoModal returns.
        fwtest::Click(&d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetNewIdentifier(), "STEEP123");
}

TEST_F(IdentifierChangeDialog, CancelGivesNoIdentifier) {
    apx::conversion::StandardLists standard;
    SortedKeyArray noiseIds;
    // The requests open the dialogs themselves and return an optional identifier.
    DialogIdentifierRequests requests;
    script.OnDialog([&](CDialog& d) {
        fwtest::Type(&d, IDC_NEW_IDENTIFIER, "FREE1");
        fwtest::Click(&d, IDCANCEL);
    });
    // Cancel gives no identifier even though FREE1 was typed.
    EXPECT_EQ(requests.AskNoiseId(standard, noiseIds), std::nullopt);
    script.OnDialog([&](CDialog& d) { fwtest::Click(&d, IDOK); });
    // OK with the untouched proposal returns it upper case: "b727_1" gives "B727_1".
    EXPECT_EQ(requests.AskAircraftId("b727_1", stdAircraft, header), "B727_1");
    // Neither run showed a box, so nothing was refused.
    EXPECT_TRUE(script.Texts().empty());
}

}  // namespace
