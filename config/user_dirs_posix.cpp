#include "config/user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace crv::config::user_dirs {

namespace {

// The base directory variables must hold an absolute path; an empty or
// relative value is treated as unset.
std::string absolute_env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    return value;
}

std::string home_dir() {
    if (std::string home = absolute_env("HOME"); !home.empty()) {
        return home;
    }
    // Services and some sandboxes run without HOME; the account database
    // still knows where the user's files belong.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    // Nowhere better to go: folders relative to the current directory.
    return {};
}

std::string xdg_base(const char* variable, std::string_view fallback_below_home) {
    if (std::string base = absolute_env(variable); !base.empty()) {
        return base;
    }
    return join_path(home_dir(), fallback_below_home);
}

}  // namespace

std::string join_path(std::string_view base, std::string_view name) {
    std::string joined(base);
    if (!joined.empty() && joined.back() != '/') {
        joined += '/';
    }
    joined += name;
    return joined;
}

std::string config_base() {
    return xdg_base("XDG_CONFIG_HOME", ".config");
}

std::string log_base() {
    return xdg_base("XDG_STATE_HOME", ".local/state");
}

std::string cache_base() {
    return xdg_base("XDG_CACHE_HOME", ".cache");
}

std::string host_name() {
    char buffer[256] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0) {
        return {};
    }
    return buffer;
}

}  // namespace crv::config::user_dirs
