// An environment variable of the process set, emptied or removed for one
// scope, restored afterwards. Both systems keep empty variables, so "empty"
// and "unset" are different states here. Values are UTF-8 text.
#pragma once

#include <optional>
#include <string>

namespace crv::testing {

class ScopedEnv {
public:
    // `value` nothing removes the variable.
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const std::string m_name;
    const std::optional<std::string> m_old;
};

// Sets or (for nothing) removes a variable; written per system
// (scoped_env_posix.cpp, scoped_env_windows.cpp).
void put_environment_variable(const std::string& name, const std::optional<std::string>& value);

}  // namespace crv::testing
