#include <gtest/gtest.h>

#include "app/fatal_hook.h"
#include "base/fatal.h"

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

}  // namespace
}  // namespace crv::app
