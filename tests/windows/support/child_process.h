// Starting a helper executable that was built next to the test and waiting
// for it, for tests whose other side must be another process.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace crv::testing {

// The full path of `file_name` in the folder of the running executable.
std::string beside_this_executable(const std::string& file_name);

// Runs the program with the arguments (quoted for the command line) and
// returns its exit code; nothing when it cannot start or does not end within
// the time limit (it is then terminated).
std::optional<unsigned long> run_child(const std::string& program, const std::vector<std::string>& arguments,
                                       unsigned long time_limit_ms = 60'000);

}  // namespace crv::testing
