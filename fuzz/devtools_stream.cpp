// The engine's DevTools byte stream through the real connection: the peer
// end of a socket pair writes the input, three commands wait for replies, and
// every event goes to the engine's own decoding of page signals. Whatever
// arrives, the reader survives to see the peer hang up, every command is
// answered exactly once, and a reply to the last command written right after
// the input (in the same write) still reaches it.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>

#include "cef/src/chromium/devtools_connection.h"
#include "cef/src/chromium/page_signals.h"

namespace chromium = cef_runtime::chromium;

namespace {

void write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (written <= 0) {
            return;  // the connection already closed its end
        }
        done += static_cast<std::size_t>(written);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        std::abort();
    }
    std::promise<void> closed;
    auto connection = std::make_unique<chromium::DevToolsConnection>(
        fds[0], fds[0], -1,
        [](const std::string& method, const nlohmann::json& params, const std::string&) {
            if (method == "Runtime.bindingCalled") {
                (void)chromium::parse_signal(params);
            }
        },
        [&closed] { closed.set_value(); });

    // Ids 1 to 3, which the input's replies may name.
    std::atomic<int> answers{0};
    std::atomic<bool> last_closed{false};
    for (int i = 0; i < 3; ++i) {
        connection->send("Test.command", nlohmann::json::object(), i == 2 ? "session" : "",
                         [&answers, &last_closed, i](const chromium::CommandResult& result) {
                             ++answers;
                             if (i == 2 && result.error == "closed") {
                                 last_closed = true;
                             }
                         });
    }
    // The NUL ends whatever message the input left open.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    bytes += std::string(1, '\0') + R"({"id":3,"result":{}})" + std::string(1, '\0');
    write_all(fds[1], bytes);
    ::shutdown(fds[1], SHUT_WR);
    closed.get_future().wait();
    connection.reset();
    ::close(fds[1]);
    if (answers != 3 || last_closed) {
        std::abort();
    }
    return 0;
}
