#include "apx/app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "apx/app/profile_mgr.h"

namespace apx::app {

namespace {

constexpr char kRaise[] = "raise\n";
constexpr char kRaised[] = "raised\n";

std::string socketPathFor(const std::string& lockPath) {
    uint32_t h = 2166136261u;
    for (unsigned char c : lockPath) h = (h ^ c) * 16777619u;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string dir =
        runtime != nullptr && *runtime != '\0' ? runtime : QDir::tempPath().toStdString();
    char name[64];
    std::snprintf(name, sizeof name, "/apx-%u-%08x", static_cast<unsigned>(::getuid()), h);
    return dir + name;
}

}  // namespace

std::string DefaultLockPath() {
    return std::filesystem::path(AfxProfilePath().str()).parent_path().string() + "/apx.lock";
}

SingleInstance::SingleInstance(std::string lockPath)
    : m_lockPath(std::move(lockPath)), m_socketPath(socketPathFor(m_lockPath)) {}

SingleInstance::~SingleInstance() {
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
    if (m_fd < 0) return;
    // Removed while still held: a later start that opened the old file finds, once it has
    // the lock, that the name no longer leads to it, and takes the new file instead.
    ::unlink(m_lockPath.c_str());
    ::close(m_fd);  // releases the lock
}

namespace {

// Whether the open file is still the one the path names (the last holder may have removed it).
bool IsFileAtPath(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

bool SingleInstance::Acquire() {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(m_lockPath).parent_path(), ec);
    // A few tries: each is lost only to an instance that ended and removed the file meanwhile.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_fd = ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) return false;
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_fd);
            m_fd = -1;
            return false;
        }
        if (IsFileAtPath(m_fd, m_lockPath)) break;
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_fd < 0) return false;
    // The owner's pid, for people looking at the file; the lock itself is the flock.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(m_fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::write(m_fd, pid.data(), pid.size());
    }
    return true;
}

SingleInstance::Outcome SingleInstance::AcquireOrRaise(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    do {
        if (Acquire()) return Outcome::Acquired;
        if (RaiseRunningInstance()) return Outcome::Raised;
        QThread::msleep(100);  // its window, and so its socket, is not there yet
    } while (clock.elapsed() < timeoutMs);
    return Outcome::TimedOut;
}

bool SingleInstance::RaiseRunningInstance() {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(m_socketPath));
    if (!socket.waitForConnected(500)) return false;
    socket.write(kRaise);
    socket.waitForBytesWritten(1000);
    while (!socket.canReadLine() && socket.waitForReadyRead(1000)) {
    }
    return socket.readLine().toStdString() == kRaised;
}

bool SingleInstance::Listen(std::function<void()> onRaise) {
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left here belongs to a dead instance.
    QLocalServer::removeServer(QString::fromStdString(m_socketPath));
    if (!m_server->listen(QString::fromStdString(m_socketPath))) return false;
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this, onRaise] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, onRaise] {
                if (!socket->canReadLine()) return;
                if (socket->readLine().toStdString() == kRaise) {
                    onRaise();
                    socket->write(kRaised);
                    socket->flush();
                }
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

}  // namespace apx::app
