// Environment changes on POSIX systems.
#include <stdlib.h>

#include "tests/support/scoped_env.h"

namespace crv::testing {

void put_environment_variable(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

}  // namespace crv::testing
