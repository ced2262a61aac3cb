// The test server's sockets on Windows.
#include "tests/support/http_test_server.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <climits>

#include "tests/support/http_socket.h"

// Sockets are kept in the header's `int` fields: socket handles of the system
// are kernel handles, whose significant bits fit 32.
namespace crv::test {

namespace {

SOCKET as_socket(int fd) { return static_cast<SOCKET>(static_cast<unsigned int>(fd)); }
int as_fd(SOCKET socket) { return socket == INVALID_SOCKET ? -1 : static_cast<int>(socket); }

}  // namespace

long send_some(int fd, const char* data, std::size_t size) {
    return ::send(as_socket(fd), data, static_cast<int>(std::min<std::size_t>(size, INT_MAX)), 0);
}

long receive_some(int fd, char* buffer, std::size_t size) {
    return ::recv(as_socket(fd), buffer, static_cast<int>(std::min<std::size_t>(size, INT_MAX)), 0);
}

namespace {

sockaddr_in loopback(u_short port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Binds to a free loopback port; 0 when that fails.
int bind_loopback(SOCKET socket) {
    sockaddr_in address = loopback(0);
    int length = sizeof address;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

}  // namespace

HttpTestServer::HttpTestServer(Handler handler) : m_handler(std::move(handler)) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        return;
    }
    // The stop "pipe" is a pair of loopback datagram sockets: a byte sent to
    // the first makes it readable for every wait.
    m_stop_pipe[0] = as_fd(::socket(AF_INET, SOCK_DGRAM, 0));
    m_stop_pipe[1] = as_fd(::socket(AF_INET, SOCK_DGRAM, 0));
    m_listen_fd = as_fd(::socket(AF_INET, SOCK_STREAM, 0));
    if (m_stop_pipe[0] < 0 || m_stop_pipe[1] < 0 || m_listen_fd < 0) {
        return;
    }
    const int stop_port = bind_loopback(as_socket(m_stop_pipe[0]));
    const sockaddr_in stop_address = loopback(static_cast<u_short>(stop_port));
    const int port = bind_loopback(as_socket(m_listen_fd));
    if (stop_port == 0 || port == 0 || ::listen(as_socket(m_listen_fd), 64) != 0 ||
        ::connect(as_socket(m_stop_pipe[1]), reinterpret_cast<const sockaddr*>(&stop_address),
                  sizeof stop_address) != 0) {
        return;
    }
    m_port = port;
    m_acceptor = crv::WorkerThread("http-test", [this] { accept_loop(); });
}

HttpTestServer::~HttpTestServer() {
    if (m_port != 0) {
        ::send(as_socket(m_stop_pipe[1]), "x", 1, 0);
    }
    join_threads();
    for (const int fd : {m_listen_fd, m_stop_pipe[0], m_stop_pipe[1]}) {
        if (fd >= 0) {
            ::closesocket(as_socket(fd));
        }
    }
    WSACleanup();
}

void HttpTestServer::accept_loop() {
    for (;;) {
        WSAPOLLFD fds[2] = {{as_socket(m_listen_fd), POLLRDNORM, 0}, {as_socket(m_stop_pipe[0]), POLLRDNORM, 0}};
        if (WSAPoll(fds, 2, -1) < 0 || (fds[1].revents & POLLRDNORM) != 0) {
            return;
        }
        const SOCKET connection = ::accept(as_socket(m_listen_fd), nullptr, nullptr);
        if (connection == INVALID_SOCKET) {
            continue;
        }
        std::lock_guard lock(m_mutex);
        m_connections.emplace_back("http-test-conn", [this, connection] {
            serve(as_fd(connection));
            ::closesocket(connection);
        });
    }
}

bool HttpTestServer::wait_stop_or_hangup(int connection, int timeout_ms) const {
    WSAPOLLFD fds[2] = {{as_socket(connection), POLLRDNORM, 0}, {as_socket(m_stop_pipe[0]), POLLRDNORM, 0}};
    // Readable on the connection after the request head means the peer closed.
    return WSAPoll(fds, 2, timeout_ms) > 0;
}

}  // namespace crv::test
