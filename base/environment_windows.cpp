#include <windows.h>

#include <cstdlib>

#include "base/environment.h"
#include "base/wide_text.h"

namespace crv {

bool set_environment_variable(const std::string& name, const std::string& value) {
    // The C run-time keeps its own copy of the environment for getenv, which
    // libraries read; _wputenv_s updates that copy and the system's block.
    return _wputenv_s(to_wide(name).c_str(), to_wide(value).c_str()) == 0;
}

}  // namespace crv
