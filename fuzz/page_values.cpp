// Script values of a real page, read over the real DevTools connection: the
// renderer side asks for the page's global object and reads, tests, writes
// and calls through it, while the peer answers each command with the next
// NUL-separated piece of the input as the command's "result". Whatever the
// answers hold, each call ends with a value or a failure the caller can
// handle, never an exception or a fault.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cef/src/chromium/devtools_connection.h"
#include "cef/src/chromium/page_values.h"
#include "fuzz/fuzz_input.h"

namespace chromium = cef_runtime::chromium;
using cef_runtime::V8Data;
using cef_runtime::V8PageObject;

namespace {

// Answers each command read from `fd` with the next answer, then hangs up.
void answer_commands(int fd, std::vector<std::string> answers) {
    std::string buffer;
    std::size_t next = 0;
    char chunk[4096];
    while (next < answers.size()) {
        const std::size_t end = buffer.find('\0');
        if (end == std::string::npos) {
            const ssize_t n = ::read(fd, chunk, sizeof(chunk));
            if (n <= 0) {
                break;
            }
            buffer.append(chunk, static_cast<std::size_t>(n));
            continue;
        }
        const nlohmann::json command = nlohmann::json::parse(buffer.substr(0, end));
        buffer.erase(0, end + 1);
        const std::string reply =
            "{\"id\":" + std::to_string(command.at("id").get<int>()) + ",\"result\":" + answers[next++] + "}";
        if (::send(fd, reply.c_str(), reply.size() + 1, MSG_NOSIGNAL) < 0) {
            break;
        }
    }
    ::shutdown(fd, SHUT_RDWR);
}

// Reads and calls through whatever the page handed over, a few levels deep.
void explore(const V8Data& value, int depth) {
    const auto* object = std::get_if<std::shared_ptr<V8PageObject>>(&value);
    if (object == nullptr || !*object || depth > 3) {
        return;
    }
    V8PageObject& page = **object;
    explore(page.get(u"velinor"), depth + 1);
    (void)page.has(u"x");
    (void)page.set(u"y", V8Data(1.5), 0);
    (void)page.function_name();
    if (const auto result = page.call(value, {V8Data(std::u16string(u"text")), value})) {
        explore(*result, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    crv::fuzz::FuzzInput input(data, size);
    std::vector<std::string> answers;
    while (!input.empty()) {
        answers.emplace_back(input.text('\0'));
    }
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        return 0;
    }
    std::thread peer(answer_commands, fds[1], std::move(answers));
    {
        auto document = std::make_shared<chromium::PageDocument>();
        document->connection = std::make_shared<chromium::DevToolsConnection>(
            fds[0], fds[0], -1, [](const std::string&, const nlohmann::json&, const std::string&) {}, [] {});
        document->session = "S";
        document->context_id = 1;
        explore(V8Data(chromium::page_global(document)), 0);
        document->connection->close();
    }
    peer.join();
    ::close(fds[1]);
    return 0;
}
