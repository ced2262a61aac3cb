// Runs a program to completion for integration tests, with a chosen
// environment, and captures what it printed.
#pragma once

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

// `environment` replaces the variables it names; a nullopt value removes one.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const std::map<std::string, std::optional<std::string>>& environment = {});

}  // namespace crv::testing
