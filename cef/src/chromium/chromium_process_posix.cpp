/*
 * Launches a child with posix_spawn, one end of a socket pair copied onto its descriptors 3 and 4,
 * and keeps the other end together with a pidfd of the child. A caller that takes our end with
 * take_pipe must close it, as stop then no longer sees it. stop signals the child, waits, reaps it
 * and closes what is still held; the destructor runs it without any grace.
 */
#include "cef/src/chromium/chromium_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

extern char** environ;

namespace cef_runtime::chromium {

namespace {

// Above the numbers the child needs, so that its dup2 always copies (and so
// drops close-on-exec) instead of finding the descriptor already in place.
int move_high(int fd) {
    const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return high;
}

}  // namespace

ChromiumProcess::~ChromiumProcess() { stop(0); }

bool ChromiumProcess::start(const std::string& executable,
                            const std::vector<std::string>& arguments,
                            const std::string& log_path) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        return false;
    }
    const int ours = move_high(pair[0]);
    const int theirs = move_high(pair[1]);
    const int log = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const int null_in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (null_in >= 0) {
        posix_spawn_file_actions_adddup2(&actions, null_in, 0);
    }
    // A log or null device that cannot be opened does not fail the start: the child then inherits
    // our own descriptor of that number.
    if (log >= 0) {
        posix_spawn_file_actions_adddup2(&actions, log, 1);
        posix_spawn_file_actions_adddup2(&actions, log, 2);
    }
    posix_spawn_file_actions_adddup2(&actions, theirs, 3);
    posix_spawn_file_actions_adddup2(&actions, theirs, 4);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child's end must be closed here whether or not the spawn worked. While a copy stayed
    // open in this process, the child's exit would not show as end of stream on our end.
    for (int fd : {theirs, log, null_in}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    if (spawned != 0) {
        ::close(ours);
        return false;
    }
    m_pid = pid;
    m_pipe = ours;
    m_pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    return true;
}

int ChromiumProcess::take_pipe() { return std::exchange(m_pipe, -1); }

void ChromiumProcess::stop(int grace_ms) {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        bool ended = false;
        if (m_pidfd >= 0 && grace_ms > 0) {
            // A pidfd polls readable once its process has ended, so a positive count means no kill
            // is needed; a time-out (0) or a failed poll (-1) goes on to SIGKILL.
            pollfd watch{m_pidfd, POLLIN, 0};
            ended = ::poll(&watch, 1, grace_ms) > 0;
        }
        if (!ended) {
            ::kill(m_pid, SIGKILL);
        }
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        // Cleared once the child is reaped, as its number may then be reused and a second stop
        // must not signal it.
        m_pid = -1;
    }
    for (int* fd : {&m_pipe, &m_pidfd}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

}  // namespace cef_runtime::chromium
