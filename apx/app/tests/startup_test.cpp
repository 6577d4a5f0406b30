// Start-up of the program: as a process (start and quit, a second start, a stale lock, a
// damaged archive) and in this process (the main window, the study to open, raising).
#include <gtest/gtest.h>
#include <signal.h>

#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <fstream>

#include "apx/app/frame/main_frame.h"
#include "apx/app/single_instance.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/app/system_archive.h"
#include "apx/app/testing/app_driver.h"
#include "apx/core/tests/shown_text.h"
#include "platform/base/message_sink.h"
#include "platform/qt/testing/fwtest.h"
#include "study/study_csv_lines.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = APX_BIN_DIR;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Starts apx with the scratch home of the test and a message log.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = apptest::UseScratchHome("home");
        log_ = home_.root / "messages.log";
    }
    void TearDown() override {
        for (auto& p : running_) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    QProcessEnvironment environment(bool quitAfterStartup,
                                    const std::string& programFolder = kBin) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(home_.config.string()));
        env.insert("XDG_DATA_HOME", QString::fromStdString(home_.data.string()));
        env.insert("APX_HOME", QString::fromStdString(programFolder));
        env.insert("APX_MESSAGE_LOG", QString::fromStdString(log_.string()));
        if (quitAfterStartup)
            env.insert("APX_QUIT_AFTER_STARTUP", "1");
        else
            env.remove("APX_QUIT_AFTER_STARTUP");
        return env;
    }
    QProcess* start(const QProcessEnvironment& env, const QStringList& args = {}) {
        running_.push_back(std::make_unique<QProcess>());
        QProcess* p = running_.back().get();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QString::fromStdString(kBin + "/apx"), args);
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }
    // Runs apx to its end; its exit status, or -1 when it did not end in time.
    int run(const QProcessEnvironment& env, const QStringList& args = {}) {
        QProcess* p = start(env, args);
        if (!p->waitForFinished(60000)) {
            p->kill();
            p->waitForFinished(5000);
            return -1;
        }
        return p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -2;
    }
    // Waits until a started apx answers on its socket (its window exists).
    bool waitUntilListening() const {
        const std::string path = apx::app::SingleInstance(lockPath()).SocketPath();
        for (int i = 0; i < 300; ++i) {
            QLocalSocket socket;
            socket.connectToServer(QString::fromStdString(path));
            if (socket.waitForConnected(100)) return true;
            QTest::qWait(100);
        }
        return false;
    }
    std::string lockPath() const { return (home_.config / "apx" / "apx.lock").string(); }
    // A copy of the built demo study below the scratch home.
    fs::path demoCopy(const std::string& name) const {
        const fs::path copy = home_.root / name;
        fs::copy(fs::path(kBin).parent_path() / "demo", copy, fs::copy_options::recursive);
        return copy;
    }

    apptest::ScratchHome home_;
    fs::path log_;
    std::vector<std::unique_ptr<QProcess>> running_;
};

}  // namespace

// A clean exit leaves no lock file; a second start that hands over leaves the first's.
TEST_F(ProgramTest, StartsAndQuitsCleanly) {
    EXPECT_EQ(run(environment(true)), 0);
    EXPECT_FALSE(fs::exists(log_)) << readAll(log_);
    EXPECT_FALSE(fs::exists(lockPath())) << "the lock file goes with a clean exit";
    // The settings are written back at exit.
    const std::string ini = readAll(home_.config / "apx" / "apx.ini");
    EXPECT_NE(ini.find("Backup Interval=1,10"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[Recent Study List]"), std::string::npos) << ini;
}

TEST_F(ProgramTest, SecondStartHandsOverAndEnds) {
    QProcess* first = start(environment(false));
    ASSERT_TRUE(waitUntilListening());
    EXPECT_EQ(run(environment(true)), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(fs::exists(lockPath())) << "the running instance keeps its lock file";
}

TEST_F(ProgramTest, TwoStartsAtOnceLeaveOneRunning) {
    QProcess* a = start(environment(false));
    QProcess* b = start(environment(false));
    ASSERT_TRUE(waitUntilListening());
    QProcess* ended = nullptr;
    for (int i = 0; i < 600 && ended == nullptr; ++i) {
        QTest::qWait(50);
        if (a->state() == QProcess::NotRunning) ended = a;
        if (b->state() == QProcess::NotRunning) ended = b;
    }
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->exitCode(), 0);
    EXPECT_EQ((ended == a ? b : a)->state(), QProcess::Running);
}

TEST_F(ProgramTest, LockOfAKilledInstanceDoesNotBlock) {
    QProcess* first = start(environment(false));
    ASSERT_TRUE(waitUntilListening());
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    first->waitForFinished(10000);
    ASSERT_TRUE(fs::exists(lockPath()));  // left behind, with its socket
    EXPECT_EQ(run(environment(true)), 0);
    EXPECT_FALSE(fs::exists(log_)) << readAll(log_);
}

TEST_F(ProgramTest, DamagedArchiveStopsStartup) {
    // A program folder of our own whose archive is rewritten from the built one.
    const fs::path prog = home_.root / "prog";
    fs::create_directories(prog / "sys_data");
    // The graphics library, whose version the start-up checks.
    fs::create_symlink(fs::path(APX_BIN_DIR) / "libgraph.so", prog / "libgraph.so");
    ASSERT_TRUE(apx::app::LoadSystemFileNames());
    std::vector<apx::app::ArchiveSource> complete;
    for (unsigned id : apx::app::SystemFileIds()) {
        std::string name;
        apx::app::GetSystemFileName(name, id);
        const fs::path file = home_.root / name;
        std::ofstream(file) << name;
        complete.push_back({name, file.string(), apx::app::GetExpectedFileCode(id)});
    }
    struct Case {
        const char* what;
        std::function<void(std::vector<apx::app::ArchiveSource>&)> damage;
    } const cases[] = {
        {"complete", [](auto&) {}},
        {"missing entry", [](auto& s) { s.pop_back(); }},
        {"extra entry",
         [](auto& s) {
             s.push_back({"more.dbf", s[0].file, 5});
         }},
        {"wrong check code", [](auto& s) { s[20].code ^= 0x100; }},
    };
    for (const Case& c : cases) {
        auto sources = complete;
        c.damage(sources);
        apx::app::WriteSystemArchive((prog / "sys_data" / "acdb70.bin").string(), sources);
        fs::remove(log_);
        const bool ok = std::string(c.what) == "complete";
        EXPECT_EQ(run(environment(true, prog.string())), ok ? 0 : 1) << c.what;
        const std::string expected =
            ok ? std::string()
               : "Archive error|" +
                     apx::core::testing::Shown(
                         "The ACDB70.BIN archive is missing or corrupt; please "
                         "reinstall APX (" +
                         prog.string() + "/sys_data)") +
                     "\n";
        EXPECT_EQ(readAll(log_), expected) << c.what;
    }
}

TEST_F(ProgramTest, MissingCommandLineStudyIsReported) {
    const std::string path = (home_.root / "nowhere" / "study.apx").string();
    EXPECT_EQ(run(environment(true), {QString::fromStdString(path)}), 0);
    EXPECT_EQ(readAll(log_), "File error|Could not open file (" + path + ")\n");
}

// The output of a program of the program folder run to its end.
std::string programOutput(const std::string& program, const QStringList& args) {
    QProcess p;
    p.start(QString::fromStdString(kBin + "/" + program), args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return "<did not end>";
    return p.readAllStandardOutput().toStdString();
}

// The calculated operations flight O computes for CASE1 of a study, as dbftool dumps them.
std::string flightOperations(const fs::path& study) {
    // A token per run: a token holds its day, and one taken before midnight fails after it.
    const QString token = QString::fromStdString(programOutput("starttoken", {})).trimmed();
    fs::remove(study / "CASE1" / "ops_calc.dbf");
    programOutput("flight", {"O", QString::fromStdString(kBin + "/"),
                             QString::fromStdString(study.string() + "/"), "CASE1", token});
    return programOutput(
        "dbftool", {"dump", QString::fromStdString((study / "CASE1" / "ops_calc.dbf").string())});
}

TEST_F(ProgramTest, AStudyOpenedAndClosedStaysAsItWasAndOpensAgainAtTheNextStart) {
    const fs::path copy = demoCopy("COPY");
    const fs::path untouched = demoCopy("UNTOUCHED");
    const std::string header = readAll(copy / "study.apx");

    EXPECT_EQ(run(environment(true), {QString::fromStdString((copy / "study.apx").string())}), 0);
    EXPECT_FALSE(fs::exists(log_)) << readAll(log_);
    EXPECT_EQ(readAll(copy / "study.apx"), header);
    EXPECT_FALSE(fs::exists(copy / "apxerror.txt")) << "nothing logged, no log made";
    const auto lines = apptest::StudyCsvLines(
        {"CIVIL_AIRCRAFT, 4, JETLG1, JETSM1, TPROP1, PISTN1", "SUBSTITUTIONS, 1, SUBJT1",
         "HELICOPTERS, 2, HELO01, HELO02", "MILITARY_AIRCRAFT, 0"});
    EXPECT_EQ(readAll(copy / "study.csv"), apptest::CrLfText(lines));

    // The flight engine finds in the study apx left what it finds in an untouched copy.
    const std::string operations = flightOperations(copy);
    EXPECT_FALSE(operations.empty());
    EXPECT_EQ(operations, flightOperations(untouched));

    // Started without a study, apx opens the one open when it last ended: the opening empties
    // the log an earlier session left.
    std::ofstream(copy / "apxerror.txt") << " an earlier session\r\n";
    EXPECT_EQ(run(environment(true)), 0);
    EXPECT_EQ(readAll(copy / "apxerror.txt"), "") << "emptied when the study opens";
    EXPECT_FALSE(fs::exists(log_)) << readAll(log_);
}

// Damaged study files opened and closed again by the program unattended: each is reported
// once, and the close keeps the line that could not be read (or corrects the count it
// reported); a study.apx that does not end where its fields do is refused and stays as it was.
TEST_F(ProgramTest, DamagedStudyFilesAreReportedOnceAndKeptThroughOpenAndQuit) {
    const std::vector<std::string> demoLines = apptest::StudyCsvLines(
        {"CIVIL_AIRCRAFT, 4, JETLG1, JETSM1, TPROP1, PISTN1", "SUBSTITUTIONS, 1, SUBJT1",
         "HELICOPTERS, 2, HELO01, HELO02", "MILITARY_AIRCRAFT, 0"});
    const std::string demoCsv = apptest::CrLfText(demoLines);
    const auto replaced = [&](std::size_t at, std::vector<std::string> lines) {
        std::vector<std::string> all = demoLines;
        all.erase(all.begin() + static_cast<long>(at));
        all.insert(all.begin() + static_cast<long>(at), lines.begin(), lines.end());
        return apptest::CrLfText(all);
    };
    const std::string unread =
        "APX 7.0|These lines of %s cannot be read. They change no setting and "
        "are kept in the file as they are:\n";
    struct Case {
        const char* what;
        std::string csv;       // study.csv as damaged (empty: the demo's)
        bool cutHeader;        // the airport-name length of study.apx set to 0
        std::string logged;    // caption|text, %s the damaged file
        std::string csvAfter;  // empty: as it was
    } const cases[] = {
        {"a key misspelled", replaced(2, {"HELICOPTRS, 2, HELO01, HELO02"}), false,
         unread + "Line 3: HELICOPTRS, 2, HELO01, HELO02",
         replaced(2, {"HELICOPTERS, 0", "HELICOPTRS, 2, HELO01, HELO02"})},
        {"a count that disagrees with its identifiers",
         replaced(0, {"CIVIL_AIRCRAFT, 9, JETLG1, JETSM1, TPROP1, PISTN1"}), false,
         "APX 7.0|The CIVIL_AIRCRAFT line of %s counts 9 aircraft but holds 4 identifiers.\nThe "
         "identifiers on the line are read, and its count is corrected when the study is saved.",
         demoCsv},
        {"a line of the file that cannot be read", demoCsv + "TERRAIN_ROTATION, 3O\r\n", false,
         unread + "Line 30: TERRAIN_ROTATION, 3O",
         replaced(9, {"TERRAIN_ROTATION, 3O", "TERRAIN_ROTATION, 0.0"})},
        {"a last line without its line end", demoCsv.substr(0, demoCsv.size() - 2), false, "", ""},
        {"study.apx whose airport-name length is 0", "", true,
         "File read error|Study header file '%s' is damaged: it holds more bytes than its "
         "fields.\nThe study is not opened, and its files stay as they are.",
         ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path study = demoCopy("STUDY" + std::to_string(n++));
        std::string header = readAll(study / "study.apx");
        if (c.cutHeader) header[9 + static_cast<std::uint8_t>(header[8])] = '\0';
        std::ofstream(study / "study.apx", std::ios::binary | std::ios::trunc) << header;
        const std::string csv = c.csv.empty() ? demoCsv : c.csv;
        std::ofstream(study / "study.csv", std::ios::binary | std::ios::trunc) << csv;
        fs::remove(log_);

        EXPECT_EQ(run(environment(true), {QString::fromStdString((study / "study.apx").string())}),
                  0);
        const fs::path named = study / (c.cutHeader ? "study.apx" : "study.csv");
        std::string logged = c.logged;
        if (!logged.empty()) logged.replace(logged.find("%s"), 2, named.string()) += "\n";
        EXPECT_EQ(readAll(log_), logged);
        EXPECT_EQ(readAll(study / "study.apx"), header);
        EXPECT_EQ(readAll(study / "study.csv"), c.csvAfter.empty() ? csv : c.csvAfter);
    }
}

// A study.csv whose helicopters' line comes last without its line end, as editors leave a
// file: the program lists the helicopters and keeps the line whole through open and quit, and
// the flight engine computes the operations the program shows, before and after.
TEST_F(ProgramTest, ALastLineWithoutItsEndIsReadAlikeByTheProgramAndTheFlightEngine) {
    const fs::path copy = demoCopy("COPY");
    const fs::path untouched = demoCopy("UNTOUCHED");
    const std::string helicopters = "HELICOPTERS, 2, HELO01, HELO02";
    std::string csv = readAll(untouched / "study.csv");
    ASSERT_NE(csv.find(helicopters + "\r\n"), std::string::npos);
    csv.erase(csv.find(helicopters + "\r\n"), helicopters.size() + 2);
    csv += helicopters;
    std::ofstream(copy / "study.csv", std::ios::binary | std::ios::trunc) << csv;

    const std::string operations = flightOperations(untouched);
    ASSERT_NE(operations.find("HELO01"), std::string::npos) << operations;
    ASSERT_NE(operations.find("HELO02"), std::string::npos) << operations;
    EXPECT_EQ(flightOperations(copy), operations) << "the file as the editor left it";

    EXPECT_EQ(run(environment(true), {QString::fromStdString((copy / "study.apx").string())}), 0);
    EXPECT_FALSE(fs::exists(log_)) << readAll(log_);
    const std::string after = readAll(copy / "study.csv");
    EXPECT_NE(after.find("\r\n" + helicopters + "\r\n"), std::string::npos) << after;
    EXPECT_EQ(after.find("HELICOPTERS"), after.rfind("HELICOPTERS")) << after;
    EXPECT_EQ(flightOperations(copy), operations) << "the file as the program left it";
}

// The application object in this process, with the built program folder.
class AppTest : public ::testing::Test {
protected:
    void writeProfile(const std::string& text) const {
        fs::create_directories(home_.config / "apx");
        std::ofstream(home_.config / "apx" / "apx.ini") << text;
    }
    bool startApp(std::vector<std::string> args = {}) {
        const bool started = driver_.Start(std::move(args));
        app_ = &driver_.App();
        return started;
    }
    fwtest::Script script_;
    apptest::AppDriver driver_;
    const apptest::ScratchHome& home_ = driver_.Home();
    CStudyApp* app_ = nullptr;
};

TEST_F(AppTest, MainWindowAfterStartup) {
    writeProfile("[Options]\nBackup Interval=0,5\nDisplay Noise at Cursor=0\n");
    ASSERT_TRUE(startApp());
    ASSERT_NE(app_->m_pMainWnd, nullptr);
    QWidget* window = app_->m_pMainWnd->GetWidget();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle(), "APX 7.0a ");  // the first part of string IDR_MAINFRAME
    EXPECT_FALSE(app_->GetAutosave().enabled);
    EXPECT_EQ(app_->GetAutosave().minutes, 5);
    EXPECT_FALSE(app_->IsNoiseAtCursorOn());
    EXPECT_NE(app_->GetCodeLists(), nullptr);
    EXPECT_TRUE(script_.Messages().empty());

    const fs::path png = fs::path(APX_TEST_TMP) / "apx_app" / "main_window.png";
    const QImage image = window->grab().toImage();
    EXPECT_EQ(image.size(), window->size());
    EXPECT_TRUE(image.save(QString::fromStdString(png.string())));
    EXPECT_EQ(app_->ExitInstance(), 1);
    std::ifstream in(home_.config / "apx" / "apx.ini");
    const std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(ini.find("Backup Interval=0,5\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Display Noise at Cursor=0\n"), std::string::npos) << ini;
}

TEST_F(AppTest, StudyNamedOnTheCommandLine) {
    const fs::path study = home_.root / "demo" / "study.apx";
    fs::copy(fs::path(APX_BIN_DIR).parent_path() / "demo", study.parent_path(),
             fs::copy_options::recursive);
    const fs::path other = home_.root / "demo" / "notes.txt";
    std::ofstream(other) << "x";
    writeProfile("[Recent Study List]\n1=" + study.string() + "\n");
    ASSERT_TRUE(startApp({"\"" + (home_.root / "demo" / "STUDY.APX").string() + "\""}));
    ASSERT_NE(app_->GetOpenStudy(), nullptr);
    EXPECT_EQ(app_->GetOpenStudy()->GetPathName().str(),
              study.string());  // the header name in its own case
    EXPECT_TRUE(script_.Messages().empty());

    struct Case {
        std::string arg;
        std::string candidate;
    } const cases[] = {
        {"", study.string()},                  // the study open when apx last ended
        {(home_.root / "demo").string(), ""},  // a folder opens nothing
        {other.string(), ""},                  // so does another file
        {(home_.root / "gone" / "study.apx").string(),
         (home_.root / "gone" / "study.apx").string()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            app_->StudyToOpen(c.arg.empty() ? std::vector<std::string>{} : std::vector{c.arg}),
            c.candidate)
            << c.arg;
}

TEST_F(AppTest, SecondStartRaisesTheRunningWindow) {
    writeProfile("[Options]\nBackup Interval=1,75\n");
    ASSERT_TRUE(startApp());
    auto* frame = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    frame->GetWidget()->showMinimized();
    ASSERT_TRUE(frame->GetWidget()->isMinimized());

    // Another apx of the same profile asks this one to come forward and ends.
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(QString::fromStdString(std::string(APX_BIN_DIR) + "/apx"), {});
    ASSERT_TRUE(second.waitForStarted(10000));
    for (int i = 0; i < 600 && second.state() != QProcess::NotRunning; ++i) QTest::qWait(50);
    EXPECT_EQ(second.state(), QProcess::NotRunning);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(frame->GetWidget()->isMinimized());
    // The second start left the profile to the running instance.
    std::ifstream in(home_.config / "apx" / "apx.ini");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              "[Options]\nBackup Interval=1,75\n");
    app_->ExitInstance();
}
