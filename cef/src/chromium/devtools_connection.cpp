#include "cef/src/chromium/devtools_connection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <future>
#include <utility>
#include <vector>

namespace cef_runtime::chromium {

namespace {

using Clock = std::chrono::steady_clock;

// A peer that stops reading must not hold a writer for ever.
constexpr timeval kSendTimeout{5, 0};
// The reader wakes at least this often to expire commands.
constexpr int kMaxPollMs = 1000;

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
    m_reader = crv::WorkerThread("cef-devtools", [this] { read_loop(); });
}

DevToolsConnection::~DevToolsConnection() {
    close();
    ::close(m_read_fd);
    if (m_write_fd != m_read_fd) {
        ::close(m_write_fd);
    }
}

void DevToolsConnection::close() {
    if (m_stop_pipe[1] >= 0) {
        const char stop = 's';
        [[maybe_unused]] const ssize_t written = ::write(m_stop_pipe[1], &stop, 1);
    }
    if (m_reader.joinable()) {
        m_reader.join();
    }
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
    int id = 0;
    {
        std::lock_guard lock(m_mutex);
        if (!m_closed) {
            id = m_next_id++;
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
    std::string bytes = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    bytes.push_back('\0');
    if (!write_all(bytes)) {
        // The reader sees the broken stream too; answering here keeps the
        // caller from waiting for the time-out.
        fail_all();
    }
}

CommandResult DevToolsConnection::call(const std::string& method, nlohmann::json params,
                                       const std::string& session,
                                       std::chrono::milliseconds timeout) {
    auto done = std::make_shared<std::promise<CommandResult>>();
    auto result = done->get_future();
    send(method, std::move(params), session,
         [done](CommandResult answer) { done->set_value(std::move(answer)); }, timeout);
    return result.get();
}

bool DevToolsConnection::write_all(const std::string& bytes) {
    std::lock_guard lock(m_write_mutex);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(m_write_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK) {
            n = ::write(m_write_fd, bytes.data() + sent, bytes.size() - sent);
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void DevToolsConnection::read_loop() {
    std::string buffer;
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        int wait_ms = kMaxPollMs;
        {
            std::lock_guard lock(m_mutex);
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
        expire(Clock::now());
        if (count <= 0) {
            continue;
        }
        if (fds[1].revents != 0 || (m_watch_fd >= 0 && fds[2].revents != 0)) {
            break;
        }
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
        buffer.append(chunk.data(), static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t end = buffer.find('\0'); end != std::string::npos;
             end = buffer.find('\0', start)) {
            handle_message(buffer.substr(start, end - start));
            start = end + 1;
        }
        buffer.erase(0, start);
    }
    fail_all();
}

void DevToolsConnection::handle_message(const std::string& text) {
    const nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
    if (!message.is_object()) {
        return;  // not a protocol message: nothing to answer
    }
    const auto id = message.find("id");
    if (id != message.end() && id->is_number_integer()) {
        Reply reply;
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_pending.find(id->get<int>());
            if (found == m_pending.end()) {
                return;  // answered already (timed out)
            }
            reply = std::move(found->second.reply);
            m_pending.erase(found);
        }
        if (!reply) {
            return;
        }
        const auto error = message.find("error");
        if (error != message.end()) {
            std::string text_of_error = error->is_object() ? error->value("message", "error") : "error";
            reply(CommandResult{false, {}, std::move(text_of_error)});
        } else {
            reply(CommandResult{true, message.value("result", nlohmann::json::object()), {}});
        }
        return;
    }
    const auto method = message.find("method");
    if (method != message.end() && method->is_string() && m_on_event) {
        m_on_event(method->get<std::string>(), message.value("params", nlohmann::json::object()),
                   message.value("sessionId", std::string()));
    }
}

void DevToolsConnection::expire(Clock::time_point now) {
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
            reply(CommandResult{false, {}, "timeout"});
        }
    }
}

void DevToolsConnection::fail_all() {
    std::map<int, Pending> pending;
    bool first = false;
    {
        std::lock_guard lock(m_mutex);
        first = !m_closed;
        m_closed = true;
        pending.swap(m_pending);
    }
    for (auto& entry : pending) {
        if (entry.second.reply) {
            entry.second.reply(CommandResult{false, {}, "closed"});
        }
    }
    if (first && m_on_closed) {
        m_on_closed();
    }
}

}  // namespace cef_runtime::chromium
