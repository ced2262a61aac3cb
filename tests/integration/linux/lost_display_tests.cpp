// The whole program when its X server goes away while it runs: it ends in
// order, saying why, instead of being ended by Xlib from whichever thread
// noticed first.
#include <gtest/gtest.h>
#include <signal.h>

#include "tests/integration/app/program_fixture.h"

namespace crv {
namespace {

using testing::ProcessResult;

class LostDisplay : public ProgramTest {};

TEST_F(LostDisplay, TheProgramQuitsInOrderAndSaysWhy) {
    configure_player(config_dir(), "vo=gpu\ngpu-sw=yes\nao=null\n");
    const ProcessResult result = run({}, [this](pid_t child) {
        if (!wait_for_log("[FLOW] Running — about to enter run_main_loop")) {
            ADD_FAILURE() << "the program never reached its main loop";
            kill(child, SIGKILL);
            return;
        }
        s_display->stop();
    });
    // 1: the player could not be shut down without its display.
    EXPECT_TRUE(result.exit_code == 0 || result.exit_code == 1) << result.exit_code << "\n"
                                                                << result.standard_error;
    const std::string log = read_file(log_file());
    const std::size_t lost = log.find("[platform] Lost the connection to the X display; quitting");
    ASSERT_NE(lost, std::string::npos) << log;
    EXPECT_NE(log.find("[FLOW] run_main_loop returned — browsers drained, running teardown", lost),
              std::string::npos)
        << log;
    for (const char* disorder : {"terminate called", "XIO:", "X Error of failed request"}) {
        EXPECT_EQ(result.standard_error.find(disorder), std::string::npos) << result.standard_error;
    }
    EXPECT_TRUE(fs::exists(config_dir() / "settings.json"));
}

}  // namespace
}  // namespace crv
