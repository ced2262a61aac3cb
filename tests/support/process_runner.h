// Runs a program to completion for integration tests, with a chosen
// environment, and captures what it printed.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace crv::testing {

struct ProcessResult {
    int exit_code = -1;  // -1 when the program did not exit normally
    std::string standard_output;
    std::string standard_error;
};

using Environment = std::map<std::string, std::optional<std::string>>;

// `environment` replaces the variables it names; a nullopt value removes one.
// `on_started` runs on another thread with the child's id while it runs, e.g.
// to signal it.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const Environment& environment = {},
                          const std::function<void(pid_t)>& on_started = {});

// The processes `root` started and the ones they started in turn, parents
// before their children, as /proc shows them now.
std::vector<pid_t> descendants_of(pid_t root);
// A process's arguments, each ended by a NUL byte ("" once it is gone).
std::string command_line_of(pid_t pid);

}  // namespace crv::testing
