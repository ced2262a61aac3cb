// The operating system's per-user places, one implementation file per
// platform. Used only by the paths record (paths.cpp) and its tests.
#pragma once

#include <string>
#include <string_view>

namespace crv::config::user_dirs {

// Joins a path and one more name with the platform's separator, adding none
// when `base` is empty or already ends in a separator.
std::string join_path(std::string_view base, std::string_view name);

// The per-user base directories the program's own folders live in. Each is
// the folder that holds the "velinor-desktop" directory, never created here.
std::string config_base();
std::string log_base();
std::string cache_base();

// The machine's name as the system reports it; empty when unknown.
std::string host_name();

}  // namespace crv::config::user_dirs
