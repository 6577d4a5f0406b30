// The military airplanes on a copy of the demo study whose military list holds the standard
// jet MILJET1 (noise identifier NMIL1, %N1, NOISEMAP): the record check against the study's
// other lists and the military noise identifiers, the list kept in step with the airplanes,
// the noise identifiers' cascades and the form as a user drives it.
#include <gtest/gtest.h>

#include <fstream>

#include "aircraft_test_support.h"
#include "apx/aircraft/mil_acft_doc.h"
#include "apx/aircraft/mil_acft_form.h"
#include "apx/aircraft/mil_acft_record.h"
#include "apx/app/doc_lists.h"
#include "apx/noise/mil_noise_docs.h"
#include "apx/noise/noise_group_record.h"
#include "apx/res/ids.h"
#include "engines/flight/aircraft_input.h"
#include "platform/qt/combobox.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"

namespace aircrafttest {
namespace {

using apx::aircraft::CTAcft;
using apx::aircraft::CTMilAcft;
using apx::app::DocumentLists;

// Passed as the list number to IsAircraftInStudy; the tests use 1 for the civil list.
constexpr int kMilitary = 4;  // the study's military list
// OWN1 padded with spaces to twelve characters, the form keys take in HasKey, IsAircraftInStudy
// and GetKeyList.
constexpr const char* kOwn = "OWN1        ";

// Each test builds its study copy, either with StartWith or step by step, and then reaches the
// tables through accessors that ask the document lists again on every call, so a test that closes
// a document gets the newly opened one.
class MilAirplanes : public AircraftStudy {
protected:
    // The copy with MILJET1 and `own` (the study's own military airplanes, in milacft.dbf and
    // listed) in its military list.
    void StartWith(const std::vector<AirplaneRow>& own = {}) {
        // The list and the airplane table must be on disk before Start opens the study; an own
        // airplane that is missing from the list would otherwise raise the question at open that a
        // later test answers.
        CopyStudy();
        // MILJET1 comes first and then each own id in the given order, which is the order the
        // saved CSV line is later expected to keep.
        std::vector<std::string> ids = {"MILJET1"};
        for (const AirplaneRow& row : own) ids.push_back(row.id);
        SetMilitaryList(ids);
        // With no own airplanes, milacft.dbf is left as copied, so the list holds the standard jet
        // alone.
        if (!own.empty()) WriteAirplanes(own, "milacft.dbf");
        Start();
        ASSERT_NE(Doc(), nullptr) << Messages();
    }
    // The owner defaults to 'M', and 'C' lets a form test show that a commit rewrites it. NMIL1 is
    // the standard jet's identifier, so the own jet and MILJET1 share it.
    static AirplaneRow OwnJet(const char* id, char owner = 'M') {
        AirplaneRow row{id, "Own military jet", 'L', owner};
        row.noise = "NMIL1";
        return row;
    }
    // Opens the table together with its parents, or finds it already open; the dynamic_cast gives
    // null if the result is not the military airplane document.
    CMilAcftDoc* Doc() {
        return dynamic_cast<CMilAcftDoc*>(DocumentLists::Current()->OpenDocWithParents(Study("milacft.dbf").string()));
    }
    CMilNoiseGroupDoc* Groups() {
        return dynamic_cast<CMilNoiseGroupDoc*>(
            DocumentLists::Current()->OpenDocWithParents(Study("milnois_grp.dbf").string()));
    }
    // Doc() is handed over as a callback, so the form is matched against whichever airplane
    // document is current when the menu command runs.
    CMilAcftForm* OpenByMenu() {
        return FormByMenu<CMilAcftForm>(kMilitaryAirplaneData, [this] { return Doc(); });
    }
    // A new own military airplane as the form commits one.
    static CTMilAcft NewJet(const char* id, const char* noise = "NMIL1") {
        // The description is fixed, and only the id and the noise identifier vary between cases.
        return NewAirplane<CTMilAcft>(id, "New military jet", noise);
    }
    // IsAircraftInStudy returns an int, where nonzero means the padded id is in list number `list`
    // of the study document.
    bool InList(const char* id, int list = kMilitary) { return StudyDoc()->IsAircraftInStudy(id, list) != 0; }
};

// Each case adds a fresh jet with a zero static thrust and compares AddRecord's code, where 0
// means stored, with the expected refusal.
TEST_F(MilAirplanes, TheRecordCheckRefusesOtherListsAndMissingNoiseIdentifiersAndAcceptsNone) {
    StartWith();
    CMilAcftDoc* doc = Doc();
    struct Case {
        const char* id;
        const char* noise;
        unsigned result;
    };
    const Case cases[] = {
        {"JETLG1", "NMIL1", IDS_DUPLICATE_KEY},   // a civil airplane of the study
        {"SUBJT1", "NMIL1", IDS_DUPLICATE_KEY},   // a substitution of the study
        {"MILJET1", "NMIL1", IDS_DUPLICATE_KEY},  // stored already
        {"F16X", "NOSUCH", IDS_NO_NOISE_GROUP},    // no such military noise identifier
        {"F16X", "NJLG1", IDS_NO_NOISE_GROUP},     // a civil noise identifier is not a military one
        {"-NONE-", "NMIL1", 0},
        {"F16X", "NMIL1", 0},  // a static thrust of 0 on a %N1 identifier is no fault here
    };
    for (const Case& c : cases) {
        CTMilAcft jet = NewJet(c.id, c.noise);
        // A six-character, right-aligned field, set the same way for every case so that only the
        // id and the noise identifier decide the result.
        jet.staticThrust = "     0";
        EXPECT_EQ(doc->AddRecord(nullptr, &jet, FALSE, FALSE), c.result) << c.id << " " << c.noise << Messages();
    }
    // -NONE- is stored like any other key and also joins the military list.
    EXPECT_TRUE(doc->HasKey("-NONE-      "));
    EXPECT_TRUE(InList("-NONE-      "));
    EXPECT_TRUE(InList("F16X        "));
    // JETLG1 was refused, so it must not have reached the military list, while its entry in list 1
    // stays where it was.
    EXPECT_FALSE(InList("JETLG1      ", kMilitary));
    EXPECT_TRUE(InList("JETLG1      ", 1)) << "a refused airplane leaves the civil list alone";
}

TEST_F(MilAirplanes, LookupsServeTheMilitaryFamily) {
    StartWith({OwnJet("OWN1")});
    CMilAcftDoc* doc = Doc();
    // The argument 1 returns this document and 0 returns null, while the civil look-up with 1 must
    // return a different document.
    EXPECT_EQ(CMilAcftDoc::GetMilAcftDoc(1), doc);
    EXPECT_EQ(CMilAcftDoc::GetMilAcftDoc(0), nullptr);
    EXPECT_NE(static_cast<CAcftDoc*>(doc), CAcftDoc::GetAcftDoc(1)) << "the civil look-up finds the civil airplanes";
    CString noise;
    EXPECT_EQ(doc->GetNoiseGroupTypes("MILJET1     ", &noise), 0x0901);  // %N1 (10th type), NOISEMAP
    EXPECT_STREQ(noise, "NMIL1       ");
    std::vector<CString> users;
    // Called with 540 and NMIL1, GetKeyList returns the count and fills users with both airplanes
    // using that identifier, the standard jet first.
    EXPECT_EQ(doc->GetKeyList(users, 540, "NMIL1       "), 2);
    EXPECT_EQ(users, (std::vector<CString>{"MILJET1     ", kOwn}));
    CString heading;
    // Headings are asked for by column with a second argument of 1: column 1 names the table
    // MILITARY and column 14 is THRUST.
    EXPECT_TRUE(doc->GetColumnHeading(heading, 1, 1));
    EXPECT_STREQ(heading, "MILITARY");
    EXPECT_TRUE(doc->GetColumnHeading(heading, 14, 1));
    EXPECT_STREQ(heading, "THRUST");
    // NewRecord must create the military record type, not the civil base, and the unique_ptr takes
    // ownership of the returned record.
    std::unique_ptr<CStaticDoc::CTDbfObj> added(doc->NewRecord(apx::core::kRecordUserData, TRUE));
    EXPECT_NE(dynamic_cast<CTMilAcft*>(added.get()), nullptr);
}

TEST_F(MilAirplanes, AnOwnAirplaneMissingFromTheMilitaryListIsAskedAboutAtOpen) {
    // The study is built by hand so that OWN1 is stored in milacft.dbf but is not listed, which is
    // the state that makes the open ask.
    CopyStudy();
    SetMilitaryList({"MILJET1"});
    WriteAirplanes({OwnJet("OWN1")}, "milacft.dbf");
    Start();
    // The answer is queued before Doc() because the question is raised while Doc() opens the
    // table, and YES both keeps the airplane and lists it.
    script.Answer(IDYES);
    ASSERT_NE(Doc(), nullptr) << Messages();
    EXPECT_TRUE(SawMessage("Military Aircraft OWN1 is not part of your study. Do you want to add it now?")) << Messages();
    EXPECT_TRUE(Doc()->HasKey(kOwn));
    EXPECT_TRUE(InList(kOwn));
}

// A key change moves the airplane in the study's military list, so that the next open of the
// table finds every airplane listed and every listed identifier stored.
TEST_F(MilAirplanes, AKeyChangeMovesTheAirplaneInTheListAndTheNextOpenAsksNothing) {
    StartWith({OwnJet("OWN1")});
    CMilAcftDoc* doc = Doc();
    auto own = Stored<CTMilAcft>(*doc, "OWN1");
    ASSERT_NE(own, nullptr);
    // The renamed key is normalized before the update, as every record prepared in these tests is.
    own->SetId("OWN9");
    own->Normalize(true);
    ASSERT_EQ(doc->UpdateRecord(nullptr, own.get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_TRUE(InList("OWN9        "));
    EXPECT_FALSE(InList(kOwn));
    // Both the airplane table and the study file are saved, so the reopen reads the changed list
    // and the changed key from disk.
    ASSERT_TRUE(doc->OnSaveDocument(nullptr));
    ASSERT_TRUE(StudyDoc()->OnSaveDocument(Study("study.apx").c_str()));

    // The message count is taken before the reopen; an unchanged count afterwards shows that the
    // open asked about neither OWN1 nor OWN9.
    const std::size_t shown = script.Messages().size();
    // Closing the table with its dependants forces the next Doc() to read the saved table afresh.
    ASSERT_TRUE(DocumentLists::Current()->CloseDocWithDependants(doc));
    ASSERT_NE(Doc(), nullptr) << Messages();
    EXPECT_EQ(script.Messages().size(), shown) << Messages();
    EXPECT_TRUE(Doc()->HasKey("OWN9        "));
    EXPECT_TRUE(Doc()->HasKey("MILJET1     "));
    // Reading in binary keeps the carriage return that the expected line ends with, since the file
    // is written with CRLF line ends.
    std::ifstream csv(Study("study.csv"), std::ios::binary);
    std::string line, military;
    while (std::getline(csv, line))
        if (line.rfind("MILITARY_AIRCRAFT", 0) == 0) military = line;
    // The count 2 and the order MILJET1, OWN9 show that the renamed entry kept its place after the
    // standard jet.
    EXPECT_EQ(military, "MILITARY_AIRCRAFT, 2, MILJET1, OWN9\r");
}

TEST_F(MilAirplanes, TheMilitaryNoiseIdentifiersReachTheAirplanesUsingThem) {
    // NMIL1 is used by both the own jet and the standard jet, so deleting it must be refused.
    StartWith({OwnJet("OWN1")});
    CMilNoiseGroupDoc* groups = Groups();
    ASSERT_NE(groups, nullptr);
    auto used = Stored<apx::noise::CTMilNoiseGroup>(*groups, "NMIL1");
    ASSERT_NE(used, nullptr);
    ExpectDeleteRefused(*groups, *used, "One or more Civil Airplane records are using this record.",
                        "NMIL1       ");

    // Renaming through UpdateRecord is what cascades: afterwards both airplanes must show NMIL2
    // padded to twelve characters.
    used->SetId("NMIL2");
    used->Normalize(true);
    ASSERT_EQ(groups->UpdateRecord(nullptr, used.get(), TRUE, FALSE), 0u) << Messages();
    EXPECT_STREQ(Stored<CTMilAcft>(*Doc(), "OWN1")->noiseId, "NMIL2       ");
    EXPECT_STREQ(Stored<CTMilAcft>(*Doc(), "MILJET1")->noiseId, "NMIL2       ");
}

TEST_F(MilAirplanes, ANewAirplaneOpensTheMilitaryNoiseIdentifiersWhenTheyAreNotOpen) {
    // With the noise identifiers closed, AddRecord must reopen them to check a new jet, and the
    // reopened table must still refuse an unknown identifier.
    StartWith();
    CMilAcftDoc* doc = Doc();
    CMilNoiseGroupDoc* groups = Groups();
    ASSERT_NE(groups, nullptr);
    // As when the table was opened on its own: its parent is closed under it.
    groups->OnCloseDocument();
    // This precondition makes the test meaningful: with its parent closed, the airplane document
    // holds no noise document.
    ASSERT_EQ(doc->NoiseDoc(), nullptr);
    CTMilAcft jet = NewJet("F16X");
    EXPECT_EQ(doc->AddRecord(nullptr, &jet, FALSE, FALSE), 0u) << Messages();
    // The first add reopened the noise identifiers as a side effect, and the second add relies on
    // that.
    EXPECT_NE(doc->NoiseDoc(), nullptr);
    CTMilAcft lost = NewJet("F16Y", "NOSUCH");
    EXPECT_EQ(doc->AddRecord(nullptr, &lost, FALSE, FALSE), IDS_NO_NOISE_GROUP);
}

TEST_F(MilAirplanes, TheFormShowsTheStandardJet) {
    StartWith();
    CMilAcftForm* form = OpenByMenu();
    ASSERT_NE(form, nullptr) << Messages();
    CString title;
    form->GetParentFrame()->GetWindowText(title);
    // Find returns -1 when the text is absent, so >= 0 means the title contains it anywhere.
    EXPECT_GE(title.Find("Military Airplane Data"), 0) << title.str();
    EXPECT_STREQ(Text(form, IDC_ACFT_ID_LABEL), "Military Aircraft");
    EXPECT_STREQ(Text(form, IDC_ACFT_NOISE_LABEL), "Military Noise");
    auto& noise = form->GetDlgItemAs<CComboBox>(IDC_ACFT_NOISE);
    // NMIL1 is the only entry, even though the study also holds civil identifiers such as NJLG1.
    ASSERT_EQ(noise.GetCount(), 1);
    CString entry;
    noise.GetLBText(0, entry);
    EXPECT_STREQ(entry, "NMIL1       ");

    const int jet = RowOf(form, "MILJET1     ");
    // The ASSERT stops the test before clicking if no row carries the key.
    ASSERT_GE(jet, 0);
    fwtest::ClickRow(form, CAPXFormView::kRecordList, jet);
    EXPECT_STREQ(Text(form, IDC_ACFT_DESC), "Fictitious military twin-engine jet");
    // The owner texts carry a trailing space, so the entries are compared exactly as the combo
    // holds them.
    EXPECT_STREQ(Selected(form, IDC_ACFT_OWNER), "Military ");
    EXPECT_STREQ(Selected(form, IDC_ACFT_NOISE), "NMIL1       ");
    EXPECT_STREQ(Text(form, IDC_ACFT_THRUST), "16000");
    EXPECT_FALSE(Enabled(form, IDC_ACFT_ID)) << "standard data is shown, not edited";
    EXPECT_FALSE(Enabled(form, IDC_ACFT_OWNER));
    // A non-empty result from SavePng shows the frame was rendered to an image.
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "mil_acft_form").isEmpty());
}

TEST_F(MilAirplanes, TheFormStoresEveryAirplaneAsMilitary) {
    StartWith({OwnJet("OWN1", 'C')});
    CMilAcftForm* form = OpenByMenu();
    ASSERT_NE(form, nullptr) << Messages();
    // An own airplane read with owner C shows it, disabled; a commit through the form stores M.
    const int own = RowOf(form, kOwn);
    ASSERT_GE(own, 0);
    fwtest::ClickRow(form, CAPXFormView::kRecordList, own);
    EXPECT_STREQ(Selected(form, IDC_ACFT_OWNER), "Commercial");
    // An own airplane keeps its id editable while its owner stays locked, unlike the standard jet.
    EXPECT_TRUE(Enabled(form, IDC_ACFT_ID));
    EXPECT_FALSE(Enabled(form, IDC_ACFT_OWNER));
    fwtest::Type(form, IDC_ACFT_DESC, "Described again");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    auto stored = Stored<CTMilAcft>(*Doc(), "OWN1");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->owner, 'M') << Messages();

    // A new airplane: the owner is Military from the start.
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    EXPECT_STREQ(Selected(form, IDC_ACFT_OWNER), "Military ");
    EXPECT_FALSE(Enabled(form, IDC_ACFT_OWNER));
    // The id is typed in lower case, and the later lookup of F16X shows that the commit stores it
    // upper-cased.
    TypeAirplane(form, {.id = "f16x",
                        .description = "Typed military jet",
                        .noise = "NMIL1",
                        .mgtw = "40000",
                        .mglw = "35000",
                        .stop = "4000",
                        .thrust = "0"});
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    stored = Stored<CTMilAcft>(*Doc(), "F16X");
    ASSERT_NE(stored, nullptr) << Messages();
    EXPECT_EQ(stored->owner, 'M');
    EXPECT_TRUE(InList("F16X        "));
    ASSERT_TRUE(Doc()->OnSaveDocument(nullptr));
    ASSERT_TRUE(StudyDoc()->OnSaveDocument(Study("study.apx").c_str()));
    // The saved table must hold the typed airplane but not MILJET1.
    const std::string dump = Dump(Study("milacft.dbf"));
    EXPECT_NE(dump.find("Typed military jet"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("MILJET1"), std::string::npos) << "standard airplanes stay in the system data\n" << dump;

    // flight's reader finds the saved airplane with its military noise identifier.
    ASSERT_TRUE(ReadForFlight([](apx::flight::Global& global, apx::flight::Study& s) {
        // Only the airplanes placed in s.aircraft are read, and readNoiseGroups runs after
        // readAircraft, after which the airplane's noiseGroup pointer is expected to be set.
        s.aircraft.emplace("F16X");
        apx::flight::readAircraft(global, s);
        apx::flight::readNoiseGroups(global, s);
        const apx::flight::Aircraft* read = s.aircraft.find("F16X");
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->read);
        EXPECT_EQ(read->ownerCategory, 'M');
        // The zero thrust the form accepted reaches the flight reader unchanged.
        EXPECT_EQ(read->staticThrust, 0.0);
        ASSERT_NE(read->noiseGroup, nullptr);
        EXPECT_EQ(read->noiseGroup->key, "NMIL1");
        EXPECT_EQ(read->noiseGroup->thrustType, 'O');
    }));
}

TEST_F(MilAirplanes, ACopiedAirplaneJoinsTheMilitaryListAndLeavesItWhenDeleted) {
    StartWith();
    // CopyAs stores MILJET1 again under the key MILJET2 and returns 0 on success. The copy keeps
    // the noise identifier and becomes user data even though its source is standard.
    ASSERT_EQ(CopyAs(*Doc(), nullptr, "MILJET1", "MILJET2"), 0u) << Messages();
    auto copy = Stored<CTMilAcft>(*Doc(), "MILJET2");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->noiseId, "NMIL1       ");
    EXPECT_NE(copy->GetFlags() & apx::core::kRecordUserData, 0);
    EXPECT_TRUE(InList("MILJET2     "));
    // The copy joins the military list only, not the civil list 1.
    EXPECT_FALSE(InList("MILJET2     ", 1));

    // DeleteRecords takes a list of record pointers; removing the copy must take it off the
    // military list while the standard jet stays.
    CAPXDoc::Records records{copy.get()};
    ASSERT_EQ(Doc()->DeleteRecords(nullptr, records, TRUE, FALSE), 0u) << Messages();
    EXPECT_FALSE(Doc()->HasKey("MILJET2     "));
    EXPECT_FALSE(InList("MILJET2     "));
    EXPECT_TRUE(InList("MILJET1     "));
}

}  // namespace
}  // namespace aircrafttest
