// The configuration directory cannot take the program's writes: mounted
// read-only, or full. The program runs as usual, ends in order on SIGTERM and
// leaves settings.json exactly as it found it.
//
// The directory is a small tmpfs of the test's own, mounted in a mount
// namespace of the test process, so nothing outlives the test even when it
// dies; mounting needs root, as the test command has here and on CI.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/integration/faults/fault_fixture.h"

namespace crv {
namespace {

using testing::ProcessResult;

enum class Storage {
    ReadOnly,
    Full
};

class SettingsStorage : public FaultTest, public ::testing::WithParamInterface<Storage> {
protected:
    static void SetUpTestSuite() {
        // Before any thread exists; where it fails the mounts are undone by TearDown.
        if (unshare(CLONE_NEWNS) == 0) {
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        }
        FaultTest::SetUpTestSuite();
    }

    void SetUp() override {
        FaultTest::SetUp();
        fs::create_directories(config_dir());
        if (mount("tmpfs", config_dir().c_str(), "tmpfs", 0, "size=64k") != 0) {
            GTEST_SKIP() << "cannot mount a small tmpfs (needs root): " << std::strerror(errno);
        }
        m_mounted = true;
        configure_player(config_dir(), kPlayerOptions);
        m_settings = save_settings(m_server);
        if (GetParam() == Storage::ReadOnly) {
            ASSERT_EQ(mount(nullptr, config_dir().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
                << std::strerror(errno);
        } else {
            fill(config_dir() / "filler");
        }
    }

    void TearDown() override {
        if (m_mounted) {
            umount2(config_dir().c_str(), MNT_DETACH);
        }
        FaultTest::TearDown();
    }

    // Writes to `path` until the file system refuses more.
    static void fill(const fs::path& path) {
        std::ofstream file(path, std::ios::binary);
        const std::string block(4096, 'x');
        while (file.write(block.data(), block.size()) && file.flush()) {
        }
    }

    const std::string m_server = "http://127.0.0.1:9/";
    std::string m_settings;
    bool m_mounted = false;
};

TEST_P(SettingsStorage, TheProgramRunsAndLeavesSettingsAsTheyWere) {
    const ProcessResult result = run({}, [&](pid_t child) {
        if (!wait_for_log(kRunning)) {
            ADD_FAILURE() << "the program never reached its main loop\n"
                          << log();
            kill(child, SIGKILL);
            return;
        }
        EXPECT_TRUE(still_running(child));
        kill(child, SIGTERM);
    });
    EXPECT_EQ(result.exit_code, 0) << result.standard_error << "\n"
                                   << log();
    EXPECT_NE(log().find("[FLOW] run_main_loop returned — browsers drained, running teardown"), std::string::npos)
        << log();
    EXPECT_EQ(read_file(settings_file()), m_settings);
}

INSTANTIATE_TEST_SUITE_P(ConfigDirectory, SettingsStorage, ::testing::Values(Storage::ReadOnly, Storage::Full),
                         [](const ::testing::TestParamInfo<Storage>& case_info) {
                             return std::string(case_info.param == Storage::ReadOnly ? "ReadOnly" : "Full");
                         });

}  // namespace
}  // namespace crv
