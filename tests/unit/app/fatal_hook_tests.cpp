#include <gtest/gtest.h>

#include <cstdio>

#include "app/fatal_hook.h"
#include "base/fatal.h"
#include "logging/logging.h"
#include "tests/support/temp_dir.h"

namespace crv::app {
namespace {

TEST(FatalHookDeathTest, ReportsOnStandardErrorAndChainsToThePreviousHook) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            set_fatal_hook([](std::string_view) { std::fputs("previous hook ran\n", stderr); });
            install_fatal_hook();
            fatal("invariant broken");
        },
        "PANIC: invariant broken\n(.|\n)*previous hook ran");
}

// The PANIC line comes last, behind a long queue the file writer has not
// caught up with; the process aborts right after the hook.
[[noreturn]] void log_a_lot_then_fail(const std::string& log) {
    std::freopen("/dev/null", "w", stderr);  // the console output is not the point here
    install_fatal_hook();
    logging::init_logging(log, "info");
    for (int i = 0; i < 50'000; ++i) {
        CRV_INFO("Main", "line {} before the end", i);
    }
    fatal("invariant broken");
}

TEST(FatalHookDeathTest, ThePanicLineReachesTheLogFileBeforeTheProcessEnds) {
    // Forked without re-running the test, so the child writes where the
    // parent looks; nothing else runs in this process at that point.
    GTEST_FLAG_SET(death_test_style, "fast");
    testing::TempDir dir;
    const std::string log = dir.file("velinor-desktop.log");
    EXPECT_DEATH(log_a_lot_then_fail(log), "");
    const std::string written = dir.read("velinor-desktop.log").value_or("");
    EXPECT_NE(written.find("line 49999 before the end\n"), std::string::npos);
    EXPECT_NE(written.find("[panic] PANIC: invariant broken\n"), std::string::npos) << written.size();
}

}  // namespace
}  // namespace crv::app
