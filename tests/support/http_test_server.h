// A small HTTP/1.1 server on 127.0.0.1 for tests: a real listening socket on
// a free port, one thread per connection, answers scripted by the test.
//
// Every answer closes its connection. A HEAD request gets the headers of the
// scripted answer without its body.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/worker_thread.h"

namespace crv::test {

struct HttpRequest {
    std::string method;
    std::string target;  // as sent: path and query
};

struct HttpResponse {
    enum class Kind {
        Normal,
        // Reads the request and never answers, until the client goes away or
        // the server stops.
        NeverAnswer,
        // Sends the headers, then body bytes without end until the client goes
        // away or the server stops.
        EndlessBody,
        // Sends `body` as it stands, with no status line or headers: bytes
        // that are not HTTP at all.
        RawBytes,
    };

    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    Kind kind = Kind::Normal;

    static HttpResponse redirect(std::string location, int status = 302);
};

class HttpTestServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    // Listens at once; `port()` is 0 when no socket could be opened.
    explicit HttpTestServer(Handler handler);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:PORT" followed by `path`.
    std::string url(const std::string& path = "") const;

    // Requests received so far, in arrival order.
    std::vector<HttpRequest> requests() const;
    // False when fewer than `count` requests arrived within `timeout`.
    bool wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    void accept_loop();
    // Joins the acceptor, then every connection; the stop was signalled.
    void join_threads();
    void serve(int connection);
    // True when the stop pipe became readable (the server is stopping) or
    // the peer closed `connection` before `timeout_ms` (-1: no limit).
    bool wait_stop_or_hangup(int connection, int timeout_ms) const;

    const Handler m_handler;  // immutable
    int m_listen_fd = -1;     // immutable after construction
    int m_stop_pipe[2] = {-1, -1};
    int m_port = 0;

    mutable std::mutex m_mutex;  // guards m_requests and m_connections
    mutable std::condition_variable m_request_arrived;
    std::vector<HttpRequest> m_requests;
    std::vector<crv::WorkerThread> m_connections;

    crv::WorkerThread m_acceptor;  // started by the constructor, joined by the destructor
};

}  // namespace crv::test
