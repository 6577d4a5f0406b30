// The civil airplane document on a copy of the demo study: the table layout check, the
// rows refused when read, the own airplanes missing from the civil list, the cascades of the
// noise identifiers and the dependants whose families are not built yet.
#include <gtest/gtest.h>

#include "aircraft_test_support.h"
#include "apx/app/doc_lists.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/res/ids.h"

namespace aircrafttest {
namespace {

using apx::aircraft::CTAcft;
using apx::core::testing::FieldSpec;

// The own airplane's key as the document stores it: the identifier padded with spaces to the ACFT
// field's width of 12.
constexpr const char* kOwn = "OWN1        ";

// The fourteen fields the civil airplane table is written with, in order. Tests change one field
// or add one to see the open refused. STOP sits at index 11 as a numeric of width 5.
std::vector<FieldSpec> AirplaneFields() {
    return {{"ACFT", 'C', 12}, {"DESCRIP", 'C', 40}, {"W", 'C', 1},       {"O", 'C', 1},         {"E", 'C', 1},
            {"S", 'C', 1},     {"NOISE", 'C', 12},   {"ENGINES", 'N', 1}, {"ATR", 'C', 1},       {"MGTW", 'N', 7},
            {"MGLW", 'N', 7},  {"STOP", 'N', 5},     {"COEF_TYPE", 'C', 1}, {"THRUST", 'N', 6}};
}

// Civil airplane document tests on the study that AircraftStudy copies and starts.
class AcftDocument : public AircraftStudy {
protected:
    // Replaces the study's aircraft.dbf with a table of only these fields and no rows, so the open
    // is tested on the layout alone.
    void WriteLayout(std::vector<FieldSpec> fields) {
        apx::core::testing::TableSpec spec;
        spec.fields = std::move(fields);
        apx::core::testing::WriteFile(Study("aircraft.dbf"), apx::core::testing::MakeTable(spec));
    }
    // The table of these fields does not open: the message under "File read error".
    void ExpectRefused(const std::vector<FieldSpec>& fields, const std::string& message) {
        CopyStudy();
        WriteLayout(fields);
        // The bad table is written before Start, so it is what the document reads when the study
        // opens. A refused table leaves no airplane document.
        Start();
        EXPECT_EQ(Airplanes(), nullptr);
        EXPECT_TRUE(SawMessageUnder(message, "File read error")) << Messages();
    }
    // An own airplane that the civil list lacks, answered with `answer` at open.
    void OpenWithMissingAirplane(int answer) {
        // Only OWN1 is written to aircraft.dbf, and the copied study's civil list is left as it
        // is. OWN1 is therefore missing from the list, while the list's JETLG1 stays.
        CopyStudy();
        WriteAirplanes({AirplaneRow{"OWN1"}});
        Start();
        // The answer is queued after Start and before Airplanes(), which opens the document and so
        // asks the question.
        script.Answer(answer);
        CAcftDoc* doc = Airplanes();
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(SawMessage("Aircraft OWN1 is not part of your study. Do you want to add it now?")) << Messages();
        // Yes keeps OWN1 in both the document and the study's list, and No drops it from both. The
        // listed JETLG1 is there either way.
        EXPECT_EQ(doc->HasKey(kOwn) != FALSE, answer == IDYES);
        EXPECT_EQ(StudyDoc()->IsAircraftInStudy(kOwn, 1) == 1, answer == IDYES);
        EXPECT_TRUE(doc->HasKey("JETLG1      "));
    }
};

// Adding one field to the fourteen makes the table refused as a wrong format; the extra field is
// not ignored.
TEST_F(AcftDocument, FifteenFieldsAreAnIncorrectFormat) {
    std::vector<FieldSpec> fields = AirplaneFields();
    fields.push_back({"EXTRA", 'C', 1});
    ExpectRefused(fields, "Incorrect file format for this database.");
}

// Widening STOP from 5 to 6 makes the check name that field in its message.
TEST_F(AcftDocument, ALandingDistanceOfWidthSixIsNamed) {
    std::vector<FieldSpec> fields = AirplaneFields();
    fields[11].width = 6;
    ExpectRefused(fields, "Incorrect data type for field STOP.");
}

// OWN1's engine type X is refused when the row is read. The Yes queued after Start deletes that
// row and lets OWN2 load. All three ids are put on the civil list, so the only question asked is
// the one about the bad row.
TEST_F(AcftDocument, AFileRowWithAnUnknownEngineTypeIsOfferedForDeletion) {
    CopyStudy();
    AirplaneRow bad{"OWN1"};
    bad.engine = 'X';
    WriteAirplanes({bad, AirplaneRow{"OWN2"}});
    SetCivilList({"JETLG1", "OWN1", "OWN2"});
    Start();
    script.Answer(IDYES);
    CAcftDoc* doc = Airplanes();
    ASSERT_NE(doc, nullptr);
    // Record # 1 because the bad row is the table's first.
    EXPECT_TRUE(SawMessage("Error in record: OWN1        \nThe value X  of field E is invalid for this type.\nRecord # 1\n\nDo you want to continue input? \nIf 'yes', the record will be deleted."))
        << Messages();
    EXPECT_FALSE(doc->HasKey(kOwn));
    EXPECT_TRUE(doc->HasKey("OWN2        "));
}

TEST_F(AcftDocument, AnOwnAirplaneMissingFromTheCivilListIsDroppedOnNo) { OpenWithMissingAirplane(IDNO); }

TEST_F(AcftDocument, AnOwnAirplaneMissingFromTheCivilListIsListedOnYes) { OpenWithMissingAirplane(IDYES); }

TEST_F(AcftDocument, ASubstitutionIdentifierIsRefusedAndAirplanesAreLookedUp) {
    StartStudy();
    CAcftDoc* doc = Airplanes();
    ASSERT_NE(doc, nullptr);
    // SUBJT1 is the demo's substitution identifier, so an airplane under it is refused as a
    // duplicate key across the two tables.
    CTAcft sub = NewAirplane("SUBJT1", "", "NJLG1", "1");
    EXPECT_EQ(doc->AddRecord(nullptr, &sub, FALSE, FALSE), IDS_DUPLICATE_KEY);
    // The thrust type index is looked up per airplane key, giving -1 for a key the document lacks.
    EXPECT_EQ(doc->GetThrustTypeIndex("TPROP1      "), 1);
    EXPECT_EQ(doc->GetThrustTypeIndex("JETLG1      "), 0);
    EXPECT_EQ(doc->GetThrustTypeIndex("NOSUCH      "), -1);
    CString noise;
    EXPECT_EQ(doc->GetNoiseGroupTypes("JETSM1      ", &noise), 0x0100);
    EXPECT_STREQ(noise, "NJSM1       ");
    std::vector<CString> users;
    // Keys are compared at full padded width. NJLG1 padded to 12 finds its one user, and an
    // 11-wide key gives -1 and leaves the list empty.
    EXPECT_EQ(doc->GetKeyList(users, 540, "NJLG1       "), 1);
    EXPECT_EQ(doc->GetKeyList(users, 540, "NJLG1      "), -1);
    EXPECT_TRUE(users.empty());
}

// Cascade tests between the noise identifiers and the airplanes. OWN1 uses NOWN1, and NFREE has no
// user, so both an identifier in use and a free one can be tried.
class NoiseCascades : public AircraftStudy {
protected:
    void SetUp() override {
        CopyStudy();
        WriteAirplanes({AirplaneRow{"OWN1", "Own jet", 'L', 'C', 'J', '3', "NOWN1"}});
        SetCivilList({"JETLG1", "JETSM1", "TPROP1", "PISTN1", "OWN1"});
        apx::core::testing::TableSpec spec;
        spec.fields = {{"NOISE", 'C', 12}, {"T", 'C', 1}, {"M", 'C', 1}, {"APP", 'N', 3}, {"DEP", 'N', 3}, {"AFB", 'N', 3}};
        // Rows are given as raw record text in field order, one for NOWN1 and one for NFREE.
        spec.records = {" NOWN1       LN201101  0", " NFREE       LI202102  0"};
        apx::core::testing::WriteFile(Study("nois_grp.dbf"), apx::core::testing::MakeTable(spec));
        Start();
        // Both documents are fetched after Start, so the cascades run between open documents.
        groups = NoiseGroups();
        airplanes = Airplanes();
        ASSERT_NE(groups, nullptr);
        ASSERT_NE(airplanes, nullptr);
    }
    // The stored noise group under this id, or null when there is none.
    std::unique_ptr<apx::noise::CTNoiseGroup> StoredGroup(const char* id) {
        return Stored<apx::noise::CTNoiseGroup>(*groups, id);
    }
    CNoiseGroupDoc* groups = nullptr;
    CAcftDoc* airplanes = nullptr;
};

TEST_F(NoiseCascades, AnIdentifierInUseIsNotDeleted) {
    // The file is read before the refused delete, so that a save afterwards can be shown to write
    // nothing new.
    const auto before = apx::core::testing::ReadFile(Study("nois_grp.dbf"));
    auto used = StoredGroup("NOWN1");
    ASSERT_NE(used, nullptr);
    ExpectDeleteRefused(*groups, *used, "One or more Civil Airplane records are using this record.",
                        "NOWN1       ");
    ASSERT_TRUE(groups->OnSaveDocument(nullptr));
    EXPECT_EQ(apx::core::testing::ReadFile(Study("nois_grp.dbf")), before);

    // NFREE has no user, so the same kind of delete succeeds and returns 0.
    auto unused = StoredGroup("NFREE");
    CAPXDoc::Records free{unused.get()};
    EXPECT_EQ(groups->DeleteRecords(nullptr, free, TRUE, FALSE), 0u) << Messages();
    EXPECT_FALSE(groups->HasKey("NFREE       "));
}

// Renaming NOWN1 through the group document reaches OWN1, its only user, while JETLG1 keeps NJLG1.
TEST_F(NoiseCascades, ANewKeyReachesTheAirplanesUsingIt) {
    auto edited = StoredGroup("NOWN1");
    ASSERT_NE(edited, nullptr);
    edited->SetId("NOWN2");
    edited->Normalize(true);
    ASSERT_EQ(groups->UpdateRecord(nullptr, edited.get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_STREQ(Stored<CTAcft>(*airplanes, "OWN1")->noiseId, "NOWN2       ");
    EXPECT_STREQ(Stored<CTAcft>(*airplanes, "JETLG1")->noiseId, "NJLG1       ");
    // The save shows the rename reached the file as well: NOWN2 is present and no NOWN1 is left in
    // aircraft.dbf.
    ASSERT_TRUE(airplanes->OnSaveDocument(nullptr));
    const std::string dump = Dump(Study("aircraft.dbf"));
    EXPECT_NE(dump.find("NOWN2"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("NOWN1"), std::string::npos) << dump;
}

// A dependant table that cannot be read refuses a key change or deletion that would have to
// reach its rows.
TEST_F(NoiseCascades, AnUnreadableDependantRefusesKeyChangesAndDeletions) {
    // An edit that keeps the key is made first, before any dependant exists, and it succeeds.
    auto own = Stored<CTAcft>(*airplanes, "OWN1");
    ASSERT_NE(own, nullptr);
    own->description = "Described again";
    own->Normalize(true);
    ASSERT_EQ(airplanes->UpdateRecord(nullptr, own.get(), TRUE, FALSE), 0u) << Messages();

    WriteDependant("procedur.dbf", {"JETLG1", "OWN1"});
    // Registering procedur.dbf as a study table makes it a dependant the airplane document must
    // reach. Its rows hold JETLG1 and OWN1.
    apx::app::DocumentLists::Current()->RegisterTableFile(Study("procedur.dbf").string());
    const auto stepsBefore = apx::core::testing::ReadFile(Study("procedur.dbf"));
    own = Stored<CTAcft>(*airplanes, "OWN1");
    own->SetId("OWN9");
    own->Normalize(true);
    // The rename is refused. OWN1 stays in the document and the study's list, and OWN9 appears in
    // neither.
    EXPECT_NE(airplanes->UpdateRecord(nullptr, own.get(), TRUE, FALSE), 0u);
    EXPECT_TRUE(SawMessage("Could not open related child file")) << Messages();
    EXPECT_TRUE(airplanes->HasKey(kOwn));
    EXPECT_FALSE(airplanes->HasKey("OWN9        "));
    EXPECT_EQ(StudyDoc()->IsAircraftInStudy(kOwn, 1), 1);

    own = Stored<CTAcft>(*airplanes, "OWN1");
    CAPXDoc::Records records{own.get()};
    // The deletion is refused the same way, and the dependant's file stays byte for byte as it
    // was.
    EXPECT_NE(airplanes->DeleteRecords(nullptr, records, TRUE, FALSE), 0u);
    EXPECT_TRUE(airplanes->HasKey(kOwn));
    EXPECT_EQ(StudyDoc()->IsAircraftInStudy(kOwn, 1), 1);
    EXPECT_EQ(apx::core::testing::ReadFile(Study("procedur.dbf")), stepsBefore);
}

// A dependant table the study still lists but whose file is gone refuses a rename the same
// way, and the airplane keeps its identifier everywhere.
TEST_F(NoiseCascades, ADependantFileGoneFromDiskRefusesARename) {
    // The dependant is written and registered, and then its file is removed, so the study lists a
    // table that cannot be opened.
    WriteDependant("procedur.dbf", {"JETLG1", "OWN1"});
    apx::app::DocumentLists::Current()->RegisterTableFile(Study("procedur.dbf").string());
    fs::remove(Study("procedur.dbf"));

    auto own = Stored<CTAcft>(*airplanes, "OWN1");
    ASSERT_NE(own, nullptr);
    own->SetId("OWN9");
    own->Normalize(true);
    EXPECT_NE(airplanes->UpdateRecord(nullptr, own.get(), TRUE, FALSE), 0u);
    EXPECT_TRUE(SawMessage("Could not open related child file")) << Messages();
    // The refusal is the ordinary child-file message, not a program error.
    EXPECT_FALSE(SawMessage("Unrecoverable program error")) << Messages();
    EXPECT_TRUE(airplanes->HasKey(kOwn));
    EXPECT_FALSE(airplanes->HasKey("OWN9        "));
    EXPECT_EQ(StudyDoc()->IsAircraftInStudy(kOwn, 1), 1);
    EXPECT_EQ(StudyDoc()->IsAircraftInStudy("OWN9        ", 1), 0);
    EXPECT_FALSE(fs::exists(Study("procedur.dbf")));
}

}  // namespace
}  // namespace aircrafttest
