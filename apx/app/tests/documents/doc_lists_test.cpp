// Opening tables after their owners and prerequisites, closing them after their dependants,
// the path tests and the folders that table keys name.
#include <gtest/gtest.h>

#include "apx/app/documents/doc_registry.h"
#include "apx/res/ids.h"
#include "docs_test_support.h"

namespace docstest {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using DocListsTest = DocsTest;

TEST_F(DocListsTest, ProfilePointsOpenAfterTheirOwnersAndServers) {
    // The hook counts finished open operations. One Open call below opens five documents but is
    // expected to fire it once, so it counts requests rather than documents.
    int finished = 0;
    lists_->SetOpenFinishedHook([&finished] { ++finished; });
    TestTableDoc* points = Open(Study("prof_pts.dbf"));
    EXPECT_EQ(finished, 1);
    ASSERT_NE(points, nullptr);
    // Owners and servers open before the table that needs them, so the requested prof_pts.dbf
    // comes last.
    EXPECT_EQ(Opened(), (Strings{"nois_grp.dbf", "aircraft.dbf", "profile.dbf", "npd_curv.dbf",
                                 "prof_pts.dbf"}));
    // Missing study tables read as their templates and gain no file by that; saved with a
    // change, one gets its file in lower case.
    EXPECT_FALSE(fs::exists(Study("npd_curv.dbf")));
    // Opening by an upper-case name still picks the thrust template and finds the table's owners
    // already open.
    TestTableDoc* upper = Open(Study("THR_JET.DBF"));
    ASSERT_NE(upper, nullptr);
    EXPECT_FALSE(fs::exists(Study("thr_jet.dbf")));
    // Marking the document modified is what makes the save below write a file; unmodified, a
    // missing study table stays without one.
    upper->SetModifiedTime(TRUE);
    ASSERT_TRUE(upper->OnSaveDocument(nullptr));
    EXPECT_TRUE(fs::exists(Study("thr_jet.dbf")));
    EXPECT_FALSE(fs::exists(Study("THR_JET.DBF")));
    // Drops the log entry added by opening THR_JET.DBF, so the count at the end covers only the
    // prof_pts.dbf chain.
    Log().pop_back();
    // Path lookup ignores case: the upper-case spelling finds the document opened in lower case.
    EXPECT_EQ(lists_->FindOpenDocByPath(Study("PROF_PTS.DBF").string()), points);
    // Opening again opens nothing more.
    EXPECT_EQ(Open(Study("prof_pts.dbf")), points);
    EXPECT_EQ(Opened().size(), 5u);
}

TEST_F(DocListsTest, ACaseTableFindsItsServersInTheStudyFolder) {
    // The row keyed CASE1 is what makes the CASE1 folder a case; the folder alone is not enough
    // (see OTHER below).
    WriteTable(Study("case.dbf"), {{"CASE1", "first"}});
    ASSERT_NE(Open(Study("case.dbf")), nullptr);
    fs::create_directories(Study("CASE1"));
    TestTableDoc* ops = Open(Study("CASE1") / "ops_flt.dbf");
    ASSERT_NE(ops, nullptr);
    EXPECT_TRUE(ops->IsCaseFile());
    // A case table's title carries its case name in brackets. Frame title 0 and the table's own
    // template id both give that same text.
    EXPECT_EQ(ops->GetTitle(), "Civil Flight Operations - [CASE1]");
    EXPECT_EQ(ops->GetFrameTitleText(0), ops->GetTitle());
    EXPECT_EQ(ops->GetFrameTitleText(IDR_CIVIL_FLIGHT_OPERATIONS),
              "Civil Flight Operations - [CASE1]");
    // The case table's servers are study-level tables: each opens from the study folder, none
    // opens from CASE1, and none gains a file since each is only read from its template.
    for (const char* file : {"aircraft.dbf", "acft_sub.dbf", "profile.dbf", "rwy_end.dbf",
                             "track.dbf", "runway.dbf"}) {
        EXPECT_NE(lists_->FindOpenDocByPath(Study(file).string()), nullptr) << file;
        EXPECT_EQ(lists_->FindOpenDocByPath((Study("CASE1") / file).string()), nullptr) << file;
        EXPECT_FALSE(fs::exists(Study(file))) << file << " is only read";
    }
    // IsCaseLevelFile is true only for a folder named by a key in case.dbf, and false for
    // study-level tables.
    EXPECT_TRUE(lists_->IsCaseLevelFile((Study("CASE1") / "ops_flt.dbf").string()));
    EXPECT_FALSE(lists_->IsCaseLevelFile((Study("OTHER") / "ops_flt.dbf").string()));
    EXPECT_FALSE(lists_->IsCaseLevelFile(Study("aircraft.dbf").string()));
    // A folder that is no case cannot hold case tables.
    fs::create_directories(Study("OTHER"));
    EXPECT_EQ(Open(Study("OTHER") / "ops_flt.dbf"), nullptr);
}

TEST_F(DocListsTest, ACaseFolderWithoutItsOwnTableGivesTheStudysTable) {
    WriteTable(Study("case.dbf"), {{"CASE1", "first"}});
    ASSERT_NE(Open(Study("case.dbf")), nullptr);
    fs::create_directories(Study("CASE1"));
    WriteTable(Study("CASE1") / "ops_flt.dbf", {});
    // CASE1 holds no aircraft.dbf, so the study's own table comes back; CASE1 does hold
    // ops_flt.dbf, so that one comes from the case folder.
    CStaticDoc* aircraft = apx::app::OpenCaseOrStudyTable(IDR_AIRPLANE_TEMPLATE, "CASE1");
    ASSERT_NE(aircraft, nullptr);
    EXPECT_TRUE(apx::app::SamePath(aircraft->GetPathName().str(), Study("aircraft.dbf").string()));
    CStaticDoc* ops = apx::app::OpenCaseOrStudyTable(IDR_CIVIL_FLIGHT_OPERATIONS, "CASE1");
    ASSERT_NE(ops, nullptr);
    EXPECT_TRUE(
        apx::app::SamePath(ops->GetPathName().str(), (Study("CASE1") / "ops_flt.dbf").string()));
    // A case name that climbs out of the study still yields the study's aircraft document already
    // open, not a new one.
    EXPECT_EQ(apx::app::OpenCaseOrStudyTable(IDR_AIRPLANE_TEMPLATE, "../CASE1"), aircraft);
}

TEST_F(DocListsTest, ClosingAircraftClosesClientsThenChildrenFirst) {
    ASSERT_NE(Open(Study("prof_pts.dbf")), nullptr);
    ASSERT_NE(Open(Study("procedur.dbf")), nullptr);
    ASSERT_NE(Open(Study("acft_sub.dbf")), nullptr);
    // aircraft.dbf was never opened directly; it is open as an owner of the three tables above.
    CDocument* aircraft = lists_->FindOpenDocByPath(Study("aircraft.dbf").string());
    ASSERT_NE(aircraft, nullptr);
    // Clearing the log leaves only the entries of this close for Closed() to read.
    Log().clear();
    ASSERT_TRUE(lists_->CloseDocWithDependants(aircraft));
    // Dependants close before the aircraft: the clients procedur.dbf and prof_pts.dbf first, then
    // the children. This includes flaps, thr_jet and thr_prop, which were opened only as servers.
    // The aircraft closes last.
    EXPECT_EQ(Closed(), (Strings{"procedur.dbf", "prof_pts.dbf", "acft_sub.dbf", "profile.dbf",
                                 "flaps.dbf", "thr_jet.dbf", "thr_prop.dbf", "aircraft.dbf"}));
    // Closing walks down to dependants only; the aircraft's own owner nois_grp.dbf stays open.
    EXPECT_NE(lists_->FindOpenDocByPath(Study("nois_grp.dbf").string()), nullptr);
}

TEST_F(DocListsTest, ARefusingDependantKeepsTheAircraftOpen) {
    ASSERT_NE(Open(Study("procedur.dbf")), nullptr);
    CDocument* aircraft = lists_->FindOpenDocByPath(Study("aircraft.dbf").string());
    // flaps.dbf's CloseFormViews now returns FALSE, which stops the cascade at that table.
    Refusing().insert("flaps.dbf");
    Log().clear();
    EXPECT_FALSE(lists_->CloseDocWithDependants(aircraft));
    EXPECT_EQ(lists_->FindOpenDocByPath(Study("aircraft.dbf").string()), aircraft);
    EXPECT_NE(lists_->FindOpenDocByPath(Study("flaps.dbf").string()), nullptr);
    // What closed before the refusal stays closed.
    EXPECT_EQ(lists_->FindOpenDocByPath(Study("procedur.dbf").string()), nullptr);
}

TEST_F(DocListsTest, PathsChooseTheirList) {
    // A system data file must sit directly in sysData_; the same name one folder deeper does not
    // count.
    EXPECT_TRUE(lists_->IsSystemDataFile((sysData_ / "aircraft.dbf").string()));
    EXPECT_FALSE(lists_->IsSystemDataFile((sysData_ / "sub" / "aircraft.dbf").string()));
    EXPECT_TRUE(lists_->IsUserDataFile((usrData_ / "group.dbf").string()));
    EXPECT_TRUE(lists_->IsTemplateTableFile((sysDbf_ / "case.dbf").string()));
    EXPECT_TRUE(lists_->IsStudyFile((study_ / "A" / "B" / "x.dbf").string()));
    // The path is judged after its ".." is resolved, so a name that climbs out of the study is not
    // a study file.
    EXPECT_FALSE(lists_->IsStudyFile((study_ / ".." / "x.dbf").string()));
    // A sibling folder whose name merely starts with "study" is not inside the study.
    EXPECT_FALSE(lists_->IsStudyFile((root_ / "study2" / "x.dbf").string()));
    // A path in none of the folders gets no list. The return value is not used; the test checks
    // that exactly one error message is raised.
    lists_->GetDocListForPath((root_ / "elsewhere.dbf").string());
    ASSERT_EQ(sink_.messages().size(), 1u);
    EXPECT_EQ(sink_.messages()[0].caption, "An unknown error has occurred");
    EXPECT_NE(sink_.messages()[0].text.find("Unrecoverable program error"), std::string::npos);
}

TEST_F(DocListsTest, FolderNamesFromKeysStayInsideTheStudy) {
    // The ".." row shows that a key in case.dbf is still refused as a folder name.
    WriteTable(Study("case.dbf"), {{"CASE1", "first"}, {"..", "up"}});
    ASSERT_NE(Open(Study("case.dbf")), nullptr);
    fs::create_directories(Study("CASE1"));
    // Starting at -1 shows that the call writes its out-parameter.
    int opened = -1;
    // Spaces around the case name are accepted; the name is used trimmed.
    EXPECT_NE(
        lists_->OpenDocumentByFileName(apx::app::kListStudy, "ops_flt.dbf", " CASE1 ", &opened),
        nullptr);
    EXPECT_EQ(opened, 1);
    // Each name either climbs out, names the current folder or holds a backslash. Both the open
    // and the path builder reject it, whether or not it is a key.
    for (const char* bad : {"..", ".", "../CASE1", "CASE1/..", "a\\b"}) {
        EXPECT_EQ(lists_->OpenDocumentByFileName(apx::app::kListStudy, "ops_flt.dbf", bad, nullptr),
                  nullptr)
            << bad;
        std::string path;
        EXPECT_FALSE(lists_->GetStudyTablePath(IDR_CIVIL_FLIGHT_OPERATIONS, bad, path)) << bad;
    }
    // No rejected name let a file appear above the study folder.
    EXPECT_FALSE(fs::exists(root_ / "ops_flt.dbf"));
    std::string path;
    EXPECT_TRUE(lists_->GetStudyTablePath(IDR_CIVIL_FLIGHT_OPERATIONS, "CASE1", path));
    EXPECT_EQ(path, (study_ / "CASE1" / "ops_flt.dbf").string());
}

TEST_F(DocListsTest, SystemTablesAreExtractedAfreshBeforeOpening) {
    // The archive copy differs from the stale copy already in sysData_, so the keys read back show
    // which one was opened.
    WriteTable(archive_ / "aircraft.dbf", {{"STD1", "standard"}});
    WriteTable(sysData_ / "aircraft.dbf", {{"STALE", "old"}});
    // The aircraft's owner nois_grp.dbf needs a file in sysData_ as well.
    WriteTable(sysData_ / "nois_grp.dbf", {});
    TestTableDoc* aircraft = Open(sysData_ / "aircraft.dbf");
    ASSERT_NE(aircraft, nullptr);
    // Only STD1 appears, so the stale copy was replaced from archive_ before reading.
    EXPECT_EQ(aircraft->Keys(), Strings{"STD1"});
    // Tables opened from the system data folder carry the "[Standard data]" suffix in both titles.
    EXPECT_EQ(aircraft->GetTitle(), "Civil Airplane Data[Standard data]");
    EXPECT_EQ(aircraft->GetFrameTitleText(IDR_AIRPLANE_TEMPLATE),
              "Civil Airplane Data[Standard data]");
    // Without its standard copy a system table does not open.
    fs::remove(archive_ / "thr_jet.dbf");
    // The extractor returns IDS_ARCHIVE_MISSING when the archive copy is gone, so the open fails
    // and reports an archive error.
    EXPECT_EQ(Open(sysData_ / "thr_jet.dbf"), nullptr);
    EXPECT_TRUE(SawMessage("Archive error"));
}

TEST_F(DocListsTest, StandardDataTablesOpenOnlyFromTheDataFolders) {
    WriteTable(archive_ / "nois_grp.dbf", {{"N1", "std"}});
    WriteTable(sysData_ / "nois_grp.dbf", {{"OLD", "x"}});
    auto* groups = dynamic_cast<TestTableDoc*>(
        lists_->OpenStandardDataDocument((sysData_ / "nois_grp.dbf").string()));
    ASSERT_NE(groups, nullptr);
    // The keys come from the archive copy (N1), not the older file (OLD).
    EXPECT_EQ(groups->Keys(), Strings{"N1"});
    // A second call returns the document already open.
    EXPECT_EQ(lists_->OpenStandardDataDocument((sysData_ / "nois_grp.dbf").string()), groups);
    // Only paths in the system data folder are accepted here.
    EXPECT_EQ(lists_->OpenStandardDataDocument(Study("nois_grp.dbf").string()), nullptr);
    // A system table that is not there opens nothing and says nothing.
    EXPECT_EQ(lists_->OpenStandardDataDocument((sysData_ / "npd_curv.dbf").string()), nullptr);
    // No registration is left behind for the table that failed to open.
    EXPECT_EQ(lists_->FindEntry((sysData_ / "npd_curv.dbf").string()), nullptr);
    EXPECT_TRUE(sink_.messages().empty());
}

}  // namespace
}  // namespace docstest
