// The test server's sockets on POSIX systems.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/http_socket.h"
#include "tests/support/http_test_server.h"

namespace crv::test {

long send_some(int fd, const char* data, std::size_t size) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error result; the default SIGPIPE would
    // end the whole test process.
    return ::send(fd, data, size, MSG_NOSIGNAL);
}

long receive_some(int fd, char* buffer, std::size_t size) { return ::recv(fd, buffer, size, 0); }

HttpTestServer::HttpTestServer(Handler handler) : m_handler(std::move(handler)) {
    if (::pipe(m_stop_pipe) != 0) {
        return;
    }
    m_listen_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port, which getsockname reads back below.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_listen_fd < 0 ||
        ::bind(m_listen_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listen_fd, 64) != 0 ||
        ::getsockname(m_listen_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return;
    }
    m_port = ntohs(address.sin_port);
    // Started last, because the new thread uses the listening socket and the stop pipe at once.
    m_acceptor = crv::WorkerThread("http-test", [this] { accept_loop(); });
}

HttpTestServer::~HttpTestServer() {
    if (m_stop_pipe[1] >= 0) {
        // Nobody reads this byte, so the pipe stays readable and the one write wakes the acceptor
        // and every connection waiting in poll.
        [[maybe_unused]] const ssize_t written = ::write(m_stop_pipe[1], "x", 1);
    }
    // The threads still poll these descriptors, so closing has to wait until all are joined.
    join_threads();
    for (const int fd : {m_listen_fd, m_stop_pipe[0], m_stop_pipe[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void HttpTestServer::accept_loop() {
    for (;;) {
        pollfd fds[2] = {{m_listen_fd, POLLIN, 0}, {m_stop_pipe[0], POLLIN, 0}};
        // The stop is tested before accept, so a connection that is pending at that moment is not
        // taken.
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN) != 0) {
            return;
        }
        const int connection = ::accept(m_listen_fd, nullptr, nullptr);
        if (connection < 0) {
            continue;
        }
        // Held while the thread is created and stored; serve may briefly wait for it before
        // recording its request. Finished threads stay in the list until join_threads.
        std::lock_guard lock(m_mutex);
        m_connections.emplace_back("http-test-conn", [this, connection] {
            serve(connection);
            ::close(connection);
        });
    }
}

bool HttpTestServer::wait_stop_or_hangup(int connection, int timeout_ms) const {
    pollfd fds[2] = {{connection, POLLIN, 0}, {m_stop_pipe[0], POLLIN, 0}};
    if (::poll(fds, 2, timeout_ms) <= 0) {
        return false;
    }
    // Readable on the connection after the request head means the peer closed.
    return true;
}

}  // namespace crv::test
