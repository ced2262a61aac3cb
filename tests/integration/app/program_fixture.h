// The real executable under Xvfb, in a fresh set of per-user directories.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/process_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_display.h"

namespace crv {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path);

// Checks `done` every 100 ms until it holds; false once `limit` has passed.
// Generous by default: a loaded two-core machine runs Chromium, libmpv and
// the tests at once.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(60));

class ProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_display = new testing::XvfbDisplay(); }
    static void TearDownTestSuite() {
        delete s_display;
        s_display = nullptr;
    }
    void SetUp() override;

    testing::Environment environment() const;
    testing::ProcessResult run(const std::vector<std::string>& arguments,
                               const std::function<void(pid_t)>& on_started = {}) const;
    // The player reads its own configuration from its home in the
    // configuration directory: the tests choose its outputs there.
    static void configure_player(const fs::path& config, const std::string& options);
    fs::path config_dir() const { return m_root / "config" / "velinor-desktop"; }
    fs::path log_file() const {
        return m_root / "state" / "velinor-desktop" / "Logs" / "velinor-desktop.log";
    }
    bool wrote_nothing() const;
    // Waits (up to a minute) until the log file holds `text`.
    bool wait_for_log(const std::string& text) const;

    testing::TempDir m_dir;  // removed with everything the program left in it
    fs::path m_root = testing::native_path(m_dir.path());
    // The stand-in's engine: its live mode runs the whole program without a
    // browser; "chromium" draws real pages.
    std::string m_engine = "sim-live";
    static testing::XvfbDisplay* s_display;
};

}  // namespace crv
