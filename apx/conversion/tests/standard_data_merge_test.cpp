// The standard data merge of a conversion on a program folder whose archive holds change and
// removed-records tables with rows: the tables read through the work folder, removed records
// brought back under their new identifiers, the marked aircraft's standard records appended.
#include "apx/conversion/standard_data_merge.h"

#include "apx/conversion/study_conversion_maps.h"
#include "apx/conversion/tests/conversion_test_support.h"

namespace apx::conversion::testing {
namespace {

constexpr const char* kStepLayout = testing::kProcedureLayout;

// A procedure step row: aircraft and profile, operation D, stage 1, step 1.
std::string Step(const std::string& aircraft, const std::string& profile) {
    // The remaining fields are the same in every row, so rows differ only by aircraft and profile.
    return aircraft + "\tD\t" + profile + "\t1\t1\tT\tT-05\tT\t0.0\t0.0\t0.0\n";
}

// The first n fields of every row.
Rows Leading(const Rows& rows, size_t n) {
    // Keeps at most n leading fields of each row, so comparisons ignore trailing numeric fields; a
    // shorter row is kept whole.
    Rows cut;
    for (const auto& row : rows)
        cut.emplace_back(row.begin(), row.begin() + static_cast<long>(std::min(n, row.size())));
    return cut;
}

class StandardDataMergeTest : public ConversionTest {
protected:
    // Each test gets a program folder, old and new study folders and an empty work folder; the new
    // study starts with no tables.
    void SetUp() override {
        ConversionTest::SetUp();
        program_ = testing::MakeProgramFolder(root_);
        folders_ = {root_ / "old", root_ / "new", program_};
        work_ = root_ / "work";
        fs::create_directories(folders_.newStudy);
        fs::create_directories(work_);
    }

    // Bundles the fixture's process, folders, lists and the added_ counter into one merge step;
    // added_ stays 0 only when nothing is added.
    StandardDataMerge Merge() {
        return {process_, folders_,  work_, changes_, deleted_, standard_.StdAircraftList,
                old_,     aircraft_, keys_, added_};
    }

    // The change, standard and removed-records lists from the program folder.
    void LoadSystemLists() {
        // Change lists, then standard lists, then removed-record keys. Each ASSERT returns only
        // from this helper, so the calling test goes on after a failure.
        ASSERT_TRUE(LoadChangeLists(program_, work_, changes_));
        ASSERT_TRUE(BuildStandardLists(program_, standard_));
        ASSERT_TRUE(LoadAllDeletedKeys(program_, work_, deleted_));
    }

    static void List(core::SortedKeyArray& list, std::initializer_list<const char*> ids) {
        // Each identifier becomes a key item of the given sorted array.
        for (const char* id : ids) new core::SortedKeyItem(id, &list);
    }

    // A conversion entry keyed by the study's previous identifier, with its new and standard
    // identifiers; returned so a test can set its flags.
    ConvListItem& Conversion(const char* key, const char* newId, const char* standardId) {
        auto* item = new ConvListItem(key, aircraft_.AircraftConversionList);
        item->SetSlot(kConvNewId, newId);
        item->SetSlot(kConvStandardId, standardId);
        return *item;
    }

    fs::path program_;
    ConversionFolders folders_;
    fs::path work_;
    ChangeLists changes_;
    DeletedKeyLists deleted_;
    StandardLists standard_;
    StudyConversionMaps old_;
    AircraftStepLists aircraft_;
    StudyKeyLists keys_;
    int added_ = 0;
};

TEST_F(StandardDataMergeTest, SystemTablesAreReadThroughTheWorkFolderOnly) {
    // Chain OLD1 to MID1 to NEW1, a military kind M for MIL2, one substitution, and three removed
    // procedure rows for only two aircraft.
    testing::SetArchiveTables(
        program_, {{"AcftChange.dbf", std::string(kChangeLayout) +
                                          "OLD1\t\tMID1\tC\nMID1\t\tNEW1\tC\nMIL2\t\tMIL2\tM\n"},
                   {"SubChange.dbf", std::string(kChangeLayout) + "SUB1\t\tSUB9\tJETLG1\n"},
                   {"Deleted_procedur.dbf", kStepLayout + Step("JETLG1", "P1") +
                                                Step("OLD1", "P1") + Step("JETLG1", "P2")}});
    const auto programBefore = apx::testing::readFilesBelow(program_);
    LoadSystemLists();

    // Three change rows give three entries; the chain is not collapsed at load, so OLD1 still
    // points to MID1.
    ASSERT_EQ(changes_[kAircraftChanges].GetCount(), 3);
    const auto* old1 = static_cast<const ChangeItem*>(changes_[kAircraftChanges].FindText("OLD1"));
    ASSERT_NE(old1, nullptr);
    EXPECT_STREQ(old1->GetSlot(kChangeNewId), "MID1");
    EXPECT_STREQ(old1->GetSlot(kChangeKind), "C");
    EXPECT_EQ(changes_[kSubstitutionChanges].GetCount(), 1);
    EXPECT_GT(changes_[6].GetCount(), 0) << "the standard profile identifiers";
    // The removed procedures are keyed by aircraft alone: JETLG1's two rows give one key, so 3
    // rows make 2 keys, in key order.
    ASSERT_EQ(deleted_[6].GetCount(), 2) << "one key per identifier";
    EXPECT_STREQ(deleted_[6].GetAt(0)->TextKey(), "JETLG1");
    EXPECT_STREQ(deleted_[6].GetAt(1)->TextKey(), "OLD1");
    // Only list 6, the procedures, is filled; every other removed-records table in this archive
    // has no rows.
    for (int row = 0; row < kDeletedTableCount; ++row)
        EXPECT_EQ(deleted_[row].GetCount(), row == 6 ? 2 : 0) << row;

    EXPECT_TRUE(BoxTexts().empty());
    // Every extracted table is deleted and the program folder is left byte for byte as it was.
    EXPECT_TRUE(fs::is_empty(work_)) << "every extracted table is deleted after use";
    EXPECT_EQ(apx::testing::readFilesBelow(program_), programBefore);
}

TEST_F(StandardDataMergeTest, ATableThatCannotBeReadStopsTheLoad) {
    // NpdChange is present but is not a table, so reading it fails.
    testing::SetArchiveTables(program_,
                              {{"AcftChange.dbf", std::string(kChangeLayout) + "OLD1\t\tNEW1\tC\n"},
                               {"NpdChange.dbf", "raw:not a table"}});
    // The load stops at NpdChange: the message names the extracted copy in the work folder, the
    // aircraft changes read before stay loaded, lists 3 to 6 stay empty, and the work folder is
    // emptied.
    EXPECT_FALSE(LoadChangeLists(program_, work_, changes_));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot open \"" +
                                                   (work_ / "NpdChange.DBF").string() + "\""});
    EXPECT_EQ(changes_[kAircraftChanges].GetCount(), 1);
    for (int i = 3; i < 7; ++i)
        EXPECT_EQ(changes_[i].GetCount(), 0) << "list " << i << " stays empty";
    EXPECT_TRUE(fs::is_empty(work_));
}

TEST_F(StandardDataMergeTest, ATableMissingFromTheArchiveIsAnArchiveError) {
    // The archive is made without these two entries.
    testing::SetArchiveTables(program_, {}, {"SubChange.dbf", "Deleted_metric.dbf"});
    EXPECT_FALSE(LoadChangeLists(program_, work_, changes_));
    // The change lists report the bare entry name under an archive-error caption, then fail to
    // open the extracted path.
    ASSERT_EQ(boxes_.messages().size(), 2u);
    EXPECT_EQ(boxes_.messages()[0].caption, "Archive error - Error");
    EXPECT_EQ(boxes_.messages()[0].text, "Archive has no entry for the file (SubChange.dbf)");
    EXPECT_EQ(boxes_.messages()[1].text,
              "Cannot open \"" + (work_ / "SubChange.DBF").string() + "\"");

    // A fresh sink, so the next check sees only its own messages.
    boxes_ = platform::ScriptedMessageSink();
    // Here the archive message names the full path in the work folder rather than the bare entry
    // name.
    EXPECT_FALSE(LoadAllDeletedKeys(program_, work_, deleted_));
    const std::string extracted = (work_ / "Deleted_metric.DBF").string();
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"Archive has no entry for the file (" + extracted + ")",
                                        "Cannot open \"" + extracted + "\""}));
    EXPECT_TRUE(fs::is_empty(work_));
}

TEST_F(StandardDataMergeTest, RemovedAircraftComeBackUnderTheirNewIdentifiers) {
    // Each removed aircraft is set up for one outcome, as its description says.
    testing::SetArchiveTables(
        program_,
        {{"AcftChange.dbf", std::string(kChangeLayout) + "OLD1\t\tMID1\tC\nMID1\t\tNEW1\tC\n"},
         {"Deleted_aircraft.dbf",
          "ACFT:C:12\tDESCRIP:C:40\n"
          "OLD1\trenamed twice\n"
          "GONE\tno rename, not standard\n"
          "COPIED\tcopied with the aircraft table\n"
          "NOTWANTED\tconverted, removed records not wanted\n"
          "JETLG1\tstill standard\n"
          "CONV\tconverted\n"
          "UNUSED\tnot in the study\n"}});
    LoadSystemLists();
    List(old_.CivilAircraftIds, {"OLD1", "GONE", "COPIED", "NOTWANTED", "JETLG1", "CONV"});
    // Two COPIED items; only the second carries the flag for a copy made with the aircraft table.
    new CopiedIdItem("COPIED", aircraft_.CopiedAircraftIds);
    (new CopiedIdItem("COPIED", aircraft_.CopiedAircraftIds))->SetFlag(kCopiedFromAircraftTable, 1);
    // Converted without asking for its removed records, so NOTWANTED is not brought back.
    Conversion("NOTWANTED", "NW2", "NOTWANTED");
    Conversion("CONV", "CONV2", "CONV").SetFlag(kConvWantsRemoved, 1);

    // Index 0 is aircraft.dbf. OLD1 comes back as NEW1 at the end of its chain, JETLG1 as itself,
    // and CONV as CONV2; the rest are dropped. That is 3 rows, in key order. With false, the log
    // opens with the added-records heading.
    EXPECT_TRUE(AddPreviouslyDeletedRecords(Merge(), 0, false));
    EXPECT_EQ(
        Leading(TableRows(folders_.newStudy / "aircraft.dbf"), 2),
        (Rows{{"CONV2", "converted"}, {"JETLG1", "still standard"}, {"NEW1", "renamed twice"}}));
    EXPECT_EQ(Log(), std::string(kAddedHeading) +
                         "\t3 previously deleted record(s) added to: aircraft.dbf.\n");
    EXPECT_NE(added_, 0);
    EXPECT_TRUE(fs::is_empty(work_));
}

TEST_F(StandardDataMergeTest, RemovedProceduresAreAppendedUnlessTheStudyHoldsTheirKey) {
    testing::SetArchiveTables(
        program_,
        {{"AcftChange.dbf", std::string(kChangeLayout) + "OLD1\t\tNEW1\tC\nREPL\t\tREPL2\tC\n"},
         {"DelSubChange.dbf", std::string(kChangeLayout) + "SUBX\t\tREPL\t\n"},
         {"Deleted_procedur.dbf", kStepLayout + Step("JETLG1", "HELD") + Step("JETLG1", "OLDPROC") +
                                      Step("OLD1", "P") + Step("SUBX", "P") + Step("SUBY", "P") +
                                      Step("OWNAC", "P") + Step("ELSE", "P")}});
    LoadSystemLists();
    List(old_.CivilAircraftIds, {"JETLG1", "OLD1", "OWNAC"});
    List(old_.SubstitutionIds, {"SUBX", "SUBY"});
    // The study already holds JETLG1's HELD procedure.
    WriteTable(folders_.newStudy / "procedur.dbf", kStepLayout + Step("JETLG1", "HELD"));

    // The study's keys are loaded first, so the merge can skip HELD.
    EXPECT_EQ(LoadStudyKeyLists("procedur.dbf", folders_.newStudy, keys_), 0);
    // Index 6 is procedur.dbf; with true, no heading is written. OLDPROC is added, OLD1 becomes
    // NEW1, and SUBX is substituted by REPL, which is renamed REPL2. SUBY has no substitution and
    // OWNAC no standard row or rename, so both are dropped, as is ELSE, which the study lacks: 3
    // added.
    EXPECT_TRUE(AddPreviouslyDeletedRecords(Merge(), 6, true));
    EXPECT_EQ(Leading(TableRows(folders_.newStudy / "procedur.dbf"), 5),
              (Rows{{"JETLG1", "D", "HELD", "1", "1"},
                    {"JETLG1", "D", "OLDPROC", "1", "1"},
                    {"NEW1", "D", "P", "1", "1"},
                    {"REPL2", "D", "P", "1", "1"}}));
    EXPECT_EQ(Log(), "\t3 previously deleted record(s) added to: procedur.dbf.\n");

    // A table with nothing to add is still made, and logs nothing.
    log_.blocks.clear();
    // Index 7, metric.dbf, has no removed rows, yet the table is still made.
    EXPECT_TRUE(AddPreviouslyDeletedRecords(Merge(), 7, true));
    EXPECT_TRUE(fs::exists(folders_.newStudy / "metric.dbf"));
    EXPECT_TRUE(log_.blocks.empty());
    EXPECT_TRUE(BoxTexts().empty());
}

// A study table that is there but cannot be read is not replaced by an empty one.
TEST_F(StandardDataMergeTest, AStudyTableThatCannotBeReadIsLeftAsItIs) {
    testing::SetArchiveTables(program_,
                              {{"Deleted_procedur.dbf", kStepLayout + Step("JETLG1", "P")}});
    LoadSystemLists();
    List(old_.CivilAircraftIds, {"JETLG1"});
    // Three bytes that do not form a table.
    testing::WriteBytes(folders_.newStudy / "procedur.dbf", {'b', 'a', 'd'});
    // The merge fails, the last message names the study's file, the file keeps its three bytes,
    // and the work folder is emptied.
    EXPECT_FALSE(AddPreviouslyDeletedRecords(Merge(), 6, true));
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_EQ(BoxTexts().back(),
              "Cannot open \"" + (folders_.newStudy / "procedur.dbf").string() + "\"");
    EXPECT_EQ(apx::testing::readFile(folders_.newStudy / "procedur.dbf"), "bad");
    EXPECT_TRUE(fs::is_empty(work_));
}

TEST_F(StandardDataMergeTest, MarkedAircraftGetTheirStandardRecords) {
    testing::SetArchiveTables(
        program_, {{"AcftChange.dbf", std::string(kChangeLayout) + "STDOLD\t\tJETLG1\tC\n"}});
    LoadSystemLists();
    // Marked for standard data: its standard identifier is replaced by the end of STDOLD's rename
    // chain, JETLG1.
    ConvListItem& renamed = Conversion("STDOLD", "MYJET", "STDOLD");
    renamed.SetFlag(kConvWantsStandard, 1);
    // Unmarked, so JETSM1's records are not added for SMALL.
    Conversion("JETSM1", "SMALL", "JETSM1");  // not marked
    Conversion("OTHER", "MYSM", "JETSM1").SetFlag(kConvWantsStandard, 1);
    WriteTable(folders_.newStudy / "flaps.dbf",
               "ACFT:C:12\tOP:C:1\tFLAP:C:6\tCOEFF_R:N:8:6\tCOEFF_CD:N:8:6\tCOEFF_B:N:8:6\n"
               "MYJET\tD\tT-05\t0.100000\t0.290000\t0.005500\n");
    // General thrust already holds a row under the standard identifier JETLG1.
    WriteTable(folders_.newStudy / "thr_gnrl.dbf", "ACFT:C:12\tT:C:1\nJETLG1\tE\n");
    for (const char* table : {"flaps.dbf", "thr_gnrl.dbf"})
        LoadStudyKeyLists(table, folders_.newStudy, keys_);

    // Counted as 4 flaps of JETSM1 for MYSM plus 5 of JETLG1's 6 for MYJET, since the study holds
    // MYJET D T-05, gives 9. The held check uses the study's identifier.
    EXPECT_TRUE(AddStandardRecords(Merge(), "flaps.dbf"));
    EXPECT_STREQ(renamed.GetSlot(kConvStandardId), "JETLG1") << "the end of the key's rename chain";
    // In list order (JETSM1, OTHER, STDOLD): the four flaps of JETSM1 for OTHER, then the
    // flaps of JETLG1 but the one the study holds, each under the study's identifier.
    EXPECT_EQ(Leading(TableRows(folders_.newStudy / "flaps.dbf"), 3),
              (Rows{{"MYJET", "D", "T-05"},
                    {"MYSM", "D", "T-08"},
                    {"MYSM", "D", "ZERO"},
                    {"MYSM", "A", "ZERO-A"},
                    {"MYSM", "A", "D-45"},
                    {"MYJET", "D", "T-01"},
                    {"MYJET", "D", "ZERO"},
                    {"MYJET", "A", "ZERO-A"},
                    {"MYJET", "A", "A-15"},
                    {"MYJET", "A", "D-30"}}));

    // General thrust is tested against the standard identifier: JETLG1 is there, JETSM1 not.
    EXPECT_TRUE(AddStandardRecords(Merge(), "thr_gnrl.dbf"));
    // JETLG1's row is found by its standard identifier, so MYJET gets none; MYSM gets JETSM1's
    // row: 1 added.
    EXPECT_EQ(TableRows(folders_.newStudy / "thr_gnrl.dbf"),
              (Rows{{"JETLG1", "E"}, {"MYSM", "N"}}));
    EXPECT_EQ(Log(),
              "\t9 standard data record(s) added to: flaps.dbf.\n"
              "\t1 standard data record(s) added to: thr_gnrl.dbf.\n");
    EXPECT_NE(added_, 0);
}

TEST_F(StandardDataMergeTest, StandardMilitaryProfilesGoToTheMilitaryOrTheCivilTable) {
    LoadSystemLists();
    // MILX converts to MYMIL and asks for the standard data of MILJET1.
    Conversion("MILX", "MYMIL", "MILJET1").SetFlag(kConvWantsStandard, 1);
    WriteTable(
        folders_.newStudy / "milprofile.dbf",
        "ACFT:C:12\tOP:C:1\tPROFILE:C:8\tSTAGE:C:1\tWEIGHT:N:7\nMILJET1\tD\tNOISEMAP\t1\t42000\n");
    // The study's military key MILJET1/D/NOISEMAP makes the merge skip the departure profile.
    LoadStudyKeyLists("milprofile.dbf", folders_.newStudy, keys_);

    // The study's key holds the standard identifier: only the approach profile is added.
    EXPECT_TRUE(AddStandardMilitaryProfiles(Merge(), "milprofile.dbf"));
    // Only the approach row is added, under MYMIL, while profile.dbf is created empty beside it.
    EXPECT_EQ(TableRows(folders_.newStudy / "milprofile.dbf"),
              (Rows{{"MILJET1", "D", "NOISEMAP", "1", "42000"},
                    {"MYMIL", "A", "NOISEMAP", "1", "36000"}}));
    EXPECT_TRUE(TableRows(folders_.newStudy / "profile.dbf").empty())
        << "the civil partner is made";
    EXPECT_EQ(Log(), "\t1 standard data record(s) added to: milprofile.dbf.\n");

    // A substituted standard airplane's profiles go to the civil table.
    log_.blocks.clear();
    // Once MILJET1 is a substituted aircraft and the study's military keys are cleared, both
    // profiles go to profile.dbf under MYMIL: 2 records.
    List(aircraft_.SubstitutedAircraft, {"MILJET1"});
    keys_.StudyMilProfileKeys.Free();
    EXPECT_TRUE(AddStandardMilitaryProfiles(Merge(), "milprofile.dbf"));
    EXPECT_EQ(
        TableRows(folders_.newStudy / "profile.dbf"),
        (Rows{{"MYMIL", "D", "NOISEMAP", "1", "42000"}, {"MYMIL", "A", "NOISEMAP", "1", "36000"}}));
    EXPECT_EQ(Log(), "\t2 standard data record(s) added to: profile.dbf.\n");
}

TEST_F(StandardDataMergeTest, NothingAddedEndsTheBlockWithNone) {
    LoadSystemLists();
    List(old_.CivilAircraftIds, {"JETLG1"});
    // JETLG1 is standard and unconverted, so nothing is added: the block ends with "None.", added_
    // stays 0, and each listed study table is still made.
    MergeStandardData(Merge());
    EXPECT_EQ(Log(), std::string(kAddedHeading) + "\tNone.\n");
    EXPECT_EQ(added_, 0);
    for (const char* table :
         {"aircraft.dbf", "procedur.dbf", "thr_prop.dbf", "milprof_pts.dbf", "prof_pts.dbf"})
        EXPECT_TRUE(fs::exists(folders_.newStudy / table)) << table;
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_TRUE(fs::is_empty(work_));
}

}  // namespace
}  // namespace apx::conversion::testing
