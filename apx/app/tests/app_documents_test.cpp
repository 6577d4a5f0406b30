// The application object and the table documents: the templates registered at start-up,
// tables opened through the application after their owners, system tables extracted from
// the archive of the program folder into the writable data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "apx/app/doc_lists.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/study/study_settings.h"
#include "apx/app/study_app.h"
#include "apx/app/system_archive.h"
#include "apx/app/testing/app_driver.h"
#include "apx/res/ids.h"
#include "platform/base/message_sink.h"
#include "platform/qt/bars.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;

namespace apptest {

// The whole file is read in binary mode; a missing file gives an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The tables the stand-in documents opened, in order.
std::vector<std::string>& Opened() {
    // A function-local static that lives across tests, so SetUp clears it before each one.
    static std::vector<std::string> opened;
    return opened;
}

// A table document that keeps the file's bytes instead of reading records.
class StandInDoc : public CStaticDoc {
    DECLARE_DYNAMIC(StandInDoc)
public:
    CTDbfObj* NewRecord(std::uint8_t, BOOL) override { return nullptr; }
    CDbfObj* NewStoredRecord() override { return nullptr; }
    // A null or non-regular path fails as an open would. Otherwise only the file name is recorded,
    // in open order, so tests can check that owners opened before the table asked for.
    BOOL OnOpenDocument(const char* path) override {
        std::error_code ec;
        if (path == nullptr || !fs::is_regular_file(path, ec)) return FALSE;
        content = ReadText(path);
        SetDocumentPath(path);
        Opened().push_back(apx::app::FileNameOf(path));
        return TRUE;
    }
    std::string content;
};
IMPLEMENT_DYNAMIC(StandInDoc, CStaticDoc)

#define STAND_IN(Name)               \
    class Name : public StandInDoc { \
        DECLARE_DYNCREATE(Name)      \
    };                               \
    IMPLEMENT_DYNCREATE(Name, StandInDoc)

STAND_IN(CNoiseGroupDoc)
STAND_IN(CAcftDoc)
STAND_IN(CProfDoc)
STAND_IN(CNoiseCurveDoc)
STAND_IN(CProfilePtDoc)
STAND_IN(CJetThrustDoc)

void RegisterStandIns() {
    AfxRegisterClasses({RUNTIME_CLASS(CNoiseGroupDoc), RUNTIME_CLASS(CAcftDoc),
                        RUNTIME_CLASS(CProfDoc), RUNTIME_CLASS(CNoiseCurveDoc),
                        RUNTIME_CLASS(CProfilePtDoc), RUNTIME_CLASS(CJetThrustDoc)});
}

namespace {

using Strings = std::vector<std::string>;

// Templates come back in registration order; the first test checks both ends of that order.
std::vector<CDocTemplate*> Templates(CWinApp& app) {
    std::vector<CDocTemplate*> out;
    POSITION pos = app.GetFirstDocTemplatePosition();
    while (pos != nullptr) out.push_back(app.GetNextDocTemplate(pos));
    return out;
}

class AppDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandIns();
        Opened().clear();
    }
    bool startApp(const std::string& programFolder, std::vector<std::string> args = {}) {
        // APX_HOME is set after the driver's constructor has set it to the build folder and just
        // before Start, so start-up reads this folder.
        setenv("APX_HOME", programFolder.c_str(), 1);
        const bool started = driver_.Start(std::move(args));
        // app_ is taken even when start-up fails, so a test can still inspect the application.
        app_ = &driver_.App();
        return started;
    }
    // A program folder whose archive holds every system table as "archived <name>".
    fs::path MakeProgramFolder(const std::string& leaveOut = {}) {
        // A second call reuses the same folder: the archive is written again over the old one, and
        // the exists check keeps the library link from failing.
        const fs::path prog = home_.root / "prog";
        fs::create_directories(prog / "sys_data");
        EXPECT_TRUE(apx::app::LoadSystemFileNames());
        std::vector<apx::app::ArchiveSource> sources;
        // Every known system file id becomes an entry with its expected code, so start-up's checks
        // pass; `leaveOut` drops exactly one name.
        for (unsigned id : apx::app::SystemFileIds()) {
            std::string name;
            apx::app::GetSystemFileName(name, id);
            if (name == leaveOut) continue;
            const fs::path file = home_.root / "sources" / name;
            fs::create_directories(file.parent_path());
            // The "archived <name>" content lets a test tell the archive's copy apart from any
            // other file.
            std::ofstream(file) << "archived " << name;
            sources.push_back({name, file.string(), apx::app::GetExpectedFileCode(id)});
        }
        apx::app::WriteSystemArchive((prog / "sys_data" / "acdb70.bin").string(), sources);
        // The graphics library, whose version the start-up checks.
        if (!fs::exists(prog / "libgraph.so"))
            fs::create_symlink(fs::path(APX_BIN_DIR) / "libgraph.so", prog / "libgraph.so");
        return prog;
    }
    // System tables are extracted under the apx folder of the scratch XDG data home.
    fs::path DataSysData() const { return home_.data / "apx" / "sys_data"; }

    // Declared before the driver, so it is destroyed after it and still answers boxes raised
    // during teardown; home_ relies on driver_ being constructed first.
    fwtest::Script script_;
    apptest::AppDriver driver_;
    const ScratchHome& home_ = driver_.Home();
    CStudyApp* app_ = nullptr;
};

TEST_F(AppDocumentsTest, StartupRegistersEveryTemplateAndRelation) {
    ASSERT_TRUE(startApp(APX_BIN_DIR));
    const std::vector<CDocTemplate*> templates = Templates(*app_);
    // These counts pin what start-up registers; adding or removing a template or relation changes
    // them.
    ASSERT_EQ(templates.size(), 78u);
    EXPECT_EQ(templates.front()->GetResourceId(), IDR_STUDY);
    EXPECT_EQ(templates.back()->GetResourceId(), IDR_OUTPUT_GRAPHICS);
    EXPECT_EQ(app_->GetDocumentLists().Relations().GetCount(), 58);
    ASSERT_EQ(app_->GetProcessLogTemplates().size(), 3u);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(app_->GetProcessLogTemplates()[i]->GetResourceId(), IDR_TEXT_CONVERSION + i);
    // Table documents find the application's lists.
    EXPECT_EQ(apx::app::DocumentLists::Current(), &app_->GetDocumentLists());
    BYTE flags = 0;
    EXPECT_TRUE(app_->GetLevelFlags(&flags, RUNTIME_CLASS(CProfilePtDoc)));
    // The stored flag value is pinned as it is; a null class gives false.
    EXPECT_EQ(flags, 0x03);
    EXPECT_FALSE(app_->GetLevelFlags(&flags, nullptr));
    EXPECT_TRUE(script_.Messages().empty());
}

TEST_F(AppDocumentsTest, OpenByFileNameOpensOwnersAndServersFirst) {
    const fs::path study = home_.root / "study";
    fs::create_directories(study);
    // A new study as New Study leaves it: both files written with the defaults.
    const StudyHeader defaults;
    std::FILE* header = std::fopen((study / "study.apx").c_str(), "wb");
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(WriteStudyHeader(header, defaults));
    std::fclose(header);
    ASSERT_TRUE(apx::app::WriteStudySettings((study / "study.csv").string(), defaults, {}));
    // The points table plus the tables the open below expects to be opened before it, each with
    // content that names it.
    for (const char* file :
         {"nois_grp.dbf", "aircraft.dbf", "profile.dbf", "npd_curv.dbf", "prof_pts.dbf"})
        std::ofstream(study / file) << "study " << file;
    ASSERT_TRUE(startApp(APX_BIN_DIR, {(study / "study.apx").string()}));
    // The study path is the folder with a trailing separator.
    EXPECT_EQ(app_->GetStudyPath(), study.string() + "/");
    // Any path inside the study folder counts, even one in a subfolder that does not exist.
    EXPECT_TRUE(app_->IsStudyFile((study / "CASE1" / "ops_flt.dbf").string()));
    EXPECT_FALSE(app_->IsStudyFile((home_.root / "other" / "aircraft.dbf").string()));

    // The status pane shows the idle text again when the outermost open ends.
    auto* frame = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    // A single separator pane gives pane 0 for the text check below.
    const UINT panes[] = {ID_SEPARATOR};
    ASSERT_TRUE(frame->CreateStatusBar(panes, 1));
    // The text is set before the open so the test can see it replaced by the idle text afterwards.
    frame->SetMessageText("Opening");

    int opened = -1;
    CStaticDoc* points =
        app_->OpenDocumentByFileName(apx::app::kListStudy, "prof_pts.dbf", nullptr, &opened);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Opened(), (Strings{"nois_grp.dbf", "aircraft.dbf", "profile.dbf", "npd_curv.dbf",
                                 "prof_pts.dbf"}));
    EXPECT_EQ(static_cast<StandInDoc*>(points)->content, "study prof_pts.dbf");
    CString pane;
    frame->GetStatusBar()->GetPaneText(0, pane);
    EXPECT_STREQ(pane, "APX 7.0");

    // Open already: found, nothing opened again.
    EXPECT_EQ(app_->OpenDocumentByFileName(apx::app::kListStudy, "prof_pts.dbf", nullptr, &opened),
              points);
    EXPECT_EQ(opened, 0);
    // The lookup by path ignores case: the upper-case name finds the same document.
    EXPECT_EQ(app_->FindOpenDocByPath((study / "PROF_PTS.DBF").string()), points);
    CStaticDoc* profiles =
        app_->OpenDocumentById(apx::app::kListStudy, IDR_CIVIL_PROFILE_IDENTIFIERS);
    ASSERT_NE(profiles, nullptr);
    EXPECT_EQ(app_->FindOpenDocument(RUNTIME_CLASS(CProfDoc), apx::app::kListStudy), profiles);
    // Opening by class returns the document already open; Opened() stays at five entries.
    EXPECT_EQ(app_->OpenDocumentByClass(apx::app::kListStudy, RUNTIME_CLASS(CProfDoc)), profiles);
    EXPECT_EQ(app_->FindOpenDocument(RUNTIME_CLASS(CProfDoc), apx::app::kListSystem), nullptr);
    EXPECT_EQ(Opened().size(), 5u);
    std::vector<apx::app::DocListEntry*> owners;
    // prof_pts has exactly one parent, the profile table opened above.
    EXPECT_EQ(app_->GetRelatedDocEntries(points, apx::app::kRelationParent, owners), 1);
    EXPECT_EQ(owners.at(0)->document, profiles);
    EXPECT_TRUE(script_.Messages().empty());
}

TEST_F(AppDocumentsTest, SystemTablesComeFromTheArchiveIntoTheDataFolder) {
    const fs::path prog = MakeProgramFolder();
    ASSERT_TRUE(startApp(prog.string()));
    // Start-up extracts nothing; tables are extracted when they are first opened.
    ASSERT_FALSE(fs::exists(DataSysData()));  // a first start: nothing extracted yet

    CStaticDoc* aircraft = app_->OpenDocumentByFileName(apx::app::kListSystem, "aircraft.dbf");
    ASSERT_NE(aircraft, nullptr);
    // nois_grp is extracted and opened before aircraft, as its owner.
    EXPECT_EQ(Opened(), (Strings{"nois_grp.dbf", "aircraft.dbf"}));
    EXPECT_EQ(static_cast<StandInDoc*>(aircraft)->content, "archived aircraft.dbf");
    EXPECT_TRUE(app_->IsSystemDataFile(aircraft->GetPathName().str()));
    EXPECT_TRUE(
        fs::equivalent(fs::path(aircraft->GetPathName().str()).parent_path(), DataSysData()));
    EXPECT_EQ(ReadText(DataSysData() / "nois_grp.dbf"), "archived nois_grp.dbf");
    // The program folder is only read.
    EXPECT_FALSE(fs::exists(prog / "sys_data" / "aircraft.dbf"));
    EXPECT_EQ(app_->OpenStandardDataDocument((DataSysData() / "aircraft.dbf").string()), aircraft);

    // A stale copy in the data folder is replaced by the archive's.
    std::ofstream(DataSysData() / "thr_jet.dbf") << "stale";
    CStaticDoc* thrust = app_->OpenDocumentById(apx::app::kListSystem, IDR_JET_THRUST_COEFFICIENTS);
    ASSERT_NE(thrust, nullptr);
    EXPECT_EQ(static_cast<StandInDoc*>(thrust)->content, "archived thr_jet.dbf");
    EXPECT_TRUE(script_.Messages().empty());
}

TEST_F(AppDocumentsTest, ATableMissingFromTheArchiveDoesNotOpen) {
    // Start-up checks pass with the full archive; the archive is then rewritten without npd_curv.
    ASSERT_TRUE(startApp(MakeProgramFolder().string()));
    // The archive loses an entry after start-up checked it.
    MakeProgramFolder("npd_curv.dbf");
    EXPECT_EQ(app_->OpenDocumentByFileName(apx::app::kListSystem, "npd_curv.dbf"), nullptr);
    // The owner still opens before the failure, and the failed table is not recorded.
    EXPECT_EQ(Opened(), Strings{"nois_grp.dbf"});
    ASSERT_EQ(script_.Messages().size(), 1u);
    EXPECT_EQ(script_.Messages()[0].caption, "Archive error");
    // The message names the path in the data folder that the table was to be extracted to.
    EXPECT_NE(script_.Messages()[0].text.find((DataSysData() / "npd_curv.dbf").string()),
              std::string::npos)
        << script_.Messages()[0].text;
    // The failed open leaves no document registered under that path.
    EXPECT_EQ(app_->FindOpenDocByPath((DataSysData() / "npd_curv.dbf").string()), nullptr);
}

}  // namespace
}  // namespace apptest
