/*
 * Adapts QTcpSocket to the framework's notifying client sockets. Create builds the Qt socket
 * inside a Glue and connects its readyRead and disconnected signals, through a shared cell holding
 * the owner pointer, to Notify, which turns them into OnReceive and OnClose calls filtered by the
 * event mask given to Create. Connect blocks in waitForConnected for the shared timeout; Send,
 * Receive, ShutDown and GetSockName act on the Qt socket directly and keep failures in m_lastError
 * as framework codes. Close and the destructor drop the Glue, which cuts the Qt socket loose and
 * empties the cell, so queued notifications do nothing.
 */
#include "platform/qt/socket.h"

#include <sys/socket.h>

#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// One value for every socket in the process, in milliseconds; Connect reads it on each call, so a
// change affects only later connects.
int g_connectTimeout = 5000;

// Any Qt error not listed here, unknown ones included, is reported as WSAEHOSTUNREACH.
int FrameworkError(QAbstractSocket::SocketError error) {
    switch (error) {
        case QAbstractSocket::ConnectionRefusedError: return WSAECONNREFUSED;
        case QAbstractSocket::HostNotFoundError: return WSAHOST_NOT_FOUND;
        case QAbstractSocket::SocketTimeoutError: return WSAETIMEDOUT;
        case QAbstractSocket::RemoteHostClosedError: return WSAECONNRESET;
        case QAbstractSocket::NetworkError: return WSAENETDOWN;
        default: return WSAEHOSTUNREACH;
    }
}

}  // namespace

// The Qt side: the socket and the signal connections. `self` is cleared when the framework
// object goes, so a notification already queued finds nobody and does nothing.
struct CAsyncSocket::Glue {
    QPointer<QTcpSocket> socket;
    std::shared_ptr<CAsyncSocket*> self;

    // The cell is emptied first, then disconnect() removes the signal lambdas before abort() runs,
    // so tearing the socket down never reaches Notify; deleteLater leaves the actual deletion to
    // the event loop.
    ~Glue() {
        if (self) *self = nullptr;
        if (socket) {
            socket->disconnect();
            socket->abort();
            socket->deleteLater();
        }
    }
};

CAsyncSocket::CAsyncSocket() = default;

CAsyncSocket::~CAsyncSocket() = default;

void CAsyncSocket::SetConnectTimeout(int milliseconds) { g_connectTimeout = milliseconds; }
int CAsyncSocket::ConnectTimeout() { return g_connectTimeout; }

// The port argument is ignored, and a type other than SOCK_STREAM fails before anything is made.
// Calling Create again replaces the Glue, which tears down any earlier socket.
BOOL CAsyncSocket::Create(UINT, int type, long events) {
    if (type != SOCK_STREAM) return FALSE;
    m_glue = std::make_unique<Glue>();
    m_glue->socket = new QTcpSocket();
    // What the peer sends waits in the network, not in this process, until it is received.
    m_glue->socket->setReadBufferSize(kReadBufferBytes);
    // The lambdas capture this cell, not `this`, so when they run they can tell whether the owner
    // still exists.
    m_glue->self = std::make_shared<CAsyncSocket*>(this);
    m_events = events;
    const std::shared_ptr<CAsyncSocket*> self = m_glue->self;
    QTcpSocket* socket = m_glue->socket;
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [self] {
        if (*self != nullptr) (*self)->Notify(FD_READ);
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [self] {
        if (*self != nullptr) (*self)->Notify(FD_CLOSE);
    });
    return TRUE;
}

void CAsyncSocket::Notify(int event) {
    // The local copy keeps the cell alive even if a handler called below closes the socket and
    // destroys the Glue; *self is then null, which is why each later step checks it before
    // touching m_glue.
    const std::shared_ptr<CAsyncSocket*> self = m_glue->self;
    QTcpSocket* socket = m_glue->socket;
    if (event == FD_READ) {
        // A read notification with nothing buffered is dropped, as one already served by an
        // earlier OnReceive would be.
        if (socket == nullptr || socket->bytesAvailable() <= 0) return;
        if ((m_events & FD_READ) != 0) OnReceive(0);
        // One read per notification: what is left gets a notification of its own.
        if (*self != nullptr && m_glue && m_glue->socket && m_glue->socket->bytesAvailable() > 0)
            QTimer::singleShot(0, m_glue->socket, [self] {
                if (*self != nullptr) (*self)->Notify(FD_READ);
            });
        return;
    }
    // The peer closed: what it sent before is read first.
    while (*self != nullptr && m_glue && m_glue->socket && m_glue->socket->bytesAvailable() > 0 &&
           (m_events & FD_READ) != 0)
        OnReceive(0);
    // OnClose is skipped when an OnReceive above closed the socket, since that emptied the cell.
    if (*self != nullptr && (m_events & FD_CLOSE) != 0) OnClose(0);
}

// Blocks the calling thread without running the event loop. On failure the socket is aborted but
// kept, so Connect can be tried again; success does not call OnConnect.
BOOL CAsyncSocket::Connect(const char* host, UINT port) {
    if (!m_glue || !m_glue->socket) {
        m_lastError = WSAENOTCONN;
        return FALSE;
    }
    QTcpSocket* socket = m_glue->socket;
    socket->connectToHost(QString::fromLatin1(host), static_cast<quint16>(port));
    if (socket->waitForConnected(g_connectTimeout)) {
        m_lastError = 0;
        return TRUE;
    }
    m_lastError = FrameworkError(socket->error());
    socket->abort();
    if ((m_events & FD_CONNECT) != 0) OnConnect(m_lastError);
    return FALSE;
}

// Writes into Qt's buffer and flushes what it can at once, so the count is what Qt accepted, not
// what reached the peer; flags are ignored.
int CAsyncSocket::Send(const void* data, int length, int) {
    if (!IsConnected()) {
        m_lastError = WSAENOTCONN;
        return SOCKET_ERROR;
    }
    const qint64 written = m_glue->socket->write(static_cast<const char*>(data), length);
    if (written < 0) {
        m_lastError = FrameworkError(m_glue->socket->error());
        return SOCKET_ERROR;
    }
    m_glue->socket->flush();
    return static_cast<int>(written);
}

// Unlike Send it does not require the connected state, so bytes buffered before the peer closed
// can still be read; an empty buffer gives 0.
int CAsyncSocket::Receive(void* buffer, int length, int) {
    if (!m_glue || !m_glue->socket) {
        m_lastError = WSAENOTCONN;
        return SOCKET_ERROR;
    }
    const qint64 read = m_glue->socket->read(static_cast<char*>(buffer), length);
    if (read < 0) {
        m_lastError = FrameworkError(m_glue->socket->error());
        return SOCKET_ERROR;
    }
    return static_cast<int>(read);
}

BOOL CAsyncSocket::ShutDown(int how) {
    if (!IsConnected()) return FALSE;
    m_glue->socket->flush();
    // SD_RECEIVE and SD_SEND map to their POSIX ways; any other value, SD_BOTH included, shuts
    // both directions.
    const int way = how == SD_RECEIVE ? SHUT_RD : how == SD_SEND ? SHUT_WR : SHUT_RDWR;
    // Acts on the descriptor beneath Qt, so Qt's own state stays connected; the flush above pushes
    // pending writes out first.
    return ::shutdown(static_cast<int>(m_glue->socket->socketDescriptor()), way) == 0;
}

void CAsyncSocket::Close() { m_glue.reset(); }

BOOL CAsyncSocket::IsConnected() const {
    return m_glue && m_glue->socket && m_glue->socket->state() == QAbstractSocket::ConnectedState;
}

BOOL CAsyncSocket::GetSockName(CString& address, UINT& port) const {
    if (!IsConnected()) return FALSE;
    address = m_glue->socket->localAddress().toString().toLatin1().constData();
    port = m_glue->socket->localPort();
    return TRUE;
}

void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnClose(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnSend(int) {}

// Blocks inside QHostInfo::fromName, which performs a reverse look-up when given address text.
// Text that is not IPv4 is refused, and a returned name equal to the address text counts as no
// name, giving an empty result like any error.
CString ReverseLookup(const char* dottedAddress) {
    QHostAddress address;
    if (!address.setAddress(QString::fromLatin1(dottedAddress)) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return CString();
    const QHostInfo info = QHostInfo::fromName(address.toString());
    if (info.error() != QHostInfo::NoError || info.hostName() == address.toString()) return CString();
    return CString(info.hostName().toLatin1().constData());
}
