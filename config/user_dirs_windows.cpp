#include "config/user_dirs.h"

#include <optional>

#include "base/environment.h"

namespace crv::config::user_dirs {

namespace {

constexpr std::string_view kLastResort = "C:";

std::optional<std::string> non_empty(std::optional<std::string> value) {
    if (value && value->empty()) {
        return std::nullopt;
    }
    return value;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// "C:" alone names the current directory of that drive, so nothing goes
// between it and the name.
bool is_bare_drive(std::string_view path) {
    return path.size() == 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

std::string join_path(std::string_view base, std::string_view name) {
    std::string joined(base);
    if (!joined.empty() && !is_separator(joined.back()) && !is_bare_drive(joined)) {
        joined += '\\';
    }
    joined += name;
    return joined;
}

std::string config_base() {
    return environment_variable("APPDATA").value_or(std::string(kLastResort));
}

std::string log_base() {
    if (auto local = environment_variable("LOCALAPPDATA")) {
        return *local;
    }
    return config_base();
}

// The browser's cache is large and machine-bound, so it stays out of the
// roaming profile.
std::string cache_base() {
    if (auto local = non_empty(environment_variable("LOCALAPPDATA"))) {
        return *local;
    }
    return non_empty(environment_variable("APPDATA")).value_or(std::string(kLastResort));
}

std::string host_name() {
    return environment_variable("COMPUTERNAME").value_or(std::string());
}

}  // namespace crv::config::user_dirs
