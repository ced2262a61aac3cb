#include <windows.h>

#include <cstdlib>
#include <vector>

#include "base/environment.h"
#include "base/wide_text.h"

namespace crv {

std::optional<std::string> environment_variable(const std::string& name) {
    const std::wstring wide_name = to_wide(name);
    SetLastError(ERROR_SUCCESS);
    DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (size == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
            return std::nullopt;
        }
        return std::string();
    }
    // The value may grow between the two calls (another thread sets it):
    // a second answer larger than the buffer is the size it needs.
    std::vector<wchar_t> buffer;
    do {
        buffer.resize(size);
        size = GetEnvironmentVariableW(wide_name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    } while (size >= buffer.size());
    return to_utf8(std::wstring_view(buffer.data(), size));
}

bool set_environment_variable(const std::string& name, const std::string& value) {
    // The C run-time keeps its own copy of the environment for getenv, which
    // libraries read; _wputenv_s updates that copy and the system's block.
    return _wputenv_s(to_wide(name).c_str(), to_wide(value).c_str()) == 0;
}

}  // namespace crv
