// The run-ups of a case: rows checked in the thrust unit of their airplane's noise
// identifier, the civil and military documents over the demo study's tables, and the forms
// driven offscreen, with what flight computes from a saved table.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "apx/aircraft/mil_acft_doc.h"
#include "apx/aircraft/mil_acft_record.h"
#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/app/doc_lists.h"
#include "apx/app/study/study_header.h"
#include "apx/app/testing/app_driver.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/core/values/apx_map.h"
#include "apx/operations/runup_doc.h"
#include "apx/operations/runup_form.h"
#include "apx/operations/runup_record.h"
#include "apx/operations/tests/ops_study.h"
#include "apx/res/ids.h"
#include "engines/common/start_token.h"
#include "platform/base/process.h"
#include "platform/qt/combobox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/frame.h"
#include "platform/qt/listbox.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;
using apx::operations::CRunUpOp;
using apx::operations::CTMilRunUpOp;
using apx::operations::CTRunUpOp;
// Wildcard character for key patterns. The pattern row below shows that it fills all 12 aircraft
// positions of an index key, even when the aircraft is empty.
constexpr char kAny = apx::core::kKeyWildcard;

// RunUp builds a user row with run-up id R1 and calls Normalize before the thrust is set. The
// thrust text therefore reaches Validate exactly as given, and Validate alone checks it and
// rewrites it.
template <class Row>
Row RunUp(const char* aircraft, char code, const char* thrust) {
    Row row(apx::core::kRecordUserData, true);
    row.aircraft = aircraft;
    row.SetRunupId("R1");
    row.thrustCode = code;
    row.Normalize(true);
    row.thrust = thrust;
    return row;
}

TEST(RunupRows, ACivilThrustIsCheckedInItsTypesUnitAndStoredInTheOtherForm) {
    struct Case {
        char code;
        const char* thrust;
        bool loading;
        int id;
        const char* stored;
    };
    // L is pounds and takes whole numbers from 1 to 999999; P is percent and takes 0.1 to 500.0; X
    // is other. So "150.5" in pounds is a format error, "150.00" passes, and a passing value is
    // stored right-aligned in 9 characters with two decimals, for example "   150.00".
    const Case cases[] = {
        {'L', "150.5", false, IDS_VALUE_BAD_FORMAT, nullptr}, {'L', "150.00", false, 0, "   150.00"},
        {'X', "150.5", false, 0, "   150.50"},  {'X', "0", false, 0, "     0.00"},
        {'L', "0", false, IDS_VALUE_BELOW_MINIMUM, nullptr},      {'P', "0", false, IDS_VALUE_BELOW_MINIMUM, nullptr},
        {'P', "50.5", false, 0, "    50.50"},   {'P', "500.1", false, IDS_VALUE_ABOVE_MAXIMUM, nullptr},
        // A row read from the table is only brought to the stored form.
        {'L', "150.5", true, 0, "   150.50"},
    };
    // The name labels each failure with its code and thrust.
    for (const Case& c : cases) {
        CTRunUpOp row = RunUp<CTRunUpOp>("JETLG1", c.code, c.thrust);
        int field = 0;
        const std::string name = std::string(1, c.code) + " " + c.thrust;
        EXPECT_EQ(row.Validate(c.loading, &field), c.id) << name;
        // The field is checked only on failure; on success it is never compared.
        if (c.id != 0) {
            EXPECT_EQ(field, apx::operations::kRunupThrustField) << name;
        }
        // A null stored value marks a refused case whose thrust text is not compared.
        if (c.stored != nullptr) {
            EXPECT_EQ(row.thrust, c.stored) << name;
        }
    }
}

TEST(RunupRows, EveryMilitaryThrustTypeTakesOneFormat) {
    struct Case {
        const char* thrust;
        int id;
    };
    // For every military code, 95.5 passes and is stored as "    95.50", -1 is below the minimum
    // and 1000000 above the maximum.
    const Case cases[] = {{"95.5", 0}, {"-1", IDS_VALUE_BELOW_MINIMUM}, {"1000000", IDS_VALUE_ABOVE_MAXIMUM}};
    // EPR, %N1, LBS and other.
    for (char code : {'E', 'O', 'B', 'X'}) {
        for (const Case& c : cases) {
            CTMilRunUpOp row = RunUp<CTMilRunUpOp>("MILJET1", code, c.thrust);
            int field = 0;
            EXPECT_EQ(row.Validate(false, &field), c.id) << code << " " << c.thrust;
            if (c.id == 0) {
                EXPECT_EQ(row.thrust, "    95.50");
            } else {
                EXPECT_EQ(field, apx::operations::kRunupThrustField);
            }
        }
    }
    // Field 6 is THRUST in the table layout. The military range text names one range and no unit.
    EXPECT_EQ(CTMilRunUpOp(apx::core::kRecordUserData, true).GetRangeText(6), "     0.00  and  999999.00");
}

TEST(RunupRows, RangesKeysAndTheIdentifierChecks) {
    const CTRunUpOp civil(apx::core::kRecordUserData, true);
    // The civil thrust range names both units. Field 3, X_COORD, has a plain range of its own.
    EXPECT_EQ(civil.GetRangeText(6), "     1  and  999999 for Pounds \nand   0.1  and  500.0 for Percent");
    EXPECT_EQ(civil.GetRangeText(3), "-999.0000  and   999.0000");

    // Normalize pads the aircraft to 12 and the id to 8, so the index key and the full key are the
    // same 20 characters.
    CTRunUpOp row = RunUp<CTRunUpOp>("B737", 'X', "1");
    CString key;
    row.GetIndexKey(key);
    EXPECT_EQ(key, "B737        R1      ");
    row.GetKey(key);
    EXPECT_EQ(key, "B737        R1      ");
    // A row made with the wildcard takes it as its fill; the emptied aircraft still gives 12
    // wildcards in the index key.
    CTRunUpOp pattern(kAny);
    pattern.aircraft.Empty();
    pattern.GetIndexKey(key);
    EXPECT_EQ(key.Left(12), CString(kAny, 12));

    // The id "XX" is refused on field 2, RUNUP_ID.
    CTRunUpOp placeholder = RunUp<CTRunUpOp>("B737", 'X', "1");
    placeholder.SetRunupId("XX");
    int field = 0;
    EXPECT_EQ(placeholder.Validate(false, &field), IDS_VALUE_INVALID);
    EXPECT_EQ(field, 2);
    // Assigning "B737" after Normalize leaves it unpadded, and Validate refuses its length on
    // field 1. The same aircraft passed above only because Normalize padded it to 12.
    CTRunUpOp shortAircraft = RunUp<CTRunUpOp>("B737", 'X', "1");
    shortAircraft.aircraft = "B737";
    shortAircraft.SetRunupId("R1");
    EXPECT_EQ(shortAircraft.Validate(false, &field), IDS_LENGTH_INCORRECT);
    EXPECT_EQ(field, 1);

    // The stored record keeps the thrust type of the row's code.
    CRunUpOp stored(apx::core::kRecordUserData);
    // The row must pass Validate before SetFromText. Code L then gives thrust type 0 and the float
    // thrust 20000.
    CTRunUpOp pounds = RunUp<CTRunUpOp>("JETLG1", 'L', "20000");
    ASSERT_EQ(pounds.Validate(false, nullptr), 0);
    stored.SetFromText(&pounds);
    EXPECT_EQ(stored.thrustType, 0);
    EXPECT_FLOAT_EQ(stored.thrust, 20000.0f);
}

// A run-up table of ops_rnup.dbf's layout.
struct RunupRow {
    // One record of the table. The evening and night counts are always written as 0.
    std::string aircraft, id;
    double x, y, heading, thrust, duration, day;
};

std::vector<std::uint8_t> RunupTable(const std::vector<RunupRow>& rows) {
    apx::core::testing::TableSpec spec;
    // The widths add up to 12+8+9+9+5+9+7+11+11+11 = 92. With the leading flag space in each line,
    // a record is 93 characters, so line[128] holds it with room to spare.
    spec.fields = {{"ACFT_ID", 'C', 12},   {"RUNUP_ID", 'C', 8},  {"X_COORD", 'N', 9, 4}, {"Y_COORD", 'N', 9, 4},
                   {"HEADING", 'N', 5, 1}, {"THRUST", 'N', 9, 2}, {"DURATION", 'N', 7, 1}, {"NUM_DAY", 'N', 11, 6},
                   {"NUM_EVE", 'N', 11, 6}, {"NUM_NIGHT", 'N', 11, 6}};
    for (const RunupRow& r : rows) {
        char line[128];
        std::snprintf(line, sizeof line, " %-12s%-8s%9.4f%9.4f%5.1f%9.2f%7.1f%11.6f%11.6f%11.6f", r.aircraft.c_str(),
                      r.id.c_str(), r.x, r.y, r.heading, r.thrust, r.duration, r.day, 0.0, 0.0);
        spec.records.push_back(line);
    }
    return apx::core::testing::MakeTable(spec);
}

class Runups : public opstest::OpsStudy {
protected:
    fs::path Table() const { return study_ / "CASE1" / "ops_rnup.dbf"; }
    // Doc opens the run-up table together with its parent documents. The result is nullptr if what
    // opens is not a CRunupDoc.
    CRunupDoc* Doc() {
        return dynamic_cast<CRunupDoc*>(apx::app::DocumentLists::Current()->OpenDocWithParents(Table().string()));
    }
    // OWN1, in pounds (NOWN1), with one run-up; NPCT1 is a noise identifier in percent.
    void StartWithOwnJetAndRunup() {
    // OWN1 is written as an airplane with noise identifier NOWN1 and added to the case's civil
    // list. Two noise groups are written whose T column, L or P, gives the unit named above. The
    // run-up table is then replaced with PAD9 at 15000 before the application starts.
    CopyStudy();
    WriteAirplanes({AirplaneRow{"OWN1", "Own jet", 'L', 'C', 'J', '3', "NOWN1"}});
    SetCivilList({"JETLG1", "JETSM1", "TPROP1", "PISTN1", "OWN1"});
    apx::core::testing::TableSpec groups;
    groups.fields = {{"NOISE", 'C', 12}, {"T", 'C', 1}, {"M", 'C', 1}, {"APP", 'N', 3}, {"DEP", 'N', 3}, {"AFB", 'N', 3}};
    groups.records = {" NOWN1       LN201101  0", " NPCT1       PN202102  0"};
    apx::core::testing::WriteFile(Study("nois_grp.dbf"), apx::core::testing::MakeTable(groups));
    apx::core::testing::WriteFile(Table(), RunupTable({{"OWN1", "PAD9", 0.1, 0.1, 90, 15000, 30, 1}}));
    Start();
    }
    // The form through the Operations menu, the demo's only case chosen.
    template <class Form>
    Form* OpenForm(UINT command) {
        // If the menu command cannot be sent, the result is nullptr with no document searched.
        if (!SendCaseCommand(command)) return nullptr;
        // Both the civil and the military run-up document are searched. The exact runtime-class
        // check keeps a document found under one class from counting for the other.
        for (const CRuntimeClass* cls : {RUNTIME_CLASS(CRunupDoc), RUNTIME_CLASS(CMilRunupDoc)}) {
            auto* doc = dynamic_cast<CRunupDoc*>(
                apx::app::DocumentLists::Current()->FindOpenDocument(cls, apx::app::kListStudy));
            if (doc == nullptr || doc->GetRuntimeClass() != cls) continue;
            if (auto* form = dynamic_cast<Form*>(doc->GetViewOfClass(Form::GetThisClass()))) return form;
        }
        return nullptr;
    }
    static CString Text(CWnd* form, int id) {
        CString text;
        form->GetDlgItemText(id, text);
        return text;
    }
    static void ChooseAircraft(CWnd* form, const char* id) {
        // RunIdle lets the form react to the new selection, for example its thrust label, before
        // the test reads it.
        fwtest::Select(form, CRunupForm::kAircraftCombo, id);
        fwtest::RunIdle();
    }
    static void TypeRunup(CWnd* form, const char* id, const char* thrust) {
        // Only the id and the thrust vary; the coordinates, heading, duration and day count are
        // fixed.
        const std::pair<int, const char*> edits[] = {
            {IDC_RUNUP_ID, id},       {IDC_RUNUP_X, "0.1"},       {IDC_RUNUP_Y, "-0.2"},
            {IDC_RUNUP_HEADING, "90"}, {CRunupForm::kThrustEdit, thrust}, {IDC_RUNUP_DURATION, "30"},
            {CRunupForm::kDayEdit, "2"}};
        for (const auto& [control, text] : edits) form->SetDlgItemText(control, text);
    }
    int RunProgram(const char* program, const std::vector<std::string>& args, const fs::path& out) const {
        apx::platform::ProcessOptions options;
        options.stdoutFile = out;
        // The program runs from APX_BIN_DIR with its standard output sent to out, and its exit
        // status is returned.
        return apx::platform::runProgram(fs::path(APX_BIN_DIR) / program, args, options);
    }
    // flight F on a study's CASE1 and pthinfo's account of the result, the study path left out.
    std::string FlightPaths(const fs::path& study) const {
        const fs::path log = study / "flight.txt";
        // flight gets the bin directory and the study path, each with a trailing slash, then the
        // scenario, the case and a start token.
        if (RunProgram("flight", {"F", std::string(APX_BIN_DIR) + "/", study.string() + "/", "SCEN1", "CASE1",
                                  apx::engines::buildStartToken("")}, log) != 0)
            return "flight failed";
        const fs::path info = study / "pthinfo.txt";
        RunProgram("pthinfo", {(study / "SCEN1" / "CASE1" / "flight.pth").string()}, info);
        std::ifstream in(info);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Every occurrence of the study path is replaced, so two copies of the same study give
        // equal text.
        for (std::size_t at; (at = text.find(study.string())) != std::string::npos;)
            text.replace(at, study.string().size(), "<study>");
        return text;
    }
};

TEST_F(Runups, TheDemoRunUpIsShownInPoundsAndSavedUnchangedForFlight) {
    StartStudy();
    // The table is dumped before the form opens, so the save is compared with the untouched bytes.
    const std::string before = Dump(Table());
    CRunupForm* form = OpenForm<CRunupForm>(ID_OPS_CIVIL_RUNUPS);
    ASSERT_NE(form, nullptr) << Messages();
    EXPECT_TRUE(script.Messages().empty()) << Messages();
    EXPECT_EQ(Selected(form, CRunupForm::kAircraftCombo), "JETLG1");
    const auto& list = form->GetDlgItemAs<CListBox>(CAPXFormView::kRecordList);
    ASSERT_EQ(list.GetCount(), 1);
    CString row;
    list.GetText(0, row);
    // A list row is the run-up id padded to 8.
    EXPECT_EQ(row, "PAD1    ");
    EXPECT_EQ(Text(form, CRunupForm::kThrustLabel), "Thrust (pounds)");
    EXPECT_EQ(Text(form, CRunupForm::kThrustEdit), "20000");
    EXPECT_EQ(Text(form, 618), "X (nmi)");
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "runup_form_119").isEmpty());

    CRunupDoc* doc = Doc();
    ASSERT_NE(doc, nullptr);
    // Even after SetModifiedTime(TRUE), the save must write the table byte for byte as it was.
    doc->SetModifiedTime(TRUE);
    ASSERT_TRUE(doc->OnSaveDocument(nullptr)) << Messages();
    EXPECT_EQ(Dump(Table()), before);
    // flight on an untouched copy of the demo gives the expected account, which must report one
    // airplane run-up and match the saved study's account.
    const fs::path pristine = app.CopyDemo("pristine");
    const std::string expected = FlightPaths(pristine);
    EXPECT_NE(expected.find("airplane run-ups: 1,"), std::string::npos) << expected;
    EXPECT_EQ(FlightPaths(study_), expected);
}

TEST_F(Runups, AThrustIsTakenInTheUnitOfTheChosenAirplane) {
    StartStudy();
    CRunupForm* form = OpenForm<CRunupForm>(ID_OPS_CIVIL_RUNUPS);
    ASSERT_NE(form, nullptr) << Messages();
    form->SetDlgItemText(CRunupForm::kThrustEdit, "150.5");
    // A refused commit returns nullptr and shows the format message. The stored row keeps its
    // 20000.00.
    EXPECT_EQ(form->CommitRecordNow(), nullptr);
    EXPECT_TRUE(SawMessage("The format of")) << Messages();
    CRunupDoc* doc = Doc();
    ASSERT_NE(doc, nullptr);
    std::vector<std::unique_ptr<apx::core::CTDbfObj>> rows;
    ASSERT_TRUE(doc->GetRecords(nullptr, rows, "JETLG1      PAD1    "));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(static_cast<CTRunUpOp*>(rows[0].get())->thrust, " 20000.00");
    // The refused edit is reverted before another airplane is chosen.
    form->RevertRecord();

    // PISTN1's thrust is in the other unit, where 150.5 is valid and is stored as "   150.50".
    ChooseAircraft(form, "PISTN1");
    EXPECT_EQ(Text(form, CRunupForm::kThrustLabel), "Thrust (other)");
    form->AddRecord();
    TypeRunup(form, "PAD2", "150.5");
    ASSERT_NE(form->CommitRecordNow(), nullptr) << Messages();
    rows.clear();
    ASSERT_TRUE(doc->GetRecords(nullptr, rows, "PISTN1      PAD2    "));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(static_cast<CTRunUpOp*>(rows[0].get())->thrust, "   150.50");
}

TEST_F(Runups, AnAirplaneWithRunUpsIsNotDeleted) {
    CopyStudy();
    WriteAirplanes({AirplaneRow{"OWN1", "Own jet", 'L', 'C', 'J', '3', "NJLG1"}});
    SetCivilList({"JETLG1", "JETSM1", "TPROP1", "PISTN1", "OWN1"});
    // Both run-ups are readable: OWN1 here has noise identifier NJLG1, and its 15000 passes.
    apx::core::testing::WriteFile(Table(), RunupTable({{"JETLG1", "PAD1", 0.3, 0.15, 270, 20000, 60, 0.5},
                                                       {"OWN1", "PAD9", 0.1, 0.1, 90, 15000, 30, 1}}));
    Start();
    CRunupDoc* runups = Doc();
    CAcftDoc* airplanes = Airplanes();
    ASSERT_NE(runups, nullptr) << Messages();
    ASSERT_NE(airplanes, nullptr);
    EXPECT_EQ(runups->GetRecordCount(), 2) << Messages();

    auto own = Stored<apx::aircraft::CTAcft>(*airplanes, "OWN1");
    ASSERT_NE(own, nullptr);
    CAPXDoc::Records records{own.get()};
    // DeleteRecords returns nonzero on refusal; the refusal shows the message under "Input error"
    // and keeps OWN1.
    EXPECT_NE(airplanes->DeleteRecords(nullptr, records, TRUE, FALSE), 0u);
    EXPECT_TRUE(SawMessageUnder("One or more Run-up Operation records are using this record.", "Input error"))
        << Messages();
    EXPECT_TRUE(airplanes->HasKey("OWN1        "));

    std::vector<std::unique_ptr<apx::core::CTDbfObj>> rows;
    ASSERT_TRUE(runups->GetRecords(nullptr, rows, "OWN1        PAD9    "));
    CAPXDoc::Records gone{rows[0].get()};
    // Once PAD9 is deleted, no run-up uses OWN1 and its deletion succeeds.
    ASSERT_EQ(runups->DeleteRecords(nullptr, gone, TRUE, FALSE), 0u) << Messages();
    own = Stored<apx::aircraft::CTAcft>(*airplanes, "OWN1");
    CAPXDoc::Records again{own.get()};
    EXPECT_EQ(airplanes->DeleteRecords(nullptr, again, TRUE, FALSE), 0u) << Messages();
    EXPECT_FALSE(airplanes->HasKey("OWN1        "));
}

TEST_F(Runups, AnAirplaneWithRunUpsKeepsItsThrustTypeAndTakesItsRunUpsToANewIdentifier) {
    StartWithOwnJetAndRunup();
    CRunupDoc* runups = Doc();
    CAcftDoc* airplanes = Airplanes();
    ASSERT_NE(runups, nullptr) << Messages();
    ASSERT_NE(airplanes, nullptr);
    ASSERT_TRUE(runups->HasKey("OWN1        PAD9    ")) << Messages();

    auto own = Stored<apx::aircraft::CTAcft>(*airplanes, "OWN1");
    own->SetId("OWN2");
    own->Normalize(true);
    // The rename succeeds and moves PAD9 to the key of OWN2; no row is left under OWN1.
    ASSERT_EQ(airplanes->UpdateRecord(nullptr, own.get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_TRUE(runups->HasKey("OWN2        PAD9    "));
    EXPECT_FALSE(runups->HasKey("OWN1        PAD9    "));

    own = Stored<apx::aircraft::CTAcft>(*airplanes, "OWN2");
    own->noiseId = "NPCT1";
    own->Normalize(true);
    // Changing to NPCT1 is refused while a run-up uses the airplane, and the stored noise
    // identifier stays NOWN1, padded to 12.
    EXPECT_NE(airplanes->UpdateRecord(nullptr, own.get(), TRUE, FALSE), 0u);
    EXPECT_TRUE(SawMessageUnder("One or more Run-up Operation records are using this record.", "Input error"))
        << Messages();
    EXPECT_EQ(Stored<apx::aircraft::CTAcft>(*airplanes, "OWN2")->noiseId, "NOWN1       ");
}

// A refused change of the noise identifier leaves the airplane as it was: the edit that still
// carries the other noise identifier is refused again when it also renames the airplane, and a
// plain rename next takes the run-ups along.
TEST_F(Runups, AnAirplaneWhoseNoiseChangeWasRefusedCanBeRenamed) {
    StartWithOwnJetAndRunup();
    CRunupDoc* runups = Doc();
    CAcftDoc* airplanes = Airplanes();
    ASSERT_NE(runups, nullptr) << Messages();
    ASSERT_NE(airplanes, nullptr);
    // The texts of the boxes shown since the first `from`.
    const auto shownSince = [&](std::size_t from) {
        std::vector<std::string> texts;
        for (std::size_t i = from; i < script.Messages().size(); ++i) texts.push_back(script.Messages()[i].text);
        return texts;
    };
    const std::vector<std::string> inUse = {"One or more Run-up Operation records are using this record."};

    auto edited = Stored<apx::aircraft::CTAcft>(*airplanes, "OWN1");
    ASSERT_NE(edited, nullptr);
    edited->noiseId = "NPCT1";
    edited->Normalize(true);
    EXPECT_NE(airplanes->UpdateRecord(nullptr, edited.get(), TRUE, FALSE), 0u);
    // The first refusal shows exactly one message.
    EXPECT_EQ(shownSince(0), inUse);
    EXPECT_TRUE(SawMessageUnder(inUse[0], "Input error")) << Messages();

    // The same edit, now also renamed, as the form commits it again.
    std::size_t seen = script.Messages().size();
    edited->SetId("OWN3");
    edited->Normalize(true);
    // Renaming along with the refused noise change is refused with the same single message.
    // Neither the airplane nor its run-up is renamed.
    EXPECT_NE(airplanes->UpdateRecord(nullptr, edited.get(), TRUE, FALSE), 0u);
    EXPECT_EQ(shownSince(seen), inUse);
    EXPECT_TRUE(airplanes->HasKey("OWN1        "));
    EXPECT_FALSE(airplanes->HasKey("OWN3        "));
    EXPECT_TRUE(runups->HasKey("OWN1        PAD9    "));
    EXPECT_FALSE(runups->HasKey("OWN3        PAD9    "));

    // A plain rename goes through and takes the run-up along.
    seen = script.Messages().size();
    // The airplane is reloaded from the store, so the rename carries the old noise identifier
    // NOWN1 and no refused change.
    auto renamed = Stored<apx::aircraft::CTAcft>(*airplanes, "OWN1");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->noiseId, "NOWN1       ");
    renamed->SetId("OWN2");
    renamed->Normalize(true);
    ASSERT_EQ(airplanes->UpdateRecord(nullptr, renamed.get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_TRUE(shownSince(seen).empty()) << Messages();
    EXPECT_TRUE(airplanes->HasKey("OWN2        "));
    EXPECT_FALSE(airplanes->HasKey("OWN1        "));
    EXPECT_TRUE(runups->HasKey("OWN2        PAD9    "));
    // One record remains: the run-up was moved, not copied.
    EXPECT_EQ(runups->GetRecordCount(), 1);
}

// The military twin: the run-ups of the case, closed and then open, refuse the deletion of
// their airplane and follow its renames.
TEST_F(Runups, AMilitaryAirplaneWithRunUpsIsKeptAndTakesItsRunUpsToANewIdentifier) {
    CopyStudy();
    AirplaneRow own{"OWN1", "Own military jet", 'L', 'M'};
    own.noise = "NMIL1";
    WriteAirplanes({own}, "milacft.dbf");
    SetMilitaryList({"MILJET1", "OWN1"});
    const fs::path table = study_ / "CASE1" / "milops_rnup.dbf";
    apx::core::testing::WriteFile(table, RunupTable({{"MILJET1", "ENG1", 0.2, -0.1, 180, 95.5, 120, 1},
                                                     {"OWN1", "PAD9", 0.1, 0.1, 90, 95.5, 30, 1}}));
    Start();
    auto* airplanes = dynamic_cast<CMilAcftDoc*>(
        apx::app::DocumentLists::Current()->OpenDocWithParents(Study("milacft.dbf").string()));
    ASSERT_NE(airplanes, nullptr) << Messages();
    struct Step {
        const char* from;
        const char* to;
        bool runupsOpen;
    };
    // In the first step the run-up document is closed during the rename; in the second it is open.
    // Both must end with PAD9 under the new identifier.
    for (const Step& step : {Step{"OWN1", "OWN2", false}, Step{"OWN2", "OWN3", true}}) {
        SCOPED_TRACE(step.to);
        CMilRunupDoc* doc = nullptr;
        if (step.runupsOpen) {
            doc = dynamic_cast<CMilRunupDoc*>(apx::app::DocumentLists::Current()->OpenDocWithParents(table.string()));
            ASSERT_NE(doc, nullptr) << Messages();
        }
        auto jet = Stored<apx::aircraft::CTMilAcft>(*airplanes, step.from);
        ASSERT_NE(jet, nullptr);
        CAPXDoc::Records records{jet.get()};
        EXPECT_NE(airplanes->DeleteRecords(nullptr, records, TRUE, FALSE), 0u);
        EXPECT_TRUE(SawMessageUnder("One or more Run-up Operation records are using this record.", "Input error"))
            << Messages();
        jet = Stored<apx::aircraft::CTMilAcft>(*airplanes, step.from);
        ASSERT_NE(jet, nullptr);
        jet->SetId(step.to);
        jet->Normalize(true);
        ASSERT_EQ(airplanes->UpdateRecord(nullptr, jet.get(), TRUE, FALSE), 0u) << Messages();
        if (doc == nullptr)
            doc = dynamic_cast<CMilRunupDoc*>(apx::app::DocumentLists::Current()->OpenDocWithParents(table.string()));
        ASSERT_NE(doc, nullptr) << Messages();
        // The new id plus 8 spaces makes 12 characters, for example "OWN2        ". Adding "PAD9
        // " gives the 20-character key, and Left(20) cuts longer ids to that length.
        EXPECT_TRUE(doc->HasKey((CString(step.to) + "        PAD9    ").Left(20))) << Messages();
        EXPECT_TRUE(doc->HasKey("MILJET1     ENG1    "));
        // MILJET1's run-up is untouched, so the count stays at 2.
        EXPECT_EQ(doc->GetRecordCount(), 2);
    }
}

TEST_F(Runups, ReadingLeavesOutRowsOfUnknownAirplanesAndWrongThrusts) {
    CopyStudy();
    // PAD1 is valid. PAD2 has 150.5 in JETLG1's pounds, a format error. NOSUCH is no civil
    // airplane. Only PAD1 remains after reading.
    apx::core::testing::WriteFile(Table(), RunupTable({{"JETLG1", "PAD1", 0.3, 0.15, 270, 20000, 60, 0.5},
                                                       {"JETLG1", "PAD2", 0.3, 0.15, 270, 150.5, 60, 0.5},
                                                       {"NOSUCH", "PAD1", 0, 0, 0, 1, 1, 1}}));
    Start();
    // Each question answered Yes; the original kept as .err.
    CRunupDoc* doc = Doc();
    ASSERT_NE(doc, nullptr) << Messages();
    EXPECT_TRUE(SawMessage("There is no Civil Airplane for this record.")) << Messages();
    EXPECT_TRUE(SawMessage("The format of")) << Messages();
    EXPECT_EQ(doc->GetRecordCount(), 1);
    EXPECT_TRUE(doc->HasKey("JETLG1      PAD1    "));
}

TEST_F(Runups, TheListingUsesFixedHeadingsAndExportsLatitudes) {
    StartStudy();
    CRunupDoc* doc = Doc();
    ASSERT_NE(doc, nullptr) << Messages();
    CString heading;
    ASSERT_TRUE(doc->GetColumnHeading(heading, 5, apx::app::kLayoutFixed));
    EXPECT_EQ(heading, "HEADNG");
    // With TRUE the width is 6, the heading "HEADNG"; with FALSE it is 5, the HEADING field.
    EXPECT_EQ(doc->GetColumnWidth(5, apx::app::kLayoutFixed, TRUE), 6);
    EXPECT_EQ(doc->GetColumnWidth(5, apx::app::kLayoutFixed, FALSE), 5);
    const fs::path out = study_ / "runups.txt";
    // With these flags the first exported line names LATITUDE and no X-COORD.
    ASSERT_TRUE(doc->ExportToFile(out.string().c_str(), 1 | 0x80, FALSE, nullptr)) << Messages();
    std::ifstream in(out);
    std::string first;
    std::getline(in, first);
    EXPECT_NE(first.find("LATITUDE"), std::string::npos) << first;
    EXPECT_EQ(first.find("X-COORD"), std::string::npos) << first;
    // The table itself keeps its fields.
    EXPECT_TRUE(doc->GetColumnHeading(heading, 3, apx::app::kLayoutFixed));
    EXPECT_EQ(heading, "  X-COORD");
}

// A metric study holds its run-ups in kilometres; exported with latitudes and longitudes
// they stand where an English study puts them.
class RunupLatLongExport : public Runups, public ::testing::WithParamInterface<bool> {};

TEST_P(RunupLatLongExport, PlacesTheRunUpInEitherUnitSystem) {
    CopyStudy();
    // The metric run makes the study header's units 1 before the application starts.
    if (GetParam()) {
        ASSERT_TRUE(
            apptest::EditStudyHeader(study_ / "study.apx", [](StudyHeader& h) { h.units = 1; }));
    }
    Start();
    CRunupDoc* doc = Doc();
    ASSERT_NE(doc, nullptr) << Messages();
    // The origin is latitude 0, longitude 10. The map is reset right after the export and before
    // any assertion, so a failure cannot leave that origin behind.
    apx::core::StudyMap().SetOrigin(0.0, 10.0, false);
    const fs::path out = study_ / "runups_ll.dbf";
    const BOOL done = doc->ExportToFile(out.string().c_str(), 0x80, FALSE, nullptr);
    apx::core::StudyMap() = apx::core::ApxMap();
    ASSERT_TRUE(done) << Messages();
    const auto bytes = apx::core::testing::ReadFile(out);
    ASSERT_GT(bytes.size(), 12u);
    // In a dBASE header, bytes 8–9 are the header length and bytes 10–11 the record length, both
    // little-endian.
    const std::size_t header = bytes[8] | bytes[9] << 8;
    ASSERT_EQ(bytes[10] | bytes[11] << 8, 96);  // 93, with X and Y widened to 10 and 11
    ASSERT_GE(bytes.size(), header + 96);
    const auto text = [&bytes, header](std::size_t at, std::size_t n) {
        return std::string(bytes.begin() + static_cast<long>(header + at),
                           bytes.begin() + static_cast<long>(header + at + n));
    };
    // Offset 0 is the flag byte. The 20-character key follows, then the latitude (10 characters)
    // and the longitude (11).
    ASSERT_EQ(text(1, 20), "JETLG1      PAD1    ");
    // The demo's run-up stands 0.3 nmi east and 0.15 nmi north of the origin; on the
    // equator a nautical mile north is 1852 m over the meridian radius 6335439.327 m, one
    // east 1852 m over the equatorial radius 6378137 m.
    const double degrees = 180.0 / 3.141592653589793;
    // 0.15 × 1852 / 6335439.327 × 57.2958 ≈ 0.002512°, and 10 + 0.3 × 1852 / 6378137 × 57.2958 ≈
    // 10.004991°.
    EXPECT_NEAR(std::stod(text(21, 10)), 0.15 * 1852.0 / 6335439.327 * degrees, 2e-6);
    EXPECT_NEAR(std::stod(text(31, 11)), 10.0 + 0.3 * 1852.0 / 6378137.0 * degrees, 2e-6);
}

// The two instances are named English and Metric after the parameter.
INSTANTIATE_TEST_SUITE_P(Units, RunupLatLongExport, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Metric" : "English";
                         });

TEST_F(Runups, MilitaryRunUpsNameTheThrustTypeOfTheMilitaryNoiseIdentifier) {
    CopyStudy();
    SetMilitaryList({"MILJET1"});
    apx::core::testing::WriteFile(study_ / "CASE1" / "milops_rnup.dbf",
                                  RunupTable({{"MILJET1", "ENG1", 0.2, -0.1, 180, 95.5, 120, 1}}));
    Start();
    // The military form opens through command 33074 and shows MILJET1's run-up at 95.50.
    CMilRunupForm* form = OpenForm<CMilRunupForm>(33074);
    ASSERT_NE(form, nullptr) << Messages();
    EXPECT_TRUE(script.Messages().empty()) << Messages();
    EXPECT_EQ(Selected(form, CRunupForm::kAircraftCombo), "MILJET1");
    EXPECT_EQ(Text(form, 623), "Military Aircraft");
    EXPECT_EQ(Text(form, CRunupForm::kThrustEdit), "95.50");
    // Only the start of the label is fixed; the unit in it comes from the military noise
    // identifier.
    EXPECT_EQ(Text(form, CRunupForm::kThrustLabel).Left(8), "Thrust (");
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "runup_form_192").isEmpty());
    // -1 is below the military minimum of 0, so the commit is refused with the numeric-value
    // message.
    form->SetDlgItemText(CRunupForm::kThrustEdit, "-1");
    EXPECT_EQ(form->CommitRecordNow(), nullptr);
    EXPECT_TRUE(SawMessage("The numeric value of")) << Messages();
}

}  // namespace
}  // namespace aircrafttest
