// The study's aircraft groups (group.dbf) on a copy of the demo study: the questions the
// group-percent tables and commands ask of the document, the rows it refuses, and the rows
// themselves.
#include <gtest/gtest.h>

#include <vector>

#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/app/doc_lists.h"
#include "apx/app/documents/groups_doc.h"
#include "apx/app/frame/main_frame.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/operations/tests/ops_test_support.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;

class Groups : public AircraftStudy {
protected:
    // Returns null when the document opened for IDR_GROUPS_TABLE is not a CGroupsDoc.
    CGroupsDoc* OpenDoc() {
        return dynamic_cast<CGroupsDoc*>(app.App().OpenDocumentById(apx::app::kListStudy, IDR_GROUPS_TABLE));
    }
    // Creates a drop-down combo under the main frame, lets the document fill it with the groups of
    // one kind, and returns the entries in list order.
    std::vector<CString> Filled(CGroupsDoc& doc, int kind) {
        CComboBox combo;
        DlgItemTemplate item;
        item.kind = DlgItemKind::ComboBox;
        item.style = TPL_DROPDOWNLIST;
        combo.CreateFromTemplate(item, app.MainFrame(), QRect(0, 0, 80, 80), false);
        doc.FillGroupCombo(&combo, kind);
        return opstest::ComboEntries(combo);
    }
    // Normalize upper-cases and pads the fields, so lower-case arguments are stored in upper case.
    static CTGroups Row(const char* aircraft, const char* group, char code) {
        CTGroups row(apx::core::kRecordUserData, false);
        row.SetAircraftId(aircraft);
        row.SetGroupId(group);
        row.SetKindCode(code);
        row.Normalize(true);
        return row;
    }
};

TEST_F(Groups, TheDemoGroupsAnswerByKindAndByExactIdentifier) {
    StartStudy();
    CGroupsDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    // Kind 0 lists both demo groups, each padded to 12; kind 1 lists none, and kAllKinds gives the
    // same two.
    EXPECT_EQ(Filled(*doc, 0), (std::vector<CString>{"JETS        ", "PROPS       "}));
    EXPECT_TRUE(Filled(*doc, 1).empty());
    EXPECT_EQ(Filled(*doc, CGroupsDoc::kAllKinds).size(), 2u);

    std::vector<CString> aircraft;
    EXPECT_EQ(doc->GetGroupAircraft(aircraft, "JETS        "), 2);
    EXPECT_EQ(aircraft, (std::vector<CString>{"JETLG1      ", "JETSM1      "}));
    // "JETS" without its padding matches no group, so the count is 0.
    EXPECT_EQ(doc->GetGroupAircraft(aircraft, "JETS"), 0) << "identifiers compare as stored";
    EXPECT_EQ(doc->GetGroupKind("PROPS       "), 0);
    // An unknown identifier has kind -1.
    EXPECT_EQ(doc->GetGroupKind("PROPS"), -1);

    EXPECT_TRUE(doc->HasAircraftKind(0));
    EXPECT_FALSE(doc->HasAircraftKind(1));
    EXPECT_FALSE(doc->HasAircraftKind(2));
    EXPECT_FALSE(doc->HasGroupsOfKind(1));
}

TEST_F(Groups, AddedRowsNeedAStudyAircraftAndTheKindOfTheirGroup) {
    StartStudy();
    CGroupsDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    struct Case {
        const char* name;
        CTGroups row;
        unsigned result;
        const char* message;
    };
    Case cases[] = {
        {"a helicopter into the civil JETS", Row("HELO01", "JETS", 'H'), IDS_VALUE_INVALID_TYPE,
         "The value H  of field KIND is invalid for this type."},
        {"an aircraft of no table", Row("NOSUCH", "JETS", 'C'), IDS_NO_CIVIL_AIRPLANE, "There is no Civil Airplane for this record."},
        {"an aircraft already grouped", Row("JETLG1", "PROPS", 'C'), IDS_DUPLICATE_KEY,
         "A record with this key is already stored in the database"},
        {"a helicopter in a group of its own", Row("HELO01", "HELIS", 'H'), 0, nullptr},
    };
    for (Case& c : cases) {
        // The number of messages so far is noted, so that the first message this case adds is the
        // one checked.
        const std::size_t shown = script.Messages().size();
        // The cases run in order on one document: HELO01 is refused in JETS before it is accepted
        // in a group of its own.
        EXPECT_EQ(doc->AddRecord(nullptr, &c.row, TRUE, FALSE), c.result) << c.name;
        if (c.message == nullptr) continue;
        ASSERT_GT(script.Messages().size(), shown) << c.name;
        EXPECT_NE(script.Messages()[shown].text.find(c.message), std::string::npos)
            << c.name << Messages();
    }
    // HELIS takes kind 2 from its helicopter, while JETS stays kind 0.
    EXPECT_EQ(doc->GetGroupKind("HELIS       "), 2);
    EXPECT_TRUE(doc->HasAircraftKind(2));
    EXPECT_EQ(doc->GetGroupKind("JETS        "), 0);
    // The demo's 4 rows plus HELIS; each refused row was not stored.
    EXPECT_EQ(doc->GetRecordCount(), 5);

    // What was added is read back whole.
    ASSERT_TRUE(doc->OnSaveDocument(nullptr)) << Messages();
    const std::string dump = Dump(Study("group.dbf"));
    EXPECT_NE(dump.find("HELO01|HELIS|H"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("NOSUCH"), std::string::npos) << dump;
}

TEST_F(Groups, NewRowsAndTheRowChecks) {
    // With defaults a new row has aircraft XX, group -NONE- and kind C; without them the group
    // still reads -NONE-.
    CTGroups withDefaults(apx::core::kRecordUserData, true);
    EXPECT_EQ(withDefaults.GetAircraftId(), CString("XX          "));
    EXPECT_EQ(withDefaults.GetGroupId(), CString("-NONE-      "));
    EXPECT_EQ(withDefaults.GetKindCode(), 'C');
    CTGroups bare(apx::core::kRecordUserData, false);
    EXPECT_EQ(bare.GetGroupId(), CString("-NONE-      "));

    int field = 0;
    CTGroups odd = Row("A1", "G1", 'x');
    // The kind code is upper-cased but not checked until Validate, which flags field 3.
    EXPECT_EQ(odd.GetKindCode(), 'X');
    EXPECT_EQ(odd.Validate(true, &field), IDS_VALUE_INVALID_TYPE);
    EXPECT_EQ(field, 3);
    CGroups stored;
    stored.SetFromText(&odd);
    // A stored row with an unknown kind code matches no kind, so its index is -1.
    EXPECT_EQ(stored.GetKindIndex(), -1) << "found by no kind";
    CTGroups helo = Row("h1", "g1", 'h');
    EXPECT_EQ(helo.Validate(true, &field), 0);
    stored.SetFromText(&helo);
    // H is kind index 2, and the round trip through the stored form gives back an equal row.
    EXPECT_EQ(stored.GetKindIndex(), 2);
    CTGroups back(apx::core::kRecordUserData, false);
    back.SetFromRecord(&stored);
    EXPECT_TRUE(back.IsEqual(&helo));
}

TEST_F(Groups, ATableOfAnotherLayoutOrAnUnknownAircraftIsReported) {
    using apx::core::testing::FieldSpec;
    using apx::core::testing::TableSpec;
    CopyStudy();
    // A fourth field is not examined; a narrow type field is named.
    const std::vector<FieldSpec> extra = {{"ACFT", 'C', 12}, {"GROUP", 'C', 12}, {"KIND", 'C', 1}, {"NOTE", 'C', 4}};
    // Each row is the deletion flag then the four fields; NOSUCH is in no aircraft table.
    const std::vector<std::string> rows = {" JETLG1      JETS        Cx   ", " NOSUCH      JETS        Cy   "};
    apx::core::testing::WriteFile(Study("group.dbf"), apx::core::testing::MakeTable(TableSpec{extra, rows}));
    Start();
    // Answers yes to the next question asked, so that reading goes on past the refused row.
    script.Answer(IDYES);
    CGroupsDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    EXPECT_TRUE(SawMessage("There is no Civil Airplane for this record.")) << Messages();
    // Only the JETLG1 row is kept.
    EXPECT_EQ(doc->GetRecordCount(), 1);
}

}  // namespace
}  // namespace aircrafttest
