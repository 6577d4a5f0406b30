// What the flight operation tables of the civil, helicopter and military families promise
// alike, run over each family on a copy of the demo study: a table of another layout is
// refused, the stored table saves unchanged, a row must name its aircraft, profile and
// track, a related record in use is kept, renames reach the rows, and the forms hear of a
// profile going on their record list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/helo_doc.h"
#include "apx/aircraft/helo_record.h"
#include "apx/aircraft/mil_acft_doc.h"
#include "apx/aircraft/mil_acft_record.h"
#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/airport/runway_docs.h"
#include "apx/airport/rwy_end_record.h"
#include "apx/app/doc_lists.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/noise/noise_group_doc.h"
#include "apx/operations/flight_op_record.h"
#include "apx/operations/flight_ops_docs.h"
#include "apx/operations/flight_ops_forms.h"
#include "apx/operations/mil_flight_op_record.h"
#include "apx/operations/tests/ops_study.h"
#include "apx/operations/tests/ops_test_rows.h"
#include "apx/operations/tests/ops_test_support.h"
#include "apx/profiles/helo_profile_doc.h"
#include "apx/profiles/helo_profile_record.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/docview.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;
using apx::app::ChangeHint;
using apx::core::testing::FieldSpec;
using apx::core::testing::TableSpec;

// The message expected when a deleted record is still named by rows of the table.
constexpr const char* kInUse = "Operation cannot be completed because the record is in use.";
// The message expected when a table's field count does not match its document's layout.
constexpr const char* kWrongFormat = "Incorrect file format for this database.";

// A table's fields with one field replaced, dropped (width 0) or one added (past the end).
std::vector<FieldSpec> FlightFieldsWith(std::size_t at, FieldSpec field) {
    // Starts from the flight table's own fields. The three branches cover appending, deleting and
    // replacing a field.
    std::vector<FieldSpec> fields = opstest::FlightFields();
    // Any position at or past the end appends. With nine flight fields, an at of 9 adds a tenth
    // field.
    if (at >= fields.size())
        fields.push_back(field);
    else if (field.width == 0)
        fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(at));
    else
        fields[at] = field;
    return fields;
}

// One refused layout: the table file, a label for the trace, the fields written in its place, and
// text that the first error message must contain.
struct LayoutCase {
    const char* table;
    const char* name;
    std::vector<FieldSpec> fields;
    const char* message;
};

// Every operations table of another layout that the document registry refuses, by table.
std::vector<LayoutCase> LayoutCases() {
    // The eight fields of helo_grp_pct.dbf, which the nine-field case extends.
    const std::vector<FieldSpec> heloPercents = {
        {"GROUP", 'C', 12},  {"PAD", 'C', 8},       {"OP", 'C', 1},        {"TRACK", 'C', 8},
        {"PROFILE", 'C', 8}, {"PRCDAY", 'N', 6, 2}, {"PRCEVE", 'N', 6, 2}, {"PRCNGH", 'N', 6, 2}};
    // The eight fields of mil_grp_pct.dbf, the same layout as kFields in the group percent test.
    const std::vector<FieldSpec> milPercents = {
        {"GROUP", 'C', 12},  {"RWY", 'C', 8},       {"OP", 'C', 1},        {"TRACK", 'C', 8},
        {"PROFILE", 'C', 8}, {"PRCDAY", 'N', 6, 2}, {"PRCEVE", 'N', 6, 2}, {"PRCNGH", 'N', 6, 2}};
    std::vector<FieldSpec> heloNine = heloPercents, milNine = milPercents;
    heloNine.push_back({"EXTRA", 'C', 4});
    milNine.push_back({"EXTRA", 'C', 1});
    // Two kinds of case are covered: a wrong field count gives the generic format message, and a
    // field of the right name with other width or decimals gives a message that names the field.
    return {
        {"ops_flt.dbf", "a tenth field", FlightFieldsWith(9, {"EXTRA", 'C', 4}), kWrongFormat},
        {"ops_flt.dbf", "a day field N 10.6", FlightFieldsWith(6, {"DAY", 'N', 10, 6}),
         "Incorrect data type for field DAY."},
        {"ops_helo.dbf", "a day field N 11.5", FlightFieldsWith(6, {"DAY", 'N', 11, 5}),
         "Incorrect data type for field DAY."},
        {"milops_flt.dbf", "eight fields", FlightFieldsWith(8, {"NIGHT", 'N', 0}), kWrongFormat},
        {"milops_flt.dbf", "ten fields", FlightFieldsWith(9, {"EXTRA", 'C', 4}), kWrongFormat},
        {"milops_flt.dbf", "a profile field C 10", FlightFieldsWith(2, {"PROFILE", 'C', 10}),
         "Incorrect data type for field PROFILE."},
        {"helo_grp_pct.dbf", "nine fields", heloNine, kWrongFormat},
        {"mil_grp_pct.dbf", "nine fields", milNine, kWrongFormat},
    };
}

// The expected result is what CheckKeyUnique returns for the row, where 0 means the row is
// accepted.
template <class Row>
struct RowCase {
    const char* name;
    Row row;
    unsigned result;
};

// A flight row of the family's row class; stage 0 leaves the class's own.
template <class Row>
Row FamilyFlightRow(const char* aircraft, char code, const char* profile, const char* runway,
              const char* track, char stage = 0) {
    // Every row gets a day count of "1". The stage is passed on unchanged, so 0 keeps the row
    // class's own default.
    return opstest::MakeRow<Row>(aircraft, code, runway, track, profile,
                                 {.stage = stage, .day = "1"});
}

// ---- The families: what each table holds on the study copy and what it answers

struct CivilFlights {
    using Doc = COpsFltDoc;
    using Form = CFlightOpsForm;
    using Row = apx::operations::CTFlightOp;
    using Aircraft = apx::aircraft::CTAcft;
    using Profile = apx::profiles::CTProfile;
    // The case table that the family's document reads and the contract cases write over.
    static constexpr const char* kTable = "ops_flt.dbf";
    static constexpr unsigned kCommand = ID_OPS_CIVIL_FLIGHTS;
    static constexpr int kAircraftCombo = IDC_OPS_ACFT_COMBO;
    static constexpr bool kWithMilitaryJet = false;
    // The number of rows in the demo study's ops_flt.dbf, which no case may change.
    static constexpr int kStoredRows = 13;
    // An aircraft with rows, how many, and one of its rows' key after the identifier.
    static constexpr const char* kAircraftInUse = "JETSM1";
    static constexpr int kRowsOfAircraft = 3;
    // The key continues after the 12-character aircraft with the code D, profile STANDARD, stage
    // 1, runway "09" padded to 8 and track "DE" padded to 8.
    static constexpr const char* kRowKeyRest = "DSTANDARD109      DE      ";
    // A runway end (or helipad) that rows name, and the renamed key of that row.
    static constexpr const char* kRunwayInUse = "09      ";
    static constexpr const char* kRenamedRunway = "19      ";
    // The same row after runway end 09 is renamed to 19: only the runway part of the key changes.
    static constexpr const char* kRenamedRunwayRowKey = "JETSM1      DSTANDARD119      DE      ";
    // Whether a rename from a document of no related table reaches the rows.
    static constexpr bool kOtherRenamesReachRows = false;
    static CAPXDoc* AircraftDoc() { return CAcftDoc::GetAcftDoc(1); }
    static CProfDoc* ProfileDoc() { return CProfDoc::GetProfDoc(1); }
    // SUBJT1 is accepted with the POINTS departure profile because one of its aircraft has it. A
    // touch-and-go finds no profile among any of them.
    static std::vector<RowCase<Row>> RowCases() {
        auto row = [](const char* a, char c, const char* p, const char* r, const char* t) {
            return FamilyFlightRow<Row>(a, c, p, r, t);
        };
        return {
            {"new row", row("JETSM1", 'A', "STANDARD", "27", "AS"), 0},
            {"stored row", row("JETSM1", 'D', "STANDARD", "09", "DE"), IDS_DUPLICATE_KEY},
            {"unknown aircraft", row("NOSUCH", 'D', "STANDARD", "27", "DW"), IDS_NO_CIVIL_AIRPLANE},
            {"profile of another operation", row("JETSM1", 'A', "POINTS", "27", "AS"), IDS_NO_PROFILE},
            {"unknown track", row("JETSM1", 'D', "STANDARD", "27", "NOPE"), IDS_NO_TRACK},
            {"track of another runway", row("JETSM1", 'D', "STANDARD", "09", "DW"), IDS_NO_TRACK},
            {"substitution with a profile of one of its aircraft",
             row("SUBJT1", 'D', "POINTS", "27", "DW"), 0},
            {"substitution without any profile for the operation",
             row("SUBJT1", 'T', "STANDARD", "27", "DW"), IDS_NO_PROFILE},
        };
    }
};

struct HeloFlights {
    using Doc = CHOpsFltDoc;
    using Form = CHeloOpsForm;
    using Row = apx::operations::CTFlightOp;
    using Aircraft = apx::aircraft::CTHelo;
    using Profile = apx::profiles::CTHProfile;
    static constexpr const char* kTable = "ops_helo.dbf";
    static constexpr unsigned kCommand = ID_OPS_HELICOPTER_FLIGHTS;
    static constexpr int kAircraftCombo = IDC_HELO_COMBO;
    static constexpr bool kWithMilitaryJet = false;
    // The number of rows in the demo study's ops_helo.dbf.
    static constexpr int kStoredRows = 4;
    static constexpr const char* kAircraftInUse = "HELO01";
    static constexpr int kRowsOfAircraft = 2;
    static constexpr const char* kRowKeyRest = "DSTANDARD1H1      HD      ";
    static constexpr const char* kRunwayInUse = "H1      ";
    static constexpr const char* kRenamedRunway = "H7      ";
    static constexpr const char* kRenamedRunwayRowKey = "HELO01      DSTANDARD1H7      HD      ";
    // Only this family re-keys its rows when the rename comes from an unrelated document.
    static constexpr bool kOtherRenamesReachRows = true;
    static CAPXDoc* AircraftDoc() { return CHeloDoc::GetHeloDoc(1); }
    static CProfDoc* ProfileDoc() { return CHProfDoc::GetHProfDoc(1); }
    static std::vector<RowCase<Row>> RowCases() {
        auto row = [](const char* a, char c, const char* p, const char* r, const char* t) {
            // Helicopter rows are given stage 1 explicitly, whereas the civil and military rows
            // keep the class default.
            return FamilyFlightRow<Row>(a, c, p, r, t, '1');
        };
        // The first case shows that the helicopter is checked before the profile and track, since
        // all three are unknown and the result is IDS_NO_HELICOPTER.
        return {
            {"unknown helicopter, profile and track", row("NOSUCH", 'D', "NOSUCH", "H1", "NOPE"),
             IDS_NO_HELICOPTER},
            {"a civil airplane", row("JETSM1", 'D', "STANDARD", "27", "DW"), IDS_NO_HELICOPTER},
            {"unknown profile", row("HELO01", 'D', "NOSUCH", "H1", "HD"), IDS_NO_PROFILE},
            {"a departure track flown as an approach", row("HELO01", 'A', "STANDARD", "H1", "HD"),
             IDS_NO_TRACK},
            {"a stored row", row("HELO01", 'D', "STANDARD", "H1", "HD"), IDS_DUPLICATE_KEY},
        };
    }
};

struct MilitaryFlights {
    using Doc = CMilOpsFltDoc;
    using Form = CMilFlightOpsForm;
    using Row = apx::operations::CTMilFlightOp;
    using Aircraft = apx::aircraft::CTMilAcft;
    using Profile = apx::profiles::CTMilProfile;
    static constexpr const char* kTable = "milops_flt.dbf";
    // Command identifier that OpenFamilyForm passes on to open the military flight form.
    static constexpr unsigned kCommand = 33073;
    static constexpr int kAircraftCombo = IDC_OPS_ACFT_COMBO;
    // The demo study has no military rows: the copy gets MILJET1 and two of its flights.
    static constexpr bool kWithMilitaryJet = true;
    // The two MILJET1 rows written by CopyFamilyStudy.
    static constexpr int kStoredRows = 2;
    static constexpr const char* kAircraftInUse = "MILJET1";
    static constexpr int kRowsOfAircraft = 2;
    // Same layout as the civil key: code D, profile NOISEMAP, stage 1, runway 27 and track DW.
    static constexpr const char* kRowKeyRest = "DNOISEMAP127      DW      ";
    static constexpr const char* kRunwayInUse = "27      ";
    static constexpr const char* kRenamedRunway = "28      ";
    static constexpr const char* kRenamedRunwayRowKey = "MILJET1     DNOISEMAP128      DW      ";
    static constexpr bool kOtherRenamesReachRows = false;
    static CAPXDoc* AircraftDoc() { return CMilAcftDoc::GetMilAcftDoc(1); }
    static CProfDoc* ProfileDoc() { return CMilProfDoc::GetMilProfDoc(1); }
    static std::vector<RowCase<Row>> RowCases() {
        auto row = [](const char* a, char c, const char* p, const char* r, const char* t) {
            return FamilyFlightRow<Row>(a, c, p, r, t);
        };
        // Civil airplanes and substitutions are refused as not military, before their profile or
        // track is looked at.
        return {
            {"new row", row("MILJET1", 'D', "NOISEMAP", "27", "DN"), 0},
            {"stored row", row("MILJET1", 'D', "NOISEMAP", "27", "DW"), IDS_DUPLICATE_KEY},
            {"civil airplane", row("JETSM1", 'D', "STANDARD", "27", "DW"), IDS_NO_MIL_AIRPLANE},
            {"civil substitution", row("SUBJT1", 'D', "STANDARD", "27", "DW"), IDS_NO_MIL_AIRPLANE},
            {"no profile for the operation", row("MILJET1", 'T', "NOISEMAP", "27", "DW"), IDS_NO_PROFILE},
            {"unknown track", row("MILJET1", 'D', "NOISEMAP", "27", "NOPE"), IDS_NO_TRACK},
            {"track of another runway", row("MILJET1", 'D', "NOISEMAP", "09", "DW"), IDS_NO_TRACK},
        };
    }
};

// A view that only keeps the lookup hints its document sends it.
class HintRecorder : public CView, public apx::app::TableDocView {
public:
    // One received lookup hint. The key stays empty when the hint carries no record.
    struct Seen {
        int kind;
        unsigned id;
        CString key;
    };
    std::vector<Seen> seen;

    // The recorder reports itself as a form view.
    Kind GetTableViewKind() const override { return kFormView; }
    // Document hints are accepted and dropped, since only lookup hints are recorded.
    BOOL OnDocHint(CView*, ChangeHint*) override { return TRUE; }
    // Every lookup hint is appended in arrival order, so a case can check both how many were sent
    // and what each one held.
    BOOL OnLookupHint(CDocument*, ChangeHint* hint) override {
        CString key;
        if (hint->record != nullptr) hint->record->GetKey(key);
        seen.push_back({hint->kind, hint->id, key});
        return TRUE;
    }
    BOOL IsViewMetric() const override { return FALSE; }
};

class OpsStudy : public opstest::OpsStudy {
protected:
    fs::path CaseTable(const char* name) const { return study_ / "CASE1" / name; }
    // A table of the fields written into the case is refused on opening, with the message
    // under "File read error", and left byte for byte.
    void ExpectRefused(const LayoutCase& c) {
        // The trace names the table and case, so a failure inside the shared helper can be
        // located.
        SCOPED_TRACE(std::string(c.table) + ": " + c.name);
        const std::vector<std::uint8_t> bytes = apx::core::testing::MakeTable(TableSpec{c.fields});
        apx::core::testing::WriteFile(CaseTable(c.table), bytes);
        // Only messages shown after this point count, so the first new one can be matched against
        // the case.
        const std::size_t shown = script.Messages().size();
        EXPECT_EQ(app.App().OpenDocumentByFileName(apx::app::kListStudy, c.table, "CASE1"),
                  nullptr);
        ASSERT_GT(script.Messages().size(), shown);
        EXPECT_NE(script.Messages()[shown].text.find(c.message), std::string::npos) << Messages();
        // rfind from position 0 checks that the caption starts with "File read error".
        EXPECT_EQ(script.Messages()[shown].caption.rfind("File read error", 0), 0u);
        // Refusal must leave the file exactly as written, byte for byte.
        EXPECT_EQ(apx::core::testing::ReadFile(CaseTable(c.table)), bytes);
    }
};

// F is one of the family structs. Each contract test reads its table, document, row types, stored
// counts and expected answers from F, so the same body runs for all three families.
template <class F>
class OpsFamilyContract : public OpsStudy {
protected:
    using Doc = typename F::Doc;
    using Row = typename F::Row;

    void CopyFamilyStudy() {
        CopyStudy();
        // Only the military family changes the copy, since the demo study holds no military flight
        // rows. The civil and helicopter tables are used as copied.
        if constexpr (F::kWithMilitaryJet) {
            WriteAirplanes({opstest::MilitaryJet()}, "milacft.dbf");
            SetMilitaryList({"MILJET1"});
            TableSpec spec{opstest::FlightFields()};
            // A departure on 27 DW and an arrival on 27 AS, which are the two rows that
            // kStoredRows and kRowsOfAircraft count.
            spec.records = {opstest::NoisemapFlightRecord("MILJET1", 'D', "27", "DW", "2.000000"),
                            opstest::NoisemapFlightRecord("MILJET1", 'A', "27", "AS", "3.000000")};
            apx::core::testing::WriteFile(Table(), apx::core::testing::MakeTable(spec));
        }
    }
    void StartFamilyStudy() {
        CopyFamilyStudy();
        Start();
    }
    fs::path Table() const { return CaseTable(F::kTable); }
    // this->template is needed because OpenCaseDoc belongs to a dependent base.
    Doc* OpenDoc() { return this->template OpenCaseDoc<Doc>(F::kTable); }
    typename F::Form* OpenFamilyForm() {
        return this->template OpenCaseForm<Doc, typename F::Form>(F::kCommand);
    }
    // The full key of the row named by kRowKeyRest, for whichever aircraft is given. The aircraft
    // is padded to 12 so that its position matches the stored key.
    static CString RowKey(const char* aircraft) {
        return CString(opstest::Left(aircraft, 12).c_str()) + F::kRowKeyRest;
    }
    // Only the identifier is set on this record; it is what the delete and rename calls below
    // receive as the related key.
    static typename F::Aircraft AircraftRecord(const char* id) {
        typename F::Aircraft record(apx::core::kRecordUserData, false);
        record.SetId(opstest::Left(id, 12).c_str());
        return record;
    }
    static apx::airport::CTRwyEnd RunwayEnd(const char* id) {
        apx::airport::CTRwyEnd end(apx::core::kRecordUserData, false);
        end.SetKey(id, false);
        return end;
    }
};

TYPED_TEST_SUITE_P(OpsFamilyContract);

TYPED_TEST_P(OpsFamilyContract, ATableOfAnotherLayoutIsRefusedAndLeftAsItIs) {
    // Copies and starts in two steps, doing the same as StartFamilyStudy.
    this->CopyFamilyStudy();
    this->Start();
    int tried = 0;
    for (const LayoutCase& c : LayoutCases()) {
        // Each family runs only the cases written for its own table. The remaining tables are left
        // to the plain test at the end.
        if (std::string(c.table) != TypeParam::kTable) continue;
        this->ExpectRefused(c);
        ++tried;
    }
    // The civil family has two cases, the helicopter family one and the military family three, so
    // each loop runs at least once.
    EXPECT_GT(tried, 0) << "the family's table has layout cases";
}

TYPED_TEST_P(OpsFamilyContract, TheStoredTableSavesUnchanged) {
    this->StartFamilyStudy();
    // The table is dumped before the document opens it, as the reference for what the save must
    // reproduce.
    const std::string before = this->Dump(this->Table());
    // The write time is kept to show that the save really rewrote the file rather than skipping
    // it.
    const auto written = fs::last_write_time(this->Table());
    auto* doc = this->OpenDoc();
    ASSERT_NE(doc, nullptr) << this->Messages();
    EXPECT_EQ(doc->GetRecordCount(), TypeParam::kStoredRows);
    // Reading the stored table must raise no message at all.
    EXPECT_TRUE(this->script.Messages().empty()) << this->Messages();
    EXPECT_EQ(doc->CountRowsOf(TypeParam::kAircraftInUse), TypeParam::kRowsOfAircraft);

    // The document is marked modified before saving.
    doc->SetModifiedTime(TRUE);
    ASSERT_TRUE(doc->OnSaveDocument(nullptr)) << this->Messages();
    EXPECT_NE(fs::last_write_time(this->Table()), written) << "written again";
    // The same rows, now in key order.
    EXPECT_EQ(opstest::SortedLines(this->Dump(this->Table())), opstest::SortedLines(before));
}

TYPED_TEST_P(OpsFamilyContract, ARowMustNameItsAircraftProfileAndTrackAndBeNew) {
    this->StartFamilyStudy();
    auto* doc = this->OpenDoc();
    ASSERT_NE(doc, nullptr) << this->Messages();
    // Each case runs against the same opened document, so the stored rows decide which cases are
    // duplicates.
    for (const auto& c : TypeParam::RowCases())
        EXPECT_EQ(doc->CheckKeyUnique(&c.row), c.result) << c.name;
}

TYPED_TEST_P(OpsFamilyContract, AKeyInUseIsRefusedAndTheRowsStay) {
    this->StartFamilyStudy();
    auto* doc = this->OpenDoc();
    ASSERT_NE(doc, nullptr) << this->Messages();
    CRwyEndDoc* ends = CRwyEndDoc::GetOpen();
    ASSERT_NE(ends, nullptr);

    const apx::airport::CTRwyEnd end = this->RunwayEnd(TypeParam::kRunwayInUse);
    // A runway end or helipad that rows name cannot be deleted.
    EXPECT_EQ(doc->DeleteRecordsWithKey(ends, &end, TRUE, nullptr), IDS_DEPENDENT_FAILED);
    EXPECT_TRUE(this->SawMessageUnder(kInUse, "Input error")) << this->Messages();

    const auto aircraft = this->AircraftRecord(TypeParam::kAircraftInUse);
    // Counts the messages before the aircraft deletion so that the next message shown can be
    // compared exactly.
    const std::size_t shown = this->script.Messages().size();
    EXPECT_EQ(doc->DeleteRecordsWithKey(TypeParam::AircraftDoc(), &aircraft, TRUE, nullptr),
              IDS_DEPENDENT_FAILED);
    ASSERT_GT(this->script.Messages().size(), shown);
    EXPECT_EQ(this->script.Messages()[shown].text, kInUse);

    // Neither refusal removed any rows.
    EXPECT_EQ(doc->GetRecordCount(), TypeParam::kStoredRows);
    EXPECT_EQ(doc->CountRowsOf(TypeParam::kAircraftInUse), TypeParam::kRowsOfAircraft);
    // An end no row names goes.
    const apx::airport::CTRwyEnd unused = this->RunwayEnd("NONE    ");
    // Deleting an end that no row names returns 0 and leaves the row count as it was.
    EXPECT_EQ(doc->DeleteRecordsWithKey(ends, &unused, TRUE, nullptr), 0u) << this->Messages();
    EXPECT_EQ(doc->GetRecordCount(), TypeParam::kStoredRows);
}

TYPED_TEST_P(OpsFamilyContract, ARenameFollowsThroughToEveryRow) {
    this->StartFamilyStudy();
    auto* doc = this->OpenDoc();
    ASSERT_NE(doc, nullptr) << this->Messages();

    const auto oldId = this->AircraftRecord(TypeParam::kAircraftInUse);
    const auto newId = this->AircraftRecord("RENAMED1");
    // Renaming the aircraft re-keys every one of its rows while keeping their number the same.
    ASSERT_EQ(doc->RenameRecordKey(TypeParam::AircraftDoc(), &newId, &oldId, TRUE), 0u)
        << this->Messages();
    EXPECT_EQ(doc->CountRowsOf(TypeParam::kAircraftInUse), 0);
    EXPECT_EQ(doc->CountRowsOf("RENAMED1"), TypeParam::kRowsOfAircraft);
    EXPECT_TRUE(doc->HasKey(this->RowKey("RENAMED1")));
    EXPECT_FALSE(doc->HasKey(this->RowKey(TypeParam::kAircraftInUse)));
    EXPECT_EQ(doc->GetRecordCount(), TypeParam::kStoredRows);

    // Back again, then the runway end (or helipad) of the row takes a new identifier.
    ASSERT_EQ(doc->RenameRecordKey(TypeParam::AircraftDoc(), &oldId, &newId, TRUE), 0u)
        << this->Messages();
    const apx::airport::CTRwyEnd before = this->RunwayEnd(TypeParam::kRunwayInUse);
    const apx::airport::CTRwyEnd after = this->RunwayEnd(TypeParam::kRenamedRunway);
    ASSERT_EQ(doc->RenameRecordKey(CRwyEndDoc::GetOpen(), &after, &before, TRUE), 0u)
        << this->Messages();
    EXPECT_TRUE(doc->HasKey(TypeParam::kRenamedRunwayRowKey));
    // The row now sits under the new runway, so the key with the old runway is gone.
    EXPECT_FALSE(doc->HasKey(this->RowKey(TypeParam::kAircraftInUse)));
    EXPECT_EQ(doc->GetRecordCount(), TypeParam::kStoredRows);
}

// Renames sent by a document of no related table: the civil and military bases change no
// row, the helicopter bases leave them to the framework, which re-keys the matching rows.
TYPED_TEST_P(OpsFamilyContract,
             ARenameFromAnUnrelatedTableReachesTheRowsOnlyWhereTheFamilyPassesItOn) {
    this->StartFamilyStudy();
    auto* doc = this->OpenDoc();
    ASSERT_NE(doc, nullptr) << this->Messages();
    // The noise group document serves as a sender that relates to none of the flight tables.
    CAPXDoc* unrelated = this->NoiseGroups();
    ASSERT_NE(unrelated, nullptr);
    // Pattern rows come from the document itself and are cast to the family's row class. The
    // unique_ptr objects own them.
    std::unique_ptr<typename TypeParam::Row> from(
        static_cast<typename TypeParam::Row*>(doc->NewPatternRow(apx::core::kRecordUserData)));
    std::unique_ptr<typename TypeParam::Row> to(
        static_cast<typename TypeParam::Row*>(doc->NewPatternRow(apx::core::kRecordUserData)));
    // Only the aircraft differs between the two rows, so a family that passes the rename on
    // changes nothing else in the key.
    from->SetAircraft(TypeParam::kAircraftInUse);
    to->SetAircraft("OTHER1");
    // The call returns 0 in every family, whether or not any rows change.
    EXPECT_EQ(doc->RenameRecordKey(unrelated, to.get(), from.get(), TRUE), 0u) << this->Messages();
    // For the helicopter family, the row moves from HELO01 to OTHER1. For the civil and military
    // families, it stays under its old aircraft.
    EXPECT_EQ(doc->HasKey(this->RowKey("OTHER1")) != FALSE, TypeParam::kOtherRenamesReachRows);
    EXPECT_EQ(doc->HasKey(this->RowKey(TypeParam::kAircraftInUse)) != FALSE,
              !TypeParam::kOtherRenamesReachRows);
    EXPECT_EQ(doc->GetRecordCount(), TypeParam::kStoredRows);
}

// Every hint the bases send their forms names the record list (control 400).
TYPED_TEST_P(OpsFamilyContract, AProfileNoRowFliesGoesWithADeletedHintOnTheRecordList) {
    this->StartFamilyStudy();
    auto* doc = this->OpenDoc();
    ASSERT_NE(doc, nullptr) << this->Messages();
    CProfDoc* profiles = TypeParam::ProfileDoc();
    ASSERT_NE(profiles, nullptr);
    // A profile of the in-use aircraft with code A, identifier UNFLOWN and stage 1, which no
    // stored row flies.
    typename TypeParam::Profile gone(apx::core::kRecordUserData, false);
    gone.SetAircraft(TypeParam::kAircraftInUse);
    gone.opCode = 'A';
    gone.profileId = "UNFLOWN ";
    gone.stage = '1';
    gone.Normalize(true);

    // The recorder is attached before the deletion so it receives the hint that the deletion
    // sends.
    HintRecorder recorder;
    doc->AddView(&recorder);
    // The deletion returns 0 because no row depends on the profile.
    const unsigned result = doc->DeleteRecordsWithKey(profiles, &gone, TRUE, nullptr);
    // Without views the document would close itself.
    doc->m_bAutoDelete = FALSE;
    doc->RemoveView(&recorder);
    // Automatic deletion is switched back on after the recorder is removed.
    doc->m_bAutoDelete = TRUE;
    EXPECT_EQ(result, 0u) << this->Messages();
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].kind, ChangeHint::kDeleted);
    EXPECT_EQ(recorder.seen[0].id, IDC_RECORD_LIST);
    CString key;
    gone.GetKey(key);
    // Only the leading part of the recorded key, as long as the profile's key, is compared with
    // the profile's key.
    EXPECT_EQ(recorder.seen[0].key.Left(key.GetLength()), key);
    EXPECT_EQ(doc->GetRecordCount(), TypeParam::kStoredRows);
}

// A profile key given or taken in the documents' views reaches the profile list of a form
// that shows its aircraft and operation; blank texts count as none.
TYPED_TEST_P(OpsFamilyContract, AProfileKeyReachesTheProfileListOfAFormShowingItsAircraft) {
    this->StartFamilyStudy();
    auto* form = this->OpenFamilyForm();
    ASSERT_NE(form, nullptr) << this->Messages();
    auto* doc = dynamic_cast<typename TypeParam::Doc*>(form->GetDocument());
    ASSERT_NE(doc, nullptr);
    // The aircraft shown in the form, cut to its 12-character identifier.
    const CString aircraft = this->Selected(form, TypeParam::kAircraftCombo).Left(12);
    const char code = form->GetOpCode();
    ASSERT_FALSE(aircraft.IsEmpty());
    ASSERT_NE(code, 0);
    const std::vector<CString> shown = opstest::Entries(form, 673);
    // Follows the profile key layout: aircraft padded to 12, the operation code, the 8-character
    // identifier "NEWPROF " and stage 1.
    const CString key =
        CString(opstest::Left(aircraft.GetString(), 12).c_str()) + CString(code, 1) + "NEWPROF 1";

    // Only blank text is given and there is no old key, so the call succeeds and the list does not
    // change.
    EXPECT_TRUE(doc->ReplaceComboStringInViews(673, "   ", nullptr));
    EXPECT_EQ(opstest::Entries(form, 673), shown);
    // Adding the key puts "NEWPROF 1" into the list, made of the identifier and the stage, because
    // the key names the form's aircraft and operation.
    EXPECT_TRUE(doc->ReplaceComboStringInViews(673, nullptr, key));
    std::vector<CString> added = opstest::Entries(form, 673);
    EXPECT_NE(std::find(added.begin(), added.end(), CString("NEWPROF 1")), added.end()) << key;
    EXPECT_EQ(added.size(), shown.size() + 1);
    // Replacing the key with empty text takes the entry out again, restoring the list as it first
    // was.
    EXPECT_TRUE(doc->ReplaceComboStringInViews(673, key, ""));
    EXPECT_EQ(opstest::Entries(form, 673), shown);
}

// Every TYPED_TEST_P above must be named here, or the suite is not registered.
REGISTER_TYPED_TEST_SUITE_P(OpsFamilyContract, ATableOfAnotherLayoutIsRefusedAndLeftAsItIs,
                            TheStoredTableSavesUnchanged,
                            ARowMustNameItsAircraftProfileAndTrackAndBeNew,
                            AKeyInUseIsRefusedAndTheRowsStay, ARenameFollowsThroughToEveryRow,
                            ARenameFromAnUnrelatedTableReachesTheRowsOnlyWhereTheFamilyPassesItOn,
                            AProfileNoRowFliesGoesWithADeletedHintOnTheRecordList,
                            AProfileKeyReachesTheProfileListOfAFormShowingItsAircraft);

using Families = ::testing::Types<CivilFlights, HeloFlights, MilitaryFlights>;
// Each of the eight contract tests runs once per family, three times in all.
INSTANTIATE_TYPED_TEST_SUITE_P(Flights, OpsFamilyContract, Families);

// The operations tables that are not a family's flight table, through the same registry.
TEST_F(OpsStudy, ATableOfAnotherLayoutIsRefusedAndLeftAsItIs) {
    CopyStudy();
    Start();
    for (const LayoutCase& c : LayoutCases()) {
        const std::string table = c.table;
        // The family flight tables are skipped because the typed suite already covers them. What
        // remains here are the helicopter and military group percent tables.
        if (table == CivilFlights::kTable || table == HeloFlights::kTable ||
            table == MilitaryFlights::kTable)
            continue;
        ExpectRefused(c);
    }
}

}  // namespace
}  // namespace aircrafttest
