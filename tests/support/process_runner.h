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

}  // namespace crv::testing
