/*
 * Checks where configuration, log and cache files are placed, from joining two path parts, through
 * the per-user base directories, to the process-wide overrides. Environment variables are changed
 * through ScopedEnv and real directories come from TempDir. The order of the tests matters,
 * because an override set in one test is still in force in the next.
 */
#include "config/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "config/user_dirs.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace crv::config {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// An empty base gives the bare name; adding a separator there would turn a relative path into one
// below the root.
TEST(JoinPath, AddsOneSeparatorOnlyWhereNeeded) {
    EXPECT_EQ(user_dirs::join_path("/a/b", "c"), "/a/b/c");
    EXPECT_EQ(user_dirs::join_path("/a/b/", "c"), "/a/b/c");
    EXPECT_EQ(user_dirs::join_path("/", "c"), "/c");
    EXPECT_EQ(user_dirs::join_path("", "c"), "c");
    EXPECT_EQ(user_dirs::join_path("rel", "c"), "rel/c");
}

// A variable counts only when it holds an absolute path. With XDG_STATE_HOME set to "state",
// log_base() falls back to /home/u/.local/state.
TEST(UserDirs, BasesFollowTheXdgVariablesElseHome) {
    struct Case {
        const char* name;
        // nullopt leaves the variable unset, while "" sets it to an empty text.
        std::optional<std::string> config_home, state_home, cache_home, home;
        std::string config, log, cache;
    };
    // The third row also ends HOME with a slash, which must not show up doubled in the results.
    const Case cases[] = {
        {"variables set", "/x/conf", "/x/state", "/x/cache", "/home/u", "/x/conf", "/x/state", "/x/cache"},
        {"variables unset", std::nullopt, std::nullopt, std::nullopt, "/home/u", "/home/u/.config",
         "/home/u/.local/state", "/home/u/.cache"},
        {"empty variables count as unset", "", "", "", "/home/u/", "/home/u/.config", "/home/u/.local/state",
         "/home/u/.cache"},
        {"relative variables are ignored", "conf", "state", "cache", "/home/u", "/home/u/.config",
         "/home/u/.local/state", "/home/u/.cache"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bases have to follow the environment on each call; a result cached from the first
        // row would fail the later ones.
        ScopedEnv config_home("XDG_CONFIG_HOME", c.config_home);
        ScopedEnv state_home("XDG_STATE_HOME", c.state_home);
        ScopedEnv cache_home("XDG_CACHE_HOME", c.cache_home);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(user_dirs::config_base(), c.config);
        EXPECT_EQ(user_dirs::log_base(), c.log);
        EXPECT_EQ(user_dirs::cache_base(), c.cache);
    }
}

// Without HOME the account database still gives an absolute home.
TEST(UserDirs, WithoutHomeFallsBackToTheAccountsHome) {
    // XDG_CONFIG_HOME has to be unset too, as it would win over any home directory. The account's
    // home differs between machines, so only the start and end of the path are checked.
    ScopedEnv config_home("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv home("HOME", std::nullopt);
    const std::string base = user_dirs::config_base();
    EXPECT_EQ(base.front(), '/');
    EXPECT_TRUE(base.ends_with("/.config")) << base;
}

TEST(UserDirs, HostNameIsTheSystemsName) {
    // Zero-filled and passed one byte short, so the name is terminated even if gethostname cuts it
    // without adding a NUL.
    char expected[256] = {};
    ASSERT_EQ(::gethostname(expected, sizeof expected - 1), 0);
    EXPECT_EQ(user_dirs::host_name(), expected);
}

// Must run before any test of this file sets an override: the overrides are
// process-wide and cannot be taken back.
TEST(Paths, WithoutOverridesTheConfigDirIsBelowTheUserBase) {
    TempDir dir;
    ScopedEnv config_home("XDG_CONFIG_HOME", dir.path());
    EXPECT_EQ(config_dir(), dir.file("velinor-desktop"));
    EXPECT_EQ(settings_file(), dir.file("velinor-desktop/settings.json"));
    EXPECT_EQ(cache_dir_override(), std::nullopt);
    EXPECT_TRUE(dir.entries().empty());  // asking for paths creates nothing
}

// Asking for the log file creates its directory, while asking for the cache directory only names
// it.
TEST(Paths, DefaultLogFileAndCacheDirLiveBelowTheUserBases) {
    TempDir dir;
    ScopedEnv state_home("XDG_STATE_HOME", dir.file("state"));
    ScopedEnv cache_home("XDG_CACHE_HOME", dir.file("cache"));
    const std::string logs = dir.file("state/velinor-desktop/Logs");
    EXPECT_EQ(default_log_file(), logs + "/velinor-desktop.log");
    EXPECT_TRUE(std::filesystem::is_directory(logs));
    EXPECT_EQ(default_cache_dir(), dir.file("cache/velinor-desktop"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("cache")));
}

TEST(Paths, DirectoriesThatCannotBeCreatedAreIgnored) {
    TempDir dir;
    // A plain file in the middle of the path makes creating directories below it fail; the path is
    // still returned.
    dir.write("blocker", "a file where a directory should be");
    ScopedEnv state_home("XDG_STATE_HOME", dir.file("blocker"));
    EXPECT_EQ(default_log_file(), dir.file("blocker/velinor-desktop/Logs/velinor-desktop.log"));
    // Stays in force after this test, until another call replaces it.
    set_config_dir_override(dir.file("blocker/config"));
    EXPECT_EQ(mpv_home_dir(), dir.file("blocker/config/mpv"));
}

TEST(Paths, OverridesReplaceTheDefaults) {
    TempDir dir;
    ScopedEnv config_home("XDG_CONFIG_HOME", dir.file("xdg"));
    // A later call replaces an earlier override, so the one left by the previous test does no harm
    // here.
    set_config_dir_override(dir.file("deep/conf"));
    set_cache_dir_override(dir.file("cache-here"));
    EXPECT_EQ(config_dir(), dir.file("deep/conf"));
    EXPECT_EQ(settings_file(), dir.file("deep/conf/settings.json"));
    EXPECT_EQ(instance_file(), dir.file("deep/conf/instance.json"));
    EXPECT_EQ(cache_dir_override(), dir.file("cache-here"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("deep")));  // config_dir() creates nothing

    // Creates the directory along with its missing parents, so the check that "deep" does not
    // exist has to come before this call.
    EXPECT_EQ(mpv_home_dir(), dir.file("deep/conf/mpv"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("deep/conf/mpv")));
}

}  // namespace
}  // namespace crv::config
