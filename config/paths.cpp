/*
 * Works out the per-user file locations from two optional overrides and the base directories of
 * the user. The setters store an override under a mutex, and paths are computed afresh at each
 * call, so a later override changes only the results of later calls. The configuration override
 * moves the settings file, the identity file and the player's home together, but not the log file.
 */
#include "config/paths.h"

#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>

#include "config/user_dirs.h"

namespace crv::config {

namespace {

constexpr std::string_view kAppDirName = "velinor-desktop";

struct PathsRecord {
    std::optional<std::string> config_dir_override;
    std::optional<std::string> cache_dir_override;
};

std::mutex g_paths_mutex;  // guards g_paths
PathsRecord g_paths;

// Returns a copy, so callers can use the strings after the lock is released, even if a setter
// replaces them meanwhile.
PathsRecord snapshot() {
    std::lock_guard lock(g_paths_mutex);
    return g_paths;
}

// Paths are UTF-8 inside the program; the filesystem library must be told so
// to convert correctly where the native encoding differs.
void create_directories_ignoring_errors(const std::string& directory) {
    const std::u8string utf8(directory.begin(), directory.end());
    std::error_code ignored;
    // This overload reports filesystem errors through its argument instead of throwing; a
    // directory that already exists is not an error.
    std::filesystem::create_directories(std::filesystem::path(utf8), ignored);
}

std::string default_config_dir() {
    return user_dirs::join_path(user_dirs::config_base(), kAppDirName);
}

}  // namespace

void set_config_dir_override(std::string directory) {
    std::lock_guard lock(g_paths_mutex);
    g_paths.config_dir_override = std::move(directory);
}

void set_cache_dir_override(std::string directory) {
    std::lock_guard lock(g_paths_mutex);
    g_paths.cache_dir_override = std::move(directory);
}

std::string config_dir() {
    if (auto override_dir = snapshot().config_dir_override) {
        return *override_dir;
    }
    return default_config_dir();
}

void create_config_dir() { create_directories_ignoring_errors(config_dir()); }

std::string settings_file() {
    return user_dirs::join_path(config_dir(), "settings.json");
}

std::string instance_file() {
    return user_dirs::join_path(config_dir(), "instance.json");
}

std::string mpv_home_dir() {
    std::string home = user_dirs::join_path(config_dir(), "mpv");
    create_directories_ignoring_errors(home);
    return home;
}

std::string default_log_file() {
    const std::string directory =
        user_dirs::join_path(user_dirs::join_path(user_dirs::log_base(), kAppDirName), "Logs");
    create_directories_ignoring_errors(directory);
    return user_dirs::join_path(directory, "velinor-desktop.log");
}

std::optional<std::string> cache_dir_override() {
    return snapshot().cache_dir_override;
}

// Does not look at the override: a caller that wants it to count must ask cache_dir_override
// first.
std::string default_cache_dir() {
    return user_dirs::join_path(user_dirs::cache_base(), kAppDirName);
}

}  // namespace crv::config
