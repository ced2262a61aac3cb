// Where the program keeps its per-user files: the configuration directory
// (settings, instance identity, the player's home), the log directory and the
// cache directory.
//
// The overrides are set once by start-up from the command line, before any
// path is asked for; every function may be called from any thread. All paths
// are UTF-8 text.
#pragma once

#include <optional>
#include <string>

namespace crv::config {

// Overrides from the command line. An override replaces the per-user default
// as given, even when empty.
void set_config_dir_override(std::string directory);
void set_cache_dir_override(std::string directory);

// The configuration directory: the override, else the per-user one. Not created.
std::string config_dir();

// Creates the configuration directory with its parents (a failure is
// ignored: writing its files then fails on its own).
void create_config_dir();

// "settings.json" and "instance.json" in the configuration directory.
std::string settings_file();
std::string instance_file();

// "mpv" in the configuration directory, created with its parents first (a
// failure to create it is ignored: the player then runs without a home).
std::string mpv_home_dir();

// "velinor-desktop.log" in the per-user log directory, which is created with
// its parents first (a failure is ignored; opening the log decides).
std::string default_log_file();

// The cache directory override, when one was given.
std::optional<std::string> cache_dir_override();

// The per-user cache directory used when no override was given. Not created.
std::string default_cache_dir();

}  // namespace crv::config
