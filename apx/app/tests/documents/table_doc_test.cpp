// Reading, checking and saving tables; editing with cascades into dependent tables;
// standard records kept apart from the study's own.
#include <gtest/gtest.h>
#include <sys/file.h>

#include <cstdio>
#include <fstream>

#include "apx/core/tests/dbf_test_support.h"
#include "apx/res/ids.h"
#include "docs_test_support.h"

namespace docstest {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using TableDocTest = DocsTest;
using apx::core::CTDbfObj;

// Collects the keys of rows read back from a file, in file order.
std::vector<std::string> Keys(const std::vector<Row>& rows) {
    std::vector<std::string> out;
    for (const Row& row : rows) out.push_back(row.key);
    return out;
}

// A missing study table opens empty from its template and gets its file only when it is
// saved with a change: opening and saving it unchanged adds no file.
TEST_F(TableDocTest, AMissingStudyTableOpensEmptyFromItsTemplateAndGetsItsFileWithAChange) {
    TestTableDoc* groups = Open(Study("nois_grp.dbf"));
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->GetRecordCount(), 0);
    EXPECT_FALSE(fs::exists(Study("nois_grp.dbf")));
    // Saving while unmodified succeeds but still creates no file.
    ASSERT_TRUE(groups->OnSaveDocument(nullptr));
    EXPECT_FALSE(fs::exists(Study("nois_grp.dbf")));
    groups->SetModifiedTime(TRUE);
    ASSERT_TRUE(groups->OnSaveDocument(nullptr));
    // With no rows added, the written file is the same size as the empty template.
    EXPECT_EQ(apx::core::testing::ReadFile(Study("nois_grp.dbf")).size(),
              apx::core::testing::ReadFile(sysDbf_ / "nois_grp.dbf").size());
    EXPECT_TRUE(sink_.messages().empty());
    // Without a template nothing is left behind and the failure is told.
    fs::remove(sysDbf_ / "case.dbf");
    // Without a template the open fails, leaves no file behind and reports that the file does not
    // exist.
    EXPECT_EQ(Open(Study("case.dbf")), nullptr);
    EXPECT_FALSE(fs::exists(Study("case.dbf")));
    EXPECT_TRUE(SawMessage("The file does not exist")) << sink_.messages().size();
}

TEST_F(TableDocTest, BadRecordsAreAskedAboutOnceEachAndLeftOutOfTheSavedTable) {
    WriteTable(Study("aircraft.dbf"),
               {{"A1", "one"}, {"A2", "BAD"}, {"A1", "again"}, {"A3", "three"}});
    // Three answers are queued: go on past A2, go on past the second A1, and keep the original as
    // .err.
    sink_.answer(IDYES);
    sink_.answer(IDYES);
    sink_.answer(IDYES);  // keep the original as .err
    TestTableDoc* aircraft = Open(Study("aircraft.dbf"));
    ASSERT_NE(aircraft, nullptr);
    // Of the two A1 rows the first is kept. A2 fails validation and is dropped.
    EXPECT_EQ(aircraft->Keys(), (Strings{"A1", "A3"}));
    ASSERT_EQ(sink_.messages().size(), 3u);
    const auto& invalid = sink_.messages()[0];
    EXPECT_NE(invalid.text.find("Error in record: A2"), std::string::npos);
    EXPECT_NE(invalid.text.find("A valid value is required in field NAME"), std::string::npos);
    // Records are numbered from 1, so A2 is record 2 and the repeated A1 is record 3.
    EXPECT_NE(invalid.text.find("Record # 2"), std::string::npos);
    EXPECT_NE(invalid.text.find("Do you want to continue input?"), std::string::npos);
    EXPECT_EQ(invalid.caption, "File read error -Civil Airplane Data");
    const auto& duplicate = sink_.messages()[1];
    EXPECT_NE(duplicate.text.find("A record with this key is already stored in the database"),
              std::string::npos);
    EXPECT_NE(duplicate.text.find("Record # 3"), std::string::npos);
    EXPECT_NE(sink_.messages()[2].text.find("There were errors reading file"), std::string::npos);
    EXPECT_TRUE(fs::exists(Study("aircraft.err")));
    // Dropped rows leave the document modified, so the save below rewrites the table without them.
    EXPECT_TRUE(aircraft->IsModified());
    ASSERT_TRUE(aircraft->OnSaveDocument(nullptr));
    EXPECT_EQ(Keys(ReadRows(Study("aircraft.dbf"))), (Strings{"A1", "A3"}));
    EXPECT_FALSE(aircraft->IsModified());
}

// A copy of the table kept at an earlier reading, named in upper case as on a system whose
// names ignore case, is the copy the user is asked about and that is replaced: none is made
// beside it.
TEST_F(TableDocTest, AnEarlierCopyNamedInUpperCaseIsTheOneReplaced) {
    WriteTable(Study("aircraft.dbf"), {{"A1", "one"}, {"A2", "BAD"}});
    const std::string table = apx::testing::readFile(Study("aircraft.dbf"));
    // An existing backup in upper case stands for the earlier copy.
    std::ofstream(Study("AIRCRAFT.ERR"), std::ios::binary) << "an earlier copy";
    sink_.answer(IDYES);  // go on past A2
    sink_.answer(IDYES);  // keep the original
    sink_.answer(IDYES);  // over the earlier copy
    ASSERT_NE(Open(Study("aircraft.dbf")), nullptr);
    EXPECT_TRUE(SawMessage("The backup file " + Study("AIRCRAFT.ERR").string() + " already exists"));
    // The earlier copy now holds the original table bytes.
    EXPECT_EQ(apx::testing::readFile(Study("AIRCRAFT.ERR")), table);
    EXPECT_FALSE(fs::exists(Study("aircraft.err")));
}

TEST_F(TableDocTest, ATableHeldByAnotherProcessIsReported) {
    WriteTable(Study("nois_grp.dbf"), {{"N1", "one"}});
    std::FILE* held = std::fopen(Study("nois_grp.dbf").c_str(), "rb");
    ASSERT_NE(held, nullptr);
    // An exclusive non-blocking lock held through a separate handle makes the table unavailable to
    // the open.
    ASSERT_EQ(::flock(fileno(held), LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(Open(Study("nois_grp.dbf")), nullptr);
    EXPECT_TRUE(SawMessage("Cannot open this file; another process is using it"));
    // Closing the handle releases the lock, so the next open succeeds.
    std::fclose(held);
    EXPECT_NE(Open(Study("nois_grp.dbf")), nullptr);
}

TEST_F(TableDocTest, AFormLeavingItsRecordLetsTheTableCloseAndSave) {
    WriteTable(Study("nois_grp.dbf"), {{"N1", "one"}});
    TestTableDoc* groups = Open(Study("nois_grp.dbf"));
    ASSERT_NE(groups, nullptr);
    HintView form;
    groups->AddView(&form);
    auto added = groups->Make("N2");
    ASSERT_EQ(groups->AddRecord(nullptr, added.get(), FALSE, FALSE), 0u);
    // With CommitBeforeClose returning FALSE the form will not leave its record, so the close is
    // refused and the document stays registered.
    form.leave = FALSE;
    EXPECT_FALSE(lists_->CloseDocWithDependants(groups));
    EXPECT_EQ(lists_->FindOpenDocByPath(Study("nois_grp.dbf").string()), groups);
    form.leave = TRUE;
    EXPECT_TRUE(lists_->CloseDocWithDependants(groups));
    EXPECT_EQ(lists_->FindOpenDocByPath(Study("nois_grp.dbf").string()), nullptr);
    // Closing with the form willing saved the added N2 along with N1.
    EXPECT_EQ(Keys(ReadRows(Study("nois_grp.dbf"))), (Strings{"N1", "N2"}));
}

TEST_F(TableDocTest, AnsweringNoToABadRecordFailsTheOpen) {
    WriteTable(Study("aircraft.dbf"), {{"A1", "BAD"}});
    // Answering no to the invalid record ends the open.
    sink_.answer(IDNO);
    EXPECT_EQ(Open(Study("aircraft.dbf")), nullptr);
    // A failed open leaves no entry registered for the path.
    EXPECT_EQ(lists_->FindEntry(Study("aircraft.dbf").string()), nullptr);
}

TEST_F(TableDocTest, SystemTablesAreNotWrittenWhileAStudyIsOpen) {
    // The table is extracted from archive_ when opened from sysData_.
    WriteTable(archive_ / "nois_grp.dbf", {{"N1", "std"}});
    TestTableDoc* groups = Open(sysData_ / "nois_grp.dbf");
    ASSERT_NE(groups, nullptr);
    const auto before = apx::core::testing::ReadFile(sysData_ / "nois_grp.dbf");
    groups->SetModifiedTime(TRUE);
    // With a study open, both saving and SaveModified refuse, and the file bytes stay unchanged.
    EXPECT_FALSE(groups->OnSaveDocument(nullptr));
    EXPECT_FALSE(groups->SaveModified());
    EXPECT_EQ(apx::core::testing::ReadFile(sysData_ / "nois_grp.dbf"), before);
    // Without a study it is written.
    lists_->SetStudy("", 0);
    EXPECT_TRUE(groups->OnSaveDocument(nullptr));
}

TEST_F(TableDocTest, ASaveThatFailsMidwayKeepsThePreviousFileAndSaysSo) {
    std::vector<Row> rows;
    for (int i = 0; i < 200; ++i) rows.push_back({"K" + std::to_string(1000 + i), "row"});
    WriteTable(Study("nois_grp.dbf"), rows);
    TestTableDoc* groups = Open(Study("nois_grp.dbf"));
    ASSERT_NE(groups, nullptr);
    groups->SetModifiedTime(TRUE);
    const auto before = apx::core::testing::ReadFile(Study("nois_grp.dbf"));
    {
        // The limit holds only inside this scope. A cap at half the old size makes the write fail
        // partway.
        apx::core::testing::FileSizeLimit limit(before.size() / 2);
        EXPECT_FALSE(groups->OnSaveDocument(nullptr));
    }
    // The previous file survives byte for byte, and the document remains modified so a later save
    // can retry.
    EXPECT_EQ(apx::core::testing::ReadFile(Study("nois_grp.dbf")), before);
    EXPECT_TRUE(groups->IsModified());
    EXPECT_TRUE(SawMessage("File write error"));
    // Only the table itself remains in the study folder; no partial or temporary file is left.
    EXPECT_EQ(apx::core::testing::FileNames(study_), (Strings{"nois_grp.dbf"}));
}

TEST_F(TableDocTest, AddingAnExistingKeyIsRefusedAndChangesNothing) {
    WriteTable(Study("aircraft.dbf"), {{"A1", "one"}});
    TestTableDoc* aircraft = Open(Study("aircraft.dbf"));
    ASSERT_NE(aircraft, nullptr);
    auto record = aircraft->Make("a1", "other");
    // Keys compare without case, so "a1" collides with "A1". The call returns IDS_DUPLICATE_KEY
    // and raises one message.
    EXPECT_EQ(aircraft->AddRecord(nullptr, record.get(), TRUE, FALSE), IDS_DUPLICATE_KEY);
    ASSERT_EQ(sink_.messages().size(), 1u);
    EXPECT_NE(
        sink_.messages()[0].text.find("A record with this key is already stored in the database"),
        std::string::npos);
    EXPECT_EQ(sink_.messages()[0].caption, "Input error -Civil Airplane Data");
    EXPECT_EQ(aircraft->Keys(), Strings{"A1"});
    EXPECT_FALSE(aircraft->IsModified());
    // A new key is stored, marked as edited study data, and saved in key order.
    auto added = aircraft->Make("A0", "zero");
    EXPECT_EQ(aircraft->AddRecord(nullptr, added.get(), TRUE, FALSE), 0u);
    EXPECT_EQ(added->GetFlags() & 0x07, 0x07);
    ASSERT_TRUE(aircraft->OnSaveDocument(nullptr));
    // A0 was added after A1 but is written first, because rows are saved in key order.
    EXPECT_EQ(Keys(ReadRows(Study("aircraft.dbf"))), (Strings{"A0", "A1"}));
}

TEST_F(TableDocTest, DeletingAParentRemovesItsRowsInClosedDependentTables) {
    WriteTable(Study("aircraft.dbf"), {{"A1", "one"}, {"A2", "two"}});
    // Dependent keys start with the full parent key: 12 characters of aircraft key, then 8 of
    // profile. Points add 4 more, for example "A1" plus 10 spaces, "P1" plus 6 spaces, then
    // "0001", making 24 characters.
    WriteTable(Study("profile.dbf"), {{"A1          P1", "p"}, {"A2          P1", "p"}});
    WriteTable(Study("prof_pts.dbf"), {{"A1          P1      0001", "x"},
                                       {"A1          P1      0002", "x"},
                                       {"A2          P1      0001", "x"}});
    TestTableDoc* aircraft = Open(Study("aircraft.dbf"));
    ASSERT_NE(aircraft, nullptr);
    // Registering the closed tables lets the delete cascade reach them.
    ASSERT_GE(lists_->RegisterTableFile(Study("profile.dbf").string()), 0);
    ASSERT_GE(lists_->RegisterTableFile(Study("prof_pts.dbf").string()), 0);
    std::vector<std::unique_ptr<CTDbfObj>> records;
    // The pattern is the full 12-character aircraft key, so only A1 is returned.
    ASSERT_TRUE(aircraft->GetRecords(nullptr, records, "A1          "));
    EXPECT_EQ(aircraft->DeleteRecord(nullptr, records[0].get(), TRUE, FALSE), 0u);
    EXPECT_EQ(aircraft->Keys(), Strings{"A2"});
    // The A1 points were removed from the closed points file, which was then left closed.
    EXPECT_EQ(Keys(ReadRows(Study("prof_pts.dbf"))), Strings{"A2          P1      0001"});
    EXPECT_EQ(lists_->FindOpenDocByPath(Study("prof_pts.dbf").string()), nullptr);
    // The profiles were opened as the points' owner and stay open, changed, until saved.
    auto* profile =
        dynamic_cast<TestTableDoc*>(lists_->FindOpenDocByPath(Study("profile.dbf").string()));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->Keys(), Strings{"A2          P1"});
    EXPECT_TRUE(profile->IsModified());
}

// The aircraft's children are flaps.dbf and its other child tables; only flaps.dbf has a file
// here.
TEST_F(TableDocTest, AClosedChildTableIsOpenedChangedSavedAndClosedAgain) {
    WriteTable(Study("aircraft.dbf"), {{"A1", "one"}, {"A2", "two"}});
    WriteTable(Study("flaps.dbf"), {{"A1          F1", "f"}, {"A2          F1", "f"}});
    TestTableDoc* aircraft = Open(Study("aircraft.dbf"));
    ASSERT_NE(aircraft, nullptr);
    ASSERT_GE(lists_->RegisterTableFile(Study("flaps.dbf").string()), 0);
    std::vector<std::unique_ptr<CTDbfObj>> records;
    ASSERT_TRUE(aircraft->GetRecords(nullptr, records, nullptr));
    ASSERT_EQ(records.size(), 2u);
    // A batch holding only the second record, A2, as the records come back in key order.
    CAPXDoc::Records batch{records[1].get()};
    EXPECT_EQ(aircraft->DeleteRecords(nullptr, batch, TRUE, FALSE), 0u);
    // The A2 flap rows were removed from the file and the child table closed again.
    EXPECT_EQ(Keys(ReadRows(Study("flaps.dbf"))), Strings{"A1          F1"});
    EXPECT_EQ(lists_->FindOpenDocByPath(Study("flaps.dbf").string()), nullptr);
    EXPECT_EQ(aircraft->Keys(), Strings{"A1"});
}

TEST_F(TableDocTest, ChangingAKeyRenamesTheDependantKeysThroughItsMask) {
    WriteTable(Study("aircraft.dbf"), {{"A1", "one"}});
    WriteTable(Study("profile.dbf"), {{"A1          P1", "p"}, {"A1          P2", "p"}});
    // Opening the profiles opens the aircraft as their owner, which is how it is found next.
    TestTableDoc* profile = Open(Study("profile.dbf"));
    ASSERT_NE(profile, nullptr);
    auto* aircraft =
        dynamic_cast<TestTableDoc*>(lists_->FindOpenDocByPath(Study("aircraft.dbf").string()));
    HintView view;
    profile->AddView(&view);
    std::vector<std::unique_ptr<CTDbfObj>> records;
    ASSERT_TRUE(aircraft->GetRecords(nullptr, records, "A1          "));
    records[0]->SetKey(CString("B7"), false);
    EXPECT_EQ(aircraft->UpdateRecord(nullptr, records[0].get(), TRUE, FALSE), 0u);
    EXPECT_EQ(aircraft->Keys(), Strings{"B7"});
    // Only the parent part of each dependant key is replaced. "A1          P1" becomes "B7
    // P1", and the profile part is kept.
    EXPECT_EQ(profile->Keys(), (Strings{"B7          P1", "B7          P2"}));
    // The view on the profiles receives exactly these two hints, in this order.
    EXPECT_EQ(view.hints, (std::vector<std::pair<int, int>>{{3, 3}, {3, 4}}));
    // The view lives on the stack, so it is removed before the test ends.
    profile->RemoveView(&view);
}

TEST_F(TableDocTest, PastingRecordsSkipsDuplicatesAndCountsThemInTheBatch) {
    WriteTable(Study("nois_grp.dbf"), {{"N2", "old"}});
    TestTableDoc* groups = Open(Study("nois_grp.dbf"));
    ASSERT_NE(groups, nullptr);
    HintView view;
    groups->AddView(&view);
    std::vector<std::unique_ptr<CTTestRec>> owned;
    CAPXDoc::Records batch;
    for (const char* key : {"N1", "N2", "N3", "N4", "N5"}) {
        owned.push_back(groups->Make(key, "new"));
        batch.push_back(owned.back().get());
    }
    // N2 already exists, so one record of the batch is skipped and the call reports that not all
    // records were processed.
    EXPECT_EQ(groups->InsertRecords(nullptr, batch, TRUE, nullptr), IDS_NOT_ALL_PROCESSED);
    EXPECT_EQ(groups->Keys(), (Strings{"N1", "N2", "N3", "N4", "N5"}));
    // The skipped record is flagged in the batch itself.
    EXPECT_TRUE(owned[1]->GetFlags() & apx::core::kRecordNotProcessed);
    // The view receives four hints for this batch, in the order and with the values shown.
    EXPECT_EQ(view.hints, (std::vector<std::pair<int, int>>{{1, 3}, {1, 2}, {1, 2}, {1, 4}}));
    groups->RemoveView(&view);
}

TEST_F(TableDocTest, StandardRecordsJoinTheStudyTableButAreWrittenOnlyOnceEdited) {
    WriteTable(archive_ / "nois_grp.dbf",
               {{"S1", "standard"}, {"S2", "standard"}, {"U1", "shadowed"}});
    WriteTable(Study("nois_grp.dbf"), {{"U1", "user"}});
    TestTableDoc* groups = Open(Study("nois_grp.dbf"));
    ASSERT_NE(groups, nullptr);
    // Standard records join the study's own. The study's U1 takes the place of the archive's U1.
    EXPECT_EQ(groups->Keys(), (Strings{"S1", "S2", "U1"}));
    // Extracting the standard copy leaves no .tmp file in the system data folder.
    EXPECT_FALSE(fs::exists(sysData_ / "nois_grp.tmp"));
    std::vector<std::unique_ptr<CTDbfObj>> records;
    ASSERT_TRUE(groups->GetRecords(nullptr, records, "S2          "));
    static_cast<CTTestRec*>(records[0].get())->name = "edited";
    ASSERT_EQ(groups->UpdateRecord(nullptr, records[0].get(), FALSE, FALSE), 0u);
    ASSERT_TRUE(groups->OnSaveDocument(nullptr));
    const std::vector<Row> rows = ReadRows(Study("nois_grp.dbf"));
    // Only the edited standard record S2 and the study's own U1 are written; the untouched S1
    // stays out of the file.
    EXPECT_EQ(Keys(rows), (Strings{"S2", "U1"}));
    EXPECT_EQ(rows[1].name, "user");
    // Without its standard copy the study table cannot open.
    fs::remove(archive_ / "aircraft.dbf");
    // A study table whose family has standard records cannot open once the archive copy is gone.
    EXPECT_EQ(Open(Study("aircraft.dbf")), nullptr);
}

TEST_F(TableDocTest, KeyQueriesMatchPatternsAndSecondaryKeysCountReferences) {
    WriteTable(Study("profile.dbf"),
               {{"A1          P1", "p"}, {"A1          P2", "p"}, {"A2          P1", "p"}});
    TestTableDoc* profile = Open(Study("profile.dbf"));
    ASSERT_NE(profile, nullptr);
    // The pattern fills the 20-character profile width: "A1", 10 spaces, then 8 wildcards matching
    // any profile id.
    const std::string pattern =
        "A1" + std::string(10, ' ') + std::string(8, apx::core::kKeyWildcard);
    std::vector<apx::core::CDbfObj*> found;
    EXPECT_EQ(profile->FindRecords(pattern.c_str(), found), 2);
    int count = 0;
    EXPECT_TRUE(profile->CountRecordsWithKey(pattern.c_str(), &count));
    EXPECT_EQ(count, 2);
    // HasKey ignores case but needs the full padded width; "A2" alone does not match.
    EXPECT_TRUE(profile->HasKey("a2          p1      "));
    EXPECT_FALSE(profile->HasKey("A2"));
    // The vector is pre-sized to 3 and comes back with the 2 matches, so it is replaced rather
    // than appended to.
    std::vector<std::unique_ptr<CTDbfObj>> records(3);
    ASSERT_TRUE(profile->GetRecords(nullptr, records, pattern.c_str()));
    EXPECT_EQ(records.size(), 2u);
    // The returned copies follow the same order as FindRecords and point back to the stored
    // records.
    EXPECT_EQ(records[1]->GetSource(), found[1]);

    std::map<std::string, int> keys;
    // A null old key with a new key adds one reference. Two calls bring "X" to 2.
    CStaticDoc::UpdateKeyRefCount(keys, nullptr, "X");
    CStaticDoc::UpdateKeyRefCount(keys, nullptr, "X");
    EXPECT_EQ(keys["X"], 2);
    // Removing an old key decrements it and erases it at zero. Removing a key that is not there
    // returns false.
    EXPECT_TRUE(CStaticDoc::UpdateKeyRefCount(keys, "X", nullptr));
    EXPECT_EQ(keys["X"], 1);
    EXPECT_TRUE(CStaticDoc::UpdateKeyRefCount(keys, "X", nullptr));
    EXPECT_EQ(keys.count("X"), 0u);
    EXPECT_FALSE(CStaticDoc::UpdateKeyRefCount(keys, "X", nullptr));
    // Blank keys are ignored on both sides; the call returns true and the map stays empty.
    EXPECT_TRUE(CStaticDoc::UpdateKeyRefCount(keys, "  ", "  "));
    EXPECT_TRUE(keys.empty());
}

TEST_F(TableDocTest, UserDataRecordsMergeAsTheStudysOwnWhereTheStudyHasNone) {
    WriteTable(Study("group.dbf"), {{"G2", "study"}});
    WriteTable(usrData_ / "group.dbf", {{"G1", "user"}, {"G2", "user"}, {"G3", "BAD"}});
    TestTableDoc* groups = Open(Study("group.dbf"));
    ASSERT_NE(groups, nullptr);
    // The answers are consumed by the merge below: one acknowledges the invalid G3, the other
    // drops it.
    sink_.answer(IDOK);   // the invalid record is shown
    sink_.answer(IDYES);  // and dropped
    EXPECT_TRUE(groups->MergeUserDataRecords());
    // User records are added only where the study has no record with that key. G1 is added, G3 is
    // rejected, and the study's G2 stays.
    EXPECT_EQ(groups->Keys(), (Strings{"G1", "G2"}));
    ASSERT_EQ(sink_.messages().size(), 2u);
    EXPECT_EQ(sink_.messages()[0].caption.rfind("User data file read error", 0), 0u);
    EXPECT_NE(sink_.messages()[1].text.find("Data validation error. (G3"), std::string::npos);
    // The merge does not give the title a standard-data suffix.
    EXPECT_EQ(groups->GetTitle(), "Groups");
    EXPECT_TRUE(groups->IsModified());
    ASSERT_TRUE(groups->OnSaveDocument(nullptr));
    const std::vector<Row> rows = ReadRows(Study("group.dbf"));
    EXPECT_EQ(Keys(rows), (Strings{"G1", "G2"}));
    // The saved G2 still carries the study's own name, not the user data's.
    EXPECT_EQ(rows[1].name, "study");
}

}  // namespace
}  // namespace docstest
