// The military group percents on a copy of the demo study whose military list and table
// hold the fictitious jet MILJET1 (NOISEMAP departure and approach) and, where a group of
// several airplanes is needed, its twins MILJET2 and MILJET3 that have no profiles; group.dbf
// assigns them to the military groups named by each test. The rows and their checks, the
// table read and saved through its document, and the form driven offscreen, with what
// flight computes from the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/app/doc_lists.h"
#include "apx/app/documents/groups_doc.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/group_pct_docs.h"
#include "apx/operations/group_pct_forms.h"
#include "apx/operations/group_pct_records.h"
#include "apx/operations/tests/ops_study.h"
#include "apx/operations/tests/ops_test_rows.h"
#include "apx/operations/tests/ops_test_support.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/frame.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;
using apx::core::testing::FieldSpec;
using apx::core::testing::TableSpec;
using apx::operations::CTMilGroupPct;

// Command identifier that OpenPctForm passes to OpenCaseForm to open the group percent form.
constexpr unsigned kMilitaryGroupPercents = 33083;
// Text the form shows under "Input error" when it refuses a new row because no military group is
// offered.
const char* kNoMilitaryAirplane = "There is no Military Airplane for this record.";

// The eight-field layout of mil_grp_pct.dbf in key order (group, runway, operation, track,
// profile) followed by the day, evening and night percents as N 6.2. CopyStudyWith writes rows in
// this layout unless a case passes other fields.
const std::vector<FieldSpec> kFields = {{"GROUP", 'C', 12},   {"RWY", 'C', 8},       {"OP", 'C', 1},
                                        {"TRACK", 'C', 8},    {"PROFILE", 'C', 8},   {"PRCDAY", 'N', 6, 2},
                                        {"PRCEVE", 'N', 6, 2}, {"PRCNGH", 'N', 6, 2}};

using opstest::Left;

// A stored row: the deletion flag, then the eight fields, every percent 100.
std::string Record(const std::string& group, const std::string& runway, char code, const std::string& track) {
    // The widths must add up to the kFields record. For example, 1 flag + 12 + 8 + 1 + 8 + 8 + 3 ×
    // 6 = 56 bytes, where each "100.00" exactly fills an N 6.2 field.
    return " " + Left(group, 12) + Left(runway, 8) + code + Left(track, 8) + "NOISEMAP" + "100.00100.00100.00";
}

// An in-memory row whose day and evening percents are always 100. Only the night percent and
// profile vary, which is what the range and profile checks need.
CTMilGroupPct Row(const char* group, const char* runway, char code, const char* track,
                  const char* profile = "NOISEMAP", const char* night = "100") {
    // MakeRow takes the operation code before the runway, unlike this helper's own parameter
    // order.
    return opstest::MakeRow<CTMilGroupPct>(group, code, runway, track, profile,
                                           {.day = "100", .evening = "100", .night = night});
}

using Assignments = std::vector<std::pair<const char*, const char*>>;

// Each case first copies the demo study, then adds its military airplanes, their group assignments
// and the case table, and only then starts the application, so that every file is in place when
// the study opens.
class MilGroupPct : public opstest::OpsStudy {
protected:
    // The military airplanes, each in its group, and the case's table of `rows`.
    void CopyStudyWith(const Assignments& airplanes, const std::vector<std::string>& rows,
                       const std::vector<FieldSpec>& fields = kFields) {
        // The copy comes first because every later step reads or overwrites files inside it.
        CopyStudy();
        std::vector<AirplaneRow> table;
        std::vector<std::string> ids;
        // group.dbf is read once as raw bytes, appended to in the loop, and written back in a
        // single step at the end.
        std::vector<std::uint8_t> groups = apx::core::testing::ReadFile(Study("group.dbf"));
        for (const auto& [id, group] : airplanes) {
            table.push_back(opstest::MilitaryJet(id));
            ids.emplace_back(id);
            // One assignment per airplane: the blank deletion flag, the identifier and group each
            // padded to 12 characters, then the character M.
            opstest::AppendRecord(groups, " " + Left(id, 12) + Left(group, 12) + "M");
        }
        // All listed airplanes are written in one call after the loop, together with the matching
        // military list.
        WriteAirplanes(table, "milacft.dbf");
        SetMilitaryList(ids);
        apx::core::testing::WriteFile(Study("group.dbf"), groups);
        // With an empty rows vector this writes a table that has the header and no records.
        TableSpec spec{fields};
        spec.records = rows;
        apx::core::testing::WriteFile(Table(), apx::core::testing::MakeTable(spec));
    }
    // Cases that must edit another study file before opening call CopyStudyWith and Start
    // separately instead.
    void StartWith(const Assignments& airplanes, const std::vector<std::string>& rows) {
        CopyStudyWith(airplanes, rows);
        Start();
    }
    fs::path Table() const { return study_ / "CASE1" / "mil_grp_pct.dbf"; }
    CMilGroupPctDoc* OpenDoc() { return OpenCaseDoc<CMilGroupPctDoc>("mil_grp_pct.dbf"); }
    CMilGroupPctForm* OpenPctForm() {
        return OpenCaseForm<CMilGroupPctDoc, CMilGroupPctForm>(kMilitaryGroupPercents);
    }
};

// FIGHTERS holds two airplanes and TRAINERS one. Only MILJET1 has profiles, so FIGHTERS can fly a
// NOISEMAP departure and TRAINERS has no profile at all, a split the key and paste checks depend
// on.
const Assignments kWing = {{"MILJET1", "FIGHTERS"}, {"MILJET2", "FIGHTERS"}, {"MILJET3", "TRAINERS"}};

TEST(MilGroupPctRows, ANewRowTheKeyAndTheChecks) {
    // Constructed with true, the row receives the default key and percents checked below.
    const CTMilGroupPct fresh(apx::core::kRecordUserData, true);
    CString key;
    fresh.GetKey(key);
    // The key follows the field order: group padded to 12, runway to 8, the one-character
    // operation code, track to 8, then profile to 8, giving 37 characters.
    EXPECT_EQ(key, CString("XX          00X     DXXXXXXXXNOISEMAP"));
    for (CString percent : {fresh.day, fresh.evening, fresh.night}) {
        // Stored percents carry padding, so blanks are trimmed before comparing with "0.00".
        apx::core::TrimBlanks(percent);
        EXPECT_EQ(percent, CString("0.00"));
    }

    CTMilGroupPct back(apx::core::kRecordUserData, false);
    // SetKey parses the same 37-character layout and rejects it on an unaccepted code or a blank
    // runway.
    EXPECT_TRUE(back.SetKey("FIGHTERS    27      TTG      NOISEMAP", true)) << "touch-and-go is a civil code";
    EXPECT_EQ(back.Group(), CString("FIGHTERS"));
    EXPECT_FALSE(back.SetKey("FIGHTERS    27      XDW      NOISEMAP", true)) << "taxiing is a helicopter code";
    EXPECT_FALSE(back.SetKey("FIGHTERS            DDW      NOISEMAP", true)) << "no runway";

    // The last number of each case matches the position, counted from one, of the field at fault
    // among the eight: 3 for OP and 8 for PRCNGH. The first case shows that the V code goes only
    // with the OVF entry, and OVF only with V.
    const opstest::CheckCase<CTMilGroupPct> cases[] = {
        {"an overflight on OVF", Row("FIGHTERS", "OVF", 'V', "OV"), 0, 0},
        {"a departure on OVF", Row("FIGHTERS", "OVF", 'D', "OV"), IDS_VALUE_INVALID, 3},
        {"an overflight on a runway", Row("FIGHTERS", "27", 'V', "OV"), IDS_VALUE_INVALID, 3},
        {"taxiing", Row("FIGHTERS", "27", 'X', "DW"), IDS_VALUE_INVALID_TYPE, 3},
        {"a night percent of 100.01", Row("FIGHTERS", "27", 'D', "DW", "NOISEMAP", "100.01"), IDS_VALUE_ABOVE_MAXIMUM, 8},
        {"a night percent of -1", Row("FIGHTERS", "27", 'D', "DW", "NOISEMAP", "-1"), IDS_VALUE_BELOW_MINIMUM, 8},
    };
    opstest::ExpectChecks(cases);
    CString text;
    // The list text shows neither group nor runway. It is the operation label (CIR for code F),
    // the profile, and the track padded to 8.
    Row("FIGHTERS", "27", 'F', "TG").GetComboText(text, apx::operations::kRecordListControl);
    EXPECT_EQ(text, CString("CIR-NOISEMAP-TG      "));
}

TEST_F(MilGroupPct, RowsNeedAnAssignedGroupAProfileOfItsAirplanesATrackAndANewKey) {
    // The NOGROUP row names a group to which no airplane is assigned in group.dbf.
    StartWith(kWing, {Record("FIGHTERS", "27", 'D', "DW"), Record("NOGROUP", "27", 'D', "DW")});
    // The answer is queued before opening so that the question raised while reading the unassigned
    // row is answered yes and the document opens.
    script.Answer(IDYES);
    CMilGroupPctDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << Messages();
    EXPECT_TRUE(SawMessage("No aircraft Group is associated with Aircraft ")) << Messages();
    EXPECT_EQ(doc->GetRecordCount(), 1) << "the eight-field table is read without the unassigned row";
    // The profile check only asks whether some airplane of the group has a profile for the
    // operation, which is why NOSUCH is accepted. An unassigned group gets past that check and is
    // stopped by the track check instead.
    const opstest::KeyCase<CTMilGroupPct> cases[] = {
        {"a new row", Row("FIGHTERS", "27", 'A', "AS"), 0},
        {"any profile identifier of an operation the group flies", Row("FIGHTERS", "27", 'A', "AS", "NOSUCH"), 0},
        {"a stored row", Row("FIGHTERS", "27", 'D', "DW"), IDS_DUPLICATE_KEY},
        {"no airplane of the group has a profile", Row("TRAINERS", "27", 'D', "DW"), IDS_NO_PROFILE},
        {"no airplane of the group flies touch-and-go", Row("FIGHTERS", "27", 'T', "DW"), IDS_NO_PROFILE},
        {"a track of another runway", Row("FIGHTERS", "09", 'D', "DW"), IDS_NO_TRACK},
        {"an unassigned group passes the profile test", Row("NOGROUP", "27", 'D', "NOPE"), IDS_NO_TRACK},
    };
    opstest::ExpectKeyChecks(*doc, cases);
}

// ---- The form

TEST_F(MilGroupPct, TheFormOffersEachMilitaryGroupOnceAndPastesByTheGroupsAirplanes) {
    // Starts with an empty table, so every entry offered comes from the airplane and group lists.
    StartWith(kWing, {});
    CMilGroupPctForm* form = OpenPctForm();
    ASSERT_NE(form, nullptr) << Messages();
    // FIGHTERS appears once although two airplanes are assigned to it. Entries carry the
    // 12-character padding.
    EXPECT_EQ(opstest::Entries(form, CMilGroupPctForm::kGroupCombo),
              (std::vector<CString>{"FIGHTERS    ", "TRAINERS    "}))
        << "the civil groups JETS and PROPS are not offered";
    EXPECT_EQ(opstest::Entries(form, 677).back(), CString("OVF     "));
    const std::vector<CString> operations = opstest::Entries(form, 485);
    // On opening, a runway end is selected in control 677, so control 485 does not offer OVF.
    EXPECT_EQ(std::count(operations.begin(), operations.end(), CString("OVF")), 0)
        << "a runway end is selected on opening";

    fwtest::Select(form, CMilGroupPctForm::kGroupCombo, "FIGHTERS    ");
    fwtest::Select(form, 677, "27      ");
    fwtest::Select(form, 485, "DEP");
    // The profile list is built from the selected group's airplanes for that runway and operation.
    // Only MILJET1 of FIGHTERS contributes, with NOISEMAP.
    EXPECT_EQ(opstest::Entries(form, CMilGroupPctForm::kGroupProfileCombo), (std::vector<CString>{"NOISEMAP"}));

    // MILJET1 of FIGHTERS flies a NOISEMAP departure; no airplane of TRAINERS has a profile.
    CTMilGroupPct pasted = Row("TRAINERS", "27", 'D', "DW");
    // Pasting is accepted because the selected group, FIGHTERS, flies the row's departure. The
    // pasted row then takes on the selected group in place of its own.
    EXPECT_TRUE(form->PrepareRecordForPaste(&pasted));
    EXPECT_EQ(pasted.Group(), CString("FIGHTERS    "));
    fwtest::Select(form, CMilGroupPctForm::kGroupCombo, "TRAINERS    ");
    CTMilGroupPct refused = Row("FIGHTERS", "27", 'D', "DW");
    // With TRAINERS selected, the same departure has no profile among the group's airplanes, so
    // the paste is refused.
    EXPECT_FALSE(form->PrepareRecordForPaste(&refused));
}

TEST_F(MilGroupPct, WithoutAMilitaryGroupANewRowIsRefused) {
    StartWith({{"MILJET1", "FIGHTERS"}}, {});
    CMilGroupPctForm* form = OpenPctForm();
    ASSERT_NE(form, nullptr) << Messages();
    // The only military group goes with its airplane's assignment.
    CGroupsDoc* groups = apx::operations::OpenGroupAssignment();
    ASSERT_NE(groups, nullptr);
    // Stored finds the assignment record keyed by the airplane identifier.
    auto assignment = Stored<CTGroups>(*groups, "MILJET1");
    ASSERT_NE(assignment, nullptr);
    // A return of 0 from DeleteRecord means the deletion went through.
    ASSERT_EQ(groups->DeleteRecord(nullptr, assignment.get(), TRUE, FALSE), 0u) << Messages();
    // The open form rebuilds its group list as soon as group.dbf changes, without being reopened.
    EXPECT_TRUE(opstest::Entries(form, CMilGroupPctForm::kGroupCombo).empty());
    EXPECT_EQ(form->NewRecordObject(), nullptr);
    EXPECT_TRUE(SawMessageUnder(kNoMilitaryAirplane, "Input error")) << Messages();
}

TEST_F(MilGroupPct, TheGroupListFollowsTheAssignmentButTheRowsStay) {
    StartWith({{"MILJET1", "FIGHTERS"}, {"MILJET3", "TRAINERS"}}, {Record("FIGHTERS", "27", 'D', "DW")});
    CMilGroupPctForm* form = OpenPctForm();
    ASSERT_NE(form, nullptr) << Messages();
    CGroupsDoc* groups = apx::operations::OpenGroupAssignment();
    ASSERT_NE(groups, nullptr);
    auto* doc = static_cast<CMilGroupPctDoc*>(form->GetDocument());
    ASSERT_EQ(doc->GetRecordCount(), 1) << Messages();
    // FIGHTERS loses its only airplane in group.dbf.
    auto assignment = Stored<CTGroups>(*groups, "MILJET1");
    ASSERT_NE(assignment, nullptr);
    ASSERT_EQ(groups->DeleteRecord(nullptr, assignment.get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_EQ(opstest::Entries(form, CMilGroupPctForm::kGroupCombo), (std::vector<CString>{"TRAINERS    "}));
    // Rows are not removed along with a group that has lost its airplanes.
    EXPECT_EQ(doc->GetRecordCount(), 1) << "no row goes with its group";
}

TEST_F(MilGroupPct, RowsEnteredInTheFormSplitTheAirplanesAirportOperations) {
    // Start is deferred so that ops_aprt.dbf can be extended before the study opens.
    CopyStudyWith({{"MILJET1", "FIGHTERS"}}, {});
    std::vector<std::uint8_t> airport = apx::core::testing::ReadFile(Study("CASE1") / "ops_aprt.dbf");
    opstest::AppendRecord(airport, " MILJET1     D1   6.000000   2.000000   1.000000");
    apx::core::testing::WriteFile(Study("CASE1") / "ops_aprt.dbf", airport);
    Start();
    CMilGroupPctForm* form = OpenPctForm();
    ASSERT_NE(form, nullptr) << Messages();
    // Runway and operation are selected before adding so the new row picks them up. Profile and
    // track are chosen afterwards, and CommitPeriods enters the three percents last.
    auto add = [&](const char* runway, const char* track, const char* day, const char* evening, const char* night) {
        fwtest::Select(form, 677, runway);
        fwtest::Select(form, 485, "DEP");
        ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
        fwtest::Select(form, CMilGroupPctForm::kGroupProfileCombo, "NOISEMAP");
        fwtest::Select(form, 679, track);
        opstest::CommitPeriods(form, day, evening, night);
    };
    // Per period, the two rows sum to 100: day 60 + 40, evening 100 + 0, night 100 + 0.
    add("27      ", "DW      ", "60", "100", "100");
    add("09      ", "DE      ", "40", "0", "0");
    auto* doc = static_cast<CMilGroupPctDoc*>(form->GetDocument());
    EXPECT_TRUE(doc->HasKey("FIGHTERS    27      DDW      NOISEMAP")) << Messages();
    EXPECT_TRUE(doc->HasKey("FIGHTERS    09      DDE      NOISEMAP")) << Messages();
    EXPECT_GE(RowOf(form, "DEP-NOISEMAP-DE      "), 0);
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "mil_group_pct_form").isEmpty());

    // A null path saves the document to its own file, the table that Dump reads next.
    ASSERT_TRUE(doc->OnSaveDocument(nullptr)) << Messages();
    const std::string saved = Dump(Table());
    // Dump separates fields with | and writes percents with two decimals.
    EXPECT_NE(saved.find("FIGHTERS|27|D|DW|NOISEMAP|60.00|100.00|100.00"), std::string::npos) << saved;
    ASSERT_EQ(opstest::RunFlightO(study_), 0);
    const std::string calc = Dump(study_ / "CASE1" / "ops_calc.dbf");
    // MILJET1's 6 day, 2 evening and 1 night departures: 60, 100 and 100 percent on 27 DW,
    // the rest of the day's on 09 DE.
    struct Share {
        const char* prefix;
        double counts[3];
    };
    // For example, the day share on 27 DW is 6 × 60 % = 3.6 and on 09 DE it is 6 × 40 % = 2.4. The
    // evening's 2 and the night's 1 go entirely to 27 DW, leaving 0 on 09 DE.
    const Share shares[] = {{"MILJET1|D|NOISEMAP|1|27|DW|", {3.6, 2.0, 1.0}}, {"MILJET1|D|NOISEMAP|1|09|DE|", {2.4, 0.0, 0.0}}};
    for (const Share& share : shares)
        for (int period = 0; period < 3; ++period)
            EXPECT_NEAR(opstest::PeriodCount(calc, share.prefix, period), share.counts[period], 1e-5)
                << share.prefix << period << "\n"
                << calc;
}

}  // namespace
}  // namespace aircrafttest
