#include "base/parent_console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>

namespace crv {

namespace {

bool redirected(DWORD stream) {
    const HANDLE handle = GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The C run-time stream and the system's standard handle both write to the
// console: the program prints through either.
void to_console(std::FILE* stream, DWORD standard) {
    if (std::freopen("CONOUT$", "w", stream) != nullptr) {
        SetStdHandle(standard, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
    }
}

}  // namespace

void attach_parent_console() {
    const bool output_redirected = redirected(STD_OUTPUT_HANDLE);
    const bool error_redirected = redirected(STD_ERROR_HANDLE);
    if (output_redirected && error_redirected) {
        return;
    }
    // Already attached (some systems hand the parent's console to every child)
    // is as good as attached now.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) {
        return;
    }
    if (!output_redirected) {
        to_console(stdout, STD_OUTPUT_HANDLE);
    }
    if (!error_redirected) {
        to_console(stderr, STD_ERROR_HANDLE);
    }
}

}  // namespace crv
