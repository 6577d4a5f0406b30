// The main frame's run-server connections against the stand-in run server (runserver) on
// 127.0.0.1, and the server replies that move a distributed job's cells on.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "apx/app/frame/main_frame.h"
#include "apx/app/run_control.h"
#include "apx/app/testing/app_driver.h"
#include "apx/cases/scenario_records.h"
#include "apx/run/run_manager.h"
#include "apx/run/tests/run_test_support.h"
#include "platform/base/testing/peak_memory.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;

namespace {

using apx::run::testing::ReadFile;

// Runs the event loop until `done` or 30 s have passed (loaded test machines are slow); whether
// done.
bool PumpUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A port on 127.0.0.1 where nothing listens.
int UnusedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

using apx::run::testing::StandInServer;

// Run control's side of a distributed job as the frame calls it, in one log.
struct Recorder {
    std::vector<std::string> calls;
};

class RecordingRuns : public RunControl {
public:
    RecordingRuns(Recorder& log, apptest::AppDriver& app) : m_log(log), m_app(app) {}
    int MergePartResults(const CString& scenario, const CString& caseName) override {
        m_log.calls.push_back("MergePartResults " + scenario.str() + " " + caseName.str() +
                              (State().distributedEnd == 0 ? "" : " (end time already set)"));
        return 1;
    }
    void SaveScenarioRunTimes(const CString& scenario) override {
        m_log.calls.push_back("SaveScenarioRunTimes " + scenario.str() +
                              (State().distributedEnd == 0 ? " (no end time)" : ""));
    }

private:
    MainFrameRunState& State() { return m_app.MainFrame()->RunState(); }
    Recorder& m_log;
    apptest::AppDriver& m_app;
};

class RecordingPeer : public DistributedRunPeer {
public:
    explicit RecordingPeer(Recorder& log) : m_log(log) {}
    void CancelWaitDialog() override { m_log.calls.emplace_back("CancelWaitDialog"); }
    void DestroyStatusDialog() override {
        DistributedRunPeer::DestroyStatusDialog();
        m_log.calls.emplace_back("DestroyStatusDialog");
    }

private:
    Recorder& m_log;
};

class RunServers : public ::testing::Test {
protected:
    void SetUp() override {
        CAsyncSocket::SetConnectTimeout(3000);
        ASSERT_TRUE(app.StartOnDemoCopy());
    }
    CMainFrame& Frame() { return *app.MainFrame(); }
    void UseServers(const std::vector<int>& ports) {
        CProfileMgr& profile = *app.App().GetProfileMgr();
        profile.WriteAppKeyInt("APXServers", "NumberOfServers", static_cast<int>(ports.size()));
        for (size_t i = 0; i < ports.size(); ++i) {
            profile.WriteAppKeyString("APXServers", ("Server" + std::to_string(i)).c_str(),
                                      "127.0.0.1");
            profile.WriteAppKeyInt("APXServers", ("Port" + std::to_string(i)).c_str(), ports[i]);
        }
    }
    // A job of two cells numbered 11 and 12 for case CASE1 of SCEN1, both sent to server 0.
    void BeginJob() {
        Frame().BeginDistributedJob("study\\SCEN1\\CASE1\\flight.pth", 2, &runs);
        Frame().RunState().cells[0].number = 11;
        Frame().RunState().cells[1].number = 12;
        for (int i = 0; i < 2; ++i) {
            Frame().RunState().cells[static_cast<size_t>(i)].server = 0;
            Frame().RunState().cells[static_cast<size_t>(i)].state = kCellDispatched;
        }
        Frame().Servers().peer = std::make_unique<RecordingPeer>(log);
    }
    // A reply as the socket of `server` posts it, and what follows it.
    void Reply(const std::string& text, int server = 0) {
        Frame().OnSocketMessage(kServerReply,
                                reinterpret_cast<LPARAM>(new ServerText{server, text}));
        QCoreApplication::processEvents();
    }
    std::string RemoteLog() { return ReadFile(app.Home().data / "apx" / "RemoteNodeLogFile.txt"); }
    fs::path StatusFile() { return app.StudyCopy() / "SCEN1" / "CASE1" / "ComputeStatus.txt"; }
    std::vector<std::string> CompletionCalls() {
        std::vector<std::string> out;
        for (const std::string& call : log.calls)
            if (call != "OpenStatusDialog" && call != "RefreshServerList" &&
                call != "StartDistributedRun")
                out.push_back(call);
        return out;
    }

    fwtest::Script script;
    apptest::AppDriver app;
    Recorder log;
    RecordingRuns runs{log, app};
};

const std::vector<std::string> kCompletion = {"MergePartResults SCEN1 CASE1",
                                              "SaveScenarioRunTimes SCEN1", "CancelWaitDialog",
                                              "DestroyStatusDialog"};

TEST_F(RunServers, RepliesFromTheServerCompleteTheJobOnce) {
    StandInServer server(
        app.Home().root,
        "send x:y\\0\npause 100\nsend 0:11:3:done\\0\npause 100\nsend 0:12:3:done\\0\n"
        "pause 100\nsend 0:12:3:late\\0\nclose\n");
    ASSERT_NE(server.Port(), 0);
    UseServers({server.Port()});
    BeginJob();
    ASSERT_TRUE(Frame().ConnectRunServers());
    EXPECT_TRUE(Frame().RunState().serversConnected);
    ASSERT_EQ(Frame().Servers().servers.size(), 1u);
    EXPECT_TRUE(Frame().Servers().servers[0]->connected);

    EXPECT_TRUE(PumpUntil([&] { return CompletionCalls().size() >= 4; }));
    // The late reply has arrived.
    EXPECT_TRUE(PumpUntil([&] {
        const CServerSocket* socket = Frame().Servers().servers[0]->socket;
        return socket == nullptr || socket->GetLastReceived().find("late") != std::string::npos;
    }));
    EXPECT_EQ(ReadFile(StatusFile()), "11:3:done;12:3:done;");
    EXPECT_EQ(CompletionCalls(), kCompletion);
    EXPECT_EQ(Frame().RunState().cells[1].text, "done");
    EXPECT_NE(Frame().RunState().distributedEnd, 0);
    EXPECT_TRUE(script.Texts().empty());
}

TEST_F(RunServers, RepliesAreReadOneByOneAndMalformedOnesIgnored) {
    BeginJob();
    Frame().RunState().cells[0].number = 0;  // a cell numbered 0 is in use
    Frame().RunState().cells[0].state = 2;
    Frame().RunState().cells[0].text = "HOST0";
    // Numbers count only in their own form: "03" is not state 3.
    for (const char* bad : {"x:y\n", ":::\n", "1:2:3\n", "1:0:0:\n", "1:0:0:a;b\n", "1:0:0:a:b\n",
                            "1:99999999999:0:w\n", "1:0:03:w\n", "1:00:3:w\n", "01:0:3:w\n",
                            "1:-0:3:w\n", "1:+0:3:w\n", "1: 0:3:w\n"})
        Reply(bad);
    Reply("1:0:0:" + std::string(256, 'w') + "\n");
    EXPECT_EQ(Frame().RunState().cells[0].state, 2);
    EXPECT_EQ(Frame().RunState().cells[0].text, "HOST0");
    EXPECT_FALSE(fs::exists(StatusFile()));

    // A word of 255 characters is whole; replies are taken in order. Once a cell is done its
    // server holds it no more: "running" after "done" does not take it back.
    Reply("2:0:2:" + std::string(255, 'w') + "\n");
    EXPECT_EQ(Frame().RunState().cells[0].text.GetLength(), 255);
    Reply("2:12:3:HOSTC");
    Reply("2:12:2:HOSTB");
    EXPECT_EQ(Frame().RunState().cells[1].text, "HOSTC");
    EXPECT_EQ(Frame().RunState().cells[1].state, kCellDone);
    EXPECT_TRUE(CompletionCalls().empty());
    Reply("2:0:3:HOSTA");
    EXPECT_EQ(Frame().RunState().cells[0].text, "HOSTA");
    EXPECT_EQ(CompletionCalls(), kCompletion);
    EXPECT_EQ(ReadFile(StatusFile()), "0:3:HOSTA;12:3:HOSTC;");
}

// A server speaks only of the cells it was sent: a reply about a cell of another server,
// or of none, changes nothing and is logged.
TEST_F(RunServers, RepliesAboutCellsNotSentToTheServerAreIgnoredAndLogged) {
    BeginJob();
    Reply("0:7:3:done\n");
    Reply("0:11:3:done\n", 1);
    EXPECT_FALSE(fs::exists(StatusFile()));
    EXPECT_EQ(Frame().RunState().cells[0].state, kCellDispatched);
    EXPECT_TRUE(Frame().Servers().peer->Calls().empty());
    const std::string logged = RemoteLog();
    EXPECT_NE(
        logged.find("Reply of run server 0 about cell 7, which no server was sent: ignored.\n"),
        std::string::npos)
        << logged;
    EXPECT_NE(
        logged.find("Reply of run server 1 about cell 11, which run server 0 was sent: ignored.\n"),
        std::string::npos)
        << logged;

    Reply("0:11:2:HOSTA\n");
    EXPECT_EQ(ReadFile(StatusFile()), "11:2:HOSTA;12:1:;");
    const DistributedRunPeer& peer = *Frame().Servers().peer;
    EXPECT_EQ(peer.Calls(), (std::vector<std::string>{"OpenStatusDialog", "StartDistributedRun"}));
    EXPECT_TRUE(log.calls.empty());
}

// What replies lead to (the status file, the status dialog, the next dispatch) is done once
// for the replies that came together.
TEST_F(RunServers, RepliesThatComeTogetherAreFollowedUpOnce) {
    std::string burst;
    for (int i = 0; i < 50; ++i) burst += "0:11:2:H" + std::to_string(i % 10) + "\\0";
    StandInServer server(app.Home().root, "send " + burst + "\nsend 0:11:2:LAST\\0\n");
    UseServers({server.Port()});
    BeginJob();
    ASSERT_TRUE(Frame().ConnectRunServers());
    EXPECT_TRUE(PumpUntil([&] {
        return Frame().RunState().cells[0].text == "LAST" && !Frame().Servers().repliesPending;
    }));
    EXPECT_EQ(ReadFile(StatusFile()), "11:2:LAST;12:1:;");
    long catchUps = 0;
    for (const std::string& call : Frame().Servers().peer->Calls())
        catchUps += call == "OpenStatusDialog" || call == "RefreshServerList" ? 1 : 0;
    EXPECT_GE(catchUps, 1);
    EXPECT_LT(catchUps, 10) << "51 replies, most of them at once";
    UseServers({});
    EXPECT_FALSE(Frame().ConnectRunServers());  // the server ends with the connection
}

// A server that sends more texts than a run could need is dropped with a line in the log,
// which keeps little of what it sent; few of its replies reach the job.
TEST_F(RunServers, AServerThatFloodsTheClientIsDropped) {
    std::string flood;
    for (int i = 0; i < 20000; ++i) flood += "0:11:2:H" + std::to_string(i % 10) + "\\0";
    StandInServer server(app.Home().root, "send " + flood + "\n", "--seconds 60");
    UseServers({server.Port()});
    BeginJob();
    ASSERT_TRUE(Frame().ConnectRunServers());
    EXPECT_TRUE(PumpUntil([&] {
        const ServerEntry& entry = *Frame().Servers().servers[0];
        return entry.socket == nullptr && !entry.available;
    }));
    QCoreApplication::processEvents();
    const std::string logged = RemoteLog();
    EXPECT_TRUE(std::regex_search(
        logged,
        std::regex("\n\\.\nRun server 0 \\(127\\.0\\.0\\.1\\) sent 6[5-9] texts for the 0 it "
                   "was sent, more than a run needs: its connection is closed as failed\\.\n$")))
        << logged.substr(logged.size() > 300 ? logged.size() - 300 : 0);
    EXPECT_LT(logged.size(), 4096u);
    // The cell it was sent waits for another server.
    EXPECT_EQ(Frame().RunState().cells[0].state, 0);
    UseServers({});
    Frame().ConnectRunServers();
}

// Each server's texts take at most a bounded share of the client log in a run, a long text
// its first bytes; a new run's log starts empty with every share whole.
TEST_F(RunServers, EachServerHasABoundedShareOfTheLog) {
    StartRemoteLog();
    const std::string text(1000, 'x');
    for (int i = 0; i < 2000; ++i) LogServerText(0, "10.0.0.1", text);
    LogServerText(1, "10.0.0.2", "0:1:2:B");
    LogServerText(1, "10.0.0.2", std::string(70000, 'y'));
    std::string logged = RemoteLog();
    EXPECT_LE(logged.size(), kRemoteLogBytesPerServer + 2048);
    const std::string full =
        "Run server 0 (10.0.0.1) has filled its share of this log: its further texts are not "
        "logged.\n";
    ASSERT_NE(logged.find(full), std::string::npos);
    EXPECT_EQ(logged.find(full), logged.rfind(full));
    EXPECT_NE(logged.find(full + "0:1:2:B\n.\n"), std::string::npos)
        << "the other server's share is its own";
    EXPECT_NE(logged.find("\n.\n" + std::string(kLoggedTextBytes, 'y') + "... (70000 bytes)\n.\n"),
              std::string::npos);

    StartRemoteLog();
    EXPECT_FALSE(fs::exists(app.Home().data / "apx" / "RemoteNodeLogFile.txt"));
    LogServerText(0, "10.0.0.1", "0:1:3:A");
    EXPECT_EQ(RemoteLog(), "0:1:3:A\n.\n");
}

// A server that sends on without ending its text is no run server: its connection is closed
// as failed, with its name in the log, and what it sent is not kept.
TEST_F(RunServers, ATextWithoutItsEndClosesTheConnectionAsFailed) {
    StandInServer server(app.Home().root, "fill 67108864\n");
    UseServers({server.Port()});
    BeginJob();
    apx::testing::resetPeakMemory();
    const long before = apx::testing::peakMemoryKb();
    ASSERT_TRUE(Frame().ConnectRunServers());
    // The socket goes at once; the frame hears of it through its message queue.
    EXPECT_TRUE(PumpUntil([&] {
        const ServerEntry& entry = *Frame().Servers().servers[0];
        return entry.socket == nullptr && !entry.available;
    }));
    EXPECT_LT(apx::testing::peakMemoryKb() - before, 16 * 1024) << "64 MiB sent";
    const std::string logged = RemoteLog();
    EXPECT_NE(logged.find("Run server 0 (127.0.0.1) sent"), std::string::npos) << logged;
    EXPECT_NE(logged.find("without ending its text: its connection is closed as failed.\n"),
              std::string::npos);
    EXPECT_TRUE(script.Texts().empty());

    // A local run goes on as if the server were not there.
    Frame().EndDistributedJob();
    auto& manager = dynamic_cast<apx::run::RunManager&>(*app.App().GetRunManager());
    apx::run::testing::ScriptedRunStart choice({"SCEN1"});
    script.OnDialog([](CDialog&) {});
    ASSERT_EQ(manager.SelectScenariosToRun(choice), 1);
    manager.DoRunStart();
    auto* scenarios = apx::run::ScenarioDocument();
    ASSERT_NE(scenarios, nullptr);
    ASSERT_NE(apx::run::FindScenario(*scenarios, "SCEN1"), nullptr);
    EXPECT_FALSE(apx::run::Trimmed(apx::run::FindScenario(*scenarios, "SCEN1")->lastRun).empty());
    EXPECT_TRUE(script.Texts().empty()) << script.Texts()[0];
}

TEST_F(RunServers, RefusedConnectionIsReportedAndNoServersIsQuiet) {
    EXPECT_FALSE(Frame().ConnectRunServers());
    EXPECT_FALSE(Frame().RunState().serversConnected);
    QCoreApplication::processEvents();
    EXPECT_TRUE(script.Texts().empty());

    UseServers({UnusedPort()});
    EXPECT_FALSE(Frame().ConnectRunServers());
    EXPECT_TRUE(PumpUntil([&] { return script.Messages().size() >= 2; }));
    ASSERT_EQ(script.Messages().size(), 2u);
    EXPECT_EQ(script.Messages()[0].text, "OnConnect error: 10061");
    EXPECT_EQ(script.Messages()[1].text, "Please close the application");
    ASSERT_EQ(Frame().Servers().servers.size(), 1u);
    EXPECT_FALSE(Frame().Servers().servers[0]->connected);
}

TEST_F(RunServers, JobsGoOnlyToWaitingCellsAndNeverToAClosedServer) {
    StandInServer server(app.Home().root, "expect 2\nclose\n");
    UseServers({server.Port()});
    BeginJob();
    Frame().RunState().cells[0].number = 0;
    Frame().RunState().cells[0].state = kCellWaiting;
    Frame().RunState().cells[1].number = 1;
    Frame().RunState().cells[1].state = 1;  // dispatched already, to another server
    Frame().RunState().cells[1].server = 1;
    ASSERT_TRUE(Frame().ConnectRunServers());
    const char* path = "study\\SCEN1\\CASE1\\flight.pth___000002_";
    Frame().OnSocketMessage(kJobSend,
                            reinterpret_cast<LPARAM>(new ServerJob{CString(path) + "000001", 0}));
    Frame().OnSocketMessage(kJobSend,
                            reinterpret_cast<LPARAM>(new ServerJob{CString(path) + "000000", 0}));
    Frame().OnSocketMessage(kJobSend,
                            reinterpret_cast<LPARAM>(new ServerJob{CString(path) + "000002", 0}));
    // A server with a cell in hand gets no other, even one that waits.
    Frame().RunState().cells[1].state = 0;
    Frame().OnSocketMessage(kJobSend,
                            reinterpret_cast<LPARAM>(new ServerJob{CString(path) + "000001", 0}));
    EXPECT_EQ(Frame().RunState().cells[1].state, 0);
    // Only the job sent is logged, once.
    EXPECT_EQ(RemoteLog(), std::string(path) + "000000.\n");
    Frame().SendToServer("", 0);  // the last text again
    // The server has its two texts and closes: the frame lets go of the socket.
    EXPECT_TRUE(PumpUntil([&] { return Frame().Servers().servers[0]->socket == nullptr; }));
    Frame().SendToServer("CleanFiles", 0);
    EXPECT_EQ(server.Finish(), std::string(path) + "000000\n" + path + "000000\n");
}

// A job line is logged as the job is sent, within its server's share of the log: once the
// server's texts have filled its share, its jobs still go out but are not logged.
TEST_F(RunServers, JobLinesCountInTheirServersShareOfTheLog) {
    StandInServer server(app.Home().root, "expect 1\n");
    UseServers({server.Port()});
    BeginJob();
    Frame().RunState().cells[0].number = 0;
    Frame().RunState().cells[0].state = kCellWaiting;
    Frame().RunState().cells[1].number = 1;
    Frame().RunState().cells[1].state = kCellWaiting;
    ASSERT_TRUE(Frame().ConnectRunServers());
    StartRemoteLog();
    for (int i = 0; i < 2100; ++i) LogServerText(0, "127.0.0.1", std::string(1000, 'x'));
    ASSERT_NE(RemoteLog().find("has filled its share of this log"), std::string::npos);
    const std::string full = RemoteLog();
    const std::string job = "study\\SCEN1\\CASE1\\flight.pth___000002_000000";
    Frame().OnSocketMessage(kJobSend, reinterpret_cast<LPARAM>(new ServerJob{job.c_str(), 0}));
    EXPECT_EQ(Frame().RunState().cells[0].state, kCellDispatched);
    EXPECT_EQ(RemoteLog(), full);
    UseServers({});
    Frame().ConnectRunServers();
    EXPECT_EQ(server.Finish(), job + "\n");
}

std::int64_t g_clock = 0;
std::int64_t FakeClock() { return g_clock; }

// A server computes a cell it said runs for as long as the cell takes: a running cell, quiet
// or not, stays with its server past the stall limit, and goes out again only once its server
// has held it for the hold limit, counted from its sending; saying again and again that it
// runs holds it no longer. A cell no reply has called running goes out again after the stall
// limit. A reply about a cell the server holds no more changes nothing. The server that held
// a cell is used no more, but its result counts when it comes before the next server's, and
// then the next server's does not.
TEST_F(RunServers, ACellHeldTooLongOrInSilenceGoesOutAgainAndTheFirstCompleteResultWins) {
    StandInServer first(app.Home().root, "eof\n", {}, "first");
    StandInServer second(app.Home().root, "eof\n", {}, "second");
    UseServers({first.Port(), second.Port()});
    ASSERT_TRUE(Frame().ConnectRunServers());
    BeginJob();
    StartRemoteLog();
    SetRunServerClock(FakeClock);
    for (RunJobCell& cell : Frame().RunState().cells) cell.startTime = cell.lastHeard = 1000;
    Frame().RunState().cells[1].server = 1;
    g_clock = 1100;
    Reply("0:12:2:B\n", 1);  // then nothing
    for (g_clock = 1000; g_clock < 1600; g_clock += 290) Reply("0:11:2:A\n");
    Reply("0:12:7:A\n");  // a cell it does not hold
    EXPECT_EQ(Frame().RunState().cells[1].state, kCellRunning);
    Frame().RecallCells(1000 + 599, 300, 600);
    EXPECT_EQ(Frame().RunState().cells[1].state, kCellRunning) << "running, quiet for 499 s";
    EXPECT_EQ(Frame().RunState().cells[0].state, kCellRunning) << "running, talking";
    Frame().RecallCells(1000 + 600, 300, 600);
    const RunJobCell& cell = Frame().RunState().cells[0];
    EXPECT_EQ(cell.state, kCellWaiting);
    EXPECT_EQ(cell.formerServer, 0);
    EXPECT_EQ(Frame().RunState().cells[1].state, kCellWaiting);
    EXPECT_FALSE(Frame().Servers().servers[0]->available);
    EXPECT_FALSE(Frame().Servers().servers[1]->available);
    // Sent again, the second cell is not called running: it goes out after the stall limit.
    Frame().RunState().cells[1].state = kCellDispatched;
    Frame().RunState().cells[1].startTime = Frame().RunState().cells[1].lastHeard = 2000;
    Frame().RecallCells(2000 + 299, 300, 600);
    EXPECT_EQ(Frame().RunState().cells[1].state, kCellDispatched) << "quiet for 299 s";
    Frame().RecallCells(2000 + 300, 300, 600);
    EXPECT_EQ(Frame().RunState().cells[1].state, kCellWaiting) << "quiet for 300 s";
    const std::string logged = RemoteLog();
    for (const char* line :
         {"Run server 0 has held cell 11 for 600 s, longer than a server may hold a cell: the "
          "cell goes out again.\n",
          "Run server 1 has held cell 12 for 600 s, longer than a server may hold a cell: the "
          "cell goes out again.\n",
          "Run server 1 has said nothing of cell 12 for 300 s: the cell goes out again.\n",
          "Reply of run server 0 about cell 12, which run server 1 was sent: ignored.\n"})
        EXPECT_NE(logged.find(line), std::string::npos) << line << logged;
    SetRunServerClock(nullptr);
    Frame().Servers().servers[1]->available = TRUE;

    // Sent to the second server, which says it runs; the first finishes first.
    Frame().RunState().cells[0].server = 1;
    Frame().RunState().cells[0].state = kCellDispatched;
    Reply("0:11:2:B\n", 1);
    Reply("0:11:3:A\n", 0);
    EXPECT_EQ(cell.state, kCellDone);
    EXPECT_EQ(cell.text, "A");
    Reply("0:11:3:B\n", 1);
    EXPECT_EQ(cell.text, "A") << "the second result comes too late";
    // Of any other cell the first server has no say.
    Reply("0:12:3:A\n", 0);
    EXPECT_EQ(Frame().RunState().cells[1].state, kCellWaiting);

    UseServers({});
    Frame().ConnectRunServers();
}

// A server speaks only of the cell it holds: a failure of its own earlier, finished cell, or
// "running" for a cell it said is done, changes nothing, and the cell it holds stays its own.
TEST_F(RunServers, RepliesAboutACellTheServerNoLongerHoldsChangeNothing) {
    BeginJob();
    StartRemoteLog();
    Reply("0:11:3:A\n");
    Reply("0:12:2:A\n");
    Reply("0:11:7:A\n");
    Reply("0:11:2:A\n");
    EXPECT_EQ(Frame().RunState().cells[0].state, kCellDone);
    EXPECT_EQ(Frame().RunState().cells[1].state, kCellRunning);
    EXPECT_EQ(ReadFile(StatusFile()), "11:3:A;12:2:A;");
    EXPECT_NE(RemoteLog().find("Reply of run server 0 about cell 11, which it no longer holds: "
                               "ignored.\n"),
              std::string::npos)
        << RemoteLog();
    EXPECT_TRUE(CompletionCalls().empty());
    Reply("0:12:3:A\n");
    EXPECT_EQ(CompletionCalls(), kCompletion);
}

// A server that gives back the cells it is sent (state 0) is used no more after the third.
TEST_F(RunServers, AServerThatGivesBackCellsIsUsedNoMoreAfterTheThird) {
    StandInServer server(app.Home().root, "eof\n");
    UseServers({server.Port()});
    ASSERT_TRUE(Frame().ConnectRunServers());
    BeginJob();
    StartRemoteLog();
    RunJobCell& cell = Frame().RunState().cells[0];
    for (int given = 1; given <= kMaxReturnedCells; ++given) {
        EXPECT_TRUE(Frame().Servers().servers[0]->available) << given;
        cell.state = given % 2 == 0 ? kCellDispatched : kCellRunning;
        Reply("0:11:0:A\n");
        EXPECT_EQ(cell.state, kCellWaiting);
        Reply("0:11:0:A\n");  // a cell already waiting is not given back again
    }
    EXPECT_FALSE(Frame().Servers().servers[0]->available);
    const std::string line =
        "Run server 0 (127.0.0.1) has given back 3 cells it was sent without computing them: it "
        "is given no other.\n";
    ASSERT_NE(RemoteLog().find(line), std::string::npos) << RemoteLog();
    EXPECT_EQ(RemoteLog().find(line), RemoteLog().rfind(line));
    UseServers({});
    Frame().ConnectRunServers();
}

TEST_F(RunServers, ByeHalfClosesAndTheServerStillAnswers) {
    StandInServer server(app.Home().root, "expect 1\nsend bye\\0\neof\nsend 0:11:2:HOSTA\\0\n");
    UseServers({server.Port()});
    BeginJob();
    ASSERT_TRUE(Frame().ConnectRunServers());
    Frame().SendToServer("CleanFiles", 0);
    // The server closes right after its answer, which may send the cell back to waiting in the
    // same pass: the cell's text is what shows the answer arrived.
    EXPECT_TRUE(PumpUntil([&] { return Frame().RunState().cells[0].text == "HOSTA"; }));
    EXPECT_EQ(Frame().RunState().cells[0].server, 0);
    // The sending side is shut: nothing more reaches the server.
    Frame().SendToServer("ClientAbort", 0);
    UseServers({});
    EXPECT_FALSE(Frame().ConnectRunServers());
    EXPECT_EQ(server.Finish(), "CleanFiles\n");
}

TEST_F(RunServers, TextsEndAtZeroBytesHoweverTheServerWritesThem) {
    // Two replies in one write, one reply cut over two writes, then the server's good-bye,
    // after which the server still answers once it has seen the end of what the client sends.
    StandInServer server(
        app.Home().root,
        "expect 1\nsend 0:11:2:A\\00:12:2:B\\0\npause 200\nsend 0:11:3:sp\npause 200\n"
        "send lit\\0\npause 200\nsend BYE\\0\neof\nsend 0:12:3:after\\0\n");
    UseServers({server.Port()});
    BeginJob();
    ASSERT_TRUE(Frame().ConnectRunServers());
    Frame().SendToServer("CleanFiles", 0);
    EXPECT_TRUE(PumpUntil([&] { return Frame().RunState().cells[1].text == "after"; }));
    EXPECT_EQ(Frame().RunState().cells[0].text, "split");
    EXPECT_EQ(Frame().RunState().cells[0].state, 3);
    int replies = 0;
    for (const std::string& call : Frame().Servers().peer->Calls())
        replies += call == "OpenStatusDialog" || call == "RefreshServerList" ? 1 : 0;
    EXPECT_EQ(replies, 3)
        << "A and B, which came together, split and after; the good-bye is no reply";
    Frame().SendToServer("ClientAbort", 0);
    UseServers({});
    EXPECT_FALSE(Frame().ConnectRunServers());
    EXPECT_EQ(server.Finish(), "CleanFiles\n");
}

}  // namespace
