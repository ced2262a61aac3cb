// The Chromium browser process: started with its DevTools pipe on fds 3
// (commands in) and 4 (replies and events out), here one socket for both.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace cef_runtime::chromium {

class ChromiumProcess {
public:
    ChromiumProcess() = default;
    ~ChromiumProcess();
    ChromiumProcess(const ChromiumProcess&) = delete;
    ChromiumProcess& operator=(const ChromiumProcess&) = delete;

    // Starts `executable` with `arguments`; its standard error goes to
    // `log_path` (appended). False when it could not be started.
    bool start(const std::string& executable, const std::vector<std::string>& arguments,
               const std::string& log_path);

    // Our end of the pipe (owned by the caller once taken), and a descriptor
    // that becomes readable when the process ends (owned here).
    int take_pipe();
    int exit_watch_fd() const { return m_pidfd; }
    pid_t pid() const { return m_pid; }

    // Ends the process: a polite signal, then a kill after `grace_ms`.
    void stop(int grace_ms);

private:
    pid_t m_pid = -1;
    int m_pipe = -1;
    int m_pidfd = -1;
};

}  // namespace cef_runtime::chromium
