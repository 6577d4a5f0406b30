#pragma once
// CAsyncSocket and CSocket: client stream sockets over QTcpSocket with the framework's
// notifications, delivered on the GUI thread. Each OnReceive is meant for one Receive of at
// most kReceiveBlock bytes; while bytes remain another OnReceive follows. A connect waits a
// bounded time and never pumps messages. Error codes are the framework's socket codes.
#include <sys/socket.h>

#include <memory>

#include "platform/base/afxtypes.h"
#include "platform/base/cstring.h"

class QTcpSocket;
class QObject;

// Socket error codes as the framework reports them.
enum : int {
    WSAETIMEDOUT = 10060,
    WSAECONNREFUSED = 10061,
    WSAEHOSTUNREACH = 10065,
    WSAENOTCONN = 10057,
    WSAECONNRESET = 10054,
    WSAHOST_NOT_FOUND = 11001,
    WSAENETDOWN = 10050,
};

inline constexpr int SOCKET_ERROR = -1;
// ShutDown's ways.
inline constexpr int SD_RECEIVE = 0;
inline constexpr int SD_SEND = 1;
inline constexpr int SD_BOTH = 2;
// Notification bits of Create.
inline constexpr long FD_READ = 0x01;
inline constexpr long FD_WRITE = 0x02;
inline constexpr long FD_OOB = 0x04;
inline constexpr long FD_ACCEPT = 0x08;
inline constexpr long FD_CONNECT = 0x10;
inline constexpr long FD_CLOSE = 0x20;
inline constexpr long FD_ALL_EVENTS = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

class CAsyncSocket {
public:
    // The most one notification is meant to read.
    static constexpr int kReceiveBlock = 4096;
    // The most bytes read from the network ahead of Receive.
    static constexpr int kReadBufferBytes = 64 * 1024;

    CAsyncSocket();
    virtual ~CAsyncSocket();
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    // A stream socket on any local port (the port is not bound: clients only).
    BOOL Create(UINT port = 0, int type = SOCK_STREAM, long events = FD_ALL_EVENTS);
    // Connects within the connect time; FALSE with GetLastError set when it fails. A
    // failure is also reported to OnConnect.
    virtual BOOL Connect(const char* host, UINT port);
    // Bytes sent, or SOCKET_ERROR.
    virtual int Send(const void* data, int length, int flags = 0);
    // Bytes read (at most length), 0 when the peer has closed and nothing is left, or
    // SOCKET_ERROR.
    virtual int Receive(void* buffer, int length, int flags = 0);
    // SD_SEND half-closes: the peer reads the end of the stream, replies still arrive.
    BOOL ShutDown(int how = SD_SEND);
    virtual void Close();
    BOOL IsConnected() const;
    // This side's address (dotted) and port of a connected socket.
    BOOL GetSockName(CString& address, UINT& port) const;
    int GetLastError() const { return m_lastError; }

    // How long Connect waits; tests shorten it.
    static void SetConnectTimeout(int milliseconds);
    static int ConnectTimeout();

    virtual void OnReceive(int errorCode);
    virtual void OnClose(int errorCode);
    virtual void OnConnect(int errorCode);
    virtual void OnSend(int errorCode);

private:
    struct Glue;
    void Notify(int event);
    std::unique_ptr<Glue> m_glue;
    int m_lastError = 0;
    long m_events = 0;
};

// The blocking socket: the same calls; Connect waits until it is made or refused.
class CSocket : public CAsyncSocket {
public:
    CSocket() = default;
};

// The host name a reverse look-up gives for a dotted IPv4 address; empty when the text is
// not such an address or the look-up finds no name.
CString ReverseLookup(const char* dottedAddress);
