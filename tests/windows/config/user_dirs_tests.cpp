/*
 * Checks where settings, logs and caches go on Windows, from the raw environment variables up to
 * finished paths. The first tests cover the joining of paths and the choice of a base folder, and
 * the last one runs the whole chain against real temporary folders. Every variable is changed
 * through ScopedEnv, so each case starts from a known state and the process gets its own values
 * back.
 */
#include "config/user_dirs.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "base/wide_text.h"
#include "config/paths.h"
#include "config/settings.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace crv::config {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

TEST(JoinPathWindows, AddsABackslashOnlyWhereNeeded) {
    struct Case {
        const char* base;
        const char* expected;
    };
    // A separator is added unless the base is empty, already ends in either kind of slash, or is a
    // bare drive. "C:" therefore gives "C:velinor-desktop", which Windows resolves against the
    // current folder of that drive.
    const Case cases[] = {
        {"C:\\Users\\u\\AppData\\Roaming", "C:\\Users\\u\\AppData\\Roaming\\velinor-desktop"},
        {"C:\\Users\\u\\", "C:\\Users\\u\\velinor-desktop"},
        {"C:/Users/u/", "C:/Users/u/velinor-desktop"},
        {"C:", "C:velinor-desktop"},
        {"d:", "d:velinor-desktop"},
        {"C:\\", "C:\\velinor-desktop"},
        {"", "velinor-desktop"},
        {"\\\\server\\share", "\\\\server\\share\\velinor-desktop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(user_dirs::join_path(c.base, "velinor-desktop"), c.expected);
    }
}

TEST(UserDirsWindows, BasesFollowAppDataAndLocalAppData) {
    struct Case {
        const char* name;
        std::optional<std::string> appdata, localappdata;
        std::string config, log, cache;
    };
    // The settings follow APPDATA, then "C:". The log and the cache try LOCALAPPDATA first, then
    // APPDATA, then "C:".
    const Case cases[] = {
        {"both set", "C:\\R", "C:\\L", "C:\\R", "C:\\L", "C:\\L"},
        {"no LOCALAPPDATA", "C:\\R", std::nullopt, "C:\\R", "C:\\R", "C:\\R"},
        {"neither", std::nullopt, std::nullopt, "C:", "C:", "C:"},
        {"only LOCALAPPDATA", std::nullopt, "C:\\L", "C:", "C:\\L", "C:\\L"},
        // An empty variable is set for the settings and the log, while the
        // browser cache passes over it.
        {"empty LOCALAPPDATA", "C:\\R", "", "C:\\R", "", "C:\\R"},
        {"both empty", "", "", "", "", "C:"},
        {"non-ASCII", "C:\\Users\\Zoë\\AppData\\Roaming", std::nullopt, "C:\\Users\\Zoë\\AppData\\Roaming",
         "C:\\Users\\Zoë\\AppData\\Roaming", "C:\\Users\\Zoë\\AppData\\Roaming"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No value removes the variable, while an empty string sets it empty. Both are restored at
        // the end of each pass, so no case leaks into the next.
        ScopedEnv appdata("APPDATA", c.appdata);
        ScopedEnv localappdata("LOCALAPPDATA", c.localappdata);
        EXPECT_EQ(user_dirs::config_base(), c.config);
        EXPECT_EQ(user_dirs::log_base(), c.log);
        EXPECT_EQ(user_dirs::cache_base(), c.cache);
    }
}

TEST(UserDirsWindows, DeviceNameDefaultIsTheComputerNameCutTo64Bytes) {
    {
        ScopedEnv name("COMPUTERNAME", "LIVINGROOM-PC");
        EXPECT_EQ(user_dirs::host_name(), "LIVINGROOM-PC");
        EXPECT_EQ(default_device_name(), "LIVINGROOM-PC");
    }
    {
        // 70 bytes go in and the first 64 come out.
        ScopedEnv name("COMPUTERNAME", std::string(70, 'N'));
        EXPECT_EQ(default_device_name(), std::string(64, 'N'));
    }
    {
        ScopedEnv name("COMPUTERNAME", std::nullopt);
        EXPECT_EQ(default_device_name(), "");
    }
}

// The real folders, made below a temporary APPDATA and LOCALAPPDATA.
TEST(PathsWindows, FoldersLiveBelowTheUserBasesAndTheLogFolderIsCreated) {
    // Declared before the variables, so that these are restored before the folders are deleted.
    TempDir roaming;
    TempDir local;
    ScopedEnv appdata("APPDATA", roaming.path());
    ScopedEnv localappdata("LOCALAPPDATA", local.path());
    EXPECT_EQ(config_dir(), roaming.file("velinor-desktop"));
    EXPECT_EQ(settings_file(), roaming.file("velinor-desktop\\settings.json"));
    EXPECT_EQ(instance_file(), roaming.file("velinor-desktop\\instance.json"));
    EXPECT_EQ(default_cache_dir(), local.file("velinor-desktop"));
    // This must stay ahead of mpv_home_dir() below, which does create a folder under roaming.
    EXPECT_TRUE(roaming.entries().empty());  // asking for paths creates nothing

    EXPECT_EQ(default_log_file(), local.file("velinor-desktop\\Logs\\velinor-desktop.log"));
    const DWORD attributes = GetFileAttributesW(to_wide(local.file("velinor-desktop\\Logs")).c_str());
    // The invalid value has every bit set, so the directory check alone would also pass for a
    // missing folder.
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);

    EXPECT_EQ(mpv_home_dir(), roaming.file("velinor-desktop\\mpv"));
    // The temporary folder started empty, so the call above must have made this one.
    EXPECT_NE(GetFileAttributesW(to_wide(roaming.file("velinor-desktop\\mpv")).c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace crv::config
