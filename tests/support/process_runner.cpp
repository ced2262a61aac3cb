/*
 * Runs a child program with both output streams captured through pipes, and looks up processes in
 * /proc. The parent starts the child, closes its own copies of the write ends, reads both pipes
 * until they end and only then reaps the child, so the exit status is collected after the last
 * output. The optional callback runs on its own thread beside the reading. The /proc helpers stand
 * apart and keep no state.
 */
#include "tests/support/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <utility>

extern char** environ;

namespace crv::testing {

namespace {

// Reads both pipes from one loop, so a child that fills one of them while the other stays silent
// can't block for good. Closes each descriptor when its stream ends.
void drain(int out_fd, int err_fd, ProcessResult& result) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&result.standard_output, &result.standard_error};
    int open_count = 2;
    char buffer[4096];
    while (open_count > 0) {
        if (poll(fds, 2, -1) < 0) {
            return;
        }
        // Tests revents for any bit, not just POLLIN, because a closed write end may be reported
        // as POLLHUP alone.
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, so the finished stream no longer wakes the loop
                // while the other goes on.
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

}  // namespace

ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const Environment& environment, const std::function<void(pid_t)>& on_started) {
    int out_pipe[2];
    int err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        // The copies made by dup2 don't inherit O_CLOEXEC: the program keeps its standard streams,
        // while the original pipe descriptors vanish at execve.
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        const int null_input = open("/dev/null", O_RDONLY);
        dup2(null_input, STDIN_FILENO);
        for (const auto& [name, value] : environment) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execve(program.c_str(), argv.data(), environ);
        // Reached only when execve fails. _exit leaves without running the exit handlers or
        // flushing the stdio buffers copied from the parent.
        _exit(127);
    }
    // While the parent held a write end open, the pipe would never report its end and drain would
    // not return.
    close(out_pipe[1]);
    close(err_pipe[1]);
    std::thread observer;
    if (on_started) {
        observer = std::thread(on_started, child);
    }
    ProcessResult result;
    drain(out_pipe[0], err_pipe[0], result);
    // Joined before waitpid: until the child is reaped its id can't be reused, so the callback
    // can't signal an unrelated process.
    if (observer.joinable()) {
        observer.join();
    }
    int status = 0;
    waitpid(child, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<pid_t> descendants_of(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> processes;  // (pid, parent)
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The command name in parentheses may hold anything; the state and
        // the parent follow it.
        std::istringstream fields(line.substr(line.rfind(')') + 1));
        char state = 0;
        pid_t parent = 0;
        // A process that ended since the listing leaves an empty line; the extraction then fails
        // and the entry is skipped.
        if (fields >> state >> parent) {
            processes.emplace_back(std::stoi(name), parent);
        }
    }
    std::vector<pid_t> found{root};
    // Breadth-first walk over a list that grows meanwhile, hence indexes and not iterators. With
    // root 10 and pairs (20, 10) and (30, 20), found becomes 10, 20, 30, and the root is dropped
    // at the end.
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (const auto& [pid, parent] : processes) {
            if (parent == found[i]) {
                found.push_back(pid);
            }
        }
    }
    found.erase(found.begin());
    return found;
}

std::string command_line_of(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace crv::testing
