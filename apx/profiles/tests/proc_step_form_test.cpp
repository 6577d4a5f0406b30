// The procedure step form driven as a user drives it, offscreen on a copy of the demo
// study: lists and captions following the step type, the thrust types the airplane has
// coefficients for, steps added to a user profile and saved, and reserved profiles locked.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/aircraft/acft_record.h"
#include "apx/noise/npd_codes.h"
#include "apx/profiles/proc_step_doc.h"
#include "apx/profiles/proc_step_form.h"
#include "apx/profiles/proc_step_record.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_form.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/frame.h"
#include "platform/qt/listbox.h"

namespace aircrafttest {
namespace {

using Strings = std::vector<std::string>;

// Fixture helpers for driving the step form. Every test here calls StartStudy before using them.
// Controls are reached by the numeric ids of the form's dialog.
class StepForm : public AircraftStudy {
protected:
    // Opens the form through its menu command. Steps is handed over as the way to find the
    // document the command opened.
    CProcStepForm* Open() {
        return FormByMenu<CProcStepForm>(ID_CIVIL_PROCEDURAL_PROFILES, [this] { return Steps(); });
    }
    // Null when no step document is open in the study's list, so callers assert on the result
    // before using it.
    CProcStepDoc* Steps() {
        return dynamic_cast<CProcStepDoc*>(
            apx::app::DocumentLists::Current()->FindOpenDocument(RUNTIME_CLASS(CProcStepDoc), apx::app::kListStudy));
    }
    // The identifiers form is opened first so that the profile document is loaded, then the
    // profile is added straight to that document rather than typed into the form. AddRecord
    // returns 0 on success; any other result fails the test with the collected messages.
    void AddProfile(const char* acft, char op, const char* id) {
        auto* form = OpenForm<CProfForm>(IDR_CIVIL_PROFILE_IDENTIFIERS);
        ASSERT_NE(form, nullptr);
        // New user data: the same flags the other tests give the records they create.
        apx::profiles::CTProfile profile(apx::core::kRecordUserData | apx::core::kRecordNew, false);
        profile.SetAircraft(acft);
        profile.opCode = op;
        profile.profileId = id;
        profile.weight = "280000";
        profile.Normalize(true);
        ASSERT_EQ(static_cast<CProfDoc*>(form->GetDocument())->AddRecord(nullptr, &profile, TRUE, FALSE), 0u)
            << Messages();
    }
    static std::string Text(CWnd* form, int id) {
        CString text;
        form->GetDlgItemText(id, text);
        return text.str();
    }
    static bool Visible(CWnd* form, int id) { return form->GetDlgItem(id)->IsWindowVisible() != FALSE; }
};

TEST_F(StepForm, ListsAndCaptionsFollowTheStepTypeAndTheAirplanesCoefficients) {
    StartStudy();
    AddProfile("JETLG1", 'A', "USERAPP");
    AddProfile("JETLG1", 'D', "ICAO_A2");
    AddProfile("JETLG1", 'D', "NOISEMA*");
    CProcStepForm* form = Open();
    ASSERT_NE(form, nullptr) << Messages();
    // Control 484 lists airplanes. An airplane appears only while its noise data is in pounds of
    // thrust, as the PISTN7 passes of the last test show by moving one in and out.
    EXPECT_EQ(ComboItems(form, 484), (Strings{"JETLG1", "JETSM1", "TPROP1"}))
        << "PISTN1's noise is in other units";
    fwtest::Select(form, 484, "JETLG1");
    // Each entry joins the operation, the identifier padded to eight characters and the stage, so
    // USERAPP shows as "APP-USERAPP 1". The user profiles added above sit among the standard ones
    // in sorted order.
    EXPECT_EQ(ComboItems(form, 491), (Strings{"APP-STANDARD1", "APP-USERAPP 1", "DEP-ICAO_A2 1",
                                              "DEP-NOISEMA*1", "DEP-STANDARD1", "DEP-STANDARD2"}));

    // A standard departure: its Takeoff step offers the settings JETLG1 has coefficients for.
    fwtest::Select(form, 491, "DEP-STANDARD1");
    // List 400 holds the steps of the chosen profile; DEP-STANDARD1 has eight of them.
    EXPECT_EQ(form->GetDlgItemAs<CListBox>(400).GetCount(), 8);
    fwtest::ClickRow(form, 400, 0);
    EXPECT_EQ(Text(form, 572), "Takeoff");
    // The departure's step types offer no Level-Idle, while the approach step added later in this
    // test is given that type.
    EXPECT_EQ(ComboItems(form, 572), (Strings{"Takeoff", "Climb", "Accelerate", "Accel-Percent",
                                              "Level", "Cruise-Climb"}));
    // These are the thrust settings of a Takeoff step. Control 548, which the next test fills with
    // "T-05", stays shown, while the parameter fields 574 and 576 are hidden for this choice.
    EXPECT_EQ(ComboItems(form, 613),
              (Strings{"MaxTakeOff", "MaxClimb", "ReduceTakeoff", "ReduceClimb", "UserValue"}));
    EXPECT_TRUE(Visible(form, 548));
    EXPECT_FALSE(Visible(form, 574));
    EXPECT_FALSE(Visible(form, 576));
    // A STANDARD profile is part of the system data, so adding and deleting steps are both
    // disabled while it is chosen.
    EXPECT_FALSE(fwtest::IsEnabled(ID_EDIT_ADD_RECORD)) << "a reserved profile is locked";
    EXPECT_FALSE(fwtest::IsEnabled(ID_EDIT_DELETE_RECORDS));
    fwtest::Select(form, 491, "DEP-ICAO_A2 1");
    EXPECT_FALSE(fwtest::IsEnabled(ID_EDIT_ADD_RECORD)) << "a profile whose name holds a reserved one is locked too";
    EXPECT_FALSE(fwtest::IsEnabled(ID_EDIT_DELETE_RECORDS));
    fwtest::Select(form, 491, "DEP-NOISEMA*1");
    EXPECT_TRUE(fwtest::IsEnabled(ID_EDIT_ADD_RECORD)) << "NOISEMA* holds no reserved name";

    // A new step on the user approach: Level-Idle flies without flaps and thrust choice.
    fwtest::Select(form, 491, "APP-USERAPP 1");
    EXPECT_TRUE(fwtest::IsEnabled(ID_EDIT_ADD_RECORD));
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    // USERAPP has no steps yet, so the new step is numbered 1.
    EXPECT_EQ(Text(form, 571), "1");
    // Level-Idle hides both 548 and the thrust choice 613, and relabels the three captions 620,
    // 621 and 622.
    fwtest::Select(form, 572, "Level-Idle");
    EXPECT_FALSE(Visible(form, 548));
    EXPECT_FALSE(Visible(form, 613));
    EXPECT_EQ(Text(form, 620), "Altitude AFE  (ft)");
    EXPECT_EQ(Text(form, 621), "Start Speed CAS  (kt)");
    EXPECT_EQ(Text(form, 622), "Track Distance  (ft)");
    fwtest::Type(form, 574, "3000");
    fwtest::Type(form, 575, "250");
    fwtest::Type(form, 576, "20000");
    // Commit stores the step under a key built from the airplane padded to twelve characters, the
    // operation letter, the identifier padded to eight, the stage, and the step number
    // right-aligned in two places.
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    auto* doc = Steps();
    auto stored = Stored<apx::profiles::CTProcStep>(*doc, "JETLG1      AUSERAPP 1 1");
    ASSERT_NE(stored, nullptr) << Messages();
    // Level-Idle is stored as step type 'W' with thrust type 'I' and flap "-NONE-", although
    // neither list was shown. The typed 20000 is kept as text nine characters wide with one
    // decimal.
    EXPECT_EQ(stored->stepType, 'W');
    EXPECT_EQ(stored->thrustType, 'I');
    EXPECT_EQ(stored->flapId, "-NONE-");
    EXPECT_EQ(stored->params[2], "  20000.0");
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "proc_step_form").isEmpty());
}

TEST_F(StepForm, StepsOfAUserDepartureAreNumberedAfterTheHighestCheckedAndSaved) {
    StartStudy();
    AddProfile("JETLG1", 'D', "USERDEP");
    CProcStepForm* form = Open();
    ASSERT_NE(form, nullptr) << Messages();
    auto* doc = Steps();
    fwtest::Select(form, 484, "JETLG1");
    fwtest::Select(form, 491, "DEP-USERDEP 1");
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    // Step 4 is typed although the profile holds no step yet, so the numbers have a gap below it.
    fwtest::Type(form, 571, "4");
    fwtest::Select(form, 572, "Takeoff");
    fwtest::Select(form, 548, "T-05");
    fwtest::Select(form, 613, "MaxTakeOff");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    ASSERT_TRUE(doc->HasKey("JETLG1      DUSERDEP 1 4")) << Messages();

    // The next step follows the highest number, not the count.
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    // One step exists and the highest number is 4. Counting would give 2; the form offers 5.
    EXPECT_EQ(Text(form, 571), "5");
    fwtest::Select(form, 572, "Takeoff");
    // On a Takeoff step, UserValue brings field 576 back for the takeoff thrust.
    fwtest::Select(form, 613, "UserValue");
    EXPECT_TRUE(Visible(form, 576));
    EXPECT_EQ(Text(form, 622), "Takeoff Thrust (pounds)");
    // Switching to Climb with UserValue gives a final-altitude caption, hides the speed field 575,
    // and renames the thrust caption.
    fwtest::Select(form, 572, "Climb");
    fwtest::Select(form, 613, "UserValue");
    EXPECT_EQ(Text(form, 620), "Final Altitude AFE  (ft)");
    EXPECT_FALSE(Visible(form, 575));
    EXPECT_EQ(Text(form, 622), "User Thrust (pounds)");
    fwtest::Type(form, 574, "3000");
    // A thrust of 0.5 is refused with a message starting "The numeric value of", and no step 5 is
    // stored. Correcting field 576 and committing again stores it.
    fwtest::Type(form, 576, "0.5");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(SawMessage("The numeric value of")) << Messages();
    EXPECT_FALSE(doc->HasKey("JETLG1      DUSERDEP 1 5"));
    fwtest::Type(form, 576, "750");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    auto climb = Stored<apx::profiles::CTProcStep>(*doc, "JETLG1      DUSERDEP 1 5");
    ASSERT_NE(climb, nullptr) << Messages();
    // The hidden speed is stored as 0.0 in a five-wide text; the thrust is stored as "    750.0",
    // nine wide.
    EXPECT_EQ(climb->params[2], "    750.0");
    EXPECT_EQ(climb->params[1], "  0.0");

    // Edited and saved: the table holds the user's steps as flight reads them.
    fwtest::ClickRow(form, 400, RowOf(form, " 5"));
    fwtest::Type(form, 574, "3500");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    // The save is checked through the study's procedur.dbf, dumped as rows of '|'-joined fields.
    ASSERT_TRUE(doc->OnSaveDocument(nullptr));
    const std::string dump = Dump(Study("procedur.dbf"));
    EXPECT_NE(dump.find("3500.0"), std::string::npos) << dump;
    // The row carries airplane, operation, identifier, stage 1 and step 5, then the edited
    // altitude 3500.0, the speed 0.0 and the thrust 750.0.
    EXPECT_NE(dump.find("JETLG1|D|USERDEP|1|5|C|A-15|U|3500.0|0.0|750.0"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("|STANDARD|"), std::string::npos) << "standard rows stay in the system data" << dump;
}

// Profiles and airplanes coming, going and changing while the form is open reach its lists
// one entry at a time; the chosen profile stays chosen until it goes itself.
TEST_F(StepForm, ProfilesAndAirplanesChangingElsewhereReachTheListsEntryByEntry) {
    StartStudy();
    AddProfile("JETLG1", 'D', "USERDEP");
    CProcStepForm* form = Open();
    ASSERT_NE(form, nullptr) << Messages();
    fwtest::Select(form, 484, "JETLG1");
    fwtest::Select(form, 491, "DEP-USERDEP 1");
    // Re-reads the combo on every call, so it sees entries the form changed since the last check.
    auto contains = [&](int id, const std::string& text) {
        const Strings items = ComboItems(form, id);
        return std::find(items.begin(), items.end(), text) != items.end();
    };

    // Both profiles are added through the profile document while the step form stays open. Only
    // the one of the chosen airplane, JETLG1, reaches list 491, with NEWAPP padded to eight
    // characters.
    AddProfile("JETLG1", 'A', "NEWAPP");
    AddProfile("JETSM1", 'A', "SMALLAPP");
    EXPECT_TRUE(contains(491, "APP-NEWAPP  1"));
    EXPECT_FALSE(contains(491, "APP-SMALLAPP1")) << "another airplane's profile";
    EXPECT_EQ(form->SelectedProfileText(), "DEP-USERDEP 1");

    // The chosen profile deleted: the first one is chosen and its steps listed.
    auto* profiles = CProfDoc::GetProfDoc(1);
    ASSERT_NE(profiles, nullptr);
    // DeleteRecords takes raw pointers, so the stored record stays owned by doomed for the rest of
    // the test.
    auto doomed = Stored<apx::profiles::CTProfile>(*profiles, "JETLG1      DUSERDEP 1");
    ASSERT_NE(doomed, nullptr);
    std::vector<apx::core::CTDbfObj*> records = {doomed.get()};
    ASSERT_EQ(profiles->DeleteRecords(nullptr, records, TRUE, FALSE), 0u) << Messages();
    EXPECT_FALSE(contains(491, "DEP-USERDEP 1"));
    ASSERT_FALSE(ComboItems(form, 491).empty());
    // The form falls back to the first remaining entry instead of keeping a profile that no longer
    // exists.
    EXPECT_EQ(form->SelectedProfileText(), ComboItems(form, 491).front());
    // The step list has rows exactly when that first entry is APP-STANDARD1; the user profiles in
    // this study have no steps.
    EXPECT_EQ(form->GetDlgItemAs<CListBox>(400).GetCount() > 0, form->SelectedProfileText() == "APP-STANDARD1");

    // An airplane joins the list when its noise comes to be in pounds, with that unit, and
    // leaves it when its noise goes back to other units.
    CAcftDoc* airplanes = Airplanes();
    ASSERT_NE(airplanes, nullptr);
    // PISTN1 is copied as a new user airplane PISTN7 with the same noise identifier, so PISTN7
    // starts outside the airplane list.
    auto piston = Stored<apx::aircraft::CTAcft>(*airplanes, "PISTN1");
    ASSERT_NE(piston, nullptr);
    // Kept so the second loop pass can put PISTN7 back onto PISTN1's noise.
    const CString otherNoise = piston->noiseId;
    piston->SetId("PISTN7");
    piston->Normalize(true);
    piston->SetFlags(apx::core::kRecordUserData | apx::core::kRecordNew);
    ASSERT_EQ(airplanes->AddRecord(nullptr, piston.get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_FALSE(contains(484, "PISTN7"));
    // The first pass gives PISTN7 JETLG1's noise identifier, which is in pounds; the second gives
    // back PISTN1's. The record is read afresh on each pass so UpdateRecord gets the stored copy.
    for (const CString& noise : {Stored<apx::aircraft::CTAcft>(*airplanes, "JETLG1")->noiseId, otherNoise}) {
        auto own = Stored<apx::aircraft::CTAcft>(*airplanes, "PISTN7");
        ASSERT_NE(own, nullptr);
        own->noiseId = noise;
        own->Normalize(true);
        ASSERT_EQ(airplanes->UpdateRecord(nullptr, own.get(), TRUE, FALSE), 0u) << Messages();
        const bool pounds = noise != otherNoise;
        EXPECT_EQ(contains(484, "PISTN7"), pounds);
        // kThrustPounds while PISTN7 is listed, and -1 once it has left the list.
        EXPECT_EQ(form->GetSelectedNpdType("PISTN7"), pounds ? apx::noise::kThrustPounds : -1);
        EXPECT_TRUE(contains(484, "JETLG1"));
        // Padded to twelve characters, JETLG1 stays the chosen airplane through both updates.
        EXPECT_EQ(form->SelectedAirplane(), "JETLG1      ");
    }
}

}  // namespace
}  // namespace aircrafttest
