// Chromium killed while the saved server's page is shown: every browser
// closes, and the program ends in order with a failure exit saying why, its
// settings whole.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/integration/faults/fault_fixture.h"

namespace crv {
namespace {

using namespace std::chrono_literals;
using testing::ProcessResult;

constexpr const char* kPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Shown</title></head><body><script>
console.log('[Fault] page shown');
</script></body></html>
)";

// The browser process the program started: a Chromium without a --type=.
pid_t chromium_browser_of(pid_t program) {
    for (pid_t pid : testing::descendants_of(program)) {
        const std::string arguments = testing::command_line_of(pid);
        if (arguments.find("chromium") != std::string::npos && arguments.find("--type=") == std::string::npos) {
            return pid;
        }
    }
    return -1;
}

class ChromiumKilled : public ChromiumPageTest {};

TEST_F(ChromiumKilled, TheProgramEndsInOrderWithItsSettingsWhole) {
    serve(kPage);
    const std::string server = m_server->url("/");
    bool ended = false;
    const ProcessResult result = run({}, [&](pid_t child) {
        if (!wait_until([&] { return log().find("[Fault] page shown") != std::string::npos; })) {
            ADD_FAILURE() << "the page never showed\n"
                          << log();
            kill(child, SIGKILL);
            return;
        }
        const pid_t browser = chromium_browser_of(child);
        ASSERT_GT(browser, 0) << "no Chromium among the program's processes";
        kill(browser, SIGKILL);
        ended = ended_within(child, 60s);
        if (!ended) {
            kill(child, SIGKILL);
        }
    });
    EXPECT_TRUE(ended) << "the program still ran a minute after Chromium was killed\n"
                       << log();
    // The main browser closing by itself is a failed run, not a crash.
    EXPECT_EQ(result.exit_code, 1) << result.standard_error;
    EXPECT_NE(result.standard_error.find("[cef] Chromium ended unexpectedly; every browser closes"),
              std::string::npos)
        << result.standard_error;
    EXPECT_NE(log().find("[FLOW] run_main_loop returned — browsers drained, running teardown"), std::string::npos)
        << log();
    EXPECT_TRUE(settings_kept(server));
}

}  // namespace
}  // namespace crv
