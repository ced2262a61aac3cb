/*
 * Remembers a variable's value on construction, applies the new one, and puts the remembered state
 * back on destruction, including its absence.
 */
#include "tests/support/scoped_env.h"

#include "base/environment.h"

namespace crv::testing {

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : m_name(std::move(name)), m_old(environment_variable(m_name)) {
    put_environment_variable(m_name, value);
}

ScopedEnv::~ScopedEnv() { put_environment_variable(m_name, m_old); }

}  // namespace crv::testing
