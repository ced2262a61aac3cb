/*
 * Decides whether standard error gets colours and writes lines to it. A console is recognised by
 * GetConsoleMode succeeding, a pipe by its name, and NO_COLOR can then still turn colours off.
 */
#include <windows.h>

#include <cstddef>
#include <vector>

#include "logging/console.h"
#include "logging/file_handle.h"
#include "logging/terminal_pipe.h"

namespace crv::logging {

namespace {

bool is_terminal_pipe(HANDLE stream) {
    if (GetFileType(stream) != FILE_TYPE_PIPE) {
        return false;
    }
    // The name follows the structure's fixed part, so the buffer adds room for MAX_PATH
    // characters. A longer name fails the query and counts as no terminal.
    std::vector<std::byte> buffer(sizeof(FILE_NAME_INFO) + MAX_PATH * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
    if (!GetFileInformationByHandleEx(stream, FileNameInfo, info, static_cast<DWORD>(buffer.size()))) {
        return false;
    }
    // FileNameLength counts bytes, hence the division.
    return is_terminal_pipe_name(std::wstring_view(info->FileName, info->FileNameLength / sizeof(wchar_t)));
}

// Present even with an empty value.
bool environment_has(const wchar_t* name) {
    // An empty value returns 0 just as a missing one does, so only the error code tells them
    // apart, and a stale one must not be mistaken for this call's.
    SetLastError(ERROR_SUCCESS);
    wchar_t ignored[1];
    return GetEnvironmentVariableW(name, ignored, 1) > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
}

}  // namespace

bool console_wants_colours() {
    const HANDLE stream = GetStdHandle(STD_ERROR_HANDLE);
    if (stream == nullptr || stream == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD mode = 0;
    if (GetConsoleMode(stream, &mode)) {
        // Consoles show escape sequences as colours only when asked to.
        SetConsoleMode(stream, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    } else if (!is_terminal_pipe(stream)) {
        return false;
    }
    return !environment_has(L"NO_COLOR");
}

void write_to_console(std::string_view line) {
    std::size_t written = 0;
    write_all(reinterpret_cast<NativeHandle>(GetStdHandle(STD_ERROR_HANDLE)), line, written);
}

}  // namespace crv::logging
