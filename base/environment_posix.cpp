/*
 * Goes through getenv and setenv, copying the value so that the result outlives later changes to
 * the environment.
 */
#include <cstdlib>

#include "base/environment.h"

namespace crv {

std::optional<std::string> environment_variable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

bool set_environment_variable(const std::string& name, const std::string& value) {
    // The 1 overwrites an existing value; with 0, setenv would keep the old one and still report
    // success.
    return setenv(name.c_str(), value.c_str(), 1) == 0;
}

}  // namespace crv
