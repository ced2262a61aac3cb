// A helper program run in the background for the length of a test (a bus
// daemon, a media server): its standard output comes back through a pipe so
// the test can wait for the line that says it is ready. The object stops the
// program with SIGTERM and reaps it when it goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace crv::testing {

class BackgroundProcess {
public:
    // Starts `arguments[0]`, looked up on PATH, with standard input from
    // /dev/null and standard error written to `error_log` (inherited when
    // none is given).
    explicit BackgroundProcess(const std::vector<std::string>& arguments,
                               const std::optional<std::filesystem::path>& error_log = std::nullopt);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    bool started() const { return m_pid > 0; }

    // Reads output lines until `wanted` accepts one, the output ends or
    // `limit` passes; the accepted line, without its newline. The pipe is
    // closed afterwards: later output is dropped.
    std::optional<std::string> wait_for_line(const std::function<bool(const std::string&)>& wanted,
                                             std::chrono::milliseconds limit);

private:
    pid_t m_pid = -1;
    int m_output = -1;  // read end of the standard output pipe
};

}  // namespace crv::testing
