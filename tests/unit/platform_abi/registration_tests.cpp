#include <gtest/gtest.h>

#include "platform_abi/browser_bridge.h"
#include "platform_abi/platform.h"
#include "tests/support/fake_platform.h"

namespace crv::platform_abi {
namespace {

// Each death test runs in a fresh child process, where nothing is installed yet.
TEST(PlatformRegistrationDeathTest, GetBeforeInstallIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(get(), "crv_platform_abi::get\\(\\) called before install\\(\\)");
}

TEST(PlatformRegistrationDeathTest, SecondInstallIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            install(PlatformTable{});
            install(PlatformTable{});
        },
        "install\\(\\) called twice");
}

TEST(PlatformRegistrationDeathTest, SecondBridgeIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            install_browser_bridge(BrowserBridge{});
            install_browser_bridge(BrowserBridge{});
        },
        "install_browser_bridge called twice");
}

// Answers the fake gives only after the test changed them: they can come
// back through get() only if get() reaches the table that was installed.
TEST(PlatformRegistration, InstalledTableAnswers) {
    testing::FakePlatform& fake = testing::FakePlatform::reset();
    EXPECT_TRUE(installed());
    EXPECT_EQ(browser_bridge(), nullptr);  // platform input before the run finds no bridge
    testing::FakePlatformAnswers answers;
    answers.display_server_kind = kDisplayServerWayland;
    answers.signal_existing_instance = true;
    fake.set_answers(answers);
    EXPECT_EQ(get().display_server_kind(), kDisplayServerWayland);
    EXPECT_TRUE(get().signal_existing_instance("abc"));
    EXPECT_EQ(fake.calls().back(), "signal_existing_instance(abc)");
}

int g_refreshes = 0;

TEST(PlatformRegistration, DecorationHookKeepsTheFirstRegistration) {
    request_decoration_refresh();  // nothing registered: no effect, no error
    register_decoration_refresh_hook([] { ++g_refreshes; });
    register_decoration_refresh_hook([] { g_refreshes += 100; });
    request_decoration_refresh();
    EXPECT_EQ(g_refreshes, 1);
}

}  // namespace
}  // namespace crv::platform_abi
