// Setting variables in the process environment, for libraries that read
// their configuration from it (the player reads MPV_HOME).
#pragma once

#include <string>

namespace crv {

// True when the variable now holds the value.
bool set_environment_variable(const std::string& name, const std::string& value);

}  // namespace crv
