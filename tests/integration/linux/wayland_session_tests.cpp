// The whole program in a Wayland session. With XWayland (DISPLAY set too)
// the player's window must open through X, where the platform finds it: a
// Wayland display of the test's own, which accepts connections and never
// answers, would hold a player that tried it for good. Without any X
// display start-up ends at once, saying why.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "tests/integration/app/program_fixture.h"

namespace crv {
namespace {

using testing::ProcessResult;

class WaylandSession : public ProgramTest {
protected:
    ProcessResult run_with(const testing::Environment& extra, const std::function<void(pid_t)>& on_started = {}) {
        testing::Environment variables = environment();
        for (const auto& [name, value] : extra) {
            variables[name] = value;
        }
        return testing::run_process(VELINOR_DESKTOP_PATH, {}, variables, on_started);
    }
};

// A listening socket that never answers: the Wayland display of a
// compositor that is not there.
class SilentDisplay {
public:
    explicit SilentDisplay(const fs::path& path) {
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        m_listening = bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && listen(m_fd, 8) == 0;
    }
    ~SilentDisplay() { close(m_fd); }

    bool listening() const { return m_listening; }
    bool someone_connected() const {
        pollfd pending{m_fd, POLLIN, 0};
        return poll(&pending, 1, 0) > 0;
    }

private:
    int m_fd = -1;
    bool m_listening = false;
};

TEST_F(WaylandSession, WithXWaylandThePlayerOpensItsWindowThroughX) {
    configure_player(config_dir(), "vo=gpu\ngpu-sw=yes\nao=null\n");
    const SilentDisplay wayland(m_root / "runtime" / "wayland-test");
    ASSERT_TRUE(wayland.listening());
    bool running = false;
    const ProcessResult result = run_with({{"WAYLAND_DISPLAY", "wayland-test"}}, [&](pid_t child) {
        running = wait_for_log("[FLOW] Running — about to enter run_main_loop");
        kill(child, running ? SIGTERM : SIGKILL);
    });
    EXPECT_TRUE(running) << read_file(log_file());
    EXPECT_FALSE(wayland.someone_connected()) << "the player went to the Wayland display";
    EXPECT_EQ(result.exit_code, 0) << result.standard_error;
    EXPECT_NE(read_file(log_file()).find("the player's window opens through XWayland"), std::string::npos);
}

TEST_F(WaylandSession, WithoutAnXDisplayStartUpFailsAndSaysWhy) {
    configure_player(config_dir(), "vo=gpu\ngpu-sw=yes\nao=null\n");
    bool ended = false;
    const ProcessResult result =
        run_with({{"WAYLAND_DISPLAY", "wayland-test"}, {"DISPLAY", std::nullopt}}, [&](pid_t child) {
            // Seen without reaping the child: the runner does that.
            ended = wait_until([&] {
                siginfo_t info{};
                return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                       info.si_pid == child;
            });
            if (!ended) {
                kill(child, SIGKILL);
            }
        });
    EXPECT_TRUE(ended) << "start-up kept waiting for a window";
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.standard_error.find("This Wayland session has no X display (DISPLAY is not set)"),
              std::string::npos)
        << result.standard_error;
}

}  // namespace
}  // namespace crv
