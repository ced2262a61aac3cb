// The log lines a test's process writes: logging goes to a file in a
// temporary folder, which the test reads until the line it waits for is in.
#pragma once

#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"

namespace crv::windows::testing {

class LogLines {
public:
    // Sets up the process's logging (once per process: one test per process).
    LogLines();
    // True once a line containing `text` was written (waits up to 20 s).
    bool wait_for(std::string_view text) const;
    // What was written so far.
    std::string text() const;

private:
    crv::testing::TempDir m_dir;
};

}  // namespace crv::windows::testing
