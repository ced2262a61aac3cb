// An environment variable of the process set, emptied or removed for one
// scope, restored afterwards. Windows keeps empty variables, so "empty" and
// "unset" are different states here.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "base/wide_text.h"

namespace crv::testing {

class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(to_wide(name)) {
        SetLastError(ERROR_SUCCESS);
        const DWORD size = GetEnvironmentVariableW(m_name.c_str(), nullptr, 0);
        if (size > 0) {
            std::vector<wchar_t> old(size);
            const DWORD length = GetEnvironmentVariableW(m_name.c_str(), old.data(), size);
            m_old = std::wstring(old.data(), length);
        } else if (GetLastError() != ERROR_ENVVAR_NOT_FOUND) {
            m_old = std::wstring();
        }
        if (value) {
            SetEnvironmentVariableW(m_name.c_str(), to_wide(*value).c_str());
        } else {
            SetEnvironmentVariableW(m_name.c_str(), nullptr);
        }
    }
    ~ScopedEnv() { SetEnvironmentVariableW(m_name.c_str(), m_old ? m_old->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::wstring m_name;
    std::optional<std::wstring> m_old;
};

}  // namespace crv::testing
