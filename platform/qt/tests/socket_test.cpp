// Client sockets against a loopback server in the test: one notification per read of at
// most 4096 bytes, the peer's close after its last bytes, and a refused connection.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/socket.h"

namespace {

// Processes events in slices of at most 20 ms until done holds or 10 seconds pass. It returns a
// final check of done, so callers can assert on a timeout.
bool PumpUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class ReadingSocket : public CSocket {
public:
    void OnReceive(int) override {
        // kReceiveBlock caps each read. With 5000 bytes waiting, one notification takes 4096 and a
        // second one takes the remaining 904.
        char buffer[kReceiveBlock];
        const int n = Receive(buffer, kReceiveBlock);
        reads.push_back(n);
        // An error return (negative n) adds no text, but it is still counted in reads.
        text.append(buffer, static_cast<size_t>(n > 0 ? n : 0));
    }
    void OnClose(int) override { closed = true; }
    void OnConnect(int error) override { connectErrors.push_back(error); }
    std::vector<int> reads;
    std::vector<int> connectErrors;
    std::string text;
    bool closed = false;
};

class Sockets : public ::testing::Test {
protected:
    // Listens on loopback with a port chosen by the system; tests read it back with serverPort().
    void SetUp() override { ASSERT_TRUE(server.listen(QHostAddress::LocalHost)); }
    QTcpSocket* Accept() {
        PumpUntil([&] { return server.hasPendingConnections(); });
        return server.nextPendingConnection();
    }
    // Connects `client` to the server; `peer` is the server's end.
    void ConnectClient(ReadingSocket& client, QTcpSocket*& peer) {
        // The ASSERTs only leave this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(client.Create());
        ASSERT_TRUE(client.Connect("127.0.0.1", server.serverPort()));
        peer = Accept();
        ASSERT_NE(peer, nullptr);
    }
    QTcpServer server;
};

TEST_F(Sockets, EachNotificationReadsAtMostOneBlock) {
    ReadingSocket client;
    QTcpSocket* peer = nullptr;
    ASSERT_NO_FATAL_FAILURE(ConnectClient(client, peer));
    const std::string data(5000, 'a');
    peer->write(data.data(), static_cast<qint64>(data.size()));
    peer->flush();
    PumpUntil([&] { return client.text.size() == data.size(); });
    // 5000 = 4096 + 904.
    EXPECT_EQ(client.reads, (std::vector<int>{4096, 904}));
    // What was sent before the close is read before the close is told.
    peer->write("1:2:3:x", 7);
    peer->disconnectFromHost();
    EXPECT_TRUE(PumpUntil([&] { return client.closed; }));
    // The text after the first 5000 bytes is the second write, which arrives before OnClose sets
    // closed.
    EXPECT_EQ(client.text.substr(5000), "1:2:3:x");
    EXPECT_TRUE(client.connectErrors.empty());
}

TEST_F(Sockets, HalfCloseLetsRepliesThrough) {
    ReadingSocket client;
    QTcpSocket* peer = nullptr;
    ASSERT_NO_FATAL_FAILURE(ConnectClient(client, peer));
    // The length 11 includes the literal's terminating NUL after its 10 characters.
    ASSERT_EQ(client.Send("CleanFiles", 11), 11);
    EXPECT_TRUE(client.ShutDown(SD_SEND));
    bool peerSawEnd = false;
    QObject::connect(peer, &QTcpSocket::disconnected, [&] { peerSawEnd = true; });
    // Waits for all 11 bytes and for the end of the stream. Either the disconnected signal or a
    // state change counts as that end.
    PumpUntil([&] { return peer->bytesAvailable() == 11 && (peerSawEnd || peer->state() != QAbstractSocket::ConnectedState); });
    EXPECT_EQ(peer->readAll(), QByteArray("CleanFiles", 11));
    EXPECT_TRUE(peerSawEnd || peer->state() != QAbstractSocket::ConnectedState);
}

TEST_F(Sockets, RefusedConnectionTakesTheErrorPath) {
    const quint16 port = server.serverPort();
    server.close();
    ReadingSocket client;
    ASSERT_TRUE(client.Create());
    // The server's port was closed, so the connect fails at once and also reports the error
    // through OnConnect.
    EXPECT_FALSE(client.Connect("127.0.0.1", port));
    EXPECT_EQ(client.GetLastError(), WSAECONNREFUSED);
    EXPECT_EQ(client.connectErrors, std::vector<int>{WSAECONNREFUSED});
    // A socket that never connected cannot send.
    EXPECT_EQ(client.Send("x", 1), SOCKET_ERROR);
}

}  // namespace
