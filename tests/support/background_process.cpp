/*
 * Spawns a child with its standard output on a pipe and keeps two pieces of state, the pid and the
 * read end. The constructor sets both or leaves both at -1. wait_for_line uses up the pipe and
 * closes it, so an object can wait for a line once; a second call returns nullopt at once. The
 * destructor ends and reaps the child whether or not the pipe was read.
 */
#include "tests/support/background_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace crv::testing {

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& arguments,
                                     const std::optional<std::filesystem::path>& error_log) {
    int out[2];
    if (arguments.empty() || pipe2(out, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (error_log) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_log->c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    }
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds its own copy of the write end, read could not report end of file
    // after the child exits.
    close(out[1]);
    if (spawned != 0) {
        m_pid = -1;
        close(out[0]);
        return;
    }
    m_output = out[0];
}

BackgroundProcess::~BackgroundProcess() {
    if (m_output >= 0) {
        close(m_output);
    }
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

std::optional<std::string> BackgroundProcess::wait_for_line(const std::function<bool(const std::string&)>& wanted,
                                                            std::chrono::milliseconds limit) {
    if (m_output < 0) {
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::optional<std::string> found;
    std::string line;
    char c = 0;
    pollfd readable{m_output, POLLIN, 0};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Reads one byte per pass and works out the time left anew, so a slow trickle of output
        // cannot stretch the limit. A last line that ends without a newline is not offered to
        // wanted.
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0 || read(m_output, &c, 1) != 1) {
            break;
        }
        if (c != '\n') {
            line += c;
            continue;
        }
        if (wanted(line)) {
            found = line;
            break;
        }
        line.clear();
    }
    close(m_output);
    m_output = -1;
    return found;
}

}  // namespace crv::testing
