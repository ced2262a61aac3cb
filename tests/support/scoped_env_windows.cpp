// Environment changes on Windows, as UTF-16 so that no character is lost to
// the ANSI code page.
#include <windows.h>

#include "base/wide_text.h"
#include "tests/support/scoped_env.h"

namespace crv::testing {

void put_environment_variable(const std::string& name, const std::optional<std::string>& value) {
    SetEnvironmentVariableW(to_wide(name).c_str(), value ? to_wide(*value).c_str() : nullptr);
}

}  // namespace crv::testing
