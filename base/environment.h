// The process environment: reading variables as the program's UTF-8 text, and
// setting them for libraries that read their configuration from it (the
// player reads MPV_HOME).
#pragma once

#include <optional>
#include <string>

namespace crv {

// The variable's value; nothing when it is not set (an empty value is set).
// On Windows the value is read as UTF-16, so no character is lost to the
// ANSI code page.
std::optional<std::string> environment_variable(const std::string& name);

// True when the variable now holds the value.
bool set_environment_variable(const std::string& name, const std::string& value);

}  // namespace crv
