// A real libmpv player booted with the program's options, the coordinator
// and the event thread running, and every hook recorded.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "mpv/boot.h"

namespace crv::mpv::testing {

class Calls {
public:
    void add(std::string call);
    std::vector<std::string> all() const;
    bool contains(const std::string& call) const;
    // Index of the first call at or after `from` that starts with `prefix`, or -1.
    int find(const std::string& prefix, int from = 0) const;

private:
    mutable std::mutex m_mutex;  // guards m_calls
    std::vector<std::string> m_calls;
};

// Sets up logging once per binary, into a file that tests can read.
void init_test_logging();
// True once the log file holds a line containing `text` (waits for the writer).
bool log_contains(const std::string& text);

class PlayerTest : public ::testing::Test {
protected:
    // Video and audio go nowhere; `extra_conf` adds mpv.conf lines.
    void boot(BootParams params = {}, const std::string& extra_conf = "");
    void TearDown() override;
    void drain_initial_reports(platform_abi::DisplayServerKind window_kind);

    // The page texts seen so far.
    std::vector<std::string> page() const;
    std::string property(const char* name) const;
    bool property_becomes(const char* name, const std::string& value) const;

    Calls page_calls;
    Calls hook_calls;
};

}  // namespace crv::mpv::testing
