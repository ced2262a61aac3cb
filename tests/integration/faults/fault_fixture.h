// The whole program under Xvfb with something from outside going wrong: the
// program must end up still serving or end in order saying why, never hang,
// die by a signal or lose its settings.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/integration/app/program_fixture.h"
#include "tests/support/http_test_server.h"

namespace crv {

// No sound card here; libmpv's software renderer works under Xvfb.
inline constexpr const char* kPlayerOptions = "vo=gpu\ngpu-sw=yes\nao=null\n";
inline constexpr const char* kRunning = "[FLOW] Running — about to enter run_main_loop";

// True while `child` has not ended (it is not reaped: the runner does that).
bool still_running(pid_t child);
// Waits until `child` ended; false when it still runs after `limit`.
bool ended_within(pid_t child, std::chrono::milliseconds limit);

class FaultTest : public ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;

    fs::path settings_file() const { return config_dir() / "settings.json"; }
    std::string log() const { return read_file(log_file()); }
    // Writes a settings.json naming `server_url` and returns its text.
    std::string save_settings(const std::string& server_url) const;
    // The settings file is JSON and still names the server it named before.
    ::testing::AssertionResult settings_kept(const std::string& server_url) const;
};

// The program with Debian's Chromium showing `page`, served as the saved
// server's "/" by a real HTTP server on 127.0.0.1.
class ChromiumPageTest : public FaultTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void serve(const std::string& page);

    std::unique_ptr<test::HttpTestServer> m_server;
};

}  // namespace crv
