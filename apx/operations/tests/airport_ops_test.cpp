// The airport operations on a copy of the demo study: the rows, the table's layout check,
// the related records it will not let go, and the form driven offscreen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/app/doc_lists.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/operations/airport_ops_doc.h"
#include "apx/operations/airport_ops_form.h"
#include "apx/operations/airport_ops_record.h"
#include "apx/operations/tests/ops_test_support.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/frame.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;
using apx::operations::CTAprtOp;

CTAprtOp Row(const char* aircraft, char code, char stage) {
    CTAprtOp row(apx::core::kRecordUserData, false);
    row.SetAircraft(aircraft);
    row.opCode = code;
    row.stage = stage;
    row.day = "1";
    row.Normalize(true);
    return row;
}

TEST(AirportOpRows, TaxiingAndTheCivilCodesPassAndList) {
    struct Case {
        char code;
        char stage;
        const char* list;
        int result;
    };
    const Case cases[] = {{'X', '1', "TAX-1", 0}, {'T', '2', "TGO-2", 0}, {'D', '1', "DEP-1", 0},
                          {'Q', '1', "-1", 12628}, {'D', '\x01', "DEP-\x01", 12626}};
    for (const Case& c : cases) {
        CTAprtOp row = Row("HELO01", c.code, c.stage);
        CString text;
        row.GetComboText(text, apx::operations::kRecordListControl);
        EXPECT_EQ(text, CString(c.list)) << c.code;
        int field = 0;
        EXPECT_EQ(row.Validate(true, &field), c.result) << c.code;
        if (c.result != 0) {
            EXPECT_EQ(field, c.result == 12628 ? 2 : 3) << c.code;
        }
    }
    CTAprtOp back(apx::core::kRecordUserData, false);
    EXPECT_TRUE(back.SetKey("HELO01      X2", true));
    EXPECT_EQ(back.opCode, 'X');
    EXPECT_EQ(back.stage, '2');
    EXPECT_FALSE(back.SetKey("HELO01      Q2", true));

    CTAprtOp row = Row("JETLG1", 'D', '1');
    EXPECT_EQ(row.evening, CString("   0.000000"));
    CTAprtOp other = row;
    other.kind = 2;
    EXPECT_FALSE(other.IsEqual(&row)) << "the kind takes part though the table does not store it";
}

class AirportOps : public AircraftStudy {
protected:
    fs::path Table() const { return study_ / "CASE1" / "ops_aprt.dbf"; }
    COpsAprtDoc* OpenDoc() {
        return dynamic_cast<COpsAprtDoc*>(
            app.App().OpenDocumentByFileName(apx::app::kListStudy, "ops_aprt.dbf", "CASE1"));
    }
    CAprtOpsForm* OpenForm() {
        script.OnDialog([](CDialog& d) {
            fwtest::ClickRow(&d, IDC_SELECT_LIST, 0);
            fwtest::Click(&d, IDOK);
        });
        if (!fwtest::SendCommand(ID_OPS_AIRPORT_OPERATIONS)) return nullptr;
        auto* doc = dynamic_cast<COpsAprtDoc*>(apx::app::DocumentLists::Current()->FindOpenDocument(
            RUNTIME_CLASS(COpsAprtDoc), apx::app::kListStudy));
        return doc != nullptr ? dynamic_cast<CAprtOpsForm*>(doc->GetViewOfClass(RUNTIME_CLASS(CAprtOpsForm)))
                              : nullptr;
    }
    static apx::profiles::CTProfile Profile(const char* aircraft, char code, const char* id, char stage) {
        apx::profiles::CTProfile prof(apx::core::kRecordUserData, false);
        prof.SetAircraft(aircraft);
        prof.opCode = code;
        prof.profileId = id;
        prof.stage = stage;
        prof.Normalize(true);
        return prof;
    }
};

TEST_F(AirportOps, ATableOfSevenFieldsIsRefusedAndLeftAsItIs) {
    using apx::core::testing::FieldSpec;
    using apx::core::testing::TableSpec;
    CopyStudy();
    const std::vector<FieldSpec> fields = {{"ACFT", 'C', 12},       {"OP", 'C', 1},          {"STAGE", 'C', 1},
                                           {"DAY", 'N', 11, 6},     {"EVENING", 'N', 11, 6}, {"NIGHT", 'N', 11, 6},
                                           {"EXTRA", 'C', 2}};
    const std::vector<std::uint8_t> bytes = apx::core::testing::MakeTable(TableSpec{fields});
    apx::core::testing::WriteFile(Table(), bytes);
    Start();
    EXPECT_EQ(OpenDoc(), nullptr);
    EXPECT_TRUE(SawMessageUnder("Incorrect file format for this database.", "File read error")) << Messages();
    EXPECT_EQ(apx::core::testing::ReadFile(Table()), bytes);
}

TEST_F(AirportOps, ProfilesAndAircraftInUseAreNotDeleted) {
    StartStudy();
    COpsAprtDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    EXPECT_EQ(doc->GetRecordCount(), 4) << Messages();
    CProfDoc* profiles = CProfDoc::GetProfDoc(1);
    ASSERT_NE(profiles, nullptr);

    const apx::profiles::CTProfile used = Profile("JETLG1", 'D', "STANDARD", '1');
    EXPECT_EQ(doc->DeleteRecordsWithKey(profiles, &used, TRUE, nullptr), IDS_DEPENDENT_FAILED);
    EXPECT_TRUE(SawMessageUnder("Operation cannot be completed because the record is in use.", "Input error"))
        << Messages();
    const apx::profiles::CTProfile otherStage = Profile("JETLG1", 'D', "STANDARD", '2');
    EXPECT_EQ(doc->DeleteRecordsWithKey(profiles, &otherStage, TRUE, nullptr), 0u);
    EXPECT_EQ(doc->GetRecordCount(), 4);

    CTAprtOp aircraft = Row("TPROP1", 'D', '1');
    EXPECT_EQ(doc->DeleteRecordsWithKey(Airplanes(), &aircraft, TRUE, nullptr), IDS_DEPENDENT_FAILED);
    EXPECT_EQ(doc->GetRecordCount(), 4);

    // No standard record is ever merged into the table, however good the row.
    CTAprtOp merged = Row("JETSM1", 'A', '1');
    EXPECT_EQ(doc->ValidateRecord(&merged), IDS_UNRECOVERABLE_ERROR);
}

// ---- The form

TEST_F(AirportOps, TheFormListsTheAircraftsRowsAndPastesNothing) {
    StartStudy();
    CAprtOpsForm* form = OpenForm();
    ASSERT_NE(form, nullptr) << Messages();
    EXPECT_EQ(opstest::Entries(form, CAprtOpsForm::kTypeCombo),
              (std::vector<CString>{"Civil", "Military", "Helicopter"}));
    fwtest::Select(form, CAprtOpsForm::kAircraftCombo, "JETLG1      (s)");
    EXPECT_EQ(RowOf(form, "DEP-1"), 1);
    EXPECT_EQ(RowOf(form, "APP-1"), 0);
    fwtest::ClickRow(form, 400, 1);
    CString day;
    form->GetDlgItemText(CAprtOpsForm::kDayEdit, day);
    EXPECT_EQ(day, CString("10.000000"));
    EXPECT_EQ(Selected(form, CAprtOpsForm::kAircraftCombo), CString("JETLG1      (s)"));
    EXPECT_EQ(Selected(form, CAprtOpsForm::kOperationCombo), CString("DEP"));
    EXPECT_EQ(Selected(form, CAprtOpsForm::kStageCombo), CString("1"));
    const QString png = fwtest::SavePng(*form->GetParentFrame(), "airport_operations_form");
    EXPECT_FALSE(png.isEmpty());

    auto* doc = static_cast<COpsAprtDoc*>(form->GetDocument());
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_COPY));
    fwtest::SendCommand(ID_EDIT_PASTE);
    EXPECT_EQ(doc->GetRecordCount(), 4);

    fwtest::Select(form, CAprtOpsForm::kTypeCombo, "Helicopter");
    EXPECT_EQ(opstest::Entries(form, CAprtOpsForm::kAircraftCombo),
              (std::vector<CString>{"HELO01      ", "HELO02      "}));
    EXPECT_EQ(opstest::Entries(form, CAprtOpsForm::kOperationCombo).size(), 4u);
}

}  // namespace
}  // namespace aircrafttest
