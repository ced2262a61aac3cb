#include "tests/support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

namespace crv::test {

namespace {

bool send_all(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads up to the end of the request head; empty when the peer went away.
std::string read_head(int fd) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return {};
        }
        head.append(buffer, static_cast<std::size_t>(n));
    }
    return head;
}

HttpRequest parse_request_line(const std::string& head) {
    HttpRequest request;
    const std::size_t line_end = head.find("\r\n");
    const std::string line = head.substr(0, line_end);
    const std::size_t first = line.find(' ');
    const std::size_t second = line.find(' ', first + 1);
    if (first != std::string::npos) {
        request.method = line.substr(0, first);
        request.target = line.substr(first + 1, second - first - 1);
    }
    return request;
}

std::string status_head(const HttpResponse& response, bool with_length) {
    std::string head = fmt::format("HTTP/1.1 {} Scripted\r\nConnection: close\r\n",
                                   response.status);
    for (const auto& [name, value] : response.headers) {
        head += fmt::format("{}: {}\r\n", name, value);
    }
    if (with_length) {
        head += fmt::format("Content-Length: {}\r\n", response.body.size());
    }
    return head + "\r\n";
}

}  // namespace

HttpResponse HttpResponse::redirect(std::string location, int status) {
    HttpResponse response;
    response.status = status;
    response.headers.emplace_back("Location", std::move(location));
    return response;
}

HttpTestServer::HttpTestServer(Handler handler) : m_handler(std::move(handler)) {
    if (::pipe(m_stop_pipe) != 0) {
        return;
    }
    m_listen_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_listen_fd < 0 ||
        ::bind(m_listen_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listen_fd, 64) != 0 ||
        ::getsockname(m_listen_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return;
    }
    m_port = ntohs(address.sin_port);
    m_acceptor = crv::WorkerThread("http-test", [this] { accept_loop(); });
}

HttpTestServer::~HttpTestServer() {
    if (m_stop_pipe[1] >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(m_stop_pipe[1], "x", 1);
    }
    m_acceptor.join();
    std::vector<crv::WorkerThread> connections;
    {
        std::lock_guard lock(m_mutex);
        connections.swap(m_connections);
    }
    for (auto& connection : connections) {
        connection.join();
    }
    for (const int fd : {m_listen_fd, m_stop_pipe[0], m_stop_pipe[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

std::string HttpTestServer::url(const std::string& path) const {
    return fmt::format("http://127.0.0.1:{}{}", m_port, path);
}

std::vector<HttpRequest> HttpTestServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

bool HttpTestServer::wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_request_arrived.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

void HttpTestServer::accept_loop() {
    for (;;) {
        pollfd fds[2] = {{m_listen_fd, POLLIN, 0}, {m_stop_pipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN) != 0) {
            return;
        }
        const int connection = ::accept(m_listen_fd, nullptr, nullptr);
        if (connection < 0) {
            continue;
        }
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

void HttpTestServer::serve(int connection) {
    const std::string head = read_head(connection);
    if (head.empty()) {
        return;
    }
    const HttpRequest request = parse_request_line(head);
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    m_request_arrived.notify_all();
    const HttpResponse response = m_handler(request);
    const bool head_only = request.method == "HEAD";
    switch (response.kind) {
    case HttpResponse::Kind::NeverAnswer:
        wait_stop_or_hangup(connection, -1);
        return;
    case HttpResponse::Kind::EndlessBody: {
        if (!send_all(connection, status_head(response, false)) || head_only) {
            return;
        }
        const std::string chunk(64 * 1024, ' ');
        while (send_all(connection, chunk)) {
            if (wait_stop_or_hangup(connection, 0)) {
                return;
            }
        }
        return;
    }
    case HttpResponse::Kind::Normal:
        send_all(connection, status_head(response, true) + (head_only ? "" : response.body));
        return;
    }
}

}  // namespace crv::test
