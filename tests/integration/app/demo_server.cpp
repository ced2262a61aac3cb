#include "tests/integration/app/demo_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace crv::testing {

namespace {

constexpr std::string_view kListening = "Demo server listening on ";

}  // namespace

DemoServer::DemoServer(const std::filesystem::path& cache, const std::filesystem::path& log) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const std::string cache_text = cache.string();
    const char* argv[] = {"python3", DEMO_SERVER_PATH, "--port", "0", "--cache", cache_text.c_str(), nullptr};
    const int spawned = posix_spawnp(&m_pid, "python3", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        m_pid = -1;
        close(out[0]);
        return;
    }
    // The first start makes the clips with ffmpeg: give it time on a busy machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    std::string line;
    char c = 0;
    pollfd readable{out[0], POLLIN, 0};
    while (std::chrono::steady_clock::now() < deadline && poll(&readable, 1, 1000) >= 0) {
        if ((readable.revents & (POLLIN | POLLHUP)) == 0) {
            continue;
        }
        if (read(out[0], &c, 1) != 1) {
            break;
        }
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line.starts_with(kListening)) {
            m_address = line.substr(kListening.size());
            // As people write a server's address: without the closing slash.
            if (m_address.ends_with('/')) {
                m_address.pop_back();
            }
            break;
        }
        line.clear();
    }
    close(out[0]);
}

DemoServer::~DemoServer() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

}  // namespace crv::testing
