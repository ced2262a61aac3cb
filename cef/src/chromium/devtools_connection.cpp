/*
 * Matches commands with their replies over one stream. send files the reply handler in m_pending
 * under a new id and then writes the message; the reader thread polls, cuts the bytes into
 * messages and passes each to handle_message, which answers a command or raises an event. Replies,
 * refusals, time-outs and closing all take the handler out of m_pending under m_mutex before
 * running it, so whichever comes first answers and the others find nothing. Writing has a mutex of
 * its own, so a slow write does not hold up the reader's bookkeeping.
 */
#include "cef/src/chromium/devtools_connection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <future>
#include <optional>
#include <utility>
#include <vector>

#include "cef/src/chromium/devtools_message.h"

namespace cef_runtime::chromium {

namespace {

using Clock = std::chrono::steady_clock;

// A peer that stops reading must not hold a writer for ever.
constexpr timeval kSendTimeout{5, 0};
// The reader wakes at least this often to expire commands.
constexpr int kMaxPollMs = 1000;
// One read may bring several messages or only a piece of one; the splitter keeps the piece until
// the rest arrives.
constexpr std::size_t kReadChunk = 256 * 1024;

void report(const std::string& text) { std::fprintf(stderr, "[cef] devtools: %s\n", text.c_str()); }

// A name from the peer, fit for a log line.
std::string printable(const std::string& name) {
    std::string shown = name.substr(0, 80);
    for (char& c : shown) {
        // Where char is signed, bytes from 0x80 up are negative and caught by the first test;
        // where it is unsigned, by the second.
        if (c < 0x20 || c > 0x7E) {
            c = '?';
        }
    }
    return shown;
}

// Runs `work` (mostly a handler of the program's) so that whatever it throws
// costs only the message it was handling, never the reader.
template <typename Work>
void guarded(const std::string& what, Work&& work) {
    try {
        work();
    } catch (const std::exception& error) {
        report(what + " failed: " + error.what());
    }
}

// The id of a reply, if it can be one of ours.
std::optional<int> command_id(const nlohmann::json& id) {
    // The JSON library stores a parsed non-negative integer as unsigned and a negative one as
    // signed, hence two branches. Ids run from 1 to INT_MAX: 0, -1 and 2147483648 are turned down,
    // and so is 3.0, which is a float.
    if (id.is_number_unsigned()) {
        const auto value = id.get<std::uint64_t>();
        return value >= 1 && value <= INT_MAX ? std::optional<int>(static_cast<int>(value)) : std::nullopt;
    }
    if (id.is_number_integer()) {
        const auto value = id.get<std::int64_t>();
        return value >= 1 && value <= INT_MAX ? std::optional<int>(static_cast<int>(value)) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

DevToolsConnection::DevToolsConnection(int read_fd, int write_fd, int watch_fd,
                                       EventHandler on_event, ClosedHandler on_closed)
    : m_read_fd(read_fd),
      m_write_fd(write_fd),
      m_watch_fd(watch_fd),
      m_on_event(std::move(on_event)),
      m_on_closed(std::move(on_closed)) {
    ::setsockopt(m_write_fd, SOL_SOCKET, SO_SNDTIMEO, &kSendTimeout, sizeof(kSendTimeout));
    if (::pipe2(m_stop_pipe, O_CLOEXEC) != 0) {
        m_stop_pipe[0] = m_stop_pipe[1] = -1;
    }
    // Started in the body, not in the initialiser list, so that every member exists before
    // read_loop uses it.
    m_reader = crv::WorkerThread("cef-devtools", [this] { read_loop(); });
}

DevToolsConnection::~DevToolsConnection() {
    // The reader must be joined before the descriptors it polls are closed.
    close();
    ::close(m_read_fd);
    if (m_write_fd != m_read_fd) {
        ::close(m_write_fd);
    }
}

void DevToolsConnection::close() {
    if (m_stop_pipe[1] >= 0) {
        // The byte makes the pipe's other end readable, which wakes the reader from its poll at
        // once.
        const char stop = 's';
        [[maybe_unused]] const ssize_t written = ::write(m_stop_pipe[1], &stop, 1);
    }
    if (m_reader.joinable()) {
        m_reader.join();
    }
    // read_loop ends with the same call, so this one normally finds the map empty and does not run
    // the closed handler again.
    fail_all();
    for (int* fd : {&m_stop_pipe[0], &m_stop_pipe[1]}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
    // The descriptors stay open until destruction: a writer racing with the
    // close must never write into a reused number.
}

bool DevToolsConnection::closed() const {
    std::lock_guard lock(m_mutex);
    return m_closed;
}

void DevToolsConnection::send(const std::string& method, nlohmann::json params,
                              const std::string& session, Reply reply,
                              std::chrono::milliseconds timeout) {
    nlohmann::json message{{"id", 0}, {"method", method}};
    if (!params.is_null()) {
        message["params"] = std::move(params);
    }
    if (!session.empty()) {
        message["sessionId"] = session;
    }
    // 0 is never given to a command, so it can mark a closed connection below.
    int id = 0;
    {
        std::lock_guard lock(m_mutex);
        if (!m_closed) {
            id = m_next_id;
            m_next_id = m_next_id == INT_MAX ? 1 : m_next_id + 1;
            // Filed before the message is written, or a quick reply could find nobody waiting. The
            // time-out therefore counts the time spent writing too.
            m_pending.emplace(id, Pending{std::move(reply), Clock::now() + timeout});
        }
    }
    if (id == 0) {
        if (reply) {
            reply(CommandResult{false, {}, "closed"});
        }
        return;
    }
    message["id"] = id;
    // Invalid UTF-8 in a string is replaced instead of making dump throw. A NUL inside a string
    // comes out as an escape, so the one appended next is the only NUL in the message.
    std::string bytes = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    bytes.push_back('\0');
    // A message written in part leaves the stream unusable for later ones, so a failure ends every
    // pending command, not just this one. Their replies and the closed handler then run on the
    // sending thread.
    if (!write_all(bytes)) {
        // The reader sees the broken stream too; answering here keeps the
        // caller from waiting for the time-out.
        fail_all();
    }
}

CommandResult DevToolsConnection::call(const std::string& method, nlohmann::json params,
                                       const std::string& session,
                                       std::chrono::milliseconds timeout) {
    if (std::this_thread::get_id() == m_reader_id.load()) {
        // Its reply could only come through this very thread.
        return CommandResult{false, {}, "called on the reader thread"};
    }
    // Shared because std::function needs a copyable callable and a promise can only be moved.
    auto done = std::make_shared<std::promise<CommandResult>>();
    auto result = done->get_future();
    send(
        method, std::move(params), session,
        [done](CommandResult answer) { done->set_value(std::move(answer)); }, timeout);
    // This wait has no limit of its own: if no reply comes, expire or fail_all sets the promise.
    return result.get();
}

bool DevToolsConnection::write_all(const std::string& bytes) {
    std::lock_guard lock(m_write_mutex);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE. A descriptor that
        // is no socket fails with ENOTSOCK and is written with plain write. Either may take only
        // part: after 600 of 1000 bytes the next round starts at byte 600.
        ssize_t n = ::send(m_write_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK) {
            n = ::write(m_write_fd, bytes.data() + sent, bytes.size() - sent);
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // This includes the EAGAIN that a send gives when its time-out runs out.
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void DevToolsConnection::read_loop() {
    // Set before any handler can run, so that call can tell it is on this thread.
    m_reader_id.store(std::this_thread::get_id());
    // Each message is guarded by itself, so one that throws does not cost the others in the same
    // chunk.
    MessageSplitter splitter(
        kMaxMessageBytes,
        [this](std::string_view text) { guarded("reading a message", [&] { handle_message(text); }); },
        [this](std::string_view head) {
            refuse(head, "message larger than " + std::to_string(kMaxMessageBytes >> 20) + " MiB");
        });
    std::vector<char> chunk(kReadChunk);
    for (;;) {
        int wait_ms = kMaxPollMs;
        {
            std::lock_guard lock(m_mutex);
            // Sleeps until the nearest deadline, at most kMaxPollMs. The milliseconds left are cut
            // to a whole number, so one is added: 0.4 ms left counts as 0 and waits 1, where
            // waiting 0 would spin until the deadline. Overdue commands give 0. A command sent
            // during the poll is first considered at the next wake.
            for (const auto& entry : m_pending) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      entry.second.deadline - Clock::now())
                                      .count();
                wait_ms = static_cast<int>(std::max<long long>(0, std::min<long long>(wait_ms, left + 1)));
            }
        }
        pollfd fds[3] = {{m_read_fd, POLLIN, 0}, {m_stop_pipe[0], POLLIN, 0}, {m_watch_fd, POLLIN, 0}};
        const int count = ::poll(fds, m_watch_fd >= 0 ? 3 : 2, wait_ms);
        if (count < 0 && errno != EINTR) {
            break;
        }
        // Runs on each wake, so a busy stream does not put off time-outs. It comes before the
        // read: a reply that arrives in the round in which its deadline passes finds its command
        // already timed out.
        expire(Clock::now());
        if (count <= 0) {
            continue;
        }
        // Looked at before the stream, so bytes still waiting there when the peer ends or close is
        // called are not read.
        if (fds[1].revents != 0 || (m_watch_fd >= 0 && fds[2].revents != 0)) {
            break;
        }
        // A hang-up or error sets revents as well and goes on to the read, whose result then ends
        // the loop.
        if (fds[0].revents == 0) {
            continue;
        }
        const ssize_t n = ::read(m_read_fd, chunk.data(), chunk.size());
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        guarded("taking in what Chromium sent", [&] {
            splitter.append(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
        });
    }
    // Each way out of the loop leads here, so commands do not stay pending without a reader to
    // expire them.
    fail_all();
}

void DevToolsConnection::handle_message(std::string_view text) {
    ParsedMessage parsed = parse_message(text);
    if (!parsed.error.empty()) {
        refuse(text, parsed.error);
        return;
    }
    const nlohmann::json& message = parsed.value;
    if (!message.is_object()) {
        refuse(text, "not an object");
        return;
    }
    const auto id = message.find("id");
    // An id alone makes a message a reply, even beside a method; one with an unusable id is
    // refused and not taken for an event.
    if (id != message.end()) {
        if (const std::optional<int> command = command_id(*id)) {
            handle_reply(*command, message);
        } else {
            refuse(text, "its id is not a command id");
        }
        return;
    }
    const auto method = message.find("method");
    const auto params = message.find("params");
    const auto session = message.find("sessionId");
    // The types are checked before any value is taken out, so the handler can rely on them.
    // Missing params reach it as an empty object, a missing session as an empty string.
    if (method == message.end() || !method->is_string()) {
        refuse(text, "neither a reply nor an event");
    } else if (params != message.end() && !params->is_object()) {
        refuse(text, "event " + printable(method->get<std::string>()) + " has params that are not an object");
    } else if (session != message.end() && !session->is_string()) {
        refuse(text, "event " + printable(method->get<std::string>()) + " has a session id that is not a string");
    } else if (m_on_event) {
        const std::string name = method->get<std::string>();
        guarded("the handler of event " + printable(name), [&] {
            m_on_event(name, params != message.end() ? *params : nlohmann::json::object(),
                       session != message.end() ? session->get<std::string>() : std::string());
        });
    }
}

void DevToolsConnection::handle_reply(int id, const nlohmann::json& message) {
    // Taken out before the message is looked at, so a second reply with the same id has no effect.
    Reply reply = take_reply(id);
    if (!reply) {
        return;  // answered already (timed out), or nobody waits
    }
    CommandResult result;
    const auto error = message.find("error");
    const auto answer = message.find("result");
    if (error != message.end()) {
        // end() stands for "no text" here: an error object with the message "No node" gives that
        // text, while the error 5, or an object without a string message, gives plain "error".
        const auto text = error->is_object() ? error->find("message") : error->end();
        result.error = text != error->end() && text->is_string() ? text->get<std::string>() : "error";
    } else if (answer != message.end() && !answer->is_object()) {
        result.error = "reply whose result is not an object";
    } else {
        result.ok = true;
        // A reply with neither error nor result counts as a success with an empty object.
        result.result = answer != message.end() ? *answer : nlohmann::json::object();
    }
    guarded("the reply to command " + std::to_string(id), [&] { reply(std::move(result)); });
}

void DevToolsConnection::refuse(std::string_view text, const std::string& why) {
    // The id is sought in the raw text because there may be no parsed message: for one over the
    // size cap only the head is at hand.
    const std::optional<int> id = leading_id(text);
    report("skipped a message from Chromium: " + why);
    if (!id) {
        return;
    }
    if (Reply reply = take_reply(*id)) {
        guarded("the reply to command " + std::to_string(*id), [&] { reply(CommandResult{false, {}, why}); });
    }
}

DevToolsConnection::Reply DevToolsConnection::take_reply(int id) {
    std::lock_guard lock(m_mutex);
    const auto found = m_pending.find(id);
    if (found == m_pending.end()) {
        return {};
    }
    Reply reply = std::move(found->second.reply);
    m_pending.erase(found);
    return reply;
}

void DevToolsConnection::expire(Clock::time_point now) {
    // Handlers are collected under the lock and run after it: one that sends a new command takes
    // m_mutex again, which would deadlock if it were still held.
    std::vector<Reply> expired;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->second.deadline <= now) {
                expired.push_back(std::move(it->second.reply));
                it = m_pending.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Reply& reply : expired) {
        if (reply) {
            guarded("the reply to a command that timed out", [&] { reply(CommandResult{false, {}, "timeout"}); });
        }
    }
}

void DevToolsConnection::fail_all() {
    std::map<int, Pending> pending;
    bool first = false;
    {
        std::lock_guard lock(m_mutex);
        // The reader, a failed writer and close may all come here. Only the one that finds
        // m_closed false runs the closed handler, and the swap gives each pending command to a
        // single caller. Commands sent from now on are answered "closed" by send itself.
        first = !m_closed;
        m_closed = true;
        pending.swap(m_pending);
    }
    for (auto& [id, entry] : pending) {
        if (entry.reply) {
            guarded("the reply to command " + std::to_string(id),
                    [&] { entry.reply(CommandResult{false, {}, "closed"}); });
        }
    }
    // Comes last, so this caller has answered the commands it took before the closed handler runs.
    if (first && m_on_closed) {
        guarded("the closed handler", [&] { m_on_closed(); });
    }
}

}  // namespace cef_runtime::chromium
