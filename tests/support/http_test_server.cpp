// The parts of the test server that do not depend on the system's sockets:
// requests, answers and the conversation on one connection.
#include "tests/support/http_test_server.h"

#include <fmt/format.h>

#include "tests/support/http_socket.h"

namespace crv::test {

namespace {

// Sends everything; false when the peer went away.
bool send_all(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        // A single call may accept fewer bytes than offered, so the loop resumes at `sent` until
        // all are out.
        const long n = send_some(fd, data.data() + sent, data.size() - sent);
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
    // Searches all text gathered so far, since the blank line can be split between two reads.
    while (head.find("\r\n\r\n") == std::string::npos) {
        const long n = receive_some(fd, buffer, sizeof buffer);
        if (n <= 0) {
            return {};
        }
        head.append(buffer, static_cast<std::size_t>(n));
    }
    return head;
}

// For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from 4.
// Without a second space the target runs to the end of the line; without any, both fields stay
// empty.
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
    // An endless body has no size to announce, so its client reads until the connection closes.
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

std::string HttpTestServer::url(const std::string& path) const {
    return fmt::format("http://127.0.0.1:{}{}", m_port, path);
}

void HttpTestServer::join_threads() {
    // The acceptor goes first because it adds the connections; after it ends, the list can no
    // longer grow behind the swap below.
    m_acceptor.join();
    std::vector<crv::WorkerThread> connections;
    {
        // The threads are joined outside the lock: one still in `serve` may need `m_mutex` to
        // record its request, and would deadlock with a join that held it.
        std::lock_guard lock(m_mutex);
        connections.swap(m_connections);
    }
    for (auto& connection : connections) {
        connection.join();
    }
}

std::vector<HttpRequest> HttpTestServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

bool HttpTestServer::wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    // The count is tested before sleeping too, so requests that came earlier satisfy the wait at
    // once.
    return m_request_arrived.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

void HttpTestServer::serve(int connection) {
    const std::string head = read_head(connection);
    if (head.empty()) {
        return;
    }
    const HttpRequest request = parse_request_line(head);
    {
        // Recorded before the handler runs, so a waiting test sees even a request that is never
        // answered. The lock ends here, which lets the handler call `requests()`.
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    m_request_arrived.notify_all();
    // Runs on the connection's own thread, so handlers for simultaneous connections can overlap.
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
                // A zero timeout only polls, so the chunks flow without pause.
                if (wait_stop_or_hangup(connection, 0)) {
                    return;
                }
            }
            return;
        }
        case HttpResponse::Kind::RawBytes:
            send_all(connection, response.body);
            return;
        case HttpResponse::Kind::Normal:
            // A HEAD answer still announces the length of the body it omits.
            send_all(connection, status_head(response, true) + (head_only ? "" : response.body));
            return;
    }
}

}  // namespace crv::test
