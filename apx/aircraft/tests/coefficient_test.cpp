// The coefficient tables on a copy of the demo study: the jet form driven as a user drives
// it, the documents' layout checks and one-row rules, the cascades from the civil airplane
// document, and what flight reads of the saved tables.
#include <gtest/gtest.h>

#include <cstring>

#include "aircraft_test_support.h"
#include "apx/aircraft/coefficient_docs.h"
#include "apx/aircraft/coefficient_forms.h"
#include "apx/aircraft/flap_record.h"
#include "apx/aircraft/thrust_calculator.h"
#include "apx/aircraft/thrust_records.h"
#include "apx/app/doc_lists.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/res/ids.h"
#include "engines/flight/aircraft.h"
#include "engines/flight/global.h"
#include "engines/flight/profile_input.h"
#include "engines/flight/study.h"
#include "platform/qt/combobox.h"

namespace aircrafttest {
namespace {

using apx::aircraft::CTAcft;
using apx::aircraft::CTFlap;
using apx::aircraft::CTJetThrust;
using apx::aircraft::CTJetThrustGeneral;
using apx::core::testing::FieldSpec;

// These flags match what AddNoiseGroup and NewAirplane give records that are added as if a user
// typed them.
constexpr std::uint8_t kNewUser = apx::core::kRecordUserData | apx::core::kRecordNew;

struct Probe : CCmdUI {
    BOOL enabled = FALSE;
    void Enable(BOOL on) override { enabled = on; }
    void SetCheck(int) override {}
    void SetText(const char*) override {}
};

class Coefficients : public AircraftStudy {
protected:
    template <class Doc>
    Doc* Table(const char* file) {
        return dynamic_cast<Doc*>(apx::app::DocumentLists::Current()->OpenDocWithParents(Study(file).string()));
    }
    static bool AddEnabled(CView* form) {
        Probe probe;
        // The update message goes through the form's own command routing. If no handler calls
        // Enable, enabled stays FALSE, so "no handler" reads as disabled.
        form->OnCmdMsg(ID_EDIT_ADD_RECORD, CN_UPDATE_COMMAND_UI, &probe, nullptr);
        return probe.enabled != FALSE;
    }
    // A new user row of a thrust table for the airplane and setting.
    template <class Row>
    static std::unique_ptr<Row> SettingRow(const char* id, char setting) {
        auto row = std::make_unique<Row>(kNewUser, false);
        row->SetId(id);
        row->setting = setting;
        // Normalize runs after the key fields are set, so the row's stored key matches what Stored
        // and RowsOf search for.
        row->Normalize(true);
        return row;
    }
    static std::unique_ptr<CTJetThrust> JetRow(const char* id, char setting) {
        auto row = SettingRow<CTJetThrust>(id, setting);
        row->e = "1000";
        // Normalize runs a second time so the value of e just set is also put into the record's
        // stored form.
        row->Normalize(true);
        return row;
    }
    static std::unique_ptr<CTFlap> FlapRow(const char* id, char operation, const char* flap) {
        auto row = std::make_unique<CTFlap>(kNewUser, false);
        row->airplane = id;
        row->operation = operation;
        // Only the airplane and flap identifier make up the key. The operation is not part of it,
        // which is why the duplicate-key test below refuses an approach row that reuses a
        // departure flap identifier.
        row->SetFlapId(flap);
        row->Normalize(true);
        return row;
    }
    // A user jet airplane of the study.
    bool AddUserJet(const char* id, const char* noiseId = "NJLG1", const char* staticThrust = "9000") {
        CTAcft jet = NewAirplane(id, "Test jet", noiseId, staticThrust);
        CAcftDoc* airplanes = Airplanes();
        // AddRecord returns 0 when it accepts the record.
        return airplanes != nullptr && airplanes->AddRecord(nullptr, &jet, TRUE, FALSE) == 0;
    }
    int RowsOf(CStaticDoc& doc, const char* id) {
        std::vector<CStaticDoc::CDbfObj*> rows;
        // The identifier is padded to 12 characters and then followed by wildcards. Flap keys get
        // six, the width of the FLAP field; the other tables get one, for the setting character.
        // For example, "JETX" becomes "JETX", eight blanks and one wildcard.
        CString pattern = CString(id) + CString(' ', 12 - static_cast<int>(std::strlen(id)));
        pattern += CString(apx::core::kKeyWildcard, doc.IsKindOf(RUNTIME_CLASS(CFlapDoc)) ? 6 : 1);
        // The count comes from the rows found, not from FindRecords' return value.
        doc.FindRecords(pattern, rows);
        return static_cast<int>(rows.size());
    }
    void ExpectLayoutRefused(const std::string& file, const std::vector<FieldSpec>& fields, const std::string& message,
                             UINT command) {
        // The bad table has to be in the copy before Start, so that the application meets it when
        // the command opens it.
        CopyStudy();
        apx::core::testing::TableSpec spec;
        spec.fields = fields;
        // The table has only the given header and no records, so the field layout alone decides
        // whether it is refused.
        apx::core::testing::WriteFile(Study(file), apx::core::testing::MakeTable(spec));
        Start();
        // The command's result is not checked. The message recorded under "File read error" is
        // what the test judges.
        fwtest::SendCommand(command);
        EXPECT_TRUE(SawMessageUnder(message, "File read error")) << Messages();
    }
};

TEST_F(Coefficients, JetFormSavesNumberTextsAsTypedAndLimitsTheRows) {
    StartStudy();
    ASSERT_TRUE(fwtest::SendCommand(ID_CIVIL_JET_COEFFICIENTS));
    auto* doc = Table<CJetThrustDoc>("thr_jet.dbf");
    ASSERT_NE(doc, nullptr);
    auto* form = dynamic_cast<CJetThrustForm*>(doc->GetViewOfClass(RUNTIME_CLASS(CJetThrustForm)));
    ASSERT_NE(form, nullptr);
    // Picking the airplane decides the key that the row added next gets.
    fwtest::Select(form, 615, "JETSM1      ");
    ASSERT_EQ(form->SelectedAirplane(), CString("JETSM1      "));
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    fwtest::Type(form, 549, "123");
    fwtest::Type(form, 550, "-1.5");
    fwtest::Type(form, 551, "0.0000012345");
    fwtest::Type(form, 552, "0");
    fwtest::Type(form, 553, "-2");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    // The key is the padded airplane identifier followed by the setting. The first row added for
    // JETSM1 was stored with setting N.
    auto stored = Stored<CTJetThrust>(*doc, "JETSM1      N");
    ASSERT_NE(stored, nullptr) << Messages();
    // The typed "123" is stored as eight characters, right-aligned with one decimal.
    EXPECT_STREQ(stored->e, "   123.0");
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "jet_thrust_form").isEmpty());

    // E below its minimum is refused when committed.
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    fwtest::Type(form, 549, "-1");
    for (int id : {550, 551, 552, 553}) fwtest::Type(form, id, "0");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    // The refusal happens at commit, not while typing. No row is stored under the key the second
    // row would have taken.
    EXPECT_TRUE(SawMessage("The numeric value of")) << Messages();
    EXPECT_EQ(Stored<CTJetThrust>(*doc, "JETSM1      H"), nullptr);
    // Reverting throws away the refused row, so the save below writes only the accepted one.
    fwtest::SendCommand(ID_EDIT_REVERT_RECORD);

    // A null path saves the document to its own file, which Dump then reads.
    ASSERT_TRUE(doc->OnSaveDocument(nullptr));
    const std::string dump = Dump(Study("thr_jet.dbf"));
    // The dump shows each field trimmed: E rewritten to one decimal, Ga, Gb and H as typed.
    EXPECT_NE(dump.find("JETSM1|N|123.0|-1.50000|0.0000012345|0|-2\n"), std::string::npos) << dump;

    // Seven rows listed still offer Add Record; eight do not.
    for (char setting : {'H', 'Q', 'S'}) ASSERT_EQ(doc->AddRecord(nullptr, JetRow("JETSM1", setting).get(), TRUE, FALSE), 0u);
    // Rows added straight into the document show up in the form only once the list is refilled.
    // Below, the list is refilled by choosing another airplane and then JETSM1 again.
    EXPECT_TRUE(AddEnabled(form));
    ASSERT_EQ(doc->AddRecord(nullptr, JetRow("JETSM1", 'B').get(), TRUE, FALSE), 0u);
    // Switching away and back refills the list of JETSM1's rows, so the Add Record state reflects
    // the row just added.
    fwtest::Select(form, 615, "JETLG1      ");
    fwtest::Select(form, 615, "JETSM1      ");
    EXPECT_FALSE(AddEnabled(form));
}

TEST_F(Coefficients, GeneralRowsAreOnePerAirplane) {
    StartStudy();
    ASSERT_TRUE(AddUserJet("JETX"));
    ASSERT_TRUE(fwtest::SendCommand(ID_CIVIL_GENERAL_COEFFICIENTS));
    auto* doc = Table<CJetThrustGeneralDoc>("thr_gnrl.dbf");
    ASSERT_NE(doc, nullptr);
    CView* form = doc->GetViewOfClass(RUNTIME_CLASS(CJetThrustGeneralForm));
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "general_thrust_form").isEmpty());
    // Control 549 is read-only while JETLG1's standard row is shown.
    EXPECT_FALSE(form->GetDlgItem(549)->IsWindowEnabled()) << "the standard row of JETLG1 is shown read-only";
    EXPECT_FALSE(form->GetDlgItem(613)->IsWindowEnabled());
    const auto row = [](const char* id, char type, const char* e) {
        auto general = SettingRow<CTJetThrustGeneral>(id, type);
        general->e = e;
        general->Normalize(true);
        return general;
    };
    ASSERT_EQ(doc->AddRecord(nullptr, row("JETX", 'E', "-1").get(), TRUE, FALSE), 0u) << Messages();
    // "-1" is stored as nine characters, right-aligned with one decimal.
    EXPECT_STREQ(Stored<CTJetThrustGeneral>(*doc, "JETX        E")->e, "     -1.0");
    // The second row differs only in its setting and is still refused as a duplicate, so each
    // airplane can have only one general row.
    EXPECT_EQ(doc->AddRecord(nullptr, row("JETX", 'N', "0").get(), TRUE, FALSE), IDS_DUPLICATE_KEY);
    // The standard EPR row of JETLG1 keeps out an N1 row.
    EXPECT_EQ(doc->AddRecord(nullptr, row("JETLG1", 'N', "0").get(), TRUE, FALSE), IDS_DUPLICATE_KEY);
    EXPECT_FALSE(AddEnabled(form)) << "the listed airplane has its general row";
}

TEST_F(Coefficients, FlapIdentifiersAreOncePerAirplane) {
    StartStudy();
    ASSERT_TRUE(fwtest::SendCommand(ID_CIVIL_FLAP_COEFFICIENTS));
    auto* doc = Table<CFlapDoc>("flaps.dbf");
    ASSERT_NE(doc, nullptr);
    CView* form = doc->GetViewOfClass(RUNTIME_CLASS(CFlapForm));
    ASSERT_NE(form, nullptr);
    auto departure = FlapRow("JETSM1", 'D', "F15");
    departure->r = ".5";
    ASSERT_EQ(doc->AddRecord(nullptr, departure.get(), TRUE, FALSE), 0u) << Messages();
    // ".5" is stored with six decimals, as "0.500000".
    EXPECT_STREQ(Stored<CTFlap>(*doc, "JETSM1      F15   ")->r, "0.500000");
    auto approach = FlapRow("JETSM1", 'A', "F15");
    EXPECT_EQ(doc->AddRecord(nullptr, approach.get(), TRUE, FALSE), IDS_DUPLICATE_KEY);
    auto steep = FlapRow("JETSM1", 'A', "F20");
    steep->r = "10";
    // The value 10 is above the flap coefficient's maximum, so this row is refused on its value,
    // not on its key.
    EXPECT_EQ(doc->AddRecord(nullptr, steep.get(), TRUE, FALSE), IDS_VALUE_ABOVE_MAXIMUM);
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "flap_form").isEmpty());
    ASSERT_TRUE(fwtest::SendCommand(ID_CIVIL_PROP_COEFFICIENTS));
    auto* props = Table<CPropThrustDoc>("thr_prop.dbf");
    ASSERT_NE(props, nullptr);
    // An airplane is selected before the screenshot so the propeller form shows a row.
    fwtest::Select(props->GetViewOfClass(RUNTIME_CLASS(CPropThrustForm)), 616, "TPROP1      ");
    EXPECT_FALSE(fwtest::SavePng(*props->GetViewOfClass(RUNTIME_CLASS(CPropThrustForm))->GetParentFrame(),
                                 "prop_thrust_form")
                     .isEmpty());
}

TEST_F(Coefficients, WrongLayoutsAreRefused) {
    // Compared with the table the application expects, this layout has an extra fifth field, X.
    ExpectLayoutRefused("thr_prop.dbf",
                        {{"ACFT", 'C', 12}, {"T", 'C', 1}, {"EFF", 'N', 4, 2}, {"POWER", 'N', 6, 1}, {"X", 'C', 1}},
                        "Incorrect file format for this database.", ID_CIVIL_PROP_COEFFICIENTS);
}

TEST_F(Coefficients, AFlapCoefficientOfFiveDecimalsIsNamed) {
    // Apart from their names, the only difference among the three numeric fields is that COEFF_R
    // has 5 decimals while the others have 6. The message names that field.
    ExpectLayoutRefused("flaps.dbf",
                        {{"ACFT", 'C', 12}, {"OP", 'C', 1}, {"FLAP", 'C', 6}, {"COEFF_R", 'N', 8, 5},
                         {"COEFF_CD", 'N', 8, 6}, {"COEFF_B", 'N', 8, 6}},
                        "Incorrect data type for field COEFF_R.", ID_CIVIL_FLAP_COEFFICIENTS);
}

TEST_F(Coefficients, RowsFollowTheirAirplane) {
    StartStudy();
    CAcftDoc* airplanes = Airplanes();
    ASSERT_NE(airplanes, nullptr);
    auto* jets = Table<CJetThrustDoc>("thr_jet.dbf");
    auto* general = Table<CJetThrustGeneralDoc>("thr_gnrl.dbf");
    auto* props = Table<CPropThrustDoc>("thr_prop.dbf");
    auto* flaps = Table<CFlapDoc>("flaps.dbf");
    // All four tables are opened before the airplane changes, so every cascade below can be seen
    // in a document that is already open.
    ASSERT_TRUE(jets && general && props && flaps);
    // A user jet with a row in each of its tables.
    ASSERT_TRUE(AddUserJet("JETX")) << Messages();
    ASSERT_EQ(jets->AddRecord(nullptr, JetRow("JETX", 'T').get(), TRUE, FALSE), 0u) << Messages();
    auto epr = SettingRow<CTJetThrustGeneral>("JETX", 'E');
    ASSERT_EQ(general->AddRecord(nullptr, epr.get(), TRUE, FALSE), 0u) << Messages();
    ASSERT_EQ(flaps->AddRecord(nullptr, FlapRow("JETX", 'D', "T-05").get(), TRUE, FALSE), 0u) << Messages();

    // A new identifier re-keys every row.
    auto renamed = Stored<CTAcft>(*airplanes, "JETX");
    ASSERT_NE(renamed, nullptr);
    renamed->SetId("JETY");
    renamed->Normalize(true);
    // Updating the airplane record alone is expected to re-key its rows in the jet, general and
    // flap documents.
    ASSERT_EQ(airplanes->UpdateRecord(nullptr, renamed.get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_EQ(RowsOf(*jets, "JETX") + RowsOf(*general, "JETX") + RowsOf(*flaps, "JETX"), 0);
    EXPECT_EQ(RowsOf(*jets, "JETY"), 1);
    EXPECT_EQ(RowsOf(*general, "JETY"), 1);
    EXPECT_EQ(RowsOf(*flaps, "JETY"), 1);

    // Turned propeller: the jet and general rows go, the flaps stay.
    auto changed = Stored<CTAcft>(*airplanes, "JETY");
    // Changing only the coefficient type to 'P' removes the jet and general rows. The flap rows
    // stay.
    changed->coefficientType = 'P';
    ASSERT_EQ(airplanes->UpdateRecord(nullptr, changed.get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_EQ(RowsOf(*jets, "JETY") + RowsOf(*general, "JETY"), 0);
    EXPECT_EQ(RowsOf(*flaps, "JETY"), 1);

    // Deleted: nothing of it is left.
    auto prop = SettingRow<apx::aircraft::CTPropThrust>("JETY", 'T');
    // A propeller row is added first, so the delete also has to remove rows from the propeller
    // table.
    ASSERT_EQ(props->AddRecord(nullptr, prop.get(), TRUE, FALSE), 0u) << Messages();
    auto gone = Stored<CTAcft>(*airplanes, "JETY");
    std::vector<apx::core::CTDbfObj*> records{gone.get()};
    ASSERT_EQ(airplanes->DeleteRecords(nullptr, records, TRUE, FALSE), 0u) << Messages();
    EXPECT_EQ(RowsOf(*props, "JETY") + RowsOf(*flaps, "JETY") + RowsOf(*jets, "JETY") + RowsOf(*general, "JETY"), 0);
}

TEST_F(Coefficients, APastedAirplaneTakesCopiesOfItsRows) {
    StartStudy();
    ASSERT_TRUE(AddUserJet("JETX")) << Messages();
    {
        auto* jets = Table<CJetThrustDoc>("thr_jet.dbf");
        auto* general = Table<CJetThrustGeneralDoc>("thr_gnrl.dbf");
        auto* flaps = Table<CFlapDoc>("flaps.dbf");
        ASSERT_TRUE(jets && general && flaps);
        auto climb = JetRow("JETX", 'C');
        climb->ga = "0.0000012345";
        ASSERT_EQ(jets->AddRecord(nullptr, JetRow("JETX", 'T').get(), TRUE, FALSE), 0u) << Messages();
        ASSERT_EQ(jets->AddRecord(nullptr, climb.get(), TRUE, FALSE), 0u) << Messages();
        auto n1 = SettingRow<CTJetThrustGeneral>("JETX", 'N');
        n1->k1 = "0.25";
        n1->k2 = "-0.001";
        n1->Normalize(true);
        ASSERT_EQ(general->AddRecord(nullptr, n1.get(), TRUE, FALSE), 0u) << Messages();
        auto flap = FlapRow("JETX", 'A', "D-30");
        flap->r = ".5";
        ASSERT_EQ(flaps->AddRecord(nullptr, flap.get(), TRUE, FALSE), 0u) << Messages();
        // Closed, so that the paste has to open them.
        for (CStaticDoc* doc : std::initializer_list<CStaticDoc*>{jets, general, flaps})
            apx::app::DocumentLists::Current()->CloseDocWithDependants(doc);
    }

    ASSERT_EQ(CopyAs(*Airplanes(), nullptr, "JETX", "JETZ"), 0u) << Messages();
    auto* jets = Table<CJetThrustDoc>("thr_jet.dbf");
    auto* general = Table<CJetThrustGeneralDoc>("thr_gnrl.dbf");
    auto* flaps = Table<CFlapDoc>("flaps.dbf");
    ASSERT_TRUE(jets && general && flaps);
    EXPECT_EQ(RowsOf(*jets, "JETZ"), 2);
    EXPECT_EQ(RowsOf(*jets, "JETX"), 2) << "the source keeps its rows";
    auto climb = Stored<CTJetThrust>(*jets, "JETZ        C");
    ASSERT_NE(climb, nullptr);
    // The copied text keeps its full stored width, leading blanks included, so it is compared
    // through str() rather than as a trimmed number.
    EXPECT_EQ(climb->ga.str(), "        0.0000012345");
    auto n1 = Stored<CTJetThrustGeneral>(*general, "JETZ        N");
    ASSERT_NE(n1, nullptr);
    EXPECT_EQ(n1->k1.str(), "        0.25");
    EXPECT_EQ(n1->k2.str(), "      -0.001");
    auto flap = Stored<CTFlap>(*flaps, "JETZ        D-30  ");
    ASSERT_NE(flap, nullptr);
    EXPECT_EQ(flap->operation, 'A');
    EXPECT_EQ(flap->r.str(), "0.500000");
    // The copied flap row carries the user-data flag.
    EXPECT_TRUE(flap->GetFlags() & apx::core::kRecordUserData);
    // The pasted airplane is also added to the study's civil list.
    EXPECT_NE(StudyDoc()->IsAircraftInStudy("JETZ        ", apx::app::kListCivil), 0);

    // The standard turboprop (two propeller rows, four flap rows in the system data): its
    // copy takes those and has no jet rows.
    auto* props = Table<CPropThrustDoc>("thr_prop.dbf");
    ASSERT_NE(props, nullptr);
    ASSERT_EQ(CopyAs(*Airplanes(), nullptr, "TPROP1", "TPROPZ"), 0u) << Messages();
    EXPECT_EQ(RowsOf(*props, "TPROPZ"), 2);
    // The copy takes all six standard rows of TPROP1 (two propeller, four flap) and no jet or
    // general rows.
    EXPECT_EQ(RowsOf(*flaps, "TPROPZ"), 4);
    EXPECT_EQ(RowsOf(*jets, "TPROPZ") + RowsOf(*general, "TPROPZ"), 0);
}

}  // namespace
}  // namespace aircrafttest

namespace aircrafttest {
namespace {

// The calculator on the demo study, with a user jet of the worked example's coefficients.
class Calculator : public Coefficients {
protected:
    // CalculatorState is shared and outlives a view, so each test starts from a default State.
    // Without this reset, a test would inherit the ISA choice and values left by the test before
    // it.
    void SetUp() override { CThrustCalculator::CalculatorState() = CThrustCalculator::State{}; }
    // A user jet of the worked example's coefficients, its noise identifier and static thrust
    // as given, chosen in the calculator.
    CThrustCalculator* Open(const char* id = "JETX", const char* noiseId = "NJLG1", const char* staticThrust = "9000") {
        // The coefficients of the worked example. The tests below expect them to give 8100 lb at
        // 160 kt, power setting 1 and 59 degrees.
        CTJetThrustGeneral row(kNewUser, false);
        row.SetId(id);
        row.setting = 'E';
        row.e = "10000";
        row.f = "-10";
        row.ga = "0.5";
        row.gb = "0";
        row.h = "-20";
        row.k1 = "0";
        row.k2 = "0";
        row.Normalize(true);
        auto* general = Table<CJetThrustGeneralDoc>("thr_gnrl.dbf");
        // The airplane and its general row must both exist before the calculator opens, so that it
        // can offer the airplane.
        if (general == nullptr || !AddUserJet(id, noiseId, staticThrust) ||
            general->AddRecord(nullptr, &row, TRUE, FALSE) != 0)
            return nullptr;
        if (!fwtest::SendCommand(ID_VIEW_THRUST_CALCULATOR)) return nullptr;
        // The calculator is found as a view of the general document.
        auto* view = dynamic_cast<CThrustCalculator*>(general->GetViewOfClass(RUNTIME_CLASS(CThrustCalculator)));
        // The combo is matched by the 12-character padded identifier.
        if (view != nullptr) fwtest::Select(view, 615, (CString(id) + CString(' ', 12 - CString(id).GetLength())).GetString());
        return view;
    }
    void Enter(CThrustCalculator* view, const char* speed, const char* altitude, const char* power) {
        fwtest::Type(view, 559, speed);
        fwtest::Type(view, 560, altitude);
        fwtest::Type(view, 564, power);
    }
    // This hides the inherited Text, which returns CString, and returns std::string instead so
    // EXPECT_EQ can compare it with string literals.
    static std::string Text(CWnd* view, int id) {
        CString text;
        view->GetDlgItemText(id, text);
        return text.str();
    }
};

TEST_F(Calculator, TheWorkedExampleWithAndWithoutIsa) {
    StartStudy();
    StudyDoc()->GetHeader().elevation = 0.0f;
    CThrustCalculator* view = Open();
    ASSERT_NE(view, nullptr) << Messages();
    EXPECT_EQ(Text(view, 624), "Speed TAS (kt)");
    EXPECT_EQ(Text(view, 621), "EPR");
    // After the reset in SetUp, this first click turns ISA off, as the assertion that follows
    // confirms.
    fwtest::Click(view, 667);  // ISA off
    ASSERT_FALSE(CThrustCalculator::CalculatorState().isa);
    Enter(view, "160", "0", "1");
    fwtest::Type(view, 561, "59");
    fwtest::Click(view, 774);
    EXPECT_EQ(Text(view, 562), "  8100 lb") << Messages();
    EXPECT_FALSE(view->GetDlgItem(563)->IsWindowVisible()) << "JETX's noise data is in pounds";

    // The demo airport lies at 1500 ft: ISA gives 59 - 5.349 there.
    StudyDoc()->GetHeader().elevation = 1500.0f;
    fwtest::Click(view, 667);
    EXPECT_EQ(Text(view, 561), "53.7");
    fwtest::Click(view, 774);
    EXPECT_EQ(Text(view, 562), "  8944 lb") << Messages();
    // Shown again, the power setting has its format's two decimals and calculates the same.
    view->ShowRecord(nullptr);
    EXPECT_EQ(Text(view, 564), "1.00");
    fwtest::Click(view, 774);
    EXPECT_EQ(Text(view, 562), "  8944 lb") << Messages();
    EXPECT_FALSE(fwtest::SavePng(*view->GetParentFrame(), "thrust_calculator").isEmpty());

    // An EPR with decimals is shown and read back with them.
    fwtest::Type(view, 564, "1.35");
    fwtest::Click(view, 774);
    view->ShowRecord(nullptr);
    EXPECT_EQ(Text(view, 564), "1.35");

    // 700 kt is outside the speed box's range, so the calculation is refused with a message.
    fwtest::Type(view, 559, "700");
    fwtest::Click(view, 774);
    EXPECT_TRUE(SawMessage("The numeric value of Speed TAS (kt).")) << Messages();
}

TEST_F(Calculator, NoiseInPercentShowsThePercentageOfStaticThrustAndWithoutOneOnlyItsUnit) {
    struct Case {
        const char* jet;
        std::int32_t staticThrust;
        const char* shown;
    } const cases[] = {
        {"JETP", 9000, " 90.0 %"},  // 8100 lb of 9000
        {"JETZ", 0, " %"},          // infinite: outside 0.1 to 500.0
    };
    StartStudy();
    StudyDoc()->GetHeader().elevation = 0.0f;
    // CalculatorState stays the same across the cases, so the loop turns ISA off only when it is
    // on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jet);
        CThrustCalculator* view = Open(c.jet, "NJSM1");  // NJSM1's thrusts are in percent
        ASSERT_NE(view, nullptr) << Messages();
        // An edit may not take the static thrust to 0, but standard data read unchecked may hold it.
        const CString id = CString(c.jet) + CString(' ', 12 - CString(c.jet).GetLength());
        // The record is changed in place, skipping the edit checks that would refuse a static
        // thrust of 0.
        auto* stored =
            const_cast<apx::aircraft::CAcft*>(dynamic_cast<const apx::aircraft::CAcft*>(Airplanes()->FindRecord(id)));
        ASSERT_NE(stored, nullptr);
        stored->staticThrust = c.staticThrust;
        if (CThrustCalculator::CalculatorState().isa) fwtest::Click(view, 667);
        Enter(view, "160", "0", "1");
        fwtest::Type(view, 561, "59");
        fwtest::Click(view, 774);
        EXPECT_EQ(Text(view, 562), "  8100 lb") << Messages();
        // For JETP, 8100 / 9000 = 90.0 %. For JETZ, the static thrust of 0 makes the ratio
        // infinite, outside 0.1 to 500.0, so only the unit is shown.
        EXPECT_EQ(Text(view, 563), c.shown);
        EXPECT_TRUE(view->GetDlgItem(563)->IsWindowVisible());
    }
}

TEST_F(Calculator, TheGeneralFormIsNotTheCalculatorAndClosesWithIt) {
    StartStudy();
    CThrustCalculator* calculator = Open();
    ASSERT_NE(calculator, nullptr) << Messages();
    CDocument* general = calculator->GetDocument();
    // This counts only views whose class is exactly cls. A calculator therefore does not count as
    // a general form, even though it derives from one.
    const auto viewsOf = [general](const CRuntimeClass* cls) {
        int n = 0;
        for (POSITION pos = general->GetFirstViewPosition(); pos != nullptr;)
            n += general->GetNextView(pos)->GetRuntimeClass() == cls ? 1 : 0;
        return n;
    };
    // The calculator derives from the general form, yet the menu opens a form of its own.
    ASSERT_TRUE(fwtest::SendCommand(ID_CIVIL_GENERAL_COEFFICIENTS));
    EXPECT_EQ(viewsOf(RUNTIME_CLASS(CJetThrustGeneralForm)), 1);
    ASSERT_TRUE(fwtest::SendCommand(ID_VIEW_THRUST_CALCULATOR));
    EXPECT_EQ(viewsOf(RUNTIME_CLASS(CThrustCalculator)), 1) << "the open calculator is activated";

    // Its last window closes the general table; the jet table stays open without one.
    apx::app::DocumentLists& lists = *apx::app::DocumentLists::Current();
    std::vector<CFrameWnd*> frames;
    for (POSITION at = general->GetFirstViewPosition(); at != nullptr;)
        frames.push_back(general->GetNextView(at)->GetParentFrame());
    ASSERT_EQ(frames.size(), 2u);
    // Closing both frames leaves no view on the general document, and it leaves the study list.
    for (CFrameWnd* frame : frames) frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(lists.FindOpenDocument(RUNTIME_CLASS(CJetThrustGeneralDoc), apx::app::kListStudy), nullptr);
    ASSERT_TRUE(fwtest::SendCommand(ID_CIVIL_JET_COEFFICIENTS));
    CDocument* jets = lists.FindOpenDocument(RUNTIME_CLASS(CJetThrustDoc), apx::app::kListStudy);
    ASSERT_NE(jets, nullptr);
    POSITION pos = jets->GetFirstViewPosition();
    ASSERT_NE(pos, nullptr);
    jets->GetNextView(pos)->GetParentFrame()->SendMessage(WM_CLOSE);
    // The jet document stays listed as open after its last view closes.
    EXPECT_EQ(jets->GetFirstViewPosition(), nullptr);
    EXPECT_EQ(lists.FindOpenDocument(RUNTIME_CLASS(CJetThrustDoc), apx::app::kListStudy), jets);
}

TEST_F(Calculator, FarAboveTheCapIsaStillFollowsTheLapse) {
    StartStudy();
    CThrustCalculator* view = Open();
    ASSERT_NE(view, nullptr) << Messages();
    Enter(view, "160", "30000", "1");
    fwtest::Click(view, 774);
    // 59 - 0.003566 x 31500 = -53.3: not the box's lower limit of -30.
    EXPECT_NEAR(CThrustCalculator::CalculatorState().temperature, -53.3f, 1e-4) << Messages();
}

TEST_F(Calculator, AMetricStudyEntersCelsius) {
    StartStudy();
    StudyDoc()->GetHeader().units = 1;
    CThrustCalculator* view = Open();
    ASSERT_NE(view, nullptr) << Messages();
    EXPECT_EQ(Text(view, 624), "Speed TAS (km/h)");
    EXPECT_EQ(Text(view, 618), "Altitude AFE (m)");
    EXPECT_EQ(Text(view, 619), "Temperature (C)");
    fwtest::Click(view, 667);
    Enter(view, "100", "0", "1");
    fwtest::Type(view, 561, "15");
    fwtest::Click(view, 774);
    // The 15 entered in Celsius is kept in Fahrenheit: 15 x 9 / 5 + 32 = 59.
    EXPECT_NEAR(CThrustCalculator::CalculatorState().temperature, 59.0f, 1e-4) << Messages();
}

}  // namespace
}  // namespace aircrafttest

namespace aircrafttest {
namespace {

// flight's own readers on the rows apx saved.
TEST_F(Coefficients, FlightReadsTheSavedRowsWithTheValuesTyped) {
    StartStudy();
    ASSERT_TRUE(AddUserJet("JETX")) << Messages();
    CTAcft prop = NewAirplane("PROPX", "Test turboprop", "NJLG1", "5000");
    prop.engineType = 'T';
    prop.coefficientType = 'P';
    prop.Normalize(true);
    // The propeller airplane has coefficient type 'P', so its row belongs in thr_prop.dbf rather
    // than the jet table.
    ASSERT_EQ(Airplanes()->AddRecord(nullptr, &prop, TRUE, FALSE), 0u) << Messages();
    auto* jets = Table<CJetThrustDoc>("thr_jet.dbf");
    auto* props = Table<CPropThrustDoc>("thr_prop.dbf");
    auto* flaps = Table<CFlapDoc>("flaps.dbf");
    ASSERT_TRUE(jets && props && flaps);
    auto jet = JetRow("JETX", 'T');
    jet->f = "-1.5";
    jet->ga = "0.0000012345";
    jet->h = "-2.25";
    ASSERT_EQ(jets->AddRecord(nullptr, jet.get(), TRUE, FALSE), 0u) << Messages();
    auto climb = SettingRow<apx::aircraft::CTPropThrust>("PROPX", 'C');
    climb->efficiency = ".85";
    climb->power = "2100";
    climb->Normalize(true);
    ASSERT_EQ(props->AddRecord(nullptr, climb.get(), TRUE, FALSE), 0u) << Messages();
    auto flap = FlapRow("JETX", 'D', "T-05");
    flap->r = ".5";
    flap->cd = "0.29";
    flap->b = "0.0055";
    ASSERT_EQ(flaps->AddRecord(nullptr, flap.get(), TRUE, FALSE), 0u) << Messages();
    // Saving writes the records to the study's files, which are what flight's readers below read.
    for (CStaticDoc* doc : std::initializer_list<CStaticDoc*>{Airplanes(), jets, props, flaps})
        ASSERT_TRUE(doc->OnSaveDocument(nullptr));

    using namespace apx::flight;
    ASSERT_TRUE(ReadForFlight([](Global& global, apx::flight::Study& s) {
        // The aircraft and coefficient entries are created before the readers run. The readers
        // fill in these entries, and each entry's read flag shows whether a row reached it.
        Aircraft& jetx = s.aircraft.emplace("JETX");
        jetx.thrustCoefficientType = 'J';
        ThrustCoefficients& takeoff = ThrustCoefficients::create(jetx, "J-T", 'J', 'T');
        FlapCoefficients& flaps05 = FlapCoefficients::create(jetx, "T-05");
        Aircraft& propx = s.aircraft.emplace("PROPX");
        propx.thrustCoefficientType = 'P';
        ThrustCoefficients& propClimb = ThrustCoefficients::create(propx, "P-C", 'P', 'C');
        ::testing::internal::CaptureStdout();
        const bool read = readFlapCoefficients(global, s) && readJetThrustCoefficients(global, s) &&
                          readPropThrustCoefficients(global, s);
        ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(read);
        EXPECT_TRUE(takeoff.read);
        EXPECT_EQ(takeoff.e, 1000.0);
        EXPECT_EQ(takeoff.f, -1.5);
        EXPECT_EQ(takeoff.ga, 0.0000012345);
        EXPECT_EQ(takeoff.h, -2.25);
        EXPECT_TRUE(flaps05.read);
        EXPECT_EQ(flaps05.operation, 'D');
        // The flap row's r, cd and b values arrive here as dragOverLift, speedCoefficient and
        // groundRoll, with the values that were typed.
        EXPECT_EQ(flaps05.dragOverLift, 0.5);
        EXPECT_EQ(flaps05.speedCoefficient, 0.29);
        EXPECT_EQ(flaps05.groundRoll, 0.0055);
        EXPECT_TRUE(propClimb.read);
        EXPECT_EQ(propClimb.efficiency, 0.85);
        EXPECT_EQ(propClimb.netPower, 2100.0);
    }));
}

}  // namespace
}  // namespace aircrafttest
