// The case, scenario and metric documents in the program on the demo study: folders kept in
// step with the tables, names shared by cases and scenarios, deletions refused while a
// scenario needs the record, and Case Copy and Scenario Copy.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "apx/app/documents/doc_registry.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/case_records.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/output/output_records.h"
#include "apx/res/ids.h"
#include "cases_test_support.h"
#include "platform/qt/dialog.h"

namespace casestest {
namespace {

namespace fs = std::filesystem;
using apx::core::kRecordUserData;
using Strings = std::vector<std::string>;
using CaseDocs = DemoStudyTest;

// Builds an unsaved user-data case under `key`, normalized so it can go straight to AddRecord or
// CopyCase checks.
std::unique_ptr<apx::cases::CTCase> NewCase(const char* key) {
    auto record = std::make_unique<apx::cases::CTCase>(kRecordUserData, true);
    record->SetKey(key, false);
    record->Normalize(true);
    return record;
}

// A text copy of the stored record of `key`.
template <class Text>
std::unique_ptr<Text> StoredText(CStaticDoc* doc, const char* key) {
    // StoredText builds a text record of the same type, derives the index key from it and returns
    // null when the document holds no record under that index; otherwise the text is filled from
    // the stored record.
    auto text = std::make_unique<Text>(kRecordUserData, false);
    CString index;
    text->SetKey(key, false);
    // The index key comes from the text record, not from `key` itself, so the lookup uses the form
    // the index keeps; the metric index, for one, pads XYZ to six characters.
    text->GetIndexKey(index);
    const apx::core::CDbfObj* stored = doc->FindRecord(index);
    if (stored == nullptr) return nullptr;
    text->SetFromRecord(stored);
    return text;
}

// Makes a folder refuse writing (for root as well, through the immutable flag) or lets it
// be written again; false when the folder stays writable.
bool LockFolder(const fs::path& folder, bool lock) {
    std::error_code ec;
    // Errors land in `ec` and are not checked; a failed change simply shows up in the access test
    // at the end.
    if (lock) fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove, ec);
    // O_DIRECTORY makes the open fail on anything but a folder; then no attribute flag is touched.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    // The flags are read first so that only the immutable bit changes and the folder's other
    // attributes are written back as they were; a failed set is ignored like a failed chmod.
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags = lock ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0) ::close(fd);
    // The write bit comes back only after the immutable flag is cleared, since Linux refuses
    // permission changes on an immutable folder.
    if (!lock) fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add, ec);
    // access returns 0 when writing is allowed, so after a lock this is true only if the folder
    // really refuses writing; after an unlock, false means writable again.
    return ::access(folder.c_str(), W_OK) != 0;
}

// CaseRow builds one raw case.dbf row in the layout written below. The leading space is the dBase
// deletion flag (not deleted), and 1 + 40 pads the key. After the blank 80-character description
// and 15-character creation come TEMP (5), PRESSURE (6), MODIFY (1), HUMIDITY (5) and HEADWIND
// (4), which is 157 bytes in all.
std::string CaseRow(const std::string& key) {
    std::string row = " " + key;
    row.resize(1 + 40, ' ');
    row +=
        std::string(80, ' ') + std::string(15, ' ') + " 59.0" + " 29.92" + "N" + " 70.0" + " 8.0";
    return row;
}

TEST_F(CaseDocs, OpeningTheStudyMakesMissingFoldersAndRefusesAFileInTheWay) {
    const fs::path study = app_.CopyDemo();
    // Both folders are removed before the start so the opening itself has to make them again.
    fs::remove_all(study / "CASE1");
    fs::remove_all(study / "SCEN1");
    ASSERT_TRUE(app_.Start({(study / "study.apx").string()}));
    EXPECT_TRUE(fs::is_directory(study / "CASE1"));
    EXPECT_TRUE(fs::is_directory(study / "SCEN1"));
    EXPECT_EQ(Keys(Cases()), Strings{"CASE1"});
    // The study is closed so its case table can be rewritten underneath it.
    ASSERT_TRUE(app_.App().CloseStudy());

    using apx::core::testing::FieldSpec;
    // The new table keeps CASE1 and adds CASE3, whose folder name is about to be taken by a plain
    // file.
    apx::core::testing::WriteFile(
        study / "case.dbf", apx::core::testing::MakeTable({{{"CASE", 'C', 40},
                                                            {"DESCRIP", 'C', 80},
                                                            {"CREATED", 'C', 15},
                                                            {"TEMP", 'N', 5, 1},
                                                            {"PRESSURE", 'N', 6, 2},
                                                            {"MODIFY", 'C', 1},
                                                            {"HUMIDITY", 'N', 5, 1},
                                                            {"HEADWIND", 'N', 4, 1}},
                                                           {CaseRow("CASE1"), CaseRow("CASE3")}}));
    std::ofstream(study / "CASE3") << "not a folder";
    // The scripted answers go to the message boxes in the order they come up while opening.
    script_.Answer(IDYES).Answer(IDNO);
    ASSERT_TRUE(app_.App().OpenStudy((study / "study.apx").string()));
    // CASE3's record is dropped on opening, and the file in its way is neither removed nor
    // replaced.
    EXPECT_EQ(Keys(Cases()), Strings{"CASE1"});
    EXPECT_TRUE(Saw("is not a valid directory name"));
    EXPECT_TRUE(fs::is_regular_file(study / "CASE3"));
}

TEST_F(CaseDocs, TablesOfAnotherLayoutAreRefused) {
    const fs::path study = app_.CopyDemo();
    using apx::core::testing::FieldSpec;
    // The scenario parameter table has these four fields, and the opening rejects this one on
    // SCALE's type.
    std::vector<FieldSpec> params = {
        {"CASE", 'C', 40}, {"PERCENT", 'N', 8, 4}, {"SCALE", 'N', 7, 3}, {"SWITCH", 'C', 1}};
    apx::core::testing::WriteFile(study / "SCEN1" / "scen_par.dbf",
                                  apx::core::testing::MakeTable({params}));
    ASSERT_TRUE(app_.Start({(study / "study.apx").string()}));
    // A table that fails the layout check gives no document.
    EXPECT_EQ(app_.App().OpenDocumentById(apx::app::kListStudy, IDR_SCENARIO_PARAMS, "SCEN1"),
              nullptr);
    EXPECT_TRUE(Saw("Incorrect data type for field SCALE."));
    ASSERT_TRUE(app_.App().CloseStudy());

    // The metric table carries one field more than EXTRA aside, and the whole table is refused as
    // another format.
    std::vector<FieldSpec> metric = {
        {"METRIC", 'C', 6},   {"T", 'C', 1},        {"F", 'C', 1},          {"W_DAY", 'N', 6, 2},
        {"W_EVE", 'N', 6, 2}, {"W_NGT", 'N', 6, 2}, {"TEN_LOG", 'N', 5, 2}, {"EXTRA", 'C', 1}};
    apx::core::testing::WriteFile(study / "metric.dbf", apx::core::testing::MakeTable({metric}));
    app_.App().OpenStudy((study / "study.apx").string());
    EXPECT_EQ(Metrics(), nullptr);
    EXPECT_TRUE(Saw("Incorrect file format for this database."));
}

TEST_F(CaseDocs, CasesAndScenariosNeverShareAName) {
    ASSERT_TRUE(StartOnDemo());
    CCaseDoc* cases = Cases();
    ASSERT_NE(cases, nullptr);
    // The scenario window was never opened: its table is opened for the test.
    ASSERT_TRUE(app_.App().CloseDocWithDependants(Scenarios()));
    // A case may not take a scenario's name, even with the scenario table's window closed.
    auto clash = NewCase("SCEN1");
    EXPECT_EQ(cases->AddRecord(nullptr, clash.get(), TRUE, TRUE), IDS_DUPLICATE_KEY);
    EXPECT_TRUE(Saw("A record with this key is already stored in the database"));
    EXPECT_EQ(Keys(cases), Strings{"CASE1"});

    auto added = NewCase("CASE2");
    // An unrelated file at the study's top level must not disturb the addition.
    std::ofstream(Study() / "kept.txt");
    // A folder already named like the new case, with a file in it, is taken over as it is and not
    // emptied.
    fs::create_directory(Study() / "CASE2");
    std::ofstream(Study() / "CASE2" / "left.dbf") << "left";
    EXPECT_EQ(cases->AddRecord(nullptr, added.get(), TRUE, TRUE), 0u);
    EXPECT_EQ(Keys(cases), (Strings{"CASE1", "CASE2"}));
    EXPECT_TRUE(fs::exists(Study() / "CASE2" / "left.dbf"));

    auto scenario = std::make_unique<apx::cases::CTScenario>(kRecordUserData, true);
    // The key differs from CASE2 only in letter case and is still a duplicate, so names clash
    // regardless of case.
    scenario->SetKey("case2", false);
    scenario->Normalize(true);
    EXPECT_EQ(Scenarios()->AddRecord(nullptr, scenario.get(), TRUE, TRUE), IDS_DUPLICATE_KEY);
}

// A new scenario's name is tested against the output setups too, which name folders of the
// study as well: without their table open it cannot be, and the name is refused.
TEST_F(CaseDocs, ANewScenarioNameIsTestedAgainstTheOutputSetups) {
    ASSERT_TRUE(StartOnDemo());
    auto scenario = std::make_unique<apx::cases::CTScenario>(kRecordUserData, true);
    scenario->SetKey("NEW1", false);
    scenario->Normalize(true);
    // Only closed when open, so that afterwards no output setup document exists at all.
    if (CStaticDoc* outputs = apx::app::GetOutputSetupDoc()) {
        ASSERT_TRUE(app_.App().CloseDocWithDependants(outputs));
    }
    ASSERT_EQ(apx::app::GetOutputSetupDoc(), nullptr);
    // Without the output setups loaded, the uniqueness test cannot be completed and reports a
    // document error instead of passing.
    EXPECT_EQ(Scenarios()->CheckKeyUnique(scenario.get()), IDS_DOCUMENT_ERROR);
    // Opening the table by its resource id is enough for the same check to succeed.
    ASSERT_NE(apx::cases::FindOrOpenStudyTable(IDR_OUTPUT_SETUP_TABLE),
              nullptr);  // the output setups
    EXPECT_EQ(Scenarios()->CheckKeyUnique(scenario.get()), 0u);
}

TEST_F(CaseDocs, AReadOnlyCaseFolderUndoesTheAddition) {
    ASSERT_TRUE(StartOnDemo());
    fs::create_directory(Study() / "LOCKED");
    // Without a way to lock the folder the test has nothing to check.
    if (!LockFolder(Study() / "LOCKED", true))
        GTEST_SKIP() << "this system cannot make a folder read-only";
    auto locked = NewCase("LOCKED");
    EXPECT_EQ(Cases()->AddRecord(nullptr, locked.get(), TRUE, TRUE), IDS_DIRECTORY_NOT_WRITABLE);
    // The lock is lifted at once, before any check, so the study copy can still be removed after
    // the test.
    LockFolder(Study() / "LOCKED", false);
    // The record whose folder could not be written is taken back out of the table.
    EXPECT_EQ(Keys(Cases()), Strings{"CASE1"});
    EXPECT_TRUE(Saw("No write privelages on the directory"));
}

TEST_F(CaseDocs, AScenarioKeepsItsCasesAndItsSingleMetric) {
    ASSERT_TRUE(StartOnDemo());
    CCaseDoc* cases = Cases();
    auto case1 = StoredText<apx::cases::CTCase>(cases, "CASE1");
    ASSERT_NE(case1, nullptr);
    CAPXDoc::Records one{case1.get()};
    // CASE1 is named by SCEN1, so the deletion is refused and nothing is removed.
    EXPECT_EQ(cases->DeleteRecords(nullptr, one, TRUE, TRUE), IDS_NOT_ALL_PROCESSED);
    EXPECT_TRUE(Saw("One or more Scenario records are using this record."));
    EXPECT_EQ(Keys(cases), Strings{"CASE1"});

    // A metric of the analyst's, run by the Single-Metric scenario SCEN1.
    CStudyMetricDoc* metrics = Metrics();
    ASSERT_NE(metrics, nullptr);
    auto xyz = std::make_unique<apx::cases::CTStudyMetric>(kRecordUserData, true);
    xyz->SetName("XYZ");
    xyz->Normalize(true);
    ASSERT_EQ(metrics->AddRecord(nullptr, xyz.get(), TRUE, TRUE), 0u);
    CScenarioDoc* scenarios = Scenarios();
    auto scen1 = StoredText<apx::cases::CTScenario>(scenarios, "SCEN1");
    ASSERT_NE(scen1, nullptr);
    // SCEN1 now runs the new metric XYZ, which makes the metric a dependency of a stored scenario.
    scen1->texts[apx::cases::kScenMetric] = "XYZ";
    scen1->Normalize(true);
    ASSERT_EQ(scenarios->UpdateRecord(nullptr, scen1.get(), TRUE, TRUE), 0u);

    auto stored = StoredText<apx::cases::CTStudyMetric>(metrics, "XYZ");
    CAPXDoc::Records metric{stored.get()};
    // While SCEN1 runs XYZ the metric cannot be deleted.
    EXPECT_EQ(metrics->DeleteRecords(nullptr, metric, TRUE, TRUE), IDS_CASE_RECORDS_USE);
    EXPECT_TRUE(Saw("One or more Case records are using this record."));
    // The metric key is six characters wide (METRIC C 6 in the layout above), so XYZ is looked up
    // padded with three spaces.
    EXPECT_EQ(metrics->FindRecord("XYZ   ") != nullptr, true);

    // A metric named like a case takes no case with it.
    auto named = std::make_unique<apx::cases::CTStudyMetric>(kRecordUserData, true);
    // A metric that happens to share a case's name is deleted on its own; CASE1 stays.
    named->SetName("CASE1");
    named->Normalize(true);
    ASSERT_EQ(metrics->AddRecord(nullptr, named.get(), TRUE, TRUE), 0u);
    CAPXDoc::Records namedOne{named.get()};
    EXPECT_EQ(metrics->DeleteRecords(nullptr, namedOne, TRUE, TRUE), 0u);
    EXPECT_EQ(Keys(cases), Strings{"CASE1"});

    // An Ambient Screening scenario names its metric without running it.
    scen1->codes[apx::cases::kScenRunType] = 'C';
    ASSERT_EQ(scenarios->UpdateRecord(nullptr, scen1.get(), TRUE, TRUE), 0u);
    // The stored metric is read again so the deletion below works on a current text copy.
    stored = StoredText<apx::cases::CTStudyMetric>(metrics, "XYZ");
    metric = {stored.get()};
    EXPECT_EQ(metrics->DeleteRecords(nullptr, metric, TRUE, TRUE), 0u);
    EXPECT_EQ(metrics->FindRecord("XYZ   "), nullptr);
}

TEST_F(CaseDocs, CaseCopyCopiesTheOperationTablesOnly) {
    const fs::path study = app_.CopyDemo();
    // Files in the case folder other than its operation tables, which the copy must leave behind.
    std::ofstream(study / "CASE1" / "flight.pth") << "paths";
    std::ofstream(study / "CASE1" / "ops_calc.dbf") << "calculated";
    ASSERT_TRUE(app_.Start({(study / "study.apx").string()}));
    CCaseDoc* cases = Cases();
    // An empty new name is refused with 2 and no message at all.
    EXPECT_EQ(cases->CopyCase("CASE1", ""), 2u);
    EXPECT_TRUE(script_.Messages().empty());

    ASSERT_EQ(cases->CopyCase("CASE1", "C9"), 0u);
    EXPECT_TRUE(Saw("Case Copy Completed."));
    // Exactly these five tables reach the copy, each byte for byte, and nothing else.
    const Strings tables = {"grp_pct.dbf", "ops_aprt.dbf", "ops_flt.dbf", "ops_helo.dbf",
                            "ops_rnup.dbf"};
    EXPECT_EQ(FilesBelow(study / "C9"), tables);
    for (const std::string& t : tables)
        EXPECT_EQ(apx::core::testing::ReadFile(study / "C9" / t),
                  apx::core::testing::ReadFile(study / "CASE1" / t))
            << t;
    auto copy = StoredText<apx::cases::CTCase>(cases, "C9");
    ASSERT_NE(copy, nullptr);
    auto original = StoredText<apx::cases::CTCase>(cases, "CASE1");
    // The copy gets a blank 80-character description and a fresh 15-character creation stamp,
    // while its weather is taken from the source.
    EXPECT_EQ(copy->description, CString(' ', 80));
    EXPECT_EQ(copy->created.GetLength(), 15);
    EXPECT_EQ(copy->temperature, original->temperature);

    // A name in use copies nothing.
    EXPECT_EQ(cases->CopyCase("CASE1", "SCEN1"), IDS_DUPLICATE_KEY);
    EXPECT_TRUE(Saw("Could not copy the Case"));
    // Keys sort character by character, so C9 comes before CASE1 ('9' sorts before 'A').
    EXPECT_EQ(Keys(cases), (Strings{"C9", "CASE1"}));
}

// An output's folder is one of the study's as well: no case or scenario takes its name, by
// any road (a new record, a copy, a rename, in any letter case), and the output's files stay
// byte for byte.
TEST_F(CaseDocs, NoCaseOrScenarioTakesAnOutputsName) {
    ASSERT_TRUE(StartOnDemo());
    auto out1 = std::make_unique<apx::output::CTOutputSetup>(kRecordUserData, true);
    out1->SetKey("OUT1", false);
    // The output setup runs SCEN1, and its record makes an OUT1 folder in the study.
    out1->scenarios[0] = "SCEN1";
    out1->Normalize(true);
    auto* outputs = dynamic_cast<CAPXDoc*>(apx::app::GetOutputSetupDoc());
    ASSERT_NE(outputs, nullptr);
    ASSERT_EQ(outputs->AddRecord(nullptr, out1.get(), TRUE, TRUE), 0u);
    const fs::path folder = Study() / "OUT1";
    for (const char* file : {"_rwy_trk.bin", "_apx.bin", "conr_pts.dbf", "grid.dbf"})
        std::ofstream(folder / file) << "output " << file;
    // A byte snapshot of every file in the output folder, compared at the end.
    std::map<std::string, std::vector<unsigned char>> before;
    for (const std::string& file : FilesBelow(folder))
        before[file] = apx::core::testing::ReadFile(folder / file);
    CCaseDoc* cases = Cases();
    CScenarioDoc* scenarios = Scenarios();

    EXPECT_EQ(cases->CopyCase("CASE1", "OUT1"), IDS_OUTPUT_EXISTS);
    EXPECT_TRUE(Saw("An Output record with this identifier already exists"));
    EXPECT_TRUE(Saw("Could not copy the Case"));
    // Upper and lower case alike are refused, since output names clash regardless of letter case.
    for (const char* name : {"OUT1", "out1"}) {
        auto added = NewCase(name);
        EXPECT_EQ(cases->AddRecord(nullptr, added.get(), TRUE, TRUE), IDS_OUTPUT_EXISTS) << name;
    }
    // A case renamed (as a view commits a changed identifier).
    auto renamed = StoredText<apx::cases::CTCase>(cases, "CASE1");
    ASSERT_NE(renamed, nullptr);
    CString index;
    renamed->GetIndexKey(index);
    // The text is tied to its stored record the way a view does before committing, so the update
    // counts as a rename of CASE1.
    apx::app::SetSourceLink(renamed.get(), cases->FindRecord(index));
    renamed->SetKey("Out1", false);
    renamed->Normalize(true);
    // The qualified call is not dispatched virtually: it runs the UpdateRecord that CStudyTableDoc
    // inherits, not the case document's own override, and the rename is still refused.
    EXPECT_EQ(cases->CStudyTableDoc::UpdateRecord(nullptr, renamed.get(), TRUE, TRUE, nullptr),
              IDS_OUTPUT_EXISTS);
    EXPECT_EQ(Keys(cases), Strings{"CASE1"});

    auto scenario = std::make_unique<apx::cases::CTScenario>(kRecordUserData, true);
    scenario->SetKey("out1", false);
    scenario->Normalize(true);
    EXPECT_EQ(scenarios->AddRecord(nullptr, scenario.get(), TRUE, TRUE), IDS_OUTPUT_EXISTS);
    // A scenario copy under the output's name fails too, and no scenario is added.
    EXPECT_NE(scenarios->CopyScenario("SCEN1", "OUT1"), 0u);
    EXPECT_EQ(Keys(scenarios), Strings{"SCEN1"});

    std::map<std::string, std::vector<unsigned char>> after;
    for (const std::string& file : FilesBelow(folder))
        after[file] = apx::core::testing::ReadFile(folder / file);
    // None of the refused attempts wrote, removed or replaced any output file.
    EXPECT_EQ(after, before);
}

TEST_F(CaseDocs, ScenarioCopyCopiesTheFolderTwoLevelsDeepUnderAFreeName) {
    const fs::path study = app_.CopyDemo();
    // A result file two levels below the scenario folder, under its per-case subfolder.
    std::ofstream(study / "SCEN1" / "CASE1" / "grid_std.dbf") << "results";
    ASSERT_TRUE(app_.Start({(study / "study.apx").string()}));
    CScenarioDoc* scenarios = Scenarios();
    const Strings inCase1 = FilesBelow(study / "CASE1");
    // CASE1 is a case's name: the scenario copy fails and the case folder's files are left as they
    // were.
    EXPECT_EQ(scenarios->CopyScenario("SCEN1", "CASE1"), IDS_DOCUMENT_ERROR);
    EXPECT_EQ(FilesBelow(study / "CASE1"), inCase1);
    EXPECT_TRUE(Saw("Could not copy the Scenario"));

    ASSERT_EQ(scenarios->CopyScenario("SCEN1", "S2"), 0u);
    EXPECT_TRUE(Saw("Scenario Copy Completed."));
    // The whole tree, per-case subfolders included, is copied under the new name.
    EXPECT_EQ(FilesBelow(study / "S2"), FilesBelow(study / "SCEN1"));
    auto s2 = StoredText<apx::cases::CTScenario>(scenarios, "S2");
    ASSERT_NE(s2, nullptr);
    // The copy gets a blank description and last-run field, 80 and 15 spaces, while the contour
    // code stays Y.
    EXPECT_EQ(s2->texts[apx::cases::kScenDescription], CString(' ', 80));
    EXPECT_EQ(s2->texts[apx::cases::kScenLastRun], CString(' ', 15));
    EXPECT_EQ(s2->codes[apx::cases::kScenContour], 'Y');

    // Deleting the copy takes its per-case folders once the record is gone; the files left in
    // its folder go with Yes to All.
    CString asked;
    // Every question dialog is read and answered with Yes to All; `asked` ends up holding the text
    // of the last one.
    script_.OnDialog([&](CDialog& dlg) {
        dlg.GetDlgItemText(IDC_QUESTION_TEXT, asked);
        fwtest::Click(&dlg, IDC_YES_TO_ALL);
    });
    CAPXDoc::Records one{s2.get()};
    EXPECT_EQ(scenarios->DeleteRecords(nullptr, one, TRUE, TRUE), 0u);
    EXPECT_EQ(Keys(scenarios), Strings{"SCEN1"});
    // The scenario's own parameter table is among the files asked about.
    EXPECT_EQ(asked.str(),
              "Do you want to delete the file " + (study / "S2" / "scen_par.dbf").string() + "?");
    EXPECT_FALSE(fs::exists(study / "S2"));
    // Deleting the copy leaves the source scenario's folder and its result file in place.
    EXPECT_TRUE(fs::exists(study / "SCEN1" / "CASE1" / "grid_std.dbf"));
}

// The files of a deleted scenario's folder that are none of its tables are asked about one by
// one in the question dialog with Yes to All, which deletes this one and every one after it.
TEST_F(CaseDocs, FilesLeftInADeletedScenariosFolderGoWithYesToAll) {
    const fs::path study = app_.CopyDemo();
    ASSERT_TRUE(app_.Start({(study / "study.apx").string()}));
    CScenarioDoc* scenarios = Scenarios();
    ASSERT_EQ(scenarios->CopyScenario("SCEN1", "S2"), 0u);
    // Two files that are none of the scenario's tables, left in the copy's folder.
    for (const char* extra : {"notes.txt", "plot.dat"})
        std::ofstream(study / "S2" / extra) << "own";

    std::vector<std::string> asked;
    script_.OnDialog([&](CDialog& dlg) {
        // The question comes from the Yes to All dialog, not from a plain message box.
        EXPECT_EQ(dlg.GetTemplateId(), static_cast<UINT>(IDD_YES_TO_ALL));
        CString title, text;
        dlg.GetWindowText(title);
        dlg.GetDlgItemText(IDC_QUESTION_TEXT, text);
        asked.push_back(title.str() + "|" + text.str());
        fwtest::Click(&dlg, IDC_YES_TO_ALL);
    });
    auto s2 = StoredText<apx::cases::CTScenario>(scenarios, "S2");
    ASSERT_NE(s2, nullptr);
    CAPXDoc::Records one{s2.get()};
    EXPECT_EQ(scenarios->DeleteRecords(nullptr, one, TRUE, TRUE), 0u);
    // One question only: Yes to All on notes.txt takes plot.dat along without asking again.
    EXPECT_EQ(asked, Strings{"Action Confirmation|Do you want to delete the file " +
                             (study / "S2" / "notes.txt").string() + "?"});
    EXPECT_FALSE(fs::exists(study / "S2"));
    EXPECT_EQ(Keys(scenarios), Strings{"SCEN1"});
}

TEST_F(CaseDocs, ADeletionThatFailsAsksWhetherToGoOn) {
    ASSERT_TRUE(StartOnDemo());
    CCaseDoc* cases = Cases();
    // C0 and C9 are free cases that no scenario uses.
    for (const char* key : {"C0", "C9"}) {
        auto record = NewCase(key);
        ASSERT_EQ(cases->AddRecord(nullptr, record.get(), TRUE, TRUE), 0u);
    }
    // CASE1, run by SCEN1, sorts between the two.
    std::vector<std::unique_ptr<apx::cases::CTCase>> texts;
    CAPXDoc::Records records;
    // The records go in this order: C0 is deleted, CASE1 fails, and the answer decides whether C9
    // follows.
    for (const char* key : {"C0", "CASE1", "C9"}) {
        texts.push_back(StoredText<apx::cases::CTCase>(cases, key));
        records.push_back(texts.back().get());
    }
    script_.Answer(IDOK).Answer(IDNO);  // the scenarios' refusal, then the question
    EXPECT_EQ(cases->DeleteRecords(nullptr, records, TRUE, TRUE), IDS_NOT_ALL_PROCESSED);
    EXPECT_TRUE(Saw("Failed to delete record CASE1"));
    // With No, C0 is gone but C9 stays with CASE1.
    EXPECT_EQ(Keys(cases), (Strings{"C9", "CASE1"})) << "No: the rest stays";

    texts.clear();
    records.clear();
    // Second run: CASE1 fails again, and with Yes C9 is deleted after it.
    for (const char* key : {"CASE1", "C9"}) {
        texts.push_back(StoredText<apx::cases::CTCase>(cases, key));
        records.push_back(texts.back().get());
    }
    script_.Answer(IDOK).Answer(IDYES);
    EXPECT_EQ(cases->DeleteRecords(nullptr, records, TRUE, TRUE), IDS_NOT_ALL_PROCESSED);
    EXPECT_EQ(Keys(cases), Strings{"CASE1"}) << "Yes: the next one goes";
}

TEST_F(CaseDocs, FixedWidthTextTakesTheTablesOwnHeadings) {
    ASSERT_TRUE(StartOnDemo());
    CString heading;
    // Fields are numbered from 1, and field 1 is CASE. The heading is padded to 30 characters,
    // while the column width is 40, the key's width in the table.
    ASSERT_TRUE(Cases()->GetColumnHeading(heading, 1, apx::app::kLayoutFixed));
    EXPECT_EQ(heading, "CASE" + CString(' ', 26));
    EXPECT_EQ(Cases()->GetColumnWidth(1, apx::app::kLayoutFixed, TRUE), 40);
    // The case table has eight fields, so field 9 has neither a heading nor a width.
    EXPECT_FALSE(Cases()->GetColumnHeading(heading, 9, apx::app::kLayoutFixed));
    EXPECT_EQ(Cases()->GetColumnWidth(9, apx::app::kLayoutFixed, TRUE), 0);
    ASSERT_TRUE(Scenarios()->GetColumnHeading(heading, 41, apx::app::kLayoutFixed));
    EXPECT_EQ(heading, "SPACING");
    ASSERT_TRUE(Metrics()->GetColumnHeading(heading, 4, apx::app::kLayoutFixed));
    // Field 4 of the metric table is W_DAY (N 6,2): the listing heads it with six characters, and
    // field 7, TEN_LOG, is 5 wide.
    EXPECT_EQ(heading, " W-DAY");
    EXPECT_EQ(Metrics()->GetColumnWidth(7, apx::app::kLayoutFixed, TRUE), 5);
    // The dBase layout is not one that IsListed heads from the listing columns, so the field name
    // is used unchanged.
    ASSERT_TRUE(Metrics()->GetColumnHeading(heading, 4, apx::app::kLayoutDbf));
    EXPECT_EQ(heading, "W_DAY") << "the dBase layout keeps the field names";
}

}  // namespace
}  // namespace casestest
