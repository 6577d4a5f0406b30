// The civil airplane form driven as a user drives it, offscreen on a copy of the demo study,
// and what flight reads of the tables apx saved.
#include "apx/aircraft/acft_form.h"

#include <gtest/gtest.h>

#include <fstream>

#include "aircraft_test_support.h"
#include "apx/app/testing/app_driver.h"
#include "apx/res/ids.h"
#include "engines/common/start_token.h"
#include "engines/flight/aircraft_input.h"
#include "engines/flight/global.h"
#include "engines/flight/study.h"
#include "platform/base/process.h"
#include "platform/qt/combobox.h"
#include "platform/qt/listbox.h"

namespace aircrafttest {
namespace {

using apx::aircraft::CTAcft;

// Tests that drive the civil airplane form through menu commands and typed text, as a user would.
class AirplaneForm : public AircraftStudy {
protected:
    // Opens the civil airplane form by its menu command. The lambda gives the airplane document
    // that the form belongs to.
    CAcftForm* OpenByMenu() {
        return FormByMenu<CAcftForm>(ID_CIVIL_AIRPLANE_DATA, [this] { return Airplanes(); });
    }
    // Whether the control with this id on the form accepts input.
    bool Enabled(CWnd* form, int id) const {
        return form->GetDlgItem(id)->IsWindowEnabled() != FALSE;
    }
    Strings Rows(CWnd* form) const { return RecordRows(form); }
    // Fills the form for a new jet, typed in lower case as jetx. Only the static thrust differs
    // between calls.
    void TypeNewJet(CAcftForm* form, const char* thrust) {
        TypeAirplane(form, {.id = "jetx",
                            .description = "Test jet with percent noise",
                            .noise = "NJSM1",
                            .mgtw = "90000",
                            .mglw = "80000",
                            .stop = "4000",
                            .thrust = thrust});
    }
};

TEST_F(AirplaneForm, APercentNoiseAirplaneNeedsStaticThrustAndIsSavedWithTheStudy) {
    StartStudy();
    CAcftForm* form = OpenByMenu();
    ASSERT_NE(form, nullptr);
    // The rows are sorted by identifier, not kept in the study's list order, which is JETLG1,
    // JETSM1, TPROP1, PISTN1 as study.csv shows below.
    EXPECT_EQ(Rows(form), (Strings{"JETLG1", "JETSM1", "PISTN1", "TPROP1"}));
    EXPECT_STREQ(Text(form, IDC_ACFT_MGTW_LABEL), "Max Gross Takeoff Weight (lb)");
    EXPECT_STREQ(Text(form, IDC_ACFT_STOP_LABEL), "Max Landing Distance (ft)");
    EXPECT_TRUE(Enabled(form, IDC_ACFT_ID)) << "the demo's airplanes are the study's own";

    // A new record enables the coefficient type. Once the airplane is committed, the control is
    // disabled.
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    EXPECT_TRUE(Enabled(form, IDC_ACFT_COEF));
    // A static thrust of 0 with the percent-noise group NJSM1 is refused on commit. Nothing
    // reaches the document or the study's list.
    TypeNewJet(form, "0");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(SawMessage("Non-zero static power required for airplane using noise in percent"))
        << Messages();
    CAcftDoc* doc = Airplanes();
    EXPECT_FALSE(doc->HasKey("JETX        "));
    EXPECT_EQ(StudyDoc()->IsAircraftInStudy("JETX        ", 1), 0);

    // Only the thrust is retyped, since the other fields stay in the form after the refusal. The
    // commit then passes.
    fwtest::Type(form, IDC_ACFT_THRUST, "9000");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    const auto stored = Stored<CTAcft>(*doc, "JETX");
    ASSERT_NE(stored, nullptr) << Messages();
    // Stored values are fixed width: the thrust is right-aligned in 6 characters and the noise id
    // is padded to 12.
    EXPECT_STREQ(stored->staticThrust, "  9000");
    EXPECT_STREQ(stored->noiseId, "NJSM1       ");
    EXPECT_EQ(stored->coefficientType, 'J');
    // The new row takes its sorted place between JETSM1 and PISTN1, and the typed jetx shows in
    // upper case.
    EXPECT_EQ(Rows(form), (Strings{"JETLG1", "JETSM1", "JETX", "PISTN1", "TPROP1"}));
    EXPECT_STREQ(Text(form, IDC_ACFT_ID), "JETX");
    EXPECT_FALSE(Enabled(form, IDC_ACFT_COEF)) << "the coefficient type is fixed once committed";
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "acft_form").isEmpty());

    // Saving the document writes aircraft.dbf. Saving the study writes study.csv, whose first line
    // now counts five civil airplanes with JETX added at the end.
    ASSERT_TRUE(doc->OnSaveDocument(nullptr));
    ASSERT_TRUE(StudyDoc()->OnSaveDocument(Study("study.apx").c_str()));
    const std::string dump = Dump(Study("aircraft.dbf"));
    EXPECT_NE(dump.find("JETX"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Test jet with percent noise"), std::string::npos) << dump;
    EXPECT_NE(dump.find("9000"), std::string::npos) << dump;
    std::ifstream csv(Study("study.csv"), std::ios::binary);
    std::string first;
    std::getline(csv, first);
    // The trailing \r is what getline leaves of the file's CRLF line end.
    EXPECT_EQ(first, "CIVIL_AIRCRAFT, 5, JETLG1, JETSM1, TPROP1, PISTN1, JETX\r");
}

TEST_F(AirplaneForm, StandardAirplanesAreShownNotEditedAndNoNoiseIdentifierMeansNoNewAirplane) {
    CopyStudy();
    // Without a table of its own the study shows the standard airplanes of its list.
    std::filesystem::remove(Study("aircraft.dbf"));
    Start();
    CAcftForm* form = OpenByMenu();
    ASSERT_NE(form, nullptr);
    // Without aircraft.dbf the four airplanes of the list still show. Neither the identifier nor
    // the noise id can be edited.
    EXPECT_EQ(Rows(form), (Strings{"JETLG1", "JETSM1", "PISTN1", "TPROP1"}));
    EXPECT_STREQ(Text(form, IDC_ACFT_DESC), "Fictitious large twin-engine jet");
    EXPECT_FALSE(Enabled(form, IDC_ACFT_ID));
    EXPECT_FALSE(Enabled(form, IDC_ACFT_NOISE));
    // As a study without noise identifiers shows it.
    form->GetDlgItemAs<CComboBox>(IDC_ACFT_NOISE).ResetContent();
    fwtest::SendCommand(ID_EDIT_ADD_RECORD);
    EXPECT_TRUE(SawMessage("There are no Noise Curves for this record.")) << Messages();
    EXPECT_EQ(Rows(form).size(), 4u);
}

TEST_F(AirplaneForm, AMetricStudyShowsKilogramsAndSavesTheAirplanesNotEditedAsTheyWere) {
    CopyStudy();
    // With the header's units set to 1, the labels below read kg and m.
    ASSERT_TRUE(apptest::EditStudyHeader(Study("study.apx"), [](StudyHeader& h) { h.units = 1; }));
    // The dump taken before the open keeps the rows that are not edited for comparison.
    const std::string before = Dump(Study("aircraft.dbf"));
    Start();
    CAcftForm* form = OpenByMenu();
    ASSERT_NE(form, nullptr);
    EXPECT_STREQ(Text(form, IDC_ACFT_MGTW_LABEL), "Max Gross Takeoff Weight (kg)");
    EXPECT_STREQ(Text(form, IDC_ACFT_STOP_LABEL), "Max Landing Distance (m)");
    fwtest::ClickRow(form, CAPXFormView::kRecordList, RowOf(form, "JETLG1"));
    // 400000 lb is 181436.9 kg.
    EXPECT_EQ(Text(form, IDC_ACFT_MGTW).str(), "181437");
    // 4536 kg is typed for JETLG1 and commits without any message.
    fwtest::Type(form, IDC_ACFT_MGTW, "4536");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(script.Texts().empty()) << Messages();
    ASSERT_TRUE(Airplanes()->OnSaveDocument(nullptr));

    // 4536 kg is 10000.02 lb; the airplanes only shown keep every value to the pound.
    const std::string after = Dump(Study("aircraft.dbf"));
    // The fragment checks the weight stored after JETLG1's noise id, engine count and ATR field.
    EXPECT_NE(after.find("|NJLG1|2|N|10000|"), std::string::npos) << after;
    // Returns the dump's line from the first match of id up to the next newline. It gives the rest
    // of the dump when no newline follows, and an empty string when id is absent.
    const auto line = [](const std::string& dump, const char* id) {
        const std::size_t at = dump.find(id);
        return at == std::string::npos ? std::string() : dump.substr(at, dump.find('\n', at) - at);
    };
    // Each id ends in | so it matches only the key field. Every one of these rows must exist and
    // must come back unchanged from the trip through kilograms.
    for (const char* id : {"JETSM1|", "TPROP1|", "PISTN1|"}) {
        EXPECT_FALSE(line(before, id).empty()) << before;
        EXPECT_EQ(line(after, id), line(before, id));
    }
}

// flight's own readers on what apx saved, and a flight run on the saved study.
class SavedForFlight : public AircraftStudy {
protected:
    // A folder path with the trailing slash that flight's arguments carry.
    static std::string Folder(const fs::path& dir) { return dir.string() + "/"; }
    // Runs flight with the argument O, the bin folder, the study folder, CASE1 and a start token.
    // Its console output goes to a file, and the exit code is returned.
    static int RunFlightO(const fs::path& study, const fs::path& console) {
        apx::platform::ProcessOptions options;
        options.stdoutFile = console;
        return apx::platform::runProgram(fs::path(APX_BIN_DIR) / "flight",
                                         {"O", std::string(APX_BIN_DIR) + "/", Folder(study),
                                          "CASE1", apx::engines::buildStartToken("")},
                                         options);
    }
};

TEST_F(SavedForFlight, FlightReadsTheTypedValuesAndRunsAsBefore) {
    StartStudy();
    CNoiseGroupDoc* groups = NoiseGroups();
    CAcftDoc* doc = Airplanes();
    ASSERT_NE(groups, nullptr);
    ASSERT_NE(doc, nullptr);
    // The group is typed in lower case as nown1 and stored as NOWN1. Its spectral classes are 203,
    // 103 and 121.
    ASSERT_EQ(AddNoiseGroup(*groups, "nown1", 'L', 'N', 203, 103, 121), 0u) << Messages();
    CTAcft jet = NewAirplane("jetx", "Test jet", "NOWN1", "9000");
    // Each field set here is read back through flight's readers below.
    jet.owner = 'G';
    jet.engineType = 'T';
    jet.engines = '4';
    jet.thrustRestoration = 'Y';
    jet.coefficientType = 'P';
    jet.Normalize(true);
    ASSERT_EQ(doc->AddRecord(nullptr, &jet, TRUE, FALSE), 0u) << Messages();
    // Groups, airplanes and the study are each saved to their own files before flight reads them.
    ASSERT_TRUE(groups->OnSaveDocument(nullptr));
    ASSERT_TRUE(doc->OnSaveDocument(nullptr));
    ASSERT_TRUE(StudyDoc()->OnSaveDocument(Study("study.apx").c_str()));

    using namespace apx::flight;
    // JETX is named to flight first, then the aircraft table is read, and then the noise groups
    // are read, which links the aircraft to NOWN1.
    ASSERT_TRUE(ReadForFlight([](Global& global, apx::flight::Study& s) {
        s.aircraft.emplace("JETX");
        readAircraft(global, s);
        readNoiseGroups(global, s);
        const Aircraft* read = s.aircraft.find("JETX");
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->read);
        EXPECT_EQ(read->ownerCategory, 'G');
        EXPECT_EQ(read->engineType, 'T');
        EXPECT_EQ(read->engineCount, 4);
        EXPECT_EQ(read->thrustRestoration, 'Y');
        EXPECT_EQ(read->thrustCoefficientType, 'P');
        EXPECT_EQ(read->staticThrust, 9000.0);
        ASSERT_NE(read->noiseGroup, nullptr);
        EXPECT_EQ(read->noiseGroup->key, "NOWN1");
        EXPECT_TRUE(read->noiseGroup->read);
        EXPECT_EQ(read->noiseGroup->thrustType, 'L');
        EXPECT_EQ(read->noiseGroup->modelType, 'N');
        // The spectral classes keep the order they were given in.
        ASSERT_NE(read->noiseGroup->spectralClasses[0], nullptr);
        EXPECT_EQ(read->noiseGroup->spectralClasses[0]->key, "203");
        EXPECT_EQ(read->noiseGroup->spectralClasses[1]->key, "103");
        EXPECT_EQ(read->noiseGroup->spectralClasses[2]->key, "121");
    }));

    // The same operations computed from the saved study as from the demo as it was.
    const fs::path pristine = app.CopyDemo("pristine");
    ASSERT_EQ(RunFlightO(pristine, pristine / "console.txt"), 0);
    ASSERT_EQ(RunFlightO(study_, study_ / "console.txt"), 0);
    const std::string before = Dump(pristine / "CASE1" / "ops_calc.dbf");
    // The reference must hold operations, so that equal dumps cannot be two empty tables.
    EXPECT_NE(before.find("JETLG1"), std::string::npos) << before;
    EXPECT_EQ(Dump(study_ / "CASE1" / "ops_calc.dbf"), before);
}

}  // namespace
}  // namespace aircrafttest
