// One DevTools protocol connection over a stream: JSON messages each ended by
// a NUL byte. Commands get increasing ids and a reply (or a time-out);
// messages without an id are events.
//
// A reader thread ("cef-devtools") reads the stream, answers replies, expires
// commands whose time is up and dispatches events. Replies and events run on
// that thread and must not block on another command of the same connection
// (`call` there fails at once instead of waiting for ever).
// A closed stream, a write that fails, or a readable "watch" descriptor (a
// pidfd of the peer process) closes the connection: every pending command is
// answered with the error "closed" and the closed handler runs once.
//
// Nothing the peer sends ends the reader: a message that cannot be read, is
// too large, or has a field of the wrong type is reported on standard error
// and skipped (a reply that can still be told by its leading id ends its
// command with the reason), and a handler that throws loses only that
// message. A message over the size cap is dropped up to its NUL and the
// connection goes on.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>

#include "base/worker_thread.h"

namespace cef_runtime::chromium {

struct CommandResult {
    bool ok = false;
    nlohmann::json result;  // the reply's "result" when ok
    std::string error;      // "timeout", "closed", or the peer's error message
};

class DevToolsConnection {
public:
    using Reply = std::function<void(CommandResult)>;
    // (method, params, session id or "").
    using EventHandler =
        std::function<void(const std::string&, const nlohmann::json&, const std::string&)>;
    using ClosedHandler = std::function<void()>;

    static constexpr std::chrono::milliseconds kDefaultTimeout{10000};

    // Takes ownership of the descriptors (`read_fd` and `write_fd` may be the
    // same socket). `watch_fd` (-1 for none) is watched, not owned.
    DevToolsConnection(int read_fd, int write_fd, int watch_fd, EventHandler on_event,
                       ClosedHandler on_closed);
    ~DevToolsConnection();
    DevToolsConnection(const DevToolsConnection&) = delete;
    DevToolsConnection& operator=(const DevToolsConnection&) = delete;

    // Any thread. Sends a command; `reply` (may be empty) runs once on the
    // reader thread, or at once on this thread when the connection is closed.
    void send(const std::string& method, nlohmann::json params, const std::string& session,
              Reply reply, std::chrono::milliseconds timeout = kDefaultTimeout);
    // Any thread but the reader thread: sends and waits for the reply.
    CommandResult call(const std::string& method, nlohmann::json params,
                       const std::string& session = "",
                       std::chrono::milliseconds timeout = kDefaultTimeout);

    bool closed() const;
    // Stops the reader thread and closes the stream; pending commands are
    // answered "closed". Idempotent.
    void close();

private:
    struct Pending {
        Reply reply;
        std::chrono::steady_clock::time_point deadline;
    };

    void read_loop();
    void handle_message(std::string_view text);
    void handle_reply(int id, const nlohmann::json& message);
    // Skips a message that cannot be used; its command, when its id is
    // known, ends with `why`.
    void refuse(std::string_view text, const std::string& why);
    // The reply of command `id`, taken out of the pending ones (empty when
    // there is none).
    Reply take_reply(int id);
    void expire(std::chrono::steady_clock::time_point now);
    // Marks the connection closed and answers everything pending.
    void fail_all();
    bool write_all(const std::string& bytes);

    const int m_read_fd;   // immutable, owned
    const int m_write_fd;  // immutable, owned
    const int m_watch_fd;  // immutable, not owned
    int m_stop_pipe[2] = {-1, -1};
    const EventHandler m_on_event;    // immutable
    const ClosedHandler m_on_closed;  // immutable

    mutable std::mutex m_mutex;  // guards m_pending, m_next_id, m_closed
    std::map<int, Pending> m_pending;
    int m_next_id = 1;
    bool m_closed = false;

    // Held while one message is written, so messages never interleave; the
    // socket's send time-out bounds how long.
    std::mutex m_write_mutex;

    crv::WorkerThread m_reader;                // started by the constructor, joined by close()
    std::atomic<std::thread::id> m_reader_id;  // set by the reader when it starts
};

}  // namespace cef_runtime::chromium
