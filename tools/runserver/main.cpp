// runserver: a stand-in run server for tests. Listens on 127.0.0.1 only, prints
// "PORT <n>" on its first line, and plays a script to each connection in turn:
//   expect N   wait until N texts (each ended by a zero byte) came on this connection
//   send TEXT  send TEXT as it is (\n, \t, \\ and \0 escapes), without a zero byte
//   pause MS   wait MS milliseconds
//   eof        wait until the client has shut down its sending side
//   close      close the connection
// After the script it reads until the client closes. Received texts go to --log, one a
// line. It ends after --connections connections or --seconds seconds, whichever is first.
//   runserver [--port N] [--connections N] [--seconds S] [--log FILE] SCRIPT
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int port = 0;
    int connections = 1;
    int seconds = 30;
    std::string log;
    std::string script;
};

Clock::time_point g_deadline;

int MillisecondsLeft() {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(g_deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c == '0' ? '\0' : c;
    }
    return out;
}

class Connection {
public:
    Connection(int fd, std::ofstream* log) : m_fd(fd), m_log(log) {}
    ~Connection() { Close(); }

    // Reads what arrives within ms; false when the client closed or the time is up.
    bool ReadSome(int ms) {
        if (m_fd < 0) return false;
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return false;
        char buffer[4096];
        const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
        if (n == 0) {
            m_eof = true;  // the client may still read what is sent
            return false;
        }
        if (n < 0) {
            Close();
            return false;
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] != '\0') {
                m_partial += buffer[i];
                continue;
            }
            if (m_log != nullptr) *m_log << m_partial << std::endl;
            m_partial.clear();
            ++m_texts;
        }
        return true;
    }
    void Expect(int count) {
        while (m_texts < count && !m_eof && MillisecondsLeft() > 0 && m_fd >= 0) ReadSome(MillisecondsLeft());
    }
    void Send(const std::string& text) {
        if (m_fd >= 0) (void)send(m_fd, text.data(), text.size(), MSG_NOSIGNAL);
    }
    void Close() {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }
    void WaitForEof() {
        while (m_fd >= 0 && !m_eof && MillisecondsLeft() > 0) ReadSome(MillisecondsLeft());
    }

private:
    int m_fd;
    std::ofstream* m_log;
    std::string m_partial;
    int m_texts = 0;
    bool m_eof = false;
};

void Play(Connection& connection, const std::vector<std::string>& script) {
    for (const std::string& line : script) {
        const size_t blank = line.find(' ');
        const std::string word = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (word == "expect")
            connection.Expect(std::atoi(rest.c_str()));
        else if (word == "send")
            connection.Send(Unescape(rest));
        else if (word == "pause")
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(rest.c_str())));
        else if (word == "eof")
            connection.WaitForEof();
        else if (word == "close")
            connection.Close();
    }
    connection.WaitForEof();
}

bool ParseOptions(int argc, char** argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue)
            out.port = std::atoi(argv[++i]);
        else if (arg == "--connections" && hasValue)
            out.connections = std::atoi(argv[++i]);
        else if (arg == "--seconds" && hasValue)
            out.seconds = std::atoi(argv[++i]);
        else if (arg == "--log" && hasValue)
            out.log = argv[++i];
        else if (out.script.empty() && arg.rfind("--", 0) != 0)
            out.script = arg;
        else
            return false;
    }
    return !out.script.empty() && out.connections > 0 && out.seconds > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << "usage: runserver [--port N] [--connections N] [--seconds S] [--log FILE] SCRIPT\n";
        return 2;
    }
    std::vector<std::string> script;
    std::ifstream in(options.script);
    if (!in) {
        std::cerr << "runserver: cannot read " << options.script << "\n";
        return 2;
    }
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') script.push_back(line);
    std::ofstream log;
    if (!options.log.empty()) log.open(options.log, std::ios::app);

    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(options.port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 4) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("runserver");
        return 1;
    }
    std::cout << "PORT " << ntohs(address.sin_port) << std::endl;

    g_deadline = Clock::now() + std::chrono::seconds(options.seconds);
    for (int served = 0; served < options.connections && MillisecondsLeft() > 0; ++served) {
        pollfd p{listener, POLLIN, 0};
        if (poll(&p, 1, MillisecondsLeft()) <= 0) break;
        const int fd = accept(listener, nullptr, nullptr);
        if (fd < 0) break;
        Connection connection(fd, log.is_open() ? &log : nullptr);
        Play(connection, script);
    }
    close(listener);
    return 0;
}
